// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

// The saved file's safety: a write that fails (file size limit, full file
// system, folder or file system that cannot be written) leaves the old file
// whole and no temporary file behind; a reader in another process sees the
// old content or the new, never a part; the old file's permissions are kept;
// a symbolic link keeps leading to the saved file; owner and group are
// kept; a file with several names is refused; the temporary is named after
// the file, locked while written, and a dead writer's is removed by a later
// save, and nothing else is; the folder is flushed after the rename; a
// failing flush or close of the temporary fails the save, a failing flush of
// the folder is a save with a warning; a FIFO, a device or a folder is not
// replaced, nor is a good file with one whose names would not read back;
// what a save wrote and a read read are told as they passed.
//
// Conditions that the test process should not live with (a lowered file size
// limit, another user, a private mount) are set up in a child process, which
// reports back through a pipe.

#include <Tessel/TesselElement.h>
#include <Tessel/TesselInterface.h>

#include "TesselHooks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <sys/sysmacros.h>
#include <poll.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using Tessel::TesselElement;
using Tessel::TesselInterface;
typedef boost::shared_ptr<TesselElement> Handle;

class tst_TesselWriteFile : public QObject
{
    Q_OBJECT
private slots:
    void failedWriteKeepsOldFile_data();
    void failedWriteKeepsOldFile();
    void readerSeesOldOrNewContent();
    void permissionsAreKept_data();
    void permissionsAreKept();
    void newFileFollowsUmask();
    void symbolicLinkLeadsToSavedFile();
    void ownerAndGroupAreKept();
    void ownFileInAnotherGroupKeepsIt();
    void fileWithSeveralNamesIsRefused();
    void deadWritersTemporaryIsRemoved();
    void temporaryIsNamedLockedAndFlushedWithFolder();
    void lateFailuresTellWhatHappened_data();
    void lateFailuresTellWhatHappened();
    void onlyARegularFileIsReplaced_data();
    void onlyARegularFileIsReplaced();
    void namesThatWouldNotReadBackFailTheSave_data();
    void namesThatWouldNotReadBackFailTheSave();
    void traceTellsWhatPassedThroughTheDescriptor();
    void stoppedSaveLeavesTheFile_data();
    void stoppedSaveLeavesTheFile();
};

namespace {

// A document whose file is about \a bytes long.
Handle documentOfSize(const char* id, int bytes)
{
    Handle root = TesselInterface::createElement("SET");
    root->setAttribute("ID", id);
    const std::string value(100, id[0]);
    for (int written = 0; written < bytes; written += 120)
        root->addChild("VARIABLE")->setAttribute("VALUE", value.c_str());
    return root;
}

std::string fileContent(const std::string& path)
{
    std::string content;
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return "<cannot open: " + std::string(std::strerror(errno)) + ">";
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        content.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return content;
}

bool writeFile(const std::string& path, const std::string& content)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
    return ::close(fd) == 0 && written;
}

