// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "ReadableColours.h"

#include <cmath>

namespace KivDravoViewer {
namespace ReadableColours {

namespace {

// Undoes the sRGB gamma of a channel from 0 to 1; luminance weights only add up correctly on
// linear values.
double linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

// The weights sum to 1, so black gives 0 and white 1.
double luminance(const QColor& colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

} // namespace

double contrast(const QColor& a, const QColor& b)
{
    const double first = luminance(a);
    const double second = luminance(b);
    // The lighter one goes on top, so argument order does not matter. White on black gives 1.05 /
    // 0.05 = 21.
    return (qMax(first, second) + 0.05) / (qMin(first, second) + 0.05);
}

QColor readableOn(const QColor& colour, const QColor& background, double minimum)
{
    if (contrast(colour, background) >= minimum)
        return colour;
    const QColor hsl = colour.toHsl();
    const double hue = hsl.hslHueF();
    const double saturation = hsl.hslSaturationF();
    const double lightness = hsl.lightnessF();
    // The smallest change of lightness that reads, towards white or black;
    // white or black themselves when none does.
    for (int step = 1; step <= 100; ++step) {
        const double change = step / 100.0;
        // From lightness 0.50, step 1 tries 0.51, then 0.49, so lighter wins a tie. A side that
        // leaves the range is skipped while the other goes on.
        for (const double towards : {1.0, -1.0}) {
            const double shifted = lightness + towards * change;
            if (shifted < 0.0 || shifted > 1.0)
                continue;
            const QColor candidate = QColor::fromHslF(hue, saturation, shifted).toRgb();
            if (contrast(candidate, background) >= minimum)
                return candidate;
        }
    }
    return blackOrWhiteOn(background);
}

QColor blackOrWhiteOn(const QColor& background)
{
    const QColor white(Qt::white);
    const QColor black(Qt::black);
    // The two contrasts multiply to 21, so the larger is at least about 4.58. A tie gives black.
    return contrast(white, background) > contrast(black, background) ? white : black;
}

} // namespace ReadableColours
} // namespace KivDravoViewer
