// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <Sova/SovaExport.h>

#include <cstdint>

/// Number parsing of attribute texts.
class SOVA_EXPORT UT_STR
{
public:
    /// Reads a signed number like strtol: leading white space and a sign are
    /// allowed, parsing stops at the first character that is not a digit.
    /// Text that holds no number gives 0; out-of-range text clamps to the
    /// type's limits. \a end, when given, receives where parsing stopped.
    /// \param text the zero-terminated text
    /// \param end receives a pointer to the first character not read; may be null
    /// \param base the number base, as for strtol
    static int32_t StrToINT32(const char* text, char** end = nullptr, int base = 10);
    /// As StrToINT32 for an unsigned number; negative text clamps to 0.
    /// \param text the zero-terminated text
    /// \param end receives a pointer to the first character not read; may be null
    /// \param base the number base, as for strtoul
    static uint32_t StrToUINT32(const char* text, char** end = nullptr, int base = 10);
};
