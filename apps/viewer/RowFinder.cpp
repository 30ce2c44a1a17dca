#include "RowFinder.h"

#include "DocumentText.h"

#include <KivDravoGui_TreeView.h>

#include <QVector>

namespace KivDravoViewer {

namespace {

// A hidden row (or a row below one) cannot be shown, so it is no match.
bool isShown(const KivDravoGui::KivDravoGui_TreeView& view, QModelIndex index)
{
    for (; index.isValid(); index = index.parent()) {
        if (view.isRowHidden(index.row(), index.parent()))
            return false;
    }
    return true;
}

} // namespace

FindResult findRow(KivDravoGui::KivDravoGui_TreeView& view, const QString& column, const QString& text,
                   const QModelIndex& current, bool forward)
{
    FindResult result;
    if (!view.model())
        return result;
    const QVector<QModelIndex> rows = rowsInDisplayOrder(*view.model());
    const int count = static_cast<int>(rows.size());
    int start = current.isValid() ? static_cast<int>(rows.indexOf(current.siblingAtColumn(0))) : -1;
    if (start < 0)
        start = forward ? -1 : count;
    for (int step = 1; step <= count; ++step) {
        int position = forward ? start + step : start - step;
        position = ((position % count) + count) % count;
        const QModelIndex row = rows[position];
        if (!isShown(view, row) || !view.findValue(column, row).contains(text, Qt::CaseInsensitive))
            continue;
        result.row = row;
        result.wrapped = forward ? position <= start : position >= start;
        return result;
    }
    return result;
}

} // namespace KivDravoViewer
