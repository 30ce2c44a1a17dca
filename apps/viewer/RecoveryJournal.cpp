// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "RecoveryJournal.h"

#include "RowMarks.h"
#include "ViewerModel.h"

#include <KivDravoGui_TreeItem.h>
#include <KivDravoGui_UndoRecorder.h>

#include <KivDravo/KivDravoXML.h>
#include <Tessel/TesselElement.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>
#include <QUndoStack>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using KivDravo::KivDravoXML;

namespace KivDravoViewer {

namespace {

const char* const kMagic = "kivdravo-viewer-journal";
const char* const kVersion = "1";
const char* const kJournalSuffix = ".journal";
const char* const kLockSuffix = ".lock";
// Recorded changes reach the file this soon after the first of them.
const int kFlushMs = 1000;
// Sessions of one document at once, each with its journal.
const int kSlots = 32;
// The most of a document's file name in a journal's name: the rest (the
// path's hash, the slot and the suffix) fits in the 255 bytes a name may have.
const int kNameBytes = 200;

bool sameFile(int fd, const QByteArray& path)
{
    struct stat opened;
    struct stat named;
    return ::fstat(fd, &opened) == 0 && ::lstat(path.constData(), &named) == 0 && opened.st_dev == named.st_dev
        && opened.st_ino == named.st_ino;
}

// Takes the lock file \a path for this session: made exclusively (mode
// 0600, never through a link) and locked while it lives. A lock left by a
// session that ended is removed and made anew. -1 when a live session holds
// it (errno EBUSY) or it cannot be made.
int claimLock(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    for (int tries = 0; tries < 4; ++tries) {
        int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            // Another taker may have removed it as a dead session's before it was locked.
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && sameFile(fd, name))
                return fd;
            ::close(fd);
            continue;
        }
        if (errno != EEXIST)
            return -1;
        fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ENOENT)
                continue;
            // A link or something else planted there: the slot is not used.
            errno = EBUSY;
            return -1;
        }
        struct stat status;
        const bool dead = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &status) == 0
            && S_ISREG(status.st_mode) && status.st_uid == ::geteuid();
        if (dead && sameFile(fd, name))
            ::unlink(name.constData());
        ::close(fd);
        if (!dead) {
            errno = EBUSY;
            return -1;
        }
    }
    errno = EBUSY;
    return -1;
}

void releaseLock(int fd, const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    if (sameFile(fd, name))
        ::unlink(name.constData());
    ::close(fd);
}

// True when a live session holds the lock file \a path.
bool isLocked(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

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
}

RecoveryJournal::~RecoveryJournal()
{
    stop();
}

QString RecoveryJournal::stemOf(const QString& document) const
{
    // Named after the document's whole path; its file name, cut to leave
    // room for the rest within the longest name a folder takes, keeps it readable.
    const QByteArray key = QCryptographicHash::hash(QFile::encodeName(document), QCryptographicHash::Sha1).toHex();
    QString name = QFileInfo(document).fileName();
    while (QFile::encodeName(name).size() > kNameBytes)
        name.chop(name.size() > 1 && name.at(name.size() - 1).isLowSurrogate() ? 2 : 1);
    return QDir(m_folder).filePath(name + QLatin1Char('-') + QString::fromLatin1(key.left(16)));
}

QString RecoveryJournal::slotPath(const QString& document, int slot, const char* suffix) const
{
    const QString number = slot > 1 ? QStringLiteral(".%1").arg(slot) : QString();
    return stemOf(document) + number + QLatin1String(suffix);
}

QString RecoveryJournal::pathFor(const QString& document) const
{
    return slotPath(document, 1, kJournalSuffix);
}

