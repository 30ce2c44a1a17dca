// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

// What a host reaches without subclassing or walking rows: the panel's model
// in spies and queued connections, rows by id, the panel's model factory and
// the model's signal for button cells.
#include <KivDravoGui_DisplayPanel.h>
#include <KivDravoGui_ItemDelegate.h>
#include <KivDravoGui_TreeModel.h>
#include <KivDravoGui_TreeView.h>

#include "support/TestSupport.h"

#include <QPointer>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QtTest>

#include <functional>
#include <memory>

using KivDravoGui::KivDravoGui_DisplayPanel;
using KivDravoGui::KivDravoGui_TreeModel;
using KivDravoTest::document;

namespace {

// Ids that repeat, a row placed before an earlier sibling by its row index,
// letter case, a non-ASCII id, and a set without id.
const char* const kIds = R"(
<SET CLASS="DESIGN" ID="root">
  <SET CLASS="MODULE" ID="m1">
    <VARIABLE VIEWDISP="Name" VALUE="first m1"/>
    <SET ID="later" ROW_INDEX="1">
      <VARIABLE VIEWDISP="Name" VALUE="later, first in the document"/>
    </SET>
    <SET ID="x" ROW_INDEX="0">
      <VARIABLE VIEWDISP="Name" VALUE="x in m1"/>
      <VARIABLE VIEWDISP="Value" VALUE="1"/>
    </SET>
  </SET>
  <SET ID="x">
    <VARIABLE VIEWDISP="Name" VALUE="top-level x"/>
  </SET>
  <SET ID="later">
    <VARIABLE VIEWDISP="Name" VALUE="top-level later"/>
  </SET>
  <SET ID="Größe">
    <VARIABLE VIEWDISP="Name" VALUE="size"/>
  </SET>
  <SET>
    <VARIABLE VIEWDISP="Name" VALUE="no id"/>
  </SET>
</SET>)";

// Column 1 holds a button with choices, an interrupt range, a text box and a check box.
const char* const kButtons = R"(
<SET CLASS="DESIGN" ID="root">
  <SET ID="filler">
    <VARIABLE VIEWDISP="Name" VALUE="filler"/>
  </SET>
  <SET ID="button">
    <VARIABLE VIEWDISP="Name" VALUE="button"/>
    <VARIABLE VIEWDISP="Value" VIEWTYPE="BUTTON" VALUE="Recalculate">
      <CHOICES><CHOICE NAME="now"/><CHOICE NAME="later"/></CHOICES>
    </VARIABLE>
  </SET>
  <SET ID="range">
    <VARIABLE VIEWDISP="Name" VALUE="range"/>
    <VARIABLE VIEWDISP="Value" VIEWTYPE="DROPDOWN" VALUE="3" IS_INTERRUPT="TRUE" IS_RANGE="TRUE"/>
  </SET>
  <SET ID="text">
    <VARIABLE VIEWDISP="Name" VALUE="text"/>
    <VARIABLE VIEWDISP="Value" VIEWTYPE="TEXTBOX" VALUE="t"/>
  </SET>
  <SET ID="check">
    <VARIABLE VIEWDISP="Name" VALUE="check"/>
    <VARIABLE VIEWDISP="Value" VIEWTYPE="CHECKBOX" VALUE="FALSE"/>
  </SET>
</SET>)";

// Takes the panel's model through a connection made by name.
class Receiver : public QObject
{
    Q_OBJECT
public:
    QList<KivDravoGui_TreeModel*> models;
public Q_SLOTS:
    // The parameter type is spelled with its full namespace because a connection made with SIGNAL
    // and SLOT matches signatures as text.
    void take(KivDravoGui::KivDravoGui_TreeModel* model) { models << model; }
};

// A host's model that handles button cells by overriding the hook; it records
// what the hook saw and when, and can replace the panel's model from it.
class ButtonModel : public KivDravoGui_TreeModel
{
public:
    using KivDravoGui_TreeModel::KivDravoGui_TreeModel;
    // Records the id, choices and value before anything else happens, so the entry stands even
    // when the reload below ends this model's life. The log pointer is used unchecked: a test that
    // edits a button cell must set it first.
    void handleButtonEvent(QModelIndex& index, QWidget*, QStringList choices, QString value) const override
    {
        log->append(QStringLiteral("hook %1 %2 %3").arg(idAt(index), choices.join(QLatin1Char(',')), value));
        // Must stay the last step. The callback may replace the panel's model, which deletes this
        // object, so no member may be touched after it returns.
        if (reload)
            reload();
    }
    // Borrowed from the test, which must keep the list alive as long as the model can be clicked.
    QStringList* log = nullptr;
    // Empty by default, and then the hook only records.
    std::function<void()> reload;
};

