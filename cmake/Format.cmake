# cmake -DCHECK=ON|OFF -P cmake/Format.cmake, from the source folder.
# Formats every C++ file of the project with the .clang-format beside this
# folder; with CHECK=ON it changes nothing and fails on the first file that
# formatting would change. Hand-aligned tables sit between
# "// clang-format off" and "// clang-format on".
find_program(CLANG_FORMAT NAMES clang-format clang-format-14 REQUIRED)
file(GLOB_RECURSE files LIST_DIRECTORIES false
  ${CMAKE_CURRENT_LIST_DIR}/../src/*.cpp ${CMAKE_CURRENT_LIST_DIR}/../src/*.h
  ${CMAKE_CURRENT_LIST_DIR}/../tests/*.cpp ${CMAKE_CURRENT_LIST_DIR}/../tests/*.h
  ${CMAKE_CURRENT_LIST_DIR}/../bench/*.cpp ${CMAKE_CURRENT_LIST_DIR}/../bench/*.h)
list(SORT files)
if(CHECK)
  set(bad "")
  foreach(f IN LISTS files)
    execute_process(COMMAND ${CLANG_FORMAT} --style=file --dry-run --Werror ${f}
      RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
    if(NOT rc EQUAL 0)
      list(APPEND bad ${f})
    endif()
  endforeach()
  if(bad)
    list(JOIN bad "\n  " text)
    message(FATAL_ERROR "Not formatted (run: cmake --build build --target format):\n  ${text}")
  endif()
  list(LENGTH files count)
  message(STATUS "All ${count} C++ files are formatted")
else()
  execute_process(COMMAND ${CLANG_FORMAT} --style=file -i ${files} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "clang-format failed")
  endif()
endif()
