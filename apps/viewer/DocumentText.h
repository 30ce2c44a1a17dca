// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QModelIndex>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <string>

class QAbstractItemModel;
class QTextStream;

namespace KivDravoViewer {

/// Calls \a visit with every row of \a model in display order (depth first,
/// gap slots left out) as a column-0 index, and its depth (0 for top rows).
/// Does not recurse, so any depth of nesting is fine.
void forEachRowInDisplayOrder(const QAbstractItemModel& model,
                              const std::function<void(const QModelIndex&, int)>& visit);

/// Every row of \a model in display order (depth first, gap slots left out),
/// as column-0 indexes. Does not recurse, so any depth of nesting is fine.
QVector<QModelIndex> rowsInDisplayOrder(const QAbstractItemModel& model);

/// Writes the rows of \a model as a text table: a header line, a rule, then
/// one line per row, nested rows indented (32 levels at most, deeper rows
/// show their level as "[N] "), columns padded to a common width. Holds one
/// line at a time, whatever the number of rows.
void dumpTable(const QAbstractItemModel& model, QTextStream& out);

/// An error of the XML layer ("LINE:COLUMN: description") as
/// "FILE:LINE:COLUMN: description"; "FILE: description" when the file could
/// not be read at all.
QString describeReadError(const QString& path, const std::string& error);

/// Why the XML layer could not read \a path, told as describeReadError()
/// does, unless its bytes say more plainly what the file is: "FILE: the file
/// is empty" (or holds only white space), or text that is no XML. \a head is
/// the file's first bytes (at most kUnreadHeadBytes of them) and \a size its
/// size, when its bytes were read; -1 when the file could not be read.
QString describeUnreadFile(const QString& path, const QByteArray& head, qint64 size, const std::string& error);
/// How many of a file's first bytes describeUnreadFile() looks at.
const int kUnreadHeadBytes = 256;

/// "FILE:LINE:COLUMN: the first byte that is not UTF-8; ..." for the position
/// \a where ("LINE:COLUMN", as TesselInterface::findNotUtf8 gives it).
QString describeNotUtf8(const QString& path, const QString& where);

/// "FILE: not a regular file (a FIFO)" and the like for a path that is there
/// but cannot be read as a document (reading a FIFO would wait for a writer);
/// empty for a regular file, or one that is not there.
QString describeNotRegularFile(const QString& path);

} // namespace KivDravoViewer
