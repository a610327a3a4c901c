// The tests' way to the dialog builder's inner routines and cells:
// __brox_test_seam(name) gives the address of one of them, null for a name
// it does not list. The layouts are those of window_records.h.
#include "gui_startup.h"
#include "info_table.h"
#include "razad_entry.h"
#include "callbacks.h"
#include "razad_window.h"
#include "layout.h"
#include "message_filters.h"
#include "control_creation.h"
#include "control_drawing.h"
#include "control_rescaling.h"
#include "format_support.h"
#include "format_options.h"
#include "resources.h"
#include "standard_actions.h"
#include "control_codes.h"
#include "picture_seams.h"
#include "list_codes.h"
#include "window_painting.h"
#include "command_messages.h"
#include "command_ids.h"
#include "fortran_bindings.h"
#include "window_update.h"
#include "menus.h"
#include "control_init.h"
#include "region_codes.h"
#include "procedure_seams.h"
#include "bubble_help.h"
#include "window_appearance.h"
#include "window_utilities.h"
#include "graphics/graphics.h"
#include "graphics/picture_files.h"
#include "gui/core/gui_core.h"
#include "libc/libc.h"

#include <new>

namespace {

// The bubble-help switch of a window, as %bh gives it.
void set_bubble_switch(fancy_window *window, int32_t *variable) { window->bubble_switch = variable; }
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

// A built child window record of parent over an existing window, as a
// modeless %lw child is made.
fancy_window *make_child_record(fancy_window *parent, void *handle)
{
    fancy_window *w = new_fancy_window();
    w->window = handle;
    w->parent = parent;
    w->flags |= window_flag::kChildWindow;
    w->state_flags |= window_flag::kBuilt;
    return w;
}
// The %gd grid shown on a window, as the code marks it.
void show_design_grid(fancy_window *window)
{
    window->flags |= window_flag::kGridDisplay;
    design_grid_on = 1;
}
// An accelerator at the head of a window's list.
void push_accelerator(fancy_window *window, uint32_t key, uint32_t message, uint32_t command, void *callback)
{
    auto *a = static_cast<accelerator_entry *>(operator new(sizeof(accelerator_entry), std::nothrow));
    confirm(a);
    *a = {window->accelerators, message, command, callback, key};
    window->accelerators = a;
}
// A window's call-back as the window-level codes set it: "close", "post_close",
// "startup", "timer" (every value milliseconds), "message", "shutdown",
// "drop", "notify".
void set_window_callback(fancy_window *window, const char *which, void *callback, int value)
{
    const struct {
        const char *name;
        void *fancy_window::*field;
    } fields[] = {
        {"close", &fancy_window::close_callback},     {"post_close", &fancy_window::post_close_callback},
        {"startup", &fancy_window::startup_callback}, {"timer", &fancy_window::timer_callback},
        {"message", &fancy_window::message_callback}, {"shutdown", &fancy_window::shutdown_callback},
        {"drop", &fancy_window::drop_callback},       {"notify", &fancy_window::notify_icon_callback},
    };
    for (const auto &f : fields)
        if (strcmp(f.name, which) == 0)
            window->*f.field = callback;
    if (strcmp(which, "timer") == 0)
        window->timer_interval = value;
}
// A control of the window over a child window the test made itself:
// "drop_down" (a drop-down list shown open) or "selection_box" (the window
// becomes an item window of that selection box).
void hold_control_window(fancy_window *window, const char *which, void *child)
{
    fancy_window *was = current_window;
    current_window = window;
    const bool drop_down = strcmp(which, "drop_down") == 0;
    window_control *c = new_window_control(drop_down ? 6 : 44);
    current_window = was;
    c->control_window = child;
    if (drop_down)
        window->open_drop_down = c;
    else
        window->selection_box = c;
}
// A window that outlives its razad call, as %lw makes it: its control
// variable reads -1 while it is open.
void set_control_variable(fancy_window *window, int32_t *variable)
{
    window->control_variable = variable;
    window->flags |= window_flag::kHasControlVariable;
    *variable = -1;
}
// A %mg hook at the end of the window's list.
void add_message_hook(fancy_window *window, uint32_t message, void *callback)
{
    auto *hook = static_cast<message_hook *>(operator new(sizeof(message_hook), std::nothrow));
    confirm(hook);
    *hook = {nullptr, message, callback};
    auto **link = reinterpret_cast<message_hook **>(&window->message_hooks);
    while (*link)
        link = &(*link)->next;
    *link = hook;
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
    {"held_typed_character", address_of(held_typed_character)},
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
    {"callback_hooks", &callback_hooks},
    {"procedure_hooks", &procedure_hooks},
    {"razad_window_hooks", &razad_window_hooks},
    {"set_window_callback", address_of(set_window_callback)},
    {"hold_control_window", address_of(hold_control_window)},
    {"add_message_hook", address_of(add_message_hook)},
    {"set_control_variable", address_of(set_control_variable)},
    {"set_mg_return_value", address_of(set_mg_return_value)},
    {"razad_continuation_pending", &razad_continuation_pending},
    {"pending_child_variable", &pending_child_variable},
    // The controls' services.
    {"seek_accelerators", address_of(seek_accelerators)},
    {"get_item", address_of(get_item)},
    {"obtain_item", address_of(obtain_item)},
    {"create_cursor_association", address_of(create_cursor_association)},
    {"delete_cursor_association", address_of(delete_cursor_association)},
    {"creating_control", &creating_control},
    // Control creation.
    {"create_controls", address_of(create_controls)},
    {"set_focus_on_control", address_of(set_focus_on_control)},
    {"get_action_coordinates", address_of(get_action_coordinates)},
    {"get_lb_action_coordinates", address_of(get_lb_action_coordinates)},
    {"shuffle_boxes", address_of(shuffle_boxes)},
    {"creating_editor", &creating_editor},
    {"callback_hooks", &callback_hooks},
    {"call_function", address_of(call_function)},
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
    {"set_surface_selection_mode", address_of(set_surface_selection_mode)},
    {"remake_region_bitmap", address_of(remake_region_bitmap)},
    {"delete_region_surface", address_of(delete_region_surface)},
    // The message filters.
    {"callback_hooks", &callback_hooks},
    {"filter_hooks", &filter_hooks},
    {"accelerator_target", &accelerator_target},
    {"make_child_record", address_of(make_child_record)},
    {"push_accelerator", address_of(push_accelerator)},
    {"show_design_grid", address_of(show_design_grid)},
    {"design_grid_on", &design_grid_on},
    // The player's hand-over to a control that anticipates its own line.
    {"obtain_anticipated_playback_input", address_of(obtain_anticipated_playback_input)},
    {"played_selection", &played_selection},
    // Colour reduction's allocator.
    {"colour_reduction_allocate", &colour_reduction::allocate},
    // The printer seams: the actions, and the copy __print_dib stretches with.
    {"standard_action_hooks", &standard_action_hooks},
    {"copy_graphics_region_hook", &copy_graphics_region_hook},
    // The graphics library's text state.
    {"hershey_state", &hershey_state},
    {"text_baseline", &text_baseline},
    {"text_font_number", &text_font_number},
    // The control painters and their colours.
    {"scale_colour", address_of(scale_colour)},
    {"mix_colours", address_of(mix_colours)},
    {"GreyScale", address_of(GreyScale)},
    {"set_engrave_colours", address_of(set_engrave_colours)},
    {"engrave_colours", engrave_colours},
    {"standard_edge_colours", &standard_edge_colours},
    {"set_standard_engrave_colours", address_of(set_standard_engrave_colours)},
    {"horiz_line", address_of(horiz_line)},
    {"vert_line", address_of(vert_line)},
    {"draw_pen_line", address_of(draw_pen_line)},
    {"engrave_horiz_line", address_of(engrave_horiz_line)},
    {"engrave_vert_line", address_of(engrave_vert_line)},
    {"engrave_line", address_of(engrave_line)},
    {"GetColorFromBitmapResource", address_of(GetColorFromBitmapResource)},
    {"seek_button_background", address_of(seek_button_background)},
    {"grey_bitmap", address_of(grey_bitmap)},
    {"draw_bitmap", address_of(draw_bitmap)},
    {"bitmap_copy", address_of(bitmap_copy)},
    {"assess_bitmap_handle", address_of(assess_bitmap_handle)},
    {"__make_bitmap_separator", address_of(__make_bitmap_separator)},
    {"__make_button_image", address_of(__make_button_image)},
    {"DrawArrow", address_of(DrawArrow)},
    {"Draw3DSqrLed", address_of(Draw3DSqrLed)},
    {"Draw3DLed", address_of(Draw3DLed)},
    {"picture_hooks", &picture_hooks},
    {"paint_hooks", &paint_hooks},
    // The support routines and re-scaling.
    {"add_filter_info", address_of(add_filter_info)},
    {"check_sq_bra", address_of(check_sq_bra)},
    {"last_non_text_control", address_of(last_non_text_control)},
    {"get_text_array_font", address_of(get_text_array_font)},
    {"hypertext_scroll_function", address_of(hypertext_scroll_function)},
    {"re_scale_window", address_of(re_scale_window)},
    {"qelto_mode", &qelto_mode},
    {"set_scroll_position", address_of(set_scroll_position)},
    {"re_size_scroll_bars", address_of(re_size_scroll_bars)},
    // The option lists' colour names.
    {"get_user_colour", address_of(get_user_colour)},
    // The JPEG codec as the picture routines call it.
    {"jpeg_decode_picture", address_of(jpeg_decode_picture)},
    {"jpeg_write_file", address_of(jpeg_write_file)},
    {"jpeg_encode_memory", address_of(jpeg_encode_memory)},
    // Picture files: the .PBM picture of %fi and the image cache the blocks load through.
    {"read_image_file", address_of(read_image_file)},
    {"image_cache_hook", &image_cache_hook},
    // Resources by name and the image cache.
    {"image_cache_buckets", &image_cache_buckets},
    {"find_cached_resource", address_of(find_cached_resource)},
    {"resource_bucket", address_of(resource_bucket)},
    {"resource_hooks", &resource_hooks},
    {"load_resource", address_of(load_resource)},
    {"load_image_resource", address_of(load_image_resource)},
    {"get_resource", address_of(get_resource)},
    {"load_image", address_of(load_image)},
    {"resource_exists", address_of(resource_exists)},
    {"size_bitmap", address_of(size_bitmap)},
    {"change_bmp_backcolour", address_of(change_bmp_backcolour)},
    {"make_checkmark", address_of(make_checkmark)},
    {"create_colour_wash_palette", address_of(create_colour_wash_palette)},
    {"GetLowDateTime", address_of(GetLowDateTime)},
    {"IsNewFile", address_of(IsNewFile)},
    {"IsNT3", address_of(IsNT3)},
    {"current_thunk", &current_thunk},
    {"play_sound_action", address_of(play_sound_action)},
    {"get_icon", address_of(get_icon)},
    {"prepare_gif_resource", address_of(prepare_gif_resource)},
    {"passive_error_hook", &passive_error_hook},
    // Command ids, grey states and the window update.
    {"get_id", address_of(get_id)},
    {"free_id", address_of(free_id)},
    {"adjust_grey_controls", address_of(adjust_grey_controls)},
    {"selection_grey_check", address_of(selection_grey_check)},
    {"clipboard_grey_check", address_of(clipboard_grey_check)},
    {"undo_grey_check", address_of(undo_grey_check)},
    {"previous_text_grey_check", address_of(previous_text_grey_check)},
    {"get_clipboard_client", address_of(get_clipboard_client)},
    {"clipboard_size", address_of(clipboard_size)},
    {"font_depth", address_of(font_depth)},
    {"careful_window_update", address_of(careful_window_update)},
    {"save_fortran_string_binding", address_of(save_fortran_string_binding)},
    {"fortran_bindings", &fortran_bindings},
    {"window_update_hooks", &window_update_hooks},
    // The button codes.
    {"gang_check", address_of(gang_check)},
    {"button_number_counter", &button_number_counter},
    {"bar_column_widths", &bar_column_widths},
    {"bar_columns", &bar_columns},
    {"editor_list", &editor_list},
    {"current_parameter_block", &current_parameter_block},
    // The commands.
    {"command_hooks", &command_hooks},
    {"open_drop_down_list", &open_drop_down_list},
    {"edit_change_permitted", &edit_change_permitted},
    // The menus.
    {"menu_help_text", address_of(menu_help_text)},
    // Control initialisation and bubble help.
    {"mouse_handler", address_of(mouse_handler)},
    {"help_bubble_timer", address_of(help_bubble_timer)},
    {"menu_help_showing", &menu_help_showing},
    {"set_bubble_switch", address_of(set_bubble_switch)},
    {"bubble_delay_cell", &bubble_delay_cell},
    {"bubble_hide_requested", &bubble_hide_requested},
    {"seek_menu", address_of(seek_menu)},
    {"dummy_menu", address_of(dummy_menu)},
    {"selection_grey_check", address_of(selection_grey_check)},
    {"clipboard_grey_check", address_of(clipboard_grey_check)},
    // The region codes and the graphics region's procedure.
    {"glut_initial", &glut_initial},
    {"opengl_blocks", &opengl_blocks},
    {"hypertext_lookup_hook", &hypertext_lookup_hook},
    {"equation_measure_hook", &equation_measure_hook},
    {"graphics_release_counts", &graphics_release_counts},
    {"graphics_event_reason", &graphics_event_reason},
    // The bubble window.
    {"bubble_shown", &bubble_shown},
    {"wanted_control", &wanted_control},
    // The window codes.
    {"cursor_associations", &cursor_associations},
    {"use_dlg_resource", &UseDlgResource},
    {"icon_class_counter", &icon_class_counter},
    // The window utilities: the colour chooser's custom colours, the pop-up menu's mark.
    {"custom_colours", &custom_colours},
    {"popup_menu_showing", &popup_menu_showing},
};

}  // namespace

extern "C" void *__brox_test_seam(const char *name)
{
    for (const seam_entry &e : seam)
        if (name && strcmp(e.name, name) == 0)
            return e.address;
    return nullptr;
}
