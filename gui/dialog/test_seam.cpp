// The tests' way to the dialog builder's inner routines and cells:
// __brox_test_seam(name) gives the address of one of them, null for a name
// it does not list. The layouts are those of window_records.h.
#include "gui_startup.h"
#include "info_table.h"
#include "razad_entry.h"
#include "callbacks.h"
#include "layout.h"
#include "graphics/graphics.h"
#include "gui/core/gui_core.h"
#include "libc/libc.h"

namespace {

// Marks a window built, as the razad entry does when it shows it.
void set_built(fancy_window *window) { window->state_flags |= window_flag::kBuilt; }
// Whether a window permits another call-back while one runs.
int permits_another_callback(fancy_window *window)
{
    return (window->state_flags & window_flag::kAnotherCallBackPermitted) != 0;
}
// Marks a window a child window, as %sh, %aw and `%lw do.
void mark_child_window(fancy_window *window) { window->flags |= window_flag::kChildWindow; }
// The frame as the window-level codes set it: with or without the dialog
// frame, and 1 a border, 2 a thin-edge re-size frame.
void set_frame(fancy_window *window, int dialog_frame, int kind)
{
    if (dialog_frame)
        window->flags |= window_flag::kDialogFrame;
    else
        window->flags &= ~window_flag::kDialogFrame;
    if (kind == 1)
        window->frame_flags |= window_flag::kBorder;
    if (kind == 2)
        window->frame_flags |= window_flag::kSizingFrame | window_flag::kThinEdgeResize;
}

struct seam_entry {
    const char *name;
    void *address;
};

// Function addresses as data: constant, so the table needs no initialiser.
#define address_of(function) reinterpret_cast<void *>(&function)

const seam_entry seam[] = {
    // Records.
    {"new_fancy_window", address_of(new_fancy_window)},
    {"destroy_fancy_window", address_of(destroy_fancy_window)},
    {"new_window_control", address_of(new_window_control)},
    {"name_control", address_of(name_control)},
    {"discard_with_window", address_of(discard_with_window)},
    {"valid_double", address_of(valid_double)},
    {"defered_lumipane_error", address_of(defered_lumipane_error)},
    {"current_window", &current_window},
    {"callback_information", &callback_information},
    {"window_list", &window_list},
    {"window_number_counter", &window_number_counter},
    {"pivot_pending", &pivot_pending},
    {"pending_background", &pending_background},
    {"old_resize_mechanism", &old_resize_mechanism},
    {"current_code_letters", current_code_letters},
    {"deferred_error", &deferred_error},
    {"system_colours", &system_colours},
    {"default_font_description", &default_font_description},
    {"set_built", address_of(set_built)},
    {"permits_another_callback", address_of(permits_another_callback)},
    {"pending_calls", &pending_calls},
    {"zptflag_set", &zptflag_set},
    {"razad_continuation_pending", &razad_continuation_pending},
    {"pending_child_variable", &pending_child_variable},
    // The controls' services.
    {"seek_accelerators", address_of(seek_accelerators)},
    {"get_item", address_of(get_item)},
    {"obtain_item", address_of(obtain_item)},
    {"create_cursor_association", address_of(create_cursor_association)},
    {"delete_cursor_association", address_of(delete_cursor_association)},
    {"creating_control", &creating_control},
    // Start-up and the caches.
    {"register_class", address_of(register_class)},
    {"windows_instance", address_of(__windows_instance)},
    {"adjust_font", address_of(adjust_font)},
    {"get_font_metric", address_of(get_font_metric)},
    {"get_font_for_point_size", address_of(get_font_for_point_size)},
    {"get_system_font", address_of(get_system_font)},
    {"current_font_entry", &current_font_entry},
    {"startup_values", &startup},
    {"resource_libraries", &resource_libraries},
    {"mark_child_window", address_of(mark_child_window)},
    {"set_frame", address_of(set_frame)},
    {"info_entry_count", address_of(info_entry_count)},
    // The layout.
    {"layout_new_window", address_of(layout_new_window)},
    {"locate", address_of(locate)},
    {"next_line", address_of(next_line)},
    {"handle_text", address_of(handle_text)},
    {"flush_text", address_of(flush_text)},
    {"do_layout_code", address_of(do_layout_code)},
    {"open_box", address_of(open_box)},
    {"close_box_cell", address_of(close_box_cell)},
    {"centre_all_information", address_of(centre_all_information)},
    {"align_information", address_of(align_information)},
    {"re_draw_window", address_of(re_draw_window)},
    {"layout_state", &layout},
    {"layout_grid", &layout_grid},
    // The graphics library's bitmap contexts and region surfaces.
    {"bitmap_dc_pens", address_of(bitmap_dc_pens)},
    {"bitmap_dc_wants_dib", &bitmap_dc_wants_dib},
    {"make_region_surface", address_of(make_region_surface)},
    {"remake_region_bitmap", address_of(remake_region_bitmap)},
    {"delete_region_surface", address_of(delete_region_surface)},
    // The graphics library's text state.
    {"hershey_state", &hershey_state},
    {"text_baseline", &text_baseline},
    {"text_font_number", &text_font_number},
};

}  // namespace

extern "C" void *__brox_test_seam(const char *name)
{
    for (const seam_entry &e : seam)
        if (name && strcmp(e.name, name) == 0)
            return e.address;
    return nullptr;
}
