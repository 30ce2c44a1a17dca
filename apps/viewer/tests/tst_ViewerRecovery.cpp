// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

// The recovery journal: the unsaved edits it keeps, what each answer to
// the recovery question does with them, sessions of one file side by side,
// and the real program killed, started again and its edits restored.
#include "DocumentSession.h"
#include "MainWindow.h"
#include "RecoveryJournal.h"
#include "Questions.h"
#include "ViewerTestSupport.h"
#include "ViewerTranslations.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QStatusBar>
#include <QUndoStack>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/stat.h>

using namespace ViewerTest;

// Checks that unsaved edits outlive a session that ends without saving or discarding them.
// Typically a test edits the design of a Folder in one TestWindow, destroys the window without
// closing it, then opens the same file in a second window whose queued answer settles the recovery
// question. The two windows meet only through the recovery folder in the settings, so both must be
// given the same ones. The last test does this with the real program. Declaring the enums as
// metatypes lets them be columns of test data.
Q_DECLARE_METATYPE(KivDravoViewer::Answer)
Q_DECLARE_METATYPE(KivDravoViewer::Question)

class tst_ViewerRecovery : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void journalKeepsUnsavedEdits();
    void journalReachesTheDisk();
    void noEditIsLostWhateverTheAnswer_data();
    void noEditIsLostWhateverTheAnswer();
    void liveJournalIsNotOffered();
    void questionTellsTheEditsKeptAndWhen();
    void keptEditsAreTold_data();
    void keptEditsAreTold();
    void restoredCountsWhatApplies_data();
    void restoredCountsWhatApplies();
    void journalIsNeverWrittenOver_data();
    void journalIsNeverWrittenOver();
    void longNamesAreJournalled_data();
    void longNamesAreJournalled();
    void editsSurviveKill();
};

