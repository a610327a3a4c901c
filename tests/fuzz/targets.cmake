# One target per parser of outside input (brox_fuzz_target, CMakeLists.txt).
brox_fuzz_target(printf_engine SOURCES printf_engine.cpp LIBRARIES brox_fuzz_conversion)

# The Fortran run-time's formats and records.
brox_fuzz_target(format_words SOURCES format_words.cpp LIBRARIES brox_fuzz_fortran_io)
brox_fuzz_target(format_text SOURCES format_text.cpp LIBRARIES brox_fuzz_fortran_io)
brox_fuzz_target(file_records SOURCES file_records.cpp LIBRARIES brox_fuzz_fortran_io)
brox_fuzz_target(unformatted_records SOURCES unformatted_records.cpp LIBRARIES brox_fuzz_fortran_io)
brox_fuzz_target(list_input SOURCES list_input.cpp LIBRARIES brox_fuzz_fortran_io)

# The runtime's file and code readers.
brox_fuzz_target(disassembler SOURCES disassembler.cpp LIBRARIES brox_fuzz_runtime)
brox_fuzz_target(coff_names SOURCES coff_names.cpp LIBRARIES brox_fuzz_runtime)
brox_fuzz_target(map_reading SOURCES map_reading.cpp LIBRARIES brox_fuzz_runtime)
brox_fuzz_target(coff_lines SOURCES coff_lines.cpp LIBRARIES brox_fuzz_runtime)
brox_fuzz_target(preconnection SOURCES preconnection.cpp LIBRARIES brox_fuzz_runtime)

# The conversions of libc/conversion.
brox_fuzz_target(read_double SOURCES read_double.cpp LIBRARIES brox_fuzz_conversion)
brox_fuzz_target(decimal_digits SOURCES decimal_digits.cpp LIBRARIES brox_fuzz_conversion)
brox_fuzz_target(float_forms SOURCES float_forms.cpp LIBRARIES brox_fuzz_conversion)

# The C library's number readers and its scanf engine, natively over the fakes
# of the cells and the fatal path around them (libc_fakes.cpp).
add_library(brox_fuzz_libc_numbers STATIC
  ${top}/libc/text_to_integer.cpp
  ${top}/libc/strtod.cpp
  ${top}/libc/scanf_engine.cpp)
brox_fuzz_flags(brox_fuzz_libc_numbers)
target_compile_options(brox_fuzz_libc_numbers PRIVATE -fvisibility=hidden -Wno-return-type-c-linkage)
target_link_libraries(brox_fuzz_libc_numbers PUBLIC brox_fuzz_conversion)
brox_fuzz_target(text_to_integer SOURCES text_to_integer.cpp libc_fakes.cpp LIBRARIES brox_fuzz_libc_numbers)
brox_fuzz_target(scanf_engine SOURCES scanf_engine.cpp libc_fakes.cpp LIBRARIES brox_fuzz_libc_numbers)

# The stream classes' number scanners.
brox_fuzz_target(stream_numbers SOURCES stream_numbers.cpp LIBRARIES brox_fuzz_conversion)
brox_fuzz_target(format_compiler SOURCES format_compiler.cpp LIBRARIES brox_fuzz_fortran_io)

# The real editors' fields: read under any real descriptor, written from any bits.
brox_fuzz_target(real_fields SOURCES real_fields.cpp LIBRARIES brox_fuzz_fortran_io)

# The markup and the line store of text windows.
brox_fuzz_target(text_window_markup SOURCES text_window_markup.cpp LIBRARIES brox_fuzz_gui_core)

# Namelist input: group records of every kind of item over disk files of any content.
brox_fuzz_target(namelist_input SOURCES namelist_input.cpp LIBRARIES brox_fuzz_fortran_io)

# Checking mode's storage availability index beside its model.
brox_fuzz_target(sai_index SOURCES sai_index.cpp LIBRARIES brox_fuzz_checking)

# The named information table over names from outside.
add_library(brox_fuzz_gui_dialog STATIC
  ${top}/gui/dialog/window_records.cpp
  ${top}/gui/dialog/info_table.cpp
  ${top}/gui/dialog/razad_arguments.cpp
  ${top}/gui/dialog/format_scan.cpp
  ${top}/gui/dialog/format_codes.cpp
  ${top}/gui/dialog/format_options.cpp
  ${top}/gui/dialog/option_tables.cpp
  ${top}/gui/dialog/control_colours.cpp
  ${top}/gui/dialog/command_ids.cpp
  ${top}/gui/dialog/fortran_bindings.cpp
  ${top}/tests/host/gui/dialog_fake_platform.cpp)
