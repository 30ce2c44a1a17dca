// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "support/TestSupport.h"

#include <KivDravoGui_ItemDelegate.h>
#include <KivDravoGui_TreeItem.h>
#include <KivDravoGui_TreeModel.h>
#include <KivDravoGui_TreeView.h>

#include <KivDravo/KivDravoXML.h>
#include <Sova/MsgManData.h>
#include <Tessel/TesselInterface.h>

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTimer>
#include <QtTest>

#include <algorithm>

#include <memory>

using KivDravo::KivDravoXML;
using KivDravoGui::KivDravoGui_ItemDelegate;
using KivDravoGui::KivDravoGui_TreeItem;
using KivDravoGui::KivDravoGui_TreeModel;
using KivDravoGui::KivDravoGui_TreeView;
using KivDravoTest::actionNamed;
using KivDravoTest::document;
using KivDravoTest::findSet;
using KivDravoTest::kEveryCellKind;
using KivDravoTest::kOtherColumn;
using KivDravoTest::sourceCell;
using KivDravoTest::TestView;
using KivDravoTest::viewCell;

// Drives the tree view with real mouse, timer and menu events and checks what it shows, what it
// asks its delegate and what it writes into the document. Most tests build a Scene, in which the
// view shows a tree model directly or through a sorted proxy, so that an index passed on without
// mapping hits the wrong row. Others use a bare view to watch how it gets its default model.
// Expanded rows are judged twice, by the view's own state and by marks in the document. Messages
// go through a sink that init() installs and cleanup() removes around each test.
class tst_KivDravoGui_TreeView : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void constructionSetsUpViewWithoutModel();
    void setDravoContentsInstallsDefaultModelAndDelegate();
    void setDravoContentsReachesShownTreeModel_data();
    void setDravoContentsReachesShownTreeModel();
    void hostDelegateIsKept();
    void viewGivenModelThroughSetModelKeepsIt_data();
    void viewGivenModelThroughSetModelKeepsIt();
    void deletedShownModelLeavesNoStalePointer();

    void singleClickOpensEditorAfterDelay_data();
    void singleClickOpensEditorAfterDelay();
    void doubleClickOpensNoEditor();
    void rightButtonReleaseStartsNoEditDelay();
    void contentsReplacedDuringDelayOpensNothing();

    void popupMenuFollowsBuildPopupMenu_data();
    void popupMenuFollowsBuildPopupMenu();
    void headerContextMenuIsConsumed();
    void buildHeaderMenuAddsEachTextOnce_data();
    void buildHeaderMenuAddsEachTextOnce();
    void setModelAddsHeaderActions();
    void headerMenuFollowsShownModel();
    void lastVisibleColumnCannotBeHidden();
    void hiddenColumnOfOnlyOtherVisibleStaysUnchecked();

    void hoverFollowsMouse();

    void expandingMirrorsIntoDocument_data();
    void expandingMirrorsIntoDocument();
    void expandingWithoutTreeModelLeavesDocumentUntouched_data();
    void expandingWithoutTreeModelLeavesDocumentUntouched();
    void expandTreeNodesMarksTopLevelModules_data();
    void expandTreeNodesMarksTopLevelModules();
    void expandChildNodesExpandsOneRow_data();
    void expandChildNodesExpandsOneRow();
    void currentIndexIsCentred_data();
    void currentIndexIsCentred();
    void selectedRowsAsTheSelectionModelGivesThem_data();
    void selectedRowsAsTheSelectionModelGivesThem();

private:
    // Texts sent to the message sink since the last clear. Tests that count messages clear it
    // again after their set-up, whose own messages would otherwise be counted.
    QStringList m_messages;
};

namespace {

// One module holding \a count rows "r0".."r<count-1>".
boost::shared_ptr<Tessel::TesselElement> longDocument(int count)
{
    QByteArray xml("<SET><SET CLASS=\"MODULE\" ID=\"top\"><VARIABLE VIEWDISP=\"Name\" VALUE=\"top\"/>");
    for (int row = 0; row < count; ++row)
        xml += QStringLiteral("<SET ID=\"r%1\"><VARIABLE VIEWDISP=\"Name\" VALUE=\"r%1\"/></SET>").arg(row).toUtf8();
    xml += "</SET></SET>";
    return Tessel::TesselInterface::readFromBuffer(xml.constData());
}

// Tests whether the attribute exists, not its value, so a mark has to be removed and not just set
// to false to count as gone. An id that is not in the document also gives false.
bool isMarked(Tessel::TesselElement* root, const char* id)
{
    Tessel::TesselElement* set = findSet(root, id);
    return set && set->getAttribute(KivDravoXML::ATTR_IS_EXPANDED) != nullptr;
}

// The sets of kEveryCellKind, for comparing expanded marks.
const char* const kAllSets[] = {"m1", "m1.text", "m1.text.deep", "m1.text.deep.leaf", "m1.drop", "m1.check",
                                "m1.button", "m1.plain", "m2", "g", "g.one"};

// Returns the marked ids in the order of kAllSets, not in the order they were marked. Comparisons
// rely on this: a "g" appended to an earlier result matches because "g" stands behind the m1 and
// m2 entries.
QStringList markedSets(Tessel::TesselElement* root)
{
    QStringList marked;
    for (const char* id : kAllSets)
        if (isMarked(root, id))
            marked << QString::fromUtf8(id);
    return marked;
}

// Every cell counts as editable here, so the tests see the view's timing
// whatever flags the model gives.
class EditableModel : public KivDravoGui_TreeModel
{
public:
    // Adds the flag to valid indexes only and keeps the base flags for the invalid one. When a
    // test then sees no editor, the refusal came from somewhere other than a missing editable
    // flag.
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        const Qt::ItemFlags flags = KivDravoGui_TreeModel::flags(index);
        return index.isValid() ? flags | Qt::ItemIsEditable : flags;
    }
};

// Records the cells editors are asked for.
class RecordingDelegate : public KivDravoGui_ItemDelegate
{
public:
    using KivDravoGui_ItemDelegate::KivDravoGui_ItemDelegate;

    // Mutable because createEditor() is const. The entries are plain indexes, so they can be
    // compared only as long as the model has not been reset since.
    mutable QList<QModelIndex> editorsFor;

    // Records the request and hands out a simple line edit for every cell kind, so the result
    // depends on whether the view asked and not on what kind of editor the cell would get.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        editorsFor << index;
        return new QLineEdit(parent);
    }
};

