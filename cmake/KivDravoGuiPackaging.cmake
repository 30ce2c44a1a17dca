# SPDX-FileCopyrightText: 2026 The KivDravoGui developers
#
# SPDX-License-Identifier: MIT

# Debian packages of the Qt 6 build, made by CPack (./kivdravo package):
# libkivdravogui0 (the libraries and pictures), libkivdravogui-dev (headers,
# CMake package, pkg-config file), kivdravo-viewer and, where the Designer
# plugin is built, kivdravogui-designer-plugin. The files only the
# packages carry (copyright, changelog, manual page, lintian overrides) are
# left out of a plain install.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kivdravogui)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "KivDravoGui developers <developers@kivdravogui.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(KIVDRAVO_PACKAGE_COMPONENTS runtime dev viewer)
if(TARGET KivDravoGuiDesigner)
    list(APPEND KIVDRAVO_PACKAGE_COMPONENTS designer)
endif()
set(CPACK_COMPONENTS_ALL ${KIVDRAVO_PACKAGE_COMPONENTS})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
# Dependencies on Debian's Qt and C++ runtime packages come from the binaries.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The viewer's own libraries are found in the build; libkivdravogui0 stands for them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
    ${PROJECT_BINARY_DIR} ${PROJECT_BINARY_DIR}/platform/sova ${PROJECT_BINARY_DIR}/platform/tessel)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libkivdravogui0)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY "=")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The libraries lie in a folder of the dynamic loader: installing them runs ldconfig.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/debian/libkivdravogui0/triggers)
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION
   "Qt 6 widgets showing an XML contents document as a tree table
KivDravoGui shows an XML contents document as an editable tree table:
a model over the document, a tree view with its delegate, and a panel
with its buttons. This package holds the shared libraries (with the XML
layer, Tessel, and the base layer, Sova) and the shipped pictures.")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME libkivdravogui-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS
    "qt6-base-dev (>= ${KIVDRAVO_QT_MIN}), libboost-dev (>= 1.67)")
set(CPACK_DEBIAN_DEV_PACKAGE_SHLIBDEPS OFF)
set(CPACK_COMPONENT_DEV_DESCRIPTION
   "Qt 6 widgets showing an XML contents document - development files
KivDravoGui shows an XML contents document as an editable tree table.
This package holds the headers, the CMake package (find_package(KivDravoGui))
and the pkg-config file (kivdravogui) for building programs with it.")

set(CPACK_DEBIAN_VIEWER_PACKAGE_NAME kivdravo-viewer)
set(CPACK_DEBIAN_VIEWER_PACKAGE_SECTION utils)
set(CPACK_COMPONENT_VIEWER_DEPENDS runtime)
set(CPACK_COMPONENT_VIEWER_DESCRIPTION
   "viewer and editor of XML contents documents
kivdravo-viewer opens a contents document in KivDravoGui's tree table,
saves edits back into it and keeps the arrangement of the view beside
the document. A sample document comes with it.")
set(CPACK_COMPONENT_DEV_DEPENDS runtime)

set(CPACK_DEBIAN_DESIGNER_PACKAGE_NAME kivdravogui-designer-plugin)
set(CPACK_DEBIAN_DESIGNER_PACKAGE_SECTION devel)
set(CPACK_COMPONENT_DESIGNER_DEPENDS runtime)
set(CPACK_DEBIAN_DESIGNER_PACKAGE_ENHANCES designer-qt6)
set(CPACK_COMPONENT_DESIGNER_DESCRIPTION
   "Qt Designer plugin for KivDravoGui's widgets
Offers KivDravoGui's panel and tree view in Qt Designer's widget box,
in the group KivDravoGui, for forms whose code uic generates. Building
such a form needs libkivdravogui-dev.")

# The packages' own files, one set per package.
set(debian ${PROJECT_SOURCE_DIR}/packaging/debian)
set(staged ${PROJECT_BINARY_DIR}/packaging)
configure_file(${debian}/changelog ${staged}/changelog @ONLY)
configure_file(${debian}/kivdravo-viewer.1 ${staged}/kivdravo-viewer.1 @ONLY)
foreach(file changelog kivdravo-viewer.1)
    execute_process(COMMAND gzip -9n -c ${staged}/${file} OUTPUT_FILE ${staged}/${file}.gz
                    RESULT_VARIABLE gzipped)
    if(NOT gzipped EQUAL 0)
        message(FATAL_ERROR "gzip failed on ${staged}/${file}")
    endif()
endforeach()
foreach(component ${KIVDRAVO_PACKAGE_COMPONENTS})
    string(TOUPPER ${component} COMPONENT)
    set(package ${CPACK_DEBIAN_${COMPONENT}_PACKAGE_NAME})
    install(FILES ${debian}/copyright ${staged}/changelog.gz
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component} EXCLUDE_FROM_ALL)
    if(EXISTS ${debian}/${package}.lintian-overrides)
        install(FILES ${debian}/${package}.lintian-overrides RENAME ${package}
                DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides COMPONENT ${component} EXCLUDE_FROM_ALL)
    endif()
endforeach()
install(FILES ${staged}/kivdravo-viewer.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
        COMPONENT viewer EXCLUDE_FROM_ALL)

include(CPack)
