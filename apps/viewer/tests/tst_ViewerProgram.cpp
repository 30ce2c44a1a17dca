// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

// The kivdravo-viewer program itself: screenshots on a real X display
// (Xvfb) and offscreen, the text dump, and its failures.
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

// Starts the built viewer as a child process and judges it by its exit code, its two output
// streams and the picture it leaves. The tests build an argument list and an environment, hand
// both to run() and check the Run it returns. A test with a _data function is run once for each
// row of that function's table. The tests share no state: what they write goes into a temporary
// directory of their own, removed when the test returns.
class tst_ViewerProgram : public QObject
{
    Q_OBJECT
private slots:
    void screenshotIsRequestedSizeAndNotBlank_data();
    void screenshotIsRequestedSizeAndNotBlank();
    void dumpPrintsTheRows();
    void dumpTellsOfBytesNotUtf8();
    void qtOptionsAreTakenBeforeTheViewers_data();
    void qtOptionsAreTakenBeforeTheViewers();
    void helpAndVersionNeedNoDisplay_data();
    void helpAndVersionNeedNoDisplay();
    void failuresAreReported_data();
    void failuresAreReported();
};

namespace {

// What is left of a finished child. The exit code -1 stands for a crash, a timeout or a program
// that could not be started, so it can't be mistaken for the 0, 1 or 2 the tests expect.
struct Run
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the viewer (through \a wrapper when given) with \a arguments.
Run run(const QStringList& arguments, const QProcessEnvironment& environment, const QStringList& wrapper = {})
{
    // The environment has to be set before start(), as a running child can't be given another.
    QProcess process;
    process.setProcessEnvironment(environment);
    QStringList command = wrapper;
    command << QStringLiteral(KIVDRAVO_VIEWER_PROGRAM) << arguments;
    // The second parameter is a const reference, so start() sees the list after takeFirst()
    // whichever argument is evaluated first. Without a wrapper the viewer is the program; with
    // one, xvfb-run is the program and the viewer's path is among its arguments.
    process.start(command.takeFirst(), command);
    Run result;
    // Two minutes at most. The wait also fails when the program could not be started; in both
    // cases the output is not read and err stays empty.
    if (!process.waitForFinished(120000)) {
        process.kill();
        // Waits for the killed child to go, since QProcess warns when it is destroyed with its
        // process still running.
        process.waitForFinished();
        return result;
    }
    // After a crash exitCode() means nothing, so it is replaced by -1.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

QProcessEnvironment offscreen()
{
    // Starts from the caller's environment, so that library paths and the like still reach the
    // child. insert() replaces a platform already set there.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

// Counts the different colours among every second pixel of every second row, a quarter of the
// picture. The result can be too low but never too high, so a count above a limit is proof. A null
// image gives 0.
int colourCount(const QImage& image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    }
    return static_cast<int>(colours.size());
}

} // namespace

void tst_ViewerProgram::screenshotIsRequestedSizeAndNotBlank_data()
{
    QTest::addColumn<bool>("onDisplay");
    QTest::addColumn<QSize>("size");
    // Has to fit the 1280x1024 screen that the test asks of Xvfb.
    QTest::newRow("X display") << true << QSize(900, 560);
    QTest::newRow("offscreen") << false << QSize(640, 400);
}

void tst_ViewerProgram::screenshotIsRequestedSizeAndNotBlank()
{
    QFETCH(bool, onDisplay);
    QFETCH(QSize, size);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QStringList wrapper;
    if (onDisplay) {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
        // The skip ends this row only; the offscreen row still runs.
        if (xvfb.isEmpty())
            QSKIP("xvfb-run is not installed");
        // The real X11 path, not the offscreen plugin the other tests use.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // -a takes a free display number, so that runs side by side don't collide, and -s hands
        // the next argument to the X server as its options.
        wrapper << xvfb << QStringLiteral("-a") << QStringLiteral("-s") << QStringLiteral("-screen 0 1280x1024x24");
    } else {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("shot.png"));
    // Written as the option takes it: 900 by 560 gives "900x560".
    const QString size_ = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());

    const Run result = run({QStringLiteral(KIVDRAVO_SAMPLE_DOCUMENT), QStringLiteral("--no-view-settings"),
                            QStringLiteral("--screenshot"), picture, QStringLiteral("--size"), size_},
                           environment, wrapper);
    QVERIFY2(result.exitCode == 0, result.err.constData());

