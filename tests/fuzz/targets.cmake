# One target per parser of outside input (brox_fuzz_target, CMakeLists.txt).
brox_fuzz_target(printf_engine SOURCES printf_engine.cpp LIBRARIES brox_fuzz_conversion)
