// The dialog-resource build of %di: the template's font when %di is read,
// then, just before the window is made, its caption and styles and every
// item, each matched by id to the control of that id (which takes the
// item's place, size and styles) or imported as a control of its own.
#include "ascii_case.h"
#include "button_layout.h"
#include "dialog_resource_lists.h"
#include "dialog_resource_menus.h"
#include "dialog_templates.h"
#include "font_faces.h"
#include "layout.h"
#include "picture_seams.h"
#include "window_appearance.h"
#include "window_records.h"
#include "gui/core/gui_core.h"
#include "include/brox/graphics.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr uint32_t kMonthCalendarMultiSelect = 0x2;  // MCS_MULTISELECT
constexpr control_type kPicture = 19, kPushButton = 1, kDrawnButton = 22, kHelpLine = 24, kOtherClass = 51;

// How a matched control takes the item over.
enum match_kind { kNoMatch = 0, kNormal = 1, kEdit = 2, kCombo = 3, kSheet = 4, kTab = 5 };

struct item_match {
    match_kind kind;
    bool keeps_size;
    bool drop_styles;      // the item's style words are not used
    uint32_t style_mask;   // of the item's style, what is ORed in
    bool takes_title;
    bool face_colour;
};

struct dialog_template {
    const uint8_t *data;
    size_t size;
};

// The geometry of the temporary dialog the items are measured in.
struct dialog_frame {
    int32_t left, top;
    int32_t h;  // window height - client height - 3
};

INT_PTR CALLBACK UseDlgResourceFunc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

bool find_template(int32_t id, dialog_template &t)
{
    if (id <= 0 || id > 0xFFFF)
        return false;
    HMODULE module = GetModuleHandleA(nullptr);
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), reinterpret_cast<LPCSTR>(RT_DIALOG));
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    t.data = loaded ? static_cast<const uint8_t *>(LockResource(loaded)) : nullptr;
    t.size = found ? SizeofResource(module, found) : 0;
    return t.data && t.size;
}

bool static_titled(const char *class_name, const char *title, const char *code)
{
    return strcmp(class_name, "static") == 0 && same_ignoring_case(title, code);
}

// Which item a control of this type accepts, and what it takes over.
item_match match_item(const window_control &c, const char *class_name, const char *title)
{
    constexpr uint32_t kAll = 0xFFFFFFFFu, kHigh = 0xFFFF0000u, kNoButtonType = ~0xFu;
    item_match none{};
    auto is = [&](const char *name) { return strcmp(class_name, name) == 0; };
    switch (c.type) {
    case 0:
        return is("static") ? item_match{kNormal, false, true, 0, false, false} : none;
    case 1:
    case 10:
    case 22:
        return is("button") ? item_match{kNormal, false, false, kNoButtonType, true, false} : none;
    case 3:
    case 4:
    case 20:
    case 34:
    case 40:
        return is("edit") ? item_match{kEdit, false, false, kAll, false, false} : none;
    case 5:
    case 26:
    case 32:
        return is("listbox") ? item_match{kNormal, false, false, kAll, false, false} : none;
    case 6:
    case 43:
        return is("combobox") ? item_match{kCombo, false, false, kAll, false, false} : none;
    case 8:
        return static_titled(class_name, title, "%tb") ? item_match{kNormal, true, false, kHigh, false, false} : none;
    case 9:
    case 17:
    case 21:
    case 28:
    case 30:
    case 41: {
        static const char *const codes[] = {"%eb", "%gw", "%fr", "%sl", "%tx", "%og"};
        static const control_type types[] = {9, 17, 21, 28, 30, 41};
        for (int i = 0; i < 6; ++i)
            if (types[i] == c.type && static_titled(class_name, title, codes[i]))
                return {kNormal, c.type == 30, false, kHigh, false, c.type == 28};
        return none;
    }
    case 23:
    case 31:
    case 37:
    case 39:
    case 42: {
        static const char *const codes[] = {"%cl", "%ib", "%ld", "%eq", "%gi"};
        static const control_type types[] = {23, 31, 37, 39, 42};
        for (int i = 0; i < 5; ++i)
            if (types[i] == c.type && static_titled(class_name, title, codes[i]))
                return {kNormal, true, false, c.type == 31 ? 0 : kHigh, false, c.type == 23 || c.type == 39};
        return none;
    }
    case 35:
    case 50:
        return is("systreeview32") ? item_match{kNormal, false, false, kAll, false, false} : none;
    case 49:
        return is("syslistview32") ? item_match{kNormal, false, false, ~3u, false, false} : none;
    case 52:
        return is("systabcontrol32") ? item_match{kTab, false, false, kAll, false, false} : none;
    case 54:
        return is("msctls_trackbar32") ? item_match{kNormal, false, false, kAll, false, true} : none;
    case 55:
        return is("sysdatetimepick32") ? item_match{kNormal, false, false, kAll, false, false} : none;
    case 56:
        if (!is("sysmonthcal32"))
            return none;
        return {kNormal, false, false, kAll, false, false};
    default:
        return none;
    }
}