// The names in \a folder other than "." and "..", hidden ones included.
QStringList entries(const std::string& folder)
{
    return QDir(QString::fromStdString(folder)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Runs \a work in a child process and returns what it returned: "" when all
// held, "SKIP: why" when the condition cannot be set up here, else a failure.
QString inChild(const std::function<std::string()>& work)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return QStringLiteral("pipe failed");
    const pid_t child = ::fork();
    if (child < 0)
        return QStringLiteral("fork failed");
    if (child == 0) {
        ::close(channel[0]);
        const std::string message = work();
        const ssize_t ignored = ::write(channel[1], message.data(), message.size());
        (void)ignored;
        ::close(channel[1]);
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string message;
    char chunk[4096];
    for (;;) {
        const ssize_t got = ::read(channel[0], chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        message.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return QStringLiteral("the child process died (status %1): %2").arg(status).arg(QString::fromStdString(message));
    return QString::fromStdString(message);
}

// Makes \a folder a file system of its own, \a size bytes large, visible to
// this process only. False when this process may not mount.
bool privateFileSystem(const std::string& folder, const char* size)
{
    if (::unshare(CLONE_NEWNS) != 0)
        return false;
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return false;
    const std::string options = std::string("size=") + size + ",mode=0755";
    return ::mount("tessel-test", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

// Writes the new document over the old file in a way that must fail, then
// checks what is left. Returns "" when all held.
std::string checkFailedWrite(const std::string& folder, const std::string& how)
{
    const std::string old = folder + "/design.xml";
    const std::string oldContent = "<SET ID=\"old\"/>\n";
    Handle document = documentOfSize("n", 256 * 1024);

    if (how == "file size limit" || how == "full file system") {
        if (how == "full file system" && !privateFileSystem(folder, "64k"))
            return "SKIP: this process may not mount a file system";
        if (!writeFile(old, oldContent))
            return "cannot write the old file";
        if (how == "file size limit") {
            ::signal(SIGXFSZ, SIG_IGN);
            struct rlimit limit;
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 16 * 1024;
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                return "SKIP: the file size limit cannot be lowered";
        }
    } else if (how == "read-only folder") {
        if (!writeFile(old, oldContent) || ::chmod(old.c_str(), 0666) != 0 || ::chmod(folder.c_str(), 0555) != 0)
            return "cannot prepare the folder";
        // The super-user writes into any folder: act as an ordinary user.
        // The old file itself may be written by anyone, so only a write in
        // place could succeed.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            return "SKIP: cannot act as an ordinary user";
    } else if (how == "read-only file system") {
        if (!privateFileSystem(folder, "1m"))
            return "SKIP: this process may not mount a file system";
        if (!writeFile(old, oldContent))
            return "cannot write the old file";
        if (::mount("none", folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            return "SKIP: cannot make the file system read-only";
    } else {
        return "unknown case " + how;
    }

    std::string error;
    if (TesselInterface::writeToFile(document, old.c_str(), &error))
        return "the write succeeded";
    if (error.empty())
        return "no error text";
    if (fileContent(old) != oldContent)
        return "the old file changed: " + fileContent(old).substr(0, 200);
    const QStringList left = entries(folder);
    if (left != QStringList{QStringLiteral("design.xml")})
        return "left in the folder: " + left.join(QLatin1Char(' ')).toStdString();
    return std::string();
}

} // namespace

void tst_TesselWriteFile::failedWriteKeepsOldFile_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("file size limit") << "file size limit";
    QTest::newRow("full file system") << "full file system";
    QTest::newRow("read-only folder") << "read-only folder";
    QTest::newRow("read-only file system") << "read-only file system";
}

void tst_TesselWriteFile::failedWriteKeepsOldFile()
{
    QFETCH(QString, how);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Others may pass through, so that an ordinary user reaches the folder.
    QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0755) == 0);
    const std::string folder = QFile::encodeName(dir.filePath(QStringLiteral("folder"))).toStdString();
    QVERIFY(QDir().mkpath(QString::fromStdString(folder)));

    const QString message = inChild([&] { return checkFailedWrite(folder, how.toStdString()); });
    ::chmod(folder.c_str(), 0755);
    if (message.startsWith(QLatin1String("SKIP: ")))
        QSKIP(qPrintable(message.mid(6)));
    QVERIFY2(message.isEmpty(), qPrintable(message));
}

void tst_TesselWriteFile::readerSeesOldOrNewContent()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::string path = QFile::encodeName(dir.filePath(QStringLiteral("design.xml"))).toStdString();

    // Two versions of a few megabytes, so that each write takes a while.
    Handle versions[2] = {documentOfSize("a", 3 * 1024 * 1024), documentOfSize("b", 3 * 1024 * 1024)};
    std::string error;
    QVERIFY2(TesselInterface::writeToFile(versions[0], path.c_str(), &error), error.c_str());
    std::string contents[2];
    contents[0] = fileContent(path);
    QVERIFY2(TesselInterface::writeToFile(versions[1], path.c_str(), &error), error.c_str());
    contents[1] = fileContent(path);
    QVERIFY(contents[0] != contents[1]);

    // The reader runs until its pipe closes and reports "READS BAD OLD NEW".
    int stop[2];
    int report[2];
    QVERIFY(::pipe(stop) == 0 && ::pipe(report) == 0);
    const pid_t reader = ::fork();
    QVERIFY(reader >= 0);
    if (reader == 0) {
        ::close(stop[1]);
        ::close(report[0]);
        long reads = 0, bad = 0, seen[2] = {0, 0};
        std::string firstBad;
        for (;;) {
            struct pollfd poller = {stop[0], POLLIN, 0};
            if (::poll(&poller, 1, 0) > 0)
                break;
            const std::string content = fileContent(path);
            ++reads;
            if (content == contents[0]) {
                ++seen[0];
            } else if (content == contents[1]) {
                ++seen[1];
            } else {
                if (bad++ == 0)
                    firstBad = content.substr(0, 80) + " (" + std::to_string(content.size()) + " bytes)";
            }
        }
        const std::string message = std::to_string(reads) + " " + std::to_string(bad) + " "
            + std::to_string(seen[0]) + " " + std::to_string(seen[1]) + " " + firstBad;
        const ssize_t ignored = ::write(report[1], message.data(), message.size());
        (void)ignored;
        ::_exit(0);
    }
    ::close(stop[0]);
    ::close(report[1]);

    bool allWritten = true;
    for (int round = 0; round < 30; ++round)
        allWritten = TesselInterface::writeToFile(versions[round % 2], path.c_str(), &error) && allWritten;
    ::close(stop[1]);
    std::string message;
    char chunk[1024];
    ssize_t got;
    while ((got = ::read(report[0], chunk, sizeof chunk)) > 0)
        message.append(chunk, static_cast<std::size_t>(got));
    ::close(report[0]);
    int status = 0;
    ::waitpid(reader, &status, 0);

    QVERIFY2(allWritten, error.c_str());
    long reads = 0, bad = 0, seenOld = 0, seenNew = 0;
    QVERIFY2(std::sscanf(message.c_str(), "%ld %ld %ld %ld", &reads, &bad, &seenOld, &seenNew) == 4,
             message.c_str());
    qInfo("reader: %ld reads, %ld of the first version, %ld of the second", reads, seenOld, seenNew);
    QVERIFY2(bad == 0, message.c_str());
    QVERIFY(reads > 0);
    QCOMPARE(fileContent(path), contents[1]);
    QCOMPARE(entries(QFile::encodeName(dir.path()).toStdString()), QStringList{QStringLiteral("design.xml")});
}

void tst_TesselWriteFile::permissionsAreKept_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("owner only") << 0600;
    QTest::newRow("group reads") << 0640;
    QTest::newRow("others read, group does not") << 0604;
    QTest::newRow("executable") << 0755;
    QTest::newRow("read-only file") << 0444;
}

void tst_TesselWriteFile::permissionsAreKept()
{
    QFETCH(int, mode);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::string path = QFile::encodeName(dir.filePath(QStringLiteral("design.xml"))).toStdString();
    QVERIFY(writeFile(path, "<SET ID=\"old\"/>\n"));
    QVERIFY(::chmod(path.c_str(), static_cast<mode_t>(mode)) == 0);

    std::string error;
    QVERIFY2(TesselInterface::writeToFile(documentOfSize("n", 1000), path.c_str(), &error), error.c_str());
    struct stat info;
    QVERIFY(::stat(path.c_str(), &info) == 0);
    QCOMPARE(static_cast<int>(info.st_mode & 07777), mode);
    QVERIFY(fileContent(path).find("ID=\"n\"") != std::string::npos);
}

void tst_TesselWriteFile::newFileFollowsUmask()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::string path = QFile::encodeName(dir.filePath(QStringLiteral("new.xml"))).toStdString();
    const mode_t before = ::umask(027);
    std::string error;
    const bool written = TesselInterface::writeToFile(documentOfSize("n", 100), path.c_str(), &error);
    ::umask(before);
    QVERIFY2(written, error.c_str());
    struct stat info;
    QVERIFY(::stat(path.c_str(), &info) == 0);
    QCOMPARE(static_cast<int>(info.st_mode & 07777), 0640);
}

void tst_TesselWriteFile::symbolicLinkLeadsToSavedFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("shared"))));
    const std::string real = QFile::encodeName(dir.filePath(QStringLiteral("shared/design.xml"))).toStdString();
    const std::string link = QFile::encodeName(dir.filePath(QStringLiteral("design.xml"))).toStdString();
    QVERIFY(writeFile(real, "<SET ID=\"old\"/>\n"));
    QVERIFY(::chmod(real.c_str(), 0640) == 0);
    QVERIFY(::symlink("shared/design.xml", link.c_str()) == 0);

    std::string error;
    QVERIFY2(TesselInterface::writeToFile(documentOfSize("n", 100), link.c_str(), &error), error.c_str());
    QVERIFY(QFileInfo(QString::fromStdString(link)).isSymLink());
    QVERIFY(fileContent(real).find("ID=\"n\"") != std::string::npos);
    struct stat info;
    QVERIFY(::stat(real.c_str(), &info) == 0);
    QCOMPARE(static_cast<int>(info.st_mode & 07777), 0640);
    QCOMPARE(entries(QFile::encodeName(dir.path()).toStdString()),
             (QStringList{QStringLiteral("design.xml"), QStringLiteral("shared")}));
}

