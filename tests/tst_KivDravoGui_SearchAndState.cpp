// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

// The search proxy, the arrangement saved with its rows named by id, the
// marks that follow a proxy, and the selection entries that
// applyViewSettings() matches to rows.
#include <KivDravoGui_SearchProxy.h>
#include <KivDravoGui_TreeModel.h>
#include <KivDravoGui_TreeView.h>

#include "support/TestSupport.h"

#include <Tessel/TesselInterface.h>

#include <QDataStream>
#include <QItemSelectionModel>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QtTest>

#include <memory>

using KivDravoGui::KivDravoGui_SearchProxy;
using KivDravoGui::KivDravoGui_TreeModel;
using KivDravoGui::KivDravoGui_TreeView;
using KivDravoTest::Handle;

class tst_KivDravoGui_SearchAndState : public QObject
{
    Q_OBJECT
private slots:
    // the search proxy
    void searchShowsMatchesAndAncestors_data();
    void searchShowsMatchesAndAncestors();
    void revealOpensMatchesAndClearingBringsBackTheArrangement_data();
    void revealOpensMatchesAndClearingBringsBackTheArrangement();
    void revealWithoutViewOnlyFilters();

    // the arrangement by id
    void stateKeepsRowsById_data();
    void stateKeepsRowsById();
    void firstVersionStateKeepsItsOwnMatching_data();
    void firstVersionStateKeepsItsOwnMatching();
    void readOnlyMarksBringBackACollapse_data();
    void readOnlyMarksBringBackACollapse();

    // marks that follow a proxy
    void marksFollowProxy_data();
    void marksFollowProxy();

    // selection entries
    void selectionEntriesMatch_data();
    void selectionEntriesMatch();
    void earlierOfTwoEntriesIsUsedUpBehindProxy();
};

namespace {

// Columns: Name (0), Value (1), Unit (2). Both modules hold a "regs" group
// with a "baud" set and no set has an instance variable, as in the register
// documents, so only the ids of a row and of the rows above it name it.
const char* const kRegisters = R"(
<SET CLASS="DESIGN" ID="root">
  <SET CLASS="MODULE" ID="uart" IS_EXPANDED="TRUE">
    <VARIABLE VIEWDISP="Name" VIEWTYPE="HEADER" VALUE="UART"/>
    <SET CLASS="GROUP" ID="regs" IS_EXPANDED="TRUE">
      <VARIABLE VIEWDISP="Name" VALUE="Registers"/>
      <SET CLASS="PARAM" ID="baud">
        <VARIABLE VIEWDISP="Name" VALUE="Baud"/>
        <VARIABLE VIEWDISP="Value" VIEWTYPE="TEXTBOX" VALUE="115200"/>
        <VARIABLE VIEWDISP="Unit" VALUE="bit/s"/>
      </SET>
      <SET CLASS="PARAM" ID="bits">
        <VARIABLE VIEWDISP="Name" VALUE="Bits"/>
        <VARIABLE VIEWDISP="Value" VIEWTYPE="TEXTBOX" VALUE="8"/>
      </SET>
    </SET>
  </SET>
  <SET CLASS="MODULE" ID="spi" IS_EXPANDED="TRUE">
    <VARIABLE VIEWDISP="Name" VIEWTYPE="HEADER" VALUE="SPI"/>
    <SET CLASS="GROUP" ID="regs" IS_EXPANDED="TRUE">
      <VARIABLE VIEWDISP="Name" VALUE="Registers"/>
      <SET CLASS="PARAM" ID="baud">
        <VARIABLE VIEWDISP="Name" VALUE="Clock"/>
        <VARIABLE VIEWDISP="Value" VIEWTYPE="TEXTBOX" VALUE="1000000"/>
        <VARIABLE VIEWDISP="Unit" VALUE="Hz"/>
      </SET>
    </SET>
  </SET>
  <SET CLASS="GROUP" ID="misc">
    <VARIABLE VIEWDISP="Name" VALUE="Misc"/>
    <SET CLASS="PARAM" ID="note">
      <VARIABLE VIEWDISP="Name" VALUE="Note"/>
      <VARIABLE VIEWDISP="Value" VIEWTYPE="TEXTBOX" VALUE="see UART"/>
    </SET>
  </SET>
</SET>)";

