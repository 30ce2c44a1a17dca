// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

// File tests, environment access and number parsing.
#include <Sova/Env.h>
#include <Sova/File.h>
#include <Sova/UT_STR.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>

namespace Sova {

bool File::exist(const char* path)
{
    if (!path || !*path)
        return false;
    // stat follows symbolic links, so a link whose target is gone counts as absent.
    struct stat info;
    return ::stat(path, &info) == 0;
}

bool File::isdir(const char* path)
{
    if (!path || !*path)
        return false;
    struct stat info;
    return ::stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace Sova

const char* Sova_Env::GetEnv(const char* name)
{
    if (!name || !*name)
        return nullptr;
    // The text belongs to the environment; a later change of the variable may invalidate it.
    return std::getenv(name);
}

int32_t UT_STR::StrToINT32(const char* text, char** end, int base)
{
    if (!text) {
        if (end)
            *end = nullptr;
        return 0;
    }
    errno = 0;
    if (base == 10) {
        // Row indexes and the like: a few plain digits, read without strtoll.
        int value = 0;
        int length = 0;
        // Nine digits reach at most 999999999, which fits the result without overflow.
        while (length < 9 && text[length] >= '0' && text[length] <= '9')
            value = value * 10 + (text[length++] - '0');
        // Accepted only when the digits ended within the limit: "42x" returns 42 with end at "x".
        // A tenth digit, a sign, white space or no digit at all leaves the work to strtoll.
        if (length > 0 && (text[length] < '0' || text[length] > '9')) {
            if (end)
                *end = const_cast<char*>(text + length);
            return value;
        }
    }
    const long long value = std::strtoll(text, end, base);
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

uint32_t UT_STR::StrToUINT32(const char* text, char** end, int base)
{
    if (!text) {
        if (end)
            *end = nullptr;
        return 0;
    }
    // strtoull would wrap negative text around; read it signed and clamp instead.
    errno = 0;
    char* stop = nullptr;
    const long long value = std::strtoll(text, &stop, base);
    if (end)
        *end = stop;
    // Must come before the ERANGE test: a hugely negative text sets ERANGE as well and would
    // otherwise give UINT32_MAX instead of 0.
    if (value < 0)
        return 0;
    if (errno == ERANGE || value > static_cast<long long>(UINT32_MAX))
        return UINT32_MAX;
    return static_cast<uint32_t>(value);
}
