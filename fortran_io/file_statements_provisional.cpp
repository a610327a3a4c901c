// Provisional OPEN, CLOSE and INQUIRE, until the file layer is built: each
// checks its keyword specifiers; OPEN connects a unit to the console
// (FILETYPE='TTY') and leaves every other unit unconnected, CLOSE
// disconnects units that have no file, and INQUIRE answers EXIST=, OPENED=
// and NUMBER=.
#include "error_handler.h"
#include "io_errors.h"
#include "io_platform.h"
#include "statement_bodies.h"

namespace {

constexpr int kPositionUnformatted = 1;   // FORM='UNFORMATTED'
constexpr int kPositionDirect = 1;        // ACCESS='DIRECT'
constexpr int kPositionUnknown = 1;       // STATUS='UNKNOWN'
constexpr int kPositionTty = 1;           // FILETYPE='TTY'

int position_of(KeywordList list, const char *value, int given, int length)
{
    return given ? IO_lookup_keyword(list, value, length) : 0;
}

void write_logical(char *variable, bool value) { *variable = value ? 1 : 0; }

}  // namespace

extern "C" {

void IO_open(int, char *access, int accessGiven, char *blank, int blankGiven, char *form, int formGiven,
             char *status, int statusGiven, char *, int, char *filetype, int filetypeGiven, void *, int,
             char *share, int shareGiven, char *position, int positionGiven, char *action, int actionGiven,
             char *delim, int delimGiven, char *pad, int padGiven, int accessLength, int blankLength, int formLength,
             int statusLength, int, int filetypeLength, int shareLength, int positionLength, int actionLength,
             int delimLength, int padLength)
{
    IO_type &b = *io.current;
    const int statusPosition = position_of(KeywordList::Status, status, statusGiven, statusLength);
    const int formPosition = position_of(KeywordList::Form, form, formGiven, formLength);
    const int accessPosition = position_of(KeywordList::Access, access, accessGiven, accessLength);
    position_of(KeywordList::Blank, blank, blankGiven, blankLength);
    const int filetypePosition = position_of(KeywordList::Filetype, filetype, filetypeGiven, filetypeLength);
    position_of(KeywordList::Share, share, shareGiven, shareLength);
    position_of(KeywordList::Action, action, actionGiven, actionLength);
    position_of(KeywordList::Position, position, positionGiven, positionLength);
    position_of(KeywordList::Delim, delim, delimGiven, delimLength);
    position_of(KeywordList::Pad, pad, padGiven, padLength);

    if (filetypePosition == kPositionTty && b.unitNumber >= 0) {
        if (formPosition == kPositionUnformatted || accessPosition == kPositionDirect)
            IO_error(io_error::InvalidAccess);
        if (statusPosition && statusPosition != kPositionUnknown)
            IO_error(io_error::InvalidStatus);
        Unit *unit = b.unit;
        if (!unit) {
            unit = Unit::create(b.unitNumber, true);
            io.units->insert(unit);
        }
        b.unit = b.statementUnit = unit;
        unit->clear();
        unit->status[IOStatus::BlankNull] = 1;
        unit->status[IOStatus::Formatted] = 1;
        unit->status[IOStatus::ReadAllowed] = 1;
        unit->status[IOStatus::WriteAllowed] = 1;
        unit->status[IOStatus::LastWrite] = 1;
        unit->kind = unit_kind::Console;
        unit->recl = b.bufferSize;
        unit->record = 0;
    }
    restoreSavedIO();
}

void IO_close(char *status, int statusGiven, char *, int, int statusLength, int)
{
    IO_type &b = *io.current;
    position_of(KeywordList::CloseStatus, status, statusGiven, statusLength);
    if (Unit *unit = b.unit) {
        IO_discard_buffer();
        unit->status[IOStatus::Opened] = 0;
        if (b.closeDestroysUnit) {
            io.units->destroy(unit);
            b.unit = b.statementUnit = nullptr;
        }
    }
    restoreSavedIO();
}

void IO_inquire(int, int, char *number, char *, char *, char *exist, char *, char *, char *, char *, char *, char *,
                char *, int, char *, char *opened, int, char *, int, char *, char *, char *, char *, char *, char *,
                char *, char *, char *, char *, char *, int, int, int, int, int, int, int, int, int, int, int, int,
                int, int, int, int, int, int)
{
    IO_type &b = *io.current;
    write_logical(exist, b.unitNumber >= 0);
    write_logical(opened, b.unitNumber >= 0 && b.unit);
    store_integer_value(number, type_code::Integer2, b.unitNumber, false);
    restoreSavedIO();
}

}  // extern "C"