window_control *GetItemFromUserID(int32_t id)
{
    fancy_window *w = current_window;
    if (id != 0)
        for (window_control *c = w->first_control; c; c = c->next)
            if (c->identifier == id)
                return c;
    if (w->help_line && w->help_line->identifier == id)
        return w->help_line;
    return nullptr;
}

char *window_copy(const char *text) { return copy_with_window(text, strlen(text)); }

struct item_box {
    int32_t left, top, width, height;
};

// The control takes the item's place (and, unless it keeps its own, size)
// by the frame formula, in the units of the dialog base units.
void take_place(window_control *c, const item_box &item, const dialog_frame &frame, match_kind kind, bool keeps_size)
{
    const LONG units = GetDialogBaseUnits();
    const int32_t hu = LOWORD(units), vu = HIWORD(units);
    if (hu > 0)
        c->x = (item.left - c->pixel_offset_x - frame.left - 2) * 4 / hu;
    if (vu > 0)
        c->y = (item.top - c->pixel_offset_y - frame.top - frame.h) * 8 / vu;
    if (keeps_size)
        return;
    c->pixel_width = item.width;
    c->width = units_from_pixels_x(item.width);
    if (kind == kCombo)
        return;
    c->pixel_height = item.height + (kind == kEdit ? 3 : 0);
    c->height = units_from_pixels_y(c->pixel_height);
}

void add_styles(window_control *c, uint32_t style, uint32_t extended_style)
{
    c->style_additions |= style;
    c->extended_style_additions |= extended_style;
}

bool has_default_button(const fancy_window *w)
{
    for (const window_control *c = w->first_control; c; c = c->next)
        if ((c->type == kPushButton || c->type == kDrawnButton) && (c->flags & control_flag::kDefaultButton))
            return true;
    return false;
}

bool text_style(uint32_t style)
{
    const uint32_t kind = style & 0x1F;
    return kind == SS_LEFT || kind == SS_CENTER || kind == SS_RIGHT || kind == SS_LEFTNOWORDWRAP;
}

// "%im[name]": an image control of the image resource's size, rounded down
// to whole units.
window_control *image_item(const char *title)
{
    const char *name = title + 3;
    size_t length = 0;
    if (*name == '[') {
        ++name;
        while (name[length] && name[length] != ']')
            ++length;
    }
    window_control *c = new_window_control(kPicture);
    c->flags |= control_flag::kImage;
    c->text = copy_with_window(name, length);
    void *record = picture_hooks.load_resource ? picture_hooks.load_resource(c->text, kResourceImage, 0) : nullptr;
    if (!record)
        dialog_fatal("Image %s is not available as a resource ", c->text);
    int width = 0, height = 0;
    size_image(static_cast<const brox_image_record *>(record), &width, &height);
    const LONG units = GetDialogBaseUnits();
    const int32_t hu = LOWORD(units), vu = HIWORD(units);
    c->width = hu > 0 ? width * 4 / hu : 0;
    c->height = vu > 0 ? height * 8 / vu : 0;
    return c;
}

