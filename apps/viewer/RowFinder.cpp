#include "RowFinder.h"

#include "DocumentText.h"

#include <KivDravoGui_TreeView.h>

#include <QHeaderView>
#include <QPair>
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

// The cell of \a row that holds \a text in one of \a columns (header texts, in order); invalid when none does.
QModelIndex matchingCell(KivDravoGui::KivDravoGui_TreeView& view, const QVector<QPair<int, QString>>& columns,
                         const QString& text, const QModelIndex& row)
{
    for (const auto& column : columns) {
        if (view.findValue(column.second, row).contains(text, Qt::CaseInsensitive))
            return row.siblingAtColumn(column.first);
    }
    return QModelIndex();
}

} // namespace

FindResult findRow(KivDravoGui::KivDravoGui_TreeView& view, const QString& column, const QString& text,
                   const QModelIndex& current, bool forward, bool fromCurrent)
{
    FindResult result;
    if (!view.model())
        return result;
    const QAbstractItemModel& model = *view.model();
    QVector<QPair<int, QString>> columns;
    const QHeaderView* header = view.header();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        const QString name = model.headerData(logical, Qt::Horizontal).toString();
        if (column.isEmpty() ? !header->isSectionHidden(logical) : name.compare(column, Qt::CaseInsensitive) == 0)
            columns.append(qMakePair(logical, column.isEmpty() ? name : column));
    }
    const QVector<QModelIndex> rows = rowsInDisplayOrder(model);
    const int count = static_cast<int>(rows.size());
    int start = current.isValid() ? static_cast<int>(rows.indexOf(current.siblingAtColumn(0))) : -1;
    if (start < 0)
        start = forward ? -1 : count;
    else if (fromCurrent)
        start += forward ? -1 : 1;
    for (int step = 1; step <= count; ++step) {
        int position = forward ? start + step : start - step;
        position = ((position % count) + count) % count;
        const QModelIndex row = rows[position];
        if (!isShown(view, row))
            continue;
        const QModelIndex cell = matchingCell(view, columns, text, row);
        if (!cell.isValid())
            continue;
        result.row = row;
        result.cell = cell;
        result.wrapped = forward ? position <= start : position >= start;
        return result;
    }
    return result;
}

} // namespace KivDravoViewer
