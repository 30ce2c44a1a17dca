// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

// The conveniences beside the classes' own operations: reading a document from
// a Qt path, the installed pictures' root, the model's and the panel's
// signals, and the view's arrangement saved as bytes.
#include <KivDravoGui_DisplayPanel.h>
#include <KivDravoGui_ItemDelegate.h>
#include <KivDravoGui_TreeItem.h>
#include <KivDravoGui_TreeModel.h>
#include <KivDravoGui_TreeView.h>
#include <KivDravoGui_Utils.h>

#include "KivDravoGui_ImageRoot_p.h"
#include "support/TestSupport.h"

#include <KivDravo/KivDravoXML.h>
#include <Sova/MsgManData.h>
#include <Tessel/TesselInterface.h>

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <cstring>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

using KivDravoGui::KivDravoGui_DisplayPanel;
using KivDravoGui::KivDravoGui_TreeModel;
using KivDravoGui::KivDravoGui_TreeView;
using KivDravoGui::KivDravoGui_Utils;
using Document = boost::shared_ptr<Tessel::TesselElement>;

// Exercises the library's additions through real panels, views and small documents built in memory
// or in temporary folders. Qt Test runs each slot ending in _data before the slot of the same
// name, which then fetches one table row at a time and repeats its checks. The view tests share
// one pattern: build a window over a document, rearrange it, take a snapshot of what is shown and
// of the document's bytes, then save, restore or filter and compare with the snapshot. Both are
// compared because expansion is kept in the view and, as IS_EXPANDED, in the document. The tests
// share no data members, so their order does not matter.
class tst_KivDravoGui_Additions : public QObject
{
    Q_OBJECT
private slots:
    // reading documents
    void readContents_data();
    void readContents();
    void readContentsOffTheGuiThread();

    // pictures
    void imageRootBesideLibrary_data();
    void imageRootBesideLibrary();
    void noImageRootInBuildTree();

    // signals
    void valueWritten_data();
    void valueWritten();
    void valueWrittenNotForRefusedWrites();
    void valueWrittenCarriesTreeModelIndexThroughProxy();
    void modelReplacedAfterModelIsShown();

    // saved arrangement
    void stateRoundTrip_data();
    void stateRoundTrip();
    void savingChangesNothingAndRepeats();
    void savingWithoutModelCreatesNone();
    void badStateChangesNothing_data();
    void badStateChangesNothing();

    // marks behind a proxy
    void marksFollowProxyOnRequest_data();
    void marksFollowProxyOnRequest();
};

namespace {

// Reads the file again on each call instead of handing out one shared document, because the views
// under test write marks into the document they show.
Document sample()
{
    Document contents = Tessel::TesselInterface::readFromFile(KIVDRAVO_EXAMPLES_DIR "/sample_design.xml");
    // QVERIFY leaves a function with a plain return, so it cannot be used in a function that
    // returns a document.
    Q_ASSERT(contents);
    return contents;
}

// Turns the document into text so that a single comparison notices a changed, added or lost
// attribute anywhere in it. The constructor copies the characters, so the result does not depend
// on the lifetime of the string it came from.
QByteArray bytesOf(const Document& contents)
{
    return QByteArray(Tessel::TesselInterface::writeToBuffer(contents).c_str());
}

// The file is closed, and its buffer written out, when the local QFile goes out of scope, so a
// caller can read the bytes back as soon as this returns. A failed open marks the test as failed
// but leaves only this helper.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A panel over a document, its view sized so that it scrolls, optionally behind a proxy.
struct Window
{
    explicit Window(const Document& contents, bool proxied)
        : panel(Sova::XUID(1))
    {
        // Has to come before the proxy is set up: giving the panel a document replaces its tree
        // model, and the proxy needs the model that stays.
        panel.setDravoContents(contents);
        if (proxied) {
            proxy.setSourceModel(panel.getTreeModel());
            view()->setModel(&proxy);
        }
        // Small enough that the sample's rows do not fit, which stateRoundTrip() relies on when it
        // asks for a scroll position above 0. Windows that are compared with each other need the
        // same size, or their scroll ranges would differ.
        view()->resize(260, 120);
        view()->show();
    }
    KivDravoGui_TreeView* view() { return panel.getTreeView(); }
    KivDravoGui_TreeModel* model() { return panel.getTreeModel(); }
    // The index belongs to the model the view shows, so in a proxied window it is the proxy's. It
    // suits calls on view(), but must be mapped to the source before it is compared with an index
    // of model().
    QModelIndex row(const char* id) { return KivDravoTest::viewCell(*view(), *model(), id); }