namespace {

// What the seams saw: flushes of files and folders, closes, and the
// temporary as it stood when flushed.
struct Seen
{
    int fileFlushes = 0;
    int folderFlushes = 0;
    int closes = 0;
    int failFlush = -1; // the flush (from 0) to fail, or -1
    int failClose = -1;
    mode_t temporaryMode = 0;
    bool closeOnExec = false;
    std::string folder;
    QStringList namesWhileWritten;
};
Seen g_seen;

int seenFsync(int fd)
{
    struct stat info;
    ::fstat(fd, &info);
    const int number = g_seen.fileFlushes + g_seen.folderFlushes;
    if (S_ISDIR(info.st_mode)) {
        ++g_seen.folderFlushes;
    } else {
        ++g_seen.fileFlushes;
        g_seen.temporaryMode = info.st_mode & 07777;
        g_seen.closeOnExec = (::fcntl(fd, F_GETFD) & FD_CLOEXEC) != 0;
        g_seen.namesWhileWritten = entries(g_seen.folder);
    }
    if (number == g_seen.failFlush) {
        errno = EIO;
        return -1;
    }
    return ::fsync(fd);
}

int seenClose(int fd)
{
    const int number = g_seen.closes++;
    const int result = ::close(fd);
    if (number == g_seen.failClose) {
        errno = EIO;
        return -1;
    }
    return result;
}

// Installs the counting seams for one test.
struct SeenHooks
{
    explicit SeenHooks(const std::string& folder)
    {
        g_seen = Seen();
        g_seen.folder = folder;
        Tessel::tesselHooks().fsync = seenFsync;
        Tessel::tesselHooks().close = seenClose;
    }
    ~SeenHooks()
    {
        Tessel::tesselHooks().fsync = nullptr;
        Tessel::tesselHooks().close = nullptr;
    }
};

} // namespace

