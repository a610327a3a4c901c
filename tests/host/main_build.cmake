# The host test build (tests/host/CMakeLists.txt) as a part of the main
# build: configured with the host's compilers in build/host and built with
# everything else; ctest runs its cases directly, not under Wine.
include(ExternalProject)

set(host_build ${CMAKE_BINARY_DIR}/host)
# Lists go through ExternalProject with "|" between their items.
string(REPLACE ";" "|" host_conversion_sources "${CONVERSION_SOURCES}")
string(REPLACE ";" "|" host_fortran_io_sources "${FORTRAN_IO_PORTABLE_SOURCES}")
string(REPLACE ";" "|" host_gui_core_sources "${GUI_CORE_PURE_SOURCES}")
ExternalProject_Add(host_tests
  SOURCE_DIR ${CMAKE_SOURCE_DIR}/tests/host
  BINARY_DIR ${host_build}
  LIST_SEPARATOR "|"
  CMAKE_ARGS
    -DCMAKE_C_COMPILER=${BROX_HOST_CC}
    -DCMAKE_CXX_COMPILER=${BROX_HOST_CXX}
    -DBROX_SOURCE_DIR=${CMAKE_SOURCE_DIR}
    -DBROX_BUILD_DIR=${CMAKE_BINARY_DIR}
    -DBROX_CROSS_OBJDUMP=${CMAKE_OBJDUMP}
    -DBROX_CROSS_NM=${CMAKE_NM}
    -DGOOGLETEST_SOURCE_DIR=${GOOGLETEST_SOURCE_DIR}
    -DBROX_CONVERSION_SOURCES=${host_conversion_sources}
    -DBROX_FORTRAN_IO_SOURCES=${host_fortran_io_sources}
    -DBROX_GUI_CORE_SOURCES=${host_gui_core_sources}
  INSTALL_COMMAND ""
  # Its own build decides what is out of date.
  BUILD_ALWAYS TRUE
  STEP_TARGETS build
  EXCLUDE_FROM_ALL FALSE)

# The cases, once the host build has listed them; before, one failing entry says why.
set(host_entries ${CMAKE_CURRENT_BINARY_DIR}/host_test_entries.cmake)
file(WRITE ${host_entries}
  "if(EXISTS \"${host_build}/ctest_entries.cmake\")\n"
  "  include(\"${host_build}/ctest_entries.cmake\")\n"
  "else()\n"
  "  add_test(host_tests_not_built \"${CMAKE_COMMAND}\" -E echo \"the host test build has not run\")\n"
  "  set_tests_properties(host_tests_not_built PROPERTIES WILL_FAIL TRUE)\n"
  "endif()\n")
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${host_entries})
