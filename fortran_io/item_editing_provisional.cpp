// Provisional item editors, until the editors of each type are built: the
// complex items are not edited yet.
#include "statement_bodies.h"

extern "C" {

void C8__WSF(void *, int *) {}
void C8__RSF(void *, int *) {}
void CD__WSF(void *, int *) {}
void CD__RSF(void *, int *) {}
void CX__WSF(void *, int *) {}
void CX__RSF(void *, int *) {}

}  // extern "C"
