// The statement entry API over the engine: one specifier call per specifier
// (the last performs the statement), one call per data item, one end call.
// Every call holds the I/O lock for its own duration and records its
// context, so that a routed condition makes the running call return.
#include "error_handler.h"
#include "io_platform.h"
#include "statement_bodies.h"
#include "short_write.h"
#include "statement_entries.h"

#if defined(_WIN32) && defined(__i386__)
#include "entry_frame.h"
#endif

namespace {

constexpr uint32_t kReturnOnError = 0x20000000;
constexpr uint32_t kLastSpecifier = 0x80000000;

// The transfer kinds of the item and end calls, in selector order.
struct TransferKind {
    bool formatted;
    bool write;
    void (*end)();
};
constexpr TransferKind kTransferKinds[entry_kind::Count] = {
    {true, true, WSF2__},     // WrSeqFrm
    {true, true, WSF2__},     // WrDirFrm
    {true, false, WSF2__},    // RdSeqFrm
    {true, false, WSF2__},    // RdDirFrm
    {false, true, WSU2__},    // WrSeqUnf
    {false, true, WDU2__},    // WrDirUnf
    {false, false, END_RU__}, // RdSeqUnf
    {false, false, END_RU__}, // RdDirUnf
};

// How a formatted editor takes its item.
enum class EditorForm : uint8_t { Count, CountReference, Character };

struct ItemType {
    int16_t itemSize;     // formatted I, L and R kinds: the element width
    int16_t sizeWord;     // unformatted kinds: -1 one byte, 1 CHARACTER, else the element size
    EditorForm form;
    void (*writeByCount)(void *, int);
    void (*readByCount)(void *, int);
    void (*writeByReference)(void *, int *);
    void (*readByReference)(void *, int *);
};

// Indexed by the item suffix (entry_suffix).
constexpr ItemType kItemTypes[entry_suffix::Count] = {
    {0, 1, EditorForm::Character, nullptr, nullptr, nullptr, nullptr},                       // CH
    {1, -1, EditorForm::Count, I_WSF_main, I_RSF_main, nullptr, nullptr},                    // I1
    {2, 2, EditorForm::Count, I_WSF_main, I_RSF_main, nullptr, nullptr},                     // I2
    {4, 4, EditorForm::Count, I_WSF_main, I_RSF_main, nullptr, nullptr},                     // I4
    {8, 8, EditorForm::Count, I_WSF_main, I_RSF_main, nullptr, nullptr},                     // I8
    {1, -1, EditorForm::Count, L_WSF_main, L_RSF_main, nullptr, nullptr},                    // L1
    {2, 2, EditorForm::Count, L_WSF_main, L_RSF_main, nullptr, nullptr},                     // L2
    {4, 4, EditorForm::Count, L_WSF_main, L_RSF_main, nullptr, nullptr},                     // L4
    {0, 8, EditorForm::CountReference, nullptr, nullptr, C8__WSF, C8__RSF},                  // C8
    {0, 16, EditorForm::CountReference, nullptr, nullptr, CD__WSF, CD__RSF},                 // CD
    {0, 20, EditorForm::CountReference, nullptr, nullptr, CX__WSF, CX__RSF},                 // CX
    {4, 4, EditorForm::Count, R_WSF_main, R_RSF_main, nullptr, nullptr},                     // R4
    {8, 8, EditorForm::Count, R_WSF_main, R_RSF_main, nullptr, nullptr},                     // D8
    {10, 10, EditorForm::Count, R_WSF_main, R_RSF_main, nullptr, nullptr},                   // RX
};

void *resume_point() { return reinterpret_cast<void *>(&io_entry_resume); }

__attribute__((always_inline)) inline void record_context(IO_type &b, uintptr_t *frame)
{
#if defined(_WIN32) && defined(__i386__)
    IO_entry_context_in_line(&b.resumeContext, frame);
#else
    io_entry_context(&b.resumeContext, frame);
#endif
}

// Every call of the API records its own context; the labels the statement
// has set then resume this call.
__attribute__((always_inline)) inline void enter_call(IO_type &b, uintptr_t *frame)
{
    record_context(b, frame);
    if (b.errLabel)
        b.errLabel = resume_point();
    if (b.endLabel)
        b.endLabel = resume_point();
    if (b.eorLabel)
        b.eorLabel = resume_point();
}

void register_label(int code)
{
    setOption(code, type_code::None, static_cast<char *>(resume_point()), 0);
}

void transfer_item(const TransferKind &kind, const ItemType &type, void *item, int *count, int length)
{
    if (!kind.formatted) {
        int16_t sizeWord = type.sizeWord;
        XSUX__(item, count, &sizeWord, type.form == EditorForm::Character ? length : 0);
        return;
    }
    switch (type.form) {
    case EditorForm::Character:
        (kind.write ? CH__WSF : CH__RSF)(static_cast<char *>(item), count, length);
        break;
    case EditorForm::CountReference:
        (kind.write ? type.writeByReference : type.readByReference)(item, count);
        break;
    case EditorForm::Count:
        io.current->itemSize = type.itemSize;
        (kind.write ? type.writeByCount : type.readByCount)(item, *count);
        break;
    }
}

// Item calls of a statement that a routed condition abandoned, or made when
// no transfer is under way, do nothing.
bool abandoned_now()
{
    return !io.initialisedFlag || !io.current || io.current->abandoned || !io.current->busy;
}

// beginIO's steps for a transfer on an idle block that no routed condition
// abandoned (so no nested block waits to be released); false for any other
// statement, nothing changed.
__attribute__((always_inline)) inline bool begin_idle_transfer(int action)
{
    IO_type *b = io.current;
    if (!b || b->busy || b->abandoned || (action >= ENDF && action <= INQR))
        return false;
    b->options.reset();
    b->busy = 1;
    b->action = action;
    b->closeDestroysUnit = 0;
    if (b->shortWrite == kShortWriteEnded)
        IO_reset_after_short_write(*b);
    else
        IO_reset_statement_in_line(*b);
    return true;
}

// setOption's stores of the specifiers every internal WRITE gives (the
// format text and the internal file) in line; the others through it.
__attribute__((always_inline)) inline void store_specifier(IO_type &b, int ioCode, int type, char *value, int length)
{
    switch (ioCode) {
    case io_code::FormatText:
        store_format_text(b, value, length);
        return;
    case io_code::InternalCharacter: {
        take_internal_file_unit(b);
        b.internalStart = value;
        b.internalRecordLength = length;
        b.internalEnd = value + length;
        return;
    }
    default:
        b.commonSpecifiersOnly = 0;
        setOption(ioCode, type, value, length);
    }
}

// One specifier of a statement of kind `action`; performs the statement when
// the code carries the last-specifier mark. Folded into the specifier call,
// which every statement of the API makes at least once.
__attribute__((always_inline)) inline void parseEntryCode(uint32_t code, void *value, int length, int action,
                                                          uintptr_t *frame)
{
    if (!io.initialisedFlag)
        static_IO_initialise();
    io_lock_take();
    if (!io.current || io.current->beginPending) {
        if (!begin_idle_transfer(action))
            beginIO(action);
        io.current->beginPending = 0;
        io.current->entryApi = 1;
    }
    IO_type &b = *io.current;
    record_context(b, frame);
    if (code & kReturnOnError) {
        b.returnOnError = 1;
        b.commonSpecifiersOnly = 0;
    }
    const int ioCode = static_cast<int>(code & 0xFF);
    store_specifier(b, ioCode, static_cast<int>((code >> 8) & 0xF), static_cast<char *>(value), length);
    if (b.returnOnError) {
        switch (ioCode) {
        case io_code::Iostat:
        case io_code::OutcomeErr:
            register_label(io_code::Err);
            break;
        case io_code::OutcomeEnd:
            register_label(io_code::End);
            break;
        case io_code::OutcomeEor:
            register_label(io_code::Eor);
            break;
        default:
            break;
        }
    }
    if (code & kLastSpecifier) {
        b.beginPending = 1;
        if (!IO_start_short_write(b))
            doIO();
    }
    io_lock_give();
}

}  // namespace

