#include "converter/converter_engine.h"
