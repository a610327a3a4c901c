// Control creation's pure part (control_creation.h): the pixel rectangle,
// the box-ends-first order, each kind's class and styles, and the rules of
// the initial focus.
#include "control_creation.h"

#include <cstring>

// Works out where each control of a window goes, which window class and styles it is made with,
// and which control starts with the focus, without calling Windows. A control's layout box becomes
// pixels, shuffle_boxes relinks the window's control list, and plan_control_window turns one
// control's type and flags into a plan that is null in class_name when no ordinary child window is
// to be made. The focus rules share the window's initial_focus: consider_focus_candidate is meant
// to run once per control in list order, and choose_graphics_region_focus after the last one, as
// it acts on an initial_focus still null.
pixel_rectangle control_pixel_rectangle(const window_control &control, int32_t hu, int32_t vu)
{
    pixel_rectangle r;
    const int32_t x = control.x * hu / 4 + control.pixel_offset_x;
    const int32_t y = control.y * vu / 8 + control.pixel_offset_y;
    const int32_t w = control.width * hu / 4;
    const int32_t h = control.height * vu / 8;
    r.left = x;
    r.top = y;
    r.right = x + w - 1;
    r.bottom = y + h - 1;
    r.width = control.pixel_width > 0 ? control.pixel_width : w;
    r.height = control.pixel_height > 0 ? control.pixel_height : h;
    return r;
}

// Splits the list in two by appending through pointers to the last link, then joins the halves, so
// both kinds keep their order and no control is allocated or copied. The list A, box1, B, box2
// becomes box1, box2, A, B, with B as last_control. The others are ended with null before the
// join, which also ends the list properly when there are boxes alone.
void shuffle_boxes(fancy_window *window)
{
    window_control *boxes = nullptr, **boxes_end = &boxes;
    window_control *others = nullptr, **others_end = &others;
    window_control *last_box = nullptr, *last_other = nullptr;
    for (window_control *c = window->first_control; c;) {
        window_control *next = c->next;
        if (c->type == kBoxFrame) {
            *boxes_end = c;
            boxes_end = &c->next;
            last_box = c;
        } else {
            *others_end = c;
            others_end = &c->next;
            last_other = c;
        }
        c = next;
    }
    *others_end = nullptr;
    *boxes_end = others;
    // Without boxes, boxes_end still points at the local head, so the join has already put the
    // others there. An empty window ends with both ends null.
    window->first_control = boxes ? boxes : others;
    window->last_control = last_other ? last_other : last_box;
}

