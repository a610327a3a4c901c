// What OPEN, CLOSE and INQUIRE share: the closing steps of a connection,
// which raise nothing themselves, so that each statement decides what a
// fault leaves behind before it raises it.
#pragma once

#include "unit.h"

// CLOSE STATUS= positions.
namespace close_status {
constexpr int None = 0, Keep = 1, Delete = 2;
}

// The first fault of some closing steps: 0, a run-time error or a system error.
struct CloseOutcome {
    int error;
    bool system;
};

// Ends the connection of `unit` (its record stays): a printer-form file
// gets the line feed it owes, the file is closed, then deleted (STATUS
// DELETE) or moved to `newName` (`rename`); the opened flag is cleared.
// Every step is taken whatever an earlier one met.
CloseOutcome close_connection(Unit &unit, int status, bool rename, const char *newName, int newNameLength);
// The closing of a connection that OPEN replaces: the saved partial record
// is dropped, a driver routine is told (action 7), a scratch file deleted.
CloseOutcome quick_close_connection(Unit &unit);
// Raises a fault of closing steps as CLOSE's.
[[noreturn]] void raise_close_fault(const CloseOutcome &outcome);

// Calls a unit's driver routine for a statement without data (OPEN, CLOSE,
// INQUIRE) as the protocol asks: a one-byte buffer, no length, status 0.
// Answers the status it set.
int tell_driver(const Unit &unit, int action);
