// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <Gui/Fenn/SovaGuiExport.h>

#include <QBitmap>
#include <QImage>
#include <QPoint>

/// Image helpers of the base layer (SovaGui).
namespace Gui {
namespace Fenn {

/// Image helpers.
class SOVAGUI_EXPORT ImageManager
{
public:
    /// A mask for \a image in which every pixel of the colour found at \a point
    /// is transparent and all others are opaque. A null image, or a point
    /// outside it, gives a null bitmap.
    /// \param image the picture to mask
    /// \param point the pixel whose colour becomes transparent
    static QBitmap createMaskWithPoint(const QImage& image, const QPoint& point);
};

} // namespace Fenn
} // namespace Gui