    KivDravoGui_DisplayPanel panel;
    // Declared after the panel and therefore destroyed before it, so the proxy is gone before the
    // panel whose model it was reading.
    QSortFilterProxyModel proxy;
};

// What a user sees of an arrangement.
struct Arrangement
{
    // These lists hold answers by position only: entry n belongs to the nth id or column that of()
    // asks about. Two arrangements can be compared because of() asks in the same fixed order each
    // time.
    QList<bool> expanded;
    QList<bool> selected;
    QList<bool> hiddenColumns;
    QList<int> visualColumns;
    // Width of logical column 0, wherever it has been moved to.
    int firstWidth = 0;
    int verticalScroll = 0;

    // Asks the view and its header, not the document, so a mark that was stored but not shown
    // counts as a difference.
    static Arrangement of(Window& window)
    {
        Arrangement result;
        // A tree view remembers a child's expansion while its parent is collapsed, so clkgen and
        // clkgen.pll are asked about separately.
        for (const char* id : {"uart0", "clkgen", "spi1", "clkgen.pll"})
            result.expanded << window.view()->isExpanded(window.row(id));
        // rearrange() selects uart0.baud and spi1.mode. The other two ids are there to catch a
        // restore that selects too much.
        for (const char* id : {"uart0.baud", "clkgen.freq", "spi1.mode", "uart0"})
            result.selected << window.view()->selectionModel()->isSelected(window.row(id));
        QHeaderView* header = window.view()->header();
        // Runs over logical columns and records where each one is shown. With three columns in
        // natural order, moveSection(0, 2) gives 2, 0, 1: column 0 is now last and the others have
        // moved up.
        for (int column = 0; column < header->count(); ++column) {
            result.hiddenColumns << header->isSectionHidden(column);
            result.visualColumns << header->visualIndex(column);
        }
        result.firstWidth = header->sectionSize(0);
        result.verticalScroll = window.view()->verticalScrollBar()->value();
        return result;
    }
    bool operator==(const Arrangement& other) const
    {
        return expanded == other.expanded && selected == other.selected && hiddenColumns == other.hiddenColumns
            && visualColumns == other.visualColumns && firstWidth == other.firstWidth
            && verticalScroll == other.verticalScroll;
    }
};

// Found by QCOMPARE through the argument's namespace.
char* toString(const Arrangement& arrangement)
{
    QString text;
    // The unnamed QDebug is destroyed at the end of this statement and has then written everything
    // into the string, so the text is complete when it is converted below.
    QDebug(&text) << "expanded" << arrangement.expanded << "selected" << arrangement.selected << "hidden"
                  << arrangement.hiddenColumns << "visual" << arrangement.visualColumns << "width"
                  << arrangement.firstWidth << "scroll" << arrangement.verticalScroll;
    return qstrdup(text.toUtf8().constData());
}

// Changes every part of the arrangement away from what the sample starts with.
void rearrange(Window& window)
{
    KivDravoGui_TreeView* view = window.view();
    view->applyViewSettings();
    view->collapse(window.row("clkgen"));
    view->selectionModel()->select(window.row("uart0.baud"),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    view->selectionModel()->select(window.row("spi1.mode"),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // moveSection() takes visual positions while resizeSection() takes a logical column. Starting
    // from natural order, both calls concern the first column, which ends up in visual position 2
    // and 77 pixels wide.
    view->header()->moveSection(0, 2);
    view->header()->resizeSection(0, 77);
    view->setColumnHidden(window.model()->getColumnIndex(QStringLiteral("Unit")), true);
    // The view lays out its rows and updates the scroll bar's range in delayed events. Without
    // handling them here, maximum() could still be the value from before the changes above.
    QCoreApplication::processEvents();
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
}

} // namespace

// reading documents

void tst_KivDravoGui_Additions::readContents_data()
{
    QTest::addColumn<QString>("name");     // file to read, below a temporary folder
    QTest::addColumn<QByteArray>("bytes"); // its contents; null: make no file
    QTest::addColumn<QString>("error");    // expected error text as a pattern; empty: success

    const QByteArray good = "<SET><SET><VARIABLE VIEWDISP=\"Name\" VALUE=\"a\"/></SET></SET>";
    QTest::newRow("document") << "design.xml" << good << "";
    QTest::newRow("name outside ASCII") << QStringLiteral("Entw\u00fcrfe \u2013 \u00e4.xml") << good << "";
    QTest::newRow("root tag in lower case") << "lower.xml" << QByteArray("<set/>") << "";
    // Two sets are opened and one is closed, so the input ends inside the root. The pattern asks
    // for two numbers and some text after them, and leaves the exact position and the parser's
    // wording open.
    QTest::newRow("malformed") << "bad.xml" << QByteArray("<SET>\n  <SET>\n</SET>")
                               << "^\\d+:\\d+: \\S.*";
    QTest::newRow("root not a set") << "other.xml" << QByteArray("<VIEW><SET/></VIEW>")
                                    << "^the root element is <VIEW>, not a set$";
    QTest::newRow("missing") << "missing.xml" << QByteArray() << "missing\\.xml: no such file$";
    // The name "." leads to the temporary folder itself, which exists but cannot be read as a
    // document, so it must give a different error from a missing file.
    QTest::newRow("folder") << "." << QByteArray() << ": not a regular file$";
    QTest::newRow("no name") << "" << QByteArray() << "^no file name given$";
}

void tst_KivDravoGui_Additions::readContents()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // filePath() with an empty name returns the folder, which would repeat the folder case instead
    // of testing an empty path.
    const QString path = name.isEmpty() ? QString() : folder.filePath(name);
    // Tests for null and not for empty: a null array means that no file is to be made, while an
    // empty one would make an empty file.
    if (!bytes.isNull())
        writeFile(path, bytes);

    // A marker that shows whether the reader wrote to the string. On success it must still be
    // there, so callers cannot count on the text being cleared.
    QString errorText = QStringLiteral("untouched");
    const Document contents = KivDravoGui_Utils::readContents(path, &errorText);
    if (error.isEmpty()) {
        QVERIFY(contents);
        QCOMPARE(errorText, QStringLiteral("untouched"));
        // The root tag is accepted in either case, so the comparison ignores case and does not
        // depend on whether the reader keeps the spelling.
        QCOMPARE(QString::fromUtf8(contents->getTag()).toUpper(), QStringLiteral("SET"));
    } else {
        QVERIFY(!contents);
        QVERIFY2(QRegularExpression(error).match(errorText).hasMatch(), qPrintable(errorText));
    }
    // Without a place for the error text the result is the same.
    QCOMPARE(bool(KivDravoGui_Utils::readContents(path)), bool(contents));
}

// The main thread sits in wait() and runs no event loop meanwhile, so a reader that needed the
// main thread's help would not finish in time.
void tst_KivDravoGui_Additions::readContentsOffTheGuiThread()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // A pipe without a writer would block a reader that opened it.
    const QString pipe = folder.filePath(QStringLiteral("pipe"));
    // The mode lets the owner read and write, so a refusal cannot be put down to missing
    // permissions. encodeName() turns the path into the bytes the system call expects.
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

