// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "KivDravoGui_RowsText_p.h"
#include "KivDravoGui_SelectedRows_p.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QStringList>
#include <QTreeView>
#include <QVector>

#include <algorithm>
#include <utility>
#include <vector>

namespace KivDravoGui {
namespace RowsText {

namespace {

// Tabs and line breaks would break the lines and columns of the text.
QString flattened(QString text)
{
    for (QChar& c : text) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    }
    return text;
}

// Where a row stands among all rows: the row numbers from the top level down.
QVector<int> pathOf(QModelIndex index)
{
    QVector<int> path;
    while (index.isValid()) {
        path.prepend(index.row());
        index = index.parent();
    }
    return path;
}

} // namespace

QString cellText(const QAbstractItemModel& model, const QModelIndex& index)
{
    QString text = model.data(index, Qt::DisplayRole).toString();
    const QVariant check = model.data(index, Qt::CheckStateRole);
    if (check.isValid()) {
        const QString box = check.toInt() == Qt::Checked ? QStringLiteral("[x]") : QStringLiteral("[ ]");
        text = text.isEmpty() ? box : box + QLatin1Char(' ') + text;
    }
    return flattened(text);
}

QString selectedRows(const QTreeView* view, int* rows)
{
    if (rows)
        *rows = 0;
    const QAbstractItemModel* model = view->model();
    const QItemSelectionModel* selection = view->selectionModel();
    if (!model || !selection)
        return QString();
    const QModelIndexList selected = SelectedRows::of(selection);
    if (selected.isEmpty())
        return QString();
    // In the order the rows are shown, whatever order they were selected in.
    std::vector<std::pair<QVector<int>, QModelIndex>> ordered;
    ordered.reserve(static_cast<std::size_t>(selected.size()));
    for (const QModelIndex& index : selected)
        ordered.emplace_back(pathOf(index), index);
    std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    QVector<int> columns;
    const QHeaderView* header = view->header();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            columns.append(logical);
    }
    QStringList cells;
    for (const int column : columns)
        cells << flattened(model->headerData(column, Qt::Horizontal).toString());
    QString text = cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
    for (const auto& entry : ordered) {
        cells.clear();
        for (const int column : columns)
            cells << cellText(*model, entry.second.siblingAtColumn(column));
        text += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    if (rows)
        *rows = static_cast<int>(ordered.size());
    return text;
}

} // namespace RowsText
} // namespace KivDravoGui
