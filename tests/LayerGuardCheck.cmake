# Builds the layer guard probe, which includes a widget header the way a
# non-visual layer would, and passes only when the build fails on the guard's
# own marker: any other compile error (a missing header, a typo in the probe)
# must not count as the guard working.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target qv_layer_guard_probe
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0)
  message(FATAL_ERROR "A widget header compiled in a non-visual layer: the guard is not in force")
endif()
if(NOT "${out}${err}" MATCHES "QV_NON_VISUAL_LAYER_MUST_NOT_INCLUDE_QT_GUI_OR_WIDGETS")
  message(FATAL_ERROR "The probe failed, but not on the guard's marker:\n${out}${err}")
endif()
message(STATUS "The guard refused the widget header")
