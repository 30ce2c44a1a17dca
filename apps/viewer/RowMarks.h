#pragma once

#include <QModelIndexList>

namespace KivDravoViewer {

class ViewerModel;

/// Marks the sets of the rows of \a rows invisible (ATTR_IS_VISIBLE false);
/// true when a mark was written.
bool markRowsHidden(ViewerModel& model, const QModelIndexList& rows);

/// Removes every invisible mark of the document; true when there was one.
bool clearHiddenMarks(ViewerModel& model);

} // namespace KivDravoViewer