    QImage image(picture);
    // QImage is null both for a file that is not there and for one it can't decode, so this covers
    // both.
    QVERIFY(!image.isNull());
    QCOMPARE(image.size(), size);
    // A window with rows, icons and text, not one flat colour.
    QVERIFY2(colourCount(image) > 20, qPrintable(QString::number(colourCount(image))));
}

void tst_ViewerProgram::dumpPrintsTheRows()
{
    const Run result = run({QStringLiteral(KIVDRAVO_VIEWER_TEST_DOCUMENT), QStringLiteral("--dump")}, offscreen());
    QVERIFY2(result.exitCode == 0, result.err.constData());
    const QList<QByteArray> lines = result.out.split('\n');
    // Guards the indexes 0 to 2 used below.
    QVERIFY(lines.size() > 3);
    QVERIFY(lines[0].startsWith("Name "));
    QVERIFY(lines[0].contains("| Value "));
    QVERIFY(lines[1].startsWith("-----"));
    QVERIFY(lines[2].startsWith("UART 0 "));
    // The newline in the pattern ties the two spaces of indent to the start of a line.
    QVERIFY(result.out.contains("\n  Data bits "));
    QVERIFY(result.out.contains("| \xc3\x97 multiplier ")); // UTF-8 whatever the locale
}

void tst_ViewerProgram::dumpTellsOfBytesNotUtf8()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("latin.xml"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    // Neither byte is valid here: 0xe9 opens a three-byte sequence but a space follows, and 0xff
    // never occurs in UTF-8. The space also ends the escape \xe9, which would otherwise take in
    // hex digits after it.
    out.write("<SET>\n<SET><VARIABLE VIEWDISP=\"Name\" VALUE=\"caf\xe9 \xff\"/></SET>\n</SET>\n");
    out.close();
    const Run result = run({file, QStringLiteral("--dump")}, offscreen());
    QVERIFY2(result.exitCode == 0, result.err.constData());
    QVERIFY(result.out.contains("caf\xef\xbf\xbd \xef\xbf\xbd")); // each shown as U+FFFD
    const QByteArray notice = QFile::encodeName(file) + ":2:42: the first byte that is not UTF-8";
    QVERIFY2(result.err.contains(notice), result.err.constData());
    // Two bad bytes, yet one notice: only the first is told.
    QCOMPARE(result.err.count("not UTF-8"), 1);
}

void tst_ViewerProgram::qtOptionsAreTakenBeforeTheViewers_data()
{
    QTest::addColumn<QStringList>("options"); // SHEET stands for a style sheet made by the test

    QTest::newRow("-style") << QStringList{"-style", "fusion"};
    QTest::newRow("-style=") << QStringList{"-style=fusion"};
    QTest::newRow("-stylesheet") << QStringList{"-stylesheet", "SHEET"};
    // Takes no value. In the first run the document follows it directly, so a parser that took the
    // next word as its value would lose the document.
    QTest::newRow("-reverse") << QStringList{"-reverse"};
    QTest::newRow("-platform") << QStringList{"-platform", "offscreen"};
}

void tst_ViewerProgram::qtOptionsAreTakenBeforeTheViewers()
{
    QFETCH(QStringList, options);
    QTemporaryDir dir;
    const QString sheet = dir.filePath(QStringLiteral("look.qss"));
    QFile out(sheet);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write("QTreeView { color: red; }\n");
    out.close();
    // Changes the text inside the strings, so rows without SHEET stay as they are.
    options.replaceInStrings(QStringLiteral("SHEET"), sheet);

    const QString document = QStringLiteral(KIVDRAVO_VIEWER_TEST_DOCUMENT);
    // Qt's options come first here and last in the screenshot run below, so both places are tried.
    const Run dumped = run(options + QStringList{document, QStringLiteral("--dump")}, offscreen());
    QVERIFY2(dumped.exitCode == 0, dumped.err.constData());
    // The table has to be the very start of the output, with nothing printed ahead of it.
    QVERIFY(dumped.out.startsWith("Name "));

    const QString picture = dir.filePath(QStringLiteral("shot.png"));
    const Run drawn = run(QStringList{QStringLiteral("--screenshot"), picture, document} + options, offscreen());
    QVERIFY2(drawn.exitCode == 0, drawn.err.constData());
    QVERIFY(QFile::exists(picture));
}

