# Build rules shared by the library, the demos and the tests.

# The machine's own compilers, for what is built natively: the host test
# build (tests/host), the benchmarks' host-side peers and the programs that
# compute expected results with the host's C library.
find_program(BROX_HOST_CC NAMES cc gcc REQUIRED NO_CMAKE_FIND_ROOT_PATH)
find_program(BROX_HOST_CXX NAMES c++ g++ REQUIRED NO_CMAKE_FIND_ROOT_PATH)
# The fuzz targets (tests/fuzz) need clang's libFuzzer.
find_program(BROX_FUZZ_CC NAMES clang clang-14 NO_CMAKE_FIND_ROOT_PATH)
find_program(BROX_FUZZ_CXX NAMES clang++ clang++-14 NO_CMAKE_FIND_ROOT_PATH)

# The library is its own C run time: freestanding, no exceptions or RTTI,
# frame pointers everywhere (tracebacks walk EBP frames), x87 arithmetic.
set(BROX_LIBRARY_FLAGS
  -ffreestanding -fno-exceptions -fno-rtti -fno-threadsafe-statics -fcheck-new
  -fno-omit-frame-pointer -fno-asynchronous-unwind-tables -fno-stack-protector
  -fno-tree-loop-distribute-patterns -fcf-protection=none -mfpmath=387
  -Wall -Wextra -Wno-unused-parameter)

set(BROX_EXPORT_FRAGMENTS "" CACHE INTERNAL "")
set(BROX_EXPORT_BUILDERS "" CACHE INTERNAL "")
set(BROX_LAYER_TARGETS "" CACHE INTERNAL "")

# brox_layer(target SOURCES ... [USES layer ...] [SYSTEM library ...] [EXPORTS fragment.def]):
# one folder of the library as an OBJECT library. USES names the lower layers
# whose public headers it includes (layers.txt gives the order; the layer
# check holds the includes to it), SYSTEM the Windows import libraries its
# code calls. The DLL links every layer.
function(brox_layer target)
  cmake_parse_arguments(L "" "EXPORTS" "SOURCES;USES;SYSTEM" ${ARGN})
  add_library(${target} OBJECT ${L_SOURCES})
  # The library's own exported headers come after the system's (<brox/...>,
  # or "include/stdio.h" by path); other layers' headers by their path from
  # the top of the tree ("libc/libc.h").
  set(compiler $<NOT:$<COMPILE_LANGUAGE:RC>>)
  target_compile_options(${target} PRIVATE "$<${compiler}:-idirafter;${CMAKE_SOURCE_DIR}/include;-iquote;${CMAKE_SOURCE_DIR}>"
    "$<${compiler}:${BROX_LIBRARY_FLAGS}>")
  target_compile_definitions(${target} PRIVATE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0501)
  target_link_libraries(${target} PUBLIC ${L_USES} ${L_SYSTEM})
  set(BROX_LAYER_TARGETS ${BROX_LAYER_TARGETS} ${target} CACHE INTERNAL "")
  if(L_EXPORTS)
    brox_exports(${L_EXPORTS})
  endif()
endfunction()

# brox_exports(fragment.def [BUILT_BY target]): the names this folder's code
# exports; a fragment that the build writes names the target that writes it.
function(brox_exports fragment)
  cmake_parse_arguments(E "" "BUILT_BY" "" ${ARGN})
  get_filename_component(fragment ${fragment} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  set(BROX_EXPORT_FRAGMENTS ${BROX_EXPORT_FRAGMENTS} ${fragment} CACHE INTERNAL "")
  if(E_BUILT_BY)
    set(BROX_EXPORT_BUILDERS ${BROX_EXPORT_BUILDERS} ${E_BUILT_BY} CACHE INTERNAL "")
  endif()
endfunction()

# Joins the fragments into the module-definition file, links the DLL with it
# and checks the built export table against the joined list.
function(brox_link_library target)
  set(def ${CMAKE_BINARY_DIR}/broxlibc.def)
  add_custom_command(OUTPUT ${def}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/exports.py join --output ${def} ${BROX_EXPORT_FRAGMENTS}
    DEPENDS ${BROX_EXPORT_FRAGMENTS} ${CMAKE_SOURCE_DIR}/tools/exports.py
    COMMENT "Joining export lists")
  add_custom_target(broxlibc_def DEPENDS ${def})
  if(BROX_EXPORT_BUILDERS)
    add_dependencies(broxlibc_def ${BROX_EXPORT_BUILDERS})
  endif()
  add_dependencies(${target} broxlibc_def)
  target_sources(${target} PRIVATE ${def})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${def})
  target_link_options(${target} PRIVATE -nostdlib -Wl,-e,_LibMain@12 -Wl,--enable-stdcall-fixup)
  target_link_libraries(${target} PRIVATE kernel32 user32 gcc)

  brox_symbol_map(${target} DEF ${def})

  set(stamp ${CMAKE_BINARY_DIR}/broxlibc.exports-checked)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/exports.py check
            --objdump ${CMAKE_OBJDUMP} --def ${def} --dll $<TARGET_FILE:${target}> --stamp ${stamp}
    DEPENDS ${target} ${def}
    COMMENT "Checking the export table of broxlibc.dll")
  add_custom_target(broxlibc_exports_checked ALL DEPENDS ${stamp})
endfunction()

