// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

// The viewer's window and the file on disk: changes made behind its back,
// read-only files, reloading, and the keys and mnemonics of those questions;
// what a save writes and tells.
#include "DiskFile.h"
#include "DocumentSession.h"
#include "MainWindow.h"
#include "Questions.h"
#include "ShortcutsDialog.h"
#include "ViewerModel.h"
#include "ViewerTestSupport.h"
#include "ViewerTranslations.h"

#include "TesselHooks.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QSemaphore>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTimer>
#include <QUndoStack>
#include <QtTest>

#include <csignal>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace ViewerTest;

// Both types are columns of the data tables below and travel through QVariant.
Q_DECLARE_METATYPE(KivDravoViewer::Answer)
Q_DECLARE_METATYPE(KivDravoViewer::Question)

class tst_ViewerFileSafety : public QObject
{
    Q_OBJECT
private slots:
    void changeOnDiskIsOffered_data();
    void changeOnDiskIsOffered();
    void watchOutlivesReplacements();
    void noQuestionOpensOverAnother();
    void deletedFileIsSaidAndAsked_data();
    void deletedFileIsSaidAndAsked();
    void saveChecksTheFileFirst_data();
    void saveChecksTheFileFirst();
    void reloadAsksFirstWithEdits_data();
    void reloadAsksFirstWithEdits();

    void saveOfAnUnchangedDocument_data();
    void saveOfAnUnchangedDocument();
    void saveNotKnownToBeOnTheDiskIsASave();
    void fingerprintIsOfTheBytesReadAndWritten();

    void readOnlyFileAsksBeforeSave_data();
    void readOnlyFileAsksBeforeSave();
    void readOnlyFollowsTheMode();

    void shortcutsOfTheFileMenu();
    void shortcutsAreListed();
    void questionsHaveMnemonics_data();
    void questionsHaveMnemonics();

    void cancelledLoadKeepsTheOpenDocument();
    void closingDuringALoadCancelsItThenCloses_data();
    void closingDuringALoadCancelsItThenCloses();
    void cancelStopsTheReading_data();
    void cancelStopsTheReading();
    void busyIndicatorShowsTheProgress_data();
    void busyIndicatorShowsTheProgress();
    void saveRunsWhileTheWindowWaits_data();
    void saveRunsWhileTheWindowWaits();
    void cancelWhileTheFileIsChecked_data();
    void cancelWhileTheFileIsChecked();
    void noOtherFileOpensDuringASave_data();
    void noOtherFileOpensDuringASave();
};

namespace {

bool isRoot()
{
    // The effective user counts, as it decides what the system lets the process write.
    return ::geteuid() == 0;
}

} // namespace

void tst_ViewerFileSafety::changeOnDiskIsOffered_data()
{
    QTest::addColumn<bool>("edited");
    QTest::addColumn<bool>("byRename");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<Question>("question");
    QTest::addColumn<QString>("shown");    // uart0.bits in the window afterwards
    QTest::addColumn<QByteArray>("onDisk"); // and in the file
    QTest::addColumn<bool>("modified");

    QTest::newRow("no edits, reload") << false << true << Answer::Reload << Question::ChangedOnDisk << "7"
                                      << QByteArray("7") << false;
    // Kept, the document differs from the file: closing asks.
    QTest::newRow("no edits, keep") << false << false << Answer::Cancel << Question::ChangedOnDisk << "8"
                                    << QByteArray("7") << true;
    QTest::newRow("edits, reload and lose them") << true << true << Answer::Reload
                                                 << Question::ChangedOnDiskWithEdits << "7" << QByteArray("7") << false;
    QTest::newRow("edits, overwrite") << true << false << Answer::Overwrite << Question::ChangedOnDiskWithEdits
                                      << "9" << QByteArray("9") << false;
    QTest::newRow("edits, keep") << true << true << Answer::Cancel << Question::ChangedOnDiskWithEdits << "9"
                                 << QByteArray("7") << true;
}

void tst_ViewerFileSafety::changeOnDiskIsOffered()
{
    QFETCH(bool, edited);
    QFETCH(bool, byRename);
    QFETCH(Answer, answer);
    QFETCH(Question, question);
    QFETCH(QString, shown);
    QFETCH(QByteArray, onDisk);
    QFETCH(bool, modified);
    Folder folder;
    TestWindow window(folder.settings);
    QVERIFY(window.openFile(folder.path));
    if (edited)
        editBits(window, "9");
    window.answers << answer;

    QVERIFY(writeBehind(folder.path, designWithBits('7'), byRename));
    QTRY_COMPARE(window.questions.size(), 1);
    QCOMPARE(window.questions.first(), question);
    QCOMPARE(valueOf(window, "uart0.bits", "Value"), shown);
    QCOMPARE(bitsOnDisk(folder.path), onDisk);
    QCOMPARE(window.isModified(), modified);
    QCOMPARE(window.isWindowModified(), modified);
    QVERIFY(window.errors.isEmpty());
    // Asked once for each change, however many times the file is touched.
    QTest::qWait(400);
    QCOMPARE(window.questions.size(), 1);
    if (onDisk == "7") {
        // Written again with the same content: no new change.
        QVERIFY(writeBehind(folder.path, designWithBits('7'), byRename));
        QTest::qWait(400);
        QCOMPARE(window.questions.size(), 1);
    }
    window.answer = MainWindow::SaveChoice::Cancel;
    QCOMPARE(window.close(), !modified);
    QCOMPARE(window.asked, modified ? 1 : 0);
}