    Document fromSample;
    Document fromPipe;
    QString pipeError;
    // The lambda writes to the locals above by reference. They are declared before the thread
    // object and so outlive it.
    std::unique_ptr<QThread> worker(QThread::create([&] {
        fromSample = KivDravoGui_Utils::readContents(QStringLiteral(KIVDRAVO_EXAMPLES_DIR "/sample_design.xml"));
        fromPipe = KivDravoGui_Utils::readContents(pipe, &pipeError);
    }));
    worker->start();
    // Turns a blocked reader into a failed test after ten seconds. Once wait() has returned true
    // the thread has ended, so its results can be read here without a lock.
    QVERIFY(worker->wait(10000));
    QVERIFY(fromSample);
    QCOMPARE(bytesOf(fromSample), bytesOf(sample()));
    QVERIFY(!fromPipe);
    QVERIFY2(pipeError.endsWith(QStringLiteral(": not a regular file")), qPrintable(pipeError));
}

// pictures

void tst_KivDravoGui_Additions::imageRootBesideLibrary_data()
{
    QTest::addColumn<QString>("library");  // below the temporary prefix
    QTest::addColumn<QString>("relative"); // from the library's folder to the root
    QTest::addColumn<bool>("pictures");    // whether the root holds data/kemgui/img
    QTest::addColumn<bool>("found");

    QTest::newRow("installed") << "lib/libKivDravoGui.so.0" << "../share/KivDravoGui" << true << true;
    // The library lies one folder deeper here, so the relative path needs one more step up to
    // arrive at the same share folder.
    QTest::newRow("multiarch folder") << "lib/x86_64-linux-gnu/libKivDravoGui.so.0.1.0"
                                      << "../../share/KivDravoGui" << true << true;
    QTest::newRow("Qt 5 library name") << "lib/libKivDravoGui-qt5.so" << "../share/KivDravoGui" << true << true;
    // The root folder itself is still made in this row, only without the picture folder in it, so
    // finding the root alone must not be enough.
    QTest::newRow("no pictures") << "lib/libKivDravoGui.so.0" << "../share/KivDravoGui" << false << false;
    // The pictures exist at the place the relative path leads to, so the empty result has to come
    // from the file's own name or place, as when the code is part of a program.
    QTest::newRow("linked into the program") << "bin/host" << "../share/KivDravoGui" << true << false;
}