// An item no control took: a push button, the help line, an image, or a
// control of the item's own class.
window_control *import_item(const char *class_name, const char *title, uint32_t style, int32_t id, bool &keeps_size)
{
    keeps_size = false;
    fancy_window *w = current_window;
    const uint32_t type_bits = style & 0xF;
    window_control *c = nullptr;
    if (strcmp(class_name, "button") == 0 && (type_bits == BS_PUSHBUTTON || type_bits == BS_DEFPUSHBUTTON)) {
        c = new_window_control(kPushButton);
        c->text = window_copy(title);
        void *record = calloc(1, sizeof(button_record));
        confirm(record);
        discard_with_window(record);
        c->type_record = record;
        if (type_bits == BS_DEFPUSHBUTTON && !has_default_button(w))
            c->flags |= control_flag::kDefaultButton;
    } else if (strcmp(class_name, "static") == 0 && text_style(style) &&
               (strncmp(title, "%im", 3) == 0 || strncmp(title, "%IM", 3) == 0)) {
        c = image_item(title);
        keeps_size = true;
    } else if (strcmp(class_name, "static") == 0 && text_style(style) && same_ignoring_case(title, "%he")) {
        c = w->help_line;
        if (!c) {
            c = new_window_control(kHelpLine);
            c->text = window_copy("");
            w->help_line = c;
        }
        c->background = system_colours.face;
    } else {
        c = new_window_control(kOtherClass);
        c->type_record = window_copy(class_name);
        c->text = window_copy(title);
        c->background = system_colours.face;
    }
    c->identifier = id;
    return c;
}

// The open gang list of the template being walked: radio buttons of one
// group, newest first.
struct gang_node {
    gang_node *next;
    window_control *control;
};
gang_node *open_gang;

void DeleteGangList()
{
    while (gang_node *node = open_gang) {
        open_gang = node->next;
        free(node);
    }
}

void AddToGangList(window_control *c)
{
    auto *node = static_cast<gang_node *>(malloc(sizeof(gang_node)));
    confirm(node);
    *node = {open_gang, c};
    open_gang = node;
}

// Two or more radio buttons of a group become a gang of their variables, in
// list order; set when any of them is.
void ProcessGangList()
{
    int32_t count = 0, kind = 0;
    for (gang_node *n = open_gang; n; n = n->next) {
        ++count;
        const auto *variable = static_cast<const int32_t *>(n->control->variable);
        if (variable && *variable)
            kind = 1;
    }
    if (count >= 2) {
        switch_gang *gang = new_switch_gang(count, kind);
        int32_t i = 0;
        for (gang_node *n = open_gang; n; n = n->next)
            gang->members[i++] = static_cast<int32_t *>(n->control->variable);
        add_switch_gang(*current_window, gang);
    }
    DeleteGangList();
}

void follow_gangs(window_control *c, uint32_t style)
{
    constexpr control_type kRadioControl = 10;
    const bool starts_group = (style & WS_GROUP) != 0;
    if (starts_group && open_gang)
        ProcessGangList();
    if (!open_gang && !starts_group)
        return;
    if (c && c->type == kRadioControl)
        AddToGangList(c);
    else
        DeleteGangList();
}

void ProcessChildWindow(HWND item, const char *title, uint32_t template_style, const dialog_frame &frame)
{
    (void)template_style;
    const int32_t id = GetWindowLongA(item, GWL_ID);
    char class_name[37] = "";
    GetClassNameA(item, class_name, sizeof class_name);
    for (char *p = class_name; *p; ++p)
        *p = lower_case(*p);
    const uint32_t style = static_cast<uint32_t>(GetWindowLongA(item, GWL_STYLE));
    const uint32_t extended_style = static_cast<uint32_t>(GetWindowLongA(item, GWL_EXSTYLE));
    RECT r;
    GetWindowRect(item, &r);
    const item_box box{r.left, r.top, r.right - r.left, r.bottom - r.top};

    window_control *c = id != 0 ? GetItemFromUserID(id) : nullptr;
    follow_gangs(c, style);
    item_match m = c ? match_item(*c, class_name, title) : item_match{};
    if (c && c->type == 56 && m.kind && (style & kMonthCalendarMultiSelect))
        dialog_fatal("%s", "Month Calendar multi-select style is not available in Lumipane+");
    if (m.kind)
        take_resource_list_items(c, class_name);
    if (!m.kind) {
        bool keeps_size;
        c = import_item(class_name, title, style, id, keeps_size);
        m = {kNormal, keeps_size, false, 0xFFFFFFFFu, false, false};
    }
    if (m.takes_title)
        c->text = window_copy(title);
    if (m.face_colour)
        c->background = system_colours.face;
    take_place(c, box, frame, m.kind, m.keeps_size);
    if (!m.drop_styles)
        add_styles(c, style & m.style_mask, extended_style);
}

