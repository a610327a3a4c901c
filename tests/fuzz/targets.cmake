# One target per parser of outside input (brox_fuzz_target, CMakeLists.txt).
brox_fuzz_target(printf_engine SOURCES printf_engine.cpp LIBRARIES brox_fuzz_conversion)
brox_fuzz_target(format_words SOURCES format_words.cpp LIBRARIES brox_fuzz_fortran_io)
brox_fuzz_target(format_text SOURCES format_text.cpp LIBRARIES brox_fuzz_fortran_io)
brox_fuzz_target(file_records SOURCES file_records.cpp LIBRARIES brox_fuzz_fortran_io)
