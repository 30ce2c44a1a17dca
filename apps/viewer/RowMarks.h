#pragma once

#include "ViewerModel.h"

#include <QByteArray>
#include <QModelIndexList>
#include <QPersistentModelIndex>
#include <QString>
#include <QVector>

#include <functional>

class QUndoCommand;

namespace KivDravoGui {
class KivDravoGui_TreeView;
}

namespace Tessel {
class TesselElement;
}

namespace KivDravoViewer {

/// A set's invisible mark (ATTR_IS_VISIBLE) was written, removed or put back.
class MarkChangeEvent : public ValueChangeEvent
{
public:
    /// \a oldMark and \a newMark are null where the set has no mark.
    MarkChangeEvent(Tessel::TesselElement* set, const QString& oldMark, const QString& newMark);
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    MarkChangeEvent* clone() const override;
#endif
    /// The set whose mark changed.
    Tessel::TesselElement* set() const { return getVariable(); }
};

/// One undo step that marks the sets of \a rows invisible; \a apply runs
/// after each redo and undo to show the marks. Null when every row is hidden
/// already. Undo puts back the marks exactly as they were written.
QUndoCommand* hideRowsCommand(ViewerModel& model, const QModelIndexList& rows, std::function<void()> apply);

/// One undo step that writes \a mark as the invisible mark of the set of
/// \a row (a null \a mark removes it); null when it is that already.
QUndoCommand* setMarkCommand(ViewerModel& model, const QModelIndex& row, const QString& mark,
                             std::function<void()> apply);

/// Hides or shows just \a rows (indexes of \a model) in \a view as the invisible marks of their sets say,
/// leaving every other row as it is; rows that have gone since are skipped. Marks the whole view again
/// when it shows some other model.
void showMarksOf(KivDravoGui::KivDravoGui_TreeView& view, const ViewerModel& model,
                 const QVector<QPersistentModelIndex>& rows);

/// One undo step that removes every invisible mark (whatever its case);
/// null when there is none.
QUndoCommand* showHiddenRowsCommand(ViewerModel& model, std::function<void()> apply);

} // namespace KivDravoViewer