void tst_KivDravoGui_Additions::imageRootBesideLibrary()
{
    QFETCH(QString, library);
    QFETCH(QString, relative);
    QFETCH(bool, pictures);
    QFETCH(bool, found);
    QTemporaryDir prefix;
    QVERIFY(prefix.isValid());
    const QString libraryFile = prefix.filePath(library);
    QVERIFY(QDir().mkpath(QFileInfo(libraryFile).absolutePath()));
    writeFile(libraryFile, "ELF");
    // Resolves the steps up in the text of the path. For the multiarch row,
    // lib/x86_64-linux-gnu/../../share/KivDravoGui becomes share/KivDravoGui below the prefix.
    const QString root = QDir::cleanPath(QFileInfo(libraryFile).absolutePath() + QLatin1Char('/') + relative);
    QVERIFY(QDir().mkpath(pictures ? root + QStringLiteral("/data/kemgui/img") : root));

    const QString result =
        KivDravoGui::ImageRoot::beside(libraryFile, relative, QStringLiteral("data/kemgui/img"));
    // The expected root is written without the relative path, so the result must come back with
    // its ".." parts resolved. A null and an empty string compare equal here.
    QCOMPARE(result, found ? prefix.filePath(QStringLiteral("share/KivDravoGui")) : QString());
}

void tst_KivDravoGui_Additions::noImageRootInBuildTree()
{
    // The library under test lies in its build tree, with no pictures beside it.
    QVERIFY(KivDravoGui_Utils::installedImageRoot().isEmpty());
}

// signals

