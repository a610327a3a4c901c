// The window and control records (window_records.h): making, naming,
// registering and destroying them, the deferred error, and the small
// services of the controls the builder relies on (accelerators from labels,
// cursor associations, finding a control by its window).
#include "window_records.h"
#include "ascii_case.h"
#include "procedure_seams.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(_WIN32)
#include "libc/libc.h"
#else
#include <stdlib.h>
#include <string.h>
#endif

// Per-kind flags: 0 takes focus, 1 opaque, 2 re-sizable, 3 3-D frame,
// 4 3-D face, 5 line control.
namespace {
// Makes and links the window and control records, and holds the global state that passes from one
// building step to the next. new_fancy_window puts a record with default settings at the head of
// window_list; new_window_control appends to the controls of current_window, takes over settings
// from the window and the current box, and uses up the pending_* values left for it.
// current_window and current_code_letters must therefore be set before a control is made. Blocks
// given to discard_with_window live until destroy_fancy_window frees them. Failed allocations end
// in dialog_fatal, and the code after such a check relies on it not returning.
constexpr uint8_t F(int a = -1, int b = -1, int c = -1, int d = -1, int e = -1)
{
    // Each argument is a bit number and -1 means unused: F(1, 4, 5) gives 2 + 16 + 32 = 50, and
    // F() gives 0.
    const int flags[] = {a, b, c, d, e};
    uint8_t bits = 0;
    for (int n : flags)
        if (n >= 0)
            bits = static_cast<uint8_t>(bits | (1u << n));
    return bits;
}
}  // namespace

// The position in the table is the control type, so inserting an entry anywhere but at the end
// shifts the flags of the kinds after it.
const uint8_t control_kind_flags[kControlTypes] = {
    F(1, 4, 5),     F(0, 5),       F(4),          F(0, 3, 5),    F(0, 3, 5),     // 0-4
    F(0, 2, 3),     F(0, 3, 5),    F(0, 3),       F(),           F(0, 1, 2, 3),  // 5-9
    F(0, 4, 5),     F(),           F(1, 2, 3),    F(0),          F(5),           // 10-14
    F(3),           F(4),          F(0, 2, 3),    F(5),          F(),            // 15-19
    F(0, 3, 5),     F(1, 2),       F(0, 5),       F(3),          F(3),           // 20-24
    F(3, 5),        F(3),          F(1, 2, 4),    F(0, 3),       F(0, 1, 2, 3),  // 25-29
    F(0, 1, 2, 3),  F(),           F(0, 2, 3),    F(1, 2, 3),    F(1, 4),        // 30-34
    F(0, 2, 3),     F(0, 1, 2, 3), F(5),          F(3, 5),       F(1, 3, 4, 5),  // 35-39
    F(0, 3),        F(0, 1, 2, 3), F(),           F(0, 3, 5),    F(0, 2, 3),     // 40-44
    F(4, 5),        F(),           F(1, 2, 3),    F(0, 1, 2, 3), F(0, 1, 2, 3, 4),  // 45-49
    F(0, 1, 2, 3, 4), F(1, 2, 4),  F(3),          F(0, 3),       F(0, 3),        // 50-54
    F(0, 3),        F(0, 5),                                                     // 55-56
};

fancy_window *current_window;
fancy_window *window_list;
int32_t window_number_counter;
int32_t window_serial_counter;
int32_t control_serial_counter = 1000;
// A block here is used by the next new_window_control instead of a fresh allocation. It must come
// from operator new, because the failure paths there release it with operator delete.
window_control *spare_control_block;
int32_t pivot_pending;
// All bits set means that no colour is pending, the same value as kNoColour below.
colour_word pending_background = 0xFFFFFFFFu;
int32_t *pending_text_colour_variable;
void *pending_scroll_bars;
cursor_association *pending_cursor_association;
cursor_association *cursor_associations;
box *current_box;
char *last_text;
int32_t old_resize_mechanism;
char current_code_letters[2];
int32_t last_accelerator;
int32_t bubble_delay_cell;
parameter_set callback_information;
char callback_reason_text[64] = "?";
char deferred_error_text[kDeferredErrorSize];
// Null while no error is waiting; otherwise it points to deferred_error_text, and further errors
// are dropped.
char *deferred_error;
uint32_t command_id_pool[kCommandIds / 32];
system_colour_set system_colours;
logfont_record default_font_description;