// Every row of kRegisters by its path of ids.
const char* const kPaths[] = {"uart", "uart/regs", "uart/regs/baud", "uart/regs/bits", "spi", "spi/regs",
                              "spi/regs/baud", "misc", "misc/note"};

QByteArray bytesOf(const Handle& contents)
{
    return QByteArray(Tessel::TesselInterface::writeToBuffer(contents).c_str());
}

// The tree-model row named by "id/id/...", from the top level down.
QModelIndex sourceRow(KivDravoGui_TreeModel& model, const QByteArray& path, int column = 0)
{
    QModelIndex row;
    for (const QByteArray& id : path.split('/')) {
        QModelIndex next;
        for (int child = 0; child < model.rowCount(row) && !next.isValid(); ++child) {
            if (model.idAt(model.index(child, 0, row)) == QString::fromUtf8(id))
                next = model.index(child, 0, row);
        }
        if (!next.isValid())
            return QModelIndex();
        row = next;
    }
    return row.siblingAtColumn(column);
}

enum class Shown
{
    TreeModel,
    Proxy,
    SearchProxy,
};

// A view over kRegisters (or \a xml), directly or behind a proxy.
struct Scene
{
    explicit Scene(Shown shown, bool readOnly = false, const char* xml = kRegisters)
        : contents(KivDravoTest::document(xml))
    {
        view.setExpandedMarksReadOnly(readOnly);
        model.setDravoContents(contents);
        if (shown == Shown::TreeModel) {
            view.setModel(&model);
        } else {
            proxy.reset(shown == Shown::SearchProxy ? new KivDravoGui_SearchProxy : new QSortFilterProxyModel);
            proxy->setRecursiveFilteringEnabled(true);
            proxy->setSourceModel(&model);
            view.setModel(proxy.get());
        }
        view.resize(400, 300);
        view.show();
        view.applyViewSettings();
    }
    QModelIndex row(const QByteArray& path, int column = 0)
    {
        const QModelIndex source = sourceRow(model, path, column);
        return proxy ? proxy->mapFromSource(source) : source;
    }
    // The paths of the rows the user sees (none hidden, none below a closed
    // row), with a '+' for an open row with rows below it.
    QStringList shownRows()
    {
        QStringList rows;
        for (const char* path : kPaths) {
            const QModelIndex index = row(path);
            bool seen = index.isValid();
            for (QModelIndex up = index; seen && up.isValid(); up = up.parent())
                seen = !view.isRowHidden(up.row(), up.parent()) && (up == index || view.isExpanded(up));
            if (!seen)
                continue;
            const bool open = view.isExpanded(index) && index.model()->hasChildren(index);
            rows << QString::fromLatin1(path) + (open ? QStringLiteral("+") : QString());
        }
        return rows;
    }
    QStringList selectedRows()
    {
        QStringList rows;
        for (const char* path : kPaths) {
            const QModelIndex index = row(path);
            if (index.isValid() && view.selectionModel()->isSelected(index))
                rows << QString::fromLatin1(path);
        }
        return rows;
    }
    void select(const QStringList& paths)
    {
        view.selectionModel()->clearSelection();
        for (const QString& path : paths)
            view.selectionModel()->select(row(path.toUtf8()), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    KivDravoGui_SearchProxy* search() { return static_cast<KivDravoGui_SearchProxy*>(proxy.get()); }

    Handle contents;
    KivDravoGui_TreeModel model;
    std::unique_ptr<QSortFilterProxyModel> proxy;
    KivDravoGui_TreeView view;
};

// \a state with its rows by id taken out, written as the first version of the format wrote it.
QByteArray firstVersionOf(const QByteArray& state)
{
    QDataStream in(state);
    in.setVersion(QDataStream::Qt_5_15);
    quint32 magic = 0;
    quint32 version = 0;
    QByteArray xml;
    in >> magic >> version >> xml;
    xml = QString::fromUtf8(xml)
              .remove(QRegularExpression(QStringLiteral("<ROWS>.*</ROWS>|<ROWS/>"),
                                         QRegularExpression::DotMatchesEverythingOption))
              .toUtf8();
    QByteArray old;
    QDataStream out(&old, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_15);
    out << magic << quint32(1) << xml;
    return old;
}

} // namespace

Q_DECLARE_METATYPE(Shown)

// the search proxy

void tst_KivDravoGui_SearchAndState::searchShowsMatchesAndAncestors_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("unitHidden");
    QTest::addColumn<QStringList>("shown");

