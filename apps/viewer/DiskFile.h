// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <Tessel/TesselInterface.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class QFileSystemWatcher;
class QThread;
class QTimer;

namespace KivDravoViewer {

/// What a file held at one moment: enough to tell whether it was changed since.
struct FileFingerprint
{
    bool exists = false;
    qint64 size = -1;
    /// Modification time, in milliseconds since the epoch.
    qint64 modified = 0;
    /// Hash of the content; empty when not taken.
    QByteArray hash;
};

/// The fingerprint of \a path now; its content hashed when \a hashed,
/// unless \a stop (when given) is set meanwhile: then without a hash.
FileFingerprint fingerprintOf(const QString& path, bool hashed = true, const std::atomic<bool>* stop = nullptr);

/// The fingerprint of the bytes a read or a save of the XML layer passes
/// through trace(), with the file as the descriptor they went through saw it.
class TracedFingerprint
{
public:
    /// Hashing stops, leaving no hash, once \a stop (when given) is set.
    explicit TracedFingerprint(const std::atomic<bool>* stop = nullptr);
    TracedFingerprint(const TracedFingerprint&) = delete;
    TracedFingerprint& operator=(const TracedFingerprint&) = delete;

    /// For TesselInterface::readFromFileWithProgress() or writeToFile().
    Tessel::TesselInterface::FileTrace* trace() { return &m_trace; }
    /// What the read or save told; nothing of a pipe or device, as fingerprintOf().
    FileFingerprint result() const;

private:
    Tessel::TesselInterface::FileTrace m_trace;
    QCryptographicHash m_hash;
    const std::atomic<bool>* m_stop;
    bool m_hashed = false;
};

/// True when the user may not write \a path, or its mode has no write bit
/// (which is how a file is read-only to root too).
bool isReadOnlyFile(const QString& path);

/// The open document's file on disk: what it held when the viewer read or
/// wrote it last, and a watch that tells when someone else changes it.
class DiskFile : public QObject
{
    Q_OBJECT

public:
    explicit DiskFile(QObject* parent = nullptr);
    ~DiskFile() override;

    /// Watches \a path, which holds what \a known describes.
    void watch(const QString& path, const FileFingerprint& known);
    /// Watches nothing.
    void stop();
    /// The file watched; empty when none.
    QString path() const { return m_path; }
    /// True when the file holds something else than the viewer read or wrote
    /// last. Hashes the file: see differsFrom() for doing that elsewhere.
    bool changedOnDisk() const;
    /// True when \a now, the fingerprint of the watched file taken lately
    /// (on any thread, with fingerprintOf()), is of something else than the
    /// viewer read or wrote last; a file gone is no such thing.
    bool differsFrom(const FileFingerprint& now) const;
    /// True when the watched file is read-only (see isReadOnlyFile()).
    bool isReadOnly() const { return m_readOnly; }
    /// True when the watched file was removed or moved away since it was watched.
    bool isMissing() const { return m_missing; }

signals:
    /// Someone else changed the file; announced once for each new content.
    void changed();
    /// The file became read-only, or writable again.
    void readOnlyChanged(bool readOnly);
    /// The file was removed or moved away, or is back.
    void missingChanged(bool missing);

private:
    void slotTouched();
    void check();
    void arm();
    // Hashes the watched file on a thread of its own; its fingerprint \a now
    // comes back to hashed(), unless the watch was stopped or changed meanwhile.
    void hashAside();
    void hashed(const FileFingerprint& now);

    QFileSystemWatcher* m_watcher;
    // Writers replace a file in steps: look once they pause.
    QTimer* m_settle;
    QString m_path;
    FileFingerprint m_known;
    // The content last announced by changed(), so that it is announced once.
    QByteArray m_announced;
    bool m_readOnly = false;
    bool m_missing = false;
    // The hash under way and what stops it; the file was touched again meanwhile.
    QThread* m_hashing = nullptr;
    std::shared_ptr<std::atomic<bool>> m_hashStop;
    bool m_checkAgain = false;
};

} // namespace KivDravoViewer