namespace {

// Gives the path a first session of the document would use, through a RecoveryJournal made only to
// ask for it. The name is worked out from the absolute path, so a relative one is made absolute
// first. A session that finds this journal in use writes to another, which has to be asked of the
// session itself.
QString journalOf(const Folder& folder, const QString& document)
{
    return RecoveryJournal(folder.settings.recoveryFolder).pathFor(QFileInfo(document).absoluteFilePath());
}

// Permission bits of the path itself: lstat() does not follow a link. The mask drops the file
// type, so 0100600 becomes 0600. A path that can't be read gives -1, which equals no mode.
int modeOf(const QString& path)
{
    struct stat status;
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

// Edits a cell and hides a row, and waits until the journal has them.
bool editAndWaitForJournal(MainWindow& window, const QString& journal)
{
    // The order matters: the tests take record 0 for this value and record 1 for the hidden row.
    editBits(window, "9");
    window.hideRow(rowOf(window, "uart0.parity"));
    // The journal is written some time after the change, so it is read again and again until both
    // records are there. Returns false after five seconds.
    return QTest::qWaitFor([&]() { return RecoveryJournal::read(journal).records.size() == 2; }, 5000);
}

// The changes every journal in the folder holds together.
int recordsKept(const Folder& folder)
{
    // The sum is the same whichever session's journal holds an edit, so a test can ask whether an
    // edit is on disk without knowing where. Other files in the folder are passed over by the name
    // filter.
    int records = 0;
    const QDir journals(folder.settings.recoveryFolder);
    for (const QString& name : journals.entryList({QStringLiteral("*.journal")}, QDir::Files))
        records += RecoveryJournal::read(journals.filePath(name)).records.size();
    return records;
}

// A third edit, to another cell than the two of editAndWaitForJournal(), so that a test can tell
// it from them.
void tickFlow(MainWindow& window)
{
    window.model()->setData(cellOf(window, "uart0.flow", "Enabled"), QStringLiteral("TRUE"));
}

} // namespace

// Run once before the tests, which compare notices, titles and status messages with English text.
void tst_ViewerRecovery::initTestCase()
{
    // As the viewer does for an English user: "Restored 1 unsaved edit".
    installTranslations(QLocale(QLocale::English));
}

// Takes one window through the three ways in which its edits stop being unsaved: saved, undone and
// discarded. The journal has to be gone after each and come back with the next edit.
void tst_ViewerRecovery::journalKeepsUnsavedEdits()
{
    Folder folder;
    const QString journal = journalOf(folder, folder.path);
    TestWindow window(folder.settings);
    QVERIFY(window.openFile(folder.path));
    QVERIFY(!QFile::exists(journal)); // made by the first change only

    // Written within seconds of the change: a cell's value and a row's mark.
    QVERIFY(editAndWaitForJournal(window, journal));
    const RecoveryJournal::Contents kept = RecoveryJournal::read(journal);
    QVERIFY(kept.valid);
    QCOMPARE(kept.document, window.filePath());
    QCOMPARE(kept.records[0].kind, RecoveryJournal::Record::Value);
    QCOMPARE(kept.records[0].oldValue, QStringLiteral("8"));
    QCOMPARE(kept.records[0].newValue, QStringLiteral("9"));
    QCOMPARE(kept.records[1].kind, RecoveryJournal::Record::Mark);
    // Null, not empty: the row had no mark before it was hidden.
    QVERIFY(kept.records[1].oldValue.isNull());
    QCOMPARE(kept.records[1].newValue, QStringLiteral("FALSE"));
    // The journal and the session's lock beside it.
    const QStringList files = QDir(folder.settings.recoveryFolder).entryList(QDir::Files | QDir::Hidden);
    // Hidden files are listed too, so a stray temporary file would be counted here.
    QCOMPARE(files.size(), 2);
    for (const QString& file : files)
        QCOMPARE(modeOf(QDir(folder.settings.recoveryFolder).filePath(file)), 0600);
    QCOMPARE(modeOf(folder.settings.recoveryFolder), 0700);
    QVERIFY(QFileInfo(journal).size() < 400); // the changes, never the document

    // Saved: nothing to recover.
    QVERIFY(window.save());
    // No waiting: the journal has to be gone by the time save() returns.
    QVERIFY(!QFile::exists(journal));
    // Undone back to the saved state: nothing either.
    editBits(window, "7");
    // Without this wait the check after the undo could pass merely because the journal had not
    // been written yet.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(journal), 5000);
    // The save made 9 the clean state, so undoing the 7 returns to what is on disk.
    window.undoStack()->undo();
    QVERIFY(!QFile::exists(journal));
    // Discarded on close.
    editBits(window, "6");
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(journal), 5000);
    // The reply to the question about unsaved changes that close() leads to.
    window.answer = MainWindow::SaveChoice::Discard;
    QVERIFY(window.close());
    QVERIFY(!QFile::exists(journal));
    QVERIFY(window.notices.isEmpty());
}

void tst_ViewerRecovery::journalReachesTheDisk()
{
    Folder folder;
    const QString journal = journalOf(folder, folder.path);
    // Held by pointer so that reset() can destroy the window without close(), which would ask
    // about the changes.
    auto window = std::make_unique<TestWindow>(folder.settings);
    QVERIFY(window->openFile(folder.path));

    // Edits 300 ms apart for 2.4 s: the first are written a second after the first edit, not after the last.
    for (int i = 0; i < 8; ++i) {
        // Gives 6, 5, 6, 5 and so on, ending with 5, so each edit really changes the value.
        editBits(*window, i % 2 ? "5" : "6");
        QTest::qWait(300);
    }
    // A delay begun anew by each edit would never run out with 300 ms between them, and the
    // journal would still be empty. The exact number depends on timing, so one record is enough.
    QVERIFY(RecoveryJournal::read(journal).records.size() >= 1);

    // Gone without a close, as in a crash of its owner: what was recorded is written first.
    editBits(*window, "4");
    window.reset();
    const RecoveryJournal::Contents kept = RecoveryJournal::read(journal);
    // Eight edits in the loop and the one after it: edits of the same cell are kept one by one,
    // not merged.
    QCOMPARE(kept.records.size(), 9);
    QCOMPARE(kept.records.last().newValue, QStringLiteral("4"));

    // Gone within a second of its first edit, before the journal's file was made: the file is made then.
    Folder early;
    const QString earlyJournal = journalOf(early, early.path);
    // This folder is declared after the window pointer and so is destroyed before it. The reset()
    // below ends the window while its folder is still there.
    window = std::make_unique<TestWindow>(early.settings);
    QVERIFY(window->openFile(early.path));
    editBits(*window, "3");
    window.reset();
    const RecoveryJournal::Contents first = RecoveryJournal::read(earlyJournal);
    QCOMPARE(first.records.size(), 1);
    QCOMPARE(first.records[0].newValue, QStringLiteral("3"));
}