void tst_ViewerFileSafety::watchOutlivesReplacements()
{
    Folder folder;
    TestWindow window(folder.settings);
    QVERIFY(window.openFile(folder.path));

    // Replaced by a rename, then written in place: the watch follows the new file.
    QVERIFY(writeBehind(folder.path, designWithBits('7'), true));
    // No answers are queued, so each question is answered with Cancel and the window keeps its 8.
    // Every new digit is one more change to ask about.
    QTRY_COMPARE(window.questions.size(), 1);
    QVERIFY(writeBehind(folder.path, designWithBits('6'), false));
    QTRY_COMPARE(window.questions.size(), 2);

    // Removed and written again.
    QVERIFY(QFile::remove(folder.path));
    // Gives the watch time to notice that the file is gone before it comes back.
    QTest::qWait(300);
    QVERIFY(writeBehind(folder.path, designWithBits('5'), false));
    QTRY_COMPARE(window.questions.size(), 3);

    // Our own save replaces the file too, and is no change of someone else.
    window.answers << Answer::Overwrite; // the save's own question: the disk holds 5
    editBits(window, "9");
    QVERIFY(window.save());
    QCOMPARE(window.questions.size(), 4);
    // The save finds the 5 on disk, which the window never took over, and asks with its own kind
    // of question.
    QCOMPARE(window.questions.last(), Question::SaveOverChange);
    // Long enough for the watch to report the file that the save has just written; no question may
    // follow.
    QTest::qWait(400);
    QCOMPARE(window.questions.size(), 4);
    editBits(window, "4");
    QVERIFY(window.save());
    // The disk still holds the 9 of the save before, so this one has nothing to ask.
    QCOMPARE(window.questions.size(), 4);
    QCOMPARE(bitsOnDisk(folder.path), QByteArray("4"));

    // And the watch still works after our saves.
    QVERIFY(writeBehind(folder.path, designWithBits('3'), false));
    QTRY_COMPARE(window.questions.size(), 5);
}

void tst_ViewerFileSafety::noQuestionOpensOverAnother()
{
    Folder folder;
    TestWindow window(folder.settings);
    QVERIFY(window.openFile(folder.path));
    editBits(window, "9");
    QVERIFY(writeBehind(folder.path, designWithBits('7'), false));
    // The save asks about the change; the watch sees it while the question is open.
    QSignalSpy seen(window.session()->disk(), &DiskFile::changed);
    int open = 0;
    window.whileAsking = [&](Question) {
        ++open;
        if (open == 1)
            QVERIFY(seen.wait(3000));
        --open;
    };
    QVERIFY(!window.save());
    QCOMPARE(seen.size(), 1);
    QCOMPARE(window.questions, QList<Question>{Question::SaveOverChange});
    QCOMPARE(bitsOnDisk(folder.path), QByteArray("7"));
    QVERIFY(window.isModified());
}

void tst_ViewerFileSafety::deletedFileIsSaidAndAsked_data()
{
    QTest::addColumn<bool>("edited");
    QTest::addColumn<bool>("byRename"); // moved away, else removed

    QTest::newRow("removed") << false << false;
    QTest::newRow("moved away") << false << true;
    QTest::newRow("removed, with edits") << true << false;
}

void tst_ViewerFileSafety::deletedFileIsSaidAndAsked()
{
    QFETCH(bool, edited);
    QFETCH(bool, byRename);
    Folder folder;
    const QString away = folder.dir.filePath(QStringLiteral("away.xml"));
    auto window = std::make_unique<TestWindow>(folder.settings);
    QVERIFY(window->openFile(folder.path));
    if (edited)
        editBits(*window, "9");
    QCOMPARE(window->isWindowModified(), edited);
    QVERIFY(byRename ? QFile::rename(folder.path, away) : QFile::remove(folder.path));

    // Said at once, and the document is no longer saved anywhere.
    QTRY_COMPARE(window->notices.size(), 1);
    QVERIFY2(window->notices.first().contains(QLatin1String("deleted or moved away")),
             qPrintable(window->notices.first()));
    QVERIFY(window->isModified());
    QVERIFY(window->isWindowModified());
    QVERIFY2(window->windowTitle().startsWith(QLatin1String("design.xml[*] [deleted]")),
             qPrintable(window->windowTitle()));
    QVERIFY(window->questions.isEmpty());
    if (byRename) {
        // Back where it was: saved again.
        QVERIFY(QFile::rename(away, folder.path));
        QTRY_VERIFY(!window->isWindowModified());
        QVERIFY(!window->isModified());
        QVERIFY(QFile::rename(folder.path, away));
        QTRY_VERIFY(window->isWindowModified());
    }

    // Closing asks; Cancel keeps the window, Save writes the file again.
    QVERIFY(!window->close());
    QCOMPARE(window->asked, 1);
    window->answer = MainWindow::SaveChoice::Save;
    QVERIFY(window->close());
    QCOMPARE(window->asked, 2);
    QCOMPARE(bitsOnDisk(folder.path), QByteArray(edited ? "9" : "8"));
    QVERIFY(!window->windowTitle().contains(QLatin1String("[deleted]")));
    QVERIFY(window->questions.isEmpty());
}

void tst_ViewerFileSafety::saveChecksTheFileFirst_data()
{
    QTest::addColumn<bool>("sameTime"); // the other program kept the modification time
    QTest::addColumn<bool>("sameText"); // and wrote what was there already
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QByteArray>("onDisk");
    QTest::addColumn<QString>("shown");

    QTest::newRow("changed, cancel") << false << false << Answer::Cancel << false << QByteArray("7") << "9";
    // The digit 7 is as long as the 8 it replaces and the time is put back, so size and time alone
    // would miss the change.
    QTest::newRow("same size and time, only the hash tells")
        << true << false << Answer::Cancel << false << QByteArray("7") << "9";
    QTest::newRow("changed, overwrite") << false << false << Answer::Overwrite << true << QByteArray("9") << "9";
    // save() returns false here, because the window took over the file and wrote nothing.
    QTest::newRow("changed, reload and lose my edits")
        << false << false << Answer::Reload << false << QByteArray("7") << "7";
    // This counts as saved although the original keeps the other program's 7; the edit goes to the
    // new file.
    QTest::newRow("changed, save as") << false << false << Answer::SaveAs << true << QByteArray("7") << "9";
    // The queued Cancel would make the save fail if a question were asked, so the row also proves
    // that none is.
    QTest::newRow("only touched: no question") << false << true << Answer::Cancel << true << QByteArray("9") << "9";
}