void tst_KivDravoGui_Additions::valueWritten_data()
{
    QTest::addColumn<QByteArray>("value"); // the VALUE attribute's text; null: absent
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("emitted");

    QTest::newRow("changed") << QByteArray("a") << "b" << true;
    QTest::newRow("same text") << QByteArray("a") << "a" << false;
    QTest::newRow("same empty text") << QByteArray("") << "" << false;
    // An absent attribute and an empty one count as different, so writing empty text to a variable
    // without VALUE is a change, unlike the row above.
    QTest::newRow("empty text where there was none") << QByteArray() << "" << true;
    QTest::newRow("text where there was none") << QByteArray() << "x" << true;
    // The attribute holds UTF-8, where this one character takes two bytes. The next row makes sure
    // that the text is compared after decoding, so that an equal character is not reported as a
    // change.
    QTest::newRow("outside ASCII") << QByteArray("\xc3\xa4") << QStringLiteral("\u00e4\u00e4") << true;
    QTest::newRow("same text outside ASCII") << QByteArray("\xc3\xa4") << QStringLiteral("\u00e4") << false;
}

void tst_KivDravoGui_Additions::valueWritten()
{
    QFETCH(QByteArray, value);
    QFETCH(QString, written);
    QFETCH(bool, emitted);
    // A null value leaves the attribute out, while an empty one gives VALUE="". This keeps the two
    // cases of the table apart in the document.
    const QByteArray attribute = value.isNull() ? QByteArray() : " VALUE=\"" + value + "\"";
    Document contents = Tessel::TesselInterface::readFromBuffer(
        "<SET><SET><VARIABLE VIEWDISP=\"Name\"" + attribute + "/></SET></SET>");
    QVERIFY(contents);
    KivDravoGui_TreeModel model;
    model.setDravoContents(contents);
    const QModelIndex cell = model.index(0, 0);

    QStringList order;
    QString oldValue = QStringLiteral("not emitted");
    QString newValue;
    // Both handlers append to the same list, so it records the order of the two signals as well as
    // their number.
    connect(&model, &QAbstractItemModel::dataChanged, this, [&] { order << QStringLiteral("dataChanged"); });
    connect(&model, &KivDravoGui_TreeModel::valueWritten, this,
            [&](const QModelIndex& index, const QString& before, const QString& after) {
                // A mismatch leaves only the lambda, before the entry is added, so the check of
                // the order below fails too.
                QCOMPARE(index, cell);
                order << QStringLiteral("valueWritten");
                oldValue = before;
                newValue = after;
            });
    // Writing the same text is still accepted: setData() returns true and dataChanged is sent, and
    // only valueWritten is held back.
    QVERIFY(model.setData(cell, written, Qt::EditRole));

    QCOMPARE(QString::fromUtf8(contents->getChild(0)->getChild(0)->getAttribute("VALUE")), written);
    if (!emitted) {
        QCOMPARE(order, QStringList{QStringLiteral("dataChanged")});
        return;
    }
    QCOMPARE(order, (QStringList{QStringLiteral("dataChanged"), QStringLiteral("valueWritten")}));
    // Checked on its own because the next comparison treats null and empty text as equal. A null
    // old value tells a receiver that the attribute was absent, which it needs to know to undo the
    // write exactly.
    QCOMPARE(oldValue.isNull(), value.isNull());
    QCOMPARE(oldValue, QString::fromUtf8(value));
    QCOMPARE(newValue, written);
}

void tst_KivDravoGui_Additions::valueWrittenNotForRefusedWrites()
{
    // The two variables are shown in different columns, so the first row has nothing in column 1.
    // That gives the second write below a valid cell without a variable.
    Document contents = Tessel::TesselInterface::readFromBuffer(
        "<SET><SET><VARIABLE VIEWDISP=\"Name\" VALUE=\"a\"/></SET>"
        "<SET><VARIABLE VIEWDISP=\"Value\" VALUE=\"b\"/></SET></SET>");
    KivDravoGui_TreeModel model;
    model.setDravoContents(contents);
    QSignalSpy spy(&model, &KivDravoGui_TreeModel::valueWritten);
    QVERIFY(spy.isValid());

    // This cell does hold a variable, so the role is the only reason for the refusal.
    QVERIFY(!model.setData(model.index(0, 0), QStringLiteral("x"), Qt::DisplayRole)); // another role
    QVERIFY(!model.setData(model.index(0, 1), QStringLiteral("x"), Qt::EditRole));    // no variable there
    QVERIFY(!model.setData(QModelIndex(), QStringLiteral("x"), Qt::EditRole));
    QCOMPARE(spy.count(), 0);
}

