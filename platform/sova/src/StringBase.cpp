// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include <Sova/StringBase.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace Sova {

namespace {

// Folds only A-Z, byte by byte and whatever the locale, so UTF-8 bytes outside ASCII must match
// exactly. Comparing as unsigned char sorts those bytes after ASCII. It stops at the first zero,
// so bytes behind an embedded zero don't count.
int compareIgnoringAsciiCase(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        unsigned char ca = static_cast<unsigned char>(*a);
        unsigned char cb = static_cast<unsigned char>(*b);
        if (ca >= 'A' && ca <= 'Z')
            ca = static_cast<unsigned char>(ca - 'A' + 'a');
        if (cb >= 'A' && cb <= 'Z')
            cb = static_cast<unsigned char>(cb - 'A' + 'a');
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (ca == 0)
            return 0;
    }
}

} // namespace

void StringBase<char>::Assign(const char* text, std::size_t length)
{
    if (!text) {
        m_text.clear();
        return;
    }
    // With an explicit length no terminator is looked for: that many bytes must be readable, and
    // zeros among them are kept.
    if (length == npos)
        m_text.assign(text);
    else
        m_text.assign(text, length);
}

void StringBase<char>::Assign(const StringBase& other, bool)
{
    m_text = other.m_text;
}

int StringBase<char>::Compare(const char* text, int kind) const
{
    const char* other = text ? text : "";
    if (kind == 1)
        return compareIgnoringAsciiCase(m_text.c_str(), other);
    const int result = std::strcmp(m_text.c_str(), other);
    // strcmp promises only the sign of its result, so it is reduced to -1, 0 or 1.
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

int StringBase<char>::Compare(const StringBase& other, int kind) const
{
    if (kind == 1)
        return compareIgnoringAsciiCase(m_text.c_str(), other.m_text.c_str());
    const int result = m_text.compare(other.m_text);
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

StringBase<char> StringBase<char>::doFormat(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    StringBase result = doFormatV(format, args);
    va_end(args);
    return result;
}

StringBase<char> StringBase<char>::doFormatV(const char* format, va_list args)
{
    StringBase result;
    if (!format)
        return result;
    char small[256];
    // The first vsnprintf uses up its argument list, so it works on a copy and leaves args intact
    // for the second pass.
    va_list copy;
    va_copy(copy, args);
    const int needed = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (needed < 0)
        return result;
    // needed is the full output length without the terminating zero, even when the output was cut
    // off. So 255 bytes fit the buffer, while 256 take the second pass.
    if (static_cast<std::size_t>(needed) < sizeof small) {
        result.m_text.assign(small, static_cast<std::size_t>(needed));
        return result;
    }
    // The extra byte holds the zero vsnprintf writes; it is not copied into the result.
    std::vector<char> large(static_cast<std::size_t>(needed) + 1);
    std::vsnprintf(large.data(), large.size(), format, args);
    result.m_text.assign(large.data(), static_cast<std::size_t>(needed));
    return result;
}

} // namespace Sova
