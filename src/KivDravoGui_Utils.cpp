#include "KivDravoGui_Utils.h"

#include "KivDravoGui_Attributes.h"
#include "KivDravoGui_DisplayPanel.h"
#include "KivDravoGui_TreeItem.h"
#include "KivDravoGui_TreeModel.h"

#include <Gui/Fenn/ImageManager.h>
#include <Sova/Env.h>
#include <Sova/File.h>
#include <Sova/FileName.h>
#include <Sova/MsgManData.h>

#include <QAbstractProxyModel>
#include <QBrush>
#include <QPalette>

#include <cstring>
#include <new>

namespace KivDravoGui {

namespace {

const char* const kDefaultImageDir = "data/kemgui/img";

// Searched in this order; the first root that is a directory and holds a
// readable picture wins.
const char* const kImageRoots[] = {"VANTIR_ROQ", "VANTIR"};
const char* const kImageExtensions[] = {"bmp", "jpg", "png", "xpm"};

Sova::StringBase<char>& defaultImageDir()
{
    static Sova::StringBase<char> dir(kDefaultImageDir);
    return dir;
}

// Format name handed to Qt's reader, from the ending of the path; null lets
// Qt work the format out from the contents (so for JPEG files).
const char* formatOf(const QString& path)
{
    if (path.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive))
        return "BMP";
    if (path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        return "PNG";
    if (path.endsWith(QLatin1String(".xpm"), Qt::CaseInsensitive))
        return "XPM";
    return nullptr;
}

// Picture names come from documents: a name that would leave the image
// directory is treated as a missing picture.
bool isPlainName(const char* name)
{
    return !std::strchr(name, '/') && !std::strchr(name, '\\') && std::strcmp(name, "..") != 0;
}

// Value of one hexadecimal pair, or 0 when it is missing or not hexadecimal.
int hexPair(const QString& pair)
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

} // namespace

KivDravoGui_IWidget* KivDravoGui_Utils::createWidget(Sova::XUID id, QWidget* parent)
{
    return new (std::nothrow) KivDravoGui_DisplayPanel(id, parent, nullptr);
}

void KivDravoGui_Utils::setDefaultImageDir(const char* dir)
{
    defaultImageDir().Assign(dir ? dir : kDefaultImageDir);
}

void KivDravoGui_Utils::setDefaultImageDir(Sova::StringBase<char> dir)
{
    setDefaultImageDir(dir.c_str());
}

QImage KivDravoGui_Utils::loadImage(const char* name, const char* subDir)
{
    return _loadImage(name, subDir);
}

QPixmap KivDravoGui_Utils::loadPixmap(const char* name, const char* subDir)
{
    const QImage image = _loadImage(name, subDir);
    if (image.isNull())
        return QPixmap();
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setMask(Gui::Fenn::ImageManager::createMaskWithPoint(image, QPoint(0, 0)));
    return pixmap;
}

QIcon KivDravoGui_Utils::loadIcon(const char* name, const char* subDir)
{
    const QPixmap pixmap = loadPixmap(name, subDir);
    if (pixmap.isNull())
        return QIcon();
    return QIcon(pixmap);
}

QImage KivDravoGui_Utils::_loadImage(const char* name, const char* subDir)
{
    if (!name)
        return QImage();

    if (isPlainName(name)) {
        for (const char* variable : kImageRoots) {
            const char* root = Sova_Env::GetEnv(variable);
            if (!Sova::File::exist(root) || !Sova::File::isdir(root))
                continue;
            Sova::FileName fileName;
            fileName.SetHead(root);
            fileName.PushPathEnd(subDir ? subDir : defaultImageDir().c_str());
            for (const char* extension : kImageExtensions) {
                fileName.SetBase(name);
                fileName.SetExtension(extension);
                const Sova::StringBase<char> fullName = fileName.GetFullName(true, 0, 0, 0, 0, false);
                if (fullName.empty() || !Sova::File::exist(fullName.c_str()))
                    continue;
                const QString path = QString::fromLocal8Bit(fullName.c_str());
                QImage image;
                if (image.load(path, formatOf(path)))
                    return image;
            }
        }
    }

    Sova_MsgManData::debugStub("Could not load an image of [ %s ] of any format\n", name);
    return QImage();
}

QColor KivDravoGui_Utils::getRGBColor(QString text)
{
    // Blue is read from the end of the text, red and green from its start.
    const int red = hexPair(text.mid(0, 2));
    const int green = hexPair(text.mid(2, 2));
    const int blue = hexPair(text.right(2));
    return QColor(red, green, blue, 255);
}

QStyleOptionViewItem KivDravoGui_Utils::getComponentStyleOption(QModelIndex& index,
                                                                const QStyleOptionViewItem& option)
{
    QStyleOptionViewItem result(option);

    // Only indexes of the tree model carry a row as internal pointer; those
    // of proxies are mapped down to it first.
    QModelIndex source = index;
    while (const QAbstractProxyModel* proxy = qobject_cast<const QAbstractProxyModel*>(source.model()))
        source = proxy->mapToSource(source);
    if (!source.isValid() || !qobject_cast<const KivDravoGui_TreeModel*>(source.model()))
        return result;
    const KivDravoGui_TreeItem* item = static_cast<const KivDravoGui_TreeItem*>(source.internalPointer());
    Tessel::TesselElement* setElement = item ? item->getSetElement() : nullptr;
    if (!setElement)
        return result;

    if (Attributes::has(setElement, "RGB_FG")) {
        const QBrush brush(getRGBColor(Attributes::text(setElement, "RGB_FG")), Qt::SolidPattern);
        result.palette.setBrush(QPalette::All, QPalette::WindowText, brush);
        result.palette.setBrush(QPalette::All, QPalette::Text, brush);
    }
    if (Attributes::has(setElement, "RGB_BG")) {
        const QBrush brush(getRGBColor(Attributes::text(setElement, "RGB_BG")), Qt::SolidPattern);
        result.palette.setBrush(QPalette::All, QPalette::Window, brush);
        result.palette.setBrush(QPalette::All, QPalette::Base, brush);
    }
    return result;
}

QStyleOptionViewItem KivDravoGui_Utils::getComponentStyleOption(const QModelIndex& index,
                                                                const QStyleOptionViewItem& option)
{
    QModelIndex copy(index);
    return getComponentStyleOption(copy, option);
}

} // namespace KivDravoGui
