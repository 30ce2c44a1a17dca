// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

// Reading what is not a plain file: a FIFO no one writes to fails at once,
// pipes with a writer and /dev/stdin read as before, a device of endless
// zeros and a zero byte in a file are refused with where it stands, a file
// past the bound is refused before reading, a failed allocation is an
// error text, a file that grows or shrinks while it is read is read as it
// ends, and a read tells its progress and stops when told to, also while a
// FIFO's writer sends nothing.

#include <Tessel/TesselElement.h>
#include <Tessel/TesselInterface.h>

#include "TesselHooks.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

using Tessel::TesselElement;
using Tessel::TesselInterface;
typedef boost::shared_ptr<TesselElement> Handle;

class tst_TesselReadFile : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void fifoWithoutWriterFailsAtOnce();
    void pipesWithWriterAreRead_data();
    void pipesWithWriterAreRead();
    void zeroBytesAreRefused_data();
    void zeroBytesAreRefused();
    void fileBeyondBoundIsRefused();
    void folderIsRefused();
    void failedAllocationIsErrorText_data();
    void failedAllocationIsErrorText();
    void progressRisesToTheEnd_data();
    void progressRisesToTheEnd();
    void stoppedReadKeepsNothing_data();
    void stoppedReadKeepsNothing();
    void fileChangedWhileReadIsReadWhole_data();
    void fileChangedWhileReadIsReadWhole();
    void quietWriterDoesNotHoldAStoppedRead_data();
    void quietWriterDoesNotHoldAStoppedRead();
};

namespace {

const char kDocument[] = "<SET ID=\"piped\"><VARIABLE VALUE=\"1\"/></SET>\n";

bool writeFile(const std::string& path, const std::string& content)
{
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::WriteOnly) && file.write(content.data(), qint64(content.size())) == qint64(content.size());
}

// The descriptors this process has open; -1 where that cannot be told.
int openDescriptors()
{
    const QDir folder(QStringLiteral("/proc/self/fd"));
    return folder.exists() ? int(folder.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size()) : -1;
}

// A child that writes \a text into \a fd slowly, in two parts, then ends.
pid_t slowWriter(int fd, const std::string& text)
{
    const pid_t child = ::fork();
    if (child == 0) {
        const std::size_t half = text.size() / 2;
        ssize_t ignored = ::write(fd, text.data(), half);
        ::usleep(100000);
        ignored = ::write(fd, text.data() + half, text.size() - half);
        (void)ignored;
        ::_exit(0);
    }
    return child;
}

// A document of about 20 MiB, several pieces of a read; with text after
// the root, which the fast reader meets at the end, only the general
// reader reads it.
std::string largeDocument(bool general, int* children)
{
    std::string text = "<SET>";
    *children = 2 * 1000 * 1000;
    text.reserve(std::size_t(*children) * 10 + 32);
    for (int i = 0; i < *children; ++i)
        text += "<V A=\"1\"/>";
    text += general ? "</SET>tail" : "</SET>";
    return text;
}

// A large document at a path of the kind \a how names ("file", "general",
// "UTF-16", "pipe"); a pipe's writer is a child to wait for, its end to close.
struct LargeInput
{
    explicit LargeInput(const QString& how)
    {
        text = largeDocument(how == "general", &children);
        if (how == "UTF-16") {
            // Little-endian after a byte order mark: the reader converts it before it parses.
            std::string wide = "\xff\xfe";
            wide.reserve(text.size() * 2 + 2);
            for (const char c : text) {
                wide += c;
                wide += '\0';
            }
            text.swap(wide);
        }
        if (how == "pipe") {
            if (::pipe(ends) != 0)
                return;
            writer = slowWriter(ends[1], text);
            ::close(ends[1]);
            path = "/proc/self/fd/" + std::to_string(ends[0]);
        } else {
            path = dir.filePath("large.xml").toStdString();
            if (!writeFile(path, text))
                path.clear();
        }
    }
    ~LargeInput()
    {
        if (ends[0] >= 0)
            ::close(ends[0]);
        if (writer > 0) {
            ::kill(writer, SIGKILL);
            ::waitpid(writer, nullptr, 0);
        }
    }
    QTemporaryDir dir;
    std::string text;
    std::string path;
    int children = 0;
    int ends[2] = {-1, -1};
    pid_t writer = -1;
};

int g_allocations = 0;
int g_failAt = 0;

} // namespace

void tst_TesselReadFile::init()
{
    // A read that hangs fails the test instead of stopping it.
    ::alarm(20);
}

void tst_TesselReadFile::cleanup()
{
    ::alarm(0);
    Tessel::tesselHooks().failAllocation = nullptr;
}

