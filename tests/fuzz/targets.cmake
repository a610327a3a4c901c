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
  ${top}/tests/host/gui/dialog_fake_platform.cpp)
brox_fuzz_flags(brox_fuzz_gui_dialog)
target_compile_options(brox_fuzz_gui_dialog PRIVATE -fvisibility=hidden)
brox_fuzz_target(info_names SOURCES info_names.cpp LIBRARIES brox_fuzz_gui_dialog)
# The utility library's wildcard matcher.
add_library(brox_fuzz_utility STATIC ${top}/system/utility/text_algorithms.cpp)
brox_fuzz_flags(brox_fuzz_utility)
target_compile_options(brox_fuzz_utility PRIVATE -fvisibility=hidden)
brox_fuzz_target(wildcards SOURCES wildcards.cpp LIBRARIES brox_fuzz_utility)

# The scan of razad formats and the typed argument readers over any descriptor.
brox_fuzz_target(razad_format SOURCES razad_format.cpp LIBRARIES brox_fuzz_gui_dialog)

# ConsoleRead's line reader over any sequence of reads.
add_library(brox_fuzz_console STATIC ${top}/system/console/console_input.cpp)
brox_fuzz_flags(brox_fuzz_console)
target_compile_options(brox_fuzz_console PRIVATE -fvisibility=hidden)
brox_fuzz_target(console_input SOURCES console_input.cpp LIBRARIES brox_fuzz_console)
