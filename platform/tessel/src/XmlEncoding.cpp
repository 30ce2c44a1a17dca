// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "XmlEncoding.h"

#include <cstring>
#include <strings.h>

namespace Tessel {

namespace {

// Finds out which encoding a document's bytes are in and converts the text to UTF-8 and back.
// guessEncoding() looks at the leading bytes first and falls back on the name that
// declaredEncoding() reads and encodingNamed() maps. decodeToUtf8() and encodeFromUtf8() are each
// other's reverse for Latin-1 and UTF-16; a byte order mark passes through both as the ordinary
// character U+FEFF. The functions share no state, and failure is reported only through the return
// value.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isNameByte(char c)
{
    const unsigned char u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_' || u == ':'
           || u == '-' || u == '.' || u >= 0x80;
}

// The lengths are compared first, so \a name needs no terminating zero and a longer name such as
// "UTF-80" does not match "UTF-8". Case is ignored.
bool named(const char* name, std::size_t length, const char* word)
{
    return length == std::strlen(word) && strncasecmp(name, word, length) == 0;
}

// The caller passes a scalar value; nothing is checked here. U+20AC, for example, takes the
// three-byte branch and becomes E2 82 AC.
void appendUtf8(std::string& out, std::uint32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The character at \a s (of the \a left bytes there) and its length in
// \a length; false for bytes that are not UTF-8 of a scalar value.
bool readUtf8(const unsigned char* s, std::size_t left, std::uint32_t& code, std::size_t& length)
{
    const unsigned char c = s[0];
    if (c < 0x80) {
        code = c;
        length = 1;
        return true;
    }
    // The smallest number that needs this many bytes; anything below it is an overlong form. C0
    // and C1 could only start such forms, and F5 and up would exceed 0x10FFFF, so no branch takes
    // them.
    std::uint32_t least = 0;
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
        code = c & 0x1F;
        least = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        code = c & 0x0F;
        least = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        code = c & 0x07;
        least = 0x10000;
    } else {
        return false;
    }
    if (left < length)
        return false;
    for (std::size_t i = 1; i < length; ++i) {
        if ((s[i] & 0xC0) != 0x80)
            return false;
        code = (code << 6) | (s[i] & 0x3F);
    }
    // The lead byte alone does not settle the range: E0 80 80 gives 0, ED A0 80 the surrogate D800
    // and F4 90 80 80 gives 0x110000, all refused here.
    return code >= least && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
}

} // namespace

bool declaredEncoding(const char* s, std::string& name)
{
    if (std::strncmp(s, "<?xml", 5) != 0 || !isSpace(s[5]))
        return false;
    for (const char* p = s + 6; p[0] && p[1]; ++p) {
        if (*p == '?')
            return false;
        if (p[0] != 'e' || p[1] != 'n')
            continue;
        if (std::strncmp(p, "encoding", 8) != 0)
            return false;
        p += 8;
        while (isSpace(*p))
            ++p;
        if (*p++ != '=')
            return false;
        while (isSpace(*p))
            ++p;
        // Anything but a double quote is taken for a single one, so the next check refuses a value
        // without quotes.
        const char quote = *p == '"' ? '"' : '\'';
        if (*p++ != quote)
            return false;
        const char* start = p;
        while (isNameByte(*p))
            ++p;
        if (*p != quote)
            return false;
        // An empty value also counts as found; encodingNamed() then gives Other for it.
        name.assign(start, static_cast<std::size_t>(p - start));
        return true;
    }
    return false;
}

XmlEncoding encodingNamed(const char* name, std::size_t length)
{
    if (named(name, length, "UTF-8"))
        return XmlEncoding::Utf8;
    if (named(name, length, "ISO-8859-1") || named(name, length, "latin1"))
        return XmlEncoding::Latin1;
    if (named(name, length, "US-ASCII"))
        return XmlEncoding::Ascii;
    return XmlEncoding::Other;
}

XmlEncoding guessEncoding(const char* data, std::size_t size)
{
    const unsigned char* u = reinterpret_cast<const unsigned char*>(data);
    if (size >= 2 && u[0] == 0xFF && u[1] == 0xFE)
        return size >= 4 && u[2] == 0 && u[3] == 0 ? XmlEncoding::Other : XmlEncoding::Utf16Le; // not UTF-32
    if (size >= 2 && u[0] == 0xFE && u[1] == 0xFF)
        return XmlEncoding::Utf16Be;
    // Tested before the declaration, so the mark wins over a name that says otherwise.
    if (size >= 3 && u[0] == 0xEF && u[1] == 0xBB && u[2] == 0xBF)
        return XmlEncoding::Utf8;
    if (size >= 4 && (u[0] == 0 || u[1] == 0 || u[2] == 0 || u[3] == 0))
        return XmlEncoding::Other; // UTF-16 or UTF-32 without a byte order mark
    // No size is handed on, so the text must end with a zero, which stops the search.
    std::string name;
    if (!declaredEncoding(data, name))
        return XmlEncoding::Utf8;
    // pugixml reads any other name as UTF-8, but its declaration would misname the file.
    return encodingNamed(name.data(), name.size());
}

// The faithful writer compares against this to choose between a character and a reference: U+00E9
// is written as &#xE9; for Ascii but kept for Latin1.
std::uint32_t highestCharacter(XmlEncoding encoding)
{
    switch (encoding) {
    case XmlEncoding::Ascii: return 0x7F;
    case XmlEncoding::Latin1: return 0xFF;
    default: return 0x10FFFF;
    }
}

// \a utf8 is emptied first and may hold part of the text after a failure, so it is of use only
// when this returns true.
bool decodeToUtf8(XmlEncoding encoding, const char* data, std::size_t size, std::string& utf8)
{
    const unsigned char* u = reinterpret_cast<const unsigned char*>(data);
    utf8.clear();
    if (encoding == XmlEncoding::Latin1) {
        utf8.reserve(size + size / 8);
        for (std::size_t i = 0; i < size; ++i)
            appendUtf8(utf8, u[i]);
        return true;
    }
    if ((encoding != XmlEncoding::Utf16Le && encoding != XmlEncoding::Utf16Be) || size % 2 != 0)
        return false;
    const bool little = encoding == XmlEncoding::Utf16Le;
    auto unit = [&](std::size_t i) -> std::uint32_t {
        return little ? u[i] | (std::uint32_t(u[i + 1]) << 8) : (std::uint32_t(u[i]) << 8) | u[i + 1];
    };
    // Enough for the worst case: one unit of two bytes becomes at most three, a surrogate pair of
    // four bytes stays at four.
    utf8.reserve(size + size / 2);
    for (std::size_t i = 0; i < size; i += 2) {
        std::uint32_t code = unit(i);
        // A low surrogate is valid only after a high one, and the branch below consumes those.
        if (code >= 0xDC00 && code <= 0xDFFF)
            return false;
        if (code >= 0xD800 && code <= 0xDBFF) {
            if (i + 3 >= size)
                return false;
            const std::uint32_t low = unit(i + 2);
            if (low < 0xDC00 || low > 0xDFFF)
                return false;
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
        }
        appendUtf8(utf8, code);
    }
    return true;
}

// Utf8, Ascii and Other return true with the text untouched, as no conversion is done for them.
bool encodeFromUtf8(XmlEncoding encoding, std::string& utf8)
{
    if (encoding != XmlEncoding::Latin1 && encoding != XmlEncoding::Utf16Le && encoding != XmlEncoding::Utf16Be)
        return true;
    std::string out;
    out.reserve(encoding == XmlEncoding::Latin1 ? utf8.size() : utf8.size() * 2);
    const unsigned char* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t size = utf8.size();
    const bool little = encoding == XmlEncoding::Utf16Le;
    auto unit = [&](std::uint32_t value) {
        const char high = static_cast<char>(value >> 8);
        const char low = static_cast<char>(value & 0xFF);
        out += little ? low : high;
        out += little ? high : low;
    };
    for (std::size_t i = 0; i < size;) {
        std::uint32_t code = 0;
        std::size_t length = 0;
        if (!readUtf8(s + i, size - i, code, length))
            return false;
        i += length;
        if (encoding == XmlEncoding::Latin1) {
            if (code > 0xFF)
                return false;
            out += static_cast<char>(code);
        } else if (code < 0x10000) {
            unit(code);
        } else {
            // The reverse of the pairing in decodeToUtf8(): 0x1F600 leaves 0xF600, whose upper ten
            // bits give D83D and lower ten DE00.
            code -= 0x10000;
            unit(0xD800 + (code >> 10));
            unit(0xDC00 + (code & 0x3FF));
        }
    }
    // Swapped in only at the end, so a failure above leaves the caller's text as it was.
    utf8.swap(out);
    return true;
}

} // namespace Tessel