void tst_TesselReadFile::fifoWithoutWriterFailsAtOnce()
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("fifo").toStdString();
    QCOMPARE(::mkfifo(path.c_str(), 0600), 0);
    std::string error;
    QVERIFY(!TesselInterface::readFromFile(path.c_str(), &error));
    QVERIFY2(error.rfind("0:0: cannot read file: ", 0) == 0 && error.find("no writer") != std::string::npos,
             error.c_str());
}

void tst_TesselReadFile::pipesWithWriterAreRead_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QByteArray>("content");
    const QByteArray utf8(kDocument);
    // Zero bytes in every other byte, and not the end of the text.
    QByteArray utf16("\xFF\xFE");
    for (char c : utf8)
        utf16 += QByteArray(1, c) + QByteArray(1, '\0');
    QTest::newRow("FIFO") << "fifo" << utf8;
    QTest::newRow("pipe by its /proc name") << "proc" << utf8;
    QTest::newRow("standard input") << "stdin" << utf8;
    QTest::newRow("UTF-16 through a pipe") << "proc" << utf16;
}

void tst_TesselReadFile::pipesWithWriterAreRead()
{
    QFETCH(QString, how);
    QFETCH(QByteArray, content);
    const std::string text = content.toStdString();
    QTemporaryDir dir;
    std::string path;
    int ends[2] = {-1, -1};
    pid_t writer = -1;
    int savedInput = -1;
    if (how == "fifo") {
        path = dir.filePath("fifo").toStdString();
        QCOMPARE(::mkfifo(path.c_str(), 0600), 0);
        // The writer opens first, as a shell's redirection does.
        writer = ::fork();
        if (writer == 0) {
            const int fd = ::open(path.c_str(), O_WRONLY);
            ssize_t ignored = ::write(fd, text.data(), 10);
            ::usleep(100000);
            ignored = ::write(fd, text.data() + 10, text.size() - 10);
            (void)ignored;
            ::_exit(0);
        }
        ::usleep(100000);
    } else {
        QCOMPARE(::pipe(ends), 0);
        writer = slowWriter(ends[1], text);
        ::close(ends[1]);
        if (how == "proc") {
            path = "/proc/self/fd/" + std::to_string(ends[0]);
        } else {
            savedInput = ::dup(0);
            ::dup2(ends[0], 0);
            path = "/dev/stdin";
        }
    }
    std::string error;
    const Handle root = TesselInterface::readFromFile(path.c_str(), &error);
    if (savedInput >= 0) {
        ::dup2(savedInput, 0);
        ::close(savedInput);
    }
    if (ends[0] >= 0)
        ::close(ends[0]);
    ::waitpid(writer, nullptr, 0);
    QVERIFY2(root, error.c_str());
    QCOMPARE(root->getAttribute("ID"), "piped");
    QCOMPARE(root->getChildCount(), 1);
}

void tst_TesselReadFile::zeroBytesAreRefused_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected");
    QTest::newRow("in an attribute value") << QByteArray("<SET A=\"x\0y\"/>", 14) << "1:10: zero byte in the document";
    QTest::newRow("after the root, on a later line")
        << QByteArray("<SET>\n  <V/>\n</SET>\n\0<X/>", 23) << "4:1: zero byte in the document";
    QTest::newRow("first byte") << QByteArray("\0<SET/>", 7) << "1:1: zero byte in the document";
}

void tst_TesselReadFile::zeroBytesAreRefused()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const std::string path = dir.filePath("zero.xml").toStdString();
    QVERIFY(writeFile(path, content.toStdString()));
    std::string error;
    QVERIFY(!TesselInterface::readFromFile(path.c_str(), &error));
    QCOMPARE(QString::fromStdString(error), expected);

    // Through a pipe as well.
    int ends[2];
    QCOMPARE(::pipe(ends), 0);
    const pid_t writer = slowWriter(ends[1], content.toStdString());
    ::close(ends[1]);
    const std::string piped = "/proc/self/fd/" + std::to_string(ends[0]);
    QVERIFY(!TesselInterface::readFromFile(piped.c_str(), &error));
    ::close(ends[0]);
    ::waitpid(writer, nullptr, 0);
    QCOMPARE(QString::fromStdString(error), expected);

    // A device of endless zeros, at once.
    QVERIFY(!TesselInterface::readFromFile("/dev/zero", &error));
    QCOMPARE(QString::fromStdString(error), QStringLiteral("1:1: zero byte in the document"));
}

void tst_TesselReadFile::fileBeyondBoundIsRefused()
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("huge.xml").toStdString();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0600);
    QVERIFY(fd >= 0);
    // Sparse: no disk space taken.
    const bool grown = ::ftruncate(fd, (off_t(4) << 30) + 1) == 0;
    ::close(fd);
    if (!grown)
        QSKIP("the file system takes no file of 4 GiB");
    std::string error;
    QVERIFY(!TesselInterface::readFromFile(path.c_str(), &error));
    QCOMPARE(error, std::string("0:0: cannot read file: larger than 4 GiB"));
}

