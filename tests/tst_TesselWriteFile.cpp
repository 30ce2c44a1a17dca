// The saved file's safety: a write that fails (file size limit, full file
// system, folder or file system that cannot be written) leaves the old file
// whole and no temporary file behind; a reader in another process sees the
// old content or the new, never a part; the old file's permissions are kept;
// a symbolic link keeps leading to the saved file.
//
// Conditions that the test process should not live with (a lowered file size
// limit, another user, a private mount) are set up in a child process, which
// reports back through a pipe.

#include <Tessel/TesselElement.h>
#include <Tessel/TesselInterface.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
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

QTEST_GUILESS_MAIN(tst_TesselWriteFile)
#include "tst_TesselWriteFile.moc"