// The rows differ in where the two kept edits end up. recordsNow counts them over all journals,
// while keptFileStays looks only at the lost session's file.
void tst_ViewerRecovery::noEditIsLostWhateverTheAnswer_data()
{
    QTest::addColumn<bool>("fileChanged"); // since the edits were kept
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<Question>("question");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("keptFileStays"); // the journal the lost session left
    QTest::addColumn<int>("recordsNow");     // on disk right after the answer
    QTest::addColumn<int>("recordsAfter");   // and after one more edit

    // The old journal goes, yet two records stay on disk: the restored edits are unsaved again and
    // are kept under another name. One more edit makes three.
    QTest::newRow("restore") << false << Answer::Restore << Question::Recover << "9" << false << 2 << 3;
    // Nothing is left of the two edits, so the next one is the only record.
    QTest::newRow("discard") << false << Answer::Discard << Question::Recover << "8" << false << 0 << 1;
    QTest::newRow("open as a copy") << false << Answer::OpenCopy << Question::Recover << "9" << false << 2 << 3;
    // The window shows the file's own 8, and the two edits wait in the old journal. The new edit
    // makes three in all.
    QTest::newRow("later") << false << Answer::Cancel << Question::Recover << "8" << true << 2 << 3;
    QTest::newRow("file changed: as a copy") << true << Answer::OpenCopy << Question::RecoverAsCopy << "9" << false
                                             << 2 << 3;
    // The edits were made to other contents, so the answer Restore is not followed: the file's 7
    // is shown and the old journal stays.
    QTest::newRow("file changed: restore is refused") << true << Answer::Restore << Question::RecoverAsCopy << "7"
                                                       << true << 2 << 3;
}