void tst_TesselReadFile::folderIsRefused()
{
    QTemporaryDir dir;
    std::string error;
    QVERIFY(!TesselInterface::readFromFile(dir.path().toLocal8Bit().constData(), &error));
    QCOMPARE(error, std::string("0:0: cannot read file: ") + std::strerror(EISDIR));
}

void tst_TesselReadFile::failedAllocationIsErrorText_data()
{
    QTest::addColumn<bool>("fromFile");
    QTest::addColumn<bool>("fastReader");
    QTest::newRow("file") << true << true;
    QTest::newRow("text") << false << true;
    QTest::newRow("file through the general reader") << true << false;
}

void tst_TesselReadFile::failedAllocationIsErrorText()
{
    QFETCH(bool, fromFile);
    QFETCH(bool, fastReader);
    // Enough nodes for several blocks of them.
    std::string text = fastReader ? "<SET>" : "tail<SET>";
    for (int i = 0; i < 2000; ++i)
        text += "<V A=\"1\"/>";
    text += "</SET>";
    QTemporaryDir dir;
    const std::string path = dir.filePath("doc.xml").toStdString();
    QVERIFY(writeFile(path, text));
    Tessel::tesselHooks().failAllocation = [](std::size_t) { return ++g_allocations == g_failAt; };
    int failures = 0;
    const int descriptors = openDescriptors();
    for (g_failAt = 1;; ++g_failAt) {
        g_allocations = 0;
        std::string error;
        const Handle root = fromFile ? TesselInterface::readFromFile(path.c_str(), &error)
                                     : TesselInterface::readFromBuffer(text.c_str(), &error);
        // The file is closed whatever failed.
        QCOMPARE(openDescriptors(), descriptors);
        if (g_allocations < g_failAt) {
            // Every allocation passed: the document reads whole.
            QVERIFY2(root, error.c_str());
            QCOMPARE(root->getChildCount(), 2000);
            break;
        }
        QVERIFY(!root);
        QCOMPARE(error, std::string("0:0: not enough memory to read the document"));
        ++failures;
    }
    QVERIFY(failures >= 3);
}

void tst_TesselReadFile::progressRisesToTheEnd_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("sizeKnown");
    QTest::addColumn<bool>("parseTold");
    QTest::newRow("file") << "file" << true << true;
    // Read once: the fast reader tells its parse, and gives up at the end.
    QTest::newRow("file through the general reader") << "general" << true << true;
    QTest::newRow("pipe") << "pipe" << false << false;
    // Its parse told in bytes of the file, not of the UTF-8 it is read as.
    QTest::newRow("file in UTF-16") << "UTF-16" << true << true;
}

void tst_TesselReadFile::progressRisesToTheEnd()
{
    QFETCH(QString, how);
    QFETCH(bool, sizeKnown);
    QFETCH(bool, parseTold);
    LargeInput input(how);
    QVERIFY(!input.path.empty());
    std::vector<std::pair<std::uint64_t, std::uint64_t>> reports;
    std::string error;
    const Handle root = TesselInterface::readFromFileWithProgress(
        input.path.c_str(),
        [&reports](std::uint64_t bytesRead, std::uint64_t size) {
            reports.emplace_back(bytesRead, size);
            return true;
        },
        &error);
    QVERIFY2(root, error.c_str());
    QCOMPARE(root->getChildCount(), input.children);

    const std::uint64_t size = input.text.size();
    // The read's reports up to the size, then the parse's above it.
    std::size_t read = 0;
    while (read < reports.size() && reports[read].first <= size)
        ++read;
    QVERIFY(read >= 4); // the start, pieces, the end
    QCOMPARE(reports.front().first, std::uint64_t(0));
    QCOMPARE(reports[read - 1].first, size);
    for (std::size_t i = 0; i < reports.size(); ++i) {
        QCOMPARE(reports[i].second, sizeKnown ? size : std::uint64_t(0));
        QVERIFY(reports[i].first < 2 * size);
        if (i > 0)
            QVERIFY2(reports[i].first >= reports[i - 1].first, qPrintable(QString::number(i)));
    }
    // Pieces, not the whole in one report (a pipe's quiet writer may repeat a report).
    std::size_t firstPiece = 1;
    while (firstPiece < read && reports[firstPiece].first == 0)
        ++firstPiece;
    QVERIFY(reports[firstPiece].first > 0 && reports[firstPiece].first < size);
    if (parseTold)
        QVERIFY2(reports.size() - read >= 3, qPrintable(QString::number(reports.size() - read)));
    else
        QCOMPARE(reports.size(), read);
}