const char *const kResourcesExhausted = "Windows resources exhausted - program terminated";

namespace {

constexpr colour_word kNoColour = 0xFFFFFFFFu;
// Shared by new windows until they get a caption of their own, so it must not be freed or written
// to through a window.
char empty_caption[1];
char default_class_name[] = "BrennoxDialog";


bool has_flag(control_type type, uint8_t flag)
{
    // Types outside the table simply have no flags, which also keeps the index in bounds.
    return type >= 0 && type < kControlTypes && (control_kind_flags[type] & flag) != 0;
}

// Window flags a new control takes over as its own.
struct copied_flag {
    uint32_t window, control;
};
constexpr copied_flag kCopiedAtCreation[] = {{window_flag::kDataBorder, control_flag::kDataBorder},
                                             {window_flag::kCheckOnFocusLoss, control_flag::kCheckOnFocusLoss}};
constexpr copied_flag kMoveDefaults[] = {{window_flag::kNoRightMove, control_flag::kNoRightMove},
                                         {window_flag::kNoDownMove, control_flag::kNoDownMove}};

// Flags are only added: one that is clear in the window leaves the control's own flag as it was.
template <size_t n>
void copy_flags(const fancy_window &w, window_control &c, const copied_flag (&flags)[n])
{
    for (const copied_flag &f : flags)
        if (w.flags & f.window)
            c.flags |= f.control;
}

// "%3.3i" of n after the two letters, within the name field.
void write_name(char *name, const char letters[2], int n)
{
    // Without code letters the control stays unnamed instead of getting a bare number.
    if (!letters[0] && !letters[1]) {
        name[0] = 0;
        return;
    }
    // The digits come out lowest first and are padded to three: 7 is stored as 7, 0, 0 and copied
    // backwards as 007, while 1234 keeps its four digits. Twelve places are enough for the ten
    // digits of a 32-bit number.
    char digits[12];
    int count = 0;
    for (unsigned v = static_cast<unsigned>(n); v || count < 3; v /= 10)
        digits[count++] = static_cast<char>('0' + v % 10);
    size_t at = 0;
    name[at++] = letters[0];
    name[at++] = letters[1];
    // One byte is held back for the terminator; a number too long for the field loses its last
    // digits.
    while (count > 0 && at + 1 < kControlNameSize)
        name[at++] = digits[--count];
    name[at] = 0;
}

}  // namespace

void confirm(const void *value)
{
    if (!value)
        dialog_fatal("%s", kResourcesExhausted);
}

void confirm_value(intptr_t value)
{
    if (!value)
        dialog_fatal("%s", kResourcesExhausted);
}

fancy_window *new_fancy_window()
{
    auto *w = static_cast<fancy_window *>(operator new(sizeof(fancy_window), std::nothrow));
    confirm(w);
    memset(w, 0, sizeof *w);
    w->next = window_list;
    window_list = w;
    // The number can be handed back when the window is destroyed, so it may be used again; the
    // serial is not taken back here.
    w->number = window_number_counter++;
    w->serial = window_serial_counter++;
    w->own_control_cell = -1;
    w->class_name = default_class_name;
    w->caption = empty_caption;
    w->pivot_x = w->pivot_y = 10000000;
    w->rescale[0] = w->rescale[1] = -1;
    for (int32_t &m : w->margins)
        m = 10;
    w->status_bar_top = 100000000;
    w->pending_width = w->pending_depth = -1;
    w->font = default_font_description;
    w->base_font_height = default_font_description.height;
    w->background = system_colours.window;
    w->text_colour = system_colours.window_text;
    w->scale = 1.0;
    w->centre_start_x = w->right_start_x = -1;
    for (int32_t &width : w->border_widths)
        width = -1;
    w->bubble_delay = &bubble_delay_cell;
    w->flags = window_flag::kDataBorder | window_flag::kDialogFrame;
    w->frame_flags = window_flag::kCaption | window_flag::kSystemMenu | window_flag::kSizingFrame |
                     window_flag::kMaximiseBox | window_flag::kMinimiseBox;
    // Under the old mechanism a window starts with a fixed size, until a pivoted control is added
    // and new_window_control clears this flag.
    if (old_resize_mechanism)
        w->frame_flags |= window_flag::kFixedSize;
    w->state_flags = window_flag::kRepaintAll | window_flag::kHidesHelpBubble;
    return w;
}

