// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "DocumentLoader.h"
#include "DocumentSaver.h"
#include "Questions.h"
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

/// What a document session needs of the window that shows its document,
/// to ask the user, tell them what happened and show the document again.
class SessionWindow
{
public:
    /// Asks what to do with unsaved changes.
    virtual SaveChoice askToSave() = 0;
    /// Asks \a question about the document, telling \a facts.
    virtual Answer ask(Question question, const QuestionFacts& facts) = 0;
    /// Asks for a file to save to; empty when the user cancels.
    virtual QString chooseFileToSave() = 0;
    /// Shows an error, a notice that needs no answer, a passing message.
    virtual void reportError(const QString& title, const QString& text) = 0;
    virtual void reportNotice(const QString& text) = 0;
    virtual void showStatus(const QString& text, int milliseconds) = 0;
    /// Reads the document's file again and shows it in place of the open document.
    virtual bool showFileAgain() = 0;
    /// Keeps the view's arrangement beside the document's file.
    virtual void recordViewSettings() = 0;
    /// The file is being written: the window takes no change to the
    /// document and offers Cancel until endWrite().
    virtual void beginWrite() = 0;
    virtual void endWrite() = 0;
    /// The document was saved to \a path, which is now its file.
    virtual void documentSaved(const QString& path) = 0;
    /// The file, the copy it is of or whether it is modified may have changed.
    virtual void documentStateChanged() = 0;
    /// Restored edits wrote marks that hide or show rows.
    virtual void marksRestored() = 0;

protected:
    ~SessionWindow() = default;
};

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
    /// The window (not owned) that the saves, the questions and the
    /// recovery offer below go through; they need one.
    void setWindow(SessionWindow* window) { m_window = window; }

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
    /// else \a warning is cleared. The text is made in slices between this
    /// thread's events, the file written on a thread of its own: the caller
    /// takes no edits meanwhile. Asks nothing: save() and saveAs() ask first.
    bool write(const QString& path, QString* error, QString* warning = nullptr);
    DocumentSaver* saver() const { return m_saver; }

    // saving, with the user's say
    /// Asks what to do with unsaved changes, and saves them when told to;
    /// false when the document is to stay as it is (Cancel, or the save failed).
    bool maybeSave();
    /// Saves to the current file (asks for a name when there is none);
    /// an unmodified document that the file holds already is not written.
    bool save();
    /// Saves to \a path and makes it the current file.
    bool saveAs(const QString& path);
    /// Asks for a file and saves to it.
    bool saveAsChosen();
    /// True when the document may be read again: it has no unsaved edits,
    /// or the user lets them go.
    bool mayReload();
    /// Offers the unsaved edits that journals of earlier sessions kept for
    /// the document just opened (\a loaded), one at a time, newest first.
    void offerRecovery(const LoadedDocument& loaded);
    /// True while a question of the session is open.
    bool isAsking() const { return m_asking; }

private:
    // Saves to \a path after asking when that would replace someone else's
    // change or a read-only file.
    bool saveChecked(const QString& path);
    // Whether the file holds what the session read or wrote last, found by
    // hashing it on a thread of its own while the window is held.
    enum class DiskCheck { Same, Changed, Cancelled };
    DiskCheck checkDisk();
    // Tells that the save to \a path was cancelled, the file left as it was.
    void tellCancelled(const QString& path);
    // Writes the file, then tells what happened.
    bool writeAndTell(const QString& path);
    // Asks \a question; no other question opens while it is open.
    Answer askAlone(Question question, const QuestionFacts& facts = QuestionFacts());
    void slotChangedOnDisk();

    SessionWindow* m_window = nullptr;
    // A question is open: changes on disk seen meanwhile wait for the next save,
    // which checks the file again.
    bool m_asking = false;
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
