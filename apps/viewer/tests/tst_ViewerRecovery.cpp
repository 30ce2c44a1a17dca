// The recovery journal with the real program: edits made from the keyboard,
// the program killed, started again and the edits restored and saved.
#include "MainWindow.h"
#include "RecoveryJournal.h"
#include "ViewerTestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

using namespace ViewerTest;

// The test needs outside tools and a shell script, because a process that is to be killed cannot
// be the one running the checks. The script drives the built program, and this class prepares its
// surroundings and judges the file it leaves behind.
class tst_ViewerRecovery : public QObject
{
    Q_OBJECT
private slots:
    void editsSurviveKill();
};

void tst_ViewerRecovery::editsSurviveKill()
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    if (xvfb.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        QSKIP("needs xvfb-run and xdotool to drive the program");
    Folder folder;
    const QString home = folder.dir.filePath(QStringLiteral("home"));
    // This path has to agree with XDG_DATA_HOME set below: the program puts its journals under
    // home/data, and the script is given the same folder as its last argument.
    const QString journals = home + QStringLiteral("/data/KivDravoGui/kivdravo-viewer/recovery");

    // What the same edits give when saved without a crash.
    const QString expected = folder.dir.filePath(QStringLiteral("expected.xml"));
    {
        // The reference is made in this process and written to a separate file. The block destroys
        // the window before the other program opens the same document.
        TestWindow window(folder.settings);
        QVERIFY(window.openFile(folder.path));
        window.model()->setData(cellOf(window, "uart0.bits", "Value"), QStringLiteral("7"));
        window.model()->setData(cellOf(window, "uart0.flow", "Enabled"), QStringLiteral("TRUE"));
        QVERIFY(window.saveAs(expected));
    }

    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Data and settings go to the temporary home, so the user's own journals are neither read nor
    // changed.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // With -a xvfb-run picks a free display number, so a display already in use does not stop the
    // test.
    run.start(xvfb, {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1280x800x24"),
                     QStringLiteral("sh"), QStringLiteral(KIVDRAVO_VIEWER_TEST_SOURCE "/recovery_after_kill.sh"),
                     QStringLiteral(KIVDRAVO_VIEWER_PROGRAM), folder.path, journals});
    QVERIFY(run.waitForFinished(90000));
    // The exit code means something only after a normal exit, so the status is checked first.
    QCOMPARE(run.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.exitCode(), 0);

    QCOMPARE(readAll(folder.path), readAll(expected));
    QVERIFY(QDir(journals).entryList(QDir::Files).isEmpty());
}

QTEST_MAIN(tst_ViewerRecovery)
#include "tst_ViewerRecovery.moc"
