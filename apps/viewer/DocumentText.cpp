// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "DocumentText.h"

#include <KivDravoGui_TreeView.h>

#include <QCoreApplication>
#include <QAbstractItemModel>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <vector>

#include <sys/stat.h>

namespace KivDravoViewer {

namespace {

// Deeper rows are not indented further, so that a line stays short at any depth.
const int kIndentedLevels = 32;

// The indentation of a row \a depth levels down; below the indented levels
// the level's number stands in for the rest.
QString indentation(int depth)
{
    // Depth 3 gives 6 spaces and depth 32 gives 64; depth 40 gives the same 64 followed by "[40]
    // ".
    if (depth <= kIndentedLevels)
        return QString(depth * 2, QLatin1Char(' '));
    return QString(kIndentedLevels * 2, QLatin1Char(' ')) + QStringLiteral("[%1] ").arg(depth);
}

} // namespace

void forEachRowInDisplayOrder(const QAbstractItemModel& model,
                               const std::function<void(const QModelIndex&, int)>& visit)
{
    // The rows under one parent and how far the walk has come among them. The count is read once,
    // when the level is pushed, and the indexes are not persistent, so visit must not add or
    // remove rows.
    struct Level
    {
        QModelIndex parent;
        int next;
        int count;
    };
    std::vector<Level> stack{Level{QModelIndex(), 0, model.rowCount()}};
    while (!stack.empty()) {
        Level& level = stack.back();
        if (level.next >= level.count) {
            // The level below on the stack goes on with the sibling after the row just finished.
            stack.pop_back();
            continue;
        }
        // The position is advanced now because the push_back() below may move the vector's
        // storage, after which the reference level must not be used. Skipping a row further down
        // also skips everything nested in it.
        const QModelIndex first = model.index(level.next++, 0, level.parent);
        if (first.flags() == Qt::NoItemFlags)
            continue; // a gap slot, or no row at all
        // The stack holds one level while top rows are visited, hence depth 0 for them.
        visit(first, static_cast<int>(stack.size()) - 1);
        const int children = model.rowCount(first);
        if (children > 0)
            stack.push_back(Level{first, 0, children});
    }
}

QVector<QModelIndex> rowsInDisplayOrder(const QAbstractItemModel& model)
{
    QVector<QModelIndex> rows;
    forEachRowInDisplayOrder(model, [&rows](const QModelIndex& row, int) { rows.append(row); });
    return rows;
}

void dumpTable(const QAbstractItemModel& model, QTextStream& out)
{
    const int columns = model.columnCount();
    // A tab or line break in a header text would break the table's lines.
    static const QRegularExpression layout(QStringLiteral("[\t\n\r]"));
    QStringList headers;
    for (int column = 0; column < columns; ++column)
        headers << model.headerData(column, Qt::Horizontal).toString().replace(layout, QStringLiteral(" "));
    auto cellsOf = [&](const QModelIndex& row, int depth) {
        QStringList cells;
        for (int column = 0; column < columns; ++column)
            cells << KivDravoGui::KivDravoGui_TreeView::cellText(row.siblingAtColumn(column));
        if (!cells.isEmpty())
            cells[0].prepend(indentation(depth));
        return cells;
    };

    // One pass for the column widths and one for the lines, so that no more
    // than a line is held at a time.
    std::vector<int> widths(static_cast<std::size_t>(columns), 0);
    auto widen = [&](const QStringList& line) {
        for (int column = 0; column < columns; ++column)
            widths[column] = std::max(widths[column], static_cast<int>(line[column].size()));
    };
    widen(headers);
    forEachRowInDisplayOrder(model, [&](const QModelIndex& row, int depth) { widen(cellsOf(row, depth)); });

    auto writeLine = [&](const QStringList& line) {
        QString text;
        for (int column = 0; column < columns; ++column) {
            if (column > 0)
                text += QStringLiteral(" | ");
            text += column + 1 < columns ? line[column].leftJustified(widths[column]) : line[column];
        }
        out << text << '\n';
    };
    writeLine(headers);
    QStringList rule;
    for (int column = 0; column < columns; ++column)
        rule << QString(widths[column], QLatin1Char('-'));
    out << rule.join(QStringLiteral("-+-")) << '\n';
    forEachRowInDisplayOrder(model, [&](const QModelIndex& row, int depth) { writeLine(cellsOf(row, depth)); });
}

QString describeReadError(const QString& path, const std::string& error)
{
    const QString text = QString::fromUtf8(error.c_str());
    // The dot also matches line breaks, so a description of several lines still fits the pattern
    // and is kept whole.
    static const QRegularExpression position(QStringLiteral("^(\\d+):(\\d+): (.*)$"),
                                             QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = position.match(text);
    if (!match.hasMatch())
        return QStringLiteral("%1: %2").arg(path, text);
    if (match.captured(1) == QLatin1String("0"))
        return QStringLiteral("%1: %2").arg(path, match.captured(3));
    // All values go into one arg() call, so a "%2" inside the path or the description is not taken
    // for a placeholder.
    return QStringLiteral("%1:%2:%3: %4").arg(path, match.captured(1), match.captured(2), match.captured(3));
}

QString describeUnreadFile(const QString& path, const QByteArray& head, qint64 size, const std::string& error)
{
    if (size < 0)
        return describeReadError(path, error);
    // After a UTF-8 byte order mark and white space, XML begins with "<".
    int at = head.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (at < head.size() && (head[at] == ' ' || head[at] == '\t' || head[at] == '\n' || head[at] == '\r'))
        ++at;
    if (size == 0)
        return QCoreApplication::translate("KivDravoViewer::DocumentText", "%1: the file is empty").arg(path);
    if (at == head.size() && size == head.size())
        return QCoreApplication::translate("KivDravoViewer::DocumentText",
                                           "%1: the file is empty: it holds only white space").arg(path);
    // Zero bytes are no text (and UTF-16 or UTF-32, whose "<" the XML layer reads, has them).
    if (at == head.size() || head[at] == '<' || head.contains('\0') || head.startsWith("\xFF\xFE")
        || head.startsWith("\xFE\xFF"))
        return describeReadError(path, error);
    // Control characters other than white space are no text either: the bytes of a binary file.
    for (int each = at; each < head.size(); ++each) {
        const uchar byte = static_cast<uchar>(head[each]);
        if ((byte < 0x20 && (byte < '\t' || byte > '\r')) || byte == 0x7f)
            return QCoreApplication::translate("KivDravoViewer::DocumentText",
                                               "%1: not XML: the file holds binary data, not text")
                .arg(path);
    }
    QString begins = QString::fromUtf8(head.mid(at)).section(QLatin1Char('\n'), 0, 0).trimmed();
    if (begins.size() > 40)
        begins = begins.left(40) + QChar(0x2026);
    return QCoreApplication::translate("KivDravoViewer::DocumentText",
                                       "%1: not XML: the file is text that begins with \u201c%2\u201d, and an XML "
                                       "document begins with \u201c<\u201d")
        .arg(path, begins);
}

QString describeNotUtf8(const QString& path, const QString& where)
{
    return QCoreApplication::translate("KivDravoViewer::DocumentText",
                                       "%1:%2: the first byte that is not UTF-8; such bytes show as replacement "
                                       "characters and are saved unchanged")
        .arg(path, where);
}

QString describeNotRegularFile(const QString& path)
{
    // A link to a folder is therefore described as a folder, while a dangling link makes stat()
    // fail and gives an empty text.
    struct stat status;
    // stat() follows a link to what it names and opens nothing.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || S_ISREG(status.st_mode))
        return QString();
    // Stays in place for a type that none of the tests below recognises.
    QString kind = QCoreApplication::translate("KivDravoViewer::DocumentText", "a special file");
    if (S_ISDIR(status.st_mode))
        kind = QCoreApplication::translate("KivDravoViewer::DocumentText", "a folder");
    else if (S_ISFIFO(status.st_mode))
        kind = QCoreApplication::translate("KivDravoViewer::DocumentText", "a FIFO");
    else if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
        kind = QCoreApplication::translate("KivDravoViewer::DocumentText", "a device");
    else if (S_ISSOCK(status.st_mode))
        kind = QCoreApplication::translate("KivDravoViewer::DocumentText", "a socket");
    return QCoreApplication::translate("KivDravoViewer::DocumentText", "%1: not a regular file (%2)").arg(path, kind);
}

} // namespace KivDravoViewer
