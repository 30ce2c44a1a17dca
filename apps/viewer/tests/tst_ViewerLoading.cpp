// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

// The document loader on its own: what a cancelled load leaves, what its
// progress tells, and what it finds in the bytes it read; and the window's
// word on a file that is not UTF-8.
#include "DocumentLoader.h"
#include "FreeAside.h"
#include "ViewerTestSupport.h"

#include <Tessel/TesselInterface.h>

#include <QSemaphore>
#include <QUndoStack>

#include <atomic>
#include <memory>
#include <memory>

using namespace ViewerTest;

class tst_ViewerLoading : public QObject
{
    Q_OBJECT
private slots:
    void freedAsideOnAThreadOfItsOwn();
    void cancelLeavesNothing_data();
    void cancelLeavesNothing();
    void progressRisesAndEndsBuilding_data();
    void progressRisesAndEndsBuilding();
    void firstByteNotUtf8IsFound_data();
    void firstByteNotUtf8IsFound();
    void windowTellsOfBytesNotUtf8Once();
};

namespace {

// \a rows sets of one variable each under the root.
QByteArray documentOf(int rows)
{
    QByteArray text = "<SET ID=\"root\">\n";
    for (int i = 0; i < rows; ++i)
        text += "  <SET ID=\"s" + QByteArray::number(i) + "\"><VARIABLE VIEWDISP=\"Name\" VALUE=\"row\"/></SET>\n";
    return text + "</SET>\n";
}

// What the loading thread told a StepObserver, kept where both threads reach it.
struct Observed
{
    QMutex mutex;
    QStringList steps;
    std::atomic<bool> done{false};
    std::atomic<bool> modelMade{false};
    std::atomic<bool> modelFreed{false};

    QStringList stepsSoFar()
    {
        QMutexLocker lock(&mutex);
        return steps;
    }
};

bool waitFor(const std::atomic<bool>& flag)
{
    QElapsedTimer clock;
    clock.start();
    while (!flag && clock.elapsed() < 20000)
        QTest::qWait(5);
    return flag;
}

} // namespace

void tst_ViewerLoading::cancelLeavesNothing_data()
{
    // cancelAt: the step after which the load is cancelled, the loading
    // thread waiting until load() has returned. built: whether the rows were
    // built by then (a later cancel finds them made, and they must go).
    QTest::addColumn<QString>("cancelAt");
    QTest::addColumn<bool>("built");
    QTest::newRow("read, not yet built") << "read" << false;
    QTest::newRow("rows built") << "build rows" << true;
    QTest::newRow("rows counted") << "count rows and look for marks" << true;
    QTest::newRow("handed over") << "done" << true;
}

void tst_ViewerLoading::cancelLeavesNothing()
{
    QFETCH(QString, cancelAt);
    QFETCH(bool, built);
    Folder folder;
    const QString path = folder.write(QStringLiteral("rows.xml"), documentOf(2000));
    QUndoStack undoStack;
    DocumentLoader loader;
    auto observed = std::make_shared<Observed>();
    auto resume = std::make_shared<QSemaphore>();
    loader.setStepObserver([observed, resume, cancelAt, &loader](const QString& step, ViewerModel* model) {
        {
            QMutexLocker lock(&observed->mutex);
            observed->steps << step;
        }
        if (model && !observed->modelMade) {
            observed->modelMade = true;
            QObject::connect(model, &QObject::destroyed, [observed]() { observed->modelFreed = true; });
        }
        if (step == cancelAt) {
            QMetaObject::invokeMethod(&loader, [&loader]() { loader.cancel(); }, Qt::QueuedConnection);
            resume->tryAcquire(1, 20000);
        }
        if (step == QLatin1String("done"))
            observed->done = true;
    });

    const LoadedDocument loaded = loader.load(path, &undoStack);
    QVERIFY(loaded.cancelled);
    QVERIFY(!loaded.model);
    QVERIFY(!loaded.document);
    QVERIFY(loaded.error.isEmpty());
    resume->release();
    QVERIFY(waitFor(observed->done));

    // The rows are not built after the cancel, and what was built is freed.
    const QStringList steps = observed->stepsSoFar();
    QCOMPARE(steps.contains(QStringLiteral("build rows")), built);
    QCOMPARE(bool(observed->modelMade), built);
    if (built)
        QVERIFY(waitFor(observed->modelFreed));
    QCOMPARE(steps.last(), QStringLiteral("done"));
    QVERIFY(!undoStack.canUndo());

    // The loader is ready for the next load, which goes through.
    loader.setStepObserver(DocumentLoader::StepObserver());
    const LoadedDocument again = loader.load(path, &undoStack);
    QVERIFY(again.model);
    QCOMPARE(again.rows, 2000);
    delete again.model;
}