void tst_ViewerFileSafety::saveChecksTheFileFirst()
{
    QFETCH(bool, sameTime);
    QFETCH(bool, sameText);
    QFETCH(Answer, answer);
    QFETCH(bool, saved);
    QFETCH(QByteArray, onDisk);
    QFETCH(QString, shown);
    Folder folder;
    TestWindow window(folder.settings);
    window.saveAsPath = folder.dir.filePath(QStringLiteral("mine.xml"));
    QVERIFY(window.openFile(folder.path));
    editBits(window, "9");
    window.answers << answer;

    // No event loop runs between the change and the save: the watch cannot have seen it.
    const QDateTime before = QFileInfo(folder.path).lastModified();
    QVERIFY(writeBehind(folder.path, sameText ? designWithBits('8') : designWithBits('7'), false));
    QFile file(folder.path);
    // ReadWrite does not truncate, so the text just written stays; setFileTime() needs the file to
    // be open.
    QVERIFY(file.open(QIODevice::ReadWrite));
    // Moving the time back by 5 seconds makes it differ for certain. The write alone could fall
    // within the same tick of a coarse file clock and leave the time equal.
    QVERIFY(file.setFileTime(sameTime ? before : before.addSecs(-5), QFileDevice::FileModificationTime));
    file.close();

    QCOMPARE(window.save(), saved);
    QCOMPARE(window.questions, sameText ? QList<Question>() : QList<Question>{Question::SaveOverChange});
    QCOMPARE(bitsOnDisk(folder.path), onDisk);
    QCOMPARE(valueOf(window, "uart0.bits", "Value"), shown);
    if (answer == Answer::SaveAs) {
        QCOMPARE(bitsOnDisk(window.saveAsPath), QByteArray("9"));
        // After Save As the window belongs to the new file.
        QCOMPARE(window.filePath(), window.saveAsPath);
    }
    // Only a cancelled save leaves edits behind: a save stores them and a reload gives them up.
    QCOMPARE(window.isModified(), !saved && answer != Answer::Reload);
}

void tst_ViewerFileSafety::reloadAsksFirstWithEdits_data()
{
    QTest::addColumn<bool>("edited");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("shown");

    // If a question were asked by mistake, the Cancel would leave 8 in the window and the row
    // would fail.
    QTest::newRow("F5, no edits: no question") << false << int(Qt::Key_F5) << 0 << Answer::Cancel << "7";
    QTest::newRow("F5, edits, cancel") << true << int(Qt::Key_F5) << 0 << Answer::Cancel << "9";
    QTest::newRow("Ctrl+R, edits, reload") << true << int(Qt::Key_R) << int(Qt::ControlModifier) << Answer::Reload
                                           << "7";
}

void tst_ViewerFileSafety::reloadAsksFirstWithEdits()
{
    QFETCH(bool, edited);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(Answer, answer);
    QFETCH(QString, shown);
    Folder folder;
    TestWindow window(folder.settings);
    // The keys are shortcuts, which work only in an active window.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(window.openFile(folder.path));
    if (edited)
        editBits(window, "9");
    window.answers << answer;
    // The key follows the write at once, before the watch can ask, so the question compared below
    // is the one of the reload.
    QVERIFY(writeBehind(folder.path, designWithBits('7'), false));

    QTest::keyClick(window.treeView(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // The list is compared as a whole, so a second question, such as one from the watch, would
    // fail too.
    QCOMPARE(window.questions, edited ? QList<Question>{Question::ReloadWithEdits} : QList<Question>());
    QCOMPARE(valueOf(window, "uart0.bits", "Value"), shown);
    // The 9 is still shown only where the reload was cancelled, and only there is something
    // unsaved.
    QCOMPARE(window.isModified(), shown == QLatin1String("9"));
    // Whatever the answer, a reload does not write to the file.
    QCOMPARE(bitsOnDisk(folder.path), QByteArray("7"));
}

namespace {

// The file's inode and modification time: a save replaces the one and moves the other.
QPair<qint64, qint64> identityOf(const QString& path)
{
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return qMakePair(qint64(-1), qint64(-1));
    return qMakePair(qint64(status.st_ino), qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec);
}

// What the XML layer's seams do in the tests below.
struct Seams
{
    int failFolderFlush = 0; // the errno of the folder's flush, or 0
    QByteArray folderFlushWrites; // written over `path` as its folder is flushed
    QByteArray readRenames; // renamed over `path` once a buffer of `readSize` is taken
    std::size_t readSize = 0;
    QByteArray path;
};
Seams g_seams;

int seamFsync(int fd)
{
    struct stat status;
    if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
        if (!g_seams.folderFlushWrites.isEmpty()) {
            writeBehind(QFile::decodeName(g_seams.path), g_seams.folderFlushWrites, false);
            g_seams.folderFlushWrites.clear();
        }
        if (g_seams.failFolderFlush) {
            errno = g_seams.failFolderFlush;
            return -1;
        }
    }
    return ::fsync(fd);
}

bool seamAllocation(std::size_t bytes)
{
    // The buffer of the document's bytes, taken once the file is open and before its first byte is read.
    if (bytes == g_seams.readSize && !g_seams.readRenames.isEmpty()) {
        writeBehind(QFile::decodeName(g_seams.path), g_seams.readRenames, true);
        g_seams.readRenames.clear();
    }
    return false;
}

struct SeamsInstalled
{
    explicit SeamsInstalled(const QString& path)
    {
        g_seams = Seams();
        g_seams.path = QFile::encodeName(path);
        Tessel::tesselHooks().fsync = seamFsync;
        Tessel::tesselHooks().failAllocation = seamAllocation;
    }
    ~SeamsInstalled()
    {
        Tessel::tesselHooks().fsync = nullptr;
        Tessel::tesselHooks().failAllocation = nullptr;
    }
};

} // namespace

void tst_ViewerFileSafety::saveOfAnUnchangedDocument_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("written");
    QTest::addColumn<QList<Question>>("questions");
    QTest::newRow("never edited") << "unchanged" << false << QList<Question>();
    QTest::newRow("edited, every edit undone") << "undone" << false << QList<Question>();
    QTest::newRow("its file removed meanwhile") << "removed" << true << QList<Question>();
    QTest::newRow("its file changed by another program") << "changed" << true
                                                         << QList<Question>{Question::SaveOverChange};
}

void tst_ViewerFileSafety::saveOfAnUnchangedDocument()
{
    QFETCH(QString, how);
    QFETCH(bool, written);
    QFETCH(QList<Question>, questions);
    Folder folder;
    TestWindow window(folder.settings);
    QVERIFY(window.openFile(folder.path));
    const QByteArray original = readAll(folder.path);
    if (how == "undone") {
        editBits(window, "9");
        window.action(QStringLiteral("undoAction"))->trigger();
        QVERIFY(!window.isModified());
    } else if (how == "removed") {
        QVERIFY(QFile::remove(folder.path));
    } else if (how == "changed") {
        QVERIFY(writeBehind(folder.path, designWithBits('7'), false));
        window.answers << Answer::Overwrite;
    }
    const QPair<qint64, qint64> before = identityOf(folder.path);

    QVERIFY(window.save());
    QCOMPARE(window.questions, questions);
    QCOMPARE(identityOf(folder.path) != before, written);
    QCOMPARE(readAll(folder.path), original);
    QVERIFY(window.errors.isEmpty());
    QVERIFY(!window.isModified());

    // Asked to write, the session writes.
    QString error;
    QVERIFY2(window.session()->write(window.filePath(), &error), qPrintable(error));
    QVERIFY(identityOf(folder.path) != before);
    QCOMPARE(readAll(folder.path), original);
}

