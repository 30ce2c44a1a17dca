// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "DocumentLoader.h"
#include "DocumentSaver.h"
#include "RecoveryJournal.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

#include <boost/shared_ptr.hpp>

class QUndoStack;

namespace Tessel {
class TesselElement;
}

namespace KivDravoViewer {

class DiskFile;
class ViewerModel;

/// The open document: its elements, its rows, the file it came from and
/// whether it has changes that are not saved. Reads and writes the file.
class DocumentSession : public QObject
{
    Q_OBJECT

public:
    /// A session whose edits are recorded on \a undoStack (not owned) and,
    /// unless \a journalFolder is null, kept in recovery journals there (the
    /// user's application data when empty).
    DocumentSession(QUndoStack* undoStack, const QString& journalFolder, QObject* parent = nullptr);
    ~DocumentSession() override;

    // the document
    Tessel::TesselElement* document() const { return m_document.get(); }
    ViewerModel* model() const { return m_model; }
    /// The file, absolute; empty when no document is open.
    QString filePath() const { return m_filePath; }
    /// True when the document has changes that are not saved, its file
    /// was removed or moved away while it is open, or the user kept this
    /// version over another program's change of the file.
    bool isModified() const;
    /// The user keeps the document as it is over another program's change
    /// of its file: it differs from the file until it is saved or read again.
    void keepOverChangeOnDisk() { m_keptOverChange = true; }
    /// The file on disk, watched for changes by others.
    DiskFile* disk() const { return m_disk; }
    /// The recovery journal of the unsaved edits; null when none are kept.
    RecoveryJournal* journal() const { return m_journal; }
    /// The name of the file this document is a copy of (recovered edits
    /// opened apart from their file); empty for a document of its own.
    QString copyOf() const;
    /// The file Save As proposes: the document's own, or for a copy a new
    /// name beside the file it is a copy of ("design (copy).xml").
    QString proposedSavePath() const;
    /// The recovery journals that earlier sessions of the open document left, newest first.
    QStringList keptJournals() const;
    /// What the journal \a contents, left by an earlier session, holds for
    /// the document just opened (\a loaded): a damaged file, edits of this
    /// very content of the file, or edits of a content it had before.
    enum class KeptEdits { Damaged, Applying, Stale };
    KeptEdits keptEdits(const RecoveryJournal::Contents& contents, const LoadedDocument& loaded) const;
    /// Removes the journal \a kept an earlier session left.
    void forgetKeptEdits(const RecoveryJournal::Contents& kept);
    /// Makes the edits \a kept again, as one undo step, and keeps them in
    /// this session's journal; \a asCopy first parts the document from its
    /// file: it becomes a copy of it that is saved under another name.
    /// \a marksApplied runs when marks were written. Returns how many were applied.
    int restoreKeptEdits(const RecoveryJournal::Contents& kept, bool asCopy, const std::function<void()>& marksApplied);

    // reading and writing
    /// Reads \a path (and its view settings when \a withViewSettings) into a
    /// new document without touching the open one.
    LoadedDocument load(const QString& path, bool withViewSettings);
    DocumentLoader* loader() const { return m_loader; }
    /// Makes \a loaded the open document, read from \a path; returns the
    /// model it replaces, for the caller to free (DocumentLoader::dispose())
    /// once no view shows it.
    ViewerModel* install(const LoadedDocument& loaded, const QString& path);
    /// Forgets the edits of the open document (its undo steps).
    void discardChanges();
    /// Closes the open document: forgets its edits, its file and its
    /// journal. Returns its model, for the caller to free
    /// (DocumentLoader::dispose()) once no view shows it.
    ViewerModel* close();
    /// Writes the document to \a path and makes it the current file; false
    /// with \a error set when it could not be written (the file is then
    /// unchanged), false with \a error empty when the save was cancelled
    /// (DocumentSaver::cancel(); the file unchanged too). Saved but not known
    /// to have reached the disk, it returns true with \a warning saying so;
    /// else \a warning is cleared. The text is made at once, the file
    /// written on a thread of its own while this one handles its events: the
    /// caller takes no edits meanwhile.
    bool write(const QString& path, QString* error, QString* warning = nullptr);
    DocumentSaver* saver() const { return m_saver; }

private:
    QUndoStack* m_undoStack;
    DocumentLoader* m_loader;
    DocumentSaver* m_saver;
    DiskFile* m_disk;
    RecoveryJournal* m_journal = nullptr;
    // The file a copy was parted from; empty for a document of its own.
    QString m_copyOf;
    ViewerModel* m_model = nullptr;
    boost::shared_ptr<Tessel::TesselElement> m_document;
    QString m_filePath;
    bool m_keptOverChange = false;
};

} // namespace KivDravoViewer