void tst_TesselWriteFile::ownerAndGroupAreKept()
{
    if (::geteuid() != 0)
        QSKIP("only the super-user may give a file to another owner");
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("design.xml")).toStdString();
    QVERIFY(writeFile(path, "<SET/>"));
    QCOMPARE(::chown(path.c_str(), 1234, 5678), 0);
    QCOMPARE(::chmod(path.c_str(), 0640), 0);
    std::string error;
    QVERIFY2(TesselInterface::writeToFile(documentOfSize("a", 100), path.c_str(), &error), error.c_str());
    struct stat info;
    QCOMPARE(::stat(path.c_str(), &info), 0);
    QCOMPARE(int(info.st_uid), 1234);
    QCOMPARE(int(info.st_gid), 5678);
    QCOMPARE(int(info.st_mode & 07777), 0640);

    // A user who may not give the file its group saves it all the same, with its mode.
    QCOMPARE(::chown(dir.path().toLocal8Bit().constData(), 1234, 1234), 0);
    QCOMPARE(::chown(path.c_str(), 1234, 5678), 0);
    const QString result = inChild([&]() -> std::string {
        if (::setgroups(0, nullptr) != 0 || ::setgid(1234) != 0 || ::setuid(1234) != 0)
            return "SKIP: cannot act as an ordinary user";
        std::string message;
        if (!TesselInterface::writeToFile(documentOfSize("b", 100), path.c_str(), &message))
            return "the save failed: " + message;
        return std::string();
    });
    if (result.startsWith(QLatin1String("SKIP: ")))
        QSKIP(qPrintable(result.mid(6)));
    QVERIFY2(result.isEmpty(), qPrintable(result));
    QCOMPARE(::stat(path.c_str(), &info), 0);
    QCOMPARE(int(info.st_uid), 1234);
    QCOMPARE(int(info.st_mode & 07777), 0640);
    QVERIFY(fileContent(path).find("ID=\"b\"") != std::string::npos);
}

void tst_TesselWriteFile::ownFileInAnotherGroupKeepsIt()
{
    // A group of this process other than its own: any group for the super-user.
    gid_t group = 0;
    if (::geteuid() == 0) {
        const struct group* users = ::getgrnam("users");
        group = users ? users->gr_gid : 100;
    } else {
        gid_t groups[64];
        const int count = ::getgroups(64, groups);
        for (int i = 0; i < count && !group; ++i)
            if (groups[i] != ::getegid())
                group = groups[i];
        if (!group)
            QSKIP("this process belongs to no group but its own");
    }
    QVERIFY(group != ::getegid());
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("design.xml")).toStdString();
    QVERIFY(writeFile(path, "<SET/>"));
    QCOMPARE(::chown(path.c_str(), static_cast<uid_t>(-1), group), 0);
    QCOMPARE(::chmod(path.c_str(), 0660), 0);
    std::string error;
    QVERIFY2(TesselInterface::writeToFile(documentOfSize("a", 100), path.c_str(), &error), error.c_str());
    struct stat info;
    QCOMPARE(::stat(path.c_str(), &info), 0);
    QCOMPARE(info.st_uid, ::geteuid());
    QCOMPARE(info.st_gid, group);
    QCOMPARE(int(info.st_mode & 07777), 0660);
}

