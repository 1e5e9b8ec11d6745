# The Debian package (cmake --build build --target package): the installed
# layout of the program, apart from the self-contained program folder that a
# plain `cmake --install` lays out. Its files belong to the install component
# "package", which only CPack installs:
#   /usr/bin/quorvanel, /usr/bin/quorvanel-batch
#   /usr/share/quorvanel/      Templates/, the empty database, the demo references
#   /usr/share/applications/   the menu entry       /usr/share/metainfo/  AppStream
#   /usr/share/icons/hicolor/  the icon, SVG and PNG sizes rendered from it
#   /usr/share/man/man1/       quorvanel(1), quorvanel-batch(1)
# The program finds its read-only files from its own place (ProgramFolderUnit).

set(QV_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(QV_PACKAGE_BUILD_DIR ${PROJECT_BINARY_DIR}/packaging)
set(QV_PACKAGE_MAINTAINER "Quorvanel developers <quorvanel@localhost>" CACHE STRING
  "The Maintainer field of the Debian package")
string(TIMESTAMP QV_RELEASE_DATE "%Y-%m-%d")
set(QV_MAN_DATE ${QV_RELEASE_DATE})

function(qv_package_install)
  install(${ARGN} COMPONENT package EXCLUDE_FROM_ALL)
endfunction()

qv_package_install(TARGETS quorvanel quorvanel-batch RUNTIME DESTINATION bin)
qv_package_install(DIRECTORY ${PROJECT_SOURCE_DIR}/templates/ DESTINATION share/quorvanel/Templates)
qv_package_install(FILES ${QV_EMPTY_DATABASE} ${PROJECT_SOURCE_DIR}/demo/references.zip DESTINATION share/quorvanel)

configure_file(${QV_PACKAGING_DIR}/quorvanel.desktop.in ${QV_PACKAGE_BUILD_DIR}/${QV_APP_ID}.desktop @ONLY)
configure_file(${QV_PACKAGING_DIR}/quorvanel.metainfo.xml.in ${QV_PACKAGE_BUILD_DIR}/${QV_APP_ID}.metainfo.xml @ONLY)
qv_package_install(FILES ${QV_PACKAGE_BUILD_DIR}/${QV_APP_ID}.desktop DESTINATION share/applications)
qv_package_install(FILES ${QV_PACKAGE_BUILD_DIR}/${QV_APP_ID}.metainfo.xml DESTINATION share/metainfo)

# The icon is drawn once, as SVG; the PNG sizes are rendered from it by the
# build, so that they never differ from the drawing and the repository keeps
# no binary copies of it.
find_program(QV_RSVG_CONVERT rsvg-convert)
if(NOT QV_RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert (Debian: librsvg2-bin) renders the program's icon; ./setup.sh installs it")
endif()
set(QV_ICON ${QV_PACKAGING_DIR}/quorvanel.svg)
qv_package_install(FILES ${QV_ICON} DESTINATION share/icons/hicolor/scalable/apps RENAME ${QV_APP_ID}.svg)
set(QV_PACKAGE_FILES "")
foreach(size 16 22 24 32 48 64 128 256)
  set(png ${QV_PACKAGE_BUILD_DIR}/icons/${size}x${size}/${QV_APP_ID}.png)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QV_PACKAGE_BUILD_DIR}/icons/${size}x${size}
    COMMAND ${QV_RSVG_CONVERT} --width=${size} --height=${size} --format=png --output=${png} ${QV_ICON}
    DEPENDS ${QV_ICON}
    COMMENT "Rendering the icon at ${size}x${size}"
    VERBATIM)
  list(APPEND QV_PACKAGE_FILES ${png})
  qv_package_install(FILES ${png} DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()

# Manual pages, compressed as Debian keeps them. quorvanel-batch(1) is made
# from the usage text of the program just built.
find_program(QV_GZIP gzip REQUIRED)
set(QV_MAN_FRAGMENT ${QV_PACKAGING_DIR}/man/program-folder.roff)
file(READ ${QV_MAN_FRAGMENT} QV_MAN_PROGRAM_FOLDER)
string(REGEX REPLACE "\n$" "" QV_MAN_PROGRAM_FOLDER "${QV_MAN_PROGRAM_FOLDER}")
configure_file(${QV_PACKAGING_DIR}/man/quorvanel.1.in ${QV_PACKAGE_BUILD_DIR}/man/quorvanel.1 @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${QV_MAN_FRAGMENT})
add_custom_command(
  OUTPUT ${QV_PACKAGE_BUILD_DIR}/man/quorvanel-batch.1
  COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:quorvanel-batch>
          -DTEMPLATE=${QV_PACKAGING_DIR}/man/quorvanel-batch.1.in -DFRAGMENT=${QV_MAN_FRAGMENT}
          -DOUTPUT=${QV_PACKAGE_BUILD_DIR}/man/quorvanel-batch.1 -DVERSION=${PROJECT_VERSION} -DDATE=${QV_MAN_DATE}
          -P ${PROJECT_SOURCE_DIR}/cmake/BatchManPage.cmake
  DEPENDS quorvanel-batch ${QV_PACKAGING_DIR}/man/quorvanel-batch.1.in ${QV_MAN_FRAGMENT}
          ${PROJECT_SOURCE_DIR}/cmake/BatchManPage.cmake
  COMMENT "Writing quorvanel-batch(1) from the program's usage text"
  VERBATIM)
foreach(page quorvanel quorvanel-batch)
  set(source ${QV_PACKAGE_BUILD_DIR}/man/${page}.1)
  add_custom_command(
    OUTPUT ${source}.gz
    COMMAND ${QV_GZIP} -9 -n -f -k ${source}
    DEPENDS ${source}
    VERBATIM)
  list(APPEND QV_PACKAGE_FILES ${source}.gz)
  qv_package_install(FILES ${source}.gz DESTINATION share/man/man1)
endforeach()
add_custom_target(qv_package_files ALL DEPENDS ${QV_PACKAGE_FILES})

# Debian's own tools compute the libraries' packages (shlibdeps); what the
# program loads by itself they cannot see: the embedded Firebird engine
# (a plugin of the client library), Qt's Firebird driver, and Qt's
# Russian translations.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvanel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quorvanel")
set(CPACK_PACKAGE_CONTACT "${QV_PACKAGE_MAINTAINER}")
# The first line is the synopsis, the rest the extended description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "catchment sectors of a polyclinic (Кварсель)
Quorvanel is the desktop program with which a polyclinic keeps its catchment
sectors: the registry of sectors, doctors and departments, the address
composition of every sector, attachment applications, XML exchange files for
the insurance fund and between workplaces, spreadsheet reports, reference
loading from DBF files, and backup. quorvanel-batch does the same work
without windows. Each user's data lives in ~/Quorvanel.")
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE QV_DEB_ARCHITECTURE
  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${QV_DEB_ARCHITECTURE})
set(CPACK_DEBIAN_FILE_NAME quorvanel_${PROJECT_VERSION}_${QV_DEB_ARCHITECTURE}.deb)
# Where the package lands; the package tests read it there.
set(QV_PACKAGE_FILE ${PROJECT_BINARY_DIR}/${CPACK_DEBIAN_FILE_NAME})
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "firebird3.0-server-core (>= 3.0), libqt6sql6-ibase (>= 6.4), qt6-translations-l10n")
# Opening a finished report in the user's spreadsheet program.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# One package of the component "package" alone: the build folder, the
# project, the component, the folder below the packaging prefix.
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};package;/")
include(CPack)
