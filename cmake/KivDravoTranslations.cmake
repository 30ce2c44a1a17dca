# SPDX-FileCopyrightText: 2026 The KivDravoGui developers
#
# SPDX-License-Identifier: MIT

# Translations. translations/NAME_LANG.ts holds the texts of one library or
# program in one language. lrelease compiles each at build time and the .qm
# files are embedded as resources under :/NAME/translations/; a compile that
# leaves a text unfinished fails. The target kivdravo-lupdate brings the .ts
# files up to date with the sources, and the test NAME-translations fails
# when a text of the sources is missing or unfinished in one of them.
# NAME_en.ts, in the sources' own language, holds only the texts with a
# number (%n), to give them their English singular and plural.
find_package(Qt${KIVDRAVO_QT_MAJOR} ${KIVDRAVO_QT_MIN} REQUIRED COMPONENTS LinguistTools)
set(KIVDRAVO_LUPDATE $<TARGET_FILE:Qt${KIVDRAVO_QT_MAJOR}::lupdate>)
set(KIVDRAVO_LRELEASE $<TARGET_FILE:Qt${KIVDRAVO_QT_MAJOR}::lrelease>)
set(KIVDRAVO_TRANSLATE_SCRIPT ${PROJECT_SOURCE_DIR}/cmake/KivDravoTranslate.cmake)
if(NOT TARGET kivdravo-lupdate)
    add_custom_target(kivdravo-lupdate)
endif()

# kivdravo_add_translations(TARGET NAME SOURCES...): compiles translations/NAME_*.ts
# into TARGET's resources. A static TARGET's user calls Q_INIT_RESOURCE on
# NAME with '-' written '_', followed by _translations.
function(kivdravo_add_translations target name)
    file(GLOB ts_files ${PROJECT_SOURCE_DIR}/translations/${name}_*.ts)
    string(REPLACE "-" "_" resource ${name}_translations)
    set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${resource}.sources)
    set(sources "")
    foreach(source ${ARGN})
        get_filename_component(source ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
        string(APPEND sources "${source}\n")
    endforeach()
    file(WRITE ${list_file}.new "${sources}")
    configure_file(${list_file}.new ${list_file} COPYONLY)

    set(entries "")
    foreach(ts ${ts_files})
        get_filename_component(base ${ts} NAME_WE)
        set(plural_only "")
        if(base STREQUAL "${name}_en")
            set(plural_only -pluralonly)
        endif()
        set(qm ${CMAKE_CURRENT_BINARY_DIR}/translations/${base}.qm)
        add_custom_command(OUTPUT ${qm}
            COMMAND ${CMAKE_COMMAND} -DMODE=release -DLRELEASE=${KIVDRAVO_LRELEASE} -DTS=${ts} -DQM=${qm}
                    -P ${KIVDRAVO_TRANSLATE_SCRIPT}
            DEPENDS ${ts} ${KIVDRAVO_TRANSLATE_SCRIPT}
            COMMENT "Compiling the translation ${base}"
            VERBATIM)
        string(APPEND entries "        <file alias=\"${base}.qm\">${qm}</file>\n")
        add_test(NAME ${base}-translations
            COMMAND ${CMAKE_COMMAND} -DMODE=check -DLUPDATE=${KIVDRAVO_LUPDATE} -DLRELEASE=${KIVDRAVO_LRELEASE}
                    -DTS=${ts} -DSOURCES=${list_file} -DPLURAL_ONLY=${plural_only} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/translations/check
                    -P ${KIVDRAVO_TRANSLATE_SCRIPT})
        add_custom_target(${base}-lupdate
            COMMAND ${KIVDRAVO_LUPDATE} -silent -no-obsolete -locations none ${plural_only} @${list_file} -ts ${ts}
            VERBATIM)
        add_dependencies(kivdravo-lupdate ${base}-lupdate)
    endforeach()
    set(qrc ${CMAKE_CURRENT_BINARY_DIR}/${resource}.qrc)
    file(WRITE ${qrc}.new "<RCC>\n    <qresource prefix=\"/${name}/translations\">\n${entries}    </qresource>\n</RCC>\n")
    configure_file(${qrc}.new ${qrc} COPYONLY)
    if(KIVDRAVO_QT_MAJOR EQUAL 5)
        qt5_add_resources(compiled ${qrc})
    else()
        qt6_add_resources(compiled ${qrc})
    endif()
    set_source_files_properties(${compiled} PROPERTIES SKIP_AUTOMOC ON SKIP_AUTOUIC ON)
    target_sources(${target} PRIVATE ${compiled})
endfunction()