void tst_TesselWriteFile::fileWithSeveralNamesIsRefused()
{
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("design.xml")).toStdString();
    const std::string other = dir.filePath(QStringLiteral("other.xml")).toStdString();
    QVERIFY(writeFile(path, "<SET ID=\"old\"/>"));
    QCOMPARE(::link(path.c_str(), other.c_str()), 0);
    std::string error;
    QVERIFY(!TesselInterface::writeToFile(documentOfSize("n", 100), path.c_str(), &error));
    QVERIFY2(error.find("hard links") != std::string::npos, error.c_str());
    QCOMPARE(fileContent(path), std::string("<SET ID=\"old\"/>"));
    QCOMPARE(entries(dir.path().toStdString()), (QStringList{"design.xml", "other.xml"}));
    // With one name again it saves.
    QCOMPARE(::unlink(other.c_str()), 0);
    QVERIFY2(TesselInterface::writeToFile(documentOfSize("n", 100), path.c_str(), &error), error.c_str());
}

namespace {

// A child process that saves \a path and stops for good inside the flush of its temporary.
pid_t stoppedWriter(const std::string& path)
{
    const pid_t child = ::fork();
    if (child == 0) {
        Tessel::tesselHooks().fsync = [](int) {
            for (;;)
                ::pause();
            return 0;
        };
        TesselInterface::writeToFile(documentOfSize("w", 1000), path.c_str());
        ::_exit(1);
    }
    return child;
}

// The names in \a folder that start with \a prefix, waiting up to 10 s for \a count of them.
QStringList waitForNames(const std::string& folder, const QString& prefix, int count)
{
    QStringList found;
    for (int i = 0; i < 1000; ++i) {
        found = entries(folder).filter(QRegularExpression("^" + QRegularExpression::escape(prefix)));
        if (found.size() >= count)
            break;
        ::usleep(10000);
    }
    return found;
}

void makeOld(const std::string& path)
{
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = std::time(nullptr) - 60;
    times[0].tv_nsec = times[1].tv_nsec = 0;
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

} // namespace

void tst_TesselWriteFile::deadWritersTemporaryIsRemoved()
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const std::string path = folder + "/design.xml";
    QVERIFY(writeFile(path, "<SET ID=\"old\"/>"));

    // One writer killed while it wrote, one still writing.
    const pid_t killed = stoppedWriter(path);
    QCOMPARE(waitForNames(folder, ".design.xml.tessel-", 1).size(), 1);
    ::kill(killed, SIGKILL);
    ::waitpid(killed, nullptr, 0);
    const QStringList dead = entries(folder).filter(QStringLiteral(".tessel-"));
    const pid_t alive = stoppedWriter(path);
    const QStringList both = waitForNames(folder, ".design.xml.tessel-", 2);
    QCOMPARE(both.size(), 2);
    for (const QString& name : both)
        makeOld(folder + "/" + name.toStdString());
    // Another file's temporary, a user's file named like one but for its
    // length, and a temporary of another user are not this save's to remove.
    const QStringList kept{".other.xml.tessel-ABCDEF", ".design.xml.tessel-notes.txt", ".design.xml.tessel-ABCDE",
                           ".design.xml.tessel-ABCDEFG", ".design.xml.tessel-GHIJKL"};
    for (const QString& name : kept) {
        const std::string foreign = folder + "/" + name.toStdString();
        QVERIFY(writeFile(foreign, "x"));
        makeOld(foreign);
    }
    const bool otherUser = ::geteuid() == 0
        && ::chown((folder + "/.design.xml.tessel-GHIJKL").c_str(), 1234, 1234) == 0;
    if (!otherUser)
        QVERIFY(QFile::remove(QString::fromStdString(folder + "/.design.xml.tessel-GHIJKL")));

