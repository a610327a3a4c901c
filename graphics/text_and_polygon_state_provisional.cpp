// Provisional state of the Hershey text routines and the polygon handles,
// until those routines are built: the cells the Fortran start-up resets.
#include "graphics.h"

extern "C" {

hershey_text_state hershey_state = {{1.0, 0.0, 0.0, 1.0}, 1.0, 0, 0};
int32_t polygon_handle_slots[kPolygonHandleSlots] = {-1, -1, -1, -1, -1, -1, -1, -1};

void reset_hershey_text_state() { hershey_state = {{1.0, 0.0, 0.0, 1.0}, 1.0, 0, 0}; }

void free_polygon_handle_slots()
{
    for (int32_t &slot : polygon_handle_slots)
        slot = -1;
}

}
