// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <Sova/StringBase.h>

#include <cstdint>

namespace KivDravoGui {

/// The whole of \a address in upper-case hexadecimal, without leading zeros:
/// the text of the keys that name rows by an object's address. "%X" alone
/// would keep only the low 32 bits on 64-bit machines, and two objects could
/// share a key.
inline Sova::StringBase<char> addressKey(std::uintptr_t address)
{
    static const char digits[] = "0123456789ABCDEF";
    char text[2 * sizeof(std::uintptr_t) + 1];
    char* start = text + sizeof text - 1;
    *start = '\0';
    do {
        *--start = digits[address & 0xF];
        address >>= 4;
    } while (address);
    return Sova::StringBase<char>(start);
}

} // namespace KivDravoGui