// Counts how often a menu shows and closes it again at once, so that its
// modal exec() returns.
class MenuCloser : public QObject
{
public:
    explicit MenuCloser(QMenu* menu)
    {
        // aboutToShow comes before the menu is visible, so closing it right here would be too
        // early. The zero timer fires in the event loop of exec(), and the menu closes from inside
        // it. Without this a test that opens a menu would hang.
        connect(menu, &QMenu::aboutToShow, this, [this, menu] {
            ++shown;
            QTimer::singleShot(0, menu, &QMenu::close);
        });
    }
    int shown = 0;
};

// Lists hidden actions too, in menu order. A test about which actions the user can see has to
// check isVisible() itself.
QStringList actionTexts(QMenu* menu)
{
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << action->text();
    return texts;
}

// A shown view over a tree model of kEveryCellKind, directly or through a proxy
// sorted in descending order (so view rows and model rows differ). With
// \a allRowsOpen every row is expanded; expandAll() reports its rows on Qt 6
// only, so tests of the marks start from collapsed rows instead.
struct Scene
{
    // Fills the model before the view gets it, so the column names exist when setModel() reads
    // them for the header menu. The tester is attached before that and watches the filling.
    explicit Scene(bool proxied, bool allRowsOpen = true)
        : contents(document(kEveryCellKind))
        , tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal)
    {
        model.setDravoContents(contents);
        // The view is the parent and deletes the delegate; the member is just a pointer for the
        // tests to read.
        delegate = new RecordingDelegate(&view);
        if (proxied) {
            proxy.setSourceModel(&model);
            // Descending order puts the top-level rows in another order than the document. An
            // index that was not mapped through the proxy then points at a different set.
            proxy.sort(0, Qt::DescendingOrder);
            view.setModel(&proxy);
        } else {
            view.setModel(&model);
        }
        // Set after setModel(), so the recording delegate is the one in force whatever that call
        // installed.
        view.setItemDelegate(delegate);
        view.resize(640, 480);
        view.show();
        if (allRowsOpen)
            view.expandAll();
    }

    // Gives a position in viewport coordinates, the ones the mouse functions expect. The row has
    // to be laid out and its parents open, or the rectangle is empty and the click goes elsewhere.
    QPoint centreOf(const char* id, int column)
    {
        return view.visualRect(viewCell(view, model, id, column)).center();
    }

    // The order of these members matters. The tester needs a constructed model, and since
    // destruction runs backwards, the view goes before the proxy and the proxy before the model,
    // so the view does not lose its model while it is still alive.
    boost::shared_ptr<Tessel::TesselElement> contents;
    EditableModel model;
    QAbstractItemModelTester tester;
    QSortFilterProxyModel proxy;
    TestView view;
    RecordingDelegate* delegate = nullptr;
};

// sendEvent() delivers at once and returns after the handlers are done, including a menu's exec(),
// so the caller can check the counters on the next line.
void sendContextMenu(QWidget* target)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), target->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(target, &event);
}

} // namespace

void tst_KivDravoGui_TreeView::initTestCase()
{
    // A fixed font keeps row heights and click positions from depending on the desktop settings.
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    // Keeps the waiting short: the view derives its edit delay from this value, here 200 / 2 + 100
    // = 200 ms.
    QApplication::setDoubleClickInterval(200);
}

// Runs before every test function and again before every data row, so no row sees the messages of
// the one before.
void tst_KivDravoGui_TreeView::init()
{
    m_messages.clear();
    Sova_MsgManData::setSink([this](const char* text) { m_messages << QString::fromUtf8(text); });
}

void tst_KivDravoGui_TreeView::cleanup()
{
    // The installed lambda captures this object. Putting an empty sink in its place after each
    // test keeps later messages from reaching it.
    Sova_MsgManData::setSink(Sova_MsgManData::Sink());
}