brox_fuzz_flags(brox_fuzz_gui_dialog)
target_compile_options(brox_fuzz_gui_dialog PRIVATE -fvisibility=hidden)
target_link_libraries(brox_fuzz_gui_dialog PUBLIC brox_fuzz_conversion)
brox_fuzz_target(info_names SOURCES info_names.cpp LIBRARIES brox_fuzz_gui_dialog)
# The parts of file specifications (%fs) over any text.
add_library(brox_fuzz_help_rules STATIC ${top}/gui/dialog/help_rules.cpp)
brox_fuzz_flags(brox_fuzz_help_rules)
target_compile_options(brox_fuzz_help_rules PRIVATE -fvisibility=hidden)
brox_fuzz_target(file_specification SOURCES file_specification.cpp LIBRARIES brox_fuzz_help_rules)
# The command-id pool under any sequence of takes and frees.
brox_fuzz_target(command_id_pool SOURCES command_id_pool.cpp LIBRARIES brox_fuzz_gui_dialog)
# The utility library's wildcard matcher.
add_library(brox_fuzz_utility STATIC ${top}/system/utility/text_algorithms.cpp)
brox_fuzz_flags(brox_fuzz_utility)
target_compile_options(brox_fuzz_utility PRIVATE -fvisibility=hidden)
brox_fuzz_target(wildcards SOURCES wildcards.cpp LIBRARIES brox_fuzz_utility)

# The scan of razad formats and the typed argument readers over any descriptor.
brox_fuzz_target(razad_format SOURCES razad_format.cpp LIBRARIES brox_fuzz_gui_dialog)
# The format-code interpreter's frame: dispatch, refusals and help texts.
brox_fuzz_target(razad_frame SOURCES razad_frame.cpp LIBRARIES brox_fuzz_gui_dialog)
# The option lists of format codes against every table, colour names and bracketed strings.
brox_fuzz_target(format_options SOURCES format_options.cpp LIBRARIES brox_fuzz_gui_dialog)

# The layout of razad windows and its text, line and position codes over
# formats and descriptors from outside, with the measurer of fixed metrics.
add_library(brox_fuzz_gui_layout STATIC
  ${top}/gui/dialog/layout_grid.cpp
  ${top}/gui/dialog/layout.cpp
  ${top}/gui/dialog/layout_codes.cpp
  ${top}/gui/dialog/format_support.cpp
  ${top}/gui/dialog/button_layout.cpp
  ${top}/tests/host/gui/layout_fixed_metrics.cpp)
brox_fuzz_flags(brox_fuzz_gui_layout)
target_compile_options(brox_fuzz_gui_layout PRIVATE -fvisibility=hidden)
target_link_libraries(brox_fuzz_gui_layout PUBLIC brox_fuzz_gui_dialog)
brox_fuzz_target(razad_layout SOURCES razad_layout.cpp LIBRARIES brox_fuzz_gui_layout)
# The option list of %ib and %se over any text.
brox_fuzz_target(button_bar_options SOURCES button_bar_options.cpp LIBRARIES brox_fuzz_gui_layout)

# The list, edit and data controls over formats and descriptors from outside.
add_library(brox_fuzz_gui_lists STATIC
  ${top}/gui/dialog/list_codes.cpp
  ${top}/gui/dialog/edit_boxes.cpp
  ${top}/gui/dialog/callbacks.cpp)
brox_fuzz_flags(brox_fuzz_gui_lists)
target_compile_options(brox_fuzz_gui_lists PRIVATE -fvisibility=hidden)
target_link_libraries(brox_fuzz_gui_lists PUBLIC brox_fuzz_gui_layout)
brox_fuzz_target(razad_lists SOURCES razad_lists.cpp LIBRARIES brox_fuzz_gui_lists)

# The graphics library's polygon store under any sequence of operations.
add_library(brox_fuzz_graphics STATIC ${top}/graphics/polygon_store.cpp ${top}/graphics/colour_model.cpp)
brox_fuzz_flags(brox_fuzz_graphics)
target_compile_options(brox_fuzz_graphics PRIVATE -fvisibility=hidden)
brox_fuzz_target(polygon_store SOURCES polygon_store.cpp LIBRARIES brox_fuzz_graphics)

# Hershey tables (HERSHEY.FNT) and driver files: the checks, the walks of every glyph.
add_library(brox_fuzz_hershey STATIC ${top}/graphics/hershey_fonts.cpp ${top}/graphics/hershey_glyphs.cpp)
brox_fuzz_flags(brox_fuzz_hershey)
target_compile_options(brox_fuzz_hershey PRIVATE -fvisibility=hidden)
brox_fuzz_target(hershey_tables SOURCES hershey_tables.cpp LIBRARIES brox_fuzz_hershey)

