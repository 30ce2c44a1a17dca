#pragma once

#include <cstdint>

/// Number parsing of attribute texts.
class UT_STR
{
public:
    /// Reads a signed number like strtol: leading white space and a sign are
    /// allowed, parsing stops at the first character that is not a digit.
    /// Text that holds no number gives 0; out-of-range text clamps to the
    /// type's limits. \a end, when given, receives where parsing stopped.
    static int32_t StrToINT32(const char* text, char** end = nullptr, int base = 10);
    /// As StrToINT32 for an unsigned number; negative text clamps to 0.
    static uint32_t StrToUINT32(const char* text, char** end = nullptr, int base = 10);
};
