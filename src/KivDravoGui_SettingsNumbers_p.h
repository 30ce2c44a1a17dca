// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

// Reading the numbers of a view-settings element; a damaged number is no number.

#include <KivDravo/KivDravoXML.h>
#include <Sova/UT_STR.h>
#include <Tessel/TesselElement.h>

#include <QScrollBar>

#include <cctype>
#include <cstdint>

namespace KivDravoGui {
namespace SettingsNumbers {

/// The widest column or pane a settings element may give; a wider one is taken for damage.
const int maxWidth = 100000;

/// Reads \a text as the base library reads a decimal number (white space before it and a sign are fine,
/// a number beyond the int range is clamped to it) into \a value. False, leaving \a value alone, when
/// there is no text, no digit, or anything but white space after the number.
inline bool readInteger(const char* text, int& value)
{
    if (!text)
        return false;
    char* end = nullptr;
    const int32_t number = UT_STR::StrToINT32(text, &end, 10);
    if (!end || end == text)
        return false;
    while (*end && std::isspace(static_cast<unsigned char>(*end)))
        ++end;
    if (*end)
        return false;
    value = number;
    return true;
}

/// As readInteger(), and false as well for a number outside \a low ... \a high.
inline bool readInRange(const char* text, int low, int high, int& value)
{
    int number = 0;
    if (!readInteger(text, number) || number < low || number > high)
        return false;
    value = number;
    return true;
}

/// Sets the scroll bars to the positions recorded in \a settings, the vertical one first. A number is clamped
/// by its scroll bar; a text that is no number leaves its scroll bar alone.
inline void setScrollPositions(QScrollBar* vertical, QScrollBar* horizontal, Tessel::TesselElement* settings)
{
    int position = 0;
    if (readInteger(settings->getAttribute(KivDravo::KivDravoXML::ATTR_VSCROLL), position))
        vertical->setValue(position);
    if (readInteger(settings->getAttribute(KivDravo::KivDravoXML::ATTR_HSCROLL), position))
        horizontal->setValue(position);
}

} // namespace SettingsNumbers
} // namespace KivDravoGui
