# The host tool resource_pack from its command line: what it packs unpacks
# to the same bytes, a length word beyond the stream and a wrong magic do not
# unpack, and a wrong command line is refused.
#   cmake -DPACK=tool -DINPUT=file -DWORK=folder -P resource_pack_check.cmake
file(MAKE_DIRECTORY ${WORK})
set(cases
  "pack HYPE|0|HYPE ${INPUT} ${WORK}/page.hype"
  "unpack HYPE|0|--unpack HYPE ${WORK}/page.hype ${WORK}/page.out"
  "pack XGIF with a length word beyond the stream|0|XGIF ${INPUT} ${WORK}/long.xgif --length-word 0x7FFFFFF0"
  "unpack a length word beyond the stream|1|--unpack XGIF ${WORK}/long.xgif ${WORK}/long.out"
  "unpack another magic|1|--unpack XGIF ${WORK}/page.hype ${WORK}/other.out"
  "unknown magic|2|GIF8 ${INPUT} ${WORK}/x"
  "missing operand|2|HYPE ${INPUT}"
  "missing input|1|HYPE ${WORK}/none ${WORK}/x")
foreach(c ${cases})
  string(REPLACE "|" ";" fields "${c}")
  list(GET fields 0 name)
  list(GET fields 1 expected)
  list(GET fields 2 argument_text)
  separate_arguments(arguments UNIX_COMMAND "${argument_text}")
  execute_process(COMMAND ${PACK} ${arguments} RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
  if(NOT status EQUAL expected)
    message(FATAL_ERROR "${name}: exit ${status}, expected ${expected}")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${INPUT} ${WORK}/page.out RESULT_VARIABLE differ)
if(differ)
  message(FATAL_ERROR "the unpacked file differs from the packed one")
endif()
file(READ ${WORK}/page.hype head LIMIT 4 HEX)
if(NOT head STREQUAL "48595045")
  message(FATAL_ERROR "the container starts with '${head}'")
endif()
