// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "RowFinder.h"

#include <KivDravoGui_SearchProxy.h>
#include <KivDravoGui_TreeModel.h>
#include <KivDravoGui_TreeView.h>

#include <QHeaderView>
#include <QSortFilterProxyModel>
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

// A column the search reads: its number in the view's model and in the tree model (-1: none there).
struct SearchedColumn
{
    int logical;
    int tree;
};

// The cell of \a row that holds \a text in one of \a columns, in order; invalid when none does.
// \a proxy is the filter between the view's model and \a tree, or null when the view shows the tree.
QModelIndex matchingCell(const KivDravoGui::KivDravoGui_TreeModel& tree, const QSortFilterProxyModel* proxy,
                         const QVector<SearchedColumn>& columns, const QString& text, const QModelIndex& row)
{
    const QModelIndex source = proxy ? proxy->mapToSource(row) : row;
    for (const SearchedColumn& column : columns) {
        // A cell matches as the filter matches it.
        if (column.tree >= 0
            && KivDravoGui::KivDravoGui_SearchProxy::cellMatches(tree.index(source.row(), column.tree, source.parent()),
                                                                 text))
            return row.siblingAtColumn(column.logical);
    }
    return QModelIndex();
}

// The first row under \a parent from row number \a from on, going by \a step (+1 or -1), that is no gap slot.
QModelIndex rowFrom(const QAbstractItemModel& model, const QModelIndex& parent, int from, int step)
{
    const int count = model.rowCount(parent);
    for (int row = from; row >= 0 && row < count; row += step) {
        const QModelIndex index = model.index(row, 0, parent);
        if (index.flags() != Qt::NoItemFlags)
            return index;
    }
    return QModelIndex();
}

// The row after (\a forward) or before \a row in display order, as rowsInDisplayOrder() lists them; from an
// invalid \a row the first (or last) row. Invalid past the end.
QModelIndex neighbourRow(const QAbstractItemModel& model, const QModelIndex& row, bool forward)
{
    if (forward) {
        QModelIndex next = rowFrom(model, row, 0, 1);
        for (QModelIndex up = row; !next.isValid() && up.isValid(); up = up.parent())
            next = rowFrom(model, up.parent(), up.row() + 1, 1);
        return next;
    }
    QModelIndex previous = row.isValid() ? rowFrom(model, row.parent(), row.row() - 1, -1)
                                         : rowFrom(model, QModelIndex(), model.rowCount() - 1, -1);
    if (!previous.isValid())
        return row.parent();
    // The last row below the one before.
    for (QModelIndex child; (child = rowFrom(model, previous, model.rowCount(previous) - 1, -1)).isValid();)
        previous = child;
    return previous;
}

// What a search reads: the tree model behind the view, the filter between them, the columns.
struct Search
{
    Search(const KivDravoGui::KivDravoGui_TreeView& view, const QString& column)
    {
        if (!view.model())
            return;
        const QAbstractItemModel& model = *view.model();
        // The view shows its tree model, or the row filter over it.
        proxy = qobject_cast<const QSortFilterProxyModel*>(&model);
        tree = qobject_cast<KivDravoGui::KivDravoGui_TreeModel*>(proxy ? proxy->sourceModel() : view.model());
        if (!tree)
            return;
        // Each column is looked up by its header text once, not once per row.
        const QHeaderView* header = view.header();
        for (int visual = 0; visual < header->count(); ++visual) {
            const int logical = header->logicalIndex(visual);
            const QString name = model.headerData(logical, Qt::Horizontal).toString();
            if (column.isEmpty() ? !header->isSectionHidden(logical)
                                 : name.compare(column, Qt::CaseInsensitive) == 0)
                columns.append(SearchedColumn{logical, tree->getColumnIndex(column.isEmpty() ? name : column)});
        }
    }

    QModelIndex cellOf(const QModelIndex& row, const QString& text) const
    {
        return matchingCell(*tree, proxy, columns, text, row);
    }

    const QSortFilterProxyModel* proxy = nullptr;
    KivDravoGui::KivDravoGui_TreeModel* tree = nullptr;
    QVector<SearchedColumn> columns;
};

} // namespace

MatchCount countMatches(const KivDravoGui::KivDravoGui_TreeView& view, const QString& column, const QString& text,
                        const QModelIndex& match, int rowLimit)
{
    MatchCount count;
    const Search search(view, column);
    if (!search.tree || text.isEmpty())
        return count;
    const QAbstractItemModel& model = *view.model();
    const QModelIndex matchRow = match.isValid() ? match.siblingAtColumn(0) : QModelIndex();
    int rows = 0;
    for (QModelIndex row = neighbourRow(model, QModelIndex(), true); row.isValid();
         row = neighbourRow(model, row, true)) {
        if (++rows > rowLimit)
            return MatchCount();
        if (!isShown(view, row) || !search.cellOf(row, text).isValid())
            continue;
        ++count.total;
        if (row == matchRow)
            count.ordinal = count.total;
    }
    count.counted = true;
    return count;
}

FindResult findRow(KivDravoGui::KivDravoGui_TreeView& view, const QString& column, const QString& text,
                   const QModelIndex& current, bool forward, bool fromCurrent)
{
    FindResult result;
    const Search search(view, column);
    if (!search.tree)
        return result;
    const QAbstractItemModel& model = *view.model();
    // Step from row to row round the ends rather than listing every row first.
    QModelIndex begin = current.isValid() && current.model() == &model ? current.siblingAtColumn(0) : QModelIndex();
    if (begin.isValid() && begin.flags() == Qt::NoItemFlags)
        begin = QModelIndex();
    bool wrapped = false;
    auto step = [&](const QModelIndex& from, bool ahead) {
        QModelIndex next = neighbourRow(model, from, ahead);
        if (!next.isValid() && from.isValid()) {
            wrapped = true;
            next = neighbourRow(model, QModelIndex(), ahead);
        }
        return next;
    };
    // The first and the last row to look at.
    QModelIndex row;
    QModelIndex last;
    if (!begin.isValid()) {
        row = neighbourRow(model, QModelIndex(), forward);
        last = neighbourRow(model, QModelIndex(), !forward);
    } else if (fromCurrent) {
        row = begin;
        last = step(begin, !forward);
        wrapped = false;
    } else {
        row = step(begin, forward);
        last = begin;
    }
    while (row.isValid()) {
        if (isShown(view, row)) {
            const QModelIndex cell = search.cellOf(row, text);
            if (cell.isValid()) {
                result.row = row;
                result.cell = cell;
                result.wrapped = wrapped;
                return result;
            }
        }
        if (row == last)
            break;
        row = step(row, forward);
    }
    return result;
}

} // namespace KivDravoViewer
