#pragma once
// The button classes: the last pass of both kinds of file. A line naming the
// generic button class (TJvXPButton, any case) gets the class that the button's
// name asks for (bt_quitter: TFWQuit); the rows and the rule are
// MigrationEngine::ConvertitLigneDFMPas, in button_classes.cpp.

#include "migrator/migration_pass.h"

namespace porter::migrator {

// Before the split: the lines of the text naming the generic class.
void findButtonLines(MigratingFile& file);

// After it: ConvertitLigneDFMPas on every line of the list that may name the
// generic class, yielding once per line.
void chooseButtonClasses(MigratingFile& file);

}  // namespace porter::migrator