void free_accelerators(fancy_window *window)
{
    // The head is moved on before the entry is deleted, so the list stays valid throughout.
    while (accelerator_entry *a = window->accelerators) {
        window->accelerators = a->next;
        operator delete(a);
    }
}

void free_message_hooks(fancy_window *window)
{
    while (auto *hook = static_cast<message_hook *>(window->message_hooks)) {
        window->message_hooks = hook->next;
        operator delete(hook);
    }
}

void destroy_fancy_window(fancy_window *window)
{
    if (!window)
        return;
    // A number is taken back only from the newest window. With windows 0, 1 and 2, destroying 2
    // sets the counter to 2, but destroying 1 first leaves it at 3.
    if (window->number == window_number_counter - 1)
        --window_number_counter;
    free(window->file_directory);
    free(window->file_filters);
    window->file_directory = window->file_filters = nullptr;
    // The walk keeps the address of the pointer that leads to the window, so removing the head
    // needs no case of its own.
    fancy_window **link = &window_list;
    while (*link && *link != window)
        link = &(*link)->next;
    if (!*link)
        return;
    *link = window->next;
    free_accelerators(window);  // a window never built still holds those of its labels
    free_message_hooks(window);  // and its message hooks
    // The blocks come from malloc and the nodes from operator new, so each is released by its own
    // counterpart.
    while (freed_block *node = window->freed_blocks) {
        window->freed_blocks = node->next;
        free(node->block);
        operator delete(node);
    }
    if (current_window == window)
        current_window = nullptr;
    operator delete(window);
}

void name_control(window_control *control)
{
    const char letters[2] = {current_code_letters[0], current_code_letters[1]};
    // The number is one more than the count of other controls in the window whose names begin with
    // the same two letters: after two such controls the next gets 003. The control itself is left
    // out, so it may already be in the list.
    int count = 0;
    if (current_window && (letters[0] || letters[1]))
        for (window_control *c = current_window->first_control; c; c = c->next)
            if (c != control && c->name[0] == letters[0] && c->name[1] == letters[1])
                ++count;
    write_name(control->name, letters, count + 1);
}

