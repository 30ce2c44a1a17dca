// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "DiskFile.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace KivDravoViewer {

namespace {

const int kSettleMs = 200;
// The content's hash; recovery journals keep it, so it stays as it is.
const QCryptographicHash::Algorithm kHash = QCryptographicHash::Sha1;
// Hashed a piece at a time, so that a stop is seen soon.
const qint64 kHashPiece = qint64(1) << 20;

} // namespace

FileFingerprint fingerprintOf(const QString& path, bool hashed, const std::atomic<bool>* stop)
{
    FileFingerprint print;
    const QFileInfo info(path);
    if (!info.isFile())
        return print;
    print.exists = true;
    print.size = info.size();
    print.modified = info.lastModified().toMSecsSinceEpoch();
    if (!hashed)
        return print;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return print;
    QCryptographicHash hash(kHash);
    for (;;) {
        if (stop && *stop)
            return print;
        const QByteArray piece = file.read(kHashPiece);
        if (piece.isEmpty())
            break;
        hash.addData(piece);
    }
    if (file.error() == QFileDevice::NoError)
        print.hash = hash.result();
    return print;
}

TracedFingerprint::TracedFingerprint(const std::atomic<bool>* stop)
    : m_hash(kHash)
    , m_stop(stop)
{
    m_trace.bytes = [this](const char* data, std::size_t size) {
        for (std::size_t done = 0; done < size; done += std::size_t(kHashPiece)) {
            if (m_stop && *m_stop)
                return;
            const std::size_t piece = std::min<std::size_t>(size - done, std::size_t(kHashPiece));
#if QT_VERSION >= QT_VERSION_CHECK(6, 3, 0)
            m_hash.addData(QByteArrayView(data + done, qsizetype(piece)));
#else
            m_hash.addData(data + done, int(piece));
#endif
        }
        m_hashed = true;
    };
}

FileFingerprint TracedFingerprint::result() const
{
    FileFingerprint print;
    if (!m_trace.regular)
        return print;
    print.exists = true;
    print.size = qint64(m_trace.size);
    print.modified = m_trace.modified / 1000000;
    if (m_hashed)
        print.hash = m_hash.result();
    return print;
}

bool isReadOnlyFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    const QFile::Permissions writeBits = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    return !info.isWritable() || !(info.permissions() & writeBits);
}

DiskFile::DiskFile(QObject* parent)
    : QObject(parent)
    , m_watcher(new QFileSystemWatcher(this))
    , m_settle(new QTimer(this))
{
    m_settle->setSingleShot(true);
    m_settle->setInterval(kSettleMs);
    connect(m_settle, &QTimer::timeout, this, &DiskFile::check);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &DiskFile::slotTouched);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &DiskFile::slotTouched);
}

DiskFile::~DiskFile()
{
    if (m_hashing) {
        *m_hashStop = true;
        m_hashing->wait();
        delete m_hashing;
    }
}

void DiskFile::watch(const QString& path, const FileFingerprint& known)
{
    stop();
    m_path = path;
    m_known = known;
    m_announced = known.hash;
    m_readOnly = isReadOnlyFile(path);
    arm();
}

void DiskFile::stop()
{
    m_settle->stop();
    if (!m_watcher->files().isEmpty())
        m_watcher->removePaths(m_watcher->files());
    if (!m_watcher->directories().isEmpty())
        m_watcher->removePaths(m_watcher->directories());
    m_path.clear();
    m_known = FileFingerprint();
    m_announced.clear();
    m_readOnly = false;
    m_missing = false;
    // A hash under way is of a file no longer watched.
    if (m_hashStop)
        *m_hashStop = true;
    m_checkAgain = false;
}

bool DiskFile::changedOnDisk() const
{
    return !m_path.isEmpty() && differsFrom(fingerprintOf(m_path));
}

bool DiskFile::differsFrom(const FileFingerprint& now) const
{
    // A file gone is no content of someone else's to overwrite.
    if (m_path.isEmpty() || !now.exists)
        return false;
    return now.size != m_known.size || now.hash != m_known.hash;
}

void DiskFile::arm()
{
    // A file replaced by a rename is a new file: the watch of the old one is gone.
    if (QFileInfo::exists(m_path) && !m_watcher->files().contains(m_path))
        m_watcher->addPath(m_path);
    // The folder tells when the file comes back after it was removed or renamed away.
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!m_watcher->directories().contains(folder))
        m_watcher->addPath(folder);
}

void DiskFile::slotTouched()
{
    if (m_path.isEmpty())
        return;
    arm();
    m_settle->start();
}

void DiskFile::check()
{
    if (m_path.isEmpty())
        return;
    arm();
    const bool readOnly = isReadOnlyFile(m_path);
    if (readOnly != m_readOnly) {
        m_readOnly = readOnly;
        emit readOnlyChanged(readOnly);
    }
    // Anything in the folder wakes the watch; the file's own size and time
    // tell cheaply that it is not what changed.
    const FileFingerprint stat = fingerprintOf(m_path, false);
    if (stat.exists == m_missing) {
        m_missing = !stat.exists;
        emit missingChanged(m_missing);
    }
    if (!stat.exists || (stat.size == m_known.size && stat.modified == m_known.modified))
        return;
    hashAside();
}

void DiskFile::hashAside()
{
    // One hash at a time; a touch meanwhile is looked at once it is done.
    if (m_hashing) {
        m_checkAgain = true;
        return;
    }
    // Hashing a large file would hold up the window: it is done from a copy of the name.
    const QString path = m_path;
    auto now = std::make_shared<FileFingerprint>();
    auto stop = std::make_shared<std::atomic<bool>>(false);
    m_hashStop = stop;
    m_hashing = QThread::create([path, now, stop]() { *now = fingerprintOf(path, true, stop.get()); });
    connect(m_hashing, &QThread::finished, this, [this, now, stop]() {
        m_hashing->wait();
        delete m_hashing;
        m_hashing = nullptr;
        m_hashStop.reset();
        if (!*stop)
            hashed(*now);
        if (m_checkAgain) {
            m_checkAgain = false;
            check();
        }
    });
    m_hashing->start();
}

void DiskFile::hashed(const FileFingerprint& now)
{
    // Only the time changed, or someone wrote back what the viewer knows.
    if (now.size == m_known.size && now.hash == m_known.hash) {
        m_known = now;
        return;
    }
    if (now.hash == m_announced)
        return;
    m_announced = now.hash;
    emit changed();
}

} // namespace KivDravoViewer
