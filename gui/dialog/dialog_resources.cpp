// The dialog-resource build of %di: the template's font when %di is read,
// then, just before the window is made, its caption and styles and every
// item, each matched by id to the control of that id (which takes the
// item's place, size and styles) or imported as a control of its own.
#include "ascii_case.h"
#include "box_windows.h"
#include "button_layout.h"
#include "dialog_font_strings.h"
#include "dialog_resource_lists.h"
#include "dialog_resource_menus.h"
#include "dialog_templates.h"
#include "font_faces.h"
#include "layout.h"
#include "list_codes.h"
#include "option_records.h"
#include "picture_seams.h"
#include "region_codes.h"
#include "window_appearance.h"
#include "window_records.h"
#include "graphics/graphics.h"
#include "gui/core/gui_core.h"
#include "include/brox/graphics.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr uint32_t kMonthCalendarMultiSelect = 0x2;  // MCS_MULTISELECT
constexpr control_type kPicture = 19, kPushButton = 1, kDrawnButton = 22, kHelpLine = 24, kOtherClass = 51;
constexpr control_type kBar = 15, kMdiFrame = 21, kGraphicsRegion = 33, kPlot = 47, kProgressBar = 53;
constexpr uint32_t kProgressSmooth = 0x1, kProgressVertical = 0x4;  // PBS_SMOOTH, PBS_VERTICAL
constexpr uint32_t kTabsBottom = 0x2, kTabsVertical = 0x80;         // TCS_BOTTOM, TCS_VERTICAL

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
    case 15:
        return is("msctls_progress32") ? item_match{kNormal, false, true, 0, false, false} : none;
    case 27:
        return is("systabcontrol32") ? item_match{kSheet, true, true, 0, false, false} : none;
    case 33:
    case 47:
        return static_titled(class_name, title, c.type == 33 ? "%gr" : "%pl")
                   ? item_match{kNormal, false, false, kHigh, false, false}
                   : none;
    case 53:
        return is("msctls_progress32") ? item_match{kNormal, false, false, kAll, false, true} : none;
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

// The template's texts in 8 bits, freed with the window.
char *wstrdup(const uint16_t *text, size_t length)
{
    auto *copy = static_cast<char *>(calloc(length + 1, 1));
    confirm(copy);
    discard_with_window(copy);
    for (size_t i = 0; i < length && (text[i] & 0xFF); ++i)
        copy[i] = static_cast<char>(text[i] & 0xFF);
    return copy;
}

char *zstrdup(const char *text) { return text ? copy_with_window(text, strlen(text)) : nullptr; }

// The ordinal form of a resource id: 0xFF and the id's two bytes, low
// first, ended at the first zero byte.
char *zstrdupi(uint16_t id)
{
    auto *copy = static_cast<char *>(calloc(4, 1));
    confirm(copy);
    discard_with_window(copy);
    copy[0] = static_cast<char>(0xFF);
    copy[1] = static_cast<char>(id & 0xFF);
    if (copy[1])
        copy[2] = static_cast<char>(id >> 8);
    return copy;
}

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

bool has_icon(int32_t id)
{
    return id > 0 && id <= 0xFFFF &&
           FindResourceA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id), reinterpret_cast<LPCSTR>(RT_GROUP_ICON));
}

// A push button with an icon of its id and none of its own becomes a
// drawn button showing that icon (its size is the item's).
void take_icon(window_control *c, int32_t id)
{
    auto *record = static_cast<button_record *>(c->type_record);
    if ((c->type != kPushButton && c->type != kDrawnButton) || !record || record->icon_name || !has_icon(id))
        return;
    record->icon_name = zstrdupi(static_cast<uint16_t>(id));
    c->type = kDrawnButton;
}

// A static text with a font string of its id: the window's font, text
// colour and next-control background are set from it for this text only.
window_control *font_string_item(const char *title, int32_t id)
{
    char text[kFontStringSize];
    if (id <= 0 || id > 0xFFFF ||
        LoadStringA(GetModuleHandleA(nullptr), static_cast<UINT>(id), text, static_cast<int>(sizeof text)) <= 0)
        return nullptr;
    font_string f;
    read_font_string(text, f);

    fancy_window *w = current_window;
    const logfont_record font = w->font;
    void *const current_font = w->current_font;
    const double scale = w->scale;
    const colour_word text_colour = w->text_colour, background = pending_background;
    LOGFONTA *description = reinterpret_cast<LOGFONTA *>(&w->font);
    if (f.face[0])
        w->current_font = make_font(f.face, description);
    if (f.scale > 0.1) {
        w->scale = f.scale;
        w->font.height = static_cast<int32_t>(w->base_font_height * w->scale);
        w->font.width = 0;
    }
    if (f.has_text_colour)
        w->text_colour = list_platform.nearest_colour(RGB(f.text_colour[0], f.text_colour[1], f.text_colour[2]));
    if (f.has_background)
        pending_background = list_platform.nearest_colour(RGB(f.background[0], f.background[1], f.background[2]));
    if (f.underline)
        w->font.underline = 1;
    if (f.italic)
        w->font.italic = 1;
    w->font.weight = f.bold ? 700 : 400;
    w->current_font = __get_font(description);

    window_control *c = new_window_control(0);
    c->text = zstrdup(title);

    w->font = font;
    w->current_font = current_font;
    w->scale = scale;
    w->text_colour = text_colour;
    pending_background = background;
    return c;
}