window_control *new_window_control(control_type type)
{
    fancy_window *w = current_window;
    window_control *c = spare_control_block;
    if (c)
        spare_control_block = nullptr;
    else
        c = static_cast<window_control *>(operator new(sizeof(window_control), std::nothrow));
    confirm(c);
    memset(c, 0, sizeof *c);
    if (!w) {
        operator delete(c);
        dialog_fatal("%s", kResourcesExhausted);
    }

    // The control is not yet linked here, so the count covers only the controls before it.
    name_control(c);

    if (pivot_pending) {
        // Only the old mechanism insists on a re-sizable kind. The pending flag is cleared and the
        // block released before the fatal call, while the control is still outside the window's
        // list.
        if (!has_flag(type, kind_flag::kResizable) && old_resize_mechanism) {
            pivot_pending = 0;
            operator delete(c);
            dialog_fatal("Pivot applied to control which cannot re-size ");
        }
        w->frame_flags &= ~window_flag::kFixedSize;
        c->flags |= control_flag::kPivot;
    }
    pivot_pending = 0;

    // Appending at the tail keeps the list in order of creation, which the numbering and the
    // first_* fields depend on.
    if (w->last_control)
        w->last_control->next = c;
    else
        w->first_control = c;
    w->last_control = c;
    c->serial = control_serial_counter++;

    // A start of -1 means that no centred or right-hand stretch is open. Otherwise the first
    // control made within it is remembered, for the box here and for the window below, and later
    // ones leave it alone.
    if (box *b = current_box) {
        if (b->centre_start_x != -1 && !b->first_centred)
            b->first_centred = c;
        if (b->right_start_x != -1 && !b->first_right)
            b->first_right = c;
    }
    if (w->centre_start_x != -1 && !w->first_centred)
        w->first_centred = c;
    if (w->right_start_x != -1 && !w->first_right)
        w->first_right = c;

    if (has_flag(type, kind_flag::kTakesFocus)) {
        c->flags |= control_flag::kCanTakeFocus;
        // Clearing the flag gives the focus to the first control able to take it; later ones find
        // nothing pending.
        if (w->flags & window_flag::kInitialFocusPending) {
            w->initial_focus = c;
            w->flags &= ~window_flag::kInitialFocusPending;
        }
    }

    // Static text leaves the pending scroll bars in place, so a label made in between does not use
    // up those meant for the next control.
    if (type != kStaticText) {
        c->scroll_bars = pending_scroll_bars;
        pending_scroll_bars = nullptr;
    }

    c->font = w->current_font;
    c->window = w;

    // The background is settled in rising order of precedence: the box's or window's colour, then
    // the 3-D face, then a pending colour, which applies to this one control.
    if (box *b = current_box) {
        c->background = b->colour;
        c->enclosing_box = b->frame;
    } else {
        c->background = w->background;
    }
    // The face colour replaces only the standard window colour, so a control in a box or window
    // with another colour keeps that colour.
    if (c->background == system_colours.window && (w->flags & window_flag::kLook3d) &&
        has_flag(type, kind_flag::kFace3d))
        c->background = system_colours.face;
    if (pending_background != kNoColour) {
        c->background = pending_background;
        pending_background = kNoColour;
    }

    copy_flags(*w, *c, kCopiedAtCreation);
    // Of all the kinds, only these take over the window's right-justified setting.
    switch (type) {
    case 3: case 4: case 20: case 40: case 43:
        if (w->flags & window_flag::kRightJustifiedNumbers)
            c->flags |= control_flag::kRightJustifiedNumber;
        break;
    default:
        c->flags &= ~control_flag::kRightJustifiedNumber;
    }

    // The settings key is readied for the settings file by the saved-settings code.
    c->settings_file = w->settings_file;
    // The pointer is stored, not a copy, so the text must stay in place for as long as the key is
    // used.
    c->settings_key = last_text;
    c->save_switch = w->save_switch;

    c->baseline_offset = w->baseline_offset;
    c->text_colour = w->text_colour;

    // The association was made before its control existed, and is completed here.
    if (cursor_association *a = pending_cursor_association) {
        a->control = c;
        pending_cursor_association = nullptr;
    }

    copy_flags(*w, *c, kMoveDefaults);
    // Until this line c->type is still zero, so the tests above use the parameter instead.
    c->type = type;
    return c;
}

void discard_with_window(void *block)
{
    // This also catches a failed malloc of the caller, who can pass its result straight in. The
    // block must come from malloc, since the window's destruction uses free.
    confirm(block);
    // With no current window nothing is recorded, and the block stays with the caller.
    if (!current_window)
        return;
    auto *node = static_cast<freed_block *>(operator new(sizeof(freed_block), std::nothrow));
    confirm(node);
    *node = {current_window->freed_blocks, block};
    current_window->freed_blocks = node;
}

char *copy_with_window(const char *text, size_t length)
{
    // The text need not be terminated, because length alone decides what is copied; the extra byte
    // holds the terminator. The copy belongs to the current window and must not be freed
    // separately.
    char *copy = static_cast<char *>(malloc(length + 1));
    confirm(copy);
    memcpy(copy, text, length);
    copy[length] = '\0';
    discard_with_window(copy);
    return copy;
}

int valid_double(double value)
{
    uint64_t bits;
    memcpy(&bits, &value, sizeof bits);
    // These are the 11 exponent bits and 52 fraction bits of an IEEE double; 1.0 has exponent 1023
    // and fraction 0.
    const uint64_t exponent = (bits >> 52) & 0x7FF, fraction = bits & ((uint64_t(1) << 52) - 1);
    // An exponent of all ones marks infinities and NaNs.
    if (exponent == 0x7FF)
        return 0;
    // A zero exponent with a fraction is a denormal, which is refused; plus and minus zero have no
    // fraction and pass.
    if (exponent == 0 && fraction != 0)
        return 0;
    return 1;
}

