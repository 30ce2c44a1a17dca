// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

// Pictures kept by file while the host asks for it: a file is read and decoded again only when its
// path or its stamp changed.

#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <sys/types.h>
#include <time.h>

namespace KivDravoGui {
namespace ImageCache {

/// One version of a file: replacing, rewriting or touching it gives another stamp.
struct FileStamp
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};
    /// False while the file's change time is the clock's current tick: a change within the same tick
    /// could keep the stamp, so what is read now is not kept.
    bool settled = false;
};

bool operator==(const FileStamp& left, const FileStamp& right);

/// The stamp of the file at \a path; false when it cannot be had.
bool stampOf(const char* path, FileStamp& stamp);

/// A picture in the forms made of it so far; the pixmap and the icon are empty until asked for.
struct Picture
{
    QImage image;
    QPixmap pixmap;
    QIcon icon;
};

/// True while pictures are kept.
bool isOn();
/// Turns keeping on or off; off frees what is kept when called on the application's thread (or without
/// an application), else when the application ends.
void setOn(bool on);

/// Fills \a picture with what was kept for \a path at \a stamp; false when nothing was. Off the
/// application's thread only the image is handed out.
bool find(const QByteArray& path, const FileStamp& stamp, Picture& picture);
/// Keeps \a picture (whose image may be null: a file Qt cannot read) for \a path at \a stamp, in place
/// of what was kept for it. Only on the application's thread and for a settled stamp, since pixmaps
/// and icons are released only there.
void keep(const QByteArray& path, const FileStamp& stamp, const Picture& picture);

} // namespace ImageCache
} // namespace KivDravoGui
