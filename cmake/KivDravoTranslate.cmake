# SPDX-FileCopyrightText: 2026 The KivDravoGui developers
#
# SPDX-License-Identifier: MIT

# Run by the build and the tests (cmake -P) for one .ts file:
#   MODE=release: lrelease TS into QM; fails when a text is unfinished.
#   MODE=check:   lupdate the sources listed in SOURCES into a copy of TS in
#                 WORK, then lrelease it; fails when a text of the sources is
#                 missing from TS or unfinished in it. PLURAL_ONLY=-pluralonly
#                 checks only the texts with a number.

# release(TS QM): compiles TS and fails on an unfinished or untranslated text.
function(release ts qm)
    get_filename_component(folder ${qm} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    execute_process(COMMAND ${LRELEASE} ${ts} -qm ${qm}
        OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "lrelease failed on ${ts}:\n${out}")
    endif()
    string(REGEX MATCH "([0-9]+) unfinished" unfinished "${out}")
    if(NOT unfinished OR NOT CMAKE_MATCH_1 EQUAL 0 OR out MATCHES "untranslated")
        file(REMOVE ${qm})
        message(FATAL_ERROR "${ts} has texts left unfinished or missing; bring it up to date with the target "
            "kivdravo-lupdate and translate them:\n${out}")
    endif()
endfunction()

if(MODE STREQUAL "release")
    release(${TS} ${QM})
elseif(MODE STREQUAL "check")
    get_filename_component(base ${TS} NAME)
    file(MAKE_DIRECTORY ${WORK})
    execute_process(COMMAND ${CMAKE_COMMAND} -E copy ${TS} ${WORK}/${base})
    execute_process(COMMAND ${LUPDATE} -silent -no-obsolete -locations none ${PLURAL_ONLY} @${SOURCES} -ts ${WORK}/${base}
        OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "lupdate failed:\n${out}")
    endif()
    release(${WORK}/${base} ${WORK}/${base}.qm)
    message(STATUS "${base}: every text of the sources is translated")
else()
    message(FATAL_ERROR "MODE must be release or check")
endif()
