// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "support/DisplayPanelAccess.h"
#include "support/TestSupport.h"

#include <KivDravoGui_DisplayPanel.h>
#include <KivDravoGui_ItemDelegate.h>
#include <KivDravoGui_IWidget.h>
#include <KivDravoGui_TreeModel.h>
#include <KivDravoGui_TreeView.h>
#include <KivDravoGui_Utils.h>

#include <Sova/MsgManData.h>
#include <Tessel/TesselInterface.h>

#include <QAbstractItemModelTester>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

using KivDravoGui::KivDravoGui_DisplayPanel;
using KivDravoGui::KivDravoGui_ItemDelegate;
using KivDravoGui::KivDravoGui_IWidget;
using KivDravoGui::KivDravoGui_TreeModel;
using KivDravoGui::KivDravoGui_TreeView;
using KivDravoGui::KivDravoGui_Utils;
using KivDravoTest::document;
using KivDravoTest::kOtherColumn;
using KivDravoTest::kTwoModules;

// Qt Test cases for the display panel: how it is created and wired, how it swaps its tree model
// when contents arrive, and how its two buttons behave. Before each test init() points VANTIR at
// the repository's pictures and routes diagnostic texts into m_messages; cleanup() takes both away
// again. Access gives the tests the panel's layouts, button pointers and slots. The library keeps
// one pointer to the current panel, so a test must destroy its panels before it ends, or
// currentPanelIsClearedByAnyDestruction() would start with a stale one. Cases with a _data()
// partner run once per table row.
class tst_KivDravoGui_DisplayPanel : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void widgetWithoutOwnSetDravoDataIgnoresIt();
    void createWidgetMakesPanel_data();
    void createWidgetMakesPanel();
    void constructionBuildsLayoutsAndChildren();
    void modelIsNotShownBeforeContents();
    void setDravoContentsReplacesModel_data();
    void setDravoContentsReplacesModel();
    void currentPanelIsClearedByAnyDestruction();
    void interfaceOperations();

    void buttonLayouts_data();
    void buttonLayouts();
    void animatedClickReachesToggleTreeNodes();
    void toggleTreeNodesChangesOnlyTheButton();
    void toggleViewFollowsViewButton_data();
    void toggleViewFollowsViewButton();
    void clickingViewButtonEnablesExpandButton();
    void slotsWithoutButtonsDoNothing();
    void insertingTwiceAddsSecondPair();
    void missingPicturesGiveButtonsWithoutIcons();

private:
    // Diagnostic texts written since the current test's init(), one entry per sink call, with
    // their line ends.
    QStringList m_messages;
    // Set once in initTestCase() and exported by init() before each test, because cleanup() unsets
    // the variable after each one.
    QByteArray m_imageRoot;
};

