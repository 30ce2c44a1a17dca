// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "DocumentSession.h"

#include "DiskFile.h"
#include "RecoveryJournal.h"
#include "ViewerModel.h"

#include <Tessel/TesselElement.h>
#include <Tessel/TesselInterface.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUndoStack>

#include <string>

namespace KivDravoViewer {

DocumentSession::DocumentSession(QUndoStack* undoStack, const QString& journalFolder, QObject* parent)
    : QObject(parent)
    , m_undoStack(undoStack)
    , m_loader(new DocumentLoader(this))
    , m_saver(new DocumentSaver(this))
    , m_disk(new DiskFile(this))
{
    if (!journalFolder.isNull())
        m_journal = new RecoveryJournal(journalFolder, this);
    // Back at the saved state: nothing is left to recover.
    connect(m_undoStack, &QUndoStack::cleanChanged, this, [this](bool clean) {
        if (clean && m_journal)
            m_journal->discard();
    });
    connect(m_disk, &DiskFile::changed, this, &DocumentSession::slotChangedOnDisk);
}

DocumentSession::~DocumentSession() = default;

bool DocumentSession::isModified() const
{
    // A file gone from the disk holds none of the document any more.
    return !m_undoStack->isClean() || m_disk->isMissing() || m_keptOverChange;
}

LoadedDocument DocumentSession::load(const QString& path, bool withViewSettings)
{
    return m_loader->load(path, m_undoStack, withViewSettings);
}

ViewerModel* DocumentSession::install(const LoadedDocument& loaded, const QString& path)
{
    ViewerModel* previous = m_model;
    m_model = loaded.model;
    m_model->setParent(this);
    m_document = loaded.document;
    m_filePath = path;
    m_copyOf.clear();
    m_keptOverChange = false;
    m_disk->watch(path, loaded.fingerprint);
    if (m_journal)
        m_journal->start(m_model, path, loaded.fingerprint.hash);
    return previous;
}

void DocumentSession::discardChanges()
{
    if (m_journal)
        m_journal->discard();
    m_undoStack->clear();
}

ViewerModel* DocumentSession::close()
{
    discardChanges();
    if (m_journal)
        m_journal->stop();
    m_disk->stop();
    ViewerModel* previous = m_model;
    m_model = nullptr;
    m_document.reset();
    m_filePath.clear();
    m_copyOf.clear();
    m_keptOverChange = false;
    return previous;
}

QString DocumentSession::copyOf() const
{
    return m_copyOf.isEmpty() ? QString() : QFileInfo(m_copyOf).fileName();
}

QString DocumentSession::proposedSavePath() const
{
    if (m_copyOf.isEmpty())
        return m_filePath;
    const QFileInfo original(m_copyOf);
    const QString suffix = original.suffix().isEmpty() ? QString() : QLatin1Char('.') + original.suffix();
    return original.dir().filePath(tr("%1 (copy)").arg(original.completeBaseName()) + suffix);
}

QStringList DocumentSession::keptJournals() const
{
    return m_journal && !m_filePath.isEmpty() ? m_journal->keptJournals(m_filePath) : QStringList();
}

DocumentSession::KeptEdits DocumentSession::keptEdits(const RecoveryJournal::Contents& contents,
                                                      const LoadedDocument& loaded) const
{
    if (!contents.valid)
        return KeptEdits::Damaged;
    // Edits of another content of the file would land on the wrong cells.
    const bool applies = contents.document == m_filePath && contents.fileHash == loaded.fingerprint.hash;
    return applies ? KeptEdits::Applying : KeptEdits::Stale;
}

void DocumentSession::forgetKeptEdits(const RecoveryJournal::Contents& kept)
{
    if (m_journal)
        m_journal->forget(kept);
}

int DocumentSession::restoreKeptEdits(const RecoveryJournal::Contents& kept, bool asCopy,
                                      const std::function<void()>& marksApplied)
{
    if (!m_journal || !m_model)
        return 0;
    if (asCopy) {
        m_copyOf = m_filePath;
        m_filePath.clear();
        m_disk->stop();
    }
    return m_journal->adopt(kept, asCopy, *m_undoStack, marksApplied);
}

bool DocumentSession::write(const QString& path, QString* error, QString* warning)
{
    std::string message;
    TracedFingerprint print;
    // The text is the document as it stands when the text is begun; the
    // file is written from it. The caller holds edits meanwhile; one that
    // gets through while the text is made begins it anew.
    int savedStep = m_undoStack->index();
    const QMetaObject::Connection restart =
        connect(m_undoStack, &QUndoStack::indexChanged, m_saver, &DocumentSaver::restartText);
    const DocumentSaver::Outcome outcome = m_saver->save(
        [this, &savedStep]() {
            savedStep = m_undoStack->index();
            return Tessel::TesselInterface::beginText(m_document.get());
        },
        path, print, &message);
    disconnect(restart);
    if (outcome == DocumentSaver::Outcome::Failed) {
        // A folder that is not there is named, rather than the temporary file that could not be made in it.
        const QString folder = QFileInfo(path).absolutePath();
        if (!QFileInfo(folder).isDir())
            message = tr("the folder %1 does not exist").arg(QDir::toNativeSeparators(folder)).toStdString();
    }
    if (outcome != DocumentSaver::Outcome::Saved) {
        if (error)
            *error = outcome == DocumentSaver::Outcome::Cancelled
                ? QString()
                : tr("%1 was not saved: %2\nThe file on disk is unchanged.")
                      .arg(QDir::toNativeSeparators(path), QString::fromUtf8(message.c_str()));
        return false;
    }
    if (warning)
        *warning = print.trace()->durable
            ? QString()
            : tr("%1 was saved, but %2").arg(QDir::toNativeSeparators(path),
                                              QString::fromUtf8(print.trace()->warning.c_str()));
    m_filePath = path;
    m_copyOf.clear();
    m_keptOverChange = false;
    // What was written, not what the file holds by now: another program's change after the save is still one.
    const FileFingerprint written = print.result();
    m_disk->watch(path, written);
    // The caller holds edits while the file is written; one that got
    // through all the same is not in the file, and stays unsaved and kept.
    if (m_undoStack->index() != savedStep) {
        m_undoStack->resetClean();
        return true;
    }
    if (m_journal) {
        m_journal->discard();
        m_journal->start(m_model, path, written.hash);
    }
    m_undoStack->setClean();
    return true;
}

// saving, with the user's say

Answer DocumentSession::askAlone(Question question, const QuestionFacts& facts)
{
    Q_ASSERT(m_window);
    m_asking = true;
    const Answer answer = m_window->ask(question, facts);
    m_asking = false;
    return answer;
}

bool DocumentSession::maybeSave()
{
    Q_ASSERT(m_window);
    if (!document() || !isModified())
        return true;
    m_asking = true;
    const SaveChoice choice = m_window->askToSave();
    m_asking = false;
    switch (choice) {
    case SaveChoice::Save:
        return save();
    case SaveChoice::Discard:
        return true;
    case SaveChoice::Cancel:
        break;
    }
    return false;
}

bool DocumentSession::save()
{
    Q_ASSERT(m_window);
    if (!document())
        return false;
    if (m_filePath.isEmpty())
        return saveAsChosen();
    // The file holds this document already: writing it again would only move its time.
    if (!isModified() && QFileInfo::exists(m_filePath)) {
        const DiskCheck check = checkDisk();
        if (check == DiskCheck::Cancelled) {
            tellCancelled(m_filePath);
            return false;
        }
        if (check == DiskCheck::Same) {
            m_window->recordViewSettings();
            m_window->showStatus(tr("No changes to save"), 4000);
            return true;
        }
    }
    return saveChecked(m_filePath);
}

bool DocumentSession::saveAs(const QString& path)
{
    if (!document() || path.isEmpty())
        return false;
    return saveChecked(QFileInfo(path).absoluteFilePath());
}

bool DocumentSession::saveAsChosen()
{
    Q_ASSERT(m_window);
    const QString path = m_window->chooseFileToSave();
    return !path.isEmpty() && saveAs(path);
}

bool DocumentSession::saveChecked(const QString& path)
{
    Answer answer = Answer::Overwrite;
    const DiskCheck check = path == m_filePath ? checkDisk() : DiskCheck::Same;
    if (check == DiskCheck::Cancelled) {
        tellCancelled(path);
        return false;
    }
    if (check == DiskCheck::Changed)
        answer = askAlone(Question::SaveOverChange);
    else if (isReadOnlyFile(path))
        answer = askAlone(Question::SaveReadOnly);
    switch (answer) {
    case Answer::Overwrite:
        return writeAndTell(path);
    case Answer::Reload:
        m_window->showFileAgain();
        return false;
    case Answer::SaveAs: {
        const QString other = m_window->chooseFileToSave();
        if (other.isEmpty())
            return false;
        // The same file chosen again: the user means to overwrite it.
        return QFileInfo(other).absoluteFilePath() == path ? writeAndTell(path) : saveAs(other);
    }
    default:
        return false;
    }
}

DocumentSession::DiskCheck DocumentSession::checkDisk()
{
    const QString file = m_disk->path();
    if (file.isEmpty())
        return DiskCheck::Same;
    // The hash of a large file would hold up the window: it is taken aside,
    // from a copy of the name, while the window takes no change.
    FileFingerprint now;
    m_window->beginWrite();
    const bool done = m_saver->runAside([&file, &now](const std::atomic<bool>& stop) {
        now = fingerprintOf(file, true, &stop);
    });
    m_window->endWrite();
    if (!done)
        return DiskCheck::Cancelled;
    return m_disk->differsFrom(now) ? DiskCheck::Changed : DiskCheck::Same;
}

void DocumentSession::tellCancelled(const QString& path)
{
    m_window->showStatus(tr("Saving %1 was cancelled; the file is unchanged").arg(QDir::toNativeSeparators(path)),
                         4000);
}

bool DocumentSession::writeAndTell(const QString& path)
{
    QString error;
    QString warning;
    // The file is written while the window handles its events; the edits
    // wait, so that the file and the undo stack's saved state agree.
    m_window->beginWrite();
    const bool saved = write(path, &error, &warning);
    m_window->endWrite();
    if (!saved) {
        if (error.isEmpty())
            tellCancelled(path);
        else
            m_window->reportError(tr("Cannot save the document"), error);
        return false;
    }
    m_window->documentSaved(path);
    m_window->showStatus(tr("Saved %1").arg(QDir::toNativeSeparators(path)), 4000);
    if (!warning.isEmpty())
        m_window->reportError(tr("Saved, with a warning"), warning);
    return true;
}

bool DocumentSession::mayReload()
{
    return !isModified() || askAlone(Question::ReloadWithEdits) == Answer::Reload;
}

void DocumentSession::slotChangedOnDisk()
{
    if (!m_window || m_asking || m_loader->isLoading() || m_saver->isSaving() || !document())
        return;
    const Answer answer = askAlone(isModified() ? Question::ChangedOnDiskWithEdits : Question::ChangedOnDisk);
    switch (answer) {
    case Answer::Reload:
        m_window->showFileAgain();
        break;
    case Answer::Overwrite:
        writeAndTell(m_filePath);
        break;
    case Answer::SaveAs:
        saveAsChosen();
        break;
    default:
        // Kept: the document is no longer what the file holds.
        keepOverChangeOnDisk();
        m_window->documentStateChanged();
        break;
    }
}

void DocumentSession::offerRecovery(const LoadedDocument& loaded)
{
    Q_ASSERT(m_window);
    if (!m_journal)
        return;
    if (m_journal->isOpenElsewhere(m_filePath))
        m_window->reportNotice(tr("%1 is open in another window too; that window keeps its own unsaved edits.")
                                   .arg(QDir::toNativeSeparators(m_filePath)));
    // One journal at a time, the newest first, until one is restored or left for later.
    for (const QString& path : keptJournals()) {
        const RecoveryJournal::Contents contents = RecoveryJournal::read(path);
        const KeptEdits kept = keptEdits(contents, loaded);
        if (kept == KeptEdits::Damaged) {
            m_window->reportNotice(tr("A damaged recovery journal was left alone: %1")
                                       .arg(QDir::toNativeSeparators(path)));
            continue;
        }
        const bool applies = kept == KeptEdits::Applying;
        QuestionFacts facts;
        facts.keptEdits = static_cast<int>(contents.records.size());
        facts.lastEdit = contents.lastWritten;
        const Answer answer = askAlone(applies ? Question::Recover : Question::RecoverAsCopy, facts);
        if (answer == Answer::Discard) {
            forgetKeptEdits(contents);
            continue;
        }
        if ((answer != Answer::Restore || !applies) && answer != Answer::OpenCopy)
            return;
        const int restored = restoreKeptEdits(contents, answer == Answer::OpenCopy,
                                              [this]() { m_window->marksRestored(); });
        m_window->documentStateChanged();
        m_window->showStatus(tr("Restored %n unsaved edit(s)", nullptr, restored), 6000);
        return;
    }
}

} // namespace KivDravoViewer
