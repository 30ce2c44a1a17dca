/*
 * Writes edits of a model as lines of text to a journal file, reads such a file back and makes the
 * edits again. Events become records, and their lines collect in m_pending until the timer or a
 * direct call to flush() writes them. start() only notes what to record; the first flush with
 * something to write creates the file. Cells are named by row numbers and column, not by pointers,
 * so replay() relies on a model with the same rows. After a failure nothing more is recorded until
 * start() or discard() resets m_failed.
 */
#include "RecoveryJournal.h"

#include "RowMarks.h"
#include "ViewerModel.h"

#include <KivDravoGui_TreeItem.h>

#include <KivDravo/KivDravoXML.h>
#include <Tessel/TesselElement.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>
#include <QUndoStack>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using KivDravo::KivDravoXML;

namespace KivDravoViewer {

namespace {

const char* const kMagic = "kivdravo-viewer-journal";
const char* const kVersion = "1";
// Recorded changes reach the file this soon after the first of them.
const int kFlushMs = 1000;

// Keeps null, which stands for a missing attribute, apart from an empty value: null gives "-", an
// empty string "=", and "a b" gives "=a%20b". Tabs and newlines are percent-encoded too, so a
// value cannot break the line format.
QByteArray encoded(const QString& value)
{
    return value.isNull() ? QByteArray("-") : "=" + value.toUtf8().toPercentEncoding();
}

// Reverses encoded(). A field in neither form is refused and leaves the value as it was.
bool decoded(const QByteArray& field, QString* value)
{
    if (field == "-") {
        *value = QString();
        return true;
    }
    if (!field.startsWith('='))
        return false;
    *value = QString::fromUtf8(QByteArray::fromPercentEncoding(field.mid(1)));
    return true;
}

// The row {2, 0, 5} becomes "2/0/5".
QByteArray rowText(const QVector<int>& row)
{
    QByteArray text;
    for (int number : row)
        text += (text.isEmpty() ? "" : "/") + QByteArray::number(number);
    return text;
}

// Refuses empty text as well: splitting it yields one empty part, which is no number. After a
// refusal the row may hold the numbers read before the bad part.
bool rowOf(const QByteArray& text, QVector<int>* row)
{
    row->clear();
    for (const QByteArray& part : text.split('/')) {
        bool ok = false;
        const int number = part.toInt(&ok);
        if (!ok || number < 0)
            return false;
        row->append(number);
    }
    return !row->isEmpty();
}

// The row numbers of the row whose set is \a set, from the top level down; empty when \a model has no such row.
QVector<int> rowNumbers(ViewerModel& model, Tessel::TesselElement* set)
{
    QVector<int> row;
    if (!set)
        return row;
    const auto found = model.getAllTreeItemsMap().find(KivDravoGui::KivDravoGui_TreeModel::itemKey(set));
    if (found == model.getAllTreeItemsMap().end())
        return row;
    // Climbs to the top level and puts each number in front, so the third child of the first
    // top-level row gives {0, 2}.
    for (QModelIndex index = model.indexOf(found->second); index.isValid(); index = index.parent())
        row.prepend(index.row());
    return row;
}

QString valueOf(Tessel::TesselElement* element, const char* name)
{
    const char* text = element->getAttribute(name);
    return text ? QString::fromUtf8(text) : QString();
}

} // namespace

// Listens for events from here on, but handleEvent() ignores them until start() sets a model.
RecoveryJournal::RecoveryJournal(const QString& folder, QObject* parent)
    : QObject(parent)
    , m_folder(folder)
    , m_flushTimer(new QTimer(this))
{
    if (m_folder.isEmpty())
        m_folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/recovery");
    m_flushTimer->setSingleShot(true);
    m_flushTimer->setInterval(kFlushMs);
    connect(m_flushTimer, &QTimer::timeout, this, &RecoveryJournal::flush);
    KivDravoGui::KivDravoGui_EventManager::addListener(this);
}

RecoveryJournal::~RecoveryJournal()
{
    KivDravoGui::KivDravoGui_EventManager::removeListener(this);
    stop();
}

// The same document always gets the same name, so a later session can find its journal. The hash
// part keeps files of equal name in different folders apart.
QString RecoveryJournal::pathFor(const QString& document) const
{
    // Named after the document's whole path; its file name keeps it readable.
    const QByteArray key = QCryptographicHash::hash(QFile::encodeName(document), QCryptographicHash::Sha1).toHex();
    return QDir(m_folder).filePath(QFileInfo(document).fileName() + QLatin1Char('-') + QString::fromLatin1(key.left(16))
                                   + QStringLiteral(".journal"));
}

void RecoveryJournal::start(ViewerModel* model, const QString& document, const QByteArray& fileHash)
{
    // Has to come before the members change: it may still write the last lines of the previous
    // document to the file that is open.
    stop();
    m_model = model;
    m_document = document;
    m_fileHash = fileHash;
    m_path = pathFor(document);
    m_failed = false;
}

void RecoveryJournal::stop()
{
    m_flushTimer->stop();
    if (m_fd >= 0 && !m_pending.isEmpty())
        flush();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_pending.clear();
    // Without a model handleEvent() drops whatever arrives.
    m_model = nullptr;
}

// Keeps the model, so recording goes on, and the next flush creates a file with a new header. Only
// a file that this object has open is removed; a journal of another session at the same path
// stays.
void RecoveryJournal::discard()
{
    m_flushTimer->stop();
    m_pending.clear();
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
        QFile::remove(m_path);
    }
    m_failed = false;
}