void tst_KivDravoGui_Additions::valueWrittenCarriesTreeModelIndexThroughProxy()
{
    Window window(sample(), true);
    QSignalSpy spy(window.model(), &KivDravoGui_TreeModel::valueWritten);
    QVERIFY(spy.isValid());
    const int value = window.model()->getColumnIndex(QStringLiteral("Value"));
    const QModelIndex row = window.row("uart0.bits");
    QVERIFY(row.model() == &window.proxy);

    // The column number comes from the tree model but is used on a proxy index. That works because
    // this proxy filters no columns and keeps their positions.
    QVERIFY(window.proxy.setData(row.sibling(row.row(), value), QStringLiteral("7")));
    QCOMPARE(spy.count(), 1);
    // The receiver must get the tree model's own index although the write came in through the
    // proxy, so it can use the index on the tree model without mapping it.
    const QModelIndex index = spy.at(0).at(0).value<QModelIndex>();
    QVERIFY(index.model() == window.model());
    QCOMPARE(index, window.proxy.mapToSource(row.sibling(row.row(), value)));
    QCOMPARE(spy.at(0).at(1).toString(), QStringLiteral("8"));
    QCOMPARE(spy.at(0).at(2).toString(), QStringLiteral("7"));
}

void tst_KivDravoGui_Additions::modelReplacedAfterModelIsShown()
{
    KivDravoGui_DisplayPanel panel(Sova::XUID(1));
    // Holds plain pointers for counting and comparing. The first is not followed after the second
    // document has replaced its model.
    QList<KivDravoGui_TreeModel*> models;
    connect(&panel, &KivDravoGui_DisplayPanel::modelReplaced, this, [&](KivDravoGui_TreeModel* model) {
        // Everything the panel does is done: the host's proxy can go in now.
        QVERIFY(model == panel.getTreeModel());
        QVERIFY(panel.getTreeView()->model() == model);
        QVERIFY(panel.getTreeView()->itemDelegate() == panel.getItemDelegate());
        QCOMPARE(model->rowCount(), 4);
        models << model;
    });
    panel.setDravoContents(sample());
    panel.setDravoContents(sample());
    QCOMPARE(models.size(), 2);
    QVERIFY(models.at(1) == panel.getTreeModel());
}

// saved arrangement

void tst_KivDravoGui_Additions::stateRoundTrip_data()
{
    QTest::addColumn<bool>("proxied");
    QTest::newRow("tree model shown") << false;
    QTest::newRow("behind a sort/filter proxy") << true;
}

void tst_KivDravoGui_Additions::stateRoundTrip()
{
    QFETCH(bool, proxied);
    Document saved = sample();
    Window first(saved, proxied);
    rearrange(first);
    const Arrangement arranged = Arrangement::of(first);
    // Guards the comparison below: if the view had not scrolled, a restore that ignored the scroll
    // position would pass as well.
    QVERIFY(arranged.verticalScroll > 0);
    const QByteArray state = first.view()->saveState();

    // The next start: the document as it was saved, a fresh window of the same size.
    Document contents = Tessel::TesselInterface::readFromBuffer(bytesOf(saved).constData());
    Window next(contents, proxied);
    QVERIFY(next.view()->restoreState(state));
    QCOMPARE(Arrangement::of(next), arranged);
    // Expansion lives in the document too: the collapsed module keeps no mark.
    QCOMPARE(QByteArray(contents->getChild(1)->getAttribute("IS_EXPANDED")), QByteArray());
    // The first module stays open, so its mark must be present. Without this check, the one above
    // would also pass if no marks were written at all.
    QCOMPARE(QByteArray(contents->getChild(0)->getAttribute("IS_EXPANDED")), QByteArray("TRUE"));
}