    QTest::newRow("name, other case") << "bAUD" << -1 << false
                                      << QStringList{"uart", "uart/regs", "uart/regs/baud"};
    QTest::newRow("several rows") << "uart" << -1 << false << QStringList{"uart", "misc", "misc/note"};
    QTest::newRow("unit column") << "hz" << -1 << false << QStringList{"spi", "spi/regs", "spi/regs/baud"};
    QTest::newRow("hidden column not searched") << "hz" << -1 << true << QStringList{};
    QTest::newRow("one column") << "8" << 1 << false << QStringList{"uart", "uart/regs", "uart/regs/bits"};
    QTest::newRow("one column, text elsewhere") << "baud" << 1 << false << QStringList{};
    QTest::newRow("no text shows all") << "" << -1 << false << QStringList(std::begin(kPaths), std::end(kPaths));
}

void tst_KivDravoGui_SearchAndState::searchShowsMatchesAndAncestors()
{
    QFETCH(QString, text);
    QFETCH(int, column);
    QFETCH(bool, unitHidden);
    QFETCH(QStringList, shown);
    Scene scene(Shown::SearchProxy);
    scene.search()->setRevealView(&scene.view);
    scene.view.setColumnHidden(2, unitHidden);
    scene.search()->setSearchColumn(column);
    scene.search()->setSearchText(text);

    QStringList rows;
    for (const char* path : kPaths) {
        if (scene.row(path).isValid())
            rows << QString::fromLatin1(path);
    }
    QCOMPARE(rows, shown);
}

void tst_KivDravoGui_SearchAndState::revealOpensMatchesAndClearingBringsBackTheArrangement_data()
{
    QTest::addColumn<bool>("follow");
    QTest::newRow("marks not following") << false;
    QTest::newRow("marks following the proxy") << true;
}

void tst_KivDravoGui_SearchAndState::revealOpensMatchesAndClearingBringsBackTheArrangement()
{
    QFETCH(bool, follow);
    Scene scene(Shown::SearchProxy);
    scene.view.setMarksFollowProxy(follow);
    scene.search()->setRevealView(&scene.view);
    QVERIFY(scene.view.expandedMarksReadOnly());
    // The user's arrangement: the UART open, its registers closed, the SPI closed, a row of it current.
    scene.view.collapse(scene.row("uart/regs"));
    scene.view.collapse(scene.row("spi"));
    scene.view.selectionModel()->setCurrentIndex(scene.row("uart/regs/bits", 1), QItemSelectionModel::NoUpdate);
    scene.select({"uart/regs", "misc"});
    const QStringList arranged = scene.shownRows();
    const QByteArray document = bytesOf(scene.contents);

    scene.search()->setSearchText(QStringLiteral("clock"));
    QCOMPARE(scene.shownRows(), (QStringList{"spi+", "spi/regs+", "spi/regs/baud"}));
    scene.search()->setSearchText(QStringLiteral("b"));
    QCOMPARE(scene.shownRows(), (QStringList{"uart+", "uart/regs+", "uart/regs/baud", "uart/regs/bits"}));
    // The user moves on while searching; clearing forgets it.
    scene.view.collapse(scene.row("uart"));
    scene.view.setCurrentIndex(scene.row("uart/regs/baud"));

    scene.search()->setSearchText(QString());
    QCOMPARE(scene.shownRows(), arranged);
    QCOMPARE(scene.selectedRows(), (QStringList{"uart/regs", "misc"}));
    QCOMPARE(scene.view.currentIndex(), scene.row("uart/regs/bits", 1));
    QCOMPARE(bytesOf(scene.contents), document);
}