void tst_ViewerFileSafety::saveNotKnownToBeOnTheDiskIsASave()
{
    Folder folder;
    TestWindow window(folder.settings);
    QVERIFY(window.openFile(folder.path));
    const SeamsInstalled seams(folder.path);
    g_seams.failFolderFlush = EIO;
    editBits(window, "9");

    QVERIFY(window.save());
    QCOMPARE(bitsOnDisk(folder.path), QByteArray("9"));
    QVERIFY(!window.isModified());
    QVERIFY(!window.isWindowModified());
    // One warning that the file is saved, not an error that it is not.
    QCOMPARE(window.errors.size(), 1);
    QVERIFY2(window.errors.first().contains(QLatin1String("was saved, but"))
                 && window.errors.first().contains(QString::fromLocal8Bit(std::strerror(EIO))),
             qPrintable(window.errors.first()));
    // Its own save is not taken for another program's change.
    QTest::qWait(1000);
    QVERIFY(window.questions.isEmpty());
    QVERIFY(!window.session()->disk()->changedOnDisk());
    QVERIFY(window.save());
    QVERIFY(window.questions.isEmpty());
}

void tst_ViewerFileSafety::fingerprintIsOfTheBytesReadAndWritten()
{
    Folder folder;
    TestWindow window(folder.settings);
    const SeamsInstalled seams(folder.path);

    // Another program renames its file over the document while it is read:
    // what the window shows is the file it opened, and the new one is a change.
    g_seams.readRenames = designWithBits('7');
    g_seams.readSize = std::size_t(QFileInfo(folder.path).size()) + 1;
    QVERIFY(window.openFile(folder.path));
    QVERIFY(g_seams.readRenames.isEmpty());
    QCOMPARE(valueOf(window, "uart0.bits", "Value"), QStringLiteral("8"));
    QVERIFY(window.session()->disk()->changedOnDisk());
    window.answers << Answer::Overwrite;
    editBits(window, "9");
    QVERIFY(window.save());
    QCOMPARE(window.questions, QList<Question>{Question::SaveOverChange});

    // Another program writes the file just after the window's save replaced
    // it: that is a change too. One byte longer, as it may keep the time to the tick.
    g_seams.folderFlushWrites = designWithBits('6') + '\n';
    editBits(window, "5");
    QVERIFY(window.save());
    QCOMPARE(bitsOnDisk(folder.path), QByteArray("6"));
    QTRY_COMPARE(window.questions.size(), 2);
    QCOMPARE(window.questions.last(), Question::ChangedOnDisk);
}

void tst_ViewerFileSafety::readOnlyFileAsksBeforeSave_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QByteArray>("onDisk");

    // Root may write any file; a mode without a write bit still tells it.
    QTest::newRow("mode 444, cancel") << 0444 << Answer::Cancel << QByteArray("8");
    QTest::newRow("mode 444, overwrite anyway") << 0444 << Answer::Overwrite << QByteArray("9");
    QTest::newRow("mode 444, save as") << 0444 << Answer::SaveAs << QByteArray("8");
    // In 0464 the group may write but the owner may not, so a test for write bits alone would take
    // the file for writable. What counts is whether this user may write it.
    QTest::newRow("not writable by its owner, cancel") << 0464 << Answer::Cancel << QByteArray("8");
}

void tst_ViewerFileSafety::readOnlyFileAsksBeforeSave()
{
    QFETCH(int, mode);
    QFETCH(Answer, answer);
    QFETCH(QByteArray, onDisk);
    // 0464 & 0222 is 0020, so that row is skipped for root. 0444 & 0222 is 0, so the other rows
    // run for any user.
    if (mode & 0222 && isRoot())
        QSKIP("root may write a file whatever its owner's bits say");
    Folder folder;
    QVERIFY(::chmod(QFile::encodeName(folder.path).constData(), mode_t(mode)) == 0);
    TestWindow window(folder.settings);
    window.saveAsPath = folder.dir.filePath(QStringLiteral("mine.xml"));
    QVERIFY(window.openFile(folder.path));
    // windowTitle() returns the text with Qt's [*] placeholder still in it. The title must tell
    // the state right after opening, before any save is tried.
    QVERIFY2(window.windowTitle().startsWith(QLatin1String("design.xml[*] [read-only]")),
             qPrintable(window.windowTitle()));
    editBits(window, "9");
    window.answers << answer;

    // Both overwriting and saving under another name count as saved.
    QCOMPARE(window.save(), answer != Answer::Cancel);
    // One question is enough: having said yes to the read-only file, the user is not asked again.
    QCOMPARE(window.questions, QList<Question>{Question::SaveReadOnly});
    QCOMPARE(bitsOnDisk(folder.path), onDisk);
    struct stat status;
    QVERIFY(::stat(QFile::encodeName(folder.path).constData(), &status) == 0);
    QCOMPARE(int(status.st_mode & 0777), mode); // overwriting keeps the mode
    if (answer == Answer::SaveAs) {
        QCOMPARE(bitsOnDisk(window.saveAsPath), QByteArray("9"));
        // The new file is writable, so the title must drop the mark of the old one.
        QVERIFY(!window.windowTitle().contains(QLatin1String("[read-only]")));
    }
    QVERIFY(window.errors.isEmpty());
}

void tst_ViewerFileSafety::readOnlyFollowsTheMode()
{
    Folder folder;
    TestWindow window(folder.settings);
    QVERIFY(window.openFile(folder.path));
    QVERIFY(!window.windowTitle().contains(QLatin1String("[read-only]")));
    QVERIFY(::chmod(QFile::encodeName(folder.path).constData(), 0444) == 0);
    // Nothing is done in the window; the title has to follow from the watch alone.
    QTRY_VERIFY(window.windowTitle().contains(QLatin1String("[read-only]")));
    QVERIFY(::chmod(QFile::encodeName(folder.path).constData(), 0644) == 0);
    QTRY_VERIFY(!window.windowTitle().contains(QLatin1String("[read-only]")));
    // A change of mode is no change of the content.
    QVERIFY(window.questions.isEmpty());
}

