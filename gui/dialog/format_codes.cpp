// The format-code interpreter's frame (format_codes.h).
#include "format_codes.h"
#include "ascii_case.h"

#include "razad_arguments.h"
#include "window_records.h"

#include <cstdlib>
#include <cstring>

// A format code is carried out in a fixed order: its letters are recorded, the dialog-resource
// guard runs, its group's action is called, and only then are unused modifiers refused and help
// texts read. The group and the permitted modifiers come from searching strings of two-letter
// codes, so those strings hold the rules for a code. The readers share one format cursor and one
// argument cursor and move them past what they take, so a help text has to follow the operands of
// the code's own action.
edit_box_limits next_edit_box_limits;

namespace {

// Each group's codes, two lower-case letters a code.
constexpr const char *kGroupCodes[kCodeGroups] = {
    "ap cn dy ff nd nl nr pd pv rj rp ta tl wc wd we wf wg ws wx xd xw",
    "bc bi bk bt bx ga ib rb se tb tt",
    "bv cl dd df dp eb el ep fl fp il lb ls lv ms pb rd re rf rs sb st tp tv tx ty up xl",
    "bm br dt dw eq fi gp gr gw ht hx ic im ld mc og pl si sl uw vx zz",
    "bd ca co cu cv dc de dg di gd hw if lc lw mi nc ns pa sp sv sy sz ti wp ww",
    "bf bg cs fb fd fh fn gf it pt sd sf su tc ts ul",
    "aw cb ch fr ob ps sh",
    "ac bh cc dl dr es ew fs ft he hs mg mn mv pm rm sc sm ss th vs wm",
};

// The codes whose action uses each modifier. hs and vs take the grave accent
// only with the caret, mn and pm the tilde only in a dialog-resource window.
constexpr const char *kGraveCodes =
    "ap bc bd bf bg bh bm bt bv ca cc cn cu dc eb eq fl fr ft ga gp gr gw ht ic il it lb ld ls lv lw mi mn ms mv nd nr ob "
    "og pl pm ps rb rd re rf rp rs sd sf sm sp st su tc th ti tl ts tt tv ul wp ws wx xd xw hs vs";
constexpr const char *kTildeCodes = "bt eb el lb ls rb rd re rf rs tb tt mn pm";
constexpr const char *kCaretCodes =
    "bm bt bv dt dw eb el fi fr gr hs ht hx ib ic im lb ls lv mc ms og pb pl ps rb rd re rf rs sb si sl tb tt tv tx "
    "vs vx";
constexpr const char *kOwnQueryCodes = "dp ep fp tp ib mn pm sm sh up el lb rd re rf rs";
// The forty codes a window built from a dialog resource refuses.
constexpr const char *kDialogRefusedCodes =
    "ap bd bi bm cn cs dg dw dy ff fi gd gp he hs hx ht ic im nd nl nr ob pd rj rp sb si sm sv sy ta tl uw vs vx ww "
    "xd xl xw";

constexpr control_type kSpinControl = 25;


// Whether the list holds the code's two letters.
bool listed(const char *list, int32_t code)
{
    // The shift binds tighter than the mask, so this takes the high byte, then the low one: 0x4150
    // gives 'a' and 'p'.
    const char a = lower_case(code >> 8 & 0xFF), b = lower_case(code & 0xFF);
    // A step of 3 covers a pair and its blank; the last pair has no blank, so a step of 2 lands on
    // the terminator and not beyond it.
    for (const char *p = list; p[0] && p[1]; p += p[2] ? 3 : 2)
        if (p[0] == a && p[1] == b)
            return true;
    return false;
}


bool uses_grave(int32_t code, const format_code &written)
{
    if (code == code_of('h', 's') || code == code_of('v', 's'))
        return written.modifiers[kCaret] != 0;
    return listed(kGraveCodes, code);
}

bool uses_tilde(int32_t code)
{
    if (code == code_of('m', 'n') || code == code_of('p', 'm'))
        return current_window->dialog_resource > 0;
    return listed(kTildeCodes, code);
}

[[noreturn]] void unrecognised(const format_code &code, const char *end)
{
    constexpr size_t kShown = 200;
    // The shown text runs from the "%" to wherever the cursor now stands, so its length is not
    // bounded by the code itself and is cut to fit the buffer.
    size_t length = static_cast<size_t>(end - code.start);
    if (length > kShown)
        length = kShown;
    char text[kShown + 1];
    memcpy(text, code.start, length);
    text[length] = '\0';
    dialog_fatal("Unrecognised format code - %s ", text);
}

void refuse_unused_modifiers(const format_code &code)
{
    const int first = code.code >> 8 & 0xFF, second = code.code & 0xFF;
    if (code.modifiers[kGrave] && !uses_grave(code.code, code))
        dialog_fatal("Unexpected use of ` character in '%c%c' format", first, second);
    if (code.modifiers[kCaret] && !listed(kCaretCodes, code.code))
        dialog_fatal("Unexpected use of ^ character (call-back specifier)\nin '%c%c' format", first, second);
    if (code.modifiers[kTilde] && !uses_tilde(code.code))
        dialog_fatal("Unexpected use of ~ character (grey control specifier)\nin '%c%c' format", first, second);
}

// The list is linked forwards only, so the predecessor is found by walking from the first control;
// null means that control is the first or is not in the list.
window_control *control_before(window_control *control)
{
    for (window_control *c = current_window->first_control; c; c = c->next)
        if (c->next == control)
            return c;
    return nullptr;
}

// The help texts of the controls from first to the window's last, spin
// controls passed over: one each, from the format or the arguments.
void read_help_texts(char **format, char **arguments, window_control *first)
{
    fancy_window *w = current_window;
    // When the newest control is a spin control, the help text belongs to the control before it.
    // Without this step the loop would pass over the spin control, reach the end and leave the
    // help text unread in the format.
    if (first && first->type == kSpinControl && first == w->last_control && control_before(first))
        first = control_before(first);
    for (window_control *c = first; c; c = c->next) {
        if (c->type == kSpinControl)
            continue;
        w->flags |= window_flag::kHelpPresent;
        if (**format != '[' && **format != '@')
            dialog_fatal("Missing help string");
        c->help = get_standard_string(format, arguments, "help");
        text_size(c->help, c->help_width, c->help_height);
        // Width and height are maximised separately over the help texts: one of 20 by 1 and one of
        // 8 by 3 give the window 20 by 3.
        if (c->help_width > w->help_width)
            w->help_width = c->help_width;
        if (c->help_height > w->help_height)
            w->help_height = c->help_height;
    }
}

}  // namespace

