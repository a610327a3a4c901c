// Provisional namelist statements, until their transfers are built: each
// checks that its unit is connected and ends its statement; no record is
// read or written yet.
#include "error_handler.h"
#include "io_errors.h"
#include "io_platform.h"
#include "statement_bodies.h"

namespace {

void namelist_statement()
{
    IO_type &b = *io.current;
    if (!b.unit)
        IO_error(io_error::NotConnected);
    io.transferUnderWay = 0;
    b.busy = 0;
    if (b.previous)
        deleteIO();
}

}  // namespace

extern "C" {

void RNML__() { namelist_statement(); }

void WNML__() { namelist_statement(); }

}  // extern "C"