# brox_symbol_map(target [DEF file]): gives the image the symbol map section
# that the suite's linker writes. The target's objects are linked three times:
# without a map (to learn the symbols), with a first map (which moves what
# lies behind the code), and with the map of that second image; the last
# image is then checked to carry exactly its own map.
function(brox_symbol_map target)
  cmake_parse_arguments(M "" "DEF" "" ${ARGN})
  get_target_property(type ${target} TYPE)
  get_target_property(sources ${target} SOURCES)
  set(own_sources)
  set(linked_objects)   # objects of other libraries the image is linked with
  foreach(source ${sources})
    if(source MATCHES "^\\$<TARGET_OBJECTS:")
      list(APPEND linked_objects ${source})
    elseif(NOT source MATCHES "\\.def$")
      list(APPEND own_sources ${source})
    endif()
  endforeach()
  if(own_sources)
    set(objects ${target}_objects)
    add_library(${objects} OBJECT ${own_sources})
    foreach(property COMPILE_OPTIONS COMPILE_DEFINITIONS INCLUDE_DIRECTORIES)
      get_target_property(value ${target} ${property})
      if(value)
        set_property(TARGET ${objects} PROPERTY ${property} ${value})
      endif()
    endforeach()
    get_target_property(dependencies ${target} MANUALLY_ADDED_DEPENDENCIES)
    if(dependencies)
      add_dependencies(${objects} ${dependencies})
    endif()
    list(PREPEND linked_objects $<TARGET_OBJECTS:${objects}>)
  endif()

  set(maps ${CMAKE_BINARY_DIR}/maps)
  set(generate ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/divirormap.py generate --nm ${CMAKE_NM})
  if(M_DEF)
    list(APPEND generate --def ${M_DEF})
  endif()
  set(map)
  foreach(pass 0 1)
    set(image ${target}_map_pass${pass})
    if(type STREQUAL "SHARED_LIBRARY")
      add_library(${image} SHARED ${linked_objects} ${M_DEF} ${map})
    else()
      add_executable(${image} ${linked_objects} ${map})
    endif()
    foreach(property LINK_OPTIONS LINK_LIBRARIES LINK_DEPENDS PREFIX OUTPUT_NAME SUFFIX WIN32_EXECUTABLE LINKER_LANGUAGE)
      get_target_property(value ${target} ${property})
      if(value)
        set_property(TARGET ${image} PROPERTY ${property} ${value})
      endif()
    endforeach()
    set_target_properties(${image} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${maps}/pass${pass}
      ARCHIVE_OUTPUT_DIRECTORY ${maps}/pass${pass} LIBRARY_OUTPUT_DIRECTORY ${maps}/pass${pass})
    set(map ${maps}/${target}.pass${pass}.s)
    add_custom_command(OUTPUT ${map}
      COMMAND ${generate} --image $<TARGET_FILE:${image}> --output ${map}
      DEPENDS ${image} ${CMAKE_SOURCE_DIR}/tools/divirormap.py
      COMMENT "Symbol map of ${target}")
  endforeach()

  set(linked_sources ${linked_objects} ${map})
  if(M_DEF)
    list(APPEND linked_sources ${M_DEF})
  endif()
  set_property(TARGET ${target} PROPERTY SOURCES ${linked_sources})
  set(stamp ${maps}/${target}.map-checked)
  set(check ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/divirormap.py check --nm ${CMAKE_NM})
  if(M_DEF)
    list(APPEND check --def ${M_DEF})
  endif()
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${check} --image $<TARGET_FILE:${target}> --map ${map} --stamp ${stamp}
    DEPENDS ${target} ${map}
    COMMENT "Checking the symbol map of ${target}")
  add_custom_target(${target}_map_checked ALL DEPENDS ${stamp})
endfunction()

# Programs as the suite's compilers build them: no C run time but the
# library, and no headers but the library's own. They are hosted C: the
# compiler's built-in memcpy, strlen and the like stay on (only the DLL is
# freestanding).
set(BROX_PROGRAM_FLAGS -nostdinc
  -fno-omit-frame-pointer -fno-asynchronous-unwind-tables -fno-stack-protector -fcf-protection=none
  -mfpmath=387 $<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions -fno-rtti>)

# brox_program(name SOURCES ... [WINDOWED] [ENTRY symbol] [LIBRARIES ...]):
# a program built against include/ and broxlibc.dll alone, started by the
# compilers' start-up stand-in, or by its own ENTRY routine.
function(brox_program name)
  cmake_parse_arguments(P "WINDOWED" "ENTRY" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name} ${P_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/include)
  target_compile_options(${name} PRIVATE ${BROX_PROGRAM_FLAGS})
  set(kind console)
  if(P_WINDOWED)
    set(kind windowed)
    target_link_options(${name} PRIVATE -mwindows)
  endif()
  if(P_ENTRY)
    target_link_options(${name} PRIVATE -nostdlib -Wl,-e,_${P_ENTRY})
  else()
    target_link_options(${name} PRIVATE -nostdlib -Wl,-e,_BROXStartup)
    target_link_libraries(${name} PRIVATE brox_program_start_${kind})
  endif()
  # libgcc first: its __main (which gcc calls from main) registers with the library's atexit.
  target_link_libraries(${name} PRIVATE ${P_LIBRARIES} gcc broxlibc kernel32 user32 gdi32 gcc)
  # Once the folder has added what it adds to the program (include folders, ...).
  # (EVAL fixes the name now: a deferred call reads its arguments when it runs.)
  cmake_language(EVAL CODE "cmake_language(DEFER CALL brox_symbol_map [[${name}]])")
endfunction()
