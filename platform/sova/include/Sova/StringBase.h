// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <Sova/SovaExport.h>

#include <cstdarg>
#include <cstddef>
#include <string>

/// The base layer: byte strings, widget identifiers, file names and file tests.
namespace Sova {

/// Byte string of the host interface. Only StringBase<char> is provided.
template <typename T>
class StringBase;

/// A byte string holding its own copy of the text; texts are UTF-8 where they
/// cross to Qt.
template <>
class SOVA_EXPORT StringBase<char>
{
public:
    /// Length value that means "up to the terminating zero".
    static const std::size_t npos = static_cast<std::size_t>(-1);

    /// An empty string.
    StringBase() = default;
    /// Copies a zero-terminated text; a null pointer gives an empty string.
    /// \param text the text; may be null
    StringBase(const char* text) : m_text(text ? text : "") {}
    /// Copies the bytes of \a text, zeros included.
    /// \param text the text
    StringBase(const std::string& text) : m_text(text) {}
    /// A copy of another string.
    StringBase(const StringBase&) = default;
    /// Takes the text of another string, which is left valid but unspecified.
    StringBase(StringBase&&) noexcept = default;
    /// Replaces the text by a copy of another string's.
    StringBase& operator=(const StringBase&) = default;
    /// Replaces the text by another string's, which is left valid but unspecified.
    StringBase& operator=(StringBase&&) noexcept = default;
    /// Frees the text.
    virtual ~StringBase() = default;

    /// Replaces the text by \a length bytes of \a text, or up to its zero when
    /// \a length is npos. A null text gives an empty string.
    /// \param text the bytes to copy; may be null
    /// \param length how many bytes to copy, or npos
    void Assign(const char* text, std::size_t length = npos);
    /// Replaces the text by a copy of \a other. \a flag is reserved and ignored.
    /// \param other the string to copy
    /// \param flag ignored
    void Assign(const StringBase& other, bool flag = false);

    /// 0 when equal. Kind 0 compares bytes exactly, kind 1 ignores ASCII letter case.
    /// Otherwise -1 or 1 as in strcmp. A null text reads as empty.
    /// \param text the zero-terminated text to compare with; may be null
    /// \param kind 0 for exact bytes, 1 to ignore ASCII letter case
    int Compare(const char* text, int kind = 0) const;
    /// As above, with \a other's text; kind 0 compares every byte, zeros included.
    /// \param other the string to compare with
    /// \param kind 0 for exact bytes, 1 to ignore ASCII letter case
    int Compare(const StringBase& other, int kind = 0) const;

    /// printf-style formatting of output of any length; a null format gives an empty string.
    /// \param format the printf format, followed by its arguments
    static StringBase doFormat(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 1, 2)))
#endif
        ;
    /// As doFormat(), with the arguments in a va_list.
    /// \param format the printf format
    /// \param args the format's arguments
    static StringBase doFormatV(const char* format, va_list args);

    /// The text, zero-terminated; never null ("" when empty).
    const char* c_str() const { return m_text.c_str(); }
    /// The number of bytes, without the terminating zero.
    std::size_t length() const { return m_text.size(); }
    /// True when the string holds no byte.
    bool empty() const { return m_text.empty(); }
    /// The text as a standard string, valid as long as this string is unchanged.
    const std::string& str() const { return m_text; }

    /// Byte-wise lexicographic order, a prefix first (for map keys).
    /// \param other the string to compare with
    bool operator<(const StringBase& other) const { return m_text < other.m_text; }
    /// True when both hold the same bytes.
    /// \param other the string to compare with
    bool operator==(const StringBase& other) const { return m_text == other.m_text; }
    /// True when the bytes differ.
    /// \param other the string to compare with
    bool operator!=(const StringBase& other) const { return m_text != other.m_text; }

private:
    std::string m_text;
};

} // namespace Sova