namespace {

using namespace window_style;

// Button, static, edit, list-box and combo-box styles.
constexpr uint32_t kPushButton = 0, kDefaultPushButton = 1, kCheckBox = 2, kRadioButton = 4, kOwnerDraw = 0xB;
constexpr uint32_t kStaticRight = 2, kStaticLeftNoWordWrap = 0xC, kStaticNoPrefix = 0x80, kStaticNotify = 0x100;
constexpr uint32_t kEditCentre = 1, kEditRight = 2, kEditMultiLine = 4, kEditUppercase = 8, kEditLowercase = 0x10,
                   kEditPassword = 0x20, kEditAutoVScroll = 0x40, kEditAutoHScroll = 0x80, kEditNoHideSel = 0x100,
                   kEditOemConvert = 0x400, kEditWantReturn = 0x1000;
constexpr uint32_t kListNotify = 1, kListMultipleSel = 8, kListMulticolumn = 0x200, kListExtendedSel = 0x800;
constexpr uint32_t kComboDropDown = 2, kComboDropDownList = 3;
constexpr uint32_t kProgressSmooth = 1, kProgressVertical = 4;

// The kinds whose class and base style need nothing but the table.
struct plain_kind {
    control_type type;
    const char *class_name;
    uint32_t style;
};
// Searched in order by the default case of plan_control_window; a type found neither there nor
// here gets no window.
constexpr plain_kind plain_kinds[] = {
    {2, "button", kChild | kOwnerDraw},
    {8, "BrennoxBitmapButton", kChild | kOwnerDraw},
    {12, "BrennoxGraphics", kChild},
    {15, "BrennoxBar", kChild | kTabStop},
    {16, "button", kChild | kOwnerDraw},
    {19, "button", kChild | kOwnerDraw},
    {21, "BrennoxMdi", kChild},
    {22, "BrennoxButton", kChild | kTabStop},
    {23, "BrennoxPalette", kChild},
    {25, "BrennoxSpinControl", kChild},
    {26, "listbox", kChild | kVScroll | kBorder | kListNotify},
    {27, "BrennoxPs", kChild},
    {28, "BrennoxSlider", kChild | kTabStop},
    {29, "BrennoxHypertext", kChild},
    {30, "BrennoxTextArray", kChild},
    {31, "BrennoxButtonBlock", kChild},
    {33, "BrennoxGraphics", kChild},
    {35, "BrennoxTreeview", kChild | kVScroll | kTabStop},
    {37, "BrennoxLed", kChild | kTabStop},
    {38, "BrennoxZarnet", kChild | kTabStop},
    {39, "BrennoxEquation", kChild | kTabStop},
    {41, "BrennoxOpenGL", kChild},
    {42, "BrennoxGIF", kChild},
    {44, "BrennoxSelection_box", kChild | kVScroll | kBorder | kTabStop},
    {46, "button", kChild | kOwnerDraw},
    {47, "BrennoxGraphics", kChild},
    {48, "BrennoxSpreadsheet", kChild | kBorder},
    {52, "SysTabControl32", kChild},
    {54, "msctls_trackbar32", kChild},
    {55, "sysdatetimepick32", kChild},
    {56, "sysmonthcal32", kChild},
};

// The options of the string edit boxes (types 20 and 40), for either class.
uint32_t string_box_style(const window_control &c)
{
    const uint32_t o = c.options;
    uint32_t s = 0;
    if (o & control_option::kScrollsHorizontally)
        s |= kEditAutoHScroll;
    if (o & control_option::kPassword)
        s |= kEditPassword;
    if (o & control_option::kKeepFocus)
        s |= kEditNoHideSel;
    // Centring wins over right alignment when both are set; the flag for right-justified numbers
    // counts when neither option is given.
    if (o & control_option::kCentreText)
        s |= kEditCentre;
    else if (o & control_option::kRightText)
        s |= kEditRight;
    else if (c.flags & control_flag::kRightJustifiedNumber)
        s |= kEditRight;
    if (o & control_option::kUppercase)
        s |= kEditUppercase;
    if (o & control_option::kLowercase)
        s |= kEditLowercase;
    // This border does not survive in a window with the 3-D look, where plan_control_window strips
    // kBorder again.
    if (c.flags & control_flag::kDataBorder)
        s |= kBorder;
    return s;
}

uint32_t static_text_style(const window_control &c, const fancy_window &w)
{
    uint32_t s = kChild;
    if (c.flags & control_flag::kGrave)
        s |= kStaticRight;
    // Without the notify style a static control does not report mouse clicks to its parent.
    if (w.flags & window_flag::kSelectionBoxItems)
        s |= kStaticNotify;
    return s;
}

// For types 49 and 50 type_record points at a record whose first 32 bits are the style. Other
// types use the same field differently: type 36 keeps the style itself in the pointer, type 51 a
// class name.
uint32_t type_record_word(const window_control &c)
{
    return c.type_record ? *static_cast<const uint32_t *>(c.type_record) : 0;
}

// Accepts null because the window's initial_focus may not be set yet.
bool is_push_button(const window_control *c) { return c && (c->type == 1 || c->type == 22); }

}  // namespace

