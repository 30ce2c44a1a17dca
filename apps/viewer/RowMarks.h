// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "ViewerModel.h"

#include <QString>

namespace Tessel {
class TesselElement;
}

namespace KivDravoViewer {

class ViewerTreeView;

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

/// Hides the row of \a index in \a view, or every selected row when it is
/// one of them: marks their sets invisible, in one undo step of \a model.
void hideRows(ViewerTreeView& view, ViewerModel& model, const QModelIndex& index);
/// Clears every invisible mark of \a model and shows all rows, in one undo step.
void showHiddenRows(ViewerTreeView& view, ViewerModel& model);

} // namespace KivDravoViewer
