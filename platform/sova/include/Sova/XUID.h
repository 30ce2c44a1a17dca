// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <Sova/SovaExport.h>

#include <cstdint>

namespace Sova {

/// Identifier of a widget: four 32-bit words, copied as they are.
class SOVA_EXPORT XUID
{
public:
    /// An identifier of the four words \a a, \a b, \a c and \a d; all 0 by default.
    /// \param a word 0
    /// \param b word 1
    /// \param c word 2
    /// \param d word 3
    explicit XUID(uint32_t a = 0, uint32_t b = 0, uint32_t c = 0, uint32_t d = 0)
        : m_words{a, b, c, d}
    {
    }
    /// A copy of another identifier.
    XUID(const XUID&) = default;
    /// Takes the words of another identifier.
    XUID& operator=(const XUID&) = default;
    /// Destroys the identifier.
    virtual ~XUID() = default;

    /// Word 0 to 3; 0 for any other position.
    /// \param position the word's position, 0 to 3
    uint32_t word(int position) const { return position >= 0 && position < 4 ? m_words[position] : 0; }

    /// True when all four words are equal.
    /// \param other the identifier to compare with
    bool operator==(const XUID& other) const
    {
        return m_words[0] == other.m_words[0] && m_words[1] == other.m_words[1]
            && m_words[2] == other.m_words[2] && m_words[3] == other.m_words[3];
    }
    /// True when any word differs.
    /// \param other the identifier to compare with
    bool operator!=(const XUID& other) const { return !(*this == other); }

private:
    uint32_t m_words[4];
};

} // namespace Sova
