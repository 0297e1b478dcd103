#pragma once
// The kinds of control TOnFormInfoIni keeps, as one table (control_kinds.cpp):
// for each kind, how a control of it is recognised, which of its properties
// holds its state, under which key it is stored and how it is read and
// written; and the two orders in which the readers and the writers are tried.
//
// A control may be of several kinds (a combo box is both feTComboValue and
// feTComboBox); the first reader (or writer) that applies ends the control,
// except the few that let the next ones run after them.

#include <QString>
#include <functional>
#include <string>

#include "windows/formstate/U_OnFormInfoIni.h"

class QObject;

namespace porter::formstate {

using TSaveEdit = TOnFormInfoIni::TSaveEdit;

// Where a control's state is stored, and what the component decides for it.
struct StoredControl {
    TIniFile& ini;
    std::string section;  // the window's name
    std::string name;     // the control's name
    // Whether a kind is kept for this control (TOnFormInfoIni::IsKindKept).
    std::function<bool(TSaveEdit kind)> kept;
    // What stands for a restored directory that does not exist.
    std::function<QString(const QString& directory)> directoryFallback;
};

// Runs the typed readers on the control, in their order; true when one applied.
bool readControl(QObject* control, const StoredControl& at);
// Runs the typed writers on the control, in their order.
void writeControl(QObject* control, const StoredControl& at);

// Grids, trees and list views: their column layout. True when the control has
// one (kept or not): no typed reader is tried on it then.
bool readColumnLayout(QObject* control, const StoredControl& at);
void writeColumnLayout(QObject* control, const StoredControl& at);

// Splitters, kept with sfSaveSizes: the position of the first handle. True when
// the control is a splitter (visible or not): no typed reader is tried on it then.
bool readSplitter(QObject* control, const StoredControl& at, bool sizesKept);
void writeSplitter(QObject* control, const StoredControl& at, bool sizesKept);

// Data-aware controls (a property named "Datasource", any case) belong to the
// database: never kept.
bool isDataAware(const QObject* control);

// A control whose children are its own parts, not controls of the window (the
// walk of the window does not go into it).
bool isLeafControl(const QObject* control);

}  // namespace porter::formstate
