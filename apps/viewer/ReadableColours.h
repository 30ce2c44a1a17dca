// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QColor>

namespace KivDravoViewer {

/// How well a colour reads on another, and the nearest colour that reads.
namespace ReadableColours {

/// The least contrast at which a text or a frame reads: that of large text
/// and of controls in the usual accessibility guidelines.
constexpr double kReadable = 3.0;
/// The least contrast asked of a control's face with the label drawn on it:
/// that of normal text, as the labels are, which also leaves room for the
/// styles' shading of the face (Fusion draws it lighter than the palette).
constexpr double kReadableOnControls = 4.5;

/// The contrast of \a a and \a b, from 1 (the same) to 21 (black and white),
/// from their relative luminances.
double contrast(const QColor& a, const QColor& b);

/// \a colour itself where it reads on \a background (a contrast of at least
/// \a minimum); else the colour of the same hue and saturation, made just as
/// much lighter or darker as it takes to read on it.
QColor readableOn(const QColor& colour, const QColor& background, double minimum = kReadable);

/// Black or white, whichever reads better on \a background.
QColor blackOrWhiteOn(const QColor& background);

} // namespace ReadableColours
} // namespace KivDravoViewer
