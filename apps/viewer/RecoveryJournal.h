// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QModelIndex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class QUndoStack;

class QTimer;

namespace Tessel {
class TesselElement;
}

namespace KivDravoViewer {

class ViewerModel;

/// The unsaved edits of the open document, kept in a small file beside the
/// user's data so that a crash loses none of them: each change is appended
/// as one line (which cell or row, which attribute, the old and new value),
/// written out within a second. The file is made only once there is a
/// change, private to the user, and never through a link planted in its place.
///
/// Each session of a document holds a lock of its own in the journals'
/// folder while it lives, and writes its own journal: a journal whose lock
/// is held belongs to a live session and is never offered nor removed; one
/// whose lock is gone was left by a session that ended.
class RecoveryJournal : public QObject
{
    Q_OBJECT

public:
    /// One change: a cell's VALUE or a row's IS_VISIBLE mark.
    struct Record
    {
        enum Kind { Value, Mark } kind = Value;
        /// Row numbers from the top level down.
        QVector<int> row;
        /// The cell's column; -1 for a mark.
        int column = -1;
        /// Null where there was, or is, no attribute.
        QString oldValue;
        QString newValue;
    };

    /// What a journal file holds.
    struct Contents
    {
        /// False when the file could not be read or is no journal.
        bool valid = false;
        /// The document the edits were made to, and the hash of its file then.
        QString document;
        QByteArray fileHash;
        QVector<Record> records;
        /// When the journal was last written: its last edit, written within a second of it.
        QDateTime lastWritten;
        /// The file read, and which file it was, so that only that one is ever removed.
        QString path;
        quint64 device = 0;
        quint64 inode = 0;
    };

    /// What the journal does with the edits of its model.
    enum class State {
        /// No document: nothing is recorded.
        Idle,
        /// The edits of the open document are recorded.
        Recording,
        /// As Recording; the journal began with the edits a session that ended left.
        Adopted,
        /// As Adopted, for a copy of the document parted from its file: the
        /// journal still names the file, whose opening offers it again.
        Copy,
    };

    /// Journals kept in \a folder; the user's application data when empty.
    explicit RecoveryJournal(const QString& folder = QString(), QObject* parent = nullptr);
    ~RecoveryJournal() override;

    /// The journal file of the first session of \a document.
    QString pathFor(const QString& document) const;
    /// The journals that sessions of \a document which ended left, newest
    /// first; never a live session's.
    QStringList keptJournals(const QString& document) const;
    /// True when another session, in this process or another, has \a document open.
    bool isOpenElsewhere(const QString& document) const;
    /// Reads the journal file \a path.
    static Contents read(const QString& path);
    /// Removes the kept journal \a kept was read from, unless a live session
    /// owns it or another file took its place since. True when it is gone.
    bool forget(const Contents& kept) const;
    /// Makes the changes of \a contents again in \a model, as one step on
    /// \a undoStack; \a marksApplied runs when marks were written. Returns
    /// how many changes were applied.
    static int replay(const Contents& contents, ViewerModel& model, QUndoStack& undoStack,
                      const std::function<void()>& marksApplied);

    /// Records the changes of \a model, read from \a document whose file
    /// had the hash \a fileHash; the file is made at the first change.
    void start(ViewerModel* model, const QString& document, const QByteArray& fileHash);
    /// Takes over the edits \a kept left by a session that ended: makes them
    /// again in the recorded model (replay()), writes them to this session's
    /// journal and only then removes the kept file. \a asCopy: the document
    /// is a copy of its file (State::Copy). Returns how many changes were applied.
    int adopt(const Contents& kept, bool asCopy, QUndoStack& undoStack, const std::function<void()>& marksApplied);
    /// Records nothing more; the file stays, and the lock goes.
    void stop();
    /// Removes the file this journal made, and what it has not written yet:
    /// the edits so far need no recovery. The next change starts a new file.
    void discard();
    /// Writes out what is recorded but not yet written.
    void flush();
    State state() const { return m_state; }
    /// True while changes are recorded.
    bool isRecording() const { return m_state != State::Idle; }
    /// The journal file of this session; empty when idle.
    QString path() const { return m_path; }

signals:
    /// The journal could not be written; edits are no longer kept for recovery.
    void failed(const QString& message);

private:
    void slotCellChanged(const QModelIndex& cell, const QString& oldValue);
    void slotMarkChanged(Tessel::TesselElement* set, const QString& oldMark);
    void append(const Record& record);
    bool open();
    void fail(const QString& path, int error);
    // The start of the names of the journals and locks of \a document.
    QString stemOf(const QString& document) const;
    // The journal or lock of the session \a slot (from 1) of \a document.
    QString slotPath(const QString& document, int slot, const char* suffix) const;

    QString m_folder;
    State m_state = State::Idle;
    QPointer<ViewerModel> m_model;
    QString m_document;
    QByteArray m_fileHash;
    QByteArray m_pending;
    QTimer* m_flushTimer;
    int m_fd = -1;
    // The lock this session holds while it lives, and its file.
    int m_lockFd = -1;
    QString m_lockPath;
    // Why no lock could be taken.
    int m_lockError = 0;
    QString m_path;
    bool m_failed = false;
};

} // namespace KivDravoViewer
