// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

// Reading the hexadecimal pairs of a colour's text.

#include <QChar>
#include <QString>

namespace KivDravoGui {

/// Value of one hexadecimal pair, or 0 when it is missing or not hexadecimal.
inline int hexPair(const QString& pair)
{
    if (pair.isEmpty())
        return 0;
    int value = 0;
    for (const QChar c : pair) {
        const ushort u = c.unicode();
        int digit;
        if (u >= '0' && u <= '9')
            digit = u - '0';
        else if (u >= 'a' && u <= 'f')
            digit = u - 'a' + 10;
        else if (u >= 'A' && u <= 'F')
            digit = u - 'A' + 10;
        else
            return 0;
        value = value * 16 + digit;
    }
    return value;
}

} // namespace KivDravoGui