void tst_ViewerFileSafety::shortcutsOfTheFileMenu()
{
    Folder folder;
    TestWindow window(folder.settings);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(window.openFile(folder.path));
    window.saveAsPath = folder.dir.filePath(QStringLiteral("copy.xml"));
    editBits(window, "9");

    // The key goes to the tree, so the shortcut has to work while the focus is in the cells.
    QTest::keyClick(window.treeView(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    // The window moves to the copy, and the original keeps its 8.
    QCOMPARE(window.filePath(), window.saveAsPath);
    QCOMPARE(bitsOnDisk(window.saveAsPath), QByteArray("9"));
    QCOMPARE(bitsOnDisk(folder.path), QByteArray("8"));
    QVERIFY(!window.isModified());
}

void tst_ViewerFileSafety::shortcutsAreListed()
{
    Folder folder;
    TestWindow window(folder.settings);
    QVERIFY(QTest::qWaitForWindowActive(&window));

    QTest::keyClick(&window, Qt::Key_F1);
    ShortcutsDialog* dialog = nullptr;
    // The search is repeated on each try, since the dialog may be made only after the key was
    // handled. It must be a child of the window to be found.
    QTRY_VERIFY((dialog = window.findChild<ShortcutsDialog*>()) != nullptr && dialog->isVisible());
    const QStringList lines = dialog->lines();
    // Each line is the action's name, a tab and its keys; several keys of one action are joined by
    // a comma and a space.
    for (const char* line : {"Open\tCtrl+O", "Reload\tF5, Ctrl+R", "Save\tCtrl+S", "Save As\tCtrl+Shift+S",
                             "Undo\tCtrl+Z", "Redo\tCtrl+Shift+Z, Ctrl+Y", "Find Next\tF3",
                             "Find Previous\tShift+F3", "Keyboard Shortcuts\tF1", "Edit the current cell\tF2, Enter"})
        QVERIFY2(lines.contains(QLatin1String(line)), line);
    // Counted from the window's own actions, so an action that gets a key later must show up in
    // the dialog without a change here. The action has to be added to the window to be counted.
    int withKeys = 0;
    for (const QAction* action : window.actions())
        withKeys += action->shortcuts().isEmpty() ? 0 : 1;
    // The actions, then the keys of the cells.
    QCOMPARE(lines.size(), withKeys + ViewerTreeView::keyLines().size());
    dialog->reject();
}

void tst_ViewerFileSafety::questionsHaveMnemonics_data()
{
    QTest::addColumn<Question>("question");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("alt");
    QTest::addColumn<Answer>("answer");

    // Rows with alt press the letter underlined on a button. The others send a plain key, so they
    // check which button Escape and Enter stand for.
    QTest::newRow("unsaved: Alt+D discards") << Question::SaveChanges << int(Qt::Key_D) << true << Answer::Discard;
    QTest::newRow("unsaved: Alt+S saves") << Question::SaveChanges << int(Qt::Key_S) << true << Answer::Save;
    QTest::newRow("unsaved: Escape cancels") << Question::SaveChanges << int(Qt::Key_Escape) << false
                                             << Answer::Cancel;
    QTest::newRow("changed: Alt+R reloads") << Question::ChangedOnDiskWithEdits << int(Qt::Key_R) << true
                                            << Answer::Reload;
    QTest::newRow("changed: Alt+O overwrites") << Question::ChangedOnDiskWithEdits << int(Qt::Key_O) << true
                                               << Answer::Overwrite;
    // Enter is pressed easily without reading, so it must choose an answer that destroys neither
    // the edits nor the file: here Save As.
    QTest::newRow("changed: Enter loses nothing") << Question::ChangedOnDiskWithEdits << int(Qt::Key_Return)
                                                  << false << Answer::SaveAs;
    QTest::newRow("read-only: Alt+A saves as") << Question::SaveReadOnly << int(Qt::Key_A) << true << Answer::SaveAs;
    QTest::newRow("reload: Enter keeps the edits") << Question::ReloadWithEdits << int(Qt::Key_Return) << false
                                                   << Answer::Cancel;
    QTest::newRow("recover: Alt+C opens a copy") << Question::Recover << int(Qt::Key_C) << true
                                                 << Answer::OpenCopy;
    QTest::newRow("stale recovery: Enter opens a copy") << Question::RecoverAsCopy << int(Qt::Key_Return) << false
                                                        << Answer::OpenCopy;
}

void tst_ViewerFileSafety::questionsHaveMnemonics()
{
    QFETCH(Question, question);
    QFETCH(int, key);
    QFETCH(bool, alt);
    QFETCH(Answer, answer);
    QWidget parent;
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    bool pressed = false;
    // Must be set up before askQuestion(), which blocks until its box is closed; the timer fires
    // in the box's own event loop.
    QTimer::singleShot(0, &parent, [&]() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Mnemonics are shortcuts of the box's window: it must be the active one.
        if (!box)
            return;
        // Mnemonics are shortcuts of the active window; the offscreen
        // platform does not make the box that.
        QApplication::setActiveWindow(box);
        QTest::keyClick(box, Qt::Key(key), alt ? Qt::AltModifier : Qt::NoModifier);
        pressed = true;
        // A mnemonic clicks its button after a short animation.
        if (!QTest::qWaitFor([box]() { return !box->isVisible(); }, 1000))
            box->done(-1); // the key did nothing: end the test's question
    });
    QCOMPARE(askQuestion(&parent, question, QStringLiteral("design.xml")), answer);
    // Shows that the box was found and the key sent, so that the answer compared above is not one
    // that came about in another way.
    QVERIFY(pressed);
}

void tst_ViewerFileSafety::cancelledLoadKeepsTheOpenDocument()
{
    Folder folder;
    QByteArray text = "<SET ID=\"root\">\n";
    for (int i = 0; i < 200000; ++i)
        text += "  <SET ID=\"s" + QByteArray::number(i) + "\"><VARIABLE VIEWDISP=\"Name\" VALUE=\"row\"/></SET>\n";
    text += "</SET>\n";
    const QString big = folder.write(QStringLiteral("big.xml"), text);
    TestWindow window(folder.settings);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(window.openFile(folder.path));
    Tessel::TesselElement* before = window.document();

    // Escape while the file is read: the wait ends, the open document stays.
    bool offered = false;
    QTimer::singleShot(0, &window, [&]() {
        offered = window.action(QStringLiteral("cancelLoadAction"))->isEnabled()
            && !window.action(QStringLiteral("saveAction"))->isEnabled() && !window.treeView()->isEnabled();
        QTest::keyClick(&window, Qt::Key_Escape);
    });
    QVERIFY(!window.openFile(big));
    QVERIFY(offered);
    QCOMPARE(window.document(), before);
    QCOMPARE(window.filePath(), QFileInfo(folder.path).absoluteFilePath());
    QCOMPARE(window.countText(), QStringLiteral("14 rows, 5 columns"));
    QVERIFY(window.errors.isEmpty());
    QVERIFY(!window.isBusyShown());
    QVERIFY(window.treeView()->isEnabled());
    QVERIFY(window.action(QStringLiteral("saveAction"))->isEnabled());
    QVERIFY(!window.action(QStringLiteral("cancelLoadAction"))->isEnabled());
    QVERIFY(!window.action(QStringLiteral("undoAction"))->isEnabled());

    // Nothing of the cancelled load is left to get in the way of the next
    // one, whose progress rises past the file's size: the bytes read, then
    // the size plus the bytes parsed.
    QSignalSpy progress(window.session()->loader(), &DocumentLoader::progress);
    // Counted as the locale writes numbers, one column in the singular.
    const QLocale locale;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const bool opened = window.openFile(big);
    QLocale::setDefault(locale);
    QVERIFY(opened);
    QCOMPARE(window.countText(), QStringLiteral("200,000 rows, 1 column"));
    QVERIFY(!progress.isEmpty());
    const qint64 size = QFileInfo(big).size();
    qint64 read = 0;
    for (const QList<QVariant>& report : qAsConst(progress)) {
        QCOMPARE(report.at(1).toLongLong(), size);
        QVERIFY(report.at(0).toLongLong() >= read);
        read = report.at(0).toLongLong();
    }
    QVERIFY2(read > size && read < 2 * size, qPrintable(QString::number(read)));
    QVERIFY(progress.last().at(2).toBool()); // and the rows were built
}

void tst_ViewerFileSafety::cancelStopsTheReading_data()
{
    QTest::addColumn<bool>("quiet");
    QTest::newRow("writer sending slowly") << false;
    QTest::newRow("writer quiet after its first bytes") << true;
}

void tst_ViewerFileSafety::cancelStopsTheReading()
{
    QFETCH(bool, quiet);
    Folder folder;
    TestWindow window(folder.settings);
    QVERIFY(window.openFile(folder.path));
    Tessel::TesselElement* before = window.document();

    // A FIFO written slowly for ten seconds, or not at all after its first
    // bytes, unless its reader goes away.
    const QString fifo = folder.dir.filePath(QStringLiteral("slow.fifo"));
    const QByteArray name = QFile::encodeName(fifo);
    QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    const std::string start = "<SET ID=\"root\">\n";
    const std::string piece(64 * 1024, ' ');
    const pid_t writer = ::fork();
    if (writer == 0) {
        ::signal(SIGPIPE, SIG_IGN);
        const int fd = ::open(name.constData(), O_WRONLY);
        if (fd < 0 || ::write(fd, start.data(), start.size()) < 0)
            ::_exit(2);
        if (quiet) {
            // Told once no reader is left.
            struct pollfd gone = {fd, 0, 0};
            ::_exit(::poll(&gone, 1, 10000) == 1 && (gone.revents & POLLERR) ? 3 : 0);
        }
        for (int i = 0; i < 500; ++i) {
            if (::write(fd, piece.data(), piece.size()) < 0)
                ::_exit(3); // the reader is gone
            ::usleep(20000);
        }
        ::_exit(::write(fd, "</SET>\n", 7) < 0 ? 3 : 0);
    }
    // Lets the writer's open go on; closed once the window reads.
    int holder = ::open(name.constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(holder >= 0);
    // The writer is there once its first bytes are.
    struct pollfd first = {holder, POLLIN, 0};
    QCOMPARE(::poll(&first, 1, 5000), 1);
    bool cancelled = false;
    connect(window.session()->loader(), &DocumentLoader::progress, &window, [&](qint64 bytesRead, qint64, bool) {
        if (bytesRead == 0 || cancelled)
            return;
        cancelled = true;
        ::close(holder);
        holder = -1;
        QTest::keyClick(&window, Qt::Key_Escape);
    });
    QVERIFY(!window.openFile(fifo));
    QVERIFY(cancelled);
    QCOMPARE(window.document(), before);

    int status = 0;
    QElapsedTimer clock;
    clock.start();
    while (::waitpid(writer, &status, WNOHANG) == 0 && clock.elapsed() < 5000)
        QTest::qWait(20);
    if (clock.elapsed() >= 5000) {
        ::kill(writer, SIGKILL);
        ::waitpid(writer, &status, 0);
    }
    QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 3, "the file was read on after the cancel");
}

void tst_ViewerFileSafety::closingDuringALoadCancelsItThenCloses_data()
{
    QTest::addColumn<bool>("byQuit"); // Ctrl+Q, else the window manager's close
    QTest::addColumn<bool>("edited");
    QTest::addColumn<bool>("closed"); // the question about the edits is cancelled

    QTest::newRow("quit") << true << false << true;
    QTest::newRow("window manager") << false << false << true;
    QTest::newRow("quit, edits kept") << true << true << false;
}

void tst_ViewerFileSafety::closingDuringALoadCancelsItThenCloses()
{
    QFETCH(bool, byQuit);
    QFETCH(bool, edited);
    QFETCH(bool, closed);
    Folder folder;
    QByteArray text = "<SET ID=\"root\">\n";
    for (int i = 0; i < 200000; ++i)
        text += "  <SET ID=\"s" + QByteArray::number(i) + "\"><VARIABLE VIEWDISP=\"Name\" VALUE=\"row\"/></SET>\n";
    text += "</SET>\n";
    const QString big = folder.write(QStringLiteral("big.xml"), text);
    TestWindow window(folder.settings);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(window.openFile(folder.path));
    if (edited)
        editBits(window, "9");
    // The open may go on; the edits stay until the new document is shown.
    window.answer = MainWindow::SaveChoice::Discard;

    // Not closed under the load, which is cancelled.
    bool openDuringLoad = false;
    QTimer::singleShot(0, &window, [&]() {
        window.answer = MainWindow::SaveChoice::Cancel;
        if (byQuit)
            QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
        else
            window.close();
        openDuringLoad = window.isVisible() && window.document();
    });
    QVERIFY(!window.openFile(big));
    QVERIFY(openDuringLoad);
    QCOMPARE(window.filePath(), QFileInfo(folder.path).absoluteFilePath());
    // Then the window closes, asking about the edits first.
    QTRY_COMPARE(window.isVisible(), !closed);
    QTest::qWait(50);
    QCOMPARE(window.isVisible(), !closed);
    QCOMPARE(window.asked, edited ? 2 : 0);
    QCOMPARE(window.isModified(), edited);
    QVERIFY(window.errors.isEmpty());
    // Asked and kept open: the next close is a close, not one after a load.
    if (!closed) {
        window.answer = MainWindow::SaveChoice::Discard;
        QVERIFY(window.close());
    }
}

void tst_ViewerFileSafety::busyIndicatorShowsTheProgress_data()
{
    QTest::addColumn<qint64>("bytesRead");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("building");
    QTest::addColumn<int>("maximum"); // 0: a busy bar without a share
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("locale");
    const qint64 gib = qint64(1) << 30;
    QTest::newRow("half of a file beyond 2 GiB") << 3 * gib / 2 << 3 * gib << false << 1000 << 500
                                                 << "Reading: 1.5 GiB of 3.0 GiB" << "en_US";
    // Counted in MiB, and named so.
    QTest::newRow("a file of 562 MiB") << qint64(294644499) << qint64(589288998) << false << 1000 << 500
                                       << "Reading: 281.0 MiB of 562.0 MiB" << "en_US";
    QTest::newRow("all read, parsing") << 3 * gib << 3 * gib << false << 0 << -1
                                       << "Read 3.0 GiB; parsing the XML..." << "en_US";
    QTest::newRow("a pipe, its size unknown") << qint64(5) << qint64(0) << false << 0 << -1 << "Reading: 5 bytes"
                                              << "en_US";
    QTest::newRow("building the rows") << 3 * gib << 3 * gib << true << 0 << -1 << "Building the rows..."
                                       << "en_US";
    QTest::newRow("in German") << qint64(294644499) << qint64(589288998) << false << 1000 << 500
                               << "Gelesen: 281,0 MiB von 562,0 MiB" << "de_DE";
}

void tst_ViewerFileSafety::busyIndicatorShowsTheProgress()
{
    QFETCH(qint64, bytesRead);
    QFETCH(qint64, size);
    QFETCH(bool, building);
    QFETCH(int, maximum);
    QFETCH(int, value);
    QFETCH(QString, message);
    QFETCH(QString, locale);
    QLocale::setDefault(QLocale(locale));
    installTranslations(QLocale(locale));
    Folder folder;
    TestWindow window(folder.settings);
    DocumentLoader* loader = window.session()->loader();
    Q_EMIT loader->progress(bytesRead, size, building);
    QVERIFY(!window.isBusyShown()); // shown only once a load is slow
    Q_EMIT loader->slow();
    QVERIFY(window.isBusyShown());
    auto* bar = window.findChild<QProgressBar*>(QStringLiteral("busyIndicator"));
    QVERIFY(bar && bar->isVisible());
    QCOMPARE(bar->maximum(), maximum);
    if (maximum > 0)
        QCOMPARE(bar->value(), value);
    QCOMPARE(window.statusBar()->currentMessage(), message);
    QLocale::setDefault(QLocale::system());
    installTranslations(QLocale(QLocale::English));
    // A load that ends takes it away.
    QVERIFY(window.openFile(folder.path));
    QVERIFY(!window.isBusyShown());
    QVERIFY(!bar->isVisible());
}

void tst_ViewerFileSafety::saveRunsWhileTheWindowWaits_data()
{
    QTest::addColumn<int>("cancelAt"); // the piece before which Escape is pressed; -1: none
    QTest::addColumn<bool>("editMeanwhile"); // a change reaches the model while the file is written
    QTest::newRow("saved") << -1 << false;
    QTest::newRow("cancelled before the first byte") << 0 << false;
    QTest::newRow("cancelled before the file is replaced") << 1 << false;
    QTest::newRow("an edit reaches the model meanwhile") << -1 << true;
}

void tst_ViewerFileSafety::saveRunsWhileTheWindowWaits()
{
    QFETCH(int, cancelAt);
    QFETCH(bool, editMeanwhile);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Folder folder;
    TestWindow window(folder.settings);
    QVERIFY(window.openFile(folder.path));
    const QByteArray original = readAll(folder.path);
    const QStringList entries = folder.entries();
    editBits(window, "5");

    // Each piece the saving thread is to write waits for the window's thread
    // to have looked at the window and, for one of them, pressed Escape.
    QSemaphore looked;
    int piece = 0;
    bool held = true;
    bool progressShown = true;
    window.session()->saver()->setPieceObserver([&](qint64, qint64) {
        const int at = piece++;
        QMetaObject::invokeMethod(&window, [&, at]() {
            QElapsedTimer clock;
            clock.start();
            while (!window.isBusyShown() && clock.elapsed() < 5000)
                QTest::qWait(10);
            auto* bar = window.findChild<QProgressBar*>(QStringLiteral("busyIndicator"));
            progressShown = progressShown && window.isBusyShown() && bar && bar->isVisible()
                && window.statusBar()->currentMessage().startsWith(QLatin1String("Saving"));
            QAction* cancel = window.action(QStringLiteral("cancelLoadAction"));
            // (The edit below enables Undo, as the undo stack does.)
            held = held && (editMeanwhile && at > 0 ? true : !window.action(QStringLiteral("undoAction"))->isEnabled())
                && !window.treeView()->isEnabled() && !window.action(QStringLiteral("saveAction"))->isEnabled()
                && cancel->isEnabled()
                && cancel->text() == QLatin1String("Cancel Saving");
            if (editMeanwhile && at == 0)
                editBits(window, "6");
            if (at == cancelAt)
                QTest::keyClick(&window, Qt::Key_Escape);
            looked.release();
        }, Qt::QueuedConnection);
        looked.acquire();
    });

    const bool saved = window.save();
    QCOMPARE(saved, cancelAt < 0);
    QVERIFY(piece > 0);
    QVERIFY(held);
    QVERIFY(progressShown);
    QVERIFY(window.errors.isEmpty());
    QVERIFY(!window.isBusyShown());
    QVERIFY(window.treeView()->isEnabled());
    QVERIFY(window.action(QStringLiteral("undoAction"))->isEnabled());
    QCOMPARE(window.action(QStringLiteral("cancelLoadAction"))->text(), QStringLiteral("Cancel Loading"));
    // No temporary is left behind; a save adds the view settings beside the file.
    for (const QString& entry : folder.entries())
        QVERIFY2(entries.contains(entry) || (saved && entry.endsWith(QLatin1String(".view.xml"))), qPrintable(entry));
    if (!saved) {
        // The document keeps its edit, the file its content, and the journal the edit.
        QCOMPARE(piece, cancelAt + 1);
        QCOMPARE(readAll(folder.path), original);
        QVERIFY(window.isModified());
        QCOMPARE(valueOf(window, "uart0.bits", "Value"), QStringLiteral("5"));
        QVERIFY(window.statusBar()->currentMessage().contains(QLatin1String("cancelled")));
        QVERIFY(window.session()->journal()->isRecording());
    } else {
        // The file holds the document as it stood when the save began, and is
        // known as the window's own.
        QCOMPARE(bitsOnDisk(folder.path), QByteArray("5"));
        QVERIFY(!window.session()->disk()->changedOnDisk());
        // An edit made meanwhile is not in the file: it stays unsaved.
        QCOMPARE(window.isModified(), editMeanwhile);
        QCOMPARE(valueOf(window, "uart0.bits", "Value"), QString::fromLatin1(editMeanwhile ? "6" : "5"));
        QVERIFY(window.save());
        QCOMPARE(bitsOnDisk(folder.path), QByteArray(editMeanwhile ? "6" : "5"));
        QVERIFY(!window.isModified());
    }
    QLocale::setDefault(QLocale::system());
}

void tst_ViewerFileSafety::cancelWhileTheFileIsChecked_data()
{
    QTest::addColumn<bool>("changedBehind");
    QTest::addColumn<bool>("edited");
    QTest::newRow("edited, file as read") << false << true;
    QTest::newRow("edited, file changed by another program") << true << true;
    QTest::newRow("unedited, file changed by another program") << true << false;
}

// Before the file is replaced, it is hashed to tell another program's change;
// that runs while the window waits, held as for the writing, and Cancel
// stops the save there, asking nothing and writing nothing.
void tst_ViewerFileSafety::cancelWhileTheFileIsChecked()
{
    QFETCH(bool, changedBehind);
    QFETCH(bool, edited);
    Folder folder;
    TestWindow window(folder.settings);
    QVERIFY(window.openFile(folder.path));
    if (edited)
        editBits(window, "5");
    if (changedBehind)
        QVERIFY(writeBehind(folder.path, designWithBits('7'), false));
    const QByteArray onDisk = readAll(folder.path);
    window.answers << Answer::Overwrite;
    bool held = false;
    bool pieceWritten = false;
    window.session()->saver()->setPieceObserver([&](qint64, qint64) { pieceWritten = true; });
    // The first event the window handles once the save has begun.
    QTimer::singleShot(0, &window, [&]() {
        QAction* cancel = window.action(QStringLiteral("cancelLoadAction"));
        held = window.session()->saver()->isSaving() && !window.treeView()->isEnabled()
            && !window.action(QStringLiteral("saveAction"))->isEnabled() && cancel->isEnabled();
        cancel->trigger();
    });

    QVERIFY(!window.save());
    QVERIFY(held);
    QVERIFY(!pieceWritten);
    QVERIFY(window.questions.isEmpty());
    QCOMPARE(readAll(folder.path), onDisk);
    QCOMPARE(window.isModified(), edited);
    QVERIFY(window.statusBar()->currentMessage().contains(QLatin1String("cancelled")));
    QVERIFY(window.treeView()->isEnabled());
    QVERIFY(window.action(QStringLiteral("saveAction"))->isEnabled());
    // Asked again, the check runs to its end and finds the other program's change.
    QCOMPARE(window.save(), true);
    QCOMPARE(window.questions, changedBehind ? QList<Question>{Question::SaveOverChange} : QList<Question>());
    QCOMPARE(bitsOnDisk(folder.path), QByteArray(edited ? "5" : "8"));
}

void tst_ViewerFileSafety::noOtherFileOpensDuringASave_data()
{
    QTest::addColumn<bool>("whileWriting"); // false: while the file is checked, before the text is made
    QTest::newRow("while the file is checked") << false;
    QTest::newRow("while the file is written") << true;
}

// The window is held while a save runs, but the Open Recent menu is reached
// all the same: a file opened from it would replace the document being saved.
void tst_ViewerFileSafety::noOtherFileOpensDuringASave()
{
    QFETCH(bool, whileWriting);
    Folder folder;
    const QString other = folder.write(QStringLiteral("other.xml"), designWithBits('3'));
    TestWindow window(folder.settings);
    QVERIFY(window.openFile(other));
    QVERIFY(window.openFile(folder.path));
    editBits(window, "5");
    // Were it asked, the edits would be given up for the other file.
    window.answer = SaveChoice::Discard;
    auto* recent = window.findChild<QMenu*>(QStringLiteral("recentMenu"));
    QVERIFY(recent);
    QAction* openOther = nullptr;
    for (QAction* each : recent->actions()) {
        if (each->text().endsWith(QLatin1String("other.xml")))
            openOther = each;
    }
    QVERIFY(openOther);
    bool triggered = false;
    const auto openIt = [&]() {
        if (triggered)
            return;
        triggered = true;
        QVERIFY(window.session()->saver()->isSaving());
        openOther->trigger();
    };
    if (whileWriting) {
        QSemaphore done;
        window.session()->saver()->setPieceObserver([&](qint64, qint64) {
            QMetaObject::invokeMethod(&window, [&]() { openIt(); done.release(); }, Qt::QueuedConnection);
            done.acquire();
        });
    } else {
        QTimer::singleShot(0, &window, openIt);
    }

    QVERIFY(window.save());
    QVERIFY(triggered);
    QCOMPARE(window.asked, 0);
    QCOMPARE(QFileInfo(window.filePath()).fileName(), QStringLiteral("design.xml"));
    QCOMPARE(bitsOnDisk(folder.path), QByteArray("5"));
    QCOMPARE(bitsOnDisk(other), QByteArray("3"));
    QVERIFY(!window.isModified());
}

// Makes the QApplication that the windows, shortcuts and message boxes of these tests need.
QTEST_MAIN(tst_ViewerFileSafety)
#include "tst_ViewerFileSafety.moc"