void tst_KivDravoGui_SearchAndState::revealWithoutViewOnlyFilters()
{
    Scene scene(Shown::SearchProxy);
    scene.view.collapse(scene.row("uart"));
    scene.view.collapse(scene.row("spi/regs"));
    const QByteArray document = bytesOf(scene.contents);
    scene.search()->setSearchText(QStringLiteral("clock"));
    // Nothing is opened to show the match.
    QCOMPARE(scene.shownRows(), (QStringList{"spi+", "spi/regs"}));
    QVERIFY(!scene.view.expandedMarksReadOnly());
    scene.search()->setSearchText(QString());
    QVERIFY(!scene.view.isExpanded(scene.row("uart")));
    QCOMPARE(bytesOf(scene.contents), document);
}

// the arrangement by id

void tst_KivDravoGui_SearchAndState::stateKeepsRowsById_data()
{
    QTest::addColumn<Shown>("shown");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<QByteArray>("current");
    QTest::addColumn<int>("currentColumn");

    const struct
    {
        const char* name;
        Shown shown;
    } models[] = {{"tree model", Shown::TreeModel},
                  {"proxy", Shown::Proxy},
                  {"search proxy", Shown::SearchProxy}};
    for (const auto& model : models) {
        for (bool readOnly : {false, true}) {
            const char* marks = readOnly ? "read-only marks" : "marks";
            QTest::addRow("%s, %s: a repeated id under the second module", model.name, marks)
                << model.shown << readOnly << QStringList{"spi/regs/baud"} << QByteArray("spi/regs/baud") << 2;
            QTest::addRow("%s, %s: rows of both modules and a group", model.name, marks)
                << model.shown << readOnly << QStringList{"uart/regs/baud", "spi/regs", "misc/note"}
                << QByteArray("misc/note") << 1;
            QTest::addRow("%s, %s: nothing selected, a module current", model.name, marks)
                << model.shown << readOnly << QStringList{} << QByteArray("spi") << 0;
        }
    }
}

void tst_KivDravoGui_SearchAndState::stateKeepsRowsById()
{
    QFETCH(Shown, shown);
    QFETCH(bool, readOnly);
    QFETCH(QStringList, selected);
    QFETCH(QByteArray, current);
    QFETCH(int, currentColumn);
    QByteArray state;
    {
        Scene first(shown, readOnly);
        first.view.selectionModel()->setCurrentIndex(first.row(current, currentColumn),
                                                     QItemSelectionModel::NoUpdate);
        first.select(selected);
        state = first.view.saveState();
    }
    // The next start: a view that selected other rows before the state came.
    Scene next(shown, readOnly);
    next.view.setCurrentIndex(next.row("uart"));
    next.select({"uart/regs/bits"});
    QVERIFY(next.view.restoreState(state));
    QCOMPARE(next.selectedRows(), selected);
    QCOMPARE(next.view.currentIndex(), next.row(current, currentColumn));
}

void tst_KivDravoGui_SearchAndState::firstVersionStateKeepsItsOwnMatching_data()
{
    QTest::addColumn<Shown>("shown");
    QTest::addColumn<QStringList>("selected");
    // Without a proxy the entries name a row by its id, its parent's and its module's.
    QTest::newRow("tree model") << Shown::TreeModel << QStringList{"spi/regs/baud"};
    // Behind one they need an instance variable, which no set of the document has.
    QTest::newRow("proxy") << Shown::Proxy << QStringList{};
}