void tst_KivDravoGui_Additions::savingChangesNothingAndRepeats()
{
    Document contents = sample();
    Window window(contents, false);
    rearrange(window);
    // A view with Qt's own delegate: saving must not give it the library's.
    auto* builtIn = new QStyledItemDelegate(window.view());
    window.view()->setItemDelegate(builtIn);
    const QByteArray document = bytesOf(contents);
    const Arrangement arranged = Arrangement::of(window);

    const QByteArray state = window.view()->saveState();
    QVERIFY(!state.isEmpty());
    // Saving twice must give equal bytes, so a host can compare states to find out whether
    // anything has changed.
    QCOMPARE(window.view()->saveState(), state);
    QCOMPARE(bytesOf(contents), document);
    QCOMPARE(Arrangement::of(window), arranged);
    QVERIFY(window.view()->itemDelegate() == builtIn);
}

void tst_KivDravoGui_Additions::savingWithoutModelCreatesNone()
{
    KivDravoGui_TreeView view;
    const QByteArray state = view.saveState();
    QVERIFY(!state.isEmpty());
    QVERIFY(!view.model());
    // Nor does restoring, which has no tree model to work on.
    QVERIFY(!view.restoreState(state));
    QVERIFY(!view.model());
}

void tst_KivDravoGui_Additions::badStateChangesNothing_data()
{
    QTest::addColumn<QByteArray>("state");

    Window window(sample(), false);
    rearrange(window);
    const QByteArray good = window.view()->saveState();
    QTest::newRow("empty") << QByteArray();
    // The lengths fall around the edges of the format's parts: 7 ends just before the version byte
    // changed below and 8 just after it, 11 and 12 lie around the point where the search for XML
    // starts, and the last one lacks a single byte.
    for (int length : {1, 4, 7, 8, 11, 12, 20, int(good.size()) - 1})
        QTest::addRow("cut to %d bytes", length) << good.left(length);
    QTest::newRow("one byte more") << good + '\0';
    QByteArray magic = good;
    // Flipping one bit is certain to give a different byte, whatever the magic is.
    magic[0] = char(magic[0] ^ 1);
    QTest::newRow("other magic") << magic;
    QByteArray version = good;
    version[7] = char(version[7] + 1);
    QTest::newRow("other version") << version;
    QByteArray markup = good;
    // The search starts at byte 12 to skip the binary header, where a byte could happen to have
    // the value of '<'. Overwriting in place keeps the length, so the damage is only in the
    // markup.
    markup[markup.indexOf('<', 12)] = '[';
    QTest::newRow("damaged XML") << markup;
    QByteArray zero = good;
    // A reader that took the XML for a zero-terminated string would stop here, although the state
    // still has its full length.
    zero[zero.indexOf('<', 12) + 1] = '\0';
    QTest::newRow("zero byte in XML") << zero;
    QByteArray tag = good;
    // The replacement has the same length and is made in opening and closing tags alike, so the
    // XML stays well formed and only the tag's name can be the reason to refuse it.
    tag.replace("<VIEW", "<SEEN");
    tag.replace("</VIEW", "</SEEN");
    QTest::newRow("other root tag") << tag;
    QTest::newRow("header view's state") << window.view()->header()->saveState();
}

void tst_KivDravoGui_Additions::badStateChangesNothing()
{
    QFETCH(QByteArray, state);
    Document contents = sample();
    Window window(contents, false);
    rearrange(window);
    const QByteArray document = bytesOf(contents);
    const Arrangement arranged = Arrangement::of(window);

    QVERIFY(!window.view()->restoreState(state));
    QCOMPARE(bytesOf(contents), document);
    QCOMPARE(Arrangement::of(window), arranged);
}

// marks behind a proxy

namespace {

// A proxy that lets every row through or none, and changes between the two
// as a layout change, as QSortFilterProxyModel::invalidate() reports it.
class AllOrNothingProxy : public QSortFilterProxyModel
{
public:
    void setNothing(bool nothing)
    {
        // The flag must be set before invalidate(), which makes the proxy ask filterAcceptsRow()
        // again.
        m_nothing = nothing;
        invalidate();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        return !m_nothing && QSortFilterProxyModel::filterAcceptsRow(row, parent);
    }

private:
    bool m_nothing = false;
};

} // namespace

