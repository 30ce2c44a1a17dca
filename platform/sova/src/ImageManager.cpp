// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include <Gui/Fenn/ImageManager.h>

namespace Gui {
namespace Fenn {

QBitmap ImageManager::createMaskWithPoint(const QImage& image, const QPoint& point)
{
    if (image.isNull() || !image.valid(point))
        return QBitmap();
    // createMaskFromColor compares raw 32-bit words: bring every format
    // (RGBA byte order, premultiplied, 16 or 24 bits) to ARGB32 first.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    // MaskInColor sets the key colour's bits, which QBitmap::fromImage turns
    // into color0: transparent.
    const QImage mask = argb.createMaskFromColor(argb.pixel(point), Qt::MaskInColor);
    return QBitmap::fromImage(mask);
}

} // namespace Fenn
} // namespace Gui