// Loses a session, answers the question in a second one, makes one more edit there and loses that
// session too. A third must then bring back the last edit. The copy takes another way: it is saved
// under a new name and the test ends there.
void tst_ViewerRecovery::noEditIsLostWhateverTheAnswer()
{
    QFETCH(bool, fileChanged);
    QFETCH(Answer, answer);
    QFETCH(Question, question);
    QFETCH(QString, shown);
    QFETCH(bool, keptFileStays);
    QFETCH(int, recordsNow);
    QFETCH(int, recordsAfter);
    Folder folder;
    const QString journal = journalOf(folder, folder.path);
    {
        // A session that ends without saving or discarding, as a crash does.
        TestWindow lost(folder.settings);
        QVERIFY(lost.openFile(folder.path));
        QVERIFY(editAndWaitForJournal(lost, journal));
    }
    QVERIFY(QFile::exists(journal));
    if (fileChanged)
        QVERIFY(writeBehind(folder.path, designWithBits('7'), true));
    // Compared again after the answer and after the copy is saved: neither may write to the
    // original document.
    const QByteArray onDisk = readAll(folder.path);

    auto window = std::make_unique<TestWindow>(folder.settings);
    // The name the window gives when save() has to ask for one, as it does for the copy.
    window->saveAsPath = folder.dir.filePath(QStringLiteral("recovered.xml"));
    window->answers << answer;
    QVERIFY(window->openFile(folder.path));
    QCOMPARE(window->questions, QList<Question>{question});
    // Read without waiting: restored edits have to be on disk again when openFile() returns, or a
    // crash right after the answer would lose them.
    QCOMPARE(recordsKept(folder), recordsNow);
    QCOMPARE(QFile::exists(journal), keptFileStays);
    QCOMPARE(valueOf(*window, "uart0.bits", "Value"), shown);
    // Only the kept edit sets 9; the file itself has 8, or 7 once it was changed.
    const bool restored = shown == QLatin1String("9");
    const QModelIndex parity = rowOf(*window, "uart0.parity");
    // The second kept edit is the hidden row, so both are back or neither is.
    QCOMPARE(window->treeView()->isRowHidden(parity.row(), parity.parent()), restored);
    QCOMPARE(window->isModified(), restored);
    QCOMPARE(readAll(folder.path), onDisk);
    if (restored) {
        // One undo step takes the restored edits back.
        QCOMPARE(window->undoStack()->count(), 1);
        // Back to what the file holds now, which is 7 if it changed. The redo brings the edits
        // back for the steps that follow.
        window->undoStack()->undo();
        QCOMPARE(valueOf(*window, "uart0.bits", "Value"), fileChanged ? QStringLiteral("7") : QStringLiteral("8"));
        window->undoStack()->redo();
    }

    // The edits after the answer are kept too.
    tickFlow(*window);
    QVERIFY(QTest::qWaitFor([&]() { return recordsKept(folder) == recordsAfter; }, 5000));
    QCOMPARE(recordsKept(folder), recordsAfter);

    if (answer == Answer::OpenCopy) {
        // The copy has no file of its own yet, so save() can't write over the original.
        QVERIFY(window->filePath().isEmpty());
        QVERIFY2(window->windowTitle().startsWith(QLatin1String("Copy of design.xml")),
                 qPrintable(window->windowTitle()));
        QVERIFY(window->save()); // under another name
        QCOMPARE(window->filePath(), window->saveAsPath);
        QVERIFY2(window->windowTitle().startsWith(QLatin1String("recovered.xml")), qPrintable(window->windowTitle()));
        QCOMPARE(bitsOnDisk(window->saveAsPath), QByteArray("9"));
        QCOMPARE(readAll(folder.path), onDisk);
        // Once the copy is saved its edits are on disk in the document, and no journal may offer
        // them again.
        QCOMPARE(recordsKept(folder), 0);
        return;
    }
    // Lost again: the next session restores the last edit too.
    window.reset();
    TestWindow next(folder.settings);
    next.answers << Answer::Restore;
    QVERIFY(next.openFile(folder.path));
    // Recover even in the rows where the file had changed before: the journal offered is the one
    // of the session just lost, which opened the file as it is now.
    QCOMPARE(next.questions, QList<Question>{Question::Recover});
    QCOMPARE(valueOf(next, "uart0.flow", "Enabled"), QStringLiteral("TRUE"));
    // Where the first edits were put off or refused, this is still the file's own value: the third
    // edit comes back, but not the two in the older journal.
    QCOMPARE(valueOf(next, "uart0.bits", "Value"), shown);
}