void tst_ViewerLoading::progressRisesAndEndsBuilding_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("heldBetweenSteps");
    QTest::addColumn<bool>("utf32");
    // Done before the first look at the progress: only the last word tells it.
    QTest::newRow("small, at once") << 10 << false << false;
    // Each step held long enough to be looked at.
    QTest::newRow("large, step by step") << 100000 << true << false;
    // UTF-32, which the general reader reads after the fast one gave up.
    QTest::newRow("read by the general reader") << 20000 << true << true;
}

void tst_ViewerLoading::progressRisesAndEndsBuilding()
{
    QFETCH(int, rows);
    QFETCH(bool, heldBetweenSteps);
    QFETCH(bool, utf32);
    Folder folder;
    QByteArray text = documentOf(rows);
    if (utf32) {
        QByteArray wide("\xff\xfe\0\0", 4);
        for (const char c : qAsConst(text))
            wide.append(c).append(3, '\0');
        text = wide;
    }
    const QString path = folder.write(QStringLiteral("rows.xml"), text);
    const qint64 size = QFileInfo(path).size();
    QUndoStack undoStack;
    DocumentLoader loader;
    if (heldBetweenSteps)
        loader.setStepObserver([](const QString&, ViewerModel*) { QThread::msleep(250); });
    QSignalSpy progress(&loader, &DocumentLoader::progress);
    const LoadedDocument loaded = loader.load(path, &undoStack);
    QVERIFY(loaded.model);
    QCOMPARE(loaded.rows, rows);
    delete loaded.model;

    QVERIFY(!progress.isEmpty());
    qint64 told = 0;
    bool building = false;
    for (const QList<QVariant>& report : qAsConst(progress)) {
        QCOMPARE(report.at(1).toLongLong(), size);
        QVERIFY2(report.at(0).toLongLong() >= told, qPrintable(QString::number(report.at(0).toLongLong())));
        told = report.at(0).toLongLong();
        // Once the rows are being built, that stays told.
        QVERIFY(report.at(2).toBool() || !building);
        building = report.at(2).toBool();
    }
    QVERIFY(told >= size);
    QVERIFY(progress.last().at(2).toBool());
    if (heldBetweenSteps)
        QVERIFY2(progress.size() >= 2, qPrintable(QString::number(progress.size())));
}

void tst_ViewerLoading::firstByteNotUtf8IsFound_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("where");
    QTest::newRow("UTF-8") << QByteArray("<SET ID=\"\xc3\xa4\xe2\x82\xac\xf0\x9f\x98\x80\"/>") << QString();
    QTest::newRow("a byte 0xFF on line 2")
        << QByteArray("<SET>\n  <SET ID=\"a\xff\"/></SET>") << QStringLiteral("2:13");
    QTest::newRow("after characters of two bytes") << QByteArray("<SET ID=\"\xc3\xa4\xc3\xa4\xe4\"/>")
                                                   << QStringLiteral("1:12");
    QTest::newRow("past eight bytes of ASCII")
        << QByteArray("<SET ID=\"0123456789abcdef\xc0\x80\"/>") << QStringLiteral("1:26");
    QTest::newRow("overlong") << QByteArray("<SET ID=\"\xe0\x80\xaf\"/>") << QStringLiteral("1:10");
    QTest::newRow("surrogate") << QByteArray("<SET ID=\"\xed\xa0\x80\"/>") << QStringLiteral("1:10");
    QTest::newRow("beyond U+10FFFF") << QByteArray("<SET ID=\"\xf4\x90\x80\x80\"/>") << QStringLiteral("1:10");
    QTest::newRow("cut short") << QByteArray("<SET ID=\"\xe2\x82\"/>") << QStringLiteral("1:10");
    QTest::newRow("a continuation byte alone") << QByteArray("<SET ID=\"\x80\"/>") << QStringLiteral("1:10");
    QTest::newRow("declared ISO-8859-1")
        << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><SET ID=\"\xe4\"/>") << QString();
    QTest::newRow("declared in a name the reader reads as UTF-8")
        << QByteArray("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<SET ID=\"\xe4\"/>")
        << QStringLiteral("2:10");
    QTest::newRow("UTF-16") << QByteArray("\xff\xfe<\0S\0E\0T\0/\0>\0", 14) << QString();
}

