// The saved file's safety: a write that fails (file size limit, full file
// system, folder or file system that cannot be written) leaves the old file
// whole and no temporary file behind; a reader in another process sees the
// old content or the new, never a part; the old file's permissions are kept;
// a symbolic link keeps leading to the saved file; owner and group are
// kept; a file with several names is refused; the temporary is named after
// the file, locked while written, and a dead writer's is removed by a later
// save; the folder is flushed after the rename; a failing flush or close of
// the temporary fails the save.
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
    void fileWithSeveralNamesIsRefused();
    void deadWritersTemporaryIsRemoved();
    void temporaryIsNamedLockedAndFlushedWithFolder();
    void failingFlushOrCloseKeepsOldFile_data();
    void failingFlushOrCloseKeepsOldFile();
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
    // Another file's temporary is not this save's to remove.
    const std::string foreign = folder + "/.other.xml.tessel-ABCDEF";
    QVERIFY(writeFile(foreign, "x"));
    makeOld(foreign);

    std::string error;
    const bool saved = TesselInterface::writeToFile(documentOfSize("n", 100), path.c_str(), &error);
    ::kill(alive, SIGKILL);
    ::waitpid(alive, nullptr, 0);
    QVERIFY2(saved, error.c_str());
    QStringList left = entries(folder);
    left.sort();
    QStringList expected = both;
    expected.removeOne(dead.value(0));
    expected << ".other.xml.tessel-ABCDEF" << "design.xml";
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

void tst_TesselWriteFile::failingFlushOrCloseKeepsOldFile_data()
{
    QTest::addColumn<int>("failFlush");
    QTest::addColumn<int>("failClose");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("flush of the temporary") << 0 << -1 << false;
    QTest::newRow("close of the temporary") << -1 << 0 << false;
    QTest::newRow("flush of the folder") << 1 << -1 << true;
}

void tst_TesselWriteFile::failingFlushOrCloseKeepsOldFile()
{
    QFETCH(int, failFlush);
    QFETCH(int, failClose);
    QFETCH(bool, replaced);
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const std::string path = folder + "/design.xml";
    QVERIFY(writeFile(path, "<SET ID=\"old\"/>"));
    SeenHooks hooks(folder);
    g_seen.failFlush = failFlush;
    g_seen.failClose = failClose;
    std::string error;
    QVERIFY(!TesselInterface::writeToFile(documentOfSize("n", 100), path.c_str(), &error));
    QVERIFY2(error.find(std::strerror(EIO)) != std::string::npos, error.c_str());
    // The folder's failure comes after the rename: the new file is there, and the error says so.
    QCOMPARE(fileContent(path) != "<SET ID=\"old\"/>", replaced);
    QCOMPARE(entries(folder), QStringList{"design.xml"});
}

QTEST_GUILESS_MAIN(tst_TesselWriteFile)
#include "tst_TesselWriteFile.moc"