# Packed DIBs from outside: the check of a block against its size.
add_library(brox_fuzz_packed_dib STATIC ${top}/graphics/packed_dib.cpp)
brox_fuzz_flags(brox_fuzz_packed_dib)
target_compile_options(brox_fuzz_packed_dib PRIVATE -fvisibility=hidden)
brox_fuzz_target(packed_dib SOURCES packed_dib.cpp LIBRARIES brox_fuzz_packed_dib)
# Packed DIBs from outside on a palette: the remapped and the dithered copies.
add_library(brox_fuzz_colour_reduction STATIC ${top}/graphics/colour_reduction.cpp ${top}/graphics/packed_dib.cpp)
brox_fuzz_flags(brox_fuzz_colour_reduction)
target_compile_options(brox_fuzz_colour_reduction PRIVATE -fvisibility=hidden)
brox_fuzz_target(colour_reduction SOURCES colour_reduction.cpp LIBRARIES brox_fuzz_colour_reduction)
# BMP files and packed DIBs from outside: reading, converting, writing back.
add_library(brox_fuzz_bmp_files STATIC ${top}/graphics/bmp_files.cpp)
brox_fuzz_flags(brox_fuzz_bmp_files)
target_compile_options(brox_fuzz_bmp_files PRIVATE -fvisibility=hidden)
brox_fuzz_target(bmp_files SOURCES bmp_files.cpp LIBRARIES brox_fuzz_bmp_files)
# The .PBM pictures of %fi: headers and pixels from outside, the suffix rule.
add_library(brox_fuzz_pbm_pictures STATIC ${top}/graphics/pbm_pictures.cpp)
brox_fuzz_flags(brox_fuzz_pbm_pictures)
target_compile_options(brox_fuzz_pbm_pictures PRIVATE -fvisibility=hidden)
brox_fuzz_target(pbm_pictures SOURCES pbm_pictures.cpp LIBRARIES brox_fuzz_pbm_pictures)
# PCX files from outside: headers, runs and the end palette, written back.
add_library(brox_fuzz_pcx_codec STATIC ${top}/graphics/pcx_codec.cpp ${top}/graphics/bmp_files.cpp)
brox_fuzz_flags(brox_fuzz_pcx_codec)
target_compile_options(brox_fuzz_pcx_codec PRIVATE -fvisibility=hidden)
brox_fuzz_target(pcx_codec SOURCES pcx_codec.cpp LIBRARIES brox_fuzz_pcx_codec)

# The timing analyser's options and program path.
add_library(brox_fuzz_timing STATIC ${top}/checking/timing/timing_analysis.cpp)
brox_fuzz_flags(brox_fuzz_timing)
target_compile_options(brox_fuzz_timing PRIVATE -fvisibility=hidden)
brox_fuzz_target(timing_options SOURCES timing_options.cpp LIBRARIES brox_fuzz_timing)

# Business pictures: the check pass over any text, the output pass over any value.
brox_fuzz_target(business_pictures SOURCES business_pictures.cpp LIBRARIES brox_fuzz_fortran_io)

# The system utilities' readers of date texts, argument numbers and quotation marks.
add_library(brox_fuzz_system_utilities STATIC
  ${top}/system/utility/name_editing.cpp
  ${top}/system/services/file_forms.cpp)
brox_fuzz_flags(brox_fuzz_system_utilities)
target_compile_options(brox_fuzz_system_utilities PRIVATE -fvisibility=hidden)
brox_fuzz_target(system_texts SOURCES system_texts.cpp LIBRARIES brox_fuzz_system_utilities)

# ConsoleRead's line reader over any sequence of reads.
add_library(brox_fuzz_console STATIC ${top}/system/console/console_input.cpp)
brox_fuzz_flags(brox_fuzz_console)
target_compile_options(brox_fuzz_console PRIVATE -fvisibility=hidden)
brox_fuzz_target(console_input SOURCES console_input.cpp LIBRARIES brox_fuzz_console)

# The player's reader of playback files and the recorder's names.
add_library(brox_fuzz_gui_recorder STATIC ${top}/gui/dialog/recorder_lines.cpp)
brox_fuzz_flags(brox_fuzz_gui_recorder)
target_compile_options(brox_fuzz_gui_recorder PRIVATE -fvisibility=hidden)
target_link_libraries(brox_fuzz_gui_recorder PUBLIC brox_fuzz_gui_dialog)
brox_fuzz_target(playback_reader SOURCES playback_reader.cpp LIBRARIES brox_fuzz_gui_recorder)

# Resources from outside: unpacked GIF blocks and resource names.
add_library(brox_fuzz_gui_resources STATIC ${top}/gui/dialog/resource_names.cpp)
brox_fuzz_flags(brox_fuzz_gui_resources)
target_compile_options(brox_fuzz_gui_resources PRIVATE -fvisibility=hidden)
target_link_libraries(brox_fuzz_gui_resources PUBLIC brox_fuzz_gui_dialog)
brox_fuzz_target(resource_blocks SOURCES resource_blocks.cpp LIBRARIES brox_fuzz_gui_resources)