    std::string error;
    const bool saved = TesselInterface::writeToFile(documentOfSize("n", 100), path.c_str(), &error);
    ::kill(alive, SIGKILL);
    ::waitpid(alive, nullptr, 0);
    QVERIFY2(saved, error.c_str());
    QStringList left = entries(folder);
    left.sort();
    QStringList expected = both;
    expected.removeOne(dead.value(0));
    expected << kept << "design.xml";
    if (!otherUser)
        expected.removeOne(".design.xml.tessel-GHIJKL");
    expected.sort();
    QCOMPARE(left, expected);
}

void tst_TesselWriteFile::temporaryIsNamedLockedAndFlushedWithFolder()
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const std::string path = folder + "/design.xml";
    QVERIFY(writeFile(path, "<SET/>"));
    QCOMPARE(::chmod(path.c_str(), 0604), 0);
    SeenHooks hooks(folder);
    std::string error;
    QVERIFY2(TesselInterface::writeToFile(documentOfSize("n", 100), path.c_str(), &error), error.c_str());
    QCOMPARE(g_seen.fileFlushes, 1);
    QCOMPARE(g_seen.folderFlushes, 1);
    QCOMPARE(int(g_seen.temporaryMode), 0604);
    QVERIFY(g_seen.closeOnExec);
    QCOMPARE(g_seen.namesWhileWritten.size(), 2);
    QVERIFY2(QRegularExpression("^\\.design\\.xml\\.tessel-[A-Za-z0-9]{6}$")
                 .match(g_seen.namesWhileWritten.filter(".tessel-").value(0))
                 .hasMatch(),
             qPrintable(g_seen.namesWhileWritten.join(' ')));
    QCOMPARE(entries(folder), QStringList{"design.xml"});
}

void tst_TesselWriteFile::lateFailuresTellWhatHappened_data()
{
    QTest::addColumn<int>("failFlush");
    QTest::addColumn<int>("failClose");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("durable");
    QTest::newRow("nothing fails") << -1 << -1 << true << true;
    QTest::newRow("flush of the temporary") << 0 << -1 << false << false;
    QTest::newRow("close of the temporary") << -1 << 0 << false << false;
    // After the rename: the new file is there, not known to be on the disk.
    QTest::newRow("flush of the folder") << 1 << -1 << true << false;
}

void tst_TesselWriteFile::lateFailuresTellWhatHappened()
{
    QFETCH(int, failFlush);
    QFETCH(int, failClose);
    QFETCH(bool, saved);
    QFETCH(bool, durable);
    for (const bool traced : {false, true}) {
        QTemporaryDir dir;
        const std::string folder = dir.path().toStdString();
        const std::string path = folder + "/design.xml";
        QVERIFY(writeFile(path, "<SET ID=\"old\"/>"));
        SeenHooks hooks(folder);
        g_seen.failFlush = failFlush;
        g_seen.failClose = failClose;
        std::string error = "an earlier save's error";
        TesselInterface::FileTrace trace;
        QCOMPARE(traced ? TesselInterface::writeToFile(documentOfSize("n", 100), path.c_str(), &error, &trace)
                        : TesselInterface::writeToFile(documentOfSize("n", 100), path.c_str(), &error),
                 saved);
        QCOMPARE(fileContent(path) != "<SET ID=\"old\"/>", saved);
        QCOMPARE(entries(folder), QStringList{"design.xml"});
        if (!saved) {
            QVERIFY2(error.find(std::strerror(EIO)) != std::string::npos, error.c_str());
            continue;
        }
        // A save that replaced the file is no failure: the caller's error text is cleared.
        QVERIFY2(error.empty(), error.c_str());
        if (!traced)
            continue;
        QCOMPARE(trace.durable, durable);
        if (durable)
            QVERIFY2(trace.warning.empty(), trace.warning.c_str());
        else
            QVERIFY2(trace.warning.find("folder") != std::string::npos
                         && trace.warning.find(std::strerror(EIO)) != std::string::npos,
                     trace.warning.c_str());
    }
}

void tst_TesselWriteFile::onlyARegularFileIsReplaced_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("throughLink");
    QTest::addColumn<QString>("named");
    QTest::newRow("FIFO") << "fifo" << false << "a FIFO";
    QTest::newRow("link to a FIFO") << "fifo" << true << "a FIFO";
    QTest::newRow("device") << "device" << false << "a device";
    QTest::newRow("link to a device") << "device" << true << "a device";
    QTest::newRow("folder") << "folder" << false << "a folder";
}

