# Precompiled headers: the Qt and standard headers that nearly every file of
# a layer reads are parsed once per library instead of once per file. A test
# program is one file, so the tests share two precompiled headers (without and
# with Qt Widgets, which changes what QtTest declares) instead of making one
# each. The lists name only what the layers already include: the layer rules
# (no Gui or Widgets below src/ui, Qt SQL only in src/database) hold for the
# precompiled header as for any other include.
option(QV_PCH "Precompile the common Qt and standard headers" ON)

set(QV_PCH_CORE
  <algorithm> <functional> <memory> <optional> <vector>
  <QByteArray> <QCoreApplication> <QDate> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QMap>
  <QObject> <QRegularExpression> <QSet> <QString> <QStringList> <QVariant>)
set(QV_PCH_SQL ${QV_PCH_CORE} <QSqlDatabase> <QSqlError> <QSqlQuery> <QSqlRecord>)
set(QV_PCH_WIDGETS ${QV_PCH_CORE}
  <QAction> <QApplication> <QCheckBox> <QComboBox> <QDialog> <QHBoxLayout> <QKeyEvent> <QLabel> <QLineEdit>
  <QMenu> <QPointer> <QPushButton> <QStyle> <QTimer> <QToolButton> <QVBoxLayout> <QWidget>)
set(QV_PCH_TEST ${QV_PCH_CORE} <QtTest> <QProcess> <QTemporaryDir>)
set(QV_PCH_TEST_WIDGETS ${QV_PCH_WIDGETS} <QtTest> <QProcess> <QTemporaryDir>)

# The carriers of the layers' precompiled headers. The libraries that read
# the same list (every non-visual layer but the database reads CORE, both
# screen libraries read WIDGETS) reuse one header instead of making one each:
# each made header is some 160-200 MB on disk and half a minute of a core.
# A carrier compiles with exactly the flags and definitions of the libraries
# that reuse it, the non-visual guard included; otherwise the compiler would
# silently parse the headers again.
function(qv_pch_carriers)
  if(NOT QV_PCH)
    return()
  endif()
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/generated/qv_pch_carrier.cpp CONTENT "// carries a precompiled header\n")
  add_library(qv_pch_core OBJECT ${PROJECT_BINARY_DIR}/generated/qv_pch_carrier.cpp)
  target_link_libraries(qv_pch_core PRIVATE qv_common_flags Qt6::Core)
  target_compile_options(qv_pch_core PRIVATE ${QV_NONVISUAL_GUARD})
  target_precompile_headers(qv_pch_core PRIVATE ${QV_PCH_CORE})
  add_library(qv_pch_widgets OBJECT ${PROJECT_BINARY_DIR}/generated/qv_pch_carrier.cpp)
  target_link_libraries(qv_pch_widgets PRIVATE qv_common_flags Qt6::Widgets)
  target_precompile_headers(qv_pch_widgets PRIVATE ${QV_PCH_WIDGETS})
endfunction()

# qv_precompile(target CORE|SQL|WIDGETS)
function(qv_precompile target kind)
  if(NOT QV_PCH)
    return()
  endif()
  if(kind STREQUAL "CORE")
    set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM qv_pch_core)
  elseif(kind STREQUAL "WIDGETS")
    set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM qv_pch_widgets)
  else()
    target_precompile_headers(${target} PRIVATE ${QV_PCH_${kind}})
  endif()
endfunction()

# The carriers of the tests' two precompiled headers; a test reuses the one
# whose Qt modules it compiles with (see qv_test_precompile).
function(qv_test_pch_carriers)
  if(NOT QV_PCH)
    return()
  endif()
  foreach(kind TEST TEST_WIDGETS)
    string(TOLOWER qv_pch_${kind} carrier)
    add_library(${carrier} OBJECT ${PROJECT_BINARY_DIR}/generated/qv_pch_carrier.cpp)
    target_link_libraries(${carrier} PRIVATE qv_common_flags Qt6::Test Qt6::Core)
    if(kind STREQUAL "TEST_WIDGETS")
      target_link_libraries(${carrier} PRIVATE Qt6::Widgets)
    endif()
    set_target_properties(${carrier} PROPERTIES QV_TEST_CODE ON)
    target_precompile_headers(${carrier} PRIVATE ${QV_PCH_${kind}})
  endforeach()
endfunction()

# qv_test_precompile(target WIDGETS|CORE): a test program (or test support
# library) reuses the carrier that matches its Qt modules.
function(qv_test_precompile target kind)
  if(NOT QV_PCH)
    return()
  endif()
  if(kind STREQUAL "WIDGETS")
    set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM qv_pch_test_widgets)
  else()
    set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM qv_pch_test)
  endif()
endfunction()
