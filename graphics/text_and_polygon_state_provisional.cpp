// Provisional state of the Hershey text routines, until those routines are
// built: the cells the Fortran start-up resets.
#include "graphics.h"

extern "C" {

hershey_text_state hershey_state = {{1.0, 0.0, 0.0, 1.0}, 1.0, 0, 0};

void reset_hershey_text_state() { hershey_state = {{1.0, 0.0, 0.0, 1.0}, 1.0, 0, 0}; }

}
