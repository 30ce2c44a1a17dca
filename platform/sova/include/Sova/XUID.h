#pragma once

#include <cstdint>

namespace Sova {

/// Identifier of a widget: four 32-bit words, copied as they are.
class XUID
{
public:
    explicit XUID(uint32_t a = 0, uint32_t b = 0, uint32_t c = 0, uint32_t d = 0)
        : m_words{a, b, c, d}
    {
    }
    XUID(const XUID&) = default;
    XUID& operator=(const XUID&) = default;
    virtual ~XUID() = default;

    /// Word 0 to 3; 0 for any other position.
    uint32_t word(int position) const { return position >= 0 && position < 4 ? m_words[position] : 0; }

    bool operator==(const XUID& other) const
    {
        return m_words[0] == other.m_words[0] && m_words[1] == other.m_words[1]
            && m_words[2] == other.m_words[2] && m_words[3] == other.m_words[3];
    }
    bool operator!=(const XUID& other) const { return !(*this == other); }

private:
    uint32_t m_words[4];
};

} // namespace Sova