void tst_ViewerProgram::helpAndVersionNeedNoDisplay_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QByteArray>("out");

    QTest::newRow("--help") << "--help" << QByteArray("usage: kivdravo-viewer");
    QTest::newRow("-h") << "-h" << QByteArray("usage: kivdravo-viewer");
    // The literals and the version macro are joined at compile time. The expected text stops after
    // "(Qt ", so the test holds for whatever Qt version follows.
    QTest::newRow("--version") << "--version" << QByteArray("kivdravo-viewer " KIVDRAVO_VIEWER_VERSION " (Qt ");
    QTest::newRow("-v") << "-v" << QByteArray("kivdravo-viewer " KIVDRAVO_VIEWER_VERSION " (Qt ");
}

void tst_ViewerProgram::helpAndVersionNeedNoDisplay()
{
    QFETCH(QString, option);
    QFETCH(QByteArray, out);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With none of these set Qt finds no display, and a program that set up its GUI before looking
    // at the option would abort. run() would turn that into -1.
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(QLatin1String(name));
    const Run result = run({option}, environment);
    QVERIFY2(result.exitCode == 0, result.err.constData());
    QVERIFY2(result.out.startsWith(out), result.out.constData());
}

void tst_ViewerProgram::failuresAreReported_data()
{
    QTest::addColumn<QStringList>("arguments"); // FILE stands for the file made by the test, PIPE a FIFO, FOLDER a folder
    // A null array means that doc.xml is not made; an empty array that is not null would make an
    // empty file.
    QTest::addColumn<QByteArray>("content");    // null: no such file
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("error");         // FILE stands for the file's path

    QTest::newRow("dump, not well-formed") << QStringList{"FILE", "--dump"} << QByteArray("<SET>\n<SET></SE>\n</SET>")
                                           << 1 << "FILE:2:";
    QTest::newRow("screenshot, missing file")
        << QStringList{"FILE", "--screenshot", "PICTURE"} << QByteArray() << 1 << "FILE: cannot open file";
    QTest::newRow("dump, a FIFO") << QStringList{"PIPE", "--dump"} << QByteArray() << 1
                                  << "PIPE: not a regular file (a FIFO)";
    QTest::newRow("dump, a folder") << QStringList{"FOLDER", "--dump"} << QByteArray() << 1
                                    << "FOLDER: not a regular file (a folder)";
    // Errors in how the program is called, and the missing display below, give 2; a document that
    // can't be read gives 1.
    QTest::newRow("unknown option") << QStringList{"--colour"} << QByteArray() << 2 << "unknown option --colour";
    // NODISPLAY: run with no display and no platform named.
    QTest::newRow("window, no display") << QStringList{"NODISPLAY", "FILE"} << QByteArray("<SET/>") << 2
                                        << "no display to show the window on";
}

void tst_ViewerProgram::failuresAreReported()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, content);
    QFETCH(int, exitCode);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("doc.xml"));
    const QString picture = dir.filePath(QStringLiteral("shot.png"));
    if (!content.isNull()) {
        // The file is closed at the end of this block, so its bytes are written before the viewer
        // starts.
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content);
    }
    // A FIFO nobody writes to would keep a reader waiting.
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    // Made in every row, used by one. A viewer that opened it for reading would hang until run()
    // gives up, and the row would fail with -1 instead of 1.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    arguments.replaceInStrings(QStringLiteral("FILE"), file);
    arguments.replaceInStrings(QStringLiteral("PICTURE"), picture);
    arguments.replaceInStrings(QStringLiteral("PIPE"), fifo);
    arguments.replaceInStrings(QStringLiteral("FOLDER"), dir.path());

    QProcessEnvironment environment = offscreen();
    // NODISPLAY is a mark for this test, not an argument: removeAll() takes it out and its count
    // says whether it was there.
    if (arguments.removeAll(QStringLiteral("NODISPLAY")) > 0) {
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            environment.remove(QLatin1String(name));
    }
    const Run result = run(arguments, environment);
    QCOMPARE(result.exitCode, exitCode);
    const QString err = QString::fromLocal8Bit(result.err);
    // The expected text gets the same paths as the arguments, so the message must name the path
    // the viewer was given.
    error.replace(QStringLiteral("FILE"), file).replace(QStringLiteral("PIPE"), fifo);
    error.replace(QStringLiteral("FOLDER"), dir.path());
    QVERIFY2(err.contains(error), qPrintable(err));
    // A failed run leaves no picture. Only the row with --screenshot asks for one.
    QVERIFY(!QFile::exists(picture));
}

// The moc output is included after this because the Q_OBJECT class is declared in a .cpp file;
// without it the class would have no meta-object to link.
QTEST_MAIN(tst_ViewerProgram)
#include "tst_ViewerProgram.moc"