// A journal is offered only once its session has ended. Two windows on one file run side by side,
// and the first one's journal must come through unchanged, byte for byte.
void tst_ViewerRecovery::liveJournalIsNotOffered()
{
    Folder folder;
    const QString journal = journalOf(folder, folder.path);
    auto first = std::make_unique<TestWindow>(folder.settings);
    QVERIFY(first->openFile(folder.path));
    QVERIFY(editAndWaitForJournal(*first, journal));
    const QByteArray firstEdits = readAll(journal);
    {
        // A second window on the same file: the first one's journal is no
        // session's that ended, and its own edits go to a journal of their own.
        TestWindow second(folder.settings);
        // Queued though no question may come. Were the live journal offered after all, this answer
        // would throw its edits away and the checks below would fail.
        second.answers << Answer::Discard;
        QVERIFY(second.openFile(folder.path));
        QVERIFY(second.questions.isEmpty());
        QVERIFY2(second.notices.join(QLatin1Char('\n')).contains(QLatin1String("open in another window")),
                 qPrintable(second.notices.join(QLatin1Char('\n'))));
        tickFlow(second);
        // Asked of the session, since journalOf() gives the path the first window already uses.
        const QString own = second.session()->journal()->path();
        QVERIFY(own != journal);
        QVERIFY(QTest::qWaitFor([&]() { return RecoveryJournal::read(own).records.size() == 1; }, 5000));
        // Discarding here must remove the second window's journal only; the comparison after this
        // block shows that the first one's is untouched.
        second.answer = MainWindow::SaveChoice::Discard;
        QVERIFY(second.close());
        QVERIFY(!QFile::exists(own));
    }
    QCOMPARE(readAll(journal), firstEdits);

    // The first window is lost: now its edits are offered.
    first.reset();
    TestWindow next(folder.settings);
    next.answers << Answer::Restore;
    QVERIFY(next.openFile(folder.path));
    QCOMPARE(next.questions, QList<Question>{Question::Recover});
    QCOMPARE(valueOf(next, "uart0.bits", "Value"), QStringLiteral("9"));
    // The flow was ticked in the second window alone and discarded there, so it must not come back
    // with the first one's edits.
    QCOMPARE(valueOf(next, "uart0.flow", "Enabled"), QStringLiteral("FALSE"));
    QVERIFY(!next.notices.join(QLatin1Char('\n')).contains(QLatin1String("open in another window")));
}

void tst_ViewerRecovery::questionTellsTheEditsKeptAndWhen()
{
    Folder folder;
    const QString journal = journalOf(folder, folder.path);
    {
        TestWindow lost(folder.settings);
        QVERIFY(lost.openFile(folder.path));
        QVERIFY(editAndWaitForJournal(lost, journal));
        tickFlow(lost);
        QVERIFY(QTest::qWaitFor([&]() { return RecoveryJournal::read(journal).records.size() == 3; }, 5000));
    } // gone without closing: the journal stays
    // Read after the window is gone, since its end may still write to the journal.
    const QDateTime written = QFileInfo(journal).lastModified();

    TestWindow next(folder.settings);
    QVERIFY(next.openFile(folder.path));
    QCOMPARE(next.questions, QList<Question>{Question::Recover});
    QCOMPARE(next.facts.first().keptEdits, 3);
    QVERIFY(next.facts.first().lastEdit.isValid());
    // The time told is that of the edits, not of this start. A second either way allows for the
    // delay between an edit and its writing.
    QVERIFY2(qAbs(next.facts.first().lastEdit.msecsTo(written)) < 1000,
             qPrintable(next.facts.first().lastEdit.toString(Qt::ISODateWithMs)));
}

void tst_ViewerRecovery::keptEditsAreTold_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<Question>("question");
    QTest::addColumn<int>("edits");
    QTest::addColumn<QString>("told"); // the question's last line

    // %1: the time of the last edit, as the language writes it.
    QTest::newRow("English") << "en_US" << Question::Recover << 1234 << "Edits kept: 1,234, the last made %1.";
    QTest::newRow("as a copy") << "en_US" << Question::RecoverAsCopy << 3 << "Edits kept: 3, the last made %1.";
    QTest::newRow("German") << "de_DE" << Question::Recover << 1234
                            << "Bewahrte Änderungen: 1.234, die letzte am %1.";
    // With no edits counted the line about them is left out, so the last line is the message
    // itself.
    QTest::newRow("not told") << "en_US" << Question::Recover << 0
                              << "design.xml has unsaved edits kept from a session that ended without saving them.";
}

