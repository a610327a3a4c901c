# The fuzz targets (tests/fuzz/CMakeLists.txt) as a part of the main build:
# configured with clang in build/fuzz and built with everything else. ctest
# replays each target's corpus and runs it a few seconds; `./run fuzz`
# runs them longer.
include(ExternalProject)

if(NOT BROX_FUZZ_CC OR NOT BROX_FUZZ_CXX)
  message(FATAL_ERROR "The fuzz targets need clang and its libFuzzer (./run installs them).")
endif()

set(fuzz_build ${CMAKE_BINARY_DIR}/fuzz)
string(REPLACE ";" "|" fuzz_conversion_sources "${CONVERSION_SOURCES}")
string(REPLACE ";" "|" fuzz_fortran_io_sources "${FORTRAN_IO_PORTABLE_SOURCES}")
string(REPLACE ";" "|" fuzz_gui_core_sources "${GUI_CORE_PURE_SOURCES}")
ExternalProject_Add(fuzz_targets
  SOURCE_DIR ${CMAKE_SOURCE_DIR}/tests/fuzz
  BINARY_DIR ${fuzz_build}
  LIST_SEPARATOR "|"
  CMAKE_ARGS
    -DCMAKE_C_COMPILER=${BROX_FUZZ_CC}
    -DCMAKE_CXX_COMPILER=${BROX_FUZZ_CXX}
    -DBROX_SOURCE_DIR=${CMAKE_SOURCE_DIR}
    -DBROX_CONVERSION_SOURCES=${fuzz_conversion_sources}
    -DBROX_FORTRAN_IO_SOURCES=${fuzz_fortran_io_sources}
    -DBROX_GUI_CORE_SOURCES=${fuzz_gui_core_sources}
  INSTALL_COMMAND ""
  BUILD_ALWAYS TRUE
  STEP_TARGETS build
  EXCLUDE_FROM_ALL FALSE)

set(fuzz_entries ${CMAKE_CURRENT_BINARY_DIR}/fuzz_test_entries.cmake)
file(WRITE ${fuzz_entries}
  "if(EXISTS \"${fuzz_build}/ctest_entries.cmake\")\n"
  "  include(\"${fuzz_build}/ctest_entries.cmake\")\n"
  "else()\n"
  "  add_test(fuzz_targets_not_built \"${CMAKE_COMMAND}\" -E echo \"the fuzz targets have not been built\")\n"
  "  set_tests_properties(fuzz_targets_not_built PROPERTIES WILL_FAIL TRUE)\n"
  "endif()\n")
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${fuzz_entries})
