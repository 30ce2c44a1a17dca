#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

namespace Sova {

/// Byte string of the host interface. Only StringBase<char> is provided.
template <typename T>
class StringBase;

template <>
class StringBase<char>
{
public:
    /// Length value that means "up to the terminating zero".
    static const std::size_t npos = static_cast<std::size_t>(-1);

    StringBase() = default;
    /// Copies a zero-terminated text; a null pointer gives an empty string.
    StringBase(const char* text) : m_text(text ? text : "") {}
    StringBase(const std::string& text) : m_text(text) {}
    StringBase(const StringBase&) = default;
    StringBase(StringBase&&) noexcept = default;
    StringBase& operator=(const StringBase&) = default;
    StringBase& operator=(StringBase&&) noexcept = default;
    virtual ~StringBase() = default;

    /// Replaces the text by \a length bytes of \a text, or up to its zero when
    /// \a length is npos. A null text gives an empty string.
    void Assign(const char* text, std::size_t length = npos);
    /// Replaces the text by a copy of \a other. \a flag is reserved and ignored.
    void Assign(const StringBase& other, bool flag = false);

    /// 0 when equal. Kind 0 compares bytes exactly, kind 1 ignores ASCII letter case.
    /// Otherwise negative or positive as in strcmp. A null text reads as empty.
    int Compare(const char* text, int kind = 0) const;
    int Compare(const StringBase& other, int kind = 0) const;

    /// printf-style formatting of output of any length.
    static StringBase doFormat(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 1, 2)))
#endif
        ;
    static StringBase doFormatV(const char* format, va_list args);

    /// The text, zero-terminated; never null ("" when empty).
    const char* c_str() const { return m_text.c_str(); }
    std::size_t length() const { return m_text.size(); }
    bool empty() const { return m_text.empty(); }
    const std::string& str() const { return m_text; }

    /// Byte-wise lexicographic order, a prefix first (for map keys).
    bool operator<(const StringBase& other) const { return m_text < other.m_text; }
    bool operator==(const StringBase& other) const { return m_text == other.m_text; }
    bool operator!=(const StringBase& other) const { return m_text != other.m_text; }

private:
    std::string m_text;
};

} // namespace Sova