bool RecoveryJournal::open()
{
    if (m_fd >= 0)
        return true;
    // The folder and the file are the user's alone.
    QDir().mkpath(m_folder);
    ::chmod(QFile::encodeName(m_folder).constData(), 0700);
    // O_EXCL refuses any name already taken, a link planted there included.
    m_fd = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (m_fd < 0) {
        // Copied at once, since the calls that build the message may change errno.
        const int error = errno;
        m_failed = true;
        emit failed(tr("Unsaved edits are not kept for recovery: %1: %2")
                        .arg(QDir::toNativeSeparators(m_path), QString::fromLocal8Bit(std::strerror(error))));
        return false;
    }
    // The first records are already waiting when the file is made, so the header goes in front of
    // them. Its four fields, separated by tabs, are those that read() checks.
    m_pending.prepend(QByteArray(kMagic) + '\t' + kVersion + '\t' + encoded(m_document) + '\t'
                      + m_fileHash.toHex() + '\n');
    return true;
}

void RecoveryJournal::flush()
{
    m_flushTimer->stop();
    if (m_pending.isEmpty() || m_failed || !open())
        return;
    const char* data = m_pending.constData();
    qint64 left = m_pending.size();
    // write() may take only a part: of 100 bytes with 60 written, the loop goes on with the other
    // 40. A call interrupted by a signal is tried again.
    while (left > 0) {
        const ssize_t written = ::write(m_fd, data, static_cast<size_t>(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // Stops all later writing. The file may now end in the middle of a line, which read()
            // drops.
            m_failed = true;
            emit failed(tr("Unsaved edits are not kept for recovery: %1: %2")
                            .arg(QDir::toNativeSeparators(m_path), QString::fromLocal8Bit(std::strerror(errno))));
            return;
        }
        data += written;
        left -= written;
    }
    ::fdatasync(m_fd);
    m_pending.clear();
}

void RecoveryJournal::append(const Record& record)
{
    if (m_failed || record.row.isEmpty())
        return;
    // A value changed from no attribute to "a b" in column 1 of row {2, 0} gives the fields V,
    // 2/0, 1, - and =a%20b.
    m_pending += (record.kind == Record::Value ? "V\t" : "M\t") + rowText(record.row) + '\t'
        + QByteArray::number(record.column) + '\t' + encoded(record.oldValue) + '\t' + encoded(record.newValue) + '\n';
    // A running timer is not restarted, so steady editing cannot keep putting the write off.
    if (!m_flushTimer->isActive())
        m_flushTimer->start();
}

void RecoveryJournal::handleEvents(std::vector<KivDravoGui::KivDravoGui_Event*> events)
{
    for (KivDravoGui::KivDravoGui_Event* event : events)
        handleEvent(event);
}

void RecoveryJournal::handleEvent(KivDravoGui::KivDravoGui_Event* event)
{
    if (!m_model || !event)
        return;
    Record record;
    // A mark's event is a value's event too: it is told apart first.
    if (const auto* mark = dynamic_cast<const MarkChangeEvent*>(event)) {
        record.kind = Record::Mark;
        record.row = rowNumbers(*m_model, mark->set());
        if (record.row.isEmpty())
            return;
        record.oldValue = mark->oldValue();
        record.newValue = valueOf(mark->set(), KivDravoXML::ATTR_IS_VISIBLE);
    } else if (const auto* change = dynamic_cast<const ValueChangeEvent*>(event)) {
        Tessel::TesselElement* variable = change->getVariable();
        if (!variable)
            return;
        record.kind = Record::Value;
        // Events of other windows' documents find no row here.
        record.row = rowNumbers(*m_model, variable->getParent());
        if (record.row.isEmpty())
            return;
        // Finds the row again from its numbers, by the same steps as replay().
        QModelIndex row;
        for (int number : record.row)
            row = m_model->index(number, 0, row);
        // The column is the one whose cell yields this variable. If no cell does, it stays -1 and
        // the change is not recorded.
        for (int column = 0; column < m_model->columnCount(); ++column) {
            if (m_model->getVariableAtIndex(row.siblingAtColumn(column), Qt::EditRole) == variable)
                record.column = column;
        }
        if (record.column < 0)
            return;
        record.oldValue = change->oldValue();
        // The attribute as it is now: an undo may have taken it away.
        record.newValue = valueOf(variable, KivDravoXML::ATTR_VALUE);
    } else {
        return;
    }
    append(record);
}

// The valid flag is set only at the very end, so each early return leaves it false, even where the
// document's name has been filled in.
RecoveryJournal::Contents RecoveryJournal::read(const QString& path)
{
    Contents contents;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return contents;
    const QByteArray text = file.readAll();
    // A complete file ends in a newline, so its last part is empty and dropping it loses nothing.
    // An empty file has no lines left after that.
    QList<QByteArray> lines = text.split('\n');
    // The last line is cut short when the writer died in it.
    lines.removeLast();
    if (lines.isEmpty())
        return contents;
    const QList<QByteArray> header = lines.takeFirst().split('\t');
    if (header.size() != 4 || header[0] != kMagic || header[1] != kVersion || !decoded(header[2], &contents.document))
        return contents;
    contents.fileHash = QByteArray::fromHex(header[3]);
    for (const QByteArray& line : lines) {
        const QList<QByteArray> fields = line.split('\t');
        Record record;
        // The count is checked first, which keeps the field accesses here and below within the
        // list.
        bool ok = fields.size() == 5 && (fields[0] == "V" || fields[0] == "M") && rowOf(fields[1], &record.row);
        if (ok) {
            record.kind = fields[0] == "V" ? Record::Value : Record::Mark;
            record.column = fields[2].toInt(&ok);
        }
        if (!ok || !decoded(fields[3], &record.oldValue) || !decoded(fields[4], &record.newValue))
        {
            // A damaged journal restores nothing rather than a part of it.
            contents.records.clear();
            return contents;
        }
        contents.records.append(record);
    }
    contents.valid = true;
    return contents;
}

} // namespace KivDravoViewer

namespace KivDravoViewer {

// Applies the records in the order they were made, so the last change of a cell wins. The recorded
// old values are not compared with what the model holds now.
int RecoveryJournal::replay(const Contents& contents, ViewerModel& model, QUndoStack& undoStack,
                            const std::function<void()>& marksApplied)
{
    int done = 0;
    // What is pushed on the stack up to endMacro() is undone in one step. The loop never returns
    // early, so the macro is always closed.
    undoStack.beginMacro(tr("Restore unsaved edits"));
    for (const Record& record : contents.records) {
        QModelIndex row;
        for (int number : record.row)
            row = model.index(number, 0, row);
        if (!row.isValid())
            continue;
        if (record.kind == Record::Value) {
            const QModelIndex cell = row.siblingAtColumn(record.column);
            if (cell.isValid() && model.getVariableAtIndex(cell, Qt::EditRole)) {
                model.setData(cell, record.newValue, Qt::EditRole);
                // Counts a cell that was found, whether or not setData() accepted the value.
                ++done;
            }
        } else if (QUndoCommand* command = setMarkCommand(model, row, record.newValue, marksApplied)) {
            undoStack.push(command);
            ++done;
        }
    }
    undoStack.endMacro();
    return done;
}

} // namespace KivDravoViewer
