// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

// Header texts compared ignoring case as Qt compares them, without a QString per variable.

#include <QString>

#include <cstddef>
#include <string>

namespace KivDravoGui {
namespace HeaderFold {

/// True when the ASCII text \a text of \a length bytes equals the ASCII
/// lower-case \a folded ignoring case, which is what Qt's case-insensitive
/// comparison says for ASCII texts.
inline bool equalsFolded(const char* text, std::size_t length, const std::string& folded)
{
    if (folded.size() != length)
        return false;
    for (std::size_t i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (static_cast<unsigned>(c - 'A') < 26u)
            c = static_cast<unsigned char>(c + ('a' - 'A'));
        if (c != static_cast<unsigned char>(folded[i]))
            return false;
    }
    return true;
}

/// Puts the ASCII lower case of \a header in \a folded; false, with \a folded
/// empty, when the text is not ASCII.
inline bool fold(const QString& header, std::string& folded)
{
    folded.clear();
    folded.reserve(static_cast<std::size_t>(header.size()));
    for (const QChar c : header) {
        const char16_t unit = c.unicode();
        if (unit >= 0x80) {
            folded.clear();
            return false;
        }
        folded.push_back(static_cast<char>(unit >= 'A' && unit <= 'Z' ? unit + ('a' - 'A') : unit));
    }
    return true;
}

/// The header text of a variable whose ATTR_VIEWDISP is \a raw: an absent or
/// empty attribute is the empty (not null) text.
inline QString headerText(const char* raw)
{
    QString text = QString::fromUtf8(raw);
    return text.isNull() ? QStringLiteral("") : text;
}

} // namespace HeaderFold
} // namespace KivDravoGui