// Shows the real question box, unlike the other tests, whose TestWindow records the questions. A
// timer reads the box's text and closes it while askQuestion() waits.
void tst_ViewerRecovery::keptEditsAreTold()
{
    QFETCH(QString, language);
    QFETCH(Question, question);
    QFETCH(int, edits);
    QFETCH(QString, told);
    // Set for the whole process, so it has to be undone before the test ends.
    QLocale::setDefault(QLocale(language));
    installTranslations(QLocale(language));
    QWidget parent;
    parent.show();
    QString text;
    // Has to be queued before askQuestion(), which does not return while the box is open. The
    // box's own event loop then runs the timer.
    QTimer::singleShot(0, &parent, [&]() {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            text = box->text();
            // Closes the box with no button chosen; the reply is not used here.
            box->done(-1);
        }
    });
    QuestionFacts facts;
    facts.keptEdits = edits;
    facts.lastEdit = QDateTime(QDate(2027, 1, 4), QTime(17, 55));
    askQuestion(&parent, question, QStringLiteral("design.xml"), facts);
    // Put back before the comparison, because a failed QCOMPARE returns at once and would leave
    // the later tests in another language.
    QLocale::setDefault(QLocale::system());
    installTranslations(QLocale(QLocale::English));
    // Only a row with a place for the time gets one: arg() warns when there is no marker to
    // replace.
    if (told.contains(QLatin1String("%1")))
        told = told.arg(QLocale(language).toString(facts.lastEdit, QLocale::ShortFormat));
    QCOMPARE(text.split(QLatin1Char('\n')).last(), told);
}

// The lines added are well-formed but change nothing, so the message has to stay at 2 rather than
// 3.
void tst_ViewerRecovery::restoredCountsWhatApplies_data()
{
    QTest::addColumn<QByteArray>("added"); // lines added to the journal of two edits
    QTest::addColumn<bool>("otherVersion");
    QTest::addColumn<QString>("message"); // empty: not offered

    QTest::newRow("every edit applies") << QByteArray() << false << "Restored 2 unsaved edits";
    // The design has no row at this path.
    QTest::newRow("a row that is not there") << QByteArray("V\t99/0\t1\t-\t=x\n") << false
                                             << "Restored 2 unsaved edits";
    // The row is there, but it has no cell in column 99.
    QTest::newRow("a column without a cell") << QByteArray("V\t0\t99\t-\t=x\n") << false
                                             << "Restored 2 unsaved edits";
    // "last" stands for a second copy of the journal's last line, the hidden row. Applied again it
    // finds the row hidden already.
    QTest::newRow("a mark that is so already") << QByteArray("last") << false << "Restored 2 unsaved edits";
    QTest::newRow("a journal of another format") << QByteArray() << true << QString();
}

void tst_ViewerRecovery::restoredCountsWhatApplies()
{
    QFETCH(QByteArray, added);
    QFETCH(bool, otherVersion);
    QFETCH(QString, message);
    Folder folder;
    const QString journal = journalOf(folder, folder.path);
    {
        TestWindow lost(folder.settings);
        QVERIFY(lost.openFile(folder.path));
        QVERIFY(editAndWaitForJournal(lost, journal));
    }
    QByteArray text = readAll(journal);
    QList<QByteArray> lines = text.split('\n');
    // The text ends with a newline, so split() leaves an empty last element and the last record is
    // the one before it. "a\nb\n" gives three elements, and index 1 is b.
    if (added == "last")
        added = lines.at(lines.size() - 2) + '\n';
    text += added;
    // Changes the format number in the header from 1 to 2 and leaves the records as they are.
    if (otherVersion)
        text.replace("kivdravo-viewer-journal\t1\t", "kivdravo-viewer-journal\t2\t");
    QVERIFY(QFile::remove(journal));
    // write() returns the path it wrote to. The comparison makes sure that the altered text lies
    // where the viewer will look for it.
    QVERIFY(folder.write(QStringLiteral("recovery/") + QFileInfo(journal).fileName(), text) == journal);

    TestWindow window(folder.settings);
    window.answers << Answer::Restore;
    QVERIFY(window.openFile(folder.path));
    if (message.isEmpty()) {
        // A journal in a format the viewer does not know is told in a notice instead of a
        // question, and the document opens with its own values.
        QVERIFY(window.questions.isEmpty());
        QCOMPARE(valueOf(window, "uart0.bits", "Value"), QStringLiteral("8"));
        QVERIFY2(window.notices.join(QLatin1Char('\n')).contains(QLatin1String("damaged recovery journal")),
                 qPrintable(window.notices.join(QLatin1Char('\n'))));
        QCOMPARE(readAll(journal), text); // left alone
        return;
    }
    QCOMPARE(window.questions, QList<Question>{Question::Recover});
    QCOMPARE(window.statusBar()->currentMessage(), message);
    QCOMPARE(valueOf(window, "uart0.bits", "Value"), QStringLiteral("9"));
}