bool find_format_code(int32_t code, code_facts &facts)
{
    for (int g = 0; g < kCodeGroups; ++g) {
        if (!listed(kGroupCodes[g], code))
            continue;
        facts.group = static_cast<code_group>(g);
        format_code none{};
        // The facts tell what a code can use, not what it uses as written. The empty code has no
        // caret, so uses_grave would deny hs and vs, and they are added by name.
        facts.grave = uses_grave(code, none) || code == code_of('h', 's') || code == code_of('v', 's');
        // mn and pm count here whatever the window is, unlike in uses_tilde, so this lookup needs
        // no current window.
        facts.tilde = listed(kTildeCodes, code);
        facts.caret = listed(kCaretCodes, code);
        facts.own_query = listed(kOwnQueryCodes, code);
        facts.refused_with_dialog = listed(kDialogRefusedCodes, code);
        return true;
    }
    // facts stays as the caller passed it; interpret_format_code passes it zeroed.
    return false;
}

const char *codes_of_group(code_group group) { return kGroupCodes[static_cast<int>(group)]; }

void QuitIfDlgResource(const char *letters)
{
    if (current_window->dialog_resource > 0)
        dialog_fatal("%%%s cannot be used with %%di", letters);
    // The mark makes the exclusion work in both orders: a guarded code after %di stops above, and
    // a %di after a guarded code stops in check_dialog_resource_allowed.
    current_window->dialog_resource = -1;
}

void check_dialog_resource_allowed()
{
    if (current_window->dialog_resource < 0)
        dialog_fatal("%%DI is incompatible with one or more previous format codes");
}

void interpret_format_code(char **format, char **arguments, const format_code &code, group_action text_output)
{
    // The remaining seven entries are null, so a code of another group ends as unrecognised even
    // though the table knows it.
    const group_action actions[kCodeGroups] = {text_output};
    interpret_format_code(format, arguments, code, actions);
}

void interpret_format_code(char **format, char **arguments, const format_code &code,
                           const group_action (&actions)[kCodeGroups])
{
    current_code_letters[0] = static_cast<char>(code.code >> 8 & 0xFF);
    current_code_letters[1] = static_cast<char>(code.code & 0xFF);
    code_facts facts{};
    const bool known = find_format_code(code.code, facts);
    // The guard comes before the action, so a refused code stops the program before its group has
    // done anything with it.
    if (known && facts.refused_with_dialog) {
        const char letters[3] = {lower_case(current_code_letters[0]), lower_case(current_code_letters[1]), '\0'};
        QuitIfDlgResource(letters);
    }
    int acted = 0;
    // An unknown code, a group without an action and an action that returns 0 all leave acted at 0
    // and end in the same message.
    if (known && actions[static_cast<int>(facts.group)])
        acted = actions[static_cast<int>(facts.group)](format, arguments, code);
    if (!acted)
        unrecognised(code, *format);
    refuse_unused_modifiers(code);
    // Reading starts at the window's last control as it stands after the action, so a control that
    // the action has just appended gets the text.
    if (code.modifiers[kQuery] && !facts.own_query)
        read_help_texts(format, arguments, current_window->last_control);
}

char *get_standard_string(char **format, char **arguments, const char *what)
{
    last_fortran_string = {};
    const char *p = *format;
    if (*p == '@') {
        *format += 1;
        return __user_string(arguments);
    }
    if (*p != '[')
        dialog_fatal("Missing character string for %s", what);
    // The first "]" ends the text; there is no escape, so a bracketed text cannot contain one.
    const char *close = strchr(p + 1, ']');
    if (!close)
        dialog_fatal("Missing ']' in string for %s", what);
    // For "[ab]" close is 3 past p, so length is 2 and the cursor moves on by 4, over both
    // brackets.
    const size_t length = static_cast<size_t>(close - p - 1);
    char *text = static_cast<char *>(malloc(length + 1));
    confirm(text);
    memcpy(text, p + 1, length);
    text[length] = '\0';
    discard_with_window(text);
    *format += length + 2;
    return text;
}

// Null and empty text both measure 0 by 1. "ab\ncde" gives 3 by 2; a carriage return adds no
// width, and a final newline still adds a line.
void text_size(const char *text, int32_t &width, int32_t &height)
{
    width = 0;
    height = 1;
    int32_t line = 0;
    for (const char *p = text ? text : ""; *p; ++p) {
        if (*p == '\n') {
            ++height;
            line = 0;
        } else if (*p != '\r' && ++line > width) {
            width = line;
        }
    }
}

void reset_edit_box_limits()
{
    // The integer limits span the whole int32_t range; the floating ones stop a little short of
    // the largest double.
    next_edit_box_limits = {INT32_MIN, INT32_MAX, -1.0e308, 1.0e308};
}