// Each case chooses a class and a base style; the steps after the switch, common to all types, add
// the text, the 3-D look and the control's own additions. The plan starts zeroed, so a case that
// sets no class leaves class_name null.
control_window_plan plan_control_window(const window_control &c, const fancy_window &w)
{
    control_window_plan s{};
    s.text = "";
    const bool read_only = (c.more_flags & control_flag::kReadOnly) != 0;
    const bool grave = (c.flags & control_flag::kGrave) != 0;
    const uint32_t bars = (c.flags & control_flag::kHorizontalBar ? kHScroll : 0) |
                          (c.flags & control_flag::kVerticalBar ? kVScroll : 0);
    uint32_t style = 0, extended = 0;
    switch (c.type) {
    case 0:
    case 24:
        s.class_name = "static";
        style = static_text_style(c, w);
        break;
    case 34:
        s.class_name = "static";
        style = static_text_style(c, w) | kStaticNoPrefix;
        break;
    case 1:
        s.class_name = "button";
        style = kChild | kTabStop | (c.flags & control_flag::kDefaultButton ? kDefaultPushButton : kPushButton);
        break;
    case 3:
    case 4: {
        // The value 2 means right alignment for edit and static controls alike, so the same bit
        // serves the read-only form.
        const uint32_t right = c.flags & control_flag::kRightJustifiedNumber ? kEditRight : 0;
        if (read_only) {
            s.class_name = "static";
            style = kChild | right;
        } else {
            s.class_name = "edit";
            style = kChild | kTabStop | (c.type == 3 ? kEditOemConvert : 0) | right |
                    (c.flags & control_flag::kDataBorder ? kBorder : 0);
            s.select_all_on_first_fill = true;
        }
        break;
    }
    case 5:
        s.class_name = "listbox";
        style = kChild | kVScroll | kBorder | kTabStop | kListNotify |
                (c.options & control_option::kMulticolumn ? kListMulticolumn : 0) |
                (c.flags & control_flag::kHorizontalBar ? kHScroll : 0);
        break;
    case 6:
    case 43:
        s.class_name = "combobox";
        style = kChild | kBorder | kTabStop | (c.type == 6 ? kComboDropDownList : kComboDropDown) |
                (c.flags & control_flag::kVerticalBar ? kVScroll : 0);
        break;
    case 9:
        s.class_name = "BrennoxEdit";
        style = kChild | kTabStop | (c.options & control_option::kNoBorder ? 0 : kBorder) | bars;
        s.editor = true;
        break;
    // Neither style is one of the automatic ones, so Windows does not change the mark on a click;
    // the program has to set it. Outside the %rb kind the grave flag decides: set gives a check
    // box, clear a radio button.
    case 10: {
        // A %rb control is a radio button when it has the radio-button flag.
        const bool check_box = (c.more_flags & control_flag::kRadioKind) ? !(c.flags & control_flag::kRadioButton)
                                                                        : grave;
        s.class_name = "button";
        style = kChild | kTabStop | (check_box ? kCheckBox : kRadioButton);
        break;
    }
    // The registered child window supplies class and style as they stand, without kChild being
    // added; with no child_window the control gets no window.
    case 13:
        if (c.child_window) {
            s.class_name = c.child_window->class_name;
            style = c.child_window->style;
        }
        break;
    case 17:
        s.text_window = true;
        break;
    case 20:
        s.class_name = read_only ? "static" : "edit";
        style = kChild | (read_only ? kStaticLeftNoWordWrap : kTabStop) | string_box_style(c);
        s.select_all_on_first_fill = !read_only;
        break;
    case 32:
        s.class_name = "listbox";
        style = kChild | kVScroll | kBorder | kTabStop | kListNotify | kListMultipleSel | (grave ? kListExtendedSel : 0);
        break;
    // Here text is the class name, which is why type 36 is missing from the types whose text is
    // shown. The style is held in the pointer value of type_record, cut to 32 bits, and must not
    // be dereferenced.
    case 36:
        s.class_name = c.text;
        style = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(c.type_record)) | kChild;
        extended = c.user_extended_style;
        break;
    case 40:
        // The message goes through "%s" because its %RE would otherwise be read as a conversion.
        // Windows does not support password display in multi-line edit controls.
        if (c.options & control_option::kPassword)
            dialog_fatal("%s", "You cannot use the PASSWORD option with %RE");
        s.class_name = read_only ? "static" : "edit";
        style = kChild | kEditMultiLine | kEditWantReturn | (read_only ? kStaticLeftNoWordWrap : kTabStop) |
                string_box_style(c);
        // Scrolling styles and scroll bars are for the editable form; the read-only form is a
        // static control.
        if (!read_only) {
            style |= (c.options & control_option::kNoVerticalScroll ? 0 : kEditAutoVScroll) | bars;
            s.select_all_on_first_fill = true;
        }
        break;
    case 49:
    case 50:
        s.class_name = c.type == 49 ? "SysListView32" : "SysTreeView32";
        style = type_record_word(c) | kChild;
        break;
    case 51:
        s.class_name = static_cast<const char *>(c.type_record);
        style = kChild;
        break;
    // Smooth filling and a border are the defaults, and the options switch them off.
    case 53:
        s.class_name = "msctls_progress32";
        style = kChild | (c.flags & control_flag::kVertical ? kProgressVertical : 0) |
                (c.options & control_option::kNotSmooth ? 0 : kProgressSmooth) |
                (c.options & control_option::kNoBorder ? 0 : kBorder);
        break;
    default:
        for (const plain_kind &k : plain_kinds)
            if (k.type == c.type) {
                s.class_name = k.class_name;
                style = k.style;
            }
        break;
    }
    // Returns before the style is stored, so a plan without a class has style 0; text_window must
    // be looked at to tell type 17 from a control with no window.
    if (!s.class_name)
        return s;
    if ((c.type == 0 || c.type == 1 || c.type == 24 || c.type == 34 || c.type == 51) && c.text)
        s.text = c.text;
    // Stands after the switch to catch a border from any case, and before the additions, which can
    // put one back. A plain type 5 list box goes from 0x40A10001 to 0x40210001 here, and
    // kClipSiblings then makes it 0x44210001.
    if (w.flags & window_flag::kLook3d)
        style &= ~kBorder;
    s.style = style | c.style_additions | kClipSiblings;
    s.extended_style = extended | c.extended_style_additions;
    // A class name supplied by the control itself, as for types 13, 36 and 51, counts too when it
    // starts with these seven letters.
    s.own_class = strncmp(s.class_name, "Brennox", 7) == 0;
    // Tests the finished style, so a horizontal bar that came through style_additions also counts.
    s.horizontal_extent = strcmp(s.class_name, "listbox") == 0 && (s.style & kHScroll);
    return s;
}