void tst_TesselWriteFile::onlyARegularFileIsReplaced()
{
    QFETCH(QString, kind);
    QFETCH(bool, throughLink);
    QFETCH(QString, named);
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const std::string node = folder + "/node";
    mode_t type = S_IFIFO;
    if (kind == "fifo") {
        QCOMPARE(::mkfifo(node.c_str(), 0600), 0);
    } else if (kind == "device") {
        // A node of its own, like /dev/null's: the real one is not put at risk.
        type = S_IFCHR;
        if (::mknod(node.c_str(), S_IFCHR | 0600, makedev(1, 3)) != 0)
            QSKIP("this process may not make a device node");
    } else {
        type = S_IFDIR;
        QCOMPARE(::mkdir(node.c_str(), 0700), 0);
    }
    const std::string path = throughLink ? folder + "/design.xml" : node;
    if (throughLink)
        QCOMPARE(::symlink("node", path.c_str()), 0);
    const QStringList before = entries(folder);

    std::string error;
    QVERIFY(!TesselInterface::writeToFile(documentOfSize("n", 100), path.c_str(), &error));
    QVERIFY2(QString::fromStdString(error).contains(named) && error.find("regular file") != std::string::npos,
             error.c_str());
    struct stat info;
    QCOMPARE(::lstat(node.c_str(), &info), 0);
    QCOMPARE(info.st_mode & S_IFMT, type);
    if (throughLink)
        QVERIFY(QFileInfo(QString::fromStdString(path)).isSymLink());
    QCOMPARE(entries(folder), before);

    // Reading one is as before: a FIFO without a writer fails at once, a device reads as a stream.
    if (kind == "device") {
        QVERIFY(!TesselInterface::readFromFile(path.c_str(), &error));
        QVERIFY2(error.rfind("1:1: ", 0) == 0, error.c_str());
    }
}

void tst_TesselWriteFile::namesThatWouldNotReadBackFailTheSave_data()
{
    QTest::addColumn<bool>("fromFile"); // the document was read from the file, then changed
    QTest::addColumn<QByteArray>("tag");
    QTest::addColumn<QByteArray>("attribute");
    QTest::addColumn<QString>("named"); // in the error; empty: the save succeeds
    QTest::newRow("empty tag") << false << QByteArray("") << QByteArray("ID") << "element name \"\"";
    QTest::newRow("tag with a space") << false << QByteArray("MY SET") << QByteArray("ID") << "element name \"MY SET\"";
    QTest::newRow("tag from a digit") << true << QByteArray("1SET") << QByteArray("ID") << "element name \"1SET\"";
    QTest::newRow("attribute from '-'") << true << QByteArray("SET") << QByteArray("-A") << "attribute name \"-A\" of <";
    QTest::newRow("attribute with a space") << false << QByteArray("SET") << QByteArray("MY ID")
                                            << "attribute name \"MY ID\" of <SET>";
    // Set on the root as read: only the names of what changed are looked at, and this one did.
    QTest::newRow("attribute with '=' on an element read") << true << QByteArray("") << QByteArray("A=B")
                                                           << "attribute name \"A=B\" of <SET>";
    QTest::newRow("attribute with '<'") << false << QByteArray("SET") << QByteArray("A<B")
                                        << "attribute name \"A<B\" of <SET>";
    QTest::newRow("names of other characters") << true << QByteArray("Gr\xC3\xB6\xC3\x9F" "e") << QByteArray("x:y-z.1_")
                                               << "";
}

void tst_TesselWriteFile::namesThatWouldNotReadBackFailTheSave()
{
    QFETCH(bool, fromFile);
    QFETCH(QByteArray, tag);
    QFETCH(QByteArray, attribute);
    QFETCH(QString, named);
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const std::string path = folder + "/design.xml";
    const std::string old = "<SET ID=\"old\">\n  <SET ID=\"a\"/>\n</SET>\n";
    QVERIFY(writeFile(path, old));
    Handle root = fromFile ? TesselInterface::readFromFile(path.c_str()) : TesselInterface::createElement("SET");
    QVERIFY(root);
    // Any name is taken by the document itself.
    TesselElement* added = fromFile && tag.isEmpty() ? root.get() : root->addChild(tag.constData());
    added->setAttribute(attribute.constData(), "1");
    QCOMPARE(added->getTag(), added == root.get() ? "SET" : tag.constData());
    QCOMPARE(added->getAttribute(attribute.constData()), "1");

    std::string error;
    const bool saved = TesselInterface::writeToFile(root, path.c_str(), &error);
    if (named.isEmpty()) {
        QVERIFY2(saved, error.c_str());
        const Handle back = TesselInterface::readFromFile(path.c_str(), &error);
        QVERIFY2(back, error.c_str());
        TesselElement* last = back->getChild(back->getChildCount() - 1);
        QCOMPARE(last->getTag(), tag.constData());
        QCOMPARE(last->getAttribute(attribute.constData()), "1");
        return;
    }
    QVERIFY(!saved);
    QVERIFY2(QString::fromStdString(error).contains(named) && error.find("not an XML name") != std::string::npos,
             error.c_str());
    QCOMPARE(fileContent(path), old);
    QCOMPARE(entries(folder), QStringList{"design.xml"});
}

