# The table of powers of ten the conversions scale by, generated as the
# cross build does: brox_power_of_ten_table(<directory variable> <file variable>)
# gives the folder to include and the file to add to the conversion library.
function(brox_power_of_ten_table directory_variable file_variable)
  set(directory ${CMAKE_BINARY_DIR}/generated)
  set(table ${directory}/power_of_ten_table.inc)
  add_custom_command(OUTPUT ${table}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${directory}
    COMMAND ${Python3_EXECUTABLE} ${BROX_SOURCE_DIR}/tools/power_of_ten_table.py ${table}
    DEPENDS ${BROX_SOURCE_DIR}/tools/power_of_ten_table.py
    COMMENT "Generating the table of powers of ten for ${PROJECT_NAME}")
  set(${directory_variable} ${directory} PARENT_SCOPE)
  set(${file_variable} ${table} PARENT_SCOPE)
endfunction()