void tst_KivDravoGui_SearchAndState::firstVersionStateKeepsItsOwnMatching()
{
    QFETCH(Shown, shown);
    QFETCH(QStringList, selected);
    QByteArray state;
    {
        Scene first(shown);
        first.view.selectionModel()->setCurrentIndex(first.row("misc"), QItemSelectionModel::NoUpdate);
        first.select({"spi/regs/baud"});
        state = firstVersionOf(first.view.saveState());
    }
    QVERIFY(!state.contains("ROWS"));
    Scene next(shown);
    QVERIFY(next.view.restoreState(state));
    QCOMPARE(next.selectedRows(), selected);
    QVERIFY(next.view.currentIndex() != next.row("misc"));
}

void tst_KivDravoGui_SearchAndState::readOnlyMarksBringBackACollapse_data()
{
    QTest::addColumn<Shown>("shown");
    QTest::newRow("tree model") << Shown::TreeModel;
    QTest::newRow("proxy") << Shown::Proxy;
}

void tst_KivDravoGui_SearchAndState::readOnlyMarksBringBackACollapse()
{
    QFETCH(Shown, shown);
    QByteArray state;
    {
        Scene first(shown, true);
        first.view.collapse(first.row("uart"));
        first.view.collapse(first.row("spi/regs"));
        first.view.expand(first.row("misc"));
        // Selected rows below closed rows stay out of sight.
        first.select({"uart/regs/bits", "spi/regs/baud"});
        state = first.view.saveState();
    }
    Scene next(shown, true);
    const QByteArray document = bytesOf(next.contents);
    QVERIFY(next.view.restoreState(state));
    QCOMPARE(next.shownRows(), (QStringList{"uart", "spi+", "spi/regs", "misc+", "misc/note"}));
    QCOMPARE(next.selectedRows(), (QStringList{"uart/regs/bits", "spi/regs/baud"}));
    QCOMPARE(bytesOf(next.contents), document);
}

// marks that follow a proxy

void tst_KivDravoGui_SearchAndState::marksFollowProxy_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("marks written") << false;
    QTest::newRow("read-only marks") << true;
}

void tst_KivDravoGui_SearchAndState::marksFollowProxy()
{
    QFETCH(bool, readOnly);
    Scene scene(Shown::Proxy, readOnly);
    scene.view.setMarksFollowProxy(true);
    // The user closes the SPI, which the document marks open, and opens the group below Misc.
    scene.view.collapse(scene.row("spi"));
    scene.view.expand(scene.row("misc"));

    // The proxy takes Misc's note away, then the SPI's rows, and gives them back each time.
    for (const char* text : {"Registers", "uart"}) {
        scene.proxy->setFilterFixedString(QString::fromLatin1(text));
        scene.proxy->setFilterFixedString(QString());
    }
    // With written marks the document says what the user did; with read-only
    // ones the view noted it when the proxy took the rows away.
    QCOMPARE(scene.shownRows(),
             (QStringList{"uart+", "uart/regs+", "uart/regs/baud", "uart/regs/bits", "spi", "misc+", "misc/note"}));

    // Rows the user opens or closes after a change of the filter are marked, or recorded.
    scene.view.collapse(scene.row("misc"));
    scene.view.expand(scene.row("spi"));
    if (!readOnly) {
        QCOMPARE(QByteArray(KivDravoTest::findSet(scene.contents.get(), "spi")->getAttribute("IS_EXPANDED")),
                 QByteArray("TRUE"));
        QVERIFY(!KivDravoTest::findSet(scene.contents.get(), "misc")->getAttribute("IS_EXPANDED"));
        return;
    }
    const QByteArray state = scene.view.saveState();
    Scene next(Shown::TreeModel, true);
    QVERIFY(next.view.restoreState(state));
    QCOMPARE(next.shownRows(),
             (QStringList{"uart+", "uart/regs+", "uart/regs/baud", "uart/regs/bits", "spi+", "spi/regs+",
                          "spi/regs/baud", "misc"}));
}

// selection entries