void tst_ViewerRecovery::journalIsNeverWrittenOver_data()
{
    QTest::addColumn<QString>("planted"); // in the journal's place, or in its folder's
    QTest::addColumn<int>("error"); // told in the notice

    // EEXIST is the error for creating a file that must be new when the name is taken, and a link
    // counts as taken too.
    QTest::newRow("a link") << "link" << EEXIST;
    QTest::newRow("a file") << "file" << EEXIST;
    // ENOTDIR: the journal's path leads through a plain file.
    QTest::newRow("a file as the folder") << "folder" << ENOTDIR;
}

void tst_ViewerRecovery::journalIsNeverWrittenOver()
{
    QFETCH(QString, planted);
    QFETCH(int, error);
    Folder folder;
    const QString target = folder.write(QStringLiteral("target.txt"), "mine\n");
    // Has to come before the window is made, which is given these settings.
    if (planted == QLatin1String("folder"))
        folder.settings.recoveryFolder = target;
    TestWindow window(folder.settings);
    QVERIFY(window.openFile(folder.path));
    const QString journal = window.session()->journal()->path();
    // Planted after openFile() and before the first edit: the journal's file is made only by a
    // change, so the name is still free here. Put there earlier, it could be met as a journal left
    // by a lost session.
    if (planted == QLatin1String("link"))
        QVERIFY(QFile::link(target, journal));
    else if (planted == QLatin1String("file"))
        QVERIFY(QFile::copy(target, journal));

    editBits(window, "9");
    QTRY_COMPARE_WITH_TIMEOUT(window.notices.size(), 1, 5000);
    // The notice has to give the system's reason as well, in the words strerror() has for the
    // expected error.
    QVERIFY2(window.notices.first().contains(QLatin1String("not kept for recovery"))
                 && window.notices.first().contains(QString::fromLocal8Bit(std::strerror(error))),
             qPrintable(window.notices.first()));
    QCOMPARE(readAll(target), QByteArray("mine\n"));
    // The link must still be a link, neither followed nor replaced by a real file.
    QCOMPARE(QFileInfo(journal).isSymLink(), planted == QLatin1String("link"));
    // The edit itself is not lost for that.
    QVERIFY(window.save());
    QCOMPARE(bitsOnDisk(folder.path), QByteArray("9"));
}

// File names on Linux usually end at 255 bytes. With ".journal" added, the three longer ones come
// to 263, 258 and 260, so the journal's name has to be shortened.
void tst_ViewerRecovery::longNamesAreJournalled_data()
{
    QTest::addColumn<QString>("name");

    QTest::newRow("200 bytes") << QString(196, QLatin1Char('d')) + QStringLiteral(".xml");
    QTest::newRow("255 bytes") << QString(251, QLatin1Char('d')) + QStringLiteral(".xml");
    // 123 letters of two bytes and the four of ".xml" make 250. A cut at a fixed number of bytes
    // could fall inside a letter.
    QTest::newRow("250 bytes of two-byte letters") << QString(123, QChar(0xe9)) + QStringLiteral(".xml");
    // 62 letters of four bytes and ".xml" make 252. In a QString each of them is two units, so a
    // cut could also split a pair.
    QTest::newRow("252 bytes of four-byte letters") << QString::fromUtf8("\xf0\x9f\x93\x84").repeated(62)
                                                     + QStringLiteral(".xml");
}