// The template's font into the window (%di).
void use_template_font(fancy_window *w, const dialog_template_header &h)
{
    if (!h.has_font || h.point_size == 0)
        return;
    LOGFONTA *description = reinterpret_cast<LOGFONTA *>(&w->font);
    make_font(h.face, description);
    w->scale = h.point_size * 0.1;
    w->font.height = static_cast<int32_t>(w->base_font_height * w->scale);
    w->font.width = 0;
    w->current_font = __get_font(description);
    w->background = system_colours.face;
}

// The caption, the styles and the items, through a temporary dialog of the
// template made as a pop-up.
void build_from_template(fancy_window *w, const dialog_template &t, const dialog_template_header &h)
{
    if (h.title[0])
        w->caption = window_copy(h.title);
    if (!(h.style & WS_CHILD)) {
        w->style |= h.style;
        w->extended_style |= h.extended_style;
    }
    auto *copy = static_cast<uint8_t *>(malloc(t.size + 1));
    confirm(copy);
    memcpy(copy, t.data, t.size);
    copy[t.size] = 0;
    const uint32_t popup = (h.style & ~static_cast<uint32_t>(WS_CHILD)) | WS_POPUP;
    memcpy(copy + (h.extended ? 12 : 0), &popup, sizeof popup);
    HWND dialog = CreateDialogIndirectParamA(GetModuleHandleA(nullptr), reinterpret_cast<LPCDLGTEMPLATEA>(copy),
                                             nullptr, UseDlgResourceFunc, 0);
    free(copy);
    if (!dialog)
        dialog_fatal("%s", "Invalid dialog resource for %di.");
    RECT window_rect, client_rect;
    GetWindowRect(dialog, &window_rect);
    GetClientRect(dialog, &client_rect);
    const int32_t width = window_rect.right - window_rect.left, height = window_rect.bottom - window_rect.top;
    w->right = w->x + width - 1;
    w->bottom = w->y + height - 1;
    const dialog_frame frame{window_rect.left, window_rect.top, height - client_rect.bottom - 3};

    size_t offset = h.first_item;
    DeleteGangList();  // a walk cut short by a stop leaves none behind
    HWND child = GetWindow(dialog, GW_CHILD);
    for (uint32_t i = 0; i < h.item_count && child; ++i) {
        dialog_template_item item;
        if (!read_dialog_item(t.data, t.size, h.extended, offset, item))
            break;
        ProcessChildWindow(child, item.title, h.style, frame);
        child = GetWindow(child, GW_HWNDNEXT);
    }
    // The last group, not followed by an item that starts another, is a gang too.
    ProcessGangList();
    DestroyWindow(dialog);
    take_resource_menus(w, h.menu_id);
}

// The seam's routine: with font_only set (%di) only the template's font,
// else (razad, before the window is made) the rest.
void use_dlg_resource(int32_t font_only)
{
    fancy_window *w = current_window;
    dialog_template t{};
    if (!w || w->dialog_resource <= 0 || !find_template(w->dialog_resource, t))
        return;
    dialog_template_header h;
    if (!read_dialog_header(t.data, t.size, h)) {
        if (!font_only)
            dialog_fatal("%s", "Invalid dialog resource for %di.");
        return;
    }
    if (font_only)
        use_template_font(w, h);
    else
        build_from_template(w, t, h);
}

}  // namespace

void start_dialog_resources()
{
    if (!UseDlgResource)
        UseDlgResource = use_dlg_resource;
}
