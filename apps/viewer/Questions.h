// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QDateTime>
#include <QString>

class QWidget;

namespace KivDravoViewer {

/// What the window asks the user about the open document.
enum class Question {
    /// Changes not saved: save them first?
    SaveChanges,
    /// Someone else changed the file; there are no unsaved edits.
    ChangedOnDisk,
    /// Someone else changed the file, and there are unsaved edits.
    ChangedOnDiskWithEdits,
    /// Save, but someone else changed the file since it was read.
    SaveOverChange,
    /// Save, but the file is read-only.
    SaveReadOnly,
    /// Reload, and lose the unsaved edits?
    ReloadWithEdits,
    /// Unsaved edits of an earlier session were kept: restore them?
    Recover,
    /// Unsaved edits were kept, but the file has changed since: only as a copy.
    RecoverAsCopy,
};

/// What to do with unsaved changes.
enum class SaveChoice { Save, Discard, Cancel };

/// The user's answer; each question offers some of these, and Cancel.
enum class Answer { Save, Discard, Reload, Overwrite, SaveAs, Restore, OpenCopy, Cancel };

/// What a question tells beside the document's name.
struct QuestionFacts
{
    /// Recover, RecoverAsCopy: how many edits the journal keeps (0: not told),
    /// and when the last of them reached it.
    int keptEdits = 0;
    QDateTime lastEdit;
};

/// Asks \a question about the document \a fileName, telling \a facts, in a
/// message box whose buttons have mnemonics (Alt+D discards, Alt+S saves, ...).
Answer askQuestion(QWidget* parent, Question question, const QString& fileName,
                   const QuestionFacts& facts = QuestionFacts());

} // namespace KivDravoViewer