void tst_KivDravoGui_TreeView::constructionSetsUpViewWithoutModel()
{
    KivDravoGui_TreeModel own;
    // The model is handed to the constructor but not shown: treeModel refers to it while model()
    // stays null. Being declared first, it also outlives the view.
    TestView view(nullptr, &own);

    QVERIFY(!view.model());
    QVERIFY(!qobject_cast<KivDravoGui_ItemDelegate*>(view.itemDelegate()));
    QCOMPARE(view.treeModel.data(), &own);
    QVERIFY(!view.header()->sectionsClickable());
    QVERIFY(!view.isAnimated());
    QVERIFY(!view.allColumnsShowFocus());
    QVERIFY(view.alternatingRowColors());
    QCOMPARE(view.selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(view.editTriggers(), QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    QCOMPARE(view.dragDropMode(), QAbstractItemView::NoDragDrop);
    QVERIFY(view.hasMouseTracking());
    QVERIFY(view.headerMenu->actions().isEmpty());
    QVERIFY(view.popupMenu->actions().isEmpty());
    QVERIFY(view.editTimer->isSingleShot());
    QCOMPARE(view.proxyModel->parent(), &view);
    QVERIFY(!view.getItemEnteredIdx().isValid());
    QVERIFY(!view.allExpanded);

    boost::shared_ptr<Tessel::TesselElement> settings = document("<VIEW/>");
    view.setViewSettings(settings);
    // Comparing the raw pointers shows that the view keeps the very element it was given and not a
    // copy.
    QCOMPARE(view.getViewSettings().get(), settings.get());
}

void tst_KivDravoGui_TreeView::setDravoContentsInstallsDefaultModelAndDelegate()
{
    boost::shared_ptr<Tessel::TesselElement> contents = document(kEveryCellKind);
    // These become null when their objects are deleted, which is how the checks behind the inner
    // block prove that the view took both with it.
    QPointer<KivDravoGui_ItemDelegate> delegate;
    QPointer<KivDravoGui_TreeModel> defaultModel;
    {
        TestView view;
        view.setDravoContents(contents);

        KivDravoGui_TreeModel* shown = qobject_cast<KivDravoGui_TreeModel*>(view.model());
        QVERIFY(shown);
        QAbstractItemModelTester tester(shown, QAbstractItemModelTester::FailureReportingMode::Fatal);
        // QObject::parent() has to be named in full, because the model's own parent(const
        // QModelIndex&) hides it.
        QCOMPARE(shown->QObject::parent(), &view);
        QCOMPARE(view.treeModel.data(), shown);
        // The same pointer comes back, so the document is shared with the caller. Later tests
        // depend on this when they look for marks in the element they passed in.
        QCOMPARE(view.getDravoContents(), contents.get());
        QCOMPARE(shown->rowCount(), 3);
        QVERIFY(view.uniformRowHeights());
        delegate = qobject_cast<KivDravoGui_ItemDelegate*>(view.itemDelegate());
        QVERIFY(delegate);
        QCOMPARE(delegate->parent(), &view);
        // The default model is set up empty; its columns reach the menu once it is filled.
        QCOMPARE(actionTexts(view.headerMenu),
                 QStringList({QStringLiteral("Name"), QStringLiteral("Value"), QStringLiteral("Unit")}));

        // A second document goes into the same default model.
        view.setDravoContents(document(kOtherColumn));
        // The model pointer is unchanged after the second document, so selections, proxies or
        // connections of a host stay attached to the same object.
        QCOMPARE(view.model(), shown);
        defaultModel = shown;
    }
    // Nothing but the view was destroyed at this point, so both objects being gone shows that it
    // owned them.
    QVERIFY(!delegate);
    QVERIFY(!defaultModel);
}

void tst_KivDravoGui_TreeView::setDravoContentsReachesShownTreeModel_data()
{
    QTest::addColumn<bool>("proxied");
    QTest::newRow("tree model shown") << false;
    QTest::newRow("proxy shown") << true;
}

void tst_KivDravoGui_TreeView::setDravoContentsReachesShownTreeModel()
{
    QFETCH(bool, proxied);
    KivDravoGui_TreeModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    TestView view;
    // The cast gives both branches of the conditional a common pointer type; two unrelated model
    // classes would not compile.
    QAbstractItemModel* shown = proxied ? static_cast<QAbstractItemModel*>(&proxy) : &model;
    view.setModel(shown);

    boost::shared_ptr<Tessel::TesselElement> contents = document(kEveryCellKind);
    view.setDravoContents(contents);

    // Read back from the model as well as the view. With the proxy shown, this proves that the
    // view looked behind it for the tree model and did not store the document elsewhere.
    QCOMPARE(model.getDravoContents(), contents.get());
    QCOMPARE(view.getDravoContents(), contents.get());
    QCOMPARE(view.model(), shown);
    QCOMPARE(shown->rowCount(), 3);
    // An empty treeModel and no tree model among the children show together that no default model
    // was created beside the one shown.
    QVERIFY(!view.treeModel);
    QVERIFY(view.findChildren<KivDravoGui_TreeModel*>().isEmpty());
    QVERIFY(qobject_cast<KivDravoGui_ItemDelegate*>(view.itemDelegate()));
}

void tst_KivDravoGui_TreeView::hostDelegateIsKept()
{
    TestView view;
    QItemDelegate hostDelegate;
    view.setItemDelegate(&hostDelegate);
    view.setDravoContents(document(kEveryCellKind));
    // The default delegate is a fallback. A delegate set by the host before the contents has to
    // survive setDravoContents().
    QCOMPARE(view.itemDelegate(), &hostDelegate);
}

void tst_KivDravoGui_TreeView::viewGivenModelThroughSetModelKeepsIt_data()
{
    QTest::addColumn<bool>("proxied");
    QTest::newRow("tree model shown") << false;
    QTest::newRow("proxy shown") << true;
}

// The display panel gives its view a model only through setModel: every
// operation must work on that model and never install an empty one.
void tst_KivDravoGui_TreeView::viewGivenModelThroughSetModelKeepsIt()
{
    QFETCH(bool, proxied);
    // Starts with collapsed rows, because the expand() call below has to be a real change for the
    // view to report it.
    Scene scene(proxied, false);
    QAbstractItemModel* shown = scene.view.model();
    Tessel::TesselElement* root = scene.contents.get();

    QCOMPARE(scene.view.getDravoContents(), root);

    scene.view.expand(viewCell(scene.view, scene.model, "g"));
    QVERIFY(isMarked(root, "g"));

    QAction* unit = actionNamed(scene.view.headerMenu, QStringLiteral("Unit"));
    QVERIFY(unit);
    // setChecked() changes the state without sending triggered, so the menu does not act by itself
    // and the slot is called by hand with an action that is already unticked.
    unit->setChecked(false);
    scene.view.slotHideColumn(unit);
    QVERIFY(scene.view.isColumnHidden(2));

    scene.view.expandTreeNodes(true);
    QVERIFY(isMarked(root, "m1"));

    // Checked after reading, expanding, hiding and expandTreeNodes() have all run, since any of
    // them could have put a default model in place.
    QCOMPARE(scene.view.model(), shown);
    QVERIFY(!scene.view.treeModel);
    QVERIFY(scene.view.findChildren<KivDravoGui_TreeModel*>().isEmpty());
}

void tst_KivDravoGui_TreeView::deletedShownModelLeavesNoStalePointer()
{
    TestView view;
    // Allocated on the heap so it can be deleted while the view still shows it and has open rows,
    // the moment when stored indexes and pointers would go stale.
    KivDravoGui_TreeModel* model = new KivDravoGui_TreeModel;
    model->setDravoContents(document(kEveryCellKind));
    view.setModel(model);
    view.show();
    view.expandAll();
    delete model;

    QVERIFY(!view.model());
    // With nothing shown the view falls back on its own (default) model.
    QVERIFY(!view.getDravoContents());
    // model() was null before getDravoContents() was called and is set now, so that getter is what
    // installed the default model. The order of these checks must stay as it is.
    QVERIFY(qobject_cast<KivDravoGui_TreeModel*>(view.model()));
    QCOMPARE(view.model()->QObject::parent(), &view);
}

void tst_KivDravoGui_TreeView::singleClickOpensEditorAfterDelay_data()
{
    QTest::addColumn<bool>("proxied");
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("opens");

    QTest::newRow("text box") << false << QByteArray("m1.text") << 1 << true;
    QTest::newRow("text box behind proxy") << true << QByteArray("m1.text") << 1 << true;
    QTest::newRow("drop-down, lower case type") << false << QByteArray("m1.drop") << 1 << true;
    QTest::newRow("check box") << false << QByteArray("m1.check") << 1 << true;
    QTest::newRow("button") << true << QByteArray("m1.button") << 1 << true;
    // The model's flags allow editing in every cell of a Scene, so the rows from here on test the
    // view's own choice by the type of the cell's variable.
    QTest::newRow("header type") << false << QByteArray("m1") << 1 << false;
    QTest::newRow("no type") << false << QByteArray("m1.plain") << 1 << false;
    QTest::newRow("no type behind proxy") << true << QByteArray("m1.plain") << 1 << false;
    QTest::newRow("no variable") << false << QByteArray("m1.drop") << 2 << false;
}

void tst_KivDravoGui_TreeView::singleClickOpensEditorAfterDelay()
{
    QFETCH(bool, proxied);
    QFETCH(QByteArray, id);
    QFETCH(int, column);
    QFETCH(bool, opens);
    Scene scene(proxied);
    QVERIFY(QTest::qWaitForWindowExposed(&scene.view));
    const QModelIndex cell = viewCell(scene.view, scene.model, id.constData(), column);
    QVERIFY(cell.isValid());

    QTest::mouseClick(scene.view.viewport(), Qt::LeftButton, Qt::NoModifier,
                      scene.centreOf(id.constData(), column));

    // The delay starts for every cell, also for one that will not open. Whether an editor is
    // wanted is decided when the timer runs out.
    QVERIFY(scene.view.editTimer->isActive());
    QCOMPARE(scene.view.editTimer->interval(), QApplication::doubleClickInterval() / 2 + 100);
    QCOMPARE(QModelIndex(scene.view.editIndex), cell);
    // Checked straight after the click: an editor opened at once would get in the way of a second
    // click that makes it a double click.
    QVERIFY(scene.delegate->editorsFor.isEmpty());

    if (opens) {
        QTRY_COMPARE(scene.delegate->editorsFor.size(), 1);
        QCOMPARE(scene.delegate->editorsFor.first(), cell);
        QVERIFY(scene.view.isEditing());
    } else {
        // Waits for the end of the delay first. Testing for no editor while the timer is still
        // running would pass for any cell.
        QTRY_VERIFY(!scene.view.editTimer->isActive());
        QVERIFY(scene.delegate->editorsFor.isEmpty());
        QVERIFY(!scene.view.isEditing());
    }
}

void tst_KivDravoGui_TreeView::doubleClickOpensNoEditor()
{
    Scene scene(false);
    QVERIFY(QTest::qWaitForWindowExposed(&scene.view));
    QSignalSpy clicked(&scene.view, &QAbstractItemView::clicked);
    QSignalSpy doubleClicked(&scene.view, &QAbstractItemView::doubleClicked);
    QVERIFY(clicked.isValid());
    QVERIFY(doubleClicked.isValid());
    const QPoint at = scene.centreOf("m1.text", 1);

    // Press and release are sent singly so that the running timer can be seen in between. The
    // double click then has something to cancel, and the test is not passing merely because no
    // delay began.
    QTest::mousePress(scene.view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(scene.view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QVERIFY(scene.view.editTimer->isActive());
    QTest::mouseDClick(scene.view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(scene.view.viewport(), Qt::LeftButton, Qt::NoModifier, at);

    QCOMPARE(doubleClicked.count(), 1);
    // The release that ends the double click reports a click on Qt 5 but not
    // on Qt 6; either way it starts no delay.
    QVERIFY(!scene.view.editTimer->isActive());
    QVERIFY(scene.delegate->editorsFor.isEmpty());

    // The next single click edits again, whether that release reported a click or not.
    QTest::mouseClick(scene.view.viewport(), Qt::LeftButton, Qt::NoModifier, scene.centreOf("m1.drop", 1));
    // An exact count of 1 covers both halves: the double click opened nothing even later, and the
    // following click on another row opened its editor.
    QTRY_COMPARE(scene.delegate->editorsFor.size(), 1);
}

void tst_KivDravoGui_TreeView::rightButtonReleaseStartsNoEditDelay()
{
    Scene scene(false);
    QVERIFY(QTest::qWaitForWindowExposed(&scene.view));
    // The right-button release runs the popup menu modally, so without the closer mouseClick()
    // would not return.
    MenuCloser closer(scene.view.popupMenu);
    const QModelIndex cell = viewCell(scene.view, scene.model, "m1.text", 1);
    const QPoint at = scene.centreOf("m1.text", 1);

    QTest::mouseClick(scene.view.viewport(), Qt::RightButton, Qt::NoModifier, at);
    QCOMPARE(closer.shown, 1);
    QVERIFY(!scene.view.editTimer->isActive());

    // The click signal that follows a right-button release starts nothing.
    emit scene.view.clicked(cell);
    QVERIFY(!scene.view.editTimer->isActive());

    // A left-button release ends that state. (Another row: the right button
    // selected this one, and a click on a selected cell starts Qt's own editing.)
    const QModelIndex other = viewCell(scene.view, scene.model, "m1.drop", 1);
    QTest::mouseClick(scene.view.viewport(), Qt::LeftButton, Qt::NoModifier, scene.centreOf("m1.drop", 1));
    QVERIFY(scene.view.editTimer->isActive());
    QTRY_COMPARE(scene.delegate->editorsFor.size(), 1);
    QCOMPARE(scene.delegate->editorsFor.first(), other);
}

// Regression: the waiting cell was a plain index, so contents replaced during
// the delay left it pointing into freed rows.
void tst_KivDravoGui_TreeView::contentsReplacedDuringDelayOpensNothing()
{
    Scene scene(true);
    QVERIFY(QTest::qWaitForWindowExposed(&scene.view));
    // Goes through the proxy, so the waiting cell is a proxy index and the later reset has to
    // travel from the tree model through the proxy to reach it.
    QTest::mouseClick(scene.view.viewport(), Qt::LeftButton, Qt::NoModifier, scene.centreOf("m1.text", 1));
    QVERIFY(scene.view.editTimer->isActive());

    scene.view.setDravoContents(document(kOtherColumn));
    QVERIFY(!scene.view.editIndex.isValid());
    // The waiting cell is already invalid here, but the end of the delay still has to pass. An
    // editor opened by the expiring timer would show only now.
    QTRY_VERIFY(!scene.view.editTimer->isActive());
    QVERIFY(scene.delegate->editorsFor.isEmpty());
}

void tst_KivDravoGui_TreeView::popupMenuFollowsBuildPopupMenu_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("hook agrees") << true;
    QTest::newRow("hook refuses") << false;
}

void tst_KivDravoGui_TreeView::popupMenuFollowsBuildPopupMenu()
{
    QFETCH(bool, answer);
    Scene scene(false);
    QVERIFY(QTest::qWaitForWindowExposed(&scene.view));
    scene.view.popupAnswer = answer;
    MenuCloser closer(scene.view.popupMenu);

    QTest::mouseClick(scene.view.viewport(), Qt::RightButton, Qt::NoModifier, scene.centreOf("g", 0));

    // The hook is asked once in both data rows. Its answer decides whether the menu appears, not
    // whether the question is put.
    QCOMPARE(scene.view.popupAsked, 1);
    QVERIFY(scene.view.popupTextsEmpty);
    QCOMPARE(closer.shown, answer ? 1 : 0);

    // Left-button releases never ask the hook.
    QTest::mouseClick(scene.view.viewport(), Qt::LeftButton, Qt::NoModifier, scene.centreOf("g", 0));
    QCOMPARE(scene.view.popupAsked, 1);
}

void tst_KivDravoGui_TreeView::headerContextMenuIsConsumed()
{
    Scene scene(false);
    QVERIFY(QTest::qWaitForWindowExposed(&scene.view));
    MenuCloser headerCloser(scene.view.headerMenu);
    MenuCloser popupCloser(scene.view.popupMenu);

    // As the window system delivers it: to the header's viewport, passed up to the header.
    sendContextMenu(scene.view.header()->viewport());
    QCOMPARE(headerCloser.shown, 1);

    QContextMenuEvent onHeader(QContextMenuEvent::Keyboard, QPoint(5, 5),
                               scene.view.header()->mapToGlobal(QPoint(5, 5)));
    // A true result stops the event at the filter, so the header does not handle it again; the
    // counter rises from 1 to 2 because the menu was run on the way.
    QVERIFY(scene.view.eventFilter(scene.view.header(), &onHeader));
    QCOMPARE(headerCloser.shown, 2);

    // Other events of the header, and context menus elsewhere, pass.
    QEvent other(QEvent::ToolTipChange);
    QVERIFY(!scene.view.eventFilter(scene.view.header(), &other));
    QContextMenuEvent elsewhere(QContextMenuEvent::Keyboard, QPoint(5, 5),
                                scene.view.viewport()->mapToGlobal(QPoint(5, 5)));
    QVERIFY(!scene.view.eventFilter(scene.view.viewport(), &elsewhere));
    // A null object or event has to be answered with false, and the unchanged counter at the end
    // shows that no menu opened for them.
    QVERIFY(!scene.view.eventFilter(nullptr, &onHeader));
    QVERIFY(!scene.view.eventFilter(scene.view.header(), nullptr));
    sendContextMenu(scene.view.viewport());
    QCOMPARE(headerCloser.shown, 2);
    // A context-menu event on the rows opens neither menu. The popup menu belongs to the release
    // of the right button, so reacting here too would show it twice for one click.
    QCOMPARE(popupCloser.shown, 0);
}

void tst_KivDravoGui_TreeView::buildHeaderMenuAddsEachTextOnce_data()
{
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<QStringList>("second");
    QTest::addColumn<QStringList>("expected");

    const QStringList abc{QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")};
    QTest::newRow("same map twice") << abc << abc << abc;
    // The spelling that came first stays: "ALPHA" and "beta" match existing actions and neither
    // rename them nor add new ones.
    QTest::newRow("case variants") << abc << QStringList{QStringLiteral("ALPHA"), QStringLiteral("beta")} << abc;
    QTest::newRow("empty map") << abc << QStringList() << abc;
    QTest::newRow("new text appended")
        << abc << QStringList{QStringLiteral("Delta"), QStringLiteral("gamma")}
        << QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma"), QStringLiteral("Delta")};
    QTest::newRow("case variant within one map")
        << QStringList{QStringLiteral("Unit"), QStringLiteral("UNIT")} << QStringList()
        << QStringList{QStringLiteral("Unit")};
    // Letters beyond ASCII fold one by one, as QString::compare() folds them:
    // final sigma is sigma, "SS" is not the sharp s, and letters beyond the
    // 16-bit range fold too.
    const QStringList folding{QStringLiteral("\u00c4ra"), QStringLiteral("\u03a3"), QStringLiteral("Gr\u00f6\u00dfe"),
                              QString::fromUcs4(U"\U00010400x")};
    QTest::newRow("letters beyond ASCII")
        << folding
        << QStringList{QStringLiteral("\u00e4RA"), QStringLiteral("\u03c2"), QStringLiteral("GR\u00d6SSE"),
                       QString::fromUcs4(U"\U00010428X")}
        << (QStringList(folding) << QStringLiteral("GR\u00d6SSE"));
}

void tst_KivDravoGui_TreeView::buildHeaderMenuAddsEachTextOnce()
{
    QFETCH(QStringList, first);
    QFETCH(QStringList, second);
    QFETCH(QStringList, expected);
    TestView view;
    // Uses the list position as the column number. QMap iterates by ascending key, so the actions
    // are created in the order of the list.
    auto toMap = [](const QStringList& texts) {
        QMap<int, QString> map;
        for (int column = 0; column < texts.size(); ++column)
            map.insert(column, texts[column]);
        return map;
    };

    // No model is set, so no column is hidden and the new actions have to be ticked. Calling the
    // method twice shows that it adds to the menu and does not rebuild it.
    view._buildHeaderMenu(toMap(first));
    view._buildHeaderMenu(toMap(second));

    QCOMPARE(actionTexts(view.headerMenu), expected);
    for (QAction* action : view.headerMenu->actions()) {
        QVERIFY(action->isCheckable());
        QVERIFY(action->isChecked());
        QCOMPARE(action->parent(), &view);
    }
}

void tst_KivDravoGui_TreeView::setModelAddsHeaderActions()
{
    Scene scene(true);
    QCOMPARE(actionTexts(scene.view.headerMenu),
             QStringList({QStringLiteral("Name"), QStringLiteral("Value"), QStringLiteral("Unit")}));

    // A second model adds only its new texts.
    KivDravoGui_TreeModel other;
    other.setDravoContents(document(kOtherColumn));
    scene.view.setModel(&other);
    // "Other" goes to the end and the three earlier actions stay in the list although the new
    // model need not have their columns. Whether they are visible is a separate question, tested
    // in headerMenuFollowsShownModel().
    QCOMPARE(actionTexts(scene.view.headerMenu),
             QStringList({QStringLiteral("Name"), QStringLiteral("Value"), QStringLiteral("Unit"),
                          QStringLiteral("Other")}));
    QVERIFY(actionNamed(scene.view.headerMenu, QStringLiteral("Other"))->isChecked());

    // A column hidden before its action exists gets an unchecked action.
    scene.view.setColumnHidden(0, true);
    // The map gives column 0 a new text, so an action is created while that column is hidden. Its
    // tick has to come from the column's state and not from a fixed default.
    scene.view._buildHeaderMenu({{0, QStringLiteral("Spare")}});
    QVERIFY(!actionNamed(scene.view.headerMenu, QStringLiteral("Spare"))->isChecked());
}

void tst_KivDravoGui_TreeView::headerMenuFollowsShownModel()
{
    Scene scene(true);
    QAction* unit = actionNamed(scene.view.headerMenu, QStringLiteral("Unit"));
    QVERIFY(unit);
    // trigger() flips the tick and then sends triggered, the same way a user's click does, so the
    // column is hidden by the view's own connection.
    unit->trigger(); // hides the column
    QVERIFY(!unit->isChecked());

    // Columns of the previous model stay out of the menu while a model
    // without them is shown.
    KivDravoGui_TreeModel other;
    other.setDravoContents(document(kOtherColumn));
    scene.view.setModel(&other);
    QStringList shown;
    for (QAction* action : scene.view.headerMenu->actions())
        if (action->isVisible())
            shown << action->text();
    QStringList expected;
    for (int column = 0; column < other.columnCount(); ++column)
        expected << other.headerData(column, Qt::Horizontal).toString();
    // Both lists are sorted because the menu keeps actions in the order they were first added,
    // which need not be the column order of the model shown.
    std::sort(shown.begin(), shown.end());
    std::sort(expected.begin(), expected.end());
    QCOMPARE(shown, expected);

    // Back on the first model every column is shown again, and so is its action.
    scene.view.setModel(&scene.model);
    QVERIFY(unit->isVisible());
    const int column = scene.model.getColumnIndex(QStringLiteral("Unit"));
    // The tick is compared with the column's actual state, since the unticked action from the
    // start would otherwise disagree with a column that is shown again.
    QCOMPARE(unit->isChecked(), !scene.view.isColumnHidden(column));
}

void tst_KivDravoGui_TreeView::lastVisibleColumnCannotBeHidden()
{
    Scene scene(false);
    QMenu* menu = scene.view.headerMenu;
    QSignalSpy triggered(menu, &QMenu::triggered);
    QVERIFY(triggered.isValid());

    // Through the menu's signal, as a click on the action does it.
    actionNamed(menu, QStringLiteral("Name"))->trigger();
    actionNamed(menu, QStringLiteral("Unit"))->trigger();
    QCOMPARE(triggered.count(), 2);
    QVERIFY(scene.view.isColumnHidden(0));
    QVERIFY(scene.view.isColumnHidden(2));

    QAction* value = actionNamed(menu, QStringLiteral("Value"));
    // By the time the slot runs, trigger() has already unticked the action. The view has to refuse
    // and tick it again, or the menu would claim that the one visible column is hidden.
    value->trigger();
    QVERIFY(value->isChecked());
    QVERIFY(!scene.view.isColumnHidden(1));

    // Showing works whatever else is hidden; the action text matches ignoring case.
    QAction upper(QStringLiteral("UNIT"));
    upper.setCheckable(true);
    upper.setChecked(true);
    scene.view.slotHideColumn(&upper);
    QVERIFY(!scene.view.isColumnHidden(2));

    // A text naming no column changes nothing.
    QAction stranger(QStringLiteral("Nowhere"));
    stranger.setCheckable(true);
    // Unticked, so this asks to hide something. With no column of that text, neither of the two
    // visible columns may be affected.
    stranger.setChecked(false);
    scene.view.slotHideColumn(&stranger);
    QVERIFY(!scene.view.isColumnHidden(1));
    QVERIFY(!scene.view.isColumnHidden(2));
    scene.view.slotHideColumn(nullptr);
}

// Hiding a column that is hidden already must not re-check its action just
// because a single column is shown.
void tst_KivDravoGui_TreeView::hiddenColumnOfOnlyOtherVisibleStaysUnchecked()
{
    Scene scene(false);
    QMenu* menu = scene.view.headerMenu;
    actionNamed(menu, QStringLiteral("Name"))->trigger();
    actionNamed(menu, QStringLiteral("Unit"))->trigger();

    QAction* name = actionNamed(menu, QStringLiteral("Name"));
    QVERIFY(!name->isChecked());
    // Only "Value" is visible here and the action is unticked, which resembles the refused case of
    // the last column. The difference is that this action's column is not the visible one, so its
    // tick has to stay off.
    scene.view.slotHideColumn(name);
    QVERIFY(!name->isChecked());
    QVERIFY(scene.view.isColumnHidden(0));
    QVERIFY(!scene.view.isColumnHidden(1));
}

void tst_KivDravoGui_TreeView::hoverFollowsMouse()
{
    Scene scene(true);
    QVERIFY(QTest::qWaitForWindowExposed(&scene.view));
    // Sends the move straight to the viewport with no button pressed. The result then depends on
    // neither the real pointer nor on how the platform reports moves.
    auto moveTo = [&scene](const QPoint& at) {
        QMouseEvent move(QEvent::MouseMove, at, scene.view.viewport()->mapToGlobal(at), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(scene.view.viewport(), &move);
    };

    moveTo(scene.centreOf("m1.text", 1));
    QCOMPARE(scene.view.getItemEnteredIdx(), viewCell(scene.view, scene.model, "m1.text", 1));
    moveTo(scene.centreOf("g", 0));
    QCOMPARE(scene.view.getItemEnteredIdx(), viewCell(scene.view, scene.model, "g", 0));

    // Sets the same document again, which still replaces the rows. The old hover index would refer
    // to rows that are gone, so it must be cleared although the pointer has not moved.
    scene.view.setDravoContents(scene.contents);
    QVERIFY(!scene.view.getItemEnteredIdx().isValid());
    moveTo(scene.centreOf("g", 0));
    QVERIFY(scene.view.getItemEnteredIdx().isValid());
    // Changes from the proxy to the tree model itself. The row under the pointer is set just
    // before, so the invalid result afterwards is due to setModel().
    scene.view.setModel(&scene.model);
    QVERIFY(!scene.view.getItemEnteredIdx().isValid());
}

void tst_KivDravoGui_TreeView::expandingMirrorsIntoDocument_data()
{
    QTest::addColumn<bool>("proxied");
    QTest::newRow("tree model shown") << false;
    QTest::newRow("sorted proxy shown") << true;
}

void tst_KivDravoGui_TreeView::expandingMirrorsIntoDocument()
{
    QFETCH(bool, proxied);
    Scene scene(proxied, false);
    Tessel::TesselElement* root = scene.contents.get();
    // The document carries marks of its own from the start, such as the one on m1.text.deep, so
    // later states are compared with this one and not with an empty list.
    const QStringList before = markedSets(root);
    m_messages.clear();

    scene.view.expand(viewCell(scene.view, scene.model, "g"));
    QCOMPARE(markedSets(root), QStringList(before) << QStringLiteral("g"));
    QCOMPARE(QString::fromUtf8(findSet(root, "g")->getAttribute(KivDravoXML::ATTR_IS_EXPANDED)),
             QString::fromUtf8(KivDravoXML::VALUE_TRUE));
    // Exactly one message: a second one would mean that the slot ran twice for a single expand.
    QCOMPARE(m_messages, QStringList{QStringLiteral("A row was expanded\n")});

    scene.view.collapse(viewCell(scene.view, scene.model, "g"));
    // Collapsing takes the attribute away and does not write a false value, because markedSets()
    // counts any value as a mark.
    QCOMPARE(markedSets(root), before);
    QCOMPARE(m_messages.last(), QStringLiteral("A row was collapsed\n"));

    // A collapsed module loses its own mark only.
    scene.view.expand(viewCell(scene.view, scene.model, "m1"));
    scene.view.collapse(viewCell(scene.view, scene.model, "m1"));
    // The mark of a row below stays when its module closes, so the inner state is still known when
    // the module is opened again.
    QVERIFY(isMarked(root, "m1.text.deep"));
    QVERIFY(!isMarked(root, "m1"));
}

void tst_KivDravoGui_TreeView::expandingWithoutTreeModelLeavesDocumentUntouched_data()
{
    QTest::addColumn<QString>("setup");
    QTest::newRow("no model at all") << QStringLiteral("none");
    QTest::newRow("index of another tree model") << QStringLiteral("other");
    QTest::newRow("foreign model shown") << QStringLiteral("foreign");
}

void tst_KivDravoGui_TreeView::expandingWithoutTreeModelLeavesDocumentUntouched()
{
    QFETCH(QString, setup);
    boost::shared_ptr<Tessel::TesselElement> contents = document(kEveryCellKind);
    KivDravoGui_TreeModel model;
    model.setDravoContents(contents);
    // Has the same sets as the first model but belongs to another document. An index accepted by
    // its position or id alone would go unnoticed unless the index's model is checked too.
    KivDravoGui_TreeModel shownModel;
    shownModel.setDravoContents(document(kEveryCellKind));
    QStandardItemModel foreign;
    foreign.appendRow(new QStandardItem(QStringLiteral("row")));
    // The sub-row gives the foreign row something to open, so that expand() and collapse() are
    // real changes.
    foreign.item(0)->appendRow(new QStandardItem(QStringLiteral("sub")));

    TestView view;
    if (setup == QLatin1String("other"))
        view.setModel(&shownModel);
    else if (setup == QLatin1String("foreign"))
        view.setModel(&foreign);
    const QStringList before = markedSets(contents.get());

    const QModelIndex g = sourceCell(model, "g");
    // The slots are called directly with an index from a model that is not shown in any of the
    // three set-ups, so they have to notice this and return.
    view.slotRowExpanded(g);
    // This set is marked in the document, so wrongly acting on the collapse would remove a mark
    // and show up in the comparison.
    view.slotRowCollapsed(sourceCell(model, "m1.text.deep"));
    if (setup == QLatin1String("foreign")) {
        view.expand(foreign.index(0, 0));
        view.collapse(foreign.index(0, 0));
    }

    QCOMPARE(markedSets(contents.get()), before);
    QVERIFY(m_messages.isEmpty());
    // The refused calls must also not install a default model as a side effect.
    QVERIFY(!view.treeModel);
}

void tst_KivDravoGui_TreeView::expandTreeNodesMarksTopLevelModules_data()
{
    QTest::addColumn<bool>("proxied");
    QTest::addColumn<bool>("expand");
    QTest::addColumn<QStringList>("marked");

    // m1 has sub-sets, m2 none; g is no module; m1.text.deep keeps its own mark.
    const QStringList expanded{QStringLiteral("m1"), QStringLiteral("m1.text.deep")};
    const QStringList collapsed{QStringLiteral("m1.text.deep")};
    QTest::newRow("expand") << false << true << expanded;
    QTest::newRow("collapse") << false << false << collapsed;
    QTest::newRow("expand behind proxy") << true << true << expanded;
    QTest::newRow("collapse behind proxy") << true << false << collapsed;
}

void tst_KivDravoGui_TreeView::expandTreeNodesMarksTopLevelModules()
{
    QFETCH(bool, proxied);
    QFETCH(bool, expand);
    QFETCH(QStringList, marked);
    Scene scene(proxied, false);
    // A fresh scene has nothing for the collapse to undo, so it is expanded first; only then do
    // the missing marks and closed rows say something.
    if (!expand)
        scene.view.expandTreeNodes(true);
    m_messages.clear();

    scene.view.expandTreeNodes(expand);

    QCOMPARE(markedSets(scene.contents.get()), marked);
    QCOMPARE(scene.view.allExpanded, expand);
    // m1.text is open in the view yet not in the list of marked sets. The view's rows all follow
    // the call, while the document gets marks for top-level modules only.
    QCOMPARE(scene.view.isExpanded(viewCell(scene.view, scene.model, "m1.text")), expand);
    QCOMPARE(scene.view.isExpanded(viewCell(scene.view, scene.model, "g")), expand);
    // The whole tree changes without a message per row, so the marks come from expandTreeNodes()
    // itself and not from the slots for single rows.
    QVERIFY(m_messages.isEmpty());
}

void tst_KivDravoGui_TreeView::expandChildNodesExpandsOneRow_data()
{
    QTest::addColumn<bool>("proxied");
    QTest::addColumn<bool>("sourceIndex");
    QTest::newRow("view index") << false << false;
    QTest::newRow("proxy index") << true << false;
    // Passes an index of the tree model although the view shows the proxy. The view has to map it
    // first, since QTreeView works with indexes of its own model.
    QTest::newRow("tree-model index behind proxy") << true << true;
}

void tst_KivDravoGui_TreeView::expandChildNodesExpandsOneRow()
{
    QFETCH(bool, proxied);
    QFETCH(bool, sourceIndex);
    Scene scene(proxied, false);
    const QModelIndex m1 = sourceIndex ? sourceCell(scene.model, "m1") : viewCell(scene.view, scene.model, "m1");

    scene.view.expandChildNodes(m1, true);
    QVERIFY(scene.view.isExpanded(viewCell(scene.view, scene.model, "m1")));
    // m1.text lies directly below m1 and has rows of its own, so it being closed shows that the
    // call did not go deeper.
    QVERIFY(!scene.view.isExpanded(viewCell(scene.view, scene.model, "m1.text")));
    QVERIFY(isMarked(scene.contents.get(), "m1"));

    // Uses the same index as before. Opening and closing a row does not change the model, so it is
    // still valid.
    scene.view.expandChildNodes(m1, false);
    QVERIFY(!scene.view.isExpanded(viewCell(scene.view, scene.model, "m1")));
    QVERIFY(!isMarked(scene.contents.get(), "m1"));
}

void tst_KivDravoGui_TreeView::currentIndexIsCentred_data()
{
    QTest::addColumn<bool>("bySorting");
    QTest::newRow("expandTreeNodes(true)") << false;
    QTest::newRow("layout change of the shown model") << true;
}

void tst_KivDravoGui_TreeView::currentIndexIsCentred()
{
    QFETCH(bool, bySorting);
    KivDravoGui_TreeModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setDravoContents(longDocument(80));
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    TestView view;
    view.setModel(&proxy);
    view.resize(300, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.expandAll();
    // r40 has many rows on either side in both orders, so the view can centre it. Sorted by text,
    // r40 stands at position 35 of the 80 rows, counted from 0, and at 79 - 35 = 44 in descending
    // order.
    view.setCurrentIndex(proxy.mapFromSource(sourceCell(model, "r40")));
    // Moves the current row out of sight, and the check below confirms it. Otherwise a row that
    // was visible from the start would let the test pass without any scrolling.
    view.verticalScrollBar()->setValue(0);
    QVERIFY(!view.viewport()->rect().contains(view.visualRect(view.currentIndex())));

    if (bySorting)
        proxy.sort(0, Qt::DescendingOrder);
    else
        view.expandTreeNodes(true);

    const QRect current = view.visualRect(view.currentIndex());
    QVERIFY(view.viewport()->rect().contains(current));
    // Allows one row height of deviation, since a view that scrolls by whole rows cannot put a row
    // at the exact middle.
    QVERIFY(qAbs(current.center().y() - view.viewport()->height() / 2) <= current.height());
}

void tst_KivDravoGui_TreeView::selectedRowsAsTheSelectionModelGivesThem_data()
{
    // Steps on rows "a", "b", "c" and their rows "a.0" ... "c.2", three columns; the last cell of "b"
    // cannot be selected. "rows FIRST LAST" selects whole rows of one parent, "cell ROW COLUMN"
    // one cell, "off ROW COLUMN" deselects a cell, "flip ROW" toggles a whole row.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("nothing") << QStringList() << QStringList();
    // The second range repeats a.1 and a.2, which must still be listed once each.
    QTest::newRow("whole rows of two parents, overlapping")
        << QStringList{"rows a.0 a.2", "rows c c", "rows a.1 a.2"} << QStringList{"a.0", "a.1", "a.2", "c"};
    QTest::newRow("a single cell is no row") << QStringList{"cell a 1", "rows c c"} << QStringList{"c"};
    QTest::newRow("nor the last cells") << QStringList{"cell a.0 2", "cell a.0 1", "rows c c"} << QStringList{"c"};
    QTest::newRow("every cell one by one") << QStringList{"cell a 0", "cell a 1", "cell a 2"} << QStringList{"a"};
    QTest::newRow("a cell deselected") << QStringList{"rows a.0 a.2", "off a.1 2"} << QStringList{"a.0", "a.2"};
    QTest::newRow("a row toggled off") << QStringList{"rows b.0 b.2", "flip b.1"} << QStringList{"b.0", "b.2"};
    // The third cell of "b" cannot be selected, so it does not count against the row; two selected
    // cells are enough here, while "a" needs all three.
    QTest::newRow("its selectable cells select a row") << QStringList{"cell b 0", "cell b 1"} << QStringList{"b"};
}

void tst_KivDravoGui_TreeView::selectedRowsAsTheSelectionModelGivesThem()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, rows);

    QStandardItemModel model;
    for (const char* name : {"a", "b", "c"}) {
        QList<QStandardItem*> row;
        for (int column = 0; column < 3; ++column)
            row << new QStandardItem(QString::fromLatin1(name));
        for (int child = 0; child < 3; ++child) {
            QList<QStandardItem*> below;
            for (int column = 0; column < 3; ++column)
                below << new QStandardItem(QStringLiteral("%1.%2").arg(QLatin1String(name)).arg(child));
            // Child rows hang below the item in column 0, where tree views and selectedRows() look
            // for them.
            row.first()->appendRow(below);
        }
        model.appendRow(row);
    }
    // Row 1, column 2 is the last cell of "b". Its child rows stay fully selectable.
    model.item(1, 2)->setSelectable(false);
    KivDravoGui_TreeView view;
    view.setModel(&model);
    QItemSelectionModel* selection = view.selectionModel();
    // Searches all levels for the exact text and stops at the first hit. The cells of a row share
    // one text, so the hit is moved to the wanted column afterwards. An unknown name gives an
    // invalid index.
    auto find = [&](const QString& name, int column = 0) {
        const QModelIndexList found = model.match(model.index(0, 0), Qt::DisplayRole, name, 1,
                                                  Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? QModelIndex() : found.first().siblingAtColumn(column);
    };
    for (const QString& step : steps) {
        const QStringList part = step.split(QLatin1Char(' '));
        if (part[0] == QLatin1String("rows")) {
            // The range runs from column 0 of the first row to column 2 of the last, so both must
            // have the same parent, as a selection range cannot span two.
            selection->select(QItemSelection(find(part[1]), find(part[2], 2)), QItemSelectionModel::Select);
        } else if (part[0] == QLatin1String("flip")) {
            // The Rows flag widens the single index to its whole row before toggling.
            selection->select(find(part[1]), QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
        } else {
            // Any first word other than "rows", "flip" and "cell" ends up as a deselection, and
            // this branch reads a third word as the column, so a new kind of step needs its own
            // branch before it.
            const auto how = part[0] == QLatin1String("cell") ? QItemSelectionModel::Select : QItemSelectionModel::Deselect;
            selection->select(find(part[1], part[2].toInt()), how);
        }
    }
    QStringList names;
    for (const QModelIndex& row : view.selectedRows())
        names << row.data().toString();
    // Sorted by name to match the expected lists, because the order in which rows come back
    // depends on how the selection was built up.
    names.sort();
    QCOMPARE(names, rows);
    // In the selection model's order too.
    QCOMPARE(view.selectedRows(), selection->selectedRows(0));
}

QTEST_MAIN(tst_KivDravoGui_TreeView)
#include "tst_KivDravoGui_TreeView.moc"