# The resource compressor: streams and containers from outside, round trips.
brox_fuzz_target(resource_codec SOURCES resource_codec.cpp LIBRARIES brox_fuzz_gui_core)
# Cursor, bitmap and icon images in memory; the snapshot's sizes.
brox_fuzz_target(image_layouts SOURCES image_layouts.cpp LIBRARIES brox_fuzz_gui_core)
# JPEG streams: the decoder over any bytes.
add_library(brox_fuzz_jpeg STATIC ${top}/graphics/jpeg_decoder.cpp ${top}/graphics/jpeg_sse2.cpp
            ${top}/graphics/jpeg_constants.cpp)
brox_fuzz_flags(brox_fuzz_jpeg)
target_compile_options(brox_fuzz_jpeg PRIVATE -fvisibility=hidden)
brox_fuzz_target(jpeg_decoder SOURCES jpeg_decoder.cpp LIBRARIES brox_fuzz_jpeg)
# The standard-action names and the key names over any text.
add_library(brox_fuzz_standard_names STATIC ${top}/gui/dialog/standard_names.cpp)
brox_fuzz_flags(brox_fuzz_standard_names)
target_compile_options(brox_fuzz_standard_names PRIVATE -fvisibility=hidden)
brox_fuzz_target(standard_names SOURCES standard_names.cpp LIBRARIES brox_fuzz_standard_names)

# The menu grammars: bracketed menu texts and enhanced definitions from outside.
add_library(brox_fuzz_gui_menus STATIC ${top}/gui/dialog/menu_grammar.cpp ${top}/gui/dialog/standard_names.cpp)
brox_fuzz_flags(brox_fuzz_gui_menus)
target_compile_options(brox_fuzz_gui_menus PRIVATE -fvisibility=hidden)
target_link_libraries(brox_fuzz_gui_menus PUBLIC brox_fuzz_gui_dialog)
brox_fuzz_target(menu_texts SOURCES menu_texts.cpp LIBRARIES brox_fuzz_gui_menus)
# The texts of controls: settings specs and keys, numbers for edit boxes, the
# list diff over two item arrays and a parameter block's Fortran text line.
add_library(brox_fuzz_control_values STATIC ${top}/gui/dialog/control_values.cpp)
brox_fuzz_flags(brox_fuzz_control_values)
target_compile_options(brox_fuzz_control_values PRIVATE -fvisibility=hidden)
target_link_libraries(brox_fuzz_control_values PUBLIC brox_fuzz_gui_dialog)
brox_fuzz_target(control_values SOURCES control_values.cpp LIBRARIES brox_fuzz_control_values)
# The edit boxes' readings of typed numbers and the repairs of a %rf box's text.
add_library(brox_fuzz_edit_checks STATIC ${top}/gui/dialog/edit_check_rules.cpp)
brox_fuzz_flags(brox_fuzz_edit_checks)
target_compile_options(brox_fuzz_edit_checks PRIVATE -fvisibility=hidden)
target_link_libraries(brox_fuzz_edit_checks PUBLIC brox_fuzz_control_values)
brox_fuzz_target(edit_checks SOURCES edit_checks.cpp LIBRARIES brox_fuzz_edit_checks)
# The dialog templates of %di: the plain and extended headers and their items.
add_library(brox_fuzz_dialog_templates STATIC ${top}/gui/dialog/dialog_templates.cpp)
brox_fuzz_flags(brox_fuzz_dialog_templates)
target_compile_options(brox_fuzz_dialog_templates PRIVATE -fvisibility=hidden)
brox_fuzz_target(dialog_templates SOURCES dialog_templates.cpp LIBRARIES brox_fuzz_dialog_templates)
# The font strings of %di static texts.
add_library(brox_fuzz_dialog_font_strings STATIC ${top}/gui/dialog/dialog_font_strings.cpp)
brox_fuzz_flags(brox_fuzz_dialog_font_strings)
target_compile_options(brox_fuzz_dialog_font_strings PRIVATE -fvisibility=hidden)
brox_fuzz_target(dialog_font_strings SOURCES dialog_font_strings.cpp LIBRARIES brox_fuzz_dialog_font_strings)
# The list items of %di windows: DLGINIT records and separated string lists.
add_library(brox_fuzz_dialog_list_data STATIC ${top}/gui/dialog/dialog_list_data.cpp)
brox_fuzz_flags(brox_fuzz_dialog_list_data)
target_compile_options(brox_fuzz_dialog_list_data PRIVATE -fvisibility=hidden)
brox_fuzz_target(dialog_list_data SOURCES dialog_list_data.cpp LIBRARIES brox_fuzz_dialog_list_data)
# The file dialogs' names: pattern names, filter lists, tidied names, selected paths.
brox_fuzz_target(file_names SOURCES file_names.cpp LIBRARIES brox_fuzz_gui_core)