QStringList RecoveryJournal::keptJournals(const QString& document) const
{
    QFileInfoList kept;
    for (int slot = 1; slot <= kSlots; ++slot) {
        const QFileInfo journal(slotPath(document, slot, kJournalSuffix));
        // Nothing is read through a link planted in a journal's place.
        if (journal.isSymLink() || !journal.isFile() || journal.filePath() == m_path)
            continue;
        if (!isLocked(slotPath(document, slot, kLockSuffix)))
            kept.append(journal);
    }
    std::sort(kept.begin(), kept.end(),
              [](const QFileInfo& a, const QFileInfo& b) { return a.lastModified() > b.lastModified(); });
    QStringList paths;
    for (const QFileInfo& journal : kept)
        paths.append(journal.filePath());
    return paths;
}

bool RecoveryJournal::isOpenElsewhere(const QString& document) const
{
    for (int slot = 1; slot <= kSlots; ++slot) {
        const QString lock = slotPath(document, slot, kLockSuffix);
        if (lock != m_lockPath && isLocked(lock))
            return true;
    }
    return false;
}

void RecoveryJournal::start(ViewerModel* model, const QString& document, const QByteArray& fileHash)
{
    stop();
    m_model = model;
    m_document = document;
    m_fileHash = fileHash;
    m_failed = false;
    m_state = State::Recording;
    if (m_model) {
        connect(m_model, &ViewerModel::cellChanged, this, &RecoveryJournal::slotCellChanged);
        connect(m_model, &ViewerModel::markChanged, this, &RecoveryJournal::slotMarkChanged);
    }
    // The folder is the user's alone.
    QDir().mkpath(m_folder);
    ::chmod(QFile::encodeName(m_folder).constData(), 0700);
    // The first session slot whose lock is free and that no kept journal takes.
    for (int slot = 1; slot <= kSlots && m_lockFd < 0; ++slot) {
        const QString lock = slotPath(document, slot, kLockSuffix);
        const int fd = claimLock(lock);
        if (fd < 0) {
            m_lockError = errno;
            continue;
        }
        const QString journal = slotPath(document, slot, kJournalSuffix);
        struct stat status;
        if (::lstat(QFile::encodeName(journal).constData(), &status) == 0) {
            releaseLock(fd, lock);
            m_lockError = EBUSY;
            continue;
        }
        m_lockFd = fd;
        m_lockPath = lock;
        m_path = journal;
    }
    // Without a slot the first change says that edits are not kept.
    if (m_lockFd < 0)
        m_path = pathFor(document);
}

int RecoveryJournal::adopt(const Contents& kept, bool asCopy, QUndoStack& undoStack,
                           const std::function<void()>& marksApplied)
{
    Q_ASSERT(m_model);
    const int done = replay(kept, *m_model, undoStack, marksApplied);
    m_state = asCopy ? State::Copy : State::Adopted;
    // The kept file goes only once its edits are written here.
    flush();
    if (done > 0 && m_fd >= 0 && m_pending.isEmpty() && !m_failed)
        forget(kept);
    return done;
}

void RecoveryJournal::stop()
{
    m_flushTimer->stop();
    // Also the edits of the first second, before the file was made.
    if (!m_pending.isEmpty())
        flush();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (m_lockFd >= 0)
        releaseLock(m_lockFd, m_lockPath);
    m_lockFd = -1;
    m_lockPath.clear();
    m_path.clear();
    m_pending.clear();
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = nullptr;
    m_state = State::Idle;
}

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
    if (m_state != State::Idle)
        m_state = State::Recording;
}

bool RecoveryJournal::forget(const Contents& kept) const
{
    if (kept.path.isEmpty() || kept.path == m_path)
        return false;
    // The kept journal's session slot, held while its journal goes.
    const QString stem = kept.path.left(kept.path.size() - int(std::strlen(kJournalSuffix)));
    const QString lock = stem + QLatin1String(kLockSuffix);
    const int fd = claimLock(lock);
    if (fd < 0)
        return false;
    const QByteArray name = QFile::encodeName(kept.path);
    struct stat status;
    const bool same = ::lstat(name.constData(), &status) == 0 && S_ISREG(status.st_mode)
        && quint64(status.st_dev) == kept.device && quint64(status.st_ino) == kept.inode;
    const bool gone = same && ::unlink(name.constData()) == 0;
    releaseLock(fd, lock);
    return gone;
}

