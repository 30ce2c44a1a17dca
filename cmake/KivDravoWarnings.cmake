# SPDX-FileCopyrightText: 2026 The KivDravoGui developers
#
# SPDX-License-Identifier: MIT

# Applies the project's warning flags to one target.
function(kivdravo_set_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    if(KIVDRAVO_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()
