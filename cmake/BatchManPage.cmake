# Writes the manual page of quorvanel-batch from the program's own usage
# text, so that the page never says other than the program.
#   cmake -DPROGRAM=<quorvanel-batch> -DTEMPLATE=<quorvanel-batch.1.in>
#         -DFRAGMENT=<program-folder.roff> -DOUTPUT=<quorvanel-batch.1>
#         -DVERSION=<x.y.z.w> -DDATE=<yyyy-mm-dd> -P BatchManPage.cmake

function(qv_usage output)
  execute_process(COMMAND ${PROGRAM} ${ARGN} OUTPUT_VARIABLE text ERROR_VARIABLE error RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} ${ARGN} failed (${status}): ${error}")
  endif()
  set(${output} "${text}" PARENT_SCOPE)
endfunction()

# The text as roff shows it unfilled: backslashes and dashes kept as typed,
# no line taken for a request.
function(qv_roff_verbatim output text)
  string(REGEX REPLACE "\n+$" "" text "${text}")
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${output} "${text}" PARENT_SCOPE)
endfunction()

qv_usage(usage --help)
qv_roff_verbatim(QV_BATCH_USAGE "${usage}")

# The commands are those the usage text lists.
string(REGEX MATCHALL "\n  quorvanel-batch [a-z0-9-]+" lines "${usage}")
set(QV_BATCH_COMMANDS "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE ".* " "" command "${line}")
  qv_usage(help ${command} --help)
  qv_roff_verbatim(help "${help}")
  string(APPEND QV_BATCH_COMMANDS ".SS ${command}\n.nf\n${help}\n.fi\n")
endforeach()
if(QV_BATCH_COMMANDS STREQUAL "")
  message(FATAL_ERROR "the usage text of ${PROGRAM} lists no commands:\n${usage}")
endif()
string(REGEX REPLACE "\n$" "" QV_BATCH_COMMANDS "${QV_BATCH_COMMANDS}")

file(READ ${FRAGMENT} QV_MAN_PROGRAM_FOLDER)
string(REGEX REPLACE "\n$" "" QV_MAN_PROGRAM_FOLDER "${QV_MAN_PROGRAM_FOLDER}")
set(PROJECT_VERSION ${VERSION})
set(QV_MAN_DATE ${DATE})
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