void tst_ViewerRecovery::longNamesAreJournalled()
{
    QFETCH(QString, name);
    Folder folder;
    const QString path = folder.dir.filePath(name);
    QVERIFY2(QFile::copy(folder.path, path), qPrintable(path));
    QString journal;
    {
        TestWindow lost(folder.settings);
        QVERIFY(lost.openFile(path));
        journal = lost.session()->journal()->path();
        // The start of the name is kept, so a person can still tell the journals apart. Twenty
        // units are ten whole letters in the four-byte row.
        QVERIFY(QFileInfo(journal).fileName().startsWith(name.left(20)));
        QVERIFY(editAndWaitForJournal(lost, journal));
        // A journal that could not be made would have been told here.
        QVERIFY(lost.notices.isEmpty());
    }
    TestWindow window(folder.settings);
    window.answers << Answer::Restore;
    QVERIFY(window.openFile(path));
    QCOMPARE(window.questions, QList<Question>{Question::Recover});
    QCOMPARE(valueOf(window, "uart0.bits", "Value"), QStringLiteral("9"));
}

// Runs the viewer under a script in an X server of its own, then compares the document it saved
// with the same edits saved by a window that never crashed.
void tst_ViewerRecovery::editsSurviveKill()
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    if (xvfb.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        QSKIP("needs xvfb-run and xdotool to drive the program");
    Folder folder;
    const QString home = folder.dir.filePath(QStringLiteral("home"));
    // Has to match XDG_DATA_HOME as set below, since the script is given this folder and its
    // contents are checked at the end.
    const QString journals = home + QStringLiteral("/data/KivDravoGui/kivdravo-viewer/recovery");

    // What the same edits give when saved without a crash.
    const QString expected = folder.dir.filePath(QStringLiteral("expected.xml"));
    {
        TestWindow window(folder.settings);
        QVERIFY(window.openFile(folder.path));
        window.model()->setData(cellOf(window, "uart0.bits", "Value"), QStringLiteral("7"));
        window.model()->setData(cellOf(window, "uart0.flow", "Enabled"), QStringLiteral("TRUE"));
        // Saved under another name, so the script's run starts from the unedited document.
        QVERIFY(window.saveAs(expected));
    }

    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Data and settings go into the test's folder, away from those of the person running it.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    run.setProcessEnvironment(environment);
    // Shows the script's error output in the test's own, where it tells why a run failed.
    run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Status 75: the display could not be reached before anything was edited (another X server
    // took its number on a busy machine), so the run starts again on a new one.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // The script gets the program, the document and the journal folder, in that order.
        run.start(xvfb, {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1280x800x24"),
                         QStringLiteral("sh"), QStringLiteral(KIVDRAVO_VIEWER_TEST_SOURCE "/recovery_after_kill.sh"),
                         QStringLiteral(KIVDRAVO_VIEWER_PROGRAM), folder.path, journals});
        QVERIFY(run.waitForFinished(180000));
        // Only status 75 leads to another attempt. After the third the loop ends anyway, and the
        // check for 0 below fails.
        if (run.exitStatus() != QProcess::NormalExit || run.exitCode() != 75)
            break;
    }
    QCOMPARE(run.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.exitCode(), 0);

    // Compared byte for byte, so an edit that was lost, doubled or written differently shows.
    QCOMPARE(readAll(folder.path), readAll(expected));
    // The recovered edits were saved, so no journal may be left to offer them again.
    QVERIFY(QDir(journals).entryList(QDir::Files).isEmpty());
}

// With Qt Widgets linked this makes a QApplication, which the windows and message boxes need.
QTEST_MAIN(tst_ViewerRecovery)
#include "tst_ViewerRecovery.moc"