void RecoveryJournal::fail(const QString& path, int error)
{
    m_failed = true;
    emit failed(tr("Unsaved edits are not kept for recovery: %1: %2")
                    .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(error))));
}

bool RecoveryJournal::open()
{
    if (m_fd >= 0)
        return true;
    if (m_lockFd < 0) {
        fail(m_path, m_lockError);
        return false;
    }
    // O_EXCL refuses any name already taken, a link planted there included.
    m_fd = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (m_fd < 0) {
        fail(m_path, errno);
        return false;
    }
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
    while (left > 0) {
        const ssize_t written = ::write(m_fd, data, static_cast<size_t>(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            fail(m_path, written < 0 ? errno : ENOSPC);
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
    // Written a second after the first change not yet written, however many follow it.
    if (!m_flushTimer->isActive())
        m_flushTimer->start();
}

void RecoveryJournal::slotCellChanged(const QModelIndex& cell, const QString& oldValue)
{
    if (!m_model || cell.model() != m_model)
        return;
    Record record;
    record.kind = Record::Value;
    for (QModelIndex index = cell.siblingAtColumn(0); index.isValid(); index = index.parent())
        record.row.prepend(index.row());
    record.column = cell.column();
    record.oldValue = oldValue;
    // The attribute as it is now: an undo may have taken it away.
    record.newValue = m_model->valueAt(cell);
    append(record);
}

void RecoveryJournal::slotMarkChanged(Tessel::TesselElement* set, const QString& oldMark)
{
    if (!m_model)
        return;
    Record record;
    record.kind = Record::Mark;
    record.row = rowNumbers(*m_model, set);
    if (record.row.isEmpty())
        return;
    record.oldValue = oldMark;
    record.newValue = valueOf(set, KivDravoXML::ATTR_IS_VISIBLE);
    append(record);
}

RecoveryJournal::Contents RecoveryJournal::read(const QString& path)
{
    Contents contents;
    contents.path = path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return contents;
    struct stat status;
    if (::fstat(file.handle(), &status) == 0) {
        contents.device = quint64(status.st_dev);
        contents.inode = quint64(status.st_ino);
        contents.lastWritten = QDateTime::fromMSecsSinceEpoch(qint64(status.st_mtim.tv_sec) * 1000
                                                              + status.st_mtim.tv_nsec / 1000000);
    }
    const QByteArray text = file.readAll();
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

int RecoveryJournal::replay(const Contents& contents, ViewerModel& model, QUndoStack& undoStack,
                            const std::function<void()>& marksApplied)
{
    int done = 0;
    bool marked = false;
    undoStack.beginMacro(tr("Restore unsaved edits"));
    for (const Record& record : contents.records) {
        // A row missing on the way is no row: its number would be taken from the top level.
        QModelIndex row;
        for (int number : record.row) {
            row = model.index(number, 0, row);
            if (!row.isValid())
                break;
        }
        if (!row.isValid())
            continue;
        if (record.kind == Record::Value) {
            const QModelIndex cell = row.siblingAtColumn(record.column);
            if (cell.isValid() && model.getVariableAtIndex(cell, Qt::EditRole)
                && model.setData(cell, record.newValue, Qt::EditRole))
                ++done;
        } else if (model.undoRecorder()
                   && model.undoRecorder()->setVisibleMark(row, record.newValue.isNull() ? QByteArray()
                                                                                         : record.newValue.toUtf8())) {
            marked = true;
            ++done;
        }
    }
    undoStack.endMacro();
    if (marked && marksApplied)
        marksApplied();
    return done;
}

} // namespace KivDravoViewer