// The type is range-checked before it indexes control_kind_flags. An MDI area counts as a
// candidate when the window already has an MDI child.
bool consider_focus_candidate(fancy_window &w, window_control &c, bool &first_candidate)
{
    const bool candidate = (c.type >= 0 && c.type < kControlTypes && (control_kind_flags[c.type] & kind_flag::kTakesFocus)) ||
                           (c.type == 21 && w.first_mdi_child);
    // A read-only candidate is passed over and the search goes on. A focus set beforehand is kept,
    // but the search still ends here.
    if (first_candidate && candidate && !(c.more_flags & control_flag::kReadOnly)) {
        first_candidate = false;
        if (!w.initial_focus)
            w.initial_focus = &c;
        return true;
    }
    // A default button takes the focus from another push button, never from a different kind of
    // control. With an ordinary button first and the default second, the default gets it; with an
    // edit box first, the edit box keeps it.
    if (is_push_button(&c) && (c.flags & control_flag::kDefaultButton) && is_push_button(w.initial_focus))
        w.initial_focus = &c;
    return false;
}

// Looks for type 33 alone, although types 12 and 47 share its window class. Without such a control
// initial_focus stays null.
void choose_graphics_region_focus(fancy_window &w)
{
    constexpr control_type kGraphicsRegion = 33;
    if (w.initial_focus)
        return;
    for (window_control *c = w.first_control; c; c = c->next)
        if (c->type == kGraphicsRegion) {
            w.initial_focus = c;
            c->flags |= control_flag::kCanTakeFocus;
            return;
        }
}
