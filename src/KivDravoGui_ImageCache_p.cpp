// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "KivDravoGui_ImageCache_p.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>

#include <atomic>
#include <list>

#include <sys/stat.h>

namespace KivDravoGui {
namespace ImageCache {

namespace {

// Keeps decoded pictures by path, newest use first, and drops the least recently used ones once
// either limit below is passed. A caller takes the stamp with stampOf() before it reads the file,
// asks find(), and on a miss decodes the file and hands the result to keep() with that same stamp.
// One mutex guards the list, the hash and the byte total, which change together; the on/off switch
// is an atomic outside it.
const std::size_t kMaxFiles = 256;
const qint64 kMaxBytes = qint64(64) << 20;

struct Entry
{
    QByteArray path;
    FileStamp stamp;
    Picture picture;
    qint64 bytes;
};

void releaseAll();

// Most recently used first; byPath finds an entry by its path.
struct Store
{
    // A library unloaded before the application ends takes its routine back.
    ~Store()
    {
        if (releaseAtExit)
            qRemovePostRoutine(releaseAll);
    }

    QMutex mutex;
    std::list<Entry> entries;
    // List iterators stay valid while other entries come, go or move, so they can be stored here.
    QHash<QByteArray, std::list<Entry>::iterator> byPath;
    qint64 bytes = 0;
    bool releaseAtExit = false;
};

std::atomic<bool> keeping{false};

Store& store()
{
    static Store kept;
    return kept;
}

bool onApplicationThread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

qint64 bytesOf(const Picture& picture)
{
    const QPixmap& pixmap = picture.pixmap;
    // The cast makes the product 64-bit before it can overflow an int: a 100 by 50 pixmap of depth
    // 32 adds 20000 bytes to the image's own.
    return static_cast<qint64>(picture.image.sizeInBytes())
        + static_cast<qint64>(pixmap.width()) * pixmap.height() * pixmap.depth() / 8;
}

void checkStore(const Store& kept)
{
    Q_ASSERT(static_cast<std::size_t>(kept.byPath.size()) == kept.entries.size());
    Q_ASSERT(kept.entries.size() <= kMaxFiles);
    Q_ASSERT(kept.bytes >= 0 && kept.bytes <= kMaxBytes);
    Q_UNUSED(kept);
}

// Call with the mutex held. The iterator comes by value because removing the path destroys the
// hash's copy; the list node goes last, since its size and path are read first.
void dropLocked(Store& kept, std::list<Entry>::iterator entry)
{
    kept.bytes -= entry->bytes;
    kept.byPath.remove(entry->path);
    kept.entries.erase(entry);
}

void releaseAll()
{
    Store& kept = store();
    const QMutexLocker lock(&kept.mutex);
    kept.byPath.clear();
    kept.entries.clear();
    kept.bytes = 0;
    kept.releaseAtExit = false;
}

bool operator==(const timespec& left, const timespec& right)
{
    return left.tv_sec == right.tv_sec && left.tv_nsec == right.tv_nsec;
}

bool operator<(const timespec& left, const timespec& right)
{
    return left.tv_sec < right.tv_sec || (left.tv_sec == right.tv_sec && left.tv_nsec < right.tv_nsec);
}

} // namespace

bool operator==(const FileStamp& left, const FileStamp& right)
{
    // The settled flag is left out: the same version of a file can be unsettled at one call and
    // settled at the next.
    return left.device == right.device && left.inode == right.inode && left.size == right.size
        && left.modified == right.modified && left.changed == right.changed;
}

bool stampOf(const char* path, FileStamp& stamp)
{
    // File times are taken from this clock; read before the file, so that a change made after the
    // read gets a later time.
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    struct stat status;
    if (::stat(path, &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    stamp.device = status.st_dev;
    stamp.inode = status.st_ino;
    stamp.size = status.st_size;
    stamp.modified = status.st_mtim;
    stamp.changed = status.st_ctim;
    // Strictly earlier: a change at 10.004 s seen while the clock still reads 10.004 is unsettled,
    // and settled once it reads 10.008.
    stamp.settled = stamp.changed < now;
    return true;
}

bool isOn()
{
    return keeping.load(std::memory_order_relaxed);
}

void setOn(bool on)
{
    keeping.store(on, std::memory_order_relaxed);
    // Pixmaps and icons are released on the application's thread only; elsewhere they wait for it.
    if (!on && (onApplicationThread() || !QCoreApplication::instance()))
        releaseAll();
}

bool find(const QByteArray& path, const FileStamp& stamp, Picture& picture)
{
    Store& kept = store();
    const bool withPixmaps = onApplicationThread();
    const QMutexLocker lock(&kept.mutex);
    const auto found = kept.byPath.constFind(path);
    if (found == kept.byPath.constEnd() || !(found.value()->stamp == stamp))
        return false;
    // Moves the node itself to the front, so the iterator in the hash still points to it.
    kept.entries.splice(kept.entries.begin(), kept.entries, found.value());
    const Picture& entry = kept.entries.front().picture;
    picture.image = entry.image;
    if (withPixmaps) {
        picture.pixmap = entry.pixmap;
        picture.icon = entry.icon;
    }
    return true;
}

void keep(const QByteArray& path, const FileStamp& stamp, const Picture& picture)
{
    if (!stamp.settled || !onApplicationThread() || !isOn())
        return;
    Store& kept = store();
    const QMutexLocker lock(&kept.mutex);
    if (!kept.releaseAtExit) {
        // Pixmaps and icons must go before the application does.
        qAddPostRoutine(releaseAll);
        kept.releaseAtExit = true;
    }
    const auto found = kept.byPath.find(path);
    // The old entry goes before the size check, so a new picture too large to keep still ends the
    // stale one.
    if (found != kept.byPath.end())
        dropLocked(kept, found.value());
    const qint64 bytes = bytesOf(picture);
    if (bytes > kMaxBytes)
        return;
    kept.entries.push_front(Entry{path, stamp, picture, bytes});
    kept.byPath.insert(path, kept.entries.begin());
    kept.bytes += bytes;
    // Ends at the latest with the new entry alone, which fits both limits by the check above. With
    // 256 files kept, a 257th pushes out the last in the list.
    while (kept.entries.size() > kMaxFiles || kept.bytes > kMaxBytes)
        dropLocked(kept, std::prev(kept.entries.end()));
    checkStore(kept);
}

} // namespace ImageCache
} // namespace KivDravoGui
