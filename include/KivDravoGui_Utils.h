// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "kivdravogui_export.h"

#include <Sova/StringBase.h>
#include <Sova/XUID.h>

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QModelIndex>
#include <QPixmap>
#include <QString>
#include <QStyleOptionViewItem>

#include <boost/shared_ptr.hpp>

class QWidget;

namespace Tessel {
class TesselElement;
}

/// The library: a contents document shown and edited as a tree table (the
/// display panel, tree view, tree model, rows and item delegate), its events
/// and its helpers.
namespace KivDravoGui {

class KivDravoGui_IWidget;

/// Static helpers of the library: the widget factory, pictures from the image
/// directories, row colours and the style options cells are painted with; and,
/// for hosts, reading a contents document and finding the installed pictures
/// (the library itself uses neither).
///
/// A picture is found as ROOT/SUBDIR/NAME.EXT, ROOT being the directory named
/// by the environment variable "VANTIR_ROQ" or else "VANTIR", SUBDIR the
/// given sub-directory or else the default image directory, EXT one of "bmp",
/// "jpg", "png" and "xpm" in that order. The first file Qt can read wins.
/// Nothing is cached unless the host turns keeping pictures on
/// (setImageCacheEnabled()).
class KIVDRAVOGUI_EXPORT KivDravoGui_Utils
{
public:
    // factory
    /// A new KivDravoGui_DisplayPanel with a copy of \a id on \a parent (may
    /// be null: a top-level panel), without contents or buttons; null when it
    /// cannot be allocated. The caller owns it, or its parent does.
    /// \param id the widget's identifier
    /// \param parent the Qt parent; may be null
    static KivDravoGui_IWidget* createWidget(Sova::XUID id, QWidget* parent);

    // pictures
    /// Sets the sub-directory searched when a load names none; null restores
    /// "data/kemgui/img".
    /// \param dir the sub-directory below the image root
    static void setDefaultImageDir(const char* dir);
    /// Sets the sub-directory searched when a load names none.
    /// \param dir the sub-directory below the image root
    static void setDefaultImageDir(Sova::StringBase<char> dir);
    /// The picture \a name as an image, or a null image.
    /// \param name the picture's file name without extension
    /// \param subDir the sub-directory to search; null for the default image directory
    static QImage loadImage(const char* name, const char* subDir = nullptr);
    /// The picture \a name as a pixmap whose top-left colour is transparent, or a null pixmap.
    /// \param name the picture's file name without extension
    /// \param subDir the sub-directory to search; null for the default image directory
    static QPixmap loadPixmap(const char* name, const char* subDir = nullptr);
    /// The picture \a name as an icon made from loadPixmap(), or an empty icon.
    /// \param name the picture's file name without extension
    /// \param subDir the sub-directory to search; null for the default image directory
    static QIcon loadIcon(const char* name, const char* subDir = nullptr);

    // colours and style options
    /// The opaque colour of a RRGGBB hexadecimal text; a pair that is not
    /// hexadecimal gives 0 for its component.
    /// \param text six hexadecimal digits
    static QColor getRGBColor(QString text);
    /// A copy of \a option whose palette carries the row colours ("RGB_FG" for
    /// the text roles, "RGB_BG" for the background roles) of the row behind
    /// \a index, an index of the tree model or of a proxy over it.
    /// \param index the cell's index
    /// \param option the style option to copy
    static QStyleOptionViewItem getComponentStyleOption(QModelIndex& index,
                                                        const QStyleOptionViewItem& option);
    /// As above, for a constant index such as a view's currentIndex().
    /// \param index the cell's index
    /// \param option the style option to copy
    static QStyleOptionViewItem getComponentStyleOption(const QModelIndex& index,
                                                        const QStyleOptionViewItem& option);

    // documents and installed files
    /// Reads the contents document at \a path (encoded for the file system as
    /// QFile::encodeName() does). Null on failure, with \a errorText (may be
    /// null) set: the XML layer's "LINE:COLUMN: what" for a malformed file, a
    /// plain text for a missing or unreadable one or for a root that is not a
    /// set element. Touches no widget: callable from any thread.
    /// \param path the document's file name
    /// \param errorText receives the reason of a failure; may be null
    static boost::shared_ptr<Tessel::TesselElement> readContents(const QString& path,
                                                                 QString* errorText = nullptr);
    /// The folder that, named by "VANTIR", makes the installed pictures found
    /// under the default image directory "data/kemgui/img": found beside the
    /// installed library's own file at every call. Empty where there is none,
    /// as for a library in its build tree.
    static QString installedImageRoot();

    // pictures kept
    /// Turns keeping loaded pictures on or off (off by default). While on,
    /// each load still searches the directories in their order and writes
    /// its message when nothing is found, but a file whose path, device,
    /// inode, size, modification and change times (to the nanosecond) are
    /// those it had when it was read is not read again: the image, pixmap
    /// and icon made from it then are handed out. At most 256 files and
    /// 64 MiB of pixels are kept, the least recently used given up first;
    /// turning it off on the application's thread frees them. Loads may run
    /// on any thread; only those on the application's thread add pictures.
    /// \param enabled true to keep pictures
    static void setImageCacheEnabled(bool enabled);
    /// True while loaded pictures are kept.
    static bool isImageCacheEnabled();

private:
    static QImage _loadImage(const char* name, const char* subDir);
};

} // namespace KivDravoGui
