# Layer libraries. A non-visual layer must never see Qt Widgets or Gui: its
# targets get a compile definition that makes any such include fail loudly
# (see src/foundation/NonVisualGuard.h) and a link check after configuration.

set(QV_NONVISUAL_LAYERS "" CACHE INTERNAL "")
# Qt's widget and gui headers include qtguiglobal.h first; the guard header
# is force-included so that any such include stops the build.
set(QV_NONVISUAL_GUARD "SHELL:-include ${PROJECT_SOURCE_DIR}/src/foundation/NonVisualGuard.h")

# qv_nonvisual_library(name SOURCES ... DEPENDS ... [PCH CORE|SQL])
function(qv_nonvisual_library name)
  cmake_parse_arguments(ARG "" "PCH" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  if(NOT ARG_PCH)
    set(ARG_PCH CORE)
  endif()
  qv_precompile(${name} ${ARG_PCH})
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE qv_common_flags)
  target_compile_options(${name} PRIVATE ${QV_NONVISUAL_GUARD})
  set(QV_NONVISUAL_LAYERS ${QV_NONVISUAL_LAYERS} ${name} CACHE INTERNAL "")
endfunction()

# Called once all targets exist: a non-visual layer linking Gui or Widgets,
# directly or through another library, is a configuration error.
function(qv_check_layers)
  foreach(lib IN LISTS QV_NONVISUAL_LAYERS)
    set(seen "")
    set(queue ${lib})
    while(queue)
      list(POP_FRONT queue t)
      if(t IN_LIST seen)
        continue()
      endif()
      list(APPEND seen ${t})
      if(t MATCHES "^Qt6?::(Gui|Widgets|OpenGL|OpenGLWidgets|PrintSupport)$")
        message(FATAL_ERROR "Non-visual library ${lib} links ${t}")
      endif()
      if(TARGET ${t})
        get_target_property(deps ${t} INTERFACE_LINK_LIBRARIES)
        get_target_property(type ${t} TYPE)
        if(NOT type STREQUAL "INTERFACE_LIBRARY")
          get_target_property(ldeps ${t} LINK_LIBRARIES)
          if(ldeps)
            list(APPEND deps ${ldeps})
          endif()
        endif()
        foreach(d IN LISTS deps)
          if(d AND NOT d MATCHES "^\\$<")
            list(APPEND queue ${d})
          endif()
        endforeach()
      endif()
    endwhile()
  endforeach()
endfunction()

# A program made of non-visual layers only (the batch companion): compiled
# under the same guard, and its links walked with the layers' by
# qv_check_layers, so that it can never pull in Gui or Widgets.
function(qv_nonvisual_executable name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE qv_common_flags ${ARG_DEPENDS})
  target_compile_options(${name} PRIVATE ${QV_NONVISUAL_GUARD})
  set(QV_NONVISUAL_LAYERS ${QV_NONVISUAL_LAYERS} ${name} CACHE INTERNAL "")
endfunction()