void tst_TesselWriteFile::traceTellsWhatPassedThroughTheDescriptor()
{
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("design.xml")).toStdString();
    const std::string other = dir.filePath(QStringLiteral("other.xml")).toStdString();

    // A save: the bytes as they went to the file, its size and time once flushed.
    std::string passed;
    TesselInterface::FileTrace written;
    written.bytes = [&passed](const char* data, std::size_t size) { passed.append(data, size); };
    std::string error;
    QVERIFY2(TesselInterface::writeToFile(documentOfSize("w", 3000), path.c_str(), &error, &written), error.c_str());
    const std::string saved = fileContent(path);
    QCOMPARE(passed, saved);
    QCOMPARE(written.size, std::uint64_t(saved.size()));
    QVERIFY(written.regular && written.durable);
    struct stat info;
    QCOMPARE(::stat(path.c_str(), &info), 0);
    QCOMPARE(written.modified, std::int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec);

    // A read: the bytes of the file it opened, though another takes its name before the first byte is read.
    QVERIFY(writeFile(other, "<SET ID=\"other\"/>"));
    passed.clear();
    TesselInterface::FileTrace read;
    read.bytes = [&passed](const char* data, std::size_t size) { passed.append(data, size); };
    bool replaced = false;
    const Handle root = TesselInterface::readFromFileWithProgress(
        path.c_str(),
        [&](std::uint64_t, std::uint64_t) {
            if (!replaced)
                replaced = std::rename(other.c_str(), path.c_str()) == 0;
            return true;
        },
        &error, &read);
    QVERIFY2(root, error.c_str());
    QVERIFY(replaced);
    QCOMPARE(root->getAttribute("ID"), "w");
    QCOMPARE(passed, saved);
    QCOMPARE(read.size, std::uint64_t(saved.size()));
    QVERIFY(read.regular);
    QCOMPARE(read.modified, written.modified);
}

void tst_TesselWriteFile::stoppedSaveLeavesTheFile_data()
{
    QTest::addColumn<int>("stopAt"); // the question that stops the save; -1: none does
    QTest::newRow("before the first piece") << 0;
    QTest::newRow("between pieces") << 1;
    QTest::newRow("before the rename") << 3;
    QTest::newRow("not stopped") << -1;
}

void tst_TesselWriteFile::stoppedSaveLeavesTheFile()
{
    QFETCH(int, stopAt);
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const std::string path = folder + "/design.xml";
    QVERIFY(writeFile(path, "<SET ID=\"old\"/>"));
    // Two and a half pieces: asked before each and before the rename.
    std::string text = "<SET ID=\"new\">";
    text.resize((std::size_t(20) << 20) - 6, ' ');
    text += "</SET>";
    std::vector<std::uint64_t> asked;
    std::string passed;
    TesselInterface::FileTrace trace;
    trace.bytes = [&passed](const char* data, std::size_t size) { passed.append(data, size); };
    std::string error;
    const bool saved = TesselInterface::writeTextToFile(
        text, path.c_str(), &error, &trace, [&](std::uint64_t written, std::uint64_t size) {
            if (size != text.size())
                return false;
            asked.push_back(written);
            return int(asked.size()) - 1 != stopAt;
        });
    QCOMPARE(entries(folder), QStringList{"design.xml"});
    if (stopAt >= 0) {
        QVERIFY(!saved);
        QCOMPARE(error, std::string("saving stopped"));
        QCOMPARE(fileContent(path), std::string("<SET ID=\"old\"/>"));
        QCOMPARE(int(asked.size()), stopAt + 1);
        return;
    }
    QVERIFY2(saved, error.c_str());
    QCOMPARE(asked, (std::vector<std::uint64_t>{0, 8 << 20, 16 << 20, text.size()}));
    QVERIFY(fileContent(path) == text);
    QVERIFY(passed == text);
    QCOMPARE(trace.size, std::uint64_t(text.size()));
}

QTEST_GUILESS_MAIN(tst_TesselWriteFile)
#include "tst_TesselWriteFile.moc"
