#pragma once

#include <QModelIndex>
#include <QString>
#include <QStringList>
#include <QVector>

#include <string>

class QAbstractItemModel;
class QTreeView;
class QTextStream;

namespace KivDravoViewer {

/// The text a cell shows: its display text, preceded by "[x]" or "[ ]" for a check box.
QString cellText(const QAbstractItemModel& model, const QModelIndex& index);

/// Every row of \a model in display order (depth first, gap slots left out),
/// as column-0 indexes. Does not recurse, so any depth of nesting is fine.
QVector<QModelIndex> rowsInDisplayOrder(const QAbstractItemModel& model);

/// Writes the rows of \a model as a text table: a header line, a rule, then
/// one line per row, nested rows indented, columns padded to a common width.
void dumpTable(const QAbstractItemModel& model, QTextStream& out);

/// Tab-separated text of \a rows (column-0 indexes, in the order given) over
/// \a columns (model column numbers, in the order given): a header line, then
/// one line per row. Tabs and line breaks inside texts become spaces.
QString tabSeparated(const QAbstractItemModel& model, const QVector<QModelIndex>& rows,
                     const QVector<int>& columns);

/// tabSeparated() of the selected rows of \a view, in the order they are
/// shown, over its shown columns in their visual order; \a rows is set to
/// the number of rows. Empty when nothing is selected.
QString selectedRowsText(const QTreeView& view, int* rows);

/// An error of the XML layer ("LINE:COLUMN: description") as
/// "FILE:LINE:COLUMN: description"; "FILE: description" when the file could
/// not be read at all.
QString describeReadError(const QString& path, const std::string& error);

} // namespace KivDravoViewer