// A panel over \a xml whose view shows its model behind a proxy that hides the first row, so that
// proxy rows differ from the model's.
struct ProxiedPanel
{
    // The order matters: the factory and the connection are in place before the document is set,
    // because setting it makes the model and emits modelReplaced. Done later, the first model
    // would be a plain one and the proxy would stay without a source.
    explicit ProxiedPanel(const char* xml, KivDravoGui_DisplayPanel::ModelFactory factory = nullptr)
        : panel(Sova::XUID(1))
    {
        panel.setModelFactory(std::move(factory));
        // Runs again for each new document, so the proxy follows the current model and the view
        // goes back to the proxy after every replacement.
        QObject::connect(&panel, &KivDravoGui_DisplayPanel::modelReplaced, &proxy,
                         [this](KivDravoGui_TreeModel* model) {
                             proxy.setSourceModel(model);
                             panel.getTreeView()->setModel(&proxy);
                         });
        // The negative lookahead accepts any name except exactly "filler" or "first m1". In
        // kButtons this drops model row 0, so the button set is row 1 in the model but row 0 in
        // the proxy, and the range set is 2 against 1.
        proxy.setFilterRegularExpression(QStringLiteral("^(?!filler$|first m1$)"));
        // A rejected row then stays visible as long as some row below it is accepted, so hiding a
        // parent's name does not hide its children.
        proxy.setRecursiveFilteringEnabled(true);
        panel.setDravoContents(document(xml));
    }
    QModelIndex cell(const char* id, int column)
    {
        // The view and the model are asked for anew at each call, so this also works after the
        // panel has changed its model.
        return KivDravoTest::viewCell(*panel.getTreeView(), *panel.getTreeModel(), id, column);
    }
    // Starts editing \a index as the view's edit delay does; true when that opened an editor.
    bool edit(const QModelIndex& index)
    {
        // Button and check box cells act inside createEditor itself and return null, so this call
        // alone is the click. An editor that does open is deleted on return.
        std::unique_ptr<QWidget> editor(panel.getItemDelegate()->createEditor(panel.getTreeView()->viewport(),
                                                                              QStyleOptionViewItem(), index));
        return editor != nullptr;
    }

    KivDravoGui_DisplayPanel panel;
    // Declared after the panel and so destroyed before it, which also ends the modelReplaced
    // connection that has the proxy as its context.
    QSortFilterProxyModel proxy;
};

} // namespace

class tst_KivDravoGui_HostHooks : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // First: no test before it has used the model's pointer type.
    void modelReplacedInSpyAndQueuedConnection();

    // QtTest runs a function ending in _data first and then calls the test of the same name once
    // for each row it added.
    void indexOfId_data();
    void indexOfId();
    void idAt_data();
    void idAt();
    void idAtOfOtherModelsIsEmpty();

    void panelWithoutFactoryMakesPlainModel();
    void panelMakesModelsWithFactory();
    void buttonCellsSignal_data();
    void buttonCellsSignal();
    void noButtonSignalForOtherCells();
    void noButtonSignalWhenHookReplacesModel();
};

// Checks one signal along two paths: the spy gets it directly, during setDravoContents, while the
// receiver gets it from the event loop, for which the argument must be copied as a registered
// type.
void tst_KivDravoGui_HostHooks::modelReplacedInSpyAndQueuedConnection()
{
    KivDravoGui_DisplayPanel panel(Sova::XUID(1));
    QSignalSpy spy(&panel, &KivDravoGui_DisplayPanel::modelReplaced);
    QVERIFY(spy.isValid());
    Receiver receiver;
    // By name, as Designer-made and older hosts connect: only a registered type can be queued so.
    QVERIFY(connect(&panel, SIGNAL(modelReplaced(KivDravoGui::KivDravoGui_TreeModel*)), &receiver,
                    SLOT(take(KivDravoGui::KivDravoGui_TreeModel*)), Qt::QueuedConnection));

    panel.setDravoContents(document(KivDravoTest::kTwoModules));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).size(), 1);
    // value() gives null when the variant holds no such pointer, so this checks the recorded type
    // as well as the object.
    QCOMPARE(spy.at(0).at(0).value<KivDravoGui_TreeModel*>(), panel.getTreeModel());
    QVERIFY(receiver.models.isEmpty()); // queued: not yet
    // Runs the event loop until the slot has been called. No other document may be set before
    // that: the queued argument is a bare pointer and would outlive its model.
    QTRY_COMPARE(receiver.models.size(), 1);
    QCOMPARE(receiver.models.at(0), panel.getTreeModel());
}

