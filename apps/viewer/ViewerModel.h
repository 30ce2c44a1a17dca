// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <KivDravoGui_Event.h>
#include <KivDravoGui_TreeModel.h>

#include <QPersistentModelIndex>
#include <QString>
#include <QStringList>

class QUndoStack;

namespace KivDravoGui {
class KivDravoGui_UndoRecorder;
}

namespace KivDravoViewer {

/// Kinds of the viewer's events (the host's numbers of KivDravoGui_Event).
enum EventKind : unsigned int {
    /// A cell's value was written: by an edit, an undo or a redo.
    ValueChangedEvent = 1,
    /// A set's invisible mark was written or removed (MarkChangeEvent).
    MarkChangedEvent = 2
};

/// A change of one cell's value, with the value it had before.
class ValueChangeEvent : public KivDravoGui::KivDravoGui_Event
{
public:
    ValueChangeEvent(Tessel::TesselElement* variable, const QString& oldValue, const QString& newValue);
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    ValueChangeEvent* clone() const override;
#endif

protected:
    /// A change of another attribute of \a element, an event of the kind \a kind.
    ValueChangeEvent(EventKind kind, Tessel::TesselElement* element, const QString& oldValue, const QString& newValue);

public:
    /// The value before the change.
    const QString& oldValue() const { return m_oldValue; }
    /// The value after the change.
    QString newValue() const;

private:
    QString m_oldValue;
};

/// The viewer's tree model: its edits and the rows it hides are recorded on
/// an undo stack by the library's undo recorder, and every value and mark
/// written (by an edit, a hiding, an undo or a redo) is announced as a
/// ValueChangeEvent or MarkChangeEvent through the library's event manager;
/// button cells and dropped texts are handed on as signals.
class ViewerModel : public KivDravoGui::KivDravoGui_TreeModel
{
    Q_OBJECT

public:
    /// A model that records its edits on \a undoStack (not owned, may be null).
    explicit ViewerModel(QUndoStack* undoStack, QObject* parent = nullptr);

    /// Announces the button click as buttonRequested().
    void handleButtonEvent(QModelIndex& index, QWidget* parent, QStringList choices,
                           QString value) const override;

    /// What records the edits and hides rows as undo steps; null without an undo stack.
    KivDravoGui::KivDravoGui_UndoRecorder* undoRecorder() const { return m_recorder; }
    /// The cell's value (ATTR_VALUE of its variable); null when absent.
    QString valueAt(const QModelIndex& index) const;
    /// The set element of the row of \a index, or null.
    Tessel::TesselElement* setElementAt(const QModelIndex& index) const;
    /// "SET-ID / column" of the cell, for messages.
    QString cellName(const QModelIndex& index) const;
    /// Makes every persistent index of the model invalid (in a reset that
    /// changes no row), so that none is left to reach it.
    void releaseIndexes();

signals:
    /// A button cell (or an interrupt range) was clicked.
    void buttonRequested(const QPersistentModelIndex& index, const QStringList& choices,
                         const QString& value);
    /// The texts a drop on the model delivered.
    void textsDropped(const QStringList& texts);
    /// A cell's value was written or taken away (an edit, an undo, a redo);
    /// \a oldValue is null where there was no value.
    void cellChanged(const QModelIndex& cell, const QString& oldValue);
    /// A set's invisible mark was written, removed or put back; \a oldMark is
    /// null where the set had none.
    void markChanged(Tessel::TesselElement* set, const QString& oldMark);

protected:
    void _handleDropEvent(QStringList texts) override;

private:
    KivDravoGui::KivDravoGui_UndoRecorder* m_recorder = nullptr;
};

} // namespace KivDravoViewer
