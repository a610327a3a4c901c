# One target per parser of outside input (brox_fuzz_target, CMakeLists.txt).
brox_fuzz_target(printf_engine SOURCES printf_engine.cpp LIBRARIES brox_fuzz_conversion)

# The runtime's file and code readers.
brox_fuzz_target(disassembler SOURCES disassembler.cpp LIBRARIES brox_fuzz_runtime)
brox_fuzz_target(coff_names SOURCES coff_names.cpp LIBRARIES brox_fuzz_runtime)
brox_fuzz_target(map_reading SOURCES map_reading.cpp LIBRARIES brox_fuzz_runtime)
brox_fuzz_target(coff_lines SOURCES coff_lines.cpp LIBRARIES brox_fuzz_runtime)