// lookup by id

void tst_KivDravoGui_HostHooks::indexOfId_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name"); // the Name cell of the row found; null: none
    QTest::newRow("one set") << QStringLiteral("m1") << QStringLiteral("first m1");
    // The id x stands under m1 and again at the top level. The nested one comes first in the
    // document and wins; a search level by level would find "top-level x" instead.
    QTest::newRow("nested before top-level") << QStringLiteral("x") << QStringLiteral("x in m1");
    QTest::newRow("document order, not row order")
        << QStringLiteral("later") << QStringLiteral("later, first in the document");
    QTest::newRow("non-ASCII") << QStringLiteral("Größe") << QStringLiteral("size");
    QTest::newRow("letter case counts") << QStringLiteral("M1") << QString();
    QTest::newRow("missing") << QStringLiteral("nowhere") << QString();
    // kIds does hold a set without an id, yet an empty id must not find it.
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("the root is no row") << QStringLiteral("root") << QString();
}

void tst_KivDravoGui_HostHooks::indexOfId()
{
    QFETCH(QString, id);
    QFETCH(QString, name);
    KivDravoGui_TreeModel model;
    model.setDravoContents(document(kIds));
    const QModelIndex found = model.indexOfId(id);
    // A null name, not just an empty one, marks the rows that expect no match.
    if (name.isNull()) {
        QVERIFY(!found.isValid());
        return;
    }
    QVERIFY(found.isValid());
    QVERIFY(found.model() == &model);
    QCOMPARE(found.column(), 0);
    QCOMPARE(found.data().toString(), name);
    // The way back: the index found must give the same id again.
    QCOMPARE(model.idAt(found), id);
}

void tst_KivDravoGui_HostHooks::idAt_data()
{
    QTest::addColumn<bool>("proxied");
    QTest::newRow("model's index") << false;
    QTest::newRow("proxy's index") << true;
}

void tst_KivDravoGui_HostHooks::idAt()
{
    QFETCH(bool, proxied);
    KivDravoGui_TreeModel model;
    model.setDravoContents(document(kIds));
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    // Sorted by name, descending: the proxy's rows are in another order than the model's.
    proxy.sort(0, Qt::DescendingOrder);
    // The cast gives both branches a common base type; without it the two pointer types would not
    // fit one conditional expression.
    const QAbstractItemModel* shown = proxied ? static_cast<QAbstractItemModel*>(&proxy) : &model;

    QStringList ids;
    for (int row = 0; row < shown->rowCount(); ++row)
        ids << model.idAt(shown->index(row, 0));
    // Descending by name gives "top-level x", "top-level later", "size", "no id", "first m1". So
    // m1 moves from row 0 to row 4, and the set without id yields an empty string in either order.
    if (proxied)
        QCOMPARE(ids, (QStringList{QStringLiteral("x"), QStringLiteral("later"), QStringLiteral("Größe"), QString(),
                                   QStringLiteral("m1")}));
    else
        QCOMPARE(ids, (QStringList{QStringLiteral("m1"), QStringLiteral("x"), QStringLiteral("later"),
                                   QStringLiteral("Größe"), QString()}));

    // Any column of the row, and a row below the top level.
    const QModelIndex m1 = shown->index(proxied ? 4 : 0, 0);
    QCOMPARE(model.idAt(m1.sibling(m1.row(), 1)), QStringLiteral("m1"));
    // Row 0 below m1 is x in both cases: in the model because of its ROW_INDEX of 0, in the proxy
    // because "x in m1" sorts before "later, first in the document" when descending.
    QCOMPARE(model.idAt(shown->index(0, 0, m1)), QStringLiteral("x"));
    QVERIFY(model.idAt(QModelIndex()).isEmpty());
}

void tst_KivDravoGui_HostHooks::idAtOfOtherModelsIsEmpty()
{
    KivDravoGui_TreeModel model;
    model.setDravoContents(document(kIds));
    KivDravoGui_TreeModel other;
    // The same document on purpose: an index taken for the model's own by its position alone would
    // answer "m1" instead of nothing.
    other.setDravoContents(document(kIds));
    QSortFilterProxyModel overOther;
    overOther.setSourceModel(&other);
    QStandardItemModel plain(1, 1);

    QVERIFY(model.idAt(other.index(0, 0)).isEmpty());
    QVERIFY(model.idAt(overOther.index(0, 0)).isEmpty());
    QVERIFY(model.idAt(plain.index(0, 0)).isEmpty());
    // The same proxy index does answer when its own model is asked, so the empty results above
    // come from the model not matching, not from a bad index.
    QCOMPARE(other.idAt(overOther.index(0, 0)), QStringLiteral("m1"));
}