void tst_KivDravoGui_SearchAndState::selectionEntriesMatch_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<QByteArray>("selected");

    // A row under a module nested in another module: the instance is the nearer module.
    QTest::newRow("under a nested module") << QByteArray(R"(ID="p" PARENT="grp" INSTANCE="inner")")
                                           << QByteArray("outer/inner/grp/p");
    QTest::newRow("under a nested module, outer module named") << QByteArray(R"(ID="p" PARENT="grp" INSTANCE="outer")")
                                                               << QByteArray();
    // A row whose parent is a module: the parent is the instance.
    QTest::newRow("module parent as the instance") << QByteArray(R"(ID="grp" PARENT="inner" INSTANCE="inner")")
                                                   << QByteArray("outer/inner/grp");
    QTest::newRow("module parent, other instance") << QByteArray(R"(ID="grp" PARENT="inner" INSTANCE="outer")")
                                                   << QByteArray();
    QTest::newRow("parent only") << QByteArray(R"(ID="grp" PARENT="inner")") << QByteArray("outer/inner/grp");
}

void tst_KivDravoGui_SearchAndState::selectionEntriesMatch()
{
    QFETCH(QByteArray, entry);
    QFETCH(QByteArray, selected);
    Handle contents = KivDravoTest::document(R"(
<SET CLASS="DESIGN" ID="root">
  <SET CLASS="MODULE" ID="outer">
    <VARIABLE VIEWDISP="Name" VALUE="Outer"/>
    <SET CLASS="MODULE" ID="inner">
      <VARIABLE VIEWDISP="Name" VALUE="Inner"/>
      <SET CLASS="GROUP" ID="grp">
        <VARIABLE VIEWDISP="Name" VALUE="Group"/>
        <SET CLASS="PARAM" ID="p">
          <VARIABLE VIEWDISP="Name" VALUE="P"/>
        </SET>
      </SET>
    </SET>
  </SET>
</SET>)");
    KivDravoGui_TreeModel model;
    model.setDravoContents(contents);
    KivDravoGui_TreeView view;
    view.setModel(&model);
    view.show();
    Handle settings = KivDravoTest::document("<VIEW><STATUS><SELECTIONS><VARIABLE " + entry
                                             + "/></SELECTIONS></STATUS></VIEW>");
    QVERIFY(settings);
    view.applyViewSettings(settings.get());

    const QModelIndexList rows = view.selectionModel()->selectedRows();
    if (selected.isEmpty()) {
        QVERIFY(rows.isEmpty());
        return;
    }
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first(), sourceRow(model, selected));
    // Its ancestors are opened to show it.
    for (QModelIndex parent = rows.first().parent(); parent.isValid(); parent = parent.parent())
        QVERIFY(view.isExpanded(parent));
}

void tst_KivDravoGui_SearchAndState::earlierOfTwoEntriesIsUsedUpBehindProxy()
{
    Handle contents = KivDravoTest::document(KivDravoTest::kRepeatedIds);
    KivDravoGui_TreeModel model;
    model.setDravoContents(contents);
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    KivDravoGui_TreeView view;
    view.setModel(&proxy);
    view.show();
    // Both entries name the SPI's baud by its instance; the first in the list is the one used up.
    Handle settings = KivDravoTest::document(R"(<VIEW><STATUS><SELECTIONS>
        <VARIABLE ID="baud" INSTANCE="spi 0.regs.baud" NAME="first"/>
        <VARIABLE ID="baud" INSTANCE="spi 0.regs.baud" NAME="second"/>
        </SELECTIONS></STATUS></VIEW>)");
    QVERIFY(settings);
    view.applyViewSettings(settings.get());

    const QModelIndexList rows = view.selectionModel()->selectedRows();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(proxy.mapToSource(rows.first()), sourceRow(model, "spi/regs/baud"));
    Tessel::ElementList left =
        settings->getChild(0)->getChild(0)->getChildren("VARIABLE");
    QCOMPARE(int(left->size()), 1);
    QCOMPARE(QByteArray(left->front()->getAttribute("NAME")), QByteArray("second"));
}

QTEST_MAIN(tst_KivDravoGui_SearchAndState)
#include "tst_KivDravoGui_SearchAndState.moc"
