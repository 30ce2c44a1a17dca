// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "KivDravoGui_Utils.h"

#include "KivDravoGui_AttributeNames_p.h"
#include "KivDravoGui_Attributes.h"
#include "KivDravoGui_ColourText_p.h"
#include "KivDravoGui_DisplayPanel.h"
#include "KivDravoGui_ImageCache_p.h"
#include "KivDravoGui_ImageFiles_p.h"
#include "KivDravoGui_ImageRoot_p.h"
#include "KivDravoGui_Proxy_p.h"
#include "KivDravoGui_QtCompat.h"

#include <Gui/Fenn/ImageManager.h>
#include <Sova/Env.h>
#include <Sova/File.h>
#include <Sova/FileName.h>
#include <Sova/MsgManData.h>
#include <KivDravo/KivDravoXML.h>
#include <Tessel/TesselInterface.h>

#include <QBrush>
#include <QCoreApplication>
#include <QFile>
#include <QPalette>
#include <QThread>

#include <new>
#include <string>

#include <dlfcn.h>
#include <sys/stat.h>

namespace KivDravoGui {

KivDravoGui_IWidget* KivDravoGui_Utils::createWidget(Sova::XUID id, QWidget* parent)
{
    // The nothrow form gives null when memory for the panel itself runs out, so callers have to
    // test the result.
    return new (std::nothrow) KivDravoGui_DisplayPanel(id, parent, nullptr);
}

void KivDravoGui_Utils::setDefaultImageDir(const char* dir)
{
    // Null brings the built-in directory back. Loads that name their own subDir do not look at
    // this setting.
    ImageFiles::imageDir().Assign(dir ? dir : ImageFiles::defaultDir);
}

// cppcheck-suppress passedByValue ; public signature: a reference would change the exported symbol
void KivDravoGui_Utils::setDefaultImageDir(Sova::StringBase<char> dir)
{
    setDefaultImageDir(dir.c_str());
}

namespace {

// The search of the image directories: each path a picture may lie at is handed to \a read
// (bool(const char* fullName), false for a file that is missing or Qt cannot read) until one reads.
// The message is written when none does.
template <typename Read>
void findPicture(const char* name, const char* subDir, Read read)
{
    if (ImageFiles::isPlainName(name)) {
        for (const char* variable : ImageFiles::roots) {
            const char* root = Sova_Env::GetEnv(variable);
            if (!Sova::File::isdir(root)) // false too for a root that does not exist
                continue;
            Sova::FileName fileName;
            fileName.SetHead(root);
            fileName.PushPathEnd(subDir ? subDir : ImageFiles::imageDir().c_str());
            for (const char* extension : ImageFiles::extensions) {
                fileName.SetBase(name);
                fileName.SetExtension(extension);
                const Sova::StringBase<char> fullName = fileName.GetFullName(true, 0, 0, 0, 0, false);
                if (!fullName.empty() && read(fullName.c_str()))
                    return;
            }
        }
    }
    Sova_MsgManData::debugStub("Could not load an image of [ %s ] of any format\n", name);
}

bool readImage(const char* fullName, QImage& image)
{
    const QString path = QString::fromLocal8Bit(fullName);
    return image.load(path, ImageFiles::formatOf(path));
}

QPixmap maskedPixmap(const QImage& image)
{
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setMask(Gui::Fenn::ImageManager::createMaskWithPoint(image, QPoint(0, 0)));
    return pixmap;
}

enum class Form { Image, Pixmap, Icon };

// The search as without keeping, but a file is read only when it has another path or stamp than when it
// was kept; the forms asked for are made once and kept with it.
ImageCache::Picture keptPicture(const char* name, const char* subDir, Form form)
{
    ImageCache::Picture picture;
    if (!name)
        return picture;
    findPicture(name, subDir, [&picture, form](const char* fullName) {
        // Only a regular file has a stamp; nothing else is read here.
        ImageCache::FileStamp stamp;
        if (!ImageCache::stampOf(fullName, stamp))
            return false;
        const QByteArray path(fullName);
        bool made = false;
        if (!ImageCache::find(path, stamp, picture)) {
            picture = ImageCache::Picture();
            readImage(fullName, picture.image);
            made = true;
        }
        if (!picture.image.isNull()) {
            if (form != Form::Image && picture.pixmap.isNull()) {
                picture.pixmap = maskedPixmap(picture.image);
                made = true;
            }
            if (form == Form::Icon && picture.icon.isNull()) {
                picture.icon = QIcon(picture.pixmap);
                made = true;
            }
        }
        if (made)
            ImageCache::keep(path, stamp, picture);
        return !picture.image.isNull();
    });
    return picture;
}

} // namespace

QImage KivDravoGui_Utils::loadImage(const char* name, const char* subDir)
{
    if (ImageCache::isOn())
        return keptPicture(name, subDir, Form::Image).image;
    return _loadImage(name, subDir);
}

QPixmap KivDravoGui_Utils::loadPixmap(const char* name, const char* subDir)
{
    if (ImageCache::isOn())
        return keptPicture(name, subDir, Form::Pixmap).pixmap;
    const QImage image = _loadImage(name, subDir);
    if (image.isNull())
        return QPixmap();
    return maskedPixmap(image);
}

QIcon KivDravoGui_Utils::loadIcon(const char* name, const char* subDir)
{
    if (ImageCache::isOn())
        return keptPicture(name, subDir, Form::Icon).icon;
    const QPixmap pixmap = loadPixmap(name, subDir);
    if (pixmap.isNull())
        return QIcon();
    return QIcon(pixmap);
}

QImage KivDravoGui_Utils::_loadImage(const char* name, const char* subDir)
{
    QImage image;
    if (name)
        findPicture(name, subDir, [&image](const char* fullName) {
            return Sova::File::exist(fullName) && readImage(fullName, image);
        });
    return image;
}

// cppcheck-suppress passedByValue ; public signature: a reference would change the exported symbol
QColor KivDravoGui_Utils::getRGBColor(QString text)
{
    // Blue is read from the end of the text, red and green from its start.
    const int red = hexPair(text.mid(0, 2));
    const int green = hexPair(text.mid(2, 2));
    const int blue = hexPair(text.right(2));
    return QColor(red, green, blue, 255);
}

namespace {

// \a palette with a row's colours: \a foreground for the text roles, \a background for the background
// roles (each RRGGBB, or null for none).
QPalette withRowColours(QPalette palette, const char* foreground, const char* background)
{
    if (foreground) {
        const QBrush brush(KivDravoGui_Utils::getRGBColor(QString::fromUtf8(foreground)), Qt::SolidPattern);
        palette.setBrush(QPalette::All, QPalette::WindowText, brush);
        palette.setBrush(QPalette::All, QPalette::Text, brush);
    }
    if (background) {
        const QBrush brush(KivDravoGui_Utils::getRGBColor(QString::fromUtf8(background)), Qt::SolidPattern);
        palette.setBrush(QPalette::All, QPalette::Window, brush);
        palette.setBrush(QPalette::All, QPalette::Base, brush);
    }
    return palette;
}

// The same, made once for each of the last few palettes and pairs of colours asked for on the
// application's thread: every cell of every row asks, and rows of a document mostly repeat a few colours.
QPalette rowPalette(const QPalette& palette, const char* foreground, const char* background)
{
    const QCoreApplication* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread())
        return withRowColours(palette, foreground, background);
    struct Made
    {
        QPalette base;
        QByteArray foreground;
        QByteArray background;
        QPalette result;
    };
    static QList<Made> made; // most recently used first
    // A null text stands for a colour the row does not set.
    const auto same = [](const QByteArray& known, const char* colour) {
        return colour ? !known.isNull() && known == colour : known.isNull();
    };
    for (int i = 0; i < made.size(); ++i) {
        const Made& known = made.at(i);
        if (known.base.isCopyOf(palette) && known.base.currentColorGroup() == palette.currentColorGroup()
            && QtCompat::resolveMask(known.base) == QtCompat::resolveMask(palette)
            && same(known.foreground, foreground) && same(known.background, background)) {
            made.move(i, 0);
            return made.first().result;
        }
    }
    const auto textOf = [](const char* colour) { return colour ? QByteArray(colour) : QByteArray(); };
    made.prepend(Made{palette, textOf(foreground), textOf(background), withRowColours(palette, foreground, background)});
    if (made.size() > 8)
        made.removeLast();
    return made.first().result;
}

} // namespace