// the panel's model factory

void tst_KivDravoGui_HostHooks::panelWithoutFactoryMakesPlainModel()
{
    KivDravoGui_DisplayPanel panel(Sova::XUID(1));
    // An empty function and a factory that returns null must both end in the plain model. Both
    // rounds use one panel, so the second also replaces a model.
    for (const KivDravoGui_DisplayPanel::ModelFactory& factory :
         {KivDravoGui_DisplayPanel::ModelFactory(),
          KivDravoGui_DisplayPanel::ModelFactory([](QObject*) -> KivDravoGui_TreeModel* { return nullptr; })}) {
        panel.setModelFactory(factory);
        panel.setDravoContents(document(KivDravoTest::kTwoModules));
        KivDravoGui_TreeModel* model = panel.getTreeModel();
        QCOMPARE(model->metaObject(), &KivDravoGui_TreeModel::staticMetaObject);
        // The cast reaches QObject::parent(), the owner; the parent(index) of item models hides
        // it.
        QVERIFY(static_cast<QObject*>(model)->parent() == &panel);
        QVERIFY(panel.getTreeView()->model() == model);
        QCOMPARE(model->rowCount(), 2);
    }
}

void tst_KivDravoGui_HostHooks::panelMakesModelsWithFactory()
{
    KivDravoGui_DisplayPanel panel(Sova::XUID(1));
    QList<QObject*> parents;
    QObject elsewhere;
    // The parent is noted before the size is tested, so size 2 means the second call: the first
    // model gets the panel as its parent, the second gets the other object.
    panel.setModelFactory([&](QObject* parent) -> KivDravoGui_TreeModel* {
        parents << parent;
        // A model the factory parents elsewhere still becomes the panel's.
        return new ButtonModel(parents.size() == 2 ? &elsewhere : parent);
    });
    QVERIFY(panel.getTreeModel()); // the constructor's plain model stays until a document comes
    QCOMPARE(parents.size(), 0);

    panel.setDravoContents(document(KivDravoTest::kTwoModules));
    QPointer<KivDravoGui_TreeModel> first = panel.getTreeModel();
    // ButtonModel has no Q_OBJECT and so reports its base's meta object; only a dynamic_cast tells
    // the two classes apart.
    QVERIFY(dynamic_cast<ButtonModel*>(first.data()));
    panel.setDravoContents(document(kButtons));
    // Checked without running the event loop, so the old model must be gone by the time
    // setDravoContents returns.
    QVERIFY(!first); // deleted as the panel's own
    KivDravoGui_TreeModel* second = panel.getTreeModel();
    QVERIFY(dynamic_cast<ButtonModel*>(second));
    QVERIFY(static_cast<QObject*>(second)->parent() == &panel);
    QVERIFY(panel.getTreeView()->model() == second);
    QVERIFY(panel.getTreeView()->itemDelegate() == panel.getItemDelegate());
    QCOMPARE(second->rowCount(), 5);
    QCOMPARE(parents, (QList<QObject*>{&panel, &panel}));
    // The second model was taken away from this object, so its destruction cannot delete the
    // panel's model.
    QVERIFY(elsewhere.children().isEmpty());
}

// button cells

void tst_KivDravoGui_HostHooks::buttonCellsSignal_data()
{
    QTest::addColumn<bool>("subclassed");
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<QString>("choices");
    QTest::addColumn<QString>("value");
    QTest::newRow("button, plain model") << false << QByteArray("button") << QStringLiteral("now,later")
                                         << QStringLiteral("Recalculate");
    QTest::newRow("button, hook overridden") << true << QByteArray("button") << QStringLiteral("now,later")
                                             << QStringLiteral("Recalculate");
    // The range cell has no CHOICES; its value 3 arrives both as the single choice and as the
    // value.
    QTest::newRow("interrupt range, plain model") << false << QByteArray("range") << QStringLiteral("3")
                                                  << QStringLiteral("3");
    QTest::newRow("interrupt range, hook overridden") << true << QByteArray("range") << QStringLiteral("3")
                                                      << QStringLiteral("3");
}

