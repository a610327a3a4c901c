// The count of the library's console traffic outside the console layer.
#include "base.h"

namespace {

unsigned activity = 0;

}  // namespace

unsigned console_activity() { return activity; }
void note_console_activity() { ++activity; }