QStyleOptionViewItem KivDravoGui_Utils::getComponentStyleOption(QModelIndex& index,
                                                                const QStyleOptionViewItem& option)
{
    QStyleOptionViewItem result(option);

    Tessel::TesselElement* setElement = Proxy::setElementOf(Proxy::sourceIndexOf(index));
    if (!setElement)
        return result;

    const AttributeNames& names = attributeNames();
    const char* foreground = setElement->getNamedAttribute(names.foreground);
    const char* background = setElement->getNamedAttribute(names.background);
    if (foreground || background)
        result.palette = rowPalette(option.palette, foreground, background);
    return result;
}

QStyleOptionViewItem KivDravoGui_Utils::getComponentStyleOption(const QModelIndex& index,
                                                                const QStyleOptionViewItem& option)
{
    // The copy is a non-const lvalue, which selects the other overload; passing index itself would
    // call this one again without end.
    QModelIndex copy(index);
    return getComponentStyleOption(copy, option);
}

boost::shared_ptr<Tessel::TesselElement> KivDravoGui_Utils::readContents(const QString& path, QString* errorText)
{
    auto fail = [errorText](const QString& text) {
        if (errorText)
            *errorText = text;
        return boost::shared_ptr<Tessel::TesselElement>();
    };
    if (path.isEmpty())
        return fail(QCoreApplication::translate("KivDravoGui_Utils", "no file name given"));
    const QByteArray name = QFile::encodeName(path);
    // Only regular files: reading a pipe or a device could wait for ever.
    struct stat status;
    // stat follows symbolic links, so a link to a regular file passes the test below.
    if (::stat(name.constData(), &status) != 0)
        return fail(QCoreApplication::translate("KivDravoGui_Utils", "%1: no such file").arg(path));
    if (!S_ISREG(status.st_mode))
        return fail(QCoreApplication::translate("KivDravoGui_Utils", "%1: not a regular file").arg(path));
    std::string error;
    boost::shared_ptr<Tessel::TesselElement> contents = Tessel::TesselInterface::readFromFile(name.constData(), &error);
    // An error of "0:0: text" loses its first four characters and the blanks around the rest,
    // giving "text" after the path. Any other position, such as "12:5:", is kept for the user.
    if (!contents) {
        // The layer gives 0:0 when it could not read the file at all.
        if (error.compare(0, 4, "0:0:") == 0)
            return fail(QCoreApplication::translate("KivDravoGui_Utils", "%1: cannot be read (%2)").arg(path, QString::fromUtf8(error.c_str() + 4).trimmed()));
        return fail(QString::fromUtf8(error.c_str()));
    }
    // The model's own test of the root, which shows any other root as an empty view.
    const char* tag = contents->getTag();
    if (Sova::StringBase<char>(tag).Compare(KivDravo::KivDravoXML::TAG_SET, 1) != 0)
        return fail(QCoreApplication::translate("KivDravoGui_Utils", "the root element is <%1>, not a set").arg(QString::fromUtf8(tag ? tag : "")));
    return contents;
}

QString KivDravoGui_Utils::installedImageRoot()
{
    // Looking up the function's own address yields the file of the library or program it was
    // linked into, so the image root follows the installation when it is moved.
    Dl_info info;
    if (!dladdr(reinterpret_cast<void*>(&KivDravoGui_Utils::installedImageRoot), &info) || !info.dli_fname)
        return QString();
    return ImageRoot::beside(QFile::decodeName(info.dli_fname), QStringLiteral(KIVDRAVO_IMAGE_ROOT_FROM_LIBDIR),
                             QString::fromUtf8(ImageFiles::defaultDir));
}

void KivDravoGui_Utils::setImageCacheEnabled(bool enabled)
{
    ImageCache::setOn(enabled);
}

bool KivDravoGui_Utils::isImageCacheEnabled()
{
    return ImageCache::isOn();
}

} // namespace KivDravoGui