extern "C" {

void io_specifier_call(uintptr_t *frame, uint32_t selector)
{
    const int action = static_cast<int>(selector & 0xFF);
    const bool lengthGiven = (selector & entry_selector::kCharacterForm) != 0;
    parseEntryCode(static_cast<uint32_t>(frame[2]), reinterpret_cast<void *>(frame[3]),
                   lengthGiven ? static_cast<int>(frame[4]) : -1, action, frame);
}

void io_item_call(uintptr_t *frame, uint32_t selector)
{
    if (abandoned_now())
        return;
    const unsigned kind = selector / entry_selector::kItemKindStride;
    const unsigned suffix = selector % entry_selector::kItemKindStride;
    if (kind >= entry_kind::Count || suffix >= entry_suffix::Count)
        return;
    io_lock_take();
    IO_type &b = *io.current;
    enter_call(b, frame);
    int *count = reinterpret_cast<int *>(frame[3]);
    const int length = suffix == entry_suffix::CH ? static_cast<int>(frame[4]) : 0;
    // WRITE (text, '(A)') item: the statement's one item straight into the record.
    const bool done = b.shortWrite == kShortWriteBegun && suffix == entry_suffix::CH &&
                      kind == entry_kind::WrSeqFrm && *count == 1 &&
                      IO_write_short_item(b, reinterpret_cast<const char *>(frame[2]), length);
    if (!done) {
        b.shortWrite = 0;
        transfer_item(kTransferKinds[kind], kItemTypes[suffix], reinterpret_cast<void *>(frame[2]), count, length);
    }
    io_lock_give();
}

// After a routed condition the end call does nothing, except that it
// releases the abandoned statement's nested block.
void io_end_call(uintptr_t *frame, uint32_t kind)
{
    if (!io.initialisedFlag || !io.current || kind >= entry_kind::Count)
        return;
    if (io.current->abandoned) {
        if (io.current->previous && io.current != io.spareBlock && io.current->entryApi) {
            io_lock_enter();
            deleteIO();
            io_lock_leave();
        }
        return;
    }
    if (!io.current->busy)
        return;
    io_lock_take();
    IO_type &b = *io.current;
    enter_call(b, frame);
    if (kind != entry_kind::WrSeqFrm || !IO_end_short_write(b)) {
        b.shortWrite = 0;
        kTransferKinds[kind].end();
    }
    io_lock_give();
}

void io_namelist_end() {}

}  // extern "C"
