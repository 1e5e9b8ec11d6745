# The libraries the batch program needs, as its dynamic section names them:
# none of Qt's visual modules may be among them, while Qt Core must (so that
# an empty or unreadable answer cannot pass).
find_program(READELF readelf REQUIRED)
execute_process(COMMAND ${READELF} -d ${PROGRAM} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "readelf failed on ${PROGRAM}:\n${err}")
endif()
if(NOT out MATCHES "libQt6Core")
  message(FATAL_ERROR "No Qt Core among the needed libraries of ${PROGRAM}:\n${out}")
endif()
if(out MATCHES "libQt6(Gui|Widgets|OpenGL|PrintSupport)")
  message(FATAL_ERROR "${PROGRAM} needs a visual Qt library:\n${out}")
endif()
message(STATUS "${PROGRAM} needs no visual Qt library")