void tst_TesselReadFile::stoppedReadKeepsNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("stopAt");
    QTest::addColumn<bool>("parsing");
    QTest::newRow("file, before the first byte") << "file" << 1 << false;
    QTest::newRow("file, after a piece") << "file" << 2 << false;
    QTest::newRow("pipe, after a piece") << "pipe" << 3 << false;
    // The file is read once (four reports); the fifth is the fast reader's
    // parse, which gives up on it at the end.
    QTest::newRow("file the fast reader gives up on, in its parse") << "general" << 5 << true;
    // Four reports read the file, the parse's come after them.
    QTest::newRow("file, at the parse's first report") << "file" << 5 << true;
    QTest::newRow("file, at the parse's second report") << "file" << 6 << true;
    QTest::newRow("file, at the parse's last report") << "file" << 8 << true;
}

void tst_TesselReadFile::stoppedReadKeepsNothing()
{
    QFETCH(QString, how);
    QFETCH(int, stopAt);
    QFETCH(bool, parsing);
    LargeInput input(how);
    QVERIFY(!input.path.empty());
    int calls = 0;
    std::uint64_t last = 0;
    std::string error;
    const Handle root = TesselInterface::readFromFileWithProgress(
        input.path.c_str(),
        [&calls, &last, stopAt](std::uint64_t done, std::uint64_t) {
            last = done;
            return ++calls < stopAt;
        },
        &error);
    // What was read (and parsed) is freed: the sanitizer build finds any of it left.
    QVERIFY(!root);
    QCOMPARE(error, std::string("0:0: reading stopped"));
    QCOMPARE(calls, stopAt);
    QCOMPARE(last > input.text.size(), parsing);
}

void tst_TesselReadFile::fileChangedWhileReadIsReadWhole_data()
{
    QTest::addColumn<QByteArray>("before"); // when its size is taken
    QTest::addColumn<QByteArray>("after"); // once its reading begins
    QTest::newRow("grows") << QByteArray("<SET ID=\"a\">") << QByteArray("<SET ID=\"a\"><V/><V/></SET>");
    QTest::newRow("shrinks") << QByteArray("<SET ID=\"a\"><V/><V/></SET><SET/>") << QByteArray("<SET ID=\"a\"><V/><V/></SET>");
}

void tst_TesselReadFile::fileChangedWhileReadIsReadWhole()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    const std::string path = dir.filePath("changing.xml").toStdString();
    QVERIFY(writeFile(path, before.toStdString()));
    bool changed = false;
    std::string error;
    TesselInterface::FileTrace trace;
    // The first report comes once the file's size is known, before its first byte is read.
    const Handle root = TesselInterface::readFromFileWithProgress(
        path.c_str(),
        [&](std::uint64_t, std::uint64_t) {
            if (!changed)
                changed = writeFile(path, after.toStdString());
            return true;
        },
        &error, &trace);
    QVERIFY(changed);
    QVERIFY2(root, error.c_str());
    QCOMPARE(root->getAttribute("ID"), "a");
    QCOMPARE(root->getChildCount(), 2);
    QCOMPARE(trace.size, std::uint64_t(after.size()));
}

void tst_TesselReadFile::quietWriterDoesNotHoldAStoppedRead_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::newRow("nothing sent yet") << QByteArray();
    QTest::newRow("quiet after the first bytes") << QByteArray("<SET ID=\"quiet\">");
}

void tst_TesselReadFile::quietWriterDoesNotHoldAStoppedRead()
{
    QFETCH(QByteArray, sent);
    QTemporaryDir dir;
    const std::string path = dir.filePath("fifo").toStdString();
    QCOMPARE(::mkfifo(path.c_str(), 0600), 0);
    // This process is the writer: it keeps the FIFO open and sends no more.
    const int writer = ::open(path.c_str(), O_RDWR | O_NONBLOCK);
    QVERIFY(writer >= 0);
    QCOMPARE(::write(writer, sent.constData(), std::size_t(sent.size())), ssize_t(sent.size()));
    int calls = 0;
    std::string error;
    // Told to stop from the third report on: the read waits for bytes that never come.
    const Handle root = TesselInterface::readFromFileWithProgress(
        path.c_str(), [&calls](std::uint64_t, std::uint64_t) { return ++calls < 3; }, &error);
    ::close(writer);
    QVERIFY(!root);
    QCOMPARE(error, std::string("0:0: reading stopped"));
    QCOMPARE(calls, 3);
}

QTEST_GUILESS_MAIN(tst_TesselReadFile)
#include "tst_TesselReadFile.moc"