// The load finds the position in the bytes it read, and keeps them: a save
// writes them back as they were.
void tst_ViewerLoading::firstByteNotUtf8IsFound()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, where);
    Folder folder;
    const QString path = folder.write(QStringLiteral("bytes.xml"), text);
    QUndoStack undoStack;
    DocumentLoader loader;
    const LoadedDocument loaded = loader.load(path, &undoStack);
    QVERIFY2(loaded.model, qPrintable(loaded.error));
    QCOMPARE(loaded.notUtf8At, where);
    const QString copy = folder.dir.filePath(QStringLiteral("copy.xml"));
    std::string error;
    QVERIFY2(Tessel::TesselInterface::writeToFile(loaded.document, QFile::encodeName(copy).constData(), &error),
             error.c_str());
    // Written in the general way when the declaration names an encoding of no use: the bytes stay all the same.
    if (text.contains("windows-1252"))
        QVERIFY(readAll(copy).contains("ID=\"\xe4\""));
    else
        QCOMPARE(readAll(copy), text);
    delete loaded.model;
}

void tst_ViewerLoading::windowTellsOfBytesNotUtf8Once()
{
    Folder folder;
    QByteArray text = readAll(folder.path);
    const int value = text.indexOf("VALUE=\"") + 7;
    QVERIFY(value > 7);
    text.insert(value, "\xff\xfe");
    const QString path = folder.write(QStringLiteral("bytes.xml"), text);
    // Where an editor shows it: the line, and the characters before it on that line.
    const int line = 1 + text.left(value).count('\n');
    const int lineStart = text.lastIndexOf('\n', value) + 1;
    const int column = 1 + QString::fromUtf8(text.mid(lineStart, value - lineStart)).size();
    TestWindow window(folder.settings);
    QVERIFY(window.openFile(path));
    const QString expected = QStringLiteral("%1:%2:%3: ")
                                 .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()))
                                 .arg(line)
                                 .arg(column);
    QCOMPARE(window.notices.size(), 1);
    QVERIFY2(window.notices.first().startsWith(expected), qPrintable(window.notices.first()));
    QVERIFY(window.errors.isEmpty());

    // A file of UTF-8 says nothing.
    window.notices.clear();
    QVERIFY(window.openFile(folder.path));
    QVERIFY2(window.notices.isEmpty(), qPrintable(window.notices.join(QLatin1Char('\n'))));
}

void tst_ViewerLoading::freedAsideOnAThreadOfItsOwn()
{
    auto* parent = new QObject;
    auto* object = new QObject(parent);
    const auto freedOn = std::make_shared<std::atomic<QThread*>>(nullptr);
    QObject::connect(object, &QObject::destroyed, object, [freedOn]() { *freedOn = QThread::currentThread(); },
                     Qt::DirectConnection);
    KivDravoViewer::freeAside(object);
    QVERIFY(parent->children().isEmpty()); // taken from its parent at once
    delete parent;
    QTRY_VERIFY(freedOn->load() != nullptr);
    QVERIFY(freedOn->load() != QThread::currentThread());
}

QTEST_MAIN(tst_ViewerLoading)
#include "tst_ViewerLoading.moc"