void tst_KivDravoGui_HostHooks::buttonCellsSignal()
{
    QFETCH(bool, subclassed);
    QFETCH(QByteArray, id);
    QFETCH(QString, choices);
    QFETCH(QString, value);
    QStringList log;
    KivDravoGui_DisplayPanel::ModelFactory factory;
    if (subclassed) {
        factory = [&log](QObject* parent) {
            auto* model = new ButtonModel(parent);
            model->log = &log;
            return model;
        };
    }
    ProxiedPanel window(kButtons, factory);
    KivDravoGui_TreeModel* model = window.panel.getTreeModel();
    // The lambda uses locals by reference. That holds because the window, and the model with it,
    // is destroyed before the log, which is declared earlier.
    connect(model, &KivDravoGui_TreeModel::buttonClicked, this,
            [&](const QModelIndex& index, const QStringList& signalChoices, const QString& signalValue) {
                // The delegate was handed a proxy index, but the signal must carry the model's
                // own. A failure here leaves only the lambda, while the test is still marked as
                // failed.
                QVERIFY(index.model() == model);
                log << QStringLiteral("signal %1 %2 %3")
                           .arg(model->idAt(index), signalChoices.join(QLatin1Char(',')), signalValue);
                QCOMPARE(index, KivDravoTest::sourceCell(*model, id.constData(), 1));
            });

    const QModelIndex cell = window.cell(id.constData(), 1);
    QVERIFY(cell.model() == &window.proxy);
    // Guards the set-up: were both rows equal, an index passed on without mapping would go
    // unnoticed.
    QVERIFY(cell.row() != KivDravoTest::sourceCell(*model, id.constData(), 1).row());
    QVERIFY(!window.edit(cell));
    // A second click must report again, which is why the expected log holds each entry twice.
    QVERIFY(!window.edit(cell));

    const QString signal = QStringLiteral("signal %1 %2 %3").arg(QString::fromLatin1(id), choices, value);
    const QString hook = QStringLiteral("hook %1 %2 %3").arg(QString::fromLatin1(id), choices, value);
    // For a subclassed model the hook comes before the signal at each click, and overriding it
    // does not suppress the signal.
    if (subclassed)
        QCOMPARE(log, (QStringList{hook, signal, hook, signal}));
    else
        QCOMPARE(log, (QStringList{signal, signal}));
}

void tst_KivDravoGui_HostHooks::noButtonSignalForOtherCells()
{
    ProxiedPanel window(kButtons);
    QSignalSpy spy(window.panel.getTreeModel(), &KivDravoGui_TreeModel::buttonClicked);
    QVERIFY(window.edit(window.cell("text", 1)));
    QVERIFY(!window.edit(window.cell("check", 1))); // flipped, no editor
    // The same row as the button but its Name column: the cell decides, not the row.
    QVERIFY(!window.edit(window.cell("button", 0)));
    QCOMPARE(spy.count(), 0);
}

void tst_KivDravoGui_HostHooks::noButtonSignalWhenHookReplacesModel()
{
    // A "Reload" button: the hook gives the panel a new document, which deletes the clicked model.
    KivDravoGui_DisplayPanel* panel = nullptr;
    int reloads = 0;
    int signals_ = 0;
    QStringList log;
    // The factory runs again for the reloaded document, so the new model is counted too, and
    // signals_ staying 0 covers both models.
    ProxiedPanel window(kButtons, [&](QObject* parent) {
        auto* model = new ButtonModel(parent);
        model->log = &log;
        // Reads panel by reference at click time. It is still null while the window is being
        // constructed and is set right after, before the first click.
        model->reload = [&]() {
            ++reloads;
            // Last in the lambda, since this call deletes the model that holds the lambda itself.
            panel->setDravoContents(document(kButtons));
        };
        QObject::connect(model, &KivDravoGui_TreeModel::buttonClicked, [&]() { ++signals_; });
        return model;
    });
    panel = &window.panel;
    QPointer<KivDravoGui_TreeModel> clicked = panel->getTreeModel();
    window.edit(window.cell("button", 1));
    // Exactly one: the new model has the same reload callback, and the click must not carry on to
    // its button.
    QCOMPARE(reloads, 1);
    QVERIFY(!clicked);
    QCOMPARE(signals_, 0);
    QCOMPARE(panel->getTreeModel()->rowCount(), 5);
}

// The panel and its view are widgets and need a full application object, unlike a guiless test.
// The moc file is included below because classes with Q_OBJECT are defined in this source file.
QTEST_MAIN(tst_KivDravoGui_HostHooks)
#include "tst_KivDravoGui_HostHooks.moc"