namespace {

// A widget of the interface that keeps the default setDravoData().
class MinimalWidget : public KivDravoGui_IWidget
{
public:
    // The overrides are empty or return default values. setDravoData() is not among them, so a
    // call to it lands in the interface's own version.
    Sova::XUID getID() override { return Sova::XUID(); }
    void updateAll(const Sova::StringBase<char>&) override {}
    void updateItem(const Sova::StringBase<char>&) override {}
    void addItem(const Sova::StringBase<char>&) override {}
    void removeItem(const Sova::StringBase<char>&) override {}
    void setGuiSettings(const Sova::StringBase<char>&) override {}
    Sova::StringBase<char> getGuiSettings() override { return Sova::StringBase<char>(); }
    void highlightRow(const Sova::StringBase<char>&) override {}
    void setLegendVisible(bool) override {}
    void setHidePConnections(bool) override {}
    void setConfigModule(bool) override {}
    void setAutoBusConnection(bool) override {}
    void setProcessRunning(bool) override {}
    bool getProcessRunning() override { return false; }
};

// Records every toggleTreeNodes() call.
class RecordingPanel : public KivDravoGui_DisplayPanel
{
public:
    RecordingPanel() : KivDravoGui_DisplayPanel(Sova::XUID(1, 2, 3, 4)) {}
    QList<bool> toggles;

protected:
    // Notes the argument first and then forwards it, so the button's tooltip and icon still change
    // as in a plain panel. The tests see both the call and its effect.
    void toggleTreeNodes(bool checked) override
    {
        toggles << checked;
        KivDravoGui_DisplayPanel::toggleTreeNodes(checked);
    }
};

// What an icon shows at button size, for comparing icons made by separate loads.
QImage iconImage(const QIcon& icon)
{
    // Equality of icons or of their cache keys would fail for two loads of the same picture, so
    // pixels are compared, in one fixed size and format. A null icon gives a null image, and two
    // null images are equal, which is why buttonLayouts() checks for null icons before it
    // compares.
    return icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Loads the expected picture through the library's own loader, so it finds pictures only while
// VANTIR is set as init() leaves it.
QImage pictureImage(const char* name)
{
    return iconImage(KivDravoGui_Utils::loadIcon(name));
}

// Direct children come back in the order in which they joined the parent. buttonLayouts() relies
// on that to expect the view button before the expand button, and insertingTwiceAddsSecondPair()
// counts them.
QList<QPushButton*> buttonsOf(QWidget& widget)
{
    return widget.findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

// A failed check here makes Qt Test skip all the test functions, so a wrong picture path shows up
// once instead of as a series of icon mismatches.
void tst_KivDravoGui_DisplayPanel::initTestCase()
{
    // The shipped pictures lie below the repository root.
    m_imageRoot = QByteArray(KIVDRAVO_EXAMPLES_DIR "/..");
    QVERIFY(QFileInfo(QString::fromUtf8(m_imageRoot + "/data/kemgui/img/views.png")).exists());
}

void tst_KivDravoGui_DisplayPanel::init()
{
    // A value inherited from the calling shell must not reach the tests, so this variable is
    // removed while VANTIR is set explicitly.
    qunsetenv("VANTIR_ROQ");
    qputenv("VANTIR", m_imageRoot);
    m_messages.clear();
    // The sink captures this object and appends to m_messages, so it must not outlive the test
    // object. cleanup() replaces it after each test, including a failed one.
    Sova_MsgManData::setSink([this](const char* text) { m_messages << QString::fromUtf8(text); });
}

void tst_KivDravoGui_DisplayPanel::cleanup()
{
    Sova_MsgManData::setSink(Sova_MsgManData::Sink());
    qunsetenv("VANTIR");
}

// Calls the interface's setDravoData() with a null handle and then with a real one. A widget that
// kept the handle would leave its use count at 2 instead of 1.
void tst_KivDravoGui_DisplayPanel::widgetWithoutOwnSetDravoDataIgnoresIt()
{
    MinimalWidget widget;
    QVERIFY(!widget.parentWidget());
    QVERIFY(widget.isWindow());

    // The null handle must be accepted without being dereferenced.
    widget.setDravoData(boost::shared_ptr<Tessel::TesselElement>());
    boost::shared_ptr<Tessel::TesselElement> contents = document(kTwoModules);
    QVERIFY(contents);
    widget.setDravoData(contents);
    // The handle was taken by value and released again.
    QCOMPARE(contents.use_count(), 1L);
}

void tst_KivDravoGui_DisplayPanel::createWidgetMakesPanel_data()
{
    QTest::addColumn<bool>("withParent");
    QTest::newRow("top-level") << false;
    QTest::newRow("child") << true;
}

// Creates the panel through the factory and looks at it through both the interface and the
// concrete class, once as a window of its own and once as a child of host.
void tst_KivDravoGui_DisplayPanel::createWidgetMakesPanel()
{
    QFETCH(bool, withParent);
    QWidget host;
    // The outer words have their top bit set, so a detour through a signed or narrower type could
    // show up in the word() checks below.
    const Sova::XUID id(0xdeadbeef, 2, 0, 0xffffffff);

    // Declared after host, so it is destroyed first and detaches itself from host. In the opposite
    // order host would delete its child and the unique_ptr would delete it a second time.
    std::unique_ptr<KivDravoGui_IWidget> widget(
        KivDravoGui_Utils::createWidget(id, withParent ? &host : nullptr));
    QVERIFY(widget);
    KivDravoGui_DisplayPanel* panel = qobject_cast<KivDravoGui_DisplayPanel*>(widget.get());
    QVERIFY(panel);
    QCOMPARE(KivDravoGui_DisplayPanel::getDisplayPanelInstance(), panel);

    QVERIFY(widget->getID() == id);
    QCOMPARE(widget->getID().word(0), 0xdeadbeefu);
    QCOMPARE(widget->getID().word(3), 0xffffffffu);
    QCOMPARE(widget->parentWidget(), withParent ? &host : nullptr);
    QCOMPARE(widget->isWindow(), !withParent);

    // Neither contents nor buttons.
    QVERIFY(buttonsOf(*widget).isEmpty());
    // The panel already has a model here, since the next line dereferences it, but the view does
    // not show it until contents are set.
    QVERIFY(!panel->getTreeView()->model());
    QVERIFY(!panel->getTreeModel()->getDravoContents());
}

void tst_KivDravoGui_DisplayPanel::constructionBuildsLayoutsAndChildren()
{
    QWidget host;
    KivDravoGui_DisplayPanel panel(Sova::XUID(7), &host, "ignored");
    QCOMPARE(panel.parentWidget(), &host);
    QVERIFY(!panel.getProcessRunning());

    QCOMPARE(QString::fromLatin1(panel.metaObject()->className()),
             QStringLiteral("KivDravoGui::KivDravoGui_DisplayPanel"));
    const QMetaObject* meta = panel.metaObject();
    QStringList slotNames;
    QStringList signalNames;
    // Starting at methodOffset() leaves out everything inherited. The moc tables list signals and
    // slots in declaration order and both lists are compared whole, so adding, renaming or
    // reordering a signal or slot of the panel means updating this test.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        QVERIFY(method.methodType() == QMetaMethod::Slot || method.methodType() == QMetaMethod::Signal);
        (method.methodType() == QMetaMethod::Slot ? slotNames : signalNames)
            << QString::fromLatin1(method.methodSignature());
    }
    QCOMPARE(slotNames, (QStringList{QStringLiteral("toggleTreeNodes(bool)"), QStringLiteral("toggleView()")}));
    // The one signal is the host's convenience beside the panel's own operations.
    QCOMPARE(signalNames, QStringList{QStringLiteral("modelReplaced(KivDravoGui::KivDravoGui_TreeModel*)")});

    // Main layout: the button row only; button row: view box, expand box, stretch 10.
    QVBoxLayout* mainLayout = qobject_cast<QVBoxLayout*>(panel.layout());
    QVERIFY(mainLayout);
    QCOMPARE(mainLayout->count(), 1);
    // The row must be the very layout object that the panel keeps a pointer to, since buttons
    // inserted later go through that pointer.
    QCOMPARE(mainLayout->itemAt(0)->layout(), Access::buttonRow(panel));
    QHBoxLayout* row = Access::buttonRow(panel);
    QCOMPARE(row->count(), 3);
    QCOMPARE(row->itemAt(0)->layout(), Access::viewButtonBox(panel));
    QCOMPARE(row->itemAt(1)->layout(), Access::expandButtonBox(panel));
    QVERIFY(row->itemAt(2)->spacerItem());
    QCOMPARE(row->stretch(2), 10);
    QCOMPARE(Access::viewButtonBox(panel)->count(), 0);
    QCOMPARE(Access::expandButtonBox(panel)->count(), 0);

    KivDravoGui_TreeView* view = panel.getTreeView();
    QVERIFY(view);
    QCOMPARE(view->parentWidget(), &panel);
    // The view is a child of the panel but sits in neither layout, so neither of them gives it a
    // position or size.
    QCOMPARE(mainLayout->indexOf(view), -1);
    QCOMPARE(row->indexOf(view), -1);
    QVERIFY(panel.getTreeModel());
    // The panel owns the model and the view owns the delegate. Both therefore go away with the
    // panel, and neither may be deleted separately while the panel still uses it.
    QCOMPARE(static_cast<QObject*>(panel.getTreeModel())->parent(), static_cast<QObject*>(&panel));
    QVERIFY(panel.getItemDelegate());
    QCOMPARE(panel.getItemDelegate()->parent(), view);
}

// Until contents arrive the view has no model and still uses a delegate other than the panel's.
// setDravoContents() installs both together.
void tst_KivDravoGui_DisplayPanel::modelIsNotShownBeforeContents()
{
    KivDravoGui_DisplayPanel panel(Sova::XUID(1));
    KivDravoGui_TreeModel* model = panel.getTreeModel();
    QVERIFY(model);
    QVERIFY(!panel.getTreeView()->model());
    QVERIFY(panel.getTreeView()->itemDelegate() != panel.getItemDelegate());

    panel.setDravoContents(document(kTwoModules));
    QVERIFY(panel.getTreeView()->model());
    // getTreeModel() has to be asked again, because setting contents replaces the model and the
    // pointer fetched above no longer refers to a live object.
    QCOMPARE(panel.getTreeView()->model(), panel.getTreeModel());
    QCOMPARE(panel.getTreeView()->itemDelegate(), panel.getItemDelegate());
}

void tst_KivDravoGui_DisplayPanel::setDravoContentsReplacesModel_data()
{
    QTest::addColumn<QByteArray>("second"); // empty: a null handle
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("firstHeader");
    QTest::newRow("other document") << QByteArray(kOtherColumn) << 3 << QStringLiteral("Other");
    QTest::newRow("same text again") << QByteArray(kTwoModules) << 2 << QStringLiteral("Name");
    // The empty array becomes a null pointer for document(). The panel must answer with a new,
    // empty model rather than none: no rows, and a header that converts to an empty string.
    QTest::newRow("null handle") << QByteArray() << 0 << QString();
}

// Sets contents twice on a visible panel and checks after each call that the previous model is
// gone and that view, delegate and panel agree on the new one.
void tst_KivDravoGui_DisplayPanel::setDravoContentsReplacesModel()
{
    QFETCH(QByteArray, second);
    QFETCH(int, rows);
    QFETCH(QString, firstHeader);

    KivDravoGui_DisplayPanel panel(Sova::XUID(1));
    panel.resize(400, 300);
    panel.show();
    // Waiting for exposure means that the models are swapped under a view that is really on
    // screen, not one that was never laid out or painted.
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    // A QPointer turns null when its object is destroyed. No event loop runs between
    // setDravoContents() and the check, so the old model must be deleted during the call and not
    // merely scheduled for deletion.
    QPointer<KivDravoGui_TreeModel> constructed = panel.getTreeModel();

    panel.setDravoContents(document(kTwoModules));
    QVERIFY(!constructed);
    QPointer<KivDravoGui_TreeModel> first = panel.getTreeModel();
    QCOMPARE(first->rowCount(), 2);

    panel.setDravoContents(document(second.isEmpty() ? nullptr : second.constData()));
    QVERIFY(!first);
    KivDravoGui_TreeModel* model = panel.getTreeModel();
    QVERIFY(model);
    // The tester examines the model as soon as it is constructed, and in Fatal mode an
    // inconsistency aborts the program instead of just failing this row.
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Two replacements have happened by now, yet just one model may remain as a child. Leftover
    // models would pile up under the panel with each new document.
    const QList<KivDravoGui_TreeModel*> models =
        panel.findChildren<KivDravoGui_TreeModel*>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(models, QList<KivDravoGui_TreeModel*>{model});

    KivDravoGui_TreeView* view = panel.getTreeView();
    QCOMPARE(view->model(), model);
    QCOMPARE(view->itemDelegate(), panel.getItemDelegate());
    QCOMPARE(view->model()->rowCount(), rows);
    QCOMPARE(view->model()->headerData(0, Qt::Horizontal).toString(), firstHeader);
    if (rows == 3)
        QCOMPARE(view->model()->index(2, 0).data().toString(), QStringLiteral("z"));
    // The hint stays the same whatever the number of rows, and it differs from the 400 by 300 the
    // panel was resized to.
    QCOMPARE(panel.sizeHint(), QSize(300, 300));
    // The view still paints the replaced rows.
    QVERIFY(!view->grab().isNull());
}

// The constructor makes the new panel current, and the destructor clears the pointer without
// falling back to an older panel. Callers must therefore expect null even while other panels are
// alive.
void tst_KivDravoGui_DisplayPanel::currentPanelIsClearedByAnyDestruction()
{
    // Holds only if the panels of the tests before this one are already destroyed.
    QCOMPARE(KivDravoGui_DisplayPanel::getDisplayPanelInstance(), nullptr);
    std::unique_ptr<KivDravoGui_DisplayPanel> first(new KivDravoGui_DisplayPanel(Sova::XUID(1)));
    QCOMPARE(KivDravoGui_DisplayPanel::getDisplayPanelInstance(), first.get());
    std::unique_ptr<KivDravoGui_DisplayPanel> second(new KivDravoGui_DisplayPanel(Sova::XUID(2)));
    QCOMPARE(KivDravoGui_DisplayPanel::getDisplayPanelInstance(), second.get());

    // The first panel is still alive here, as its id shows below, but it does not become current
    // again.
    second.reset();
    QCOMPARE(KivDravoGui_DisplayPanel::getDisplayPanelInstance(), nullptr);
    QCOMPARE(first->getID().word(0), 1u);

    std::unique_ptr<KivDravoGui_DisplayPanel> third(new KivDravoGui_DisplayPanel(Sova::XUID(3)));
    QCOMPARE(KivDravoGui_DisplayPanel::getDisplayPanelInstance(), third.get());
    // Destroying a panel that is not the current one clears the pointer too.
    first.reset();
    QCOMPARE(KivDravoGui_DisplayPanel::getDisplayPanelInstance(), nullptr);
}

// Works through the interface reference, so the calls take the same virtual path a host would use.
// It separates the operations with an effect, such as the process flag, from those the panel
// accepts and ignores.
void tst_KivDravoGui_DisplayPanel::interfaceOperations()
{
    KivDravoGui_DisplayPanel panel(Sova::XUID(5, 6, 7, 8));
    KivDravoGui_IWidget& widget = panel;
    panel.setDravoContents(document(kTwoModules));

    // The settings are accepted but not kept: reading them back gives an empty string, not the
    // text passed in.
    widget.setGuiSettings("<settings a=\"1\"/>");
    QVERIFY(widget.getGuiSettings().empty());

    QVERIFY(!widget.getProcessRunning());
    widget.setProcessRunning(true);
    QVERIFY(widget.getProcessRunning());
    widget.setProcessRunning(false);
    QVERIFY(!widget.getProcessRunning());

    // The operations the panel does not implement change nothing it shows.
    widget.updateAll("all");
    widget.updateItem("item");
    widget.addItem("item");
    widget.removeItem("item");
    widget.highlightRow("row");
    widget.setLegendVisible(true);
    widget.setHidePConnections(true);
    widget.setConfigModule(true);
    widget.setAutoBusConnection(true);
    // setDravoData is the interface's default: it does not replace the contents.
    KivDravoGui_TreeModel* model = panel.getTreeModel();
    widget.setDravoData(document(kOtherColumn));
    // The same pointer and two rows show that nothing was replaced. kOtherColumn would have given
    // three rows, as the table of setDravoContentsReplacesModel_data() says.
    QCOMPARE(panel.getTreeModel(), model);
    QCOMPARE(model->rowCount(), 2);
    QVERIFY(widget.getID() == Sova::XUID(5, 6, 7, 8));
    QCOMPARE(panel.sizeHint(), QSize(300, 300));
    QVERIFY(buttonsOf(panel).isEmpty());
}

// A flat start presses the view button and an expanded start checks the expand button. For
// example, flat = true and collapsed = false expect viewDown = true and expandChecked = true. The
// plain row does not use its flat and collapsed values.
void tst_KivDravoGui_DisplayPanel::buttonLayouts_data()
{
    QTest::addColumn<bool>("plain");  // _insertTreeButtons() rather than the two-argument one
    QTest::addColumn<bool>("flat");
    QTest::addColumn<bool>("collapsed");
    QTest::addColumn<bool>("viewDown");
    QTest::addColumn<QString>("viewTip");
    QTest::addColumn<QByteArray>("viewPicture");
    QTest::addColumn<bool>("expandChecked");
    QTest::addColumn<QString>("expandTip");
    QTest::addColumn<QByteArray>("expandPicture");

    // Each tooltip names what a click would do next, not the present state, so a flat view offers
    // the hierarchical one.
    const QString flatTip = QStringLiteral("Change to Flat View");
    const QString hierarchicalTip = QStringLiteral("Change to Hierarchical View");
    const QString expandTip = QStringLiteral("Expand All Tree Nodes");
    const QString collapseTip = QStringLiteral("Collapse All Tree Nodes");
    QTest::newRow("plain") << true << false << false << false << flatTip << QByteArray("views") << false
                           << expandTip << QByteArray("expandAll");
    // Both view icons of the two-argument insertion come from "views".
    QTest::newRow("flat, collapsed") << false << true << true << true << hierarchicalTip << QByteArray("views")
                                     << false << expandTip << QByteArray("expandAll");
    QTest::newRow("flat, expanded") << false << true << false << true << hierarchicalTip << QByteArray("views")
                                    << true << collapseTip << QByteArray("collapseAll");
    QTest::newRow("hierarchical, collapsed") << false << false << true << false << flatTip << QByteArray("views")
                                             << false << expandTip << QByteArray("expandAll");
    QTest::newRow("hierarchical, expanded") << false << false << false << false << flatTip << QByteArray("views")
                                            << true << collapseTip << QByteArray("collapseAll");
}

// Inserts the buttons one way or the other, checks what both ways share, then their places in the
// layouts, and last the state that depends on the row.
void tst_KivDravoGui_DisplayPanel::buttonLayouts()
{
    QFETCH(bool, plain);
    QFETCH(bool, flat);
    QFETCH(bool, collapsed);
    QFETCH(bool, viewDown);
    QFETCH(QString, viewTip);
    QFETCH(QByteArray, viewPicture);
    QFETCH(bool, expandChecked);
    QFETCH(QString, expandTip);
    QFETCH(QByteArray, expandPicture);

    KivDravoGui_DisplayPanel panel(Sova::XUID(1));
    if (plain)
        Access::insertButtons(panel);
    else
        Access::insertButtons(panel, flat, collapsed);

    QPushButton* view = Access::viewButton(panel);
    QPushButton* expand = Access::expandButton(panel);
    QVERIFY(view);
    QVERIFY(expand);
    QCOMPARE(buttonsOf(panel), (QList<QPushButton*>{view, expand}));
    for (QPushButton* button : {view, expand}) {
        QVERIFY(button->text().isEmpty());
        QVERIFY(button->isFlat());
        QCOMPARE(button->minimumSize(), QSize(16, 16));
        QCOMPARE(button->maximumSize(), QSize(16, 16));
        QVERIFY(!button->icon().isNull());
    }
    // The view button keeps its state in isDown() alone, because it cannot be checked. The expand
    // button carries a real checked state, which drives toggleTreeNodes().
    QVERIFY(!view->isCheckable());
    QVERIFY(expand->isCheckable());

    // The plain insertion puts the buttons after the stretch; the other one into the boxes.
    QHBoxLayout* row = Access::buttonRow(panel);
    if (plain) {
        // The row starts with three items: the two boxes at 0 and 1 and the stretch at 2. The
        // plain insertion appends the buttons at 3 and 4 and leaves the boxes empty.
        QCOMPARE(row->count(), 5);
        QVERIFY(row->itemAt(2)->spacerItem());
        QCOMPARE(row->indexOf(view), 3);
        QCOMPARE(row->indexOf(expand), 4);
        QCOMPARE(Access::viewButtonBox(panel)->count(), 0);
        QCOMPARE(Access::expandButtonBox(panel)->count(), 0);
    } else {
        QCOMPARE(row->count(), 3);
        QCOMPARE(Access::viewButtonBox(panel)->indexOf(view), 0);
        QCOMPARE(Access::expandButtonBox(panel)->indexOf(expand), 0);
    }

    QCOMPARE(view->isDown(), viewDown);
    QCOMPARE(view->toolTip(), viewTip);
    QCOMPARE(iconImage(view->icon()), pictureImage(viewPicture.constData()));

    // An expanded start checks the expand button by an animated click.
    QTRY_COMPARE(expand->isChecked(), expandChecked);
    // Tooltip and icon are compared only after the wait above, since the toggle that the click
    // causes is what changes them.
    QVERIFY(!expand->isDown());
    QCOMPARE(expand->toolTip(), expandTip);
    QCOMPARE(iconImage(expand->icon()), pictureImage(expandPicture.constData()));
    QVERIFY(!m_messages.contains(QStringLiteral("Could not load an image of [ views ] of any format\n")));
}

// Follows the animated click of an expanded start to the overridden slot, then shows that a
// collapsed start leaves the first toggle to the user.
void tst_KivDravoGui_DisplayPanel::animatedClickReachesToggleTreeNodes()
{
    RecordingPanel panel;
    Access::insertButtons(panel, false, false);
    QPushButton* expand = Access::expandButton(panel);
    // The click is scheduled: pressed now, released (and so toggled) later.
    QVERIFY(panel.toggles.isEmpty());
    QVERIFY(!expand->isChecked());

    // The release comes from a timer, so the macro has to run the event loop until the one call
    // with true has arrived.
    QTRY_COMPARE(panel.toggles, QList<bool>{true});
    QVERIFY(expand->isChecked());
    QCOMPARE(expand->toolTip(), QStringLiteral("Collapse All Tree Nodes"));

    // A collapsed start schedules nothing: a click of the user is the first toggle.
    RecordingPanel collapsedPanel;
    Access::insertButtons(collapsedPanel, false, true);
    // The simulated click presses and releases before it returns, so no waiting is needed here.
    QTest::mouseClick(Access::expandButton(collapsedPanel), Qt::LeftButton);
    QCOMPARE(collapsedPanel.toggles, QList<bool>{true});
}

// Expanding or collapsing the nodes is not part of the slot: it changes the button's tooltip and
// icon, and the tree stays as it was.
void tst_KivDravoGui_DisplayPanel::toggleTreeNodesChangesOnlyTheButton()
{
    KivDravoGui_DisplayPanel panel(Sova::XUID(1));
    panel.setDravoContents(document(kTwoModules));
    Access::insertButtons(panel);
    QPushButton* expand = Access::expandButton(panel);
    KivDravoGui_TreeView* view = panel.getTreeView();
    const QModelIndex module = view->model()->index(0, 0);
    // Without children the module could not be expanded in any case, and the isExpanded() check
    // below would prove nothing.
    QVERIFY(view->model()->hasChildren(module));

    QTest::mouseClick(expand, Qt::LeftButton);
    QVERIFY(expand->isChecked());
    QCOMPARE(expand->toolTip(), QStringLiteral("Collapse All Tree Nodes"));
    QCOMPARE(iconImage(expand->icon()), pictureImage("collapseAll"));
    QVERIFY(!view->isExpanded(module));

    QTest::mouseClick(expand, Qt::LeftButton);
    QVERIFY(!expand->isChecked());
    QCOMPARE(expand->toolTip(), QStringLiteral("Expand All Tree Nodes"));
    QCOMPARE(iconImage(expand->icon()), pictureImage("expandAll"));

    // Called directly, the slot follows its argument, not the button's state.
    Access::toggleTreeNodes(panel, true);
    // The tooltip now offers to collapse while the button is still unchecked, so a direct call can
    // leave the two out of step.
    QCOMPARE(expand->toolTip(), QStringLiteral("Collapse All Tree Nodes"));
    QVERIFY(!expand->isChecked());
}

// The expected tooltip depends on pressed alone. Both values of flat are listed to show that the
// way the buttons were inserted plays no part.
void tst_KivDravoGui_DisplayPanel::toggleViewFollowsViewButton_data()
{
    QTest::addColumn<bool>("flat");
    QTest::addColumn<bool>("pressed");
    QTest::addColumn<QString>("viewTip");
    QTest::newRow("hierarchical, pressed") << false << true << QStringLiteral("Change to Hierarchical View");
    QTest::newRow("hierarchical, released") << false << false << QStringLiteral("Change to Flat View");
    QTest::newRow("flat, pressed") << true << true << QStringLiteral("Change to Hierarchical View");
    QTest::newRow("flat, released") << true << false << QStringLiteral("Change to Flat View");
}

// setViewButtonPressed() sets the down state and the tooltip, and toggleView() then reads the down
// state to enable or disable the expand button. With pressed = true the expand button is first
// disabled, then enabled again after the second round.
void tst_KivDravoGui_DisplayPanel::toggleViewFollowsViewButton()
{
    QFETCH(bool, flat);
    QFETCH(bool, pressed);
    QFETCH(QString, viewTip);

    KivDravoGui_DisplayPanel panel(Sova::XUID(1));
    Access::insertButtons(panel, flat, true);
    QPushButton* view = Access::viewButton(panel);
    QPushButton* expand = Access::expandButton(panel);
    // An unchanged cache key shows that the icon was left alone rather than loaded again.
    const qint64 iconKey = view->icon().cacheKey();

    panel.setViewButtonPressed(pressed);
    QCOMPARE(view->isDown(), pressed);
    QCOMPARE(view->toolTip(), viewTip);
    QCOMPARE(view->icon().cacheKey(), iconKey);

    Access::toggleView(panel);
    QCOMPARE(expand->isEnabled(), !pressed);
    // Invoked by name, as a slot.
    panel.setViewButtonPressed(!pressed);
    // Returns false if there is no slot of that name. Panel and caller share a thread, so the slot
    // has run by the time this returns.
    QVERIFY(QMetaObject::invokeMethod(&panel, "toggleView"));
    QCOMPARE(expand->isEnabled(), pressed);
}

// Starts with the view button down and the expand button disabled, so the enabled state at the end
// can only come from the click.
void tst_KivDravoGui_DisplayPanel::clickingViewButtonEnablesExpandButton()
{
    KivDravoGui_DisplayPanel panel(Sova::XUID(1));
    Access::insertButtons(panel);
    QPushButton* view = Access::viewButton(panel);
    QPushButton* expand = Access::expandButton(panel);
    panel.setViewButtonPressed(true);
    Access::toggleView(panel);
    QVERIFY(!expand->isEnabled());

    // The spy must be connected before the click, since it records only signals emitted
    // afterwards.
    QSignalSpy clicked(view, &QPushButton::clicked);
    QVERIFY(clicked.isValid());
    QTest::mouseClick(view, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    // Released, the view button is no longer down, so the expand button is enabled.
    QVERIFY(!view->isDown());
    QVERIFY(expand->isEnabled());
}

// Until buttons are inserted the panel's two button pointers are null. The slots and
// setViewButtonPressed() have to cope with that and must not create buttons on their own.
void tst_KivDravoGui_DisplayPanel::slotsWithoutButtonsDoNothing()
{
    KivDravoGui_DisplayPanel panel(Sova::XUID(1));
    Access::toggleView(panel);
    Access::toggleTreeNodes(panel, true);
    Access::toggleTreeNodes(panel, false);
    panel.setViewButtonPressed(true);
    QVERIFY(!Access::viewButton(panel));
    QVERIFY(!Access::expandButton(panel));
    QVERIFY(buttonsOf(panel).isEmpty());
}

void tst_KivDravoGui_DisplayPanel::insertingTwiceAddsSecondPair()
{
    KivDravoGui_DisplayPanel panel(Sova::XUID(1));
    Access::insertButtons(panel);
    QPushButton* firstView = Access::viewButton(panel);
    Access::insertButtons(panel, true, true);
    QCOMPARE(buttonsOf(panel).size(), 4);
    QVERIFY(Access::viewButton(panel) != firstView);
    // The slots act on the pair inserted last.
    panel.setViewButtonPressed(false);
    // The first button had this tooltip from the start. The second was inserted flat, with the
    // hierarchical tooltip, so its change to the flat one shows which pair the call reached.
    QCOMPARE(firstView->toolTip(), QStringLiteral("Change to Flat View"));
    QCOMPARE(Access::viewButton(panel)->toolTip(), QStringLiteral("Change to Flat View"));
}

// Buttons without pictures must still work: they exist, carry tooltips and react to clicks, while
// each picture that fails to load is reported by name.
void tst_KivDravoGui_DisplayPanel::missingPicturesGiveButtonsWithoutIcons()
{
    // Takes back what init() set, and it must happen before the insertion because that is when the
    // icons are loaded.
    qunsetenv("VANTIR");
    KivDravoGui_DisplayPanel panel(Sova::XUID(1));
    Access::insertButtons(panel, false, true);
    QPushButton* view = Access::viewButton(panel);
    QPushButton* expand = Access::expandButton(panel);
    QVERIFY(view);
    QVERIFY(expand);
    QVERIFY(view->icon().isNull());
    QVERIFY(expand->icon().isNull());
    QCOMPARE(view->toolTip(), QStringLiteral("Change to Flat View"));
    QVERIFY(m_messages.contains(QStringLiteral("Could not load an image of [ views ] of any format\n")));
    QVERIFY(m_messages.contains(QStringLiteral("Could not load an image of [ expandAll ] of any format\n")));

    // The slot tries to load another picture here and fails as well. The tooltip changes all the
    // same.
    QTest::mouseClick(expand, Qt::LeftButton);
    QCOMPARE(expand->toolTip(), QStringLiteral("Collapse All Tree Nodes"));
    QVERIFY(expand->icon().isNull());
}

// Supplies main() with the QApplication that widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_KivDravoGui_DisplayPanel)
#include "tst_KivDravoGui_DisplayPanel.moc"
