// Which controls an update of a variable reaches, and what each kind does.
// Pure: no Windows header.
#include "window_update.h"

#include "graphics_icons.h"
#include "list_codes.h"
#include "include/brox/graphics.h"

#include <initializer_list>

namespace {

// The answers here come from comparing addresses: the variable's address is held against the
// pointers a control, its type record, its scroll bars or an editor keeps. control_shows_variable
// tries the fields common to all controls first, then the drawing region identifier, and last the
// record, whose layout depends on the control's type. refresh_of separately maps the type to the
// action. Nothing is written, so the calls may come in any order.
constexpr control_type kDrawingRegion = 12, kDrawnButton = 22, kTextArray = 30, kButtonBar = 31,
                       kGraphicsRegion = 33, kTreeview = 35, kPlotRegion = 47, kListView = 49;

bool any_of(const void *address, std::initializer_list<const void *> variables)
{
    // Null entries are unused variables and match nothing, even when address is null too.
    for (const void *v : variables)
        if (v && v == address)
            return true;
    return false;
}

// The variables a kind's own record holds.
bool record_shows_variable(const window_control *c, const void *address)
{
    const void *record = c->type_record;
    if (!record)
        return false;
    // The type decides what the untyped record is cast to, so a new case must name the structure
    // that type really stores.
    switch (c->type) {
    case kDrawnButton:
        return any_of(address, {static_cast<const button_record *>(record)->colour});
    case kTextArray: {
        const auto *t = static_cast<const text_array *>(record);
        return any_of(address, {t->text, t->attributes});
    }
    case kTreeview: {
        const auto *t = static_cast<const treeview *>(record);
        return any_of(address, {t->count_variable, t->selection, t->string, t->item_states});
    }
    case kListView: {
        const auto *l = static_cast<const list_view *>(record);
        return any_of(address, {l->variables[0], l->variables[1], l->extra});
    }
    case kBranchViewType: {
        const auto *b = static_cast<const branchview *>(record);
        return any_of(address, {b->selection, b->string, b->item_states});
    }
    case kButtonBar: {
        const auto *bar = static_cast<const button_bar *>(record);
        // Only the first count entries are looked at, and a button without a state variable is
        // skipped.
        for (int32_t i = 0; i < bar->count; ++i)
            if (bar->entries[i].state && bar->entries[i].state == address)
                return true;
        return false;
    }
    case kGraphicsRegion:
        // The position variables of its graphics icons.
        for (auto *icon = static_cast<const graphics_icon *>(static_cast<const GRAPHICS_CONTROL_BLOCK *>(record)->icons);
             icon; icon = icon->next)
            if (any_of(address, {icon->x, icon->y}))
                return true;
        return false;
    // Other kinds are reached only through their text, variable or items field.
    default:
        return false;
    }
}

}  // namespace

int32_t graphics_region_nesting;
int32_t careful_update_nesting;
// Static storage starts zeroed, so each hook is null until it is assigned.
window_update_seams window_update_hooks;

bool control_shows_variable(const window_control *c, const void *address, int32_t identifier)
{
    // Without this test a null address would match a control whose text, variable or items field
    // is null.
    if (!address)
        return false;
    if (address == c->text || address == c->variable || address == c->items)
        return true;
    // For these two types items can hold a number instead of a pointer. With identifier 7, a
    // region whose items field is 7 matches, though address itself equals none of its fields; -1
    // turns the test off.
    if ((c->type == kDrawingRegion || c->type == kPlotRegion) && identifier != -1 &&
        identifier == static_cast<int32_t>(reinterpret_cast<intptr_t>(c->items)))
        return true;
    return record_shows_variable(c, address);
}

bool scroll_bars_show_variable(const window_control *c, const void *address)
{
    const auto *bars = static_cast<const attached_scroll_bars *>(c->scroll_bars);
    // A control without attached scroll bars has a null record here.
    if (!bars || !address)
        return false;
    return any_of(address, {bars->horizontal.range, bars->horizontal.page, bars->horizontal.position,
                            bars->vertical.range, bars->vertical.page, bars->vertical.position});
}

bool editor_shows_variable(const edit_buffer *e, const void *address)
{
    if (!address)
        return false;
    // The information record and the control may each be missing; the checks run left to right, so
    // neither is followed when null.
    return e == address || (e->information && e->information->buffer == address) ||
           (e->control && e->control->text == address);
}

refresh_kind refresh_of(control_type type)
{
    // Type numbers not listed end in a full initialise, among them the drawn button (22) and the
    // editable drop-down (43). A new control type therefore gets that treatment until it is given
    // a case.
    switch (type) {
    case 8: case 15: case 16: case 19: case 28: case 29: case 30: case 31: case 33: case 37: case 38: case 46:
        return refresh_kind::redraw;
    case 12: case 47:
        return refresh_kind::redraw_unless_drawing;
    case 24: case 34:
        return refresh_kind::set_text;
    case 35:
        return refresh_kind::tree_view;
    case 49:
        return refresh_kind::list_view;
    case 50:
        return refresh_kind::branch_view;
    case 53:
        return refresh_kind::progress_bar;
    case 54:
        return refresh_kind::track_bar;
    case 55: case 56:
        return refresh_kind::date_time;
    case 0: case 18:
        return refresh_kind::nothing;
    default:
        return refresh_kind::initialise;
    }
}
