// The older generations of entry points as calling conventions over the
// engine: a statement's specifier list in one call (OPEN## ... WNML##, whose
// stubs are in specifier_list_entries.S, into IOSTART__), and the item and
// record entries (I4#WSF, WSF2#, ...) that lead to the editors and bodies.
// No lock is taken on this road; the ERR=, END= and EOR= labels are code
// addresses of the calling routine, entered with the frame the entry point
// captured.
#include "error_handler.h"
#include "io_errors.h"
#include "io_platform.h"
#include "specifier_lists.h"
#include "statement_bodies.h"

SpecifierListCells older_cells;

namespace {

constexpr int kCharacterType = type_code::Character;

}  // namespace

extern "C" {

// Steps of an entry point before its statement block is touched: the
// action and marks, and error 410 for a transfer begun while one (of
// either generation) is under way without re-entrant I/O.
void older_entry_marks(uint32_t selector)
{
    SpecifierListCells &c = older_cells;
    c.pendingAction = static_cast<int16_t>(selector & specifier_list::kActionMask);
    if (selector & specifier_list::kClose)
        c.pendingClose = 1;
    if (!(selector & specifier_list::kTransfer)) {
        io.spareBlockWanted = 1;
        return;
    }
    const bool entryApiTransfer = io.initialisedFlag && io.current && io.current->busy && !io.current->abandoned;
    const int32_t underWay = io.transferUnderWay || entryApiTransfer ? 1 : 0;
    c.previousTransfer = underWay;
    if (!io.reentrantIO && underWay)
        errorHandler(-io_error::NestedTransfer, nullptr, 0);
    io.transferUnderWay = 1;
}

// IOSTART__'s body: the statement block (the spare block for a statement
// without transfer, a nested one for a transfer in a transfer), its resume
// context, each specifier of the list, then the statement.
void older_iostart(const uintptr_t *args)
{
    SpecifierListCells &c = older_cells;
    if (!io.initialisedFlag)
        static_IO_initialise();
    io.current->options.reset();
    if (io.spareBlockWanted)
        useTempIO();
    else if (c.previousTransfer) {
        newIO();
        io.current->options.reset();
    }
    IO_type &b = *io.current;
    b.busy = io.transferUnderWay;
    b.action = c.pendingAction;
    b.closeDestroysUnit = c.pendingClose;
    c.pendingClose = 0;

    int16_t count;
    memcpy(&count, reinterpret_cast<const void *>(args[0]), sizeof count);
    const int words = count > 0 ? count : 0;
    const int pairs = words / 2;
    const uintptr_t *pair = args + 1;
    const uintptr_t *lengths = args + 1 + words;
    int characterPairs = 0;
    for (int i = 0; i < pairs; ++i)
        characterPairs += specifier_list::type_of(pair[2 * i]) == kCharacterType;
    // The caller's stack before its pushes, lengths included, before any
    // specifier is stored: a condition raised by one enters its label so.
    b.resumeContext.frame = c.frame;
    b.resumeContext.ebx = c.ebx;
    b.resumeContext.stack = reinterpret_cast<uintptr_t>(args + 1 + words + characterPairs);
    b.resumeContext.spare = 0;
    IO_reset_statement(b);

    int nextLength = 0;
    for (int i = 0; i < pairs; ++i) {
        uint16_t descriptor;
        memcpy(&descriptor, reinterpret_cast<const void *>(pair[2 * i]), sizeof descriptor);
        const int type = (descriptor >> 8) & 0x3F;
        const int length = type == kCharacterType ? static_cast<int>(lengths[nextLength++]) : -1;
        setOption(descriptor & 0x3F, type, reinterpret_cast<char *>(pair[2 * i + 1]), length);
    }
    doIO();
}

// ---- Item entries ---------------------------------------------------------------------
// The I, L and R entries store the element width and call the editor with
// the count's value.

namespace {
void by_count(void (*editor)(void *, int), int width, void *item, const int *count)
{
    io.current->itemSize = width;
    editor(item, *count);
}
}  // namespace

#define ITEM_ENTRY(name, editor, width) \
    void name(void *item, int *count) { by_count(editor, width, item, count); }

ITEM_ENTRY(I1__RSF, I_RSF_main, 1)
ITEM_ENTRY(I2__RSF, I_RSF_main, 2)
ITEM_ENTRY(I4__RSF, I_RSF_main, 4)
ITEM_ENTRY(I8__RSF, I_RSF_main, 8)
ITEM_ENTRY(I1__WSF, I_WSF_main, 1)
ITEM_ENTRY(I2__WSF, I_WSF_main, 2)
ITEM_ENTRY(I4__WSF, I_WSF_main, 4)
ITEM_ENTRY(I8__WSF, I_WSF_main, 8)
ITEM_ENTRY(L1__RSF, L_RSF_main, 1)
ITEM_ENTRY(L2__RSF, L_RSF_main, 2)
ITEM_ENTRY(L4__RSF, L_RSF_main, 4)
ITEM_ENTRY(L1__WSF, L_WSF_main, 1)
ITEM_ENTRY(L2__WSF, L_WSF_main, 2)
ITEM_ENTRY(L4__WSF, L_WSF_main, 4)
ITEM_ENTRY(R4__RSF, R_RSF_main, 4)
ITEM_ENTRY(D8__RSF, R_RSF_main, 8)
ITEM_ENTRY(RX__RSF, R_RSF_main, 10)
ITEM_ENTRY(R4__WSF, R_WSF_main, 4)
ITEM_ENTRY(D8__WSF, R_WSF_main, 8)
ITEM_ENTRY(RX__WSF, R_WSF_main, 10)

#undef ITEM_ENTRY

// ENABLE_REENTRANT_IO#: Fortran callers pass no argument, so the word the
// C body would read is whatever the stack holds; the Fortran name only
// switches re-entrant I/O on.
void EnableReentrantIOFortran() { EnableReentrantIO(1); }

}  // extern "C"
