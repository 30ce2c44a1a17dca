// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "kivdravogui_export.h"

#include <QByteArray>
#include <QModelIndex>
#include <QModelIndexList>
#include <QObject>
#include <QString>

#include <memory>

class QUndoStack;

namespace KivDravoGui {

class KivDravoGui_TreeModel;
class KivDravoGui_TreeView;

/// Records what the user changes in a tree model's document as steps of an
/// undo stack that the host owns, one step per user action:
///
/// - every value the model's setData() writes (an editor's commit, a check
///   box's flip, the host's own setData() calls), as a step of its own;
/// - the expanded marks (ATTR_IS_EXPANDED) a tree view over the model writes
///   when the user expands or collapses rows, those of one event (a row, a
///   subtree, Expand All) as one step; on by default, see setRecordsExpansion()
///   (a view whose expanded marks are read only writes none, so records none);
/// - the hidden marks (ATTR_IS_VISIBLE) written through hideRows(),
///   showHiddenRows() and setVisibleMark(), one step per call.
///
/// Undo and redo write the recorded bytes back into the elements themselves,
/// so a value that is not valid UTF-8 comes back unchanged, and a VALUE or a
/// mark that was absent is removed again; then the model announces the cell
/// with dataChanged() (valueWritten() is not emitted: it tells of edits) and
/// the view shows restored marks. Nothing is written through setData().
///
/// A recorder is a child of its model and goes with it. The steps refer to
/// the model's rows: when the model is reset (a new document, clear()) or
/// deleted, the recorder clears the undo stack if any of its steps are on it.
/// \code
/// connect(panel, &KivDravoGui_DisplayPanel::modelReplaced, [&](KivDravoGui_TreeModel* model) {
///     auto* recorder = new KivDravoGui_UndoRecorder(model, &undoStack);
///     recorder->setView(panel->getTreeView());
/// });
/// \endcode
class KIVDRAVOGUI_EXPORT KivDravoGui_UndoRecorder : public QObject
{
    Q_OBJECT

public:
    /// Records the changes of \a model's document on \a undoStack, which
    /// stays the host's. The recorder becomes a child of \a model; a model has
    /// at most one recorder, the one made last.
    /// \param model the tree model whose writes are recorded
    /// \param undoStack the host's undo stack
    KivDravoGui_UndoRecorder(KivDravoGui_TreeModel* model, QUndoStack* undoStack);
    /// Clears the undo stack if it holds steps of this recorder.
    ~KivDravoGui_UndoRecorder() override;

    /// The recorder of \a model, or null.
    /// \param model a tree model
    static KivDravoGui_UndoRecorder* recorderOf(const KivDravoGui_TreeModel* model);

    /// The model whose changes are recorded.
    KivDravoGui_TreeModel* model() const;
    /// The host's undo stack; null once it is deleted.
    QUndoStack* undoStack() const;

    /// The view in which the hidden marks this recorder writes, undoes and
    /// redoes are shown at once (its rows are hidden and shown as the marks
    /// say). Without one the host shows them, with the view's
    /// applyFilterSettings() for example. Expanded marks are put back into
    /// the view that wrote them, whether it is set here or not.
    /// \param view a view over the model, directly or behind a sort/filter proxy; null for none
    void setView(KivDravoGui_TreeView* view);
    /// The view set with setView(), or null.
    KivDravoGui_TreeView* view() const;

    /// Whether the expanded marks that views write when the user expands or
    /// collapses rows are recorded; true at first. With false, expanding and
    /// collapsing put nothing on the stack.
    /// \param on true to record them
    void setRecordsExpansion(bool on);
    /// True while expanded marks are recorded.
    bool recordsExpansion() const;

    // hiding rows
    /// Marks the sets of \a rows hidden (VALUE_FALSE) as one step, or with
    /// \a hidden false removes their hidden marks. Rows whose mark already says
    /// so are left alone; false, recording nothing, when none is left.
    /// \param rows indexes of the model or of a sort/filter proxy over it; any column
    /// \param hidden true to hide, false to show
    bool hideRows(const QModelIndexList& rows, bool hidden = true);
    /// Removes every hidden mark of the model's sets as one step; false when
    /// no set is hidden.
    bool showHiddenRows();
    /// Writes \a mark as the ATTR_IS_VISIBLE text of the set of \a row, as one
    /// step; a null \a mark removes the attribute. False when \a row has no
    /// set or its mark is those bytes already.
    /// \param row an index of the model or of a sort/filter proxy over it
    /// \param mark the text, as the document's bytes; null to remove it
    bool setVisibleMark(const QModelIndex& row, const QByteArray& mark);

Q_SIGNALS:
    /// Emitted after an undo or a redo wrote a cell's value back, after the
    /// model's dataChanged().
    /// \param index the cell, of the model
    /// \param oldValue the text before; a null string when VALUE was absent
    /// \param newValue the text now; a null string when VALUE was removed
    void valueRestored(const QModelIndex& index, const QString& oldValue, const QString& newValue);
    /// Emitted for each mark this recorder writes: by hideRows(),
    /// showHiddenRows(), setVisibleMark() and by every undo and redo of a
    /// step of marks, after all of the step's marks are written and shown.
    /// \param row column 0 of the set's row, of the model; invalid for a set without shown row
    /// \param attribute ATTR_IS_VISIBLE or ATTR_IS_EXPANDED
    /// \param oldMark the text before; a null string when the mark was absent
    /// \param newMark the text now; a null string when the mark was removed
    void markWritten(const QModelIndex& row, const QString& attribute, const QString& oldMark,
                     const QString& newMark);

private:
    friend struct UndoRecording;
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace KivDravoGui