void tst_KivDravoGui_Additions::marksFollowProxyOnRequest_data()
{
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("filter"); // empty: every row leaves and comes back in layout changes
    QTest::newRow("off, filtered") << false << "Baud";
    QTest::newRow("off, layout changes") << false << "";
    QTest::newRow("on, filtered") << true << "Baud";
    QTest::newRow("on, filtered to no row") << true << "no such row";
    QTest::newRow("on, layout changes") << true << "";
}

void tst_KivDravoGui_Additions::marksFollowProxyOnRequest()
{
    QFETCH(bool, on);
    QFETCH(QString, filter);
    Document contents = sample();
    KivDravoGui_DisplayPanel panel(Sova::XUID(1));
    KivDravoGui_TreeView* view = panel.getTreeView();
    panel.setDravoContents(contents);
    KivDravoGui_TreeModel* model = panel.getTreeModel();
    AllOrNothingProxy proxy;
    // Keeps the parents of a matching row. Without it, a set that does not match "Baud" would go
    // and take its matching children with it.
    proxy.setRecursiveFilteringEnabled(true);
    proxy.setSourceModel(model);
    view->setMarksFollowProxy(on);
    view->setModel(&proxy);
    view->applyViewSettings();
    // Taken after applyViewSettings(), so the later comparison concerns only what the rows'
    // leaving and returning does to the document.
    const QByteArray document = bytesOf(contents);

    QStringList messages;
    // The sink refers to the local list, so it is replaced before the list goes away. No check
    // stands in between, because a failed one would return with the sink still set.
    Sova_MsgManData::setSink([&](const char* text) { messages << QString::fromUtf8(text); });
    if (filter.isEmpty()) {
        proxy.setNothing(true);
        proxy.setNothing(false);
    } else {
        // Rows leave and come back as removed and inserted rows.
        proxy.setFilterFixedString(filter);
        proxy.setFilterFixedString(QString());
    }
    Sova_MsgManData::setSink(Sova_MsgManData::Sink());
    // Rows taken away by a filter are not the user's collapsing or hiding, so nothing of it may
    // reach the document, whether the marks are followed or not.
    QCOMPARE(bytesOf(contents), document);

    // Every row of the document against its marks.
    int disagreeing = 0;
    for (const auto& entry : model->getAllTreeItemsMap()) {
        Tessel::TesselElement* set = entry.second->getSetElement();
        const QModelIndex index = proxy.mapFromSource(model->indexOf(entry.second));
        QVERIFY(index.isValid());
        // A set counts as openable once one of its sub-sets has no IS_VISIBLE attribute. With two
        // sub-sets, one marked FALSE and one unmarked, its IS_EXPANDED mark is expected to show;
        // with both marked FALSE it is not, since there would be nothing to open.
        bool openable = false;
        const Tessel::ElementList subSets = set->getChildren("SET");
        for (Tessel::TesselElement* subSet : *subSets)
            openable = openable || !subSet->getAttribute("IS_VISIBLE");
        const bool expanded = QByteArray(set->getAttribute("IS_EXPANDED")) == "TRUE" && openable;
        const bool hidden = QByteArray(set->getAttribute("IS_VISIBLE")) == "FALSE";
        // A row counts once even if both its expansion and its hiding differ. Counting instead of
        // stopping at the first lets the same loop serve the rows of the table with the setting
        // off, where differences are expected.
        if (view->isExpanded(index) != expanded || view->isRowHidden(index.row(), index.parent()) != hidden)
            ++disagreeing;
    }
    if (on) {
        QCOMPARE(disagreeing, 0);
        QCOMPARE(messages, QStringList());
    } else {
        // Qt's view shows the rows that came back collapsed and shown.
        QVERIFY(disagreeing > 0);
    }
}

// Supplies main() with the application object that the widgets need. The moc output is included
// below because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(tst_KivDravoGui_Additions)
#include "tst_KivDravoGui_Additions.moc"
