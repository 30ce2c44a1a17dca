#include <Gui/Fenn/ImageManager.h>

namespace Gui {
namespace Fenn {

QBitmap ImageManager::createMaskWithPoint(const QImage& image, const QPoint& point)
{
    if (image.isNull() || !image.valid(point))
        return QBitmap();
    // MaskOutColor: pixels of the key colour become transparent in the mask.
    const QImage mask = image.createMaskFromColor(image.pixel(point), Qt::MaskOutColor);
    return QBitmap::fromImage(mask);
}

} // namespace Fenn
} // namespace Gui
