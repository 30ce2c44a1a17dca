#pragma once

#include <KivDravoGui_EventManager.h>

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVector>

#include <functional>

class QUndoStack;

class QTimer;

namespace KivDravoViewer {

class ViewerModel;

/// The unsaved edits of the open document, kept in a small file beside the
/// user's data so that a crash loses none of them: each change is appended
/// as one line (which cell or row, which attribute, the old and new value),
/// written out within a second. The file is made only once there is a
/// change, private to the user, and never through a link planted in its place.
class RecoveryJournal : public QObject, public KivDravoGui::KivDravoGui_IEventManagerListener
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
    };

    /// Journals kept in \a folder; the user's application data when empty.
    explicit RecoveryJournal(const QString& folder = QString(), QObject* parent = nullptr);
    ~RecoveryJournal() override;

    /// The journal file of \a document.
    QString pathFor(const QString& document) const;
    /// Reads the journal file \a path.
    static Contents read(const QString& path);
    /// Makes the changes of \a contents again in \a model, as one step on
    /// \a undoStack; \a marksApplied runs when marks were written. Returns
    /// how many changes found their cell or row.
    static int replay(const Contents& contents, ViewerModel& model, QUndoStack& undoStack,
                      const std::function<void()>& marksApplied);

    /// Records the changes of \a model, read from \a document whose file
    /// had the hash \a fileHash; the file is made at the first change.
    void start(ViewerModel* model, const QString& document, const QByteArray& fileHash);
    /// Records nothing more; the file stays.
    void stop();
    /// Removes the file this journal made, and what it has not written yet:
    /// the edits so far need no recovery. The next change starts a new file.
    void discard();
    /// Writes out what is recorded but not yet written.
    void flush();
    /// True while changes are recorded.
    bool isRecording() const { return m_model != nullptr; }

    void handleEvents(std::vector<KivDravoGui::KivDravoGui_Event*> events) override;
    void handleEvent(KivDravoGui::KivDravoGui_Event* event) override;

signals:
    /// The journal could not be written; edits are no longer kept for recovery.
    void failed(const QString& message);

private:
    void append(const Record& record);
    bool open();

    QString m_folder;
    ViewerModel* m_model = nullptr;
    QString m_document;
    QByteArray m_fileHash;
    QByteArray m_pending;
    QTimer* m_flushTimer;
    int m_fd = -1;
    QString m_path;
    bool m_failed = false;
};

} // namespace KivDravoViewer
