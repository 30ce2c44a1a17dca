# SPDX-FileCopyrightText: 2026 The KivDravoGui developers
#
# SPDX-License-Identifier: MIT

# Debian packages of the Qt 6 build, made by CPack (./kivdravo package): a
# runtime package per shared library, named after its soname
# (libkivdravogui0 with the pictures, libkivdravoguitessel0,
# libkivdravoguisova0, libkivdravoguisovagui0), libkivdravogui-dev (headers,
# CMake package, pkg-config file), kivdravo-viewer and, where the Designer
# plugin is built, kivdravogui-designer-plugin. The files only the
# packages carry (copyright, changelog, manual page, lintian overrides) are
# left out of a plain install.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kivdravogui)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# The packaging's own revision, raised when the packages change while the
# version stays (0.1.0 itself held the layers as libSova.so.0, libTessel.so.0
# and libSovaGui.so.0): packages built against those require exactly 0.1.0.
set(KIVDRAVO_DEBIAN_REVISION 1)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${KIVDRAVO_DEBIAN_REVISION})
set(KIVDRAVO_DEBIAN_VERSION ${PROJECT_VERSION}-${KIVDRAVO_DEBIAN_REVISION})
set(CPACK_PACKAGE_CONTACT "KivDravoGui developers <developers@kivdravogui.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(KIVDRAVO_LIBRARY_COMPONENTS runtime tessel sova sovagui)
set(KIVDRAVO_PACKAGE_COMPONENTS ${KIVDRAVO_LIBRARY_COMPONENTS} dev viewer)
if(TARGET KivDravoGuiDesigner)
    list(APPEND KIVDRAVO_PACKAGE_COMPONENTS designer)
endif()
set(CPACK_COMPONENTS_ALL ${KIVDRAVO_PACKAGE_COMPONENTS})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
# Dependencies on Debian's Qt and C++ runtime packages come from the binaries.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The project's own libraries are found in the build; the components' dependencies stand for them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
    ${PROJECT_BINARY_DIR} ${PROJECT_BINARY_DIR}/platform/sova ${PROJECT_BINARY_DIR}/platform/tessel)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY "=")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# A runtime package per library: its name follows the soname, so that a new
# soname comes in a package of a new name, beside the old one.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libkivdravogui0)
set(CPACK_DEBIAN_TESSEL_PACKAGE_NAME libkivdravoguitessel0)
set(CPACK_DEBIAN_SOVA_PACKAGE_NAME libkivdravoguisova0)
set(CPACK_DEBIAN_SOVAGUI_PACKAGE_NAME libkivdravoguisovagui0)
foreach(component ${KIVDRAVO_LIBRARY_COMPONENTS})
    string(TOUPPER ${component} COMPONENT)
    set(CPACK_DEBIAN_${COMPONENT}_PACKAGE_SECTION libs)
    # The libraries lie in a folder of the dynamic loader: installing them runs ldconfig.
    set(CPACK_DEBIAN_${COMPONENT}_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/debian/library/triggers)
endforeach()
set(CPACK_COMPONENT_RUNTIME_DEPENDS tessel sova sovagui)
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION
   "Qt 6 widgets showing an XML contents document as a tree table
KivDravoGui shows an XML contents document as an editable tree table:
a model over the document, a tree view with its delegate, and a panel
with its buttons. This package holds the shared library and the shipped
pictures.")
set(CPACK_COMPONENT_TESSEL_DESCRIPTION
   "XML layer of KivDravoGui
Tessel reads, edits and writes the XML contents documents that
KivDravoGui shows. It uses no Qt. This package holds the shared library.")
set(CPACK_COMPONENT_SOVA_DESCRIPTION
   "base layer of KivDravoGui
Sova holds the strings, identifiers, paths, files and diagnostics that
KivDravoGui and its XML layer share. It uses no Qt. This package holds
the shared library.")
set(CPACK_COMPONENT_SOVAGUI_DESCRIPTION
   "image helpers of KivDravoGui's base layer
SovaGui loads the pictures that KivDravoGui's widgets show. It is apart
from the base layer so that the base layer needs no Qt. This package
holds the shared library.")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME libkivdravogui-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS
    "qt6-base-dev (>= ${KIVDRAVO_QT_MIN}), libboost-dev (>= 1.67)")
set(CPACK_DEBIAN_DEV_PACKAGE_SHLIBDEPS OFF)
set(CPACK_COMPONENT_DEV_DEPENDS ${KIVDRAVO_LIBRARY_COMPONENTS})
set(CPACK_COMPONENT_DEV_DESCRIPTION
   "Qt 6 widgets showing an XML contents document - development files
KivDravoGui shows an XML contents document as an editable tree table.
This package holds the headers, the CMake package (find_package(KivDravoGui))
and the pkg-config file (kivdravogui) for building programs with it.")

set(CPACK_DEBIAN_VIEWER_PACKAGE_NAME kivdravo-viewer)
set(CPACK_DEBIAN_VIEWER_PACKAGE_SECTION utils)
set(CPACK_COMPONENT_VIEWER_DEPENDS runtime tessel sova)
set(CPACK_COMPONENT_VIEWER_DESCRIPTION
   "viewer and editor of XML contents documents
kivdravo-viewer opens a contents document in KivDravoGui's tree table,
saves edits back into it and keeps the arrangement of the view beside
the document. A sample document comes with it.")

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
configure_file(${debian}/changelog ${staged}/changelog.Debian @ONLY)
configure_file(${debian}/kivdravo-viewer.1 ${staged}/kivdravo-viewer.1 @ONLY)
foreach(file changelog.Debian kivdravo-viewer.1)
    execute_process(COMMAND gzip -9n -c ${staged}/${file} OUTPUT_FILE ${staged}/${file}.gz
                    RESULT_VARIABLE gzipped)
    if(NOT gzipped EQUAL 0)
        message(FATAL_ERROR "gzip failed on ${staged}/${file}")
    endif()
endforeach()
foreach(component ${KIVDRAVO_PACKAGE_COMPONENTS})
    string(TOUPPER ${component} COMPONENT)
    set(package ${CPACK_DEBIAN_${COMPONENT}_PACKAGE_NAME})
    install(FILES ${debian}/copyright ${staged}/changelog.Debian.gz
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component} EXCLUDE_FROM_ALL)
    set(overrides "")
    if(component IN_LIST KIVDRAVO_LIBRARY_COMPONENTS)
        configure_file(${debian}/library/lintian-overrides ${staged}/${package}.lintian-overrides @ONLY)
        set(overrides ${staged}/${package}.lintian-overrides)
    elseif(EXISTS ${debian}/${package}.lintian-overrides)
        set(overrides ${debian}/${package}.lintian-overrides)
    endif()
    if(overrides)
        install(FILES ${overrides} RENAME ${package}
                DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides COMPONENT ${component} EXCLUDE_FROM_ALL)
    endif()
endforeach()
install(FILES ${staged}/kivdravo-viewer.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
        COMPONENT viewer EXCLUDE_FROM_ALL)

include(CPack)