void defered_lumipane_error(const char *format, ...)
{
    // The first error wins, so a later one cannot overwrite text still waiting to be reported.
    if (deferred_error)
        return;
    va_list arguments;
    va_start(arguments, format);
    // The text is formatted now into a static buffer, since the arguments may be gone by the time
    // the message is handled.
    dialog_format(deferred_error_text, sizeof deferred_error_text, format, arguments);
    va_end(arguments);
    deferred_error = deferred_error_text;
    // Without a window to post it to, the error is reported at once.
    void *window = current_window ? current_window->window : nullptr;
    // A handle of -1 counts as no window, just like null.
    if (!window || window == reinterpret_cast<void *>(-1))
        dialog_fatal("%s", deferred_error_text);
    dialog_post_message(window, kDeferredErrorMessage);
}

window_control *get_item(fancy_window *window, void *control_window)
{
    if (!window)
        return nullptr;
    // A null control_window matches the first control that has no window of its own.
    for (window_control *c = window->first_control; c; c = c->next)
        if (c->control_window == control_window)
            return c;
    return nullptr;
}

int seek_accelerators(const char *text, fancy_window *window, int to_upper, int only_ask)
{
    // Reset on each call, so a label without an accelerator leaves 0 here and returns 0.
    last_accelerator = 0;
    int letter = 0;
    for (const char *p = text; p && *p; ++p) {
        if (*p != '&')
            continue;
        // A doubled ampersand stands for a literal one: in "Save && &Exit" the pair is skipped and
        // the result is E.
        if (p[1] == '&') {
            ++p;
            continue;
        }
        // Read as unsigned so that codes above 127 do not turn negative and fail the test. An
        // ampersand at the end of the text meets the terminator, 0, and is fatal, as is one before
        // a space.
        auto next = static_cast<unsigned char>(p[1]);
        if (next < '!')
            dialog_fatal("The accelerator/continuation character, '&' is\nfollowed by an illegal character in "
                         "string - '%s'",
                         text);
        // If the text marks several letters, each gets an entry but the last one is returned.
        letter = to_upper ? upper_case(static_cast<char>(next)) : next;
        last_accelerator = letter;
        // With only_ask set, or without a window, the letter is reported and nothing is
        // registered.
        if (!only_ask && window) {
            // For S, code 0x53, the entry holds 0x53 as its key and 0x153 as its last value. It
            // goes to the head of the list and is released by free_accelerators.
            auto *entry = static_cast<accelerator_entry *>(operator new(sizeof(accelerator_entry), std::nothrow));
            confirm(entry);
            *entry = {window->accelerators, kSysCharMessage, static_cast<uint32_t>(letter), nullptr,
                      static_cast<uint32_t>(letter) + 0x100};
            window->accelerators = entry;
        }
        ++p;
    }
    return letter;
}

cursor_association *create_cursor_association(fancy_window *window, window_control *control, int count)
{
    if (count < 0)
        count = 0;
    // The record ends in an array sized at run time with one slot more than count: a count of 2
    // gives three pointers, and the clearing below leaves the last one null.
    size_t size = offsetof(cursor_association, cursors) + sizeof(void *) * (static_cast<size_t>(count) + 1);
    auto *a = static_cast<cursor_association *>(operator new(size, std::nothrow));
    confirm(a);
    memset(a, 0, size);
    a->window = window;
    a->control = control;
    a->count = count;
    a->next = cursor_associations;
    cursor_associations = a;
    return a;
}

void delete_cursor_association(void *window_handle)
{
    for (cursor_association **link = &cursor_associations; *link; link = &(*link)->next) {
        cursor_association *a = *link;
        // The handle may be that of the association's window or of its control. One association at
        // most is removed per call.
        if ((a->window && a->window->window == window_handle) ||
            (a->control && a->control->control_window == window_handle)) {
            *link = a->next;
            // Otherwise the next new_window_control would write its control into freed memory.
            if (pending_cursor_association == a)
                pending_cursor_association = nullptr;
            operator delete(a);
            return;
        }
    }
}

void clear_dialog_cells()
{
    memset(command_id_pool, 0, sizeof command_id_pool);
    memset(&callback_information, 0, sizeof callback_information);
    strcpy(callback_reason_text, "?");
    // The memset above nulled this pointer, so it has to be set again afterwards.
    callback_information.reason = callback_reason_text;
}

void print_into(char *buffer, size_t size, const char *format, ...)
{
    __builtin_va_list arguments;
    __builtin_va_start(arguments, format);
    dialog_format(buffer, size, format, arguments);
    __builtin_va_end(arguments);
}