// An item no control took: a push button, the help line, an image, a text
// with a font string, or a control of the item's own class.
window_control *import_item(const char *class_name, const char *title, uint32_t style, int32_t id, bool &keeps_size)
{
    keeps_size = false;
    fancy_window *w = current_window;
    const uint32_t type_bits = style & 0xF;
    window_control *c = nullptr;
    if (strcmp(class_name, "button") == 0 && (type_bits == BS_PUSHBUTTON || type_bits == BS_DEFPUSHBUTTON)) {
        c = new_window_control(kPushButton);
        c->text = zstrdup(title);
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
            c->text = zstrdup("");
            w->help_line = c;
        }
        c->background = system_colours.face;
    } else if (strcmp(class_name, "static") == 0 && text_style(style) && (c = font_string_item(title, id))) {
        // a text in the font and colours of its string
    } else {
        c = new_window_control(kOtherClass);
        c->type_record = zstrdup(class_name);
        c->text = zstrdup(title);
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

// The pages of a sheet (kind 4) move with it.
void move_pages(window_control *sheet, int32_t dx, int32_t dy)
{
    for (auto *page = static_cast<sheet_page *>(sheet->type_record); page; page = page->next)
        if (window_control *holder = page->placeholder) {
            holder->x += dx;
            holder->y += dy;
        }
}

// The pages of a tab control (kind 5) follow it: half their window's size
// one way, half the tab's pixel size less 4 the other, at the side away
// from the tabs.
void place_tab_pages(window_control *tab)
{
    const uint32_t style = tab->style_additions;
    const bool vertical = (style & kTabsVertical) != 0, bottom = (style & kTabsBottom) != 0;
    const int32_t tab_width = tab->pixel_width, tab_height = tab->pixel_height;
    for (auto *page = static_cast<sheet_page *>(tab->type_record); page; page = page->next) {
        window_control *holder = page->placeholder;
        const fancy_window *window = holder ? holder->child_window : nullptr;
        if (!window)
            continue;
        const int32_t page_width = window->right - window->x + 1, page_height = window->bottom - window->y + 1;
        if (vertical) {
            holder->width = page_width / 2;
            holder->height = (tab_height - 4) / 2;
        } else {
            holder->width = (tab_width - 4) / 2;
            holder->height = page_height / 2;
        }
        if (bottom) {
            holder->x = tab->x + 1;
            holder->y = tab->y + 1;
        } else if (vertical) {
            holder->x = tab->x + tab_width / 2 - holder->width - 1;
            holder->y = tab->y + 1;
        } else {
            holder->x = tab->x + 1;
            holder->y = tab->y + tab_height / 2 - holder->height - 1;
        }
    }
}

// An edit box's spin control: 1 unit below the box's top, 4 pixels less
// high than the box and 0.8 times that wide, taken off the box's right.
void place_spin(window_control *c)
{
    auto *spin = static_cast<window_control *>(c->associated);
    if (c->spin_step == 0.0 || !spin || c->pixel_height <= 4)
        return;
    const int32_t height = c->pixel_height - 4, width = static_cast<int32_t>(height * 0.8);
    c->pixel_width -= width;
    c->width = units_from_pixels_x(c->pixel_width);
    spin->x = c->x;
    spin->pixel_offset_x = c->pixel_offset_x + c->pixel_width;
    spin->y = c->y + 1;
    spin->pixel_offset_y = c->pixel_offset_y;
    spin->pixel_width = width;
    spin->pixel_height = height;
    spin->width = units_from_pixels_x(width);
    spin->height = units_from_pixels_y(height);
}

// A %br bar of the library's own drawing on a progress-bar item.
void take_bar(window_control *c, uint32_t style, uint32_t template_style)
{
    if ((style & kProgressVertical) && !(c->flags & control_flag::kVertical)) {
        c->flags |= control_flag::kVertical;  // bottom_top
        c->option_flags |= option_flag::kReversed;
    }
    if (style & kProgressSmooth)
        c->options &= ~control_option::kNotSmooth;
    else
        c->background = system_colours.face;
    if (template_style & WS_BORDER)
        c->options &= ~control_option::kNoBorder;
}

// A %gr region's surface made again at the item's pixel size.
void resize_region(window_control *c)
{
    auto *surface = static_cast<GRAPHICS_CONTROL_BLOCK *>(c->type_record);
    const int32_t width = c->pixel_width, height = c->pixel_height;
    const bool dib = (c->option_flags & option_flag::kUserSurface) != 0;
    void *pixels = nullptr;
    if (!surface || !resize_region_surface(surface, width, height, dib ? 1 : 0, &pixels))
        return;
    surface->width = width;
    surface->height = height;
    c->drawing_context = surface->hdc;
    if (dib)
        c->surface_pixels = pixels;
}

// A %pl plot's bitmap made again at the item's size; a plot the program
// draws is prepared again at that size.
void resize_plot(window_control *c)
{
    if (c->drawing_context)
        __release_bitmap_dc(c->drawing_context);
    c->drawing_context = __get_bitmap_dc(c->pixel_width, c->pixel_height);
    const auto *plot = static_cast<const plot_record *>(c->type_record);
    if (plot && plot->scale == 0)
        setup_vuvidedivu(c, c->pixel_width, c->pixel_height, 0);
}

// What a matched control takes over beyond its place, size and styles.
void take_over(window_control *c, match_kind kind, uint32_t style, uint32_t template_style, int32_t id, int32_t dx,
               int32_t dy)
{
    if (kind == kSheet)
        move_pages(c, dx, dy);
    if (kind == kTab)
        place_tab_pages(c);
    if (kind == kEdit)
        place_spin(c);
    switch (c->type) {
    case kPushButton:
    case kDrawnButton:
        take_icon(c, id);
        break;
    case kBar:
        take_bar(c, style, template_style);
        break;
    case kProgressBar:
        if (template_style & WS_BORDER)
            c->style_additions |= WS_BORDER;
        break;
    case kMdiFrame:
        c->background = GetSysColor(COLOR_APPWORKSPACE);
        break;
    case kGraphicsRegion:
        resize_region(c);
        break;
    case kPlot:
        resize_plot(c);
        break;
    default:
        break;
    }
}

void ProcessChildWindow(HWND item, const char *title, uint32_t template_style, const dialog_frame &frame)
{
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
        c->text = zstrdup(title);
    if (m.face_colour)
        c->background = system_colours.face;
    const int32_t old_x = c->x, old_y = c->y;
    take_place(c, box, frame, m.kind, m.keeps_size);
    if (!m.drop_styles)
        add_styles(c, style & m.style_mask, extended_style);
    take_over(c, m.kind, style, template_style, id, c->x - old_x, c->y - old_y);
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

// A dialog of a copy of the template made as a pop-up, to measure the items in.
HWND temporary_dialog(const dialog_template &t, const dialog_template_header &h)
{
    auto *copy = static_cast<uint8_t *>(malloc(t.size + 1));
    confirm(copy);
    memcpy(copy, t.data, t.size);
    copy[t.size] = 0;
    const uint32_t popup = (h.style & ~static_cast<uint32_t>(WS_CHILD)) | WS_POPUP;
    memcpy(copy + (h.extended ? 12 : 0), &popup, sizeof popup);
    HWND dialog = CreateDialogIndirectParamA(GetModuleHandleA(nullptr), reinterpret_cast<LPCDLGTEMPLATEA>(copy),
                                             nullptr, UseDlgResourceFunc, 0);
    free(copy);
    return dialog;
}

// The pixel size of the current window's template item of that id, for the
// region codes, which take their size from it.
void measure_template_item(int32_t id)
{
    dialog_template_width = dialog_template_height = 0;
    fancy_window *w = current_window;
    dialog_template t{};
    dialog_template_header h;
    if (!w || w->dialog_resource <= 0 || !find_template(w->dialog_resource, t) || !read_dialog_header(t.data, t.size, h))
        return;
    HWND dialog = temporary_dialog(t, h);
    RECT r;
    if (HWND item = dialog ? GetDlgItem(dialog, id) : nullptr; item && GetWindowRect(item, &r)) {
        dialog_template_width = r.right - r.left;
        dialog_template_height = r.bottom - r.top;
    }
    if (dialog)
        DestroyWindow(dialog);
}

// The caption, the styles and the items, through a temporary dialog of the
// template made as a pop-up.
void build_from_template(fancy_window *w, const dialog_template &t, const dialog_template_header &h)
{
    if (h.title[0])
        w->caption = zstrdup(h.title);
    if (!(h.style & WS_CHILD)) {
        w->style |= h.style;
        w->extended_style |= h.extended_style;
    }
    HWND dialog = temporary_dialog(t, h);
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
        const char *title = item.title_ordinal >= 0
                                ? zstrdupi(static_cast<uint16_t>(item.title_ordinal))
                                : wstrdup(reinterpret_cast<const uint16_t *>(t.data + item.title_offset),
                                          wstrlen(reinterpret_cast<const uint16_t *>(t.data + item.title_offset)));
        ProcessChildWindow(child, title, item.style, frame);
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
    if (!measure_dialog_template_item)
        measure_dialog_template_item = measure_template_item;
}
