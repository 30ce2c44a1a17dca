// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "support/TestSupport.h"

#include <KivDravoGui_DisplayPanel.h>
#include <KivDravoGui_TreeItem.h>
#include <KivDravoGui_TreeModel.h>
#include <KivDravoGui_TreeView.h>
#include <KivDravoGui_Utils.h>

#include <KivDravo/KivDravoXML.h>
#include <KivOrlin/KivOrlinXML.h>
#include <Sova/MsgManData.h>
#include <Tessel/TesselInterface.h>

#include <QAbstractItemModelTester>
#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QStandardItemModel>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <vector>

using KivDravo::KivDravoXML;
using KivDravoGui::KivDravoGui_DisplayPanel;
using KivDravoGui::KivDravoGui_TreeItem;
using KivDravoGui::KivDravoGui_TreeModel;
using KivDravoGui::KivDravoGui_TreeView;
using KivDravoGui::KivDravoGui_Utils;
using KivOrlin::KivOrlinXML;
using KivDravoTest::actionNamed;
using KivDravoTest::document;
using KivDravoTest::kRepeatedIds;
using KivDravoTest::TestView;

// Checks that a tree view's arrangement can be written into a settings element and brought back
// from it, and that marks in the document decide which rows are open or hidden. Recording goes
// through recordViewHeaders(), recordViewStates() and recordViewStatus(). On the way back
// setViewHeaders() acts on the columns at once, setViewStates() only marks sets in the document,
// and applyViewSettings() turns marks into open and hidden rows and selects what the selection
// entries name. Tests reach rows by set paths such as "uart/regs", so the same checks work with
// and without a proxy. Messages sent meanwhile collect in m_messages.
class tst_KivDravoGui_ViewSettings : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test finds init() and cleanup() by name and runs them around each test function, and
    // around each row of its data table. A slot ending in _data fills the table for the slot of
    // the same name without that ending, so the two must be renamed together.
    void init();
    void cleanup();

    // recording
    void recordedSettingsMatchGolden_data();
    void recordedSettingsMatchGolden();
    void recordingTwiceAddsNothing();
    void hiddenColumnKeepsEarlierWidth();
    void recordViewStatesRebuildsEntries();
    void nothingSelectedLeavesEmptySelections();
    void recordingWithoutModelOrContentsDoesNothing();

    // applying
    void roundTrip_data();
    void roundTrip();
    void selectionEntriesMatchRows_data();
    void selectionEntriesMatchRows();
    void consumedEntriesAreRemovedAndDoNotReselect_data();
    void consumedEntriesAreRemovedAndDoNotReselect();
    void rowsFilteredOutByProxyAreSkipped();
    void marksDriveExpansionAndHiding_data();
    void marksDriveExpansionAndHiding();
    void restoringHeaders_data();
    void restoringHeaders();
    void recordedColumnOrderComesBack_data();
    void recordedColumnOrderComesBack();
    void damagedNumbersAreIgnored_data();
    void damagedNumbersAreIgnored();
    void setViewStatesMarksRecordedSets();
    void setViewStatesFindsFirstSetOfEachId_data();
    void setViewStatesFindsFirstSetOfEachId();
    void setViewWidthSharesSplitter_data();
    void setViewWidthSharesSplitter();
    void paneWidthComesFromSettings_data();
    void paneWidthComesFromSettings();
    void deepNestingDoesNotOverflowStack();

    // filters
    void hiddenRowsFollowMarks_data();
    void hiddenRowsFollowMarks();
    void hidingFollowsMarksOnEveryRow_data();
    void hidingFollowsMarksOnEveryRow();
    void rowsHeldByOtherMeansFollowMarksInAnyOrder_data();
    void rowsHeldByOtherMeansFollowMarksInAnyOrder();
    void displacedRowsHideNoOtherRow_data();
    void displacedRowsHideNoOtherRow();
    void logLines_data();
    void logLines();

private:
    // Message texts in the order they were sent, each with its own line end. init() empties the
    // list, and tests that compare it whole clear it again after their setup, so that only the
    // call under test is heard.
    QStringList m_messages;
};

namespace {

// Set paths that markedPaths() looks for. Its result follows the order of this list, not the
// alphabet, so expected lists name uart/regs before spi/regs. A set at a path not listed here is
// never reported.
const char* const kAllPaths[] = {"uart", "uart/regs", "uart/regs/baud", "spi", "spi/regs", "spi/regs/baud",
                                 "misc", "misc/loose"};

// The returned string is a copy, so a text taken before a change can be compared with one taken
// after it. Several tests use that to show that a call left an element alone.
QString textOf(Tessel::TesselElement* element)
{
    return QString::fromUtf8(Tessel::TesselInterface::writeToBuffer(element).c_str());
}

// The set reached from \a root through the ids of \a path ("uart/regs").
Tessel::TesselElement* setAt(Tessel::TesselElement* root, const QString& path)
{
    // Goes down one level for each id, comparing letter case. "uart/regs" first looks for uart
    // among the root's sets, then for regs among uart's. An empty path does not give the root:
    // splitting it yields one empty id, which is then looked for like the others.
    Tessel::TesselElement* set = root;
    for (const QString& id : path.split(QLatin1Char('/'))) {
        Tessel::TesselElement* next = nullptr;
        // Kept in a local variable so that the list handle lives through the loop; a range-for
        // over a dereferenced temporary would not keep it alive.
        Tessel::ElementList children = set->getChildren(KivDravoXML::TAG_SET);
        for (Tessel::TesselElement* child : *children) {
            // The first child with the id wins and the search stops, so a later sibling with the
            // same id cannot be reached by path.
            if (QString::fromUtf8(child->getAttribute(KivDravoXML::ATTR_ID)) == id) {
                next = child;
                break;
            }
        }
        // One id without a match ends the search with null. markedPaths() and Host::sourceRow()
        // allow for that; tests that use the result directly must name a path that exists in their
        // document.
        if (!next)
            return nullptr;
        set = next;
    }
    return set;
}

QString pathOf(Tessel::TesselElement* set)
{
    QStringList ids;
    // Stops at the element without a parent, so the root's own id is left out and the result is a
    // path that setAt() takes with that root. For a baud set below regs below uart the ids are
    // prepended as baud, regs, uart and join to "uart/regs/baud". The root itself, or null, gives
    // an empty text.
    for (; set && set->getParent(); set = set->getParent())
        ids.prepend(QString::fromUtf8(set->getAttribute(KivDravoXML::ATTR_ID)));
    return ids.join(QLatin1Char('/'));
}

QStringList markedPaths(Tessel::TesselElement* root)
{
    QStringList marked;
    for (const char* path : kAllPaths) {
        Tessel::TesselElement* set = setAt(root, QString::fromUtf8(path));
        // The presence of the attribute counts, not its text: a set marked "kept" or "FALSE" is
        // reported just like one marked "TRUE".
        if (set && set->getAttribute(KivDravoXML::ATTR_IS_EXPANDED))
            marked << QString::fromUtf8(path);
    }
    return marked;
}

// A proxy that leaves out the rows of the sets with one id.
class DroppingProxy : public QSortFilterProxyModel
{
public:
    // Id to leave out, letter case included; empty lets all rows through. The proxy keeps the
    // mapping it has worked out, so after a change during a test invalidate() must be called
    // before the rows go.
    QByteArray dropped;

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        // The item is read from the index's internal pointer, which holds only for a source model
        // of the KivDravoGui_TreeModel kind. Another model behind this proxy would make the cast
        // below wrong.
        const QModelIndex source = sourceModel()->index(row, 0, parent);
        KivDravoGui_TreeItem* item = static_cast<KivDravoGui_TreeItem*>(source.internalPointer());
        // A set without an id passes even while an id is dropped, since a null text differs from
        // any non-empty one. The rows below a dropped row go with it, as the proxy does not filter
        // recursively.
        return dropped.isEmpty() || !item || dropped != item->getSetElement()->getAttribute(KivDravoXML::ATTR_ID);
    }
};

// A view showing a tree model of a document, directly or through a proxy,
// and the queries the tests ask of it by set path. The view is either one
// the test builds or the one of a display panel made by the factory.
class Host
{
public:
    // OwnView builds a TestView with its own model, which tests need when they reach for
    // TestView's members. Panel takes the view and model that a display panel brings along.
    enum Kind { OwnView, Panel };

    // The order matters: the view is chosen, then the proxy made, then the document loaded,
    // because load() looks at both panel and proxy to decide what to fill and what the view shows.
    // The argument sorted has no effect unless proxied is set.
    Host(const QByteArray& xml, bool proxied, Kind kind = OwnView, bool sorted = false)
    {
        if (kind == Panel) {
            panel.reset(
                qobject_cast<KivDravoGui_DisplayPanel*>(KivDravoGui_Utils::createWidget(Sova::XUID(7), nullptr)));
            panel->resize(600, 400);
            // The panel keeps ownership of its view; view and top are plain pointers into it and
            // hold no claim of their own.
            view = panel->getTreeView();
            top = panel.get();
        } else {
            ownModel.reset(new KivDravoGui_TreeModel);
            ownView.reset(new TestView);
            // load() fills this kind through the view and does not read the model pointer again,
            // so the view has to have this model before the first load.
            ownView->setModel(ownModel.get());
            view = ownView.get();
            model = ownModel.get();
            top = view;
        }
        if (proxied) {
            // The proxy has no source yet. It remembers the sort column and order and uses them
            // once load() gives it a model. With descending names a row's number in the view can
            // differ from its number in the model, which shows up any mix-up of the two.
            proxy.reset(new DroppingProxy);
            if (sorted)
                proxy->sort(0, Qt::DescendingOrder);
        }
        load(xml);
        view->resize(260, 200);
        top->show();
        // Tests read column sizes, scroll ranges and visible rectangles, which are settled only
        // once the window is on the screen.
        QVERIFY(QTest::qWaitForWindowExposed(top));
    }

    // Shows the document \a xml, as a host gives a shown view a new document.
    void load(const QByteArray& xml)
    {
        // The tester listens to the model it was made for and checks it on each change. It is
        // dropped before the contents change and made anew afterwards, so that it always belongs
        // to the current model.
        tester.reset();
        contents = document(xml.constData());
        if (panel) {
            panel->setDravoContents(contents);
            // Asked for again after each load, so that a panel may use another model for new
            // contents without leaving this pointer behind.
            model = panel->getTreeModel();
        } else {
            view->setDravoContents(contents);
        }
        // In the Fatal mode a broken promise of the model, such as a parent that does not match
        // its child, stops the whole test program instead of failing one comparison.
        tester.reset(new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::Fatal));
        // Comes after the contents are set, and on each load, so that the proxy stands between the
        // view and the current model whatever model the view had in between.
        if (proxy) {
            proxy->setSourceModel(model);
            view->setModel(proxy.get());
        }
    }

    Tessel::TesselElement* root() const { return contents.get(); }

    // Looks through all tree items for the one that holds the set at the path, so each call costs
    // one pass over the map. A path without a set, or a set without an item, gives an invalid
    // index.
    QModelIndex sourceRow(const QString& path) const
    {
        Tessel::TesselElement* set = setAt(root(), path);
        for (const auto& entry : model->getAllTreeItemsMap())
            if (set && entry.second->getSetElement() == set)
                return model->indexOf(entry.second);
        return QModelIndex();
    }

    // Index as the view knows it. Behind the proxy a row that is filtered out, or an invalid
    // source index, maps to an invalid one, so callers that may meet such rows test isValid()
    // first.
    QModelIndex viewRow(const QString& path) const
    {
        const QModelIndex source = sourceRow(path);
        return proxy ? proxy->mapFromSource(source) : source;
    }

    // The reverse of viewRow(). The index must be valid and belong to the model the view shows,
    // because the set is read through the item behind it.
    QString pathOfViewIndex(const QModelIndex& index) const
    {
        const QModelIndex source = proxy ? proxy->mapToSource(index) : index;
        return pathOf(static_cast<KivDravoGui_TreeItem*>(source.internalPointer())->getSetElement());
    }

    void select(const QString& path)
    {
        // Adds to the selection without clearing it, so several calls build up a set of rows. The
        // Rows flag takes in all columns of the row, among them the first one, which
        // selectedPaths() counts.
        view->selectionModel()->select(viewRow(path), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    QStringList selectedPaths() const
    {
        QStringList paths;
        // A selected row appears here once for each of its columns; taking column 0 alone counts
        // it once. Sorting then removes the order in which rows were selected, so expected lists
        // must be sorted too.
        for (const QModelIndex& index : view->selectionModel()->selectedIndexes())
            if (index.column() == 0)
                paths << pathOfViewIndex(index);
        paths.sort();
        return paths;
    }

    // Reports rows that are open in themselves, even below a collapsed parent where nobody sees
    // them.
    QStringList expandedPaths() const
    {
        QStringList paths;
        for (const auto& entry : model->getAllTreeItemsMap()) {
            // Goes from the item to its path and from there back to a row. Siblings with the same
            // id would both report the state of the first one, so documents used here need paths
            // that are unique.
            const QString path = pathOf(entry.second->getSetElement());
            const QModelIndex row = viewRow(path);
            if (row.isValid() && view->isExpanded(row))
                paths << path;
        }
        paths.sort();
        return paths;
    }

    QStringList hiddenPaths() const
    {
        QStringList paths;
        for (const auto& entry : model->getAllTreeItemsMap()) {
            const QString path = pathOf(entry.second->getSetElement());
            const QModelIndex row = viewRow(path);
            // Takes the row number and parent in the view's own model, not the source model's.
            // Only rows hidden themselves count: a child of a hidden row is not listed for its
            // parent's sake.
            if (row.isValid() && view->isRowHidden(row.row(), row.parent()))
                paths << path;
        }
        paths.sort();
        return paths;
    }

    // Declared first and therefore destroyed last. The tree items point at sets inside this
    // document, so it has to outlive the views and models below.
    boost::shared_ptr<Tessel::TesselElement> contents;
    std::unique_ptr<KivDravoGui_DisplayPanel> panel;
    // Set for OwnView only, as is the view below. The view is declared after the model, so it is
    // destroyed before the model it shows.
    std::unique_ptr<KivDravoGui_TreeModel> ownModel;
    std::unique_ptr<TestView> ownView;
    std::unique_ptr<QAbstractItemModelTester> tester;
    // Null when the view shows the model directly. The helper methods test this pointer to decide
    // whether an index needs mapping, so it must not be set without the view showing it.
    std::unique_ptr<DroppingProxy> proxy;
    // This pointer and the two below own nothing. They lead to the own view and model or to those
    // of the panel, so that tests need not ask which kind of host they have.
    KivDravoGui_TreeView* view = nullptr;
    KivDravoGui_TreeModel* model = nullptr;
    QWidget* top = nullptr;
};

// A new view-settings element, as a host keeps one.
boost::shared_ptr<Tessel::TesselElement> newSettings()
{
    return Tessel::TesselInterface::createElement("VIEW");
}

Tessel::TesselElement* selectionsOf(Tessel::TesselElement* settings)
{
    // Gives the first selections element below a status element, or null when the settings hold
    // none, which is how a new settings element starts.
    Tessel::ElementList lists = settings->selectElements(
        Sova::StringBase<char>::doFormat("%s/%s", KivDravoXML::TAG_STATUS, KivDravoXML::TAG_SELECTIONS));
    return lists->empty() ? nullptr : lists->front();
}

// A view-settings element whose selections are \a entries, each a list of
// attribute texts ("ID=baud", "PARENT=regs", "INSTANCE=uart").
boost::shared_ptr<Tessel::TesselElement> settingsSelecting(const QList<QStringList>& entries)
{
    boost::shared_ptr<Tessel::TesselElement> settings = newSettings();
    Tessel::TesselElement* selections =
        settings->addChild(KivDravoXML::TAG_STATUS)->addChild(KivDravoXML::TAG_SELECTIONS);
    for (const QStringList& attributes : entries) {
        Tessel::TesselElement* entry = selections->addChild(KivDravoXML::TAG_VARIABLE);
        for (const QString& attribute : attributes) {
            // Splits at the first equals sign only, so the value may hold further ones. "PARENT="
            // sets the attribute to an empty text, which is not the same as leaving it out; one
            // row of selectionEntriesMatchRows_data() relies on that.
            const QByteArray name = attribute.section(QLatin1Char('='), 0, 0).toUtf8();
            const QByteArray value = attribute.section(QLatin1Char('='), 1).toUtf8();
            entry->setAttribute(name.constData(), value.constData());
        }
    }
    return settings;
}

// Selection entries that are still there, as their ATTR_ID texts.
QStringList remainingEntries(Tessel::TesselElement* settings)
{
    QStringList ids;
    Tessel::TesselElement* selections = selectionsOf(settings);
    // Without a selections element the list handle stays null and the result is empty, just as for
    // a selections element whose entries have all been used up. A caller cannot tell the two cases
    // apart.
    Tessel::ElementList entries = selections ? selections->getAllChildren() : Tessel::ElementList();
    if (entries)
        for (Tessel::TesselElement* entry : *entries)
            ids << QString::fromUtf8(entry->getAttribute(KivDravoXML::ATTR_ID));
    return ids;
}

// The selection entries of a recorded element come in the order of the items'
// addresses; the golden text lists them sorted.
QString withSortedSelections(QString text)
{
    // Works on the written text, not on elements. This holds as long as each entry is an empty
    // element ending in "/>".
    const QString open = QStringLiteral("<SELECTIONS>");
    const QString close = QStringLiteral("</SELECTIONS>");
    const int from = text.indexOf(open);
    const int to = text.indexOf(close);
    // An empty selections element is written as "<SELECTIONS/>", which has no opening tag of this
    // form, so its text comes back unchanged.
    if (from < 0 || to < from)
        return text;
    const int inner = from + open.size();
    // Splitting takes the "/>" off each entry and the join puts it back between them, with one
    // more after the last. Entries for uart and baud thus come out as baud, then uart, in the same
    // text otherwise.
    QStringList entries = text.mid(inner, to - inner).split(QStringLiteral("/>"), Qt::SkipEmptyParts);
    entries.sort();
    return text.left(inner) + entries.join(QStringLiteral("/>")) + (entries.isEmpty() ? QString() : QStringLiteral("/>"))
        + text.mid(to);
}

// An element's text laid out over several lines, as one line.
QString oneLine(const char* golden)
{
    QString text = QString::fromUtf8(golden).trimmed();
    // Removes each line end together with the indentation after it, and nothing else. A golden
    // text may therefore break its lines between elements only; a break between two attributes
    // would glue them together.
    text.replace(QRegularExpression(QStringLiteral("\\n\\s*")), QString());
    return text;
}

// What a user sees of a view's arrangement.
struct Arrangement
{
    QStringList order;  // header texts left to right, hidden ones included
    QStringList hidden; // header texts
    QMap<QString, int> widths; // of the shown columns
    QStringList expanded;
    QStringList selected;
    int vertical = 0;
    int horizontal = 0;

    // Reads columns by their header text, not by number, so that the arrangements of two separate
    // views can be compared with QCOMPARE member by member.
    static Arrangement of(const Host& host)
    {
        Arrangement seen;
        QHeaderView* header = host.view->header();
        for (int visual = 0; visual < header->count(); ++visual) {
            // The loop runs over places on the screen, while names, sizes and hiding go by the
            // model's column number, hence the step from visual to logical index.
            const int column = header->logicalIndex(visual);
            const QString text = host.model->getHeaderMap().value(column);
            seen.order << text;
            // A hidden section has size 0 in the header, so only shown columns enter the widths. A
            // width of 0 would say nothing about what the column gets when it is shown again.
            if (header->isSectionHidden(column))
                seen.hidden << text;
            else
                seen.widths[text] = header->sectionSize(column);
        }
        seen.expanded = host.expandedPaths();
        seen.selected = host.selectedPaths();
        seen.vertical = host.view->verticalScrollBar()->value();
        seen.horizontal = host.view->horizontalScrollBar()->value();
        return seen;
    }
};

// \a count modules "m0".."m<count-1>", each holding a group "g" with a
// parameter "p"; ids repeat, instances do not.
QByteArray manyModules(int count)
{
    QByteArray xml("<SET CLASS=\"DESIGN\" ID=\"root\">");
    for (int module = 0; module < count; ++module) {
        const QByteArray m = "m" + QByteArray::number(module);
        // Each module makes three sets: for m3 they carry the instances "m3 0", "m3 0.g" and "m3
        // 0.g.p". The ids g and p return in each module, so an entry has to name the place as well
        // as the id to find its row. The four column names come up in the order Name, Instance,
        // Value, Unit.
        xml += "<SET CLASS=\"MODULE\" ID=\"" + m + "\">"
               "<VARIABLE VIEWDISP=\"Name\" VIEWTYPE=\"HEADER\" VALUE=\"Module " + m + "\"/>"
               "<VARIABLE VIEWDISP=\"Instance\" NAME=\"INSTANCE\" VALUE=\"" + m + " 0\"/>"
               "<SET CLASS=\"GROUP\" ID=\"g\">"
               "<VARIABLE VIEWDISP=\"Name\" VALUE=\"Group\"/>"
               "<VARIABLE VIEWDISP=\"Instance\" NAME=\"INSTANCE\" VALUE=\"" + m + " 0.g\"/>"
               "<SET CLASS=\"PARAM\" ID=\"p\">"
               "<VARIABLE VIEWDISP=\"Name\" VALUE=\"Parameter\"/>"
               "<VARIABLE VIEWDISP=\"Instance\" NAME=\"INSTANCE\" VALUE=\"" + m + " 0.g.p\"/>"
               "<VARIABLE VIEWDISP=\"Value\" VIEWTYPE=\"TEXTBOX\" VALUE=\"1\"/>"
               "<VARIABLE VIEWDISP=\"Unit\" VALUE=\"ms\"/>"
               "</SET></SET></SET>";
    }
    return xml + "</SET>";
}

// The view's header menu: of its two menus, the one with actions.
QMenu* headerMenuOf(KivDravoGui_TreeView* view)
{
    // Looks at direct children only, so a submenu is not taken for the header menu. The result is
    // null as long as no menu of the view has an action.
    for (QMenu* menu : view->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly))
        if (!menu->actions().isEmpty())
            return menu;
    return nullptr;
}

} // namespace

void tst_KivDravoGui_ViewSettings::init()
{
    m_messages.clear();
    // The sink holds a pointer to this test object, so cleanup() has to take it away again;
    // otherwise a later message would call into an object that may be gone.
    Sova_MsgManData::setSink([this](const char* text) { m_messages << QString::fromUtf8(text); });
}

void tst_KivDravoGui_ViewSettings::cleanup()
{
    // An empty sink ends the capture, also after a test that failed halfway, since Qt Test runs
    // cleanup() in that case too.
    Sova_MsgManData::setSink(Sova_MsgManData::Sink());
}

// recording

void tst_KivDravoGui_ViewSettings::recordedSettingsMatchGolden_data()
{
    QTest::addColumn<bool>("proxied");
    QTest::addColumn<QString>("golden");

    // Unit moved to the front, Instance hidden (never recorded shown, so it
    // has no width), uart and uart/regs expanded; spi/regs is marked but
    // below a collapsed set. Selected: uart, uart/regs/baud, spi/regs, misc
    // and misc/loose (no class, so not recorded).
    QTest::newRow("direct") << false << oneLine(R"(
        <VIEW HSCROLL="0" VSCROLL="0">
          <VARIABLE VIEWTYPE="HEADER" VIEWDISP="Name" COL_INDEX="1" IS_VISIBLE="TRUE" COL_WIDTH="140"/>
          <VARIABLE VIEWTYPE="HEADER" VIEWDISP="Instance" COL_INDEX="2" IS_VISIBLE="FALSE"/>
          <VARIABLE VIEWTYPE="HEADER" VIEWDISP="Value" COL_INDEX="3" IS_VISIBLE="TRUE" COL_WIDTH="90"/>
          <VARIABLE VIEWTYPE="HEADER" VIEWDISP="Unit" COL_INDEX="0" IS_VISIBLE="TRUE" COL_WIDTH="70"/>
          <SET ID="uart" IS_EXPANDED="TRUE">
            <SET ID="regs" IS_EXPANDED="TRUE"/>
          </SET>
          <STATUS>
            <SELECTIONS>
              <VARIABLE ID="baud" PARENT="regs" INSTANCE="uart"/>
              <VARIABLE ID="misc" PARENT="root"/>
              <VARIABLE ID="regs" PARENT="spi"/>
              <VARIABLE ID="uart"/>
            </SELECTIONS>
          </STATUS>
        </VIEW>)");
    // Columns and expanded sets are the same as without a proxy; the selections differ. Rows are
    // named by the text of their instance variable, "uart 0.regs.baud", instead of by parent id
    // and module id. The misc set has no such variable, so its id stands alone.
    QTest::newRow("behind proxy") << true << oneLine(R"(
        <VIEW HSCROLL="0" VSCROLL="0">
          <VARIABLE VIEWTYPE="HEADER" VIEWDISP="Name" COL_INDEX="1" IS_VISIBLE="TRUE" COL_WIDTH="140"/>
          <VARIABLE VIEWTYPE="HEADER" VIEWDISP="Instance" COL_INDEX="2" IS_VISIBLE="FALSE"/>
          <VARIABLE VIEWTYPE="HEADER" VIEWDISP="Value" COL_INDEX="3" IS_VISIBLE="TRUE" COL_WIDTH="90"/>
          <VARIABLE VIEWTYPE="HEADER" VIEWDISP="Unit" COL_INDEX="0" IS_VISIBLE="TRUE" COL_WIDTH="70"/>
          <SET ID="uart" IS_EXPANDED="TRUE">
            <SET ID="regs" IS_EXPANDED="TRUE"/>
          </SET>
          <STATUS>
            <SELECTIONS>
              <VARIABLE ID="baud" INSTANCE="uart 0.regs.baud"/>
              <VARIABLE ID="misc"/>
              <VARIABLE ID="regs" INSTANCE="spi 0.regs"/>
              <VARIABLE ID="uart" INSTANCE="uart 0"/>
            </SELECTIONS>
          </STATUS>
        </VIEW>)");
}

void tst_KivDravoGui_ViewSettings::recordedSettingsMatchGolden()
{
    QFETCH(bool, proxied);
    QFETCH(QString, golden);

    // Sorting takes effect in the proxied row only. There the view's row order differs from the
    // model's, and the golden text shows that recording still finds the right sets.
    Host host(kRepeatedIds, proxied, Host::OwnView, true);
    QHeaderView* header = host.view->header();
    // A stretched last column would take whatever width the view leaves over, and the recorded
    // number would then depend on the window instead of on the list below.
    header->setStretchLastSection(false);
    const int widths[] = {140, 110, 90, 70};
    for (int column = 0; column < 4; ++column)
        header->resizeSection(column, widths[column]);
    // Moves column 3, Unit, to the front. The others shift right by one, which gives the golden
    // positions: Unit 0, Name 1, Instance 2, Value 3.
    header->moveSection(header->visualIndex(3), 0);
    host.view->setColumnHidden(1, true);
    host.view->expand(host.viewRow(QStringLiteral("uart")));
    host.view->expand(host.viewRow(QStringLiteral("uart/regs")));
    host.view->expand(host.viewRow(QStringLiteral("spi/regs")));
    // Opening a row in the view has put a mark on its set in the document. The set spi/regs is
    // marked as well, although spi is closed; recording then leaves it out because its parent has
    // no mark.
    QCOMPARE(markedPaths(host.root()),
             (QStringList{QStringLiteral("uart"), QStringLiteral("uart/regs"), QStringLiteral("spi/regs")}));
    for (const char* path : {"uart", "uart/regs/baud", "spi/regs", "misc", "misc/loose"})
        host.select(QString::fromUtf8(path));

    boost::shared_ptr<Tessel::TesselElement> settings = newSettings();
    // The golden text expects the column entries first, then the sets, then the status element, in
    // the order of these three calls.
    host.view->recordViewHeaders(settings.get());
    host.view->recordViewStates(settings.get());
    host.view->recordViewStatus(settings.get());
    QCOMPARE(withSortedSelections(textOf(settings.get())), golden);
}

void tst_KivDravoGui_ViewSettings::recordingTwiceAddsNothing()
{
    Host host(kRepeatedIds, false);
    host.view->expand(host.viewRow(QStringLiteral("uart")));
    host.select(QStringLiteral("uart"));
    boost::shared_ptr<Tessel::TesselElement> settings = newSettings();
    host.view->recordViewHeaders(settings.get());
    host.view->recordViewStates(settings.get());
    host.view->recordViewStatus(settings.get());
    const QString first = textOf(settings.get());

    // Same view, same settings element: entries must be found again and rewritten, not added a
    // second time next to the old ones.
    host.view->recordViewHeaders(settings.get());
    host.view->recordViewStates(settings.get());
    host.view->recordViewStatus(settings.get());
    QCOMPARE(textOf(settings.get()), first);

    // A second recording updates the entries in place.
    host.view->header()->resizeSection(2, 123);
    host.view->recordViewHeaders(settings.get());
    // Four columns, still four entries. They stand in the model's column order, so the entry at
    // place 2 is the Value column, which was just made 123 pixels wide.
    QCOMPARE(settings->getChildren(KivDravoXML::TAG_VARIABLE)->size(), std::size_t(4));
    Tessel::TesselElement* value = settings->getChildren(KivDravoXML::TAG_VARIABLE)->at(2);
    QCOMPARE(value->getAttribute(KivDravoXML::ATTR_VIEWDISP), "Value");
    QCOMPARE(value->getAttribute(KivDravoXML::ATTR_COL_WIDTH), "123");
}

void tst_KivDravoGui_ViewSettings::hiddenColumnKeepsEarlierWidth()
{
    Host host(kRepeatedIds, false);
    // The width is recorded once while the column is shown. After hiding it the header gives size
    // 0, so the 77 can only survive in the settings entry. A column hidden before its first
    // recording gets no width at all, as the golden texts show.
    host.view->header()->resizeSection(2, 77);
    boost::shared_ptr<Tessel::TesselElement> settings = newSettings();
    host.view->recordViewHeaders(settings.get());

    // The cast to TestView holds because this host was built with its default kind, OwnView.
    // Triggering the action hides the column the way a user does it from the header menu.
    QAction* value = actionNamed(static_cast<TestView*>(host.view)->headerMenu, QStringLiteral("Value"));
    value->trigger();
    QVERIFY(host.view->isColumnHidden(2));
    host.view->recordViewHeaders(settings.get());
    Tessel::TesselElement* entry = settings->getChildren(KivDravoXML::TAG_VARIABLE)->at(2);
    // QCOMPARE compares two C strings by their text, not by their addresses, so the constant may
    // stand on the right.
    QCOMPARE(entry->getAttribute(KivDravoXML::ATTR_IS_VISIBLE), KivDravoXML::VALUE_FALSE);
    QCOMPARE(entry->getAttribute(KivDravoXML::ATTR_COL_WIDTH), "77");
}

void tst_KivDravoGui_ViewSettings::recordViewStatesRebuildsEntries()
{
    Host host(kRepeatedIds, false);
    boost::shared_ptr<Tessel::TesselElement> settings = newSettings();
    // An entry left from an earlier recording for a set that the document does not have. It must
    // go, since recording writes the set entries anew, while the element that follows belongs to
    // the host and must stay.
    Tessel::TesselElement* old = settings->addChild(KivDravoXML::TAG_SET);
    old->setAttribute(KivDravoXML::ATTR_ID, "gone");
    old->setAttribute(KivDravoXML::ATTR_IS_EXPANDED, KivDravoXML::VALUE_TRUE);
    settings->addChild("HOST_DATA");

    // Nothing expanded: no entries at all, and the host's own content stays.
    host.view->recordViewStates(settings.get());
    QCOMPARE(textOf(settings.get()), QStringLiteral("<VIEW><HOST_DATA/></VIEW>"));

    // A marked set without id is left out with everything below it.
    host.view->expand(host.viewRow(QStringLiteral("spi")));
    host.view->expand(host.viewRow(QStringLiteral("spi/regs")));
    // The id is taken away only after both rows are open, as the helper finds rows by id. The set
    // regs below still has its id and mark, but without the parent's id there is no path to it, so
    // it is not recorded either.
    setAt(host.root(), QStringLiteral("spi"))->removeAttribute(KivDravoXML::ATTR_ID);
    host.view->expand(host.viewRow(QStringLiteral("misc")));
    host.view->recordViewStates(settings.get());
    QCOMPARE(textOf(settings.get()),
             QStringLiteral("<VIEW><HOST_DATA/><SET ID=\"misc\" IS_EXPANDED=\"TRUE\"/></VIEW>"));
}

void tst_KivDravoGui_ViewSettings::nothingSelectedLeavesEmptySelections()
{
    Host host(kRepeatedIds, false);
    // Starts with an entry from an earlier recording to show that it is replaced. With no row
    // selected the selections element remains, but empty.
    boost::shared_ptr<Tessel::TesselElement> settings = settingsSelecting({{QStringLiteral("ID=old")}});
    host.view->recordViewStatus(settings.get());
    QCOMPARE(textOf(settings.get()), QStringLiteral("<VIEW><STATUS><SELECTIONS/></STATUS></VIEW>"));
}

void tst_KivDravoGui_ViewSettings::recordingWithoutModelOrContentsDoesNothing()
{
    // Without a model there is nothing to record, and without contents no
    // expanded sets.
    TestView view;
    boost::shared_ptr<Tessel::TesselElement> settings = newSettings();
    view.recordViewHeaders(settings.get());
    view.recordViewStates(settings.get());
    QCOMPARE(textOf(settings.get()), QStringLiteral("<VIEW/>"));
    KivDravoGui_TreeModel emptyModel;
    TestView emptyView;
    // This view has a model, yet no document was given to it: recording finds no sets and must
    // leave the settings element without any entry.
    emptyView.setModel(&emptyModel);
    emptyView.recordViewStates(settings.get());
    QCOMPARE(textOf(settings.get()), QStringLiteral("<VIEW/>"));

    // Null elements are ignored by every operation: a view without a model
    // gets none, and a shown view, its document and what it recorded before
    // stay as they were.
    TestView bare;
    Host host(kRepeatedIds, false);
    // Gives the shown view something to lose before the null calls: an open row, a hidden column
    // and a selection. Each is compared afterwards, and a new recording has to give the very text
    // recorded before.
    host.view->expand(host.viewRow(QStringLiteral("uart")));
    host.view->setColumnHidden(3, true);
    host.select(QStringLiteral("spi/regs"));
    host.view->recordViewHeaders(settings.get());
    host.view->recordViewStates(settings.get());
    host.view->recordViewStatus(settings.get());
    const QString recorded = textOf(settings.get());
    // Makes sure that the reference text really holds a hidden column; otherwise the later
    // comparison would prove less than it seems to.
    QVERIFY(recorded.contains(QStringLiteral("IS_VISIBLE=\"FALSE\"")));
    const QString contents = textOf(host.root());
    const QStringList expanded = host.expandedPaths();
    const QStringList selected = host.selectedPaths();
    QAbstractItemModel* shown = host.view->model();
    // The same calls run on a view without a model and on one with a document, since a null
    // element has to be noticed before either state matters.
    for (KivDravoGui_TreeView* target : {static_cast<KivDravoGui_TreeView*>(&bare), host.view}) {
        target->recordViewHeaders(nullptr);
        target->recordViewStates(nullptr);
        target->recordViewStatus(nullptr);
        target->setViewHeaders(nullptr);
        target->setViewStates(nullptr);
        target->setViewStatus(nullptr);
        target->getExpandedSets(nullptr, nullptr);
        target->setExpandedSets(nullptr, nullptr);
    }
    QVERIFY(!bare.model());
    QCOMPARE(host.view->model(), shown);
    QCOMPARE(textOf(host.root()), contents);
    QCOMPARE(host.expandedPaths(), expanded);
    QCOMPARE(host.selectedPaths(), selected);
    QVERIFY(host.view->isColumnHidden(3));
    host.view->recordViewHeaders(settings.get());
    host.view->recordViewStates(settings.get());
    host.view->recordViewStatus(settings.get());
    QCOMPARE(textOf(settings.get()), recorded);
}

// applying

void tst_KivDravoGui_ViewSettings::roundTrip_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("proxied");
    QTest::newRow("own view") << int(Host::OwnView) << false;
    QTest::newRow("own view behind proxy") << int(Host::OwnView) << true;
    QTest::newRow("panel") << int(Host::Panel) << false;
    QTest::newRow("panel behind proxy") << int(Host::Panel) << true;
}

void tst_KivDravoGui_ViewSettings::roundTrip()
{
    QFETCH(int, kind);
    QFETCH(bool, proxied);
    // Thirty modules with three sets each give enough rows for a real scroll range, and ids that
    // repeat from module to module, so that selections must be restored by place and not by id
    // alone.
    const QByteArray text = manyModules(30);

    boost::shared_ptr<Tessel::TesselElement> settings = newSettings();
    Arrangement recorded;
    {
        Host host(text, proxied, Host::Kind(kind));
        KivDravoGui_TreeView* view = host.view;
        QHeaderView* header = view->header();
        // Value moved to the front and widened, so that the first column
        // (which applying scrolls to) is in view only at this scroll position.
        const int widths[] = {150, 120, 150, 100};
        for (int column = 0; column < 4; ++column)
            header->resizeSection(column, widths[column]);
        // Afterwards Value covers the pixels from 0 to 400 and Name starts at 400. Scrolled to
        // 350, Name begins 50 pixels inside the view.
        header->moveSection(header->visualIndex(2), 0);
        header->resizeSection(2, 400);
        QMenu* menu = headerMenuOf(view);
        QVERIFY(menu);
        QAction* instance = actionNamed(menu, QStringLiteral("Instance"));
        QVERIFY(instance);
        // Uses the menu action instead of setColumnHidden(), so that its check mark changes with
        // the column. The restored view has to show both: the column hidden and the action
        // unchecked.
        instance->trigger();
        QVERIFY(view->isColumnHidden(1));
        view->expand(host.viewRow(QStringLiteral("m1")));
        view->expand(host.viewRow(QStringLiteral("m1/g")));
        // The rows just opened are laid out when events run. Without this the scroll bar would
        // still have its former range and might cut the value set next.
        QCoreApplication::processEvents();
        view->verticalScrollBar()->setValue(3);
        view->horizontalScrollBar()->setValue(350);
        host.select(QStringLiteral("m2"));
        host.select(QStringLiteral("m1/g/p"));
        QCoreApplication::processEvents();

        recorded = Arrangement::of(host);
        // Checks the arrangement before it is recorded. If the view had refused a scroll value or
        // a selection, the comparison at the end could pass on two views that are equally wrong.
        QCOMPARE(recorded.vertical, 3);
        QCOMPARE(recorded.horizontal, 350);
        QCOMPARE(recorded.hidden, QStringList{QStringLiteral("Instance")});
        QCOMPARE(recorded.expanded, (QStringList{QStringLiteral("m1"), QStringLiteral("m1/g")}));
        QCOMPARE(recorded.selected, (QStringList{QStringLiteral("m1/g/p"), QStringLiteral("m2")}));

        view->recordViewHeaders(settings.get());
        view->recordViewStates(settings.get());
        view->recordViewStatus(settings.get());
    }

    // A fresh host given the same document text, restoring at once, as a
    // host does when it opens a project.
    Host host("<SET ID=\"root\"/>", proxied, Host::Kind(kind));
    // The host starts with an empty document and gets the real one here. No events run before the
    // settings are restored, so rows and scroll ranges of the new document may not be laid out yet
    // when restoring begins.
    host.load(text);
    QVERIFY(markedPaths(host.root()).isEmpty());
    // The order is part of what is tested: columns first, then the marks in the document, then the
    // step that opens rows according to those marks and selects the recorded ones.
    host.view->setViewHeaders(settings.get());
    host.view->setViewStates(settings.get());
    host.view->applyViewSettings(settings.get());
    QCoreApplication::processEvents();

    const Arrangement restored = Arrangement::of(host);
    QCOMPARE(restored.order, recorded.order);
    QCOMPARE(restored.hidden, recorded.hidden);
    QCOMPARE(restored.widths, recorded.widths);
    QCOMPARE(restored.expanded, recorded.expanded);
    QCOMPARE(restored.selected, recorded.selected);
    QCOMPARE(restored.vertical, recorded.vertical);
    QCOMPARE(restored.horizontal, recorded.horizontal);
    QVERIFY(!actionNamed(headerMenuOf(host.view), QStringLiteral("Instance"))->isChecked());
    // Each entry named its row exactly and was used up.
    QVERIFY(remainingEntries(settings.get()).isEmpty());
}

void tst_KivDravoGui_ViewSettings::selectionEntriesMatchRows_data()
{
    QTest::addColumn<bool>("proxied");
    QTest::addColumn<QStringList>("entry");
    QTest::addColumn<QStringList>("selected"); // one of these, when oneOf
    // Set when the entry fits more than one row and only the first one met is selected. Which row
    // that is depends on the order of the walk, so the test accepts either.
    QTest::addColumn<bool>("oneOf");
    // Tells whether the entry is taken out of the settings after use. An entry that names its row
    // exactly is; one that matches nothing, or matches only loosely behind a proxy, stays.
    QTest::addColumn<bool>("consumed");

    const QString uart = QStringLiteral("uart");
    const QString uartRegs = QStringLiteral("uart/regs");
    const QString uartBaud = QStringLiteral("uart/regs/baud");
    const QString spi = QStringLiteral("spi");
    const QString spiRegs = QStringLiteral("spi/regs");
    const QString spiBaud = QStringLiteral("spi/regs/baud");

    // No proxy: the id names the set, the parent and instance its place.
    QTest::newRow("module by id") << false << QStringList{QStringLiteral("ID=spi")} << QStringList{spi} << false
                                  << true;
    QTest::newRow("id ignores letter case") << false << QStringList{QStringLiteral("ID=SPI")} << QStringList{spi}
                                            << false << true;
    QTest::newRow("id of two sets selects the first met")
        << false << QStringList{QStringLiteral("ID=baud")} << QStringList{uartBaud, spiBaud} << true << true;
    QTest::newRow("parent module") << false << QStringList{QStringLiteral("ID=regs"), QStringLiteral("PARENT=uart")}
                                   << QStringList{uartRegs} << false << true;
    // The set misc exists, but no regs lies below it. The id alone would fit two rows, yet a
    // parent that does not fit rules out both.
    QTest::newRow("parent that is no parent")
        << false << QStringList{QStringLiteral("ID=regs"), QStringLiteral("PARENT=misc")} << QStringList() << false
        << false;
    QTest::newRow("instance names the module")
        << false
        << QStringList{QStringLiteral("ID=baud"), QStringLiteral("PARENT=regs"), QStringLiteral("INSTANCE=spi")}
        << QStringList{spiBaud} << false << true;
    // An entry with parent and instance needs all three levels to fit: baud, its parent regs, and
    // the module above that. No baud lies below misc, so nothing is selected and the entry stays.
    QTest::newRow("instance naming no module")
        << false
        << QStringList{QStringLiteral("ID=baud"), QStringLiteral("PARENT=regs"), QStringLiteral("INSTANCE=misc")}
        << QStringList() << false << false;
    // The instance is of use only together with a parent. Without one the entry selects nothing,
    // not even the row that its id alone would have found.
    QTest::newRow("instance without parent")
        << false << QStringList{QStringLiteral("ID=baud"), QStringLiteral("INSTANCE=spi")} << QStringList() << false
        << false;
    QTest::newRow("unknown id") << false << QStringList{QStringLiteral("ID=none")} << QStringList() << false
                                << false;

    // Behind a proxy the rows' instance variables name them.
    QTest::newRow("proxy: id and instance")
        << true << QStringList{QStringLiteral("ID=baud"), QStringLiteral("INSTANCE=SPI 0.regs.baud")}
        << QStringList{spiBaud} << false << true;
    // A parent text is compared with the row's instance after its spaces are taken out, so
    // "uart0.regs.baud" finds the row of "uart 0.regs.baud". The match is a loose one, so the
    // entry is not used up.
    QTest::newRow("proxy: parent is the instance without spaces")
        << true << QStringList{QStringLiteral("ID=baud"), QStringLiteral("PARENT=uart0.regs.baud")}
        << QStringList{uartBaud} << false << false;
    QTest::newRow("proxy: parent with the spaces kept")
        << true << QStringList{QStringLiteral("ID=baud"), QStringLiteral("PARENT=uart 0.regs.baud")}
        << QStringList() << false << false;
    // No set has the id "spi 0.regs"; it is the instance text of spi/regs, and that is enough to
    // select the row. As with the other loose matches the entry stays in the settings.
    QTest::newRow("proxy: id is another row's instance")
        << true << QStringList{QStringLiteral("ID=spi 0.regs")} << QStringList{spiRegs} << false << false;
    QTest::newRow("proxy: parent is another row's instance")
        << true << QStringList{QStringLiteral("ID=x"), QStringLiteral("PARENT=uart 0")} << QStringList{uart}
        << false << false;
    // Without a proxy an id alone finds a module, as the first row of this table shows. Behind a
    // proxy the same kind of entry selects nothing.
    QTest::newRow("proxy: id alone") << true << QStringList{QStringLiteral("ID=uart")} << QStringList() << false
                                     << false;
    // The misc set has no instance variable and the entry's parent text is empty. The two must not
    // count as equal, or an entry with an empty parent would select each row without an instance.
    QTest::newRow("proxy: set without instance variable")
        << true << QStringList{QStringLiteral("ID=misc"), QStringLiteral("PARENT=")} << QStringList() << false
        << false;
}

void tst_KivDravoGui_ViewSettings::selectionEntriesMatchRows()
{
    QFETCH(bool, proxied);
    QFETCH(QStringList, entry);
    QFETCH(QStringList, selected);
    QFETCH(bool, oneOf);
    QFETCH(bool, consumed);

    Host host(kRepeatedIds, proxied, Host::OwnView, true);
    // Room for about two rows, so that a selected row below them is shown only by scrolling.
    host.view->resize(260, 70);
    boost::shared_ptr<Tessel::TesselElement> settings = settingsSelecting({entry});
    host.view->applyViewSettings(settings.get());

    const QStringList seen = host.selectedPaths();
    if (oneOf) {
        QCOMPARE(seen.size(), 1);
        QVERIFY2(selected.contains(seen.first()), qPrintable(seen.first()));
    } else {
        QCOMPARE(seen, selected);
    }
    QCOMPARE(remainingEntries(settings.get()).isEmpty(), consumed);
    // Scrolling to a selected row opens the rows above it and shows it.
    for (const QString& path : seen) {
        // Walks up from the selected row to the top level. A row can be selected while its parents
        // are closed, so the selection alone does not show that a user would see it.
        for (QModelIndex parent = host.viewRow(path).parent(); parent.isValid(); parent = parent.parent())
            QVERIFY(host.view->isExpanded(parent));
        QVERIFY(host.view->viewport()->rect().contains(host.view->visualRect(host.viewRow(path))));
    }
}

void tst_KivDravoGui_ViewSettings::consumedEntriesAreRemovedAndDoNotReselect_data()
{
    QTest::addColumn<bool>("proxied");
    QTest::newRow("direct") << false;
    QTest::newRow("behind proxy") << true;
}

void tst_KivDravoGui_ViewSettings::consumedEntriesAreRemovedAndDoNotReselect()
{
    QFETCH(bool, proxied);
    Host host(kRepeatedIds, proxied, Host::OwnView, true);

    // Two exact entries for the same row, told apart by letter case: the
    // first one is used up, the second is left for a later pass. One loose
    // entry matches every pass.
    QList<QStringList> entries;
    // Behind the proxy this text equals the instance of spi, a loose match that selects spi on
    // each pass and is never used up. Without a proxy no set has the id, so the entry only has to
    // survive.
    const QStringList loose = proxied ? QStringList{QStringLiteral("ID=spi 0")}
                                      : QStringList{QStringLiteral("ID=none")};
    const QStringList exact = proxied ? QStringList{QStringLiteral("ID=baud"), QStringLiteral("INSTANCE=uart 0.regs.baud")}
                                      : QStringList{QStringLiteral("ID=baud"), QStringLiteral("PARENT=regs"),
                                                    QStringLiteral("INSTANCE=uart")};
    const QStringList later = proxied ? QStringList{QStringLiteral("ID=BAUD"), QStringLiteral("INSTANCE=UART 0.REGS.BAUD")}
                                      : QStringList{QStringLiteral("ID=BAUD"), QStringLiteral("PARENT=REGS"),
                                                    QStringLiteral("INSTANCE=UART")};
    entries << loose << exact << later;
    boost::shared_ptr<Tessel::TesselElement> settings = settingsSelecting(entries);

    host.view->applyViewSettings(settings.get());
    QStringList expected{QStringLiteral("uart/regs/baud")};
    if (proxied)
        expected.prepend(QStringLiteral("spi"));
    expected.sort();
    QCOMPARE(host.selectedPaths(), expected);
    // mid(3) cuts off "ID=". What is left keeps its order: the loose entry first, then the
    // upper-case one, which the first pass did not touch because the row had already been given to
    // the entry before it.
    QCOMPARE(remainingEntries(settings.get()), (QStringList{loose.first().mid(3), QStringLiteral("BAUD")}));

    // Without clearing, the row selected by the first pass would still be there, and the test
    // could not tell whether the second entry had done anything.
    host.view->clearSelection();
    host.view->applyViewSettings(settings.get());
    QCOMPARE(host.selectedPaths(), expected);
    QCOMPARE(remainingEntries(settings.get()), QStringList{loose.first().mid(3)});

    host.view->clearSelection();
    // Both exact entries are gone by now, so uart/regs/baud must not come back; only the loose
    // entry behind the proxy still selects its row.
    host.view->applyViewSettings(settings.get());
    QCOMPARE(host.selectedPaths(), proxied ? QStringList{QStringLiteral("spi")} : QStringList());
}

void tst_KivDravoGui_ViewSettings::rowsFilteredOutByProxyAreSkipped()
{
    Host host(kRepeatedIds, true);
    host.proxy->dropped = "spi";
    // The filter was changed after the proxy had mapped its rows, so the mapping has to be thrown
    // away before spi disappears from the view.
    host.proxy->invalidate();
    // The row is filtered out and cannot be opened through the view, so the mark is written
    // straight into the document.
    setAt(host.root(), QStringLiteral("spi"))->setAttribute(KivDravoXML::ATTR_IS_EXPANDED, KivDravoXML::VALUE_TRUE);
    boost::shared_ptr<Tessel::TesselElement> settings = settingsSelecting(
        {{QStringLiteral("ID=spi"), QStringLiteral("INSTANCE=spi 0")},
         {QStringLiteral("ID=uart"), QStringLiteral("INSTANCE=uart 0")}});

    host.view->applyViewSettings(settings.get());
    QCOMPARE(host.selectedPaths(), QStringList{QStringLiteral("uart")});
    QCOMPARE(remainingEntries(settings.get()), QStringList{QStringLiteral("spi")});
    // The set's mark stays; its row is not there to lose it or be expanded.
    QCOMPARE(markedPaths(host.root()), QStringList{QStringLiteral("spi")});
}

void tst_KivDravoGui_ViewSettings::marksDriveExpansionAndHiding_data()
{
    QTest::addColumn<bool>("proxied");
    QTest::newRow("direct") << false;
    QTest::newRow("behind proxy") << true;
}

void tst_KivDravoGui_ViewSettings::marksDriveExpansionAndHiding()
{
    QFETCH(bool, proxied);
    // The sets vary one thing each: a has one hidden and one shown sub-set, b uses lower-case
    // texts, c has no sub-sets, d has no mark, e has only a hidden sub-set, and f has a visibility
    // text other than false.
    const QByteArray marks = R"(
<SET ID="root">
  <SET ID="a" IS_EXPANDED="TRUE"><VARIABLE VIEWDISP="Name" VALUE="a"/>
    <SET ID="a1" IS_VISIBLE="FALSE"><VARIABLE VIEWDISP="Name" VALUE="a1"/></SET>
    <SET ID="a2"><VARIABLE VIEWDISP="Name" VALUE="a2"/></SET>
  </SET>
  <SET ID="b" IS_EXPANDED="true"><VARIABLE VIEWDISP="Name" VALUE="b"/>
    <SET ID="b1" IS_VISIBLE="false"><VARIABLE VIEWDISP="Name" VALUE="b1"/></SET>
  </SET>
  <SET ID="c" IS_EXPANDED="TRUE"><VARIABLE VIEWDISP="Name" VALUE="c"/></SET>
  <SET ID="d"><VARIABLE VIEWDISP="Name" VALUE="d"/>
    <SET ID="d1"><VARIABLE VIEWDISP="Name" VALUE="d1"/></SET>
  </SET>
  <SET ID="e" IS_EXPANDED="TRUE"><VARIABLE VIEWDISP="Name" VALUE="e"/>
    <SET ID="e1" IS_VISIBLE="FALSE"><VARIABLE VIEWDISP="Name" VALUE="e1"/></SET>
  </SET>
  <SET ID="f" IS_VISIBLE="NO" IS_EXPANDED="FALSE"><VARIABLE VIEWDISP="Name" VALUE="f"/>
    <SET ID="f1"><VARIABLE VIEWDISP="Name" VALUE="f1"/></SET>
  </SET>
</SET>)";
    Host host(marks, proxied, Host::OwnView, true);
    Tessel::TesselElement* root = host.root();
    // Shown expanded before: d (its mark then taken away) and e, whose
    // sub-sets are all hidden.
    host.view->expand(host.viewRow(QStringLiteral("d")));
    host.view->expand(host.viewRow(QStringLiteral("e")));
    // The row is still open in the view while the document no longer says so. Applying has to
    // follow the document and close it.
    setAt(root, QStringLiteral("d"))->removeAttribute(KivDravoXML::ATTR_IS_EXPANDED);
    m_messages.clear();

    host.view->applyViewSettings();

    // The mark opens a, and d is closed for want of one. The row e stays open as the test left it,
    // while b, with its lower-case mark and its only sub-set hidden, stays closed.
    QCOMPARE(host.expandedPaths(), (QStringList{QStringLiteral("a"), QStringLiteral("e")}));
    // The lower-case "false" on b1 hides it just as the upper-case text does. The text "NO" on f
    // is not taken as false, so that row remains visible.
    QCOMPARE(host.hiddenPaths(), (QStringList{QStringLiteral("a/a1"), QStringLiteral("b/b1"), QStringLiteral("e/e1")}));
    // A set without sub-sets loses its mark; the others keep theirs.
    QVERIFY(!setAt(root, QStringLiteral("c"))->getAttribute(KivDravoXML::ATTR_IS_EXPANDED));
    QCOMPARE(setAt(root, QStringLiteral("b"))->getAttribute(KivDravoXML::ATTR_IS_EXPANDED), "true");
    QCOMPARE(setAt(root, QStringLiteral("f"))->getAttribute(KivDravoXML::ATTR_IS_EXPANDED), "FALSE");
    // Only the first and the last message are checked, which leaves room for others in between.
    QCOMPARE(m_messages.first(), QStringLiteral("Applying View Settings.....\n"));
    QCOMPARE(m_messages.last(), QStringLiteral("Applied View Settings\n"));

    // Applying again changes nothing.
    host.view->applyViewSettings();
    QCOMPARE(host.expandedPaths(), (QStringList{QStringLiteral("a"), QStringLiteral("e")}));
    QCOMPARE(host.hiddenPaths(), (QStringList{QStringLiteral("a/a1"), QStringLiteral("b/b1"), QStringLiteral("e/e1")}));
}

void tst_KivDravoGui_ViewSettings::restoringHeaders_data()
{
    QTest::addColumn<QString>("entries");        // VARIABLE children of the settings element
    // These columns are hidden directly on the view and not through the menu, so their actions
    // stay checked. That is why some rows below expect a hidden column with a checked action.
    QTest::addColumn<QList<int>>("hiddenBefore"); // columns hidden before
    QTest::addColumn<bool>("menuBuilt");          // the view built its header menu
    QTest::addColumn<QStringList>("order");       // header texts left to right afterwards
    QTest::addColumn<QStringList>("hidden");
    QTest::addColumn<QStringList>("actions");     // the header menu afterwards, "+" checked
    // Expected width of the Value column, or -1 when it must keep the width it had before. It is
    // not looked at while that column is hidden.
    QTest::addColumn<int>("valueWidth");

    const QStringList allChecked{QStringLiteral("+Name"), QStringLiteral("+Instance"), QStringLiteral("+Value"),
                                 QStringLiteral("+Unit")};
    const QStringList modelOrder{QStringLiteral("Name"), QStringLiteral("Instance"), QStringLiteral("Value"),
                                 QStringLiteral("Unit")};

    // The entry says "value" and the header "Value": columns are found without regard to letter
    // case. The move to place 0 pushes the other three one place to the right.
    QTest::newRow("position and width")
        << QStringLiteral(R"(<VARIABLE VIEWTYPE="HEADER" VIEWDISP="value" COL_INDEX="0" COL_WIDTH="77"/>)")
        << QList<int>() << true
        << QStringList{QStringLiteral("Value"), QStringLiteral("Name"), QStringLiteral("Instance"),
                       QStringLiteral("Unit")}
        << QStringList() << allChecked << 77;
    // By rising position Unit goes to 0, Value to 1, and Name and Instance are then already at 2
    // and 3. Taken in the order of the entries, the moves would end at Unit, Name, Value,
    // Instance, since each move shifts columns placed before it.
    QTest::newRow("columns move in rising order of position, not in the entries' order")
        << QStringLiteral(R"(<VARIABLE VIEWTYPE="HEADER" VIEWDISP="Name" COL_INDEX="2"/>)"
                          R"(<VARIABLE VIEWTYPE="HEADER" VIEWDISP="Instance" COL_INDEX="3"/>)"
                          R"(<VARIABLE VIEWTYPE="HEADER" VIEWDISP="Value" COL_INDEX="1"/>)"
                          R"(<VARIABLE VIEWTYPE="HEADER" VIEWDISP="Unit" COL_INDEX="0"/>)")
        << QList<int>() << true
        << QStringList{QStringLiteral("Unit"), QStringLiteral("Value"), QStringLiteral("Name"),
                       QStringLiteral("Instance")}
        << QStringList() << allChecked << -1;
    // Name is at place 0 already; Unit, moved there second, pushes it to 1. Sorting the moves by
    // position must therefore keep entries of equal position in their order, or Name would end up
    // in front.
    QTest::newRow("entries of the same position move in their order")
        << QStringLiteral(R"(<VARIABLE VIEWTYPE="HEADER" VIEWDISP="Name" COL_INDEX="0"/>)"
                          R"(<VARIABLE VIEWTYPE="HEADER" VIEWDISP="Unit" COL_INDEX="0"/>)")
        << QList<int>() << true
        << QStringList{QStringLiteral("Unit"), QStringLiteral("Name"), QStringLiteral("Instance"),
                       QStringLiteral("Value")}
        << QStringList() << allChecked << -1;
    QTest::newRow("hidden column")
        << QStringLiteral(R"(<VARIABLE VIEWTYPE="HEADER" VIEWDISP="Value" IS_VISIBLE="FALSE" COL_WIDTH="77"/>)")
        << QList<int>() << true << modelOrder << QStringList{QStringLiteral("Value")}
        << QStringList{QStringLiteral("+Name"), QStringLiteral("+Instance"), QStringLiteral("Value"),
                       QStringLiteral("+Unit")}
        << -1;
    // Three of the four columns are hidden beforehand and the entry asks to hide the last one. It
    // stays shown and its action stays checked, so the view is never left without any column.
    QTest::newRow("last visible column stays")
        << QStringLiteral(R"(<VARIABLE VIEWTYPE="HEADER" VIEWDISP="Name" IS_VISIBLE="FALSE"/>)")
        << QList<int>{1, 2, 3} << true << modelOrder
        << QStringList{QStringLiteral("Instance"), QStringLiteral("Value"), QStringLiteral("Unit")} << allChecked
        << -1;
    QTest::newRow("recorded shown, hidden now: only the action changes")
        << QStringLiteral(R"(<VARIABLE VIEWTYPE="HEADER" VIEWDISP="Value" IS_VISIBLE="TRUE"/>)") << QList<int>{2}
        << true << modelOrder << QStringList{QStringLiteral("Value")} << allChecked << -1;
    // Three entries that must do nothing: the first names no column of the model, the second has
    // another view type, and the third has no column text at all.
    QTest::newRow("unknown column and entries of other view types")
        << QStringLiteral(R"(<VARIABLE VIEWTYPE="HEADER" VIEWDISP="Colour" COL_INDEX="0" IS_VISIBLE="FALSE"/>)"
                          R"(<VARIABLE VIEWTYPE="TEXTBOX" VIEWDISP="Value" IS_VISIBLE="FALSE" COL_INDEX="0"/>)"
                          R"(<VARIABLE VIEWTYPE="HEADER" COL_INDEX="0" IS_VISIBLE="FALSE"/>)")
        << QList<int>() << true << modelOrder << QStringList() << allChecked << -1;
    // The menu has no actions at first. Each entry whose text has none adds one, so the menu
    // follows the order of the entries, Unit before Instance, and columns without an entry get no
    // action.
    QTest::newRow("actions added for texts without one")
        << QStringLiteral(R"(<VARIABLE VIEWTYPE="HEADER" VIEWDISP="Unit" IS_VISIBLE="TRUE"/>)"
                          R"(<VARIABLE VIEWTYPE="HEADER" VIEWDISP="Instance" IS_VISIBLE="FALSE"/>)")
        << QList<int>() << false << modelOrder << QStringList{QStringLiteral("Instance")}
        << QStringList{QStringLiteral("+Unit"), QStringLiteral("Instance")} << -1;
    // The number 4294967295 is 2 to the power 32 less 1 and would turn into -1 in a signed 32-bit
    // integer. It must be refused as a position just like 99 in a view with four columns.
    QTest::newRow("numbers out of range")
        << QStringLiteral(R"(<VARIABLE VIEWTYPE="HEADER" VIEWDISP="Value" COL_INDEX="99" COL_WIDTH="-5"/>)"
                          R"(<VARIABLE VIEWTYPE="HEADER" VIEWDISP="Unit" COL_INDEX="4294967295" COL_WIDTH="x"/>)")
        << QList<int>() << true << modelOrder << QStringList() << allChecked << -1;
}

void tst_KivDravoGui_ViewSettings::restoringHeaders()
{
    QFETCH(QString, entries);
    QFETCH(QList<int>, hiddenBefore);
    QFETCH(bool, menuBuilt);
    QFETCH(QStringList, order);
    QFETCH(QStringList, hidden);
    QFETCH(QStringList, actions);
    QFETCH(int, valueWidth);

    boost::shared_ptr<Tessel::TesselElement> contents = document(kRepeatedIds);
    KivDravoGui_TreeModel model;
    model.setDravoContents(contents);
    TestView view;
    view.buildMenu = menuBuilt;
    view.setModel(&model);
    view.resize(400, 300);
    view.show();
    for (int column : hiddenBefore)
        view.setColumnHidden(column, true);
    // Read after the view is shown and columns are hidden, so that it holds the width the column
    // has right before restoring; a row with -1 expects this number again.
    const int widthBefore = view.header()->sectionSize(2);

    const QByteArray text = (QStringLiteral("<VIEW>") + entries + QStringLiteral("</VIEW>")).toUtf8();
    boost::shared_ptr<Tessel::TesselElement> settings = document(text.constData());
    // A slip in the entries of a data row would make the text unreadable as a document; this stops
    // the test there instead of letting it run on a null element.
    QVERIFY(settings);
    view.setViewHeaders(settings.get());

    QStringList seenOrder;
    QStringList seenHidden;
    for (int visual = 0; visual < view.header()->count(); ++visual)
        seenOrder << model.getHeaderMap().value(view.header()->logicalIndex(visual));
    // Order is collected from left to right, hidden columns by the model's column number. Expected
    // lists of hidden columns therefore follow the model's order even when columns have moved.
    for (int column = 0; column < view.header()->count(); ++column)
        if (view.isColumnHidden(column))
            seenHidden << model.getHeaderMap().value(column);
    QCOMPARE(seenOrder, order);
    QCOMPARE(seenHidden, hidden);
    QStringList seenActions;
    for (QAction* action : view.headerMenu->actions())
        seenActions << (action->isChecked() ? QStringLiteral("+") : QString()) + action->text();
    QCOMPARE(seenActions, actions);
    if (!view.isColumnHidden(2))
        QCOMPARE(view.header()->sectionSize(2), valueWidth < 0 ? widthBefore : valueWidth);
}

namespace {

// \a count columns "C0".."C<count-1>" over two rows.
QByteArray columnsDocument(int count)
{
    QByteArray row;
    for (int column = 0; column < count; ++column)
        row += "<VARIABLE VIEWDISP=\"C" + QByteArray::number(column) + "\" VALUE=\"v\"/>";
    // Both sets hold the same variables, so the model has exactly the columns C0 to C<count-1>, in
    // that order.
    return "<SET ID=\"root\"><SET ID=\"a\">" + row + "</SET><SET ID=\"b\">" + row + "</SET></SET>";
}

// The header texts of \a view from left to right, each with its width ("C2 70").
QStringList columnOrder(KivDravoGui_TreeView& view, KivDravoGui_TreeModel& model)
{
    QStringList order;
    for (int visual = 0; visual < view.header()->count(); ++visual) {
        const int column = view.header()->logicalIndex(visual);
        // Putting the width next to the name catches a width that stayed at its place on the
        // screen while its column moved away.
        order << model.getHeaderMap().value(column) + QLatin1Char(' ')
                + QString::number(view.header()->sectionSize(column));
    }
    return order;
}

// A shown view of \a xml, 400 by 200 pixels.
struct ColumnsScene
{
    explicit ColumnsScene(const QByteArray& xml)
        : contents(document(xml))
    {
        model.setDravoContents(contents);
        view.setModel(&model);
        view.resize(400, 200);
        view.show();
    }

    // The order of the members counts: the view is destroyed first, then the model it shows, and
    // last the document whose sets the model's items point at.
    boost::shared_ptr<Tessel::TesselElement> contents;
    KivDravoGui_TreeModel model;
    KivDravoGui_TreeView view;
};

} // namespace

void tst_KivDravoGui_ViewSettings::recordedColumnOrderComesBack_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<QByteArray>("widths"); // "narrow", or "filling" the view exactly
    QTest::newRow("3 columns") << 3 << QByteArray("narrow");
    QTest::newRow("4 columns") << 4 << QByteArray("narrow");
    QTest::newRow("5 columns") << 5 << QByteArray("narrow");
    QTest::newRow("4 columns filling the view") << 4 << QByteArray("filling");
}

// Every arrangement of the columns, each of its own width, recorded from one
// view and restored on a fresh one, comes back as it was.
void tst_KivDravoGui_ViewSettings::recordedColumnOrderComesBack()
{
    QFETCH(int, columns);
    QFETCH(QByteArray, widths);
    const QByteArray xml = columnsDocument(columns);
    // Holds the model's column number for each place on the screen. It starts in rising order, as
    // std::next_permutation() runs through all arrangements only from there.
    std::vector<int> arrangement(static_cast<std::size_t>(columns));
    for (int column = 0; column < columns; ++column)
        arrangement[static_cast<std::size_t>(column)] = column;

    int arrangements = 0;
    do {
        boost::shared_ptr<Tessel::TesselElement> settings = newSettings();
        QStringList recorded;
        {
            ColumnsScene scene(xml);
            KivDravoGui_TreeView& view = scene.view;
            // Fills the places from left to right. Each column comes from its present place at or
            // to the right of the target, so places already filled are not disturbed. For 2, 0, 1
            // the first move gives the whole arrangement and the other two change nothing.
            for (int visual = 0; visual < columns; ++visual)
                view.header()->moveSection(view.header()->visualIndex(arrangement[std::size_t(visual)]), visual);
            // The header stretches its last column over what the others
            // leave: filling, the last column in the model's order is as wide
            // as the others leave it, so on a fresh view it is stretched to
            // its width before any column moves.
            int left = view.viewport()->width();
            for (int column = 0; column < columns; ++column) {
                // Widths are 40, 50, 60 and so on, different for each column, so an exchange
                // shows. With four filling columns the first three take 150 pixels together and
                // the last one gets the viewport's width less 150. The remainder is right only if
                // columns are taken in the model's order.
                const int width = widths == "filling" && column == columns - 1 ? left : 40 + 10 * column;
                view.header()->resizeSection(column, width);
                left -= width;
            }
            recorded = columnOrder(view, scene.model);
            view.recordViewHeaders(settings.get());
        }
        // A second view of the same document, which has seen neither the moves nor the widths, so
        // whatever matches afterwards came out of the settings element.
        ColumnsScene fresh(xml);
        fresh.view.setViewHeaders(settings.get());
        QCOMPARE(columnOrder(fresh.view, fresh.model), recorded);
        ++arrangements;
    } while (std::next_permutation(arrangement.begin(), arrangement.end()));
    // The number of arrangements is the factorial of the column count: 6 for three, 24 for four
    // and 120 for five. The check guards against a loop that ends early and passes with too few
    // cases.
    QCOMPARE(arrangements, columns == 3 ? 6 : columns == 4 ? 24 : 120);
}

namespace {

// A view of \a xml in the middle one of three panes of a splitter 900 pixels
// wide, shown.
struct PaneScene
{
    explicit PaneScene(const QByteArray& xml)
        : contents(document(xml))
    {
        model.setDravoContents(contents);
        reference.resize(900, 300);
        splitter = new QSplitter(&reference);
        // Without handles the three panes share exactly 900 pixels, so expected sizes can be
        // written as plain numbers that add up to it.
        splitter->setHandleWidth(0);
        splitter->setGeometry(0, 0, 900, 300);
        splitter->addWidget(new QWidget);
        QWidget* pane = new QWidget;
        splitter->addWidget(pane);
        splitter->addWidget(new QWidget);
        // A child of the middle pane without a layout, so the view keeps the size given to it
        // while the splitter resizes the pane. The pane's width and the view's own width are thus
        // two separate things here.
        view = new KivDravoGui_TreeView(pane);
        view->setModel(&model);
        reference.show();
    }

    // The tree items refer to sets of this document, so it is declared first in order to be
    // destroyed after the model and the view.
    boost::shared_ptr<Tessel::TesselElement> contents;
    KivDravoGui_TreeModel model;
    QWidget reference; // goes first, with the view
    QSplitter* splitter = nullptr;
    KivDravoGui_TreeView* view = nullptr;
};

} // namespace

void tst_KivDravoGui_ViewSettings::damagedNumbersAreIgnored_data()
{
    QTest::addColumn<QString>("settings");  // attributes of the settings element
    QTest::addColumn<QString>("value");     // attributes of the entry of the "Value" column
    QTest::addColumn<int>("position");      // of the "Value" column afterwards
    QTest::addColumn<int>("width");         // of the "Value" column afterwards; -1: as before
    QTest::addColumn<int>("paneWidth");     // of the view's pane afterwards; -1: as before
    QTest::addColumn<int>("vertical");      // scroll position afterwards; -1: as before, -2: the end

    // Stands for no attributes at all. Put into the settings text it leaves only a space in the
    // tag, which does no harm.
    const QString none;
    // The column positions: 0 ... 3.
    QTest::newRow("position: a word") << none << "COL_INDEX=\"x\"" << 2 << -1 << -1 << -1;
    QTest::newRow("position: empty") << none << "COL_INDEX=\"\"" << 2 << -1 << -1 << -1;
    QTest::newRow("position: -1") << none << "COL_INDEX=\"-1\"" << 2 << -1 << -1 << -1;
    QTest::newRow("position: letters after the digits") << none << "COL_INDEX=\"1x\"" << 2 << -1 << -1 << -1;
    // With four columns the last valid position is 3, so 4 is the smallest number that has to be
    // refused.
    QTest::newRow("position: one past the last column") << none << "COL_INDEX=\"4\"" << 2 << -1 << -1 << -1;
    // This is 2 to the power 32. Cut down to 32 bits it would become 0 and move the column to the
    // front, so the expected place 2 shows that the range is checked on the whole number.
    QTest::newRow("position: past the 32-bit range") << none << "COL_INDEX=\"4294967296\"" << 2 << -1 << -1 << -1;
    // White space around the number and a plus sign are accepted, while letters after the digits,
    // as in the row with "1x", spoil it.
    QTest::newRow("position: white space and a plus") << none << "COL_INDEX=\" +0 \"" << 0 << -1 << -1 << -1;
    QTest::newRow("position: the last column") << none << "COL_INDEX=\"3\"" << 3 << -1 << -1 << -1;
    QTest::newRow("width: a word") << none << "COL_WIDTH=\"oops\"" << 2 << -1 << -1 << -1;
    QTest::newRow("width: empty") << none << "COL_WIDTH=\"\"" << 2 << -1 << -1 << -1;
    QTest::newRow("width: 0") << none << "COL_WIDTH=\"0\"" << 2 << -1 << -1 << -1;
    QTest::newRow("width: negative") << none << "COL_WIDTH=\"-5\"" << 2 << -1 << -1 << -1;
    QTest::newRow("width: 100,001") << none << "COL_WIDTH=\"100001\"" << 2 << -1 << -1 << -1;
    // The largest width that is accepted; the row before has one pixel more and changes nothing.
    // The same upper limit holds for the pane's width.
    QTest::newRow("width: 100,000") << none << "COL_WIDTH=\"100000\"" << 2 << 100000 << -1 << -1;
    QTest::newRow("width: white space and a plus") << none << "COL_WIDTH=\" +80 \"" << 2 << 80 << -1 << -1;
    // Position and width of one entry stand on their own: the unreadable one is skipped and the
    // column still gets its 80 pixels. The next row shows the same the other way round.
    QTest::newRow("damaged position, the width applies") << none << "COL_INDEX=\"x\" COL_WIDTH=\"80\"" << 2 << 80
                                                         << -1 << -1;
    QTest::newRow("damaged width, the position applies") << none << "COL_INDEX=\"0\" COL_WIDTH=\"x\"" << 0 << -1
                                                         << -1 << -1;
    QTest::newRow("pane: -1") << "WIDTH=\"-1\"" << none << 2 << -1 << -1 << -1;
    QTest::newRow("pane: letters after the digits") << "WIDTH=\"300px\"" << none << 2 << -1 << -1 << -1;
    QTest::newRow("pane: 100,001") << "WIDTH=\"100001\"" << none << 2 << -1 << -1 << -1;
    QTest::newRow("pane: white space") << "WIDTH=\" 300 \"" << none << 2 << -1 << 300 << -1;
    QTest::newRow("scroll: a word") << "VSCROLL=\"abc\"" << none << 2 << -1 << -1 << -1;
    QTest::newRow("scroll: empty") << "VSCROLL=\"\"" << none << 2 << -1 << -1 << -1;
    // Scroll positions are treated unlike widths: a readable number outside the range is not
    // ignored but cut to the nearest end, so -5 scrolls to 0 and a huge number to the end.
    QTest::newRow("scroll: negative, clamped by the scroll bar") << "VSCROLL=\"-5\"" << none << 2 << -1 << -1 << 0;
    QTest::newRow("scroll: past the 32-bit range, clamped") << "VSCROLL=\"99999999999\"" << none << 2 << -1 << -1
                                                           << -2;
    QTest::newRow("scroll: white space") << "VSCROLL=\" 7 \"" << none << 2 << -1 << -1 << 7;
}

// A damaged number skips that step of its entry; the rest applies.
void tst_KivDravoGui_ViewSettings::damagedNumbersAreIgnored()
{
    QFETCH(QString, settings);
    QFETCH(QString, value);
    QFETCH(int, position);
    QFETCH(int, width);
    QFETCH(int, paneWidth);
    QFETCH(int, vertical);

    PaneScene scene(manyModules(40));
    KivDravoGui_TreeView* view = scene.view;
    view->resize(200, 150);
    QVERIFY(QTest::qWaitForWindowExposed(&scene.reference));
    // The sizes add up to the splitter's 900 pixels, so it takes them as they are and the middle
    // pane starts at 200, the value expected wherever the table says "as before".
    scene.splitter->setSizes({100, 200, 600});
    // The starting position 10 and the expected 7 both have to lie inside the range and away from
    // its end, or "unchanged" and "clamped" would look the same.
    QVERIFY(view->verticalScrollBar()->maximum() > 20);
    view->verticalScrollBar()->setValue(10);
    const int widthBefore = view->header()->sectionSize(2);

    const QString text = QStringLiteral("<VIEW %1><VARIABLE VIEWTYPE=\"HEADER\" VIEWDISP=\"Value\" %2/></VIEW>")
                             .arg(settings, value);
    boost::shared_ptr<Tessel::TesselElement> element = document(text.toUtf8().constData());
    QVERIFY(element);
    // One call covers the columns, the pane's width and the scroll positions. A damaged number in
    // one of them must not keep the others from being applied.
    view->setViewHeaders(element.get());

    QCOMPARE(view->header()->visualIndex(2), position);
    QCOMPARE(view->header()->sectionSize(2), width < 0 ? widthBefore : width);
    QCOMPARE(scene.splitter->sizes().at(1), paneWidth < 0 ? 200 : paneWidth);
    // Read after the settings were applied, since other column sizes or another pane may have
    // changed the range in the meantime.
    const int end = view->verticalScrollBar()->maximum();
    QCOMPARE(view->verticalScrollBar()->value(), vertical == -1 ? 10 : vertical == -2 ? end : vertical);
}

void tst_KivDravoGui_ViewSettings::setViewStatesMarksRecordedSets()
{
    Host host(kRepeatedIds, false);
    // "regs" appears under both modules; only the recorded nesting decides.
    // "SPI" differs from the document's id in letter case and is skipped with
    // its sub-entries; an entry without mark is skipped.
    boost::shared_ptr<Tessel::TesselElement> settings = document(R"(
<VIEW>
  <SET ID="uart" IS_EXPANDED="TRUE"><SET ID="regs" IS_EXPANDED="TRUE"/></SET>
  <SET ID="SPI" IS_EXPANDED="TRUE"><SET ID="regs" IS_EXPANDED="TRUE"/></SET>
  <SET ID="misc"/>
  <SET ID="gone" IS_EXPANDED="TRUE"/>
</VIEW>)");
    // Written by hand as a tell-tale. If "SPI" were taken for spi, its sub-entry would replace
    // this text with "TRUE".
    setAt(host.root(), QStringLiteral("spi/regs"))->setAttribute(KivDravoXML::ATTR_IS_EXPANDED, "kept");
    host.view->setViewStates(settings.get());
    // The set spi/regs appears here only because markedPaths() counts any text. The next check
    // shows that the text itself was left alone.
    QCOMPARE(markedPaths(host.root()),
             (QStringList{QStringLiteral("uart"), QStringLiteral("uart/regs"), QStringLiteral("spi/regs")}));
    QCOMPARE(setAt(host.root(), QStringLiteral("spi/regs"))->getAttribute(KivDravoXML::ATTR_IS_EXPANDED), "kept");
    // The marks become expansion only when the view settings are applied.
    QVERIFY(host.expandedPaths().isEmpty());
    host.view->applyViewSettings();
    // The text "kept" does not open spi/regs, although the set is marked in the eyes of
    // markedPaths().
    QCOMPARE(host.expandedPaths(), (QStringList{QStringLiteral("uart"), QStringLiteral("uart/regs")}));
}

namespace {

// The ids of the sets below \a element, depth first, each with its
// ATTR_IS_EXPANDED text when it has one ("x=TRUE").
QStringList marksBelow(Tessel::TesselElement* element)
{
    QStringList marks;
    Tessel::ElementList sets = element->getChildren(KivDravoXML::TAG_SET);
    for (Tessel::TesselElement* set : *sets) {
        QString text = QString::fromUtf8(set->getAttribute(KivDravoXML::ATTR_ID));
        if (const char* mark = set->getAttribute(KivDravoXML::ATTR_IS_EXPANDED))
            text += QLatin1Char('=') + QString::fromUtf8(mark);
        marks << text;
        const QStringList below = marksBelow(set);
        for (const QString& entry : below)
            marks << text.section(QLatin1Char('='), 0, 0) + QLatin1Char('/') + entry;
    }
    return marks;
}

} // namespace

void tst_KivDravoGui_ViewSettings::setViewStatesFindsFirstSetOfEachId_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QByteArray>("settings"); // the entries inside <VIEW>
    QTest::addColumn<QStringList>("marks");   // marksBelow() the contents afterwards

    // Two sets share the id "x": entries for "x" mark the first one only,
    // whatever comes before them and however often they come.
    const QByteArray twins = "<SET ID=\"root\"><SET ID=\"x\"><SET ID=\"k\"/></SET><SET ID=\"y\"/>"
                             "<SET ID=\"x\"><SET ID=\"k\"/></SET></SET>";
    QTest::newRow("in document order")
        << twins << QByteArray("<SET ID=\"x\" IS_EXPANDED=\"TRUE\"><SET ID=\"k\" IS_EXPANDED=\"TRUE\"/></SET>"
                               "<SET ID=\"y\" IS_EXPANDED=\"TRUE\"/>")
        << QStringList{"x=TRUE", "x/k=TRUE", "y=TRUE", "x", "x/k"};
    // The entry for y comes first, so the search has already passed the first x when x is asked
    // for. It must go back to that one and not on to the second x behind y.
    QTest::newRow("the twin's id after the set between them")
        << twins << QByteArray("<SET ID=\"y\" IS_EXPANDED=\"TRUE\"/>"
                               "<SET ID=\"x\" IS_EXPANDED=\"TRUE\"><SET ID=\"k\" IS_EXPANDED=\"TRUE\"/></SET>")
        << QStringList{"x=TRUE", "x/k=TRUE", "y=TRUE", "x", "x/k"};
    // Both entries reach the same set and the later text wins. The mark is taken over as it
    // stands, here "again", and is not turned into "TRUE". The sets k stay unmarked, as neither
    // entry has a sub-entry.
    QTest::newRow("the same id twice")
        << twins << QByteArray("<SET ID=\"x\" IS_EXPANDED=\"TRUE\"/><SET ID=\"x\" IS_EXPANDED=\"again\"/>")
        << QStringList{"x=again", "x/k", "y", "x", "x/k"};
    // An empty id and no id are two different things: the entry with the empty id marks the third
    // set, and the fourth, which has no id attribute, stays as it is. The entry "abc" only begins
    // like two of the ids and finds nothing.
    QTest::newRow("ids that differ only after a common start, in reverse order")
        << QByteArray("<SET ID=\"root\"><SET ID=\"ab\"/><SET ID=\"a\"/><SET ID=\"\"/><SET/></SET>")
        << QByteArray("<SET ID=\"\" IS_EXPANDED=\"empty\"/><SET ID=\"a\" IS_EXPANDED=\"one\"/>"
                      "<SET ID=\"ab\" IS_EXPANDED=\"two\"/><SET ID=\"abc\" IS_EXPANDED=\"none\"/>")
        << QStringList{"ab=two", "a=one", "=empty", ""};

    // Many sets, every third one recorded, from the last to the first.
    QByteArray many("<SET ID=\"root\">");
    QByteArray recorded;
    QStringList marks;
    for (int set = 0; set < 600; ++set) {
        const QByteArray id = "s" + QByteArray::number(set);
        many += "<SET ID=\"" + id + "\"><SET ID=\"g\"/></SET>";
        // Chooses s1, s4, s7 and so on up to s598, 200 of the 600 sets. Prepending turns their
        // order round, so each entry lies before the previous one in the document.
        const bool chosen = set % 3 == 1;
        if (chosen)
            recorded.prepend("<SET ID=\"" + id + "\" IS_EXPANDED=\"TRUE\"><SET ID=\"g\" IS_EXPANDED=\"TRUE\"/></SET>");
        marks << QString::fromUtf8(id) + (chosen ? "=TRUE" : "")
              << QString::fromUtf8(id) + (chosen ? "/g=TRUE" : "/g");
    }
    QTest::newRow("600 sets, every third one recorded, in reverse order") << many + "</SET>" << recorded << marks;

    // Ids that are gone, once every id of the level has been read: the table
    // of ids must still have a free slot to end the search at.
    for (int count : {16, 32}) {
        QByteArray level("<SET ID=\"root\">");
        QStringList levelMarks;
        for (int set = 0; set < count; ++set) {
            level += "<SET ID=\"s" + QByteArray::number(set) + "\"/>";
            levelMarks << QStringLiteral("s%1").arg(set) + (set == 3 ? "=TRUE" : "");
        }
        QTest::newRow(qPrintable(QStringLiteral("%1 sets and ids that are gone").arg(count)))
            << level + "</SET>"
            << QByteArray("<SET ID=\"gone\" IS_EXPANDED=\"TRUE\"/><SET ID=\"s3\" IS_EXPANDED=\"TRUE\"/>"
                          "<SET ID=\"lost\" IS_EXPANDED=\"TRUE\"/><SET ID=\"S3\" IS_EXPANDED=\"TRUE\"/>")
            << levelMarks;
    }
}

void tst_KivDravoGui_ViewSettings::setViewStatesFindsFirstSetOfEachId()
{
    QFETCH(QByteArray, contents);
    QFETCH(QByteArray, settings);
    QFETCH(QStringList, marks);

    Host host(contents, false);
    boost::shared_ptr<Tessel::TesselElement> view = document("<VIEW>" + settings + "</VIEW>");
    QVERIFY(view);
    host.view->setViewStates(view.get());
    // The whole list is compared, with the sets that have no mark, so a mark on a wrong twin fails
    // the test as surely as one that did not arrive.
    QCOMPARE(marksBelow(host.root()), marks);
}

void tst_KivDravoGui_ViewSettings::setViewWidthSharesSplitter_data()
{
    QTest::addColumn<int>("panes");
    QTest::addColumn<int>("viewPane");
    QTest::addColumn<uint>("width");
    QTest::addColumn<QList<int>>("sizes");

    // The view's pane gets 300 of the 900 pixels and the other two share the remaining 600
    // equally, whatever sizes they had before; they started at 100 and 600.
    QTest::newRow("three panes") << 3 << 1 << 300u << QList<int>{300, 300, 300};
    QTest::newRow("view in the last pane") << 3 << 2 << 500u << QList<int>{200, 200, 500};
    // With a single pane there is nobody to give or take space, so it keeps the full 900 pixels.
    QTest::newRow("one pane") << 1 << 0 << 300u << QList<int>{900};
    // A width above the 900 pixels available is cut to 900, and nothing is left for the others.
    QTest::newRow("wider than the reference") << 3 << 0 << 1200u << QList<int>{900, 0, 0};
    // The largest unsigned 32-bit number would be -1 as a signed one. It has to be compared with
    // the available width before any conversion, and then ends as 900 like other numbers that are
    // too large.
    QTest::newRow("widest number") << 2 << 1 << 4294967295u << QList<int>{0, 900};
    // Zero means that no width is known: the panes keep their starting sizes, and the view's pane
    // is not closed.
    QTest::newRow("zero") << 3 << 1 << 0u << QList<int>{100, 200, 600};
}

void tst_KivDravoGui_ViewSettings::setViewWidthSharesSplitter()
{
    QFETCH(int, panes);
    QFETCH(int, viewPane);
    QFETCH(uint, width);
    QFETCH(QList<int>, sizes);

    QWidget reference;
    reference.resize(900, 300);
    QSplitter* splitter = new QSplitter(&reference);
    splitter->setHandleWidth(0);
    splitter->setGeometry(0, 0, 900, 300);
    TestView* view = nullptr;
    for (int pane = 0; pane < panes; ++pane) {
        QWidget* widget = new QWidget;
        splitter->addWidget(widget);
        // The view sits inside a pane, not directly in the splitter, so setViewWidth() has to find
        // the splitter through the view's parents.
        if (pane == viewPane)
            view = new TestView(widget);
    }
    reference.show();
    QVERIFY(QTest::qWaitForWindowExposed(&reference));
    QList<int> start{100, 200, 600};
    if (panes != 3) {
        start.clear();
        // Equal shares for other counts of panes: 900 for one, 450 each for two. The three-pane
        // start is uneven, so that a change to equal shares can be seen.
        for (int pane = 0; pane < panes; ++pane)
            start << 900 / panes;
    }
    splitter->setSizes(start);

    view->setViewWidth(width);
    QCOMPARE(splitter->sizes(), sizes);
}

void tst_KivDravoGui_ViewSettings::paneWidthComesFromSettings_data()
{
    QTest::addColumn<QString>("width");
    QTest::addColumn<QList<int>>("sizes");
    QTest::newRow("width") << QStringLiteral("300") << QList<int>{300, 300, 300};
    QTest::newRow("zero changes nothing") << QStringLiteral("0") << QList<int>{100, 200, 600};
    QTest::newRow("no number changes nothing") << QStringLiteral("wide") << QList<int>{100, 200, 600};
}

void tst_KivDravoGui_ViewSettings::paneWidthComesFromSettings()
{
    QFETCH(QString, width);
    QFETCH(QList<int>, sizes);

    PaneScene scene(kRepeatedIds);
    QVERIFY(QTest::qWaitForWindowExposed(&scene.reference));
    scene.splitter->setSizes({100, 200, 600});

    boost::shared_ptr<Tessel::TesselElement> settings = newSettings();
    // Here the width arrives as a text in the settings and goes through setViewHeaders(), while
    // setViewWidthSharesSplitter() calls setViewWidth() directly. The resulting sizes for 300 and
    // 0 are the same as there.
    settings->setAttribute(KivDravoXML::ATTR_WIDTH, width.toUtf8().constData());
    scene.view->setViewHeaders(settings.get());
    QCOMPARE(scene.splitter->sizes(), sizes);
}

void tst_KivDravoGui_ViewSettings::deepNestingDoesNotOverflowStack()
{
    // 100,000 nested sets, every one marked expanded, and a settings element
    // as deep: both walks stop at the depth limit with a diagnostic.
    const int depth = 100000;
    QByteArray xml("<SET ID=\"root\">");
    for (int level = 0; level < depth; ++level)
        xml += "<SET ID=\"s\" IS_EXPANDED=\"TRUE\"><VARIABLE VIEWDISP=\"Name\" VALUE=\"x\"/>";
    for (int level = 0; level < depth; ++level)
        xml += "</SET>";
    xml += "</SET>";
    boost::shared_ptr<Tessel::TesselElement> contents = document(xml.constData());
    QVERIFY(contents);
    // Uses a bare view and not a Host, which would show the window and have a model tester check
    // the model as well. The view brings its own default model.
    KivDravoGui_TreeView view;
    view.setDravoContents(contents);
    m_messages.clear();

    // Goes down in a loop and not by recursion; with this many levels the helper would otherwise
    // run out of stack itself. Each set has at most one sub-set here, so following the first one
    // covers the whole chain.
    const auto depthOf = [](Tessel::TesselElement* element) {
        int levels = 0;
        for (Tessel::ElementList sets = element->getChildren(KivDravoXML::TAG_SET); !sets->empty();
             sets = sets->front()->getChildren(KivDravoXML::TAG_SET))
            ++levels;
        return levels;
    };

    boost::shared_ptr<Tessel::TesselElement> settings = newSettings();
    view.recordViewStates(settings.get());
    QCOMPARE(depthOf(settings.get()), KivDravoGui_TreeView::expandedSetsDepthLimit);
    // One message for the whole walk, not one for each set beyond the limit. The number is spelled
    // out in the expected text, so it has to change together with expandedSetsDepthLimit.
    QCOMPARE(m_messages,
             QStringList{QStringLiteral("Expanded sets nested deeper than 4096 levels are not recorded\n")});

    // Restoring a settings element as deep as the document into a fresh copy.
    m_messages.clear();
    QByteArray deepSettings("<VIEW>");
    for (int level = 0; level < depth; ++level)
        deepSettings += "<SET ID=\"s\" IS_EXPANDED=\"TRUE\">";
    for (int level = 0; level < depth; ++level)
        deepSettings += "</SET>";
    deepSettings += "</VIEW>";
    settings = document(deepSettings.constData());
    QVERIFY(settings);
    // Takes all marks off the same document, again in a loop, so that the marks counted below can
    // only come from setViewStates().
    for (Tessel::TesselElement* set = contents.get(); set;) {
        set->removeAttribute(KivDravoXML::ATTR_IS_EXPANDED);
        Tessel::ElementList sets = set->getChildren(KivDravoXML::TAG_SET);
        set = sets->empty() ? nullptr : sets->front();
    }
    view.setViewStates(settings.get());
    QCOMPARE(m_messages,
             QStringList{QStringLiteral("Expanded sets nested deeper than 4096 levels are not restored\n")});
    int marked = 0;
    // Counts the unbroken run of marked sets from the top. It has to be exactly as long as the
    // limit: shorter would mean lost marks, longer that the limit was not kept.
    for (Tessel::ElementList sets = contents->getChildren(KivDravoXML::TAG_SET);
         !sets->empty() && sets->front()->getAttribute(KivDravoXML::ATTR_IS_EXPANDED);
         sets = sets->front()->getChildren(KivDravoXML::TAG_SET))
        ++marked;
    QCOMPARE(marked, KivDravoGui_TreeView::expandedSetsDepthLimit);
}

// filters

void tst_KivDravoGui_ViewSettings::hiddenRowsFollowMarks_data()
{
    QTest::addColumn<bool>("proxied");
    QTest::addColumn<QString>("mark"); // on uart/regs; "-" removes it
    QTest::addColumn<bool>("hidden");

    // Each mark is tried with and without the proxy. The tag becomes part of the row name, so that
    // a failure tells which of the two it was.
    for (bool proxied : {false, true}) {
        const QByteArray tag(proxied ? ", behind proxy" : "");
        QTest::newRow(("false" + tag).constData()) << proxied << QStringLiteral("FALSE") << true;
        QTest::newRow(("false in other letter case" + tag).constData()) << proxied << QStringLiteral("False") << true;
        QTest::newRow(("mark removed" + tag).constData()) << proxied << QStringLiteral("-") << false;
        QTest::newRow(("true" + tag).constData()) << proxied << QStringLiteral("TRUE") << false;
        QTest::newRow(("other text" + tag).constData()) << proxied << QStringLiteral("NO") << false;
        QTest::newRow(("empty text" + tag).constData()) << proxied << QString() << false;
        // Only the word "false" itself hides a row, in any letter case. A trailing space makes it
        // another text, and other texts leave the row visible, the empty one included.
        QTest::newRow(("false with a space" + tag).constData()) << proxied << QStringLiteral("FALSE ") << false;
    }
}

void tst_KivDravoGui_ViewSettings::hiddenRowsFollowMarks()
{
    QFETCH(bool, proxied);
    QFETCH(QString, mark);
    QFETCH(bool, hidden);

    Host host(kRepeatedIds, proxied, Host::OwnView, true);
    Tessel::TesselElement* regs = setAt(host.root(), QStringLiteral("uart/regs"));
    regs->setAttribute(KivDravoXML::ATTR_IS_VISIBLE, KivDravoXML::VALUE_FALSE);
    host.view->applyFilterSettings();
    // The row starts out hidden in each case, so the rows that expect it visible show that
    // applying the filter brings a row back and does not merely leave it alone.
    QCOMPARE(host.hiddenPaths(), QStringList{QStringLiteral("uart/regs")});

    if (mark == QStringLiteral("-"))
        regs->removeAttribute(KivDravoXML::ATTR_IS_VISIBLE);
    else
        regs->setAttribute(KivDravoXML::ATTR_IS_VISIBLE, mark.toUtf8().constData());
    const QString before = textOf(host.root());
    host.view->applyFilterSettings();
    QCOMPARE(host.hiddenPaths(), hidden ? QStringList{QStringLiteral("uart/regs")} : QStringList());

    // Rows hidden by other means are never written back into the document.
    const QModelIndex spi = host.viewRow(QStringLiteral("spi"));
    // Hides the row on the view alone. The document's text must be the same afterwards, which
    // keeps marks a matter of the document and not of the view.
    host.view->setRowHidden(spi.row(), spi.parent(), true);
    QCOMPARE(textOf(host.root()), before);
}

void tst_KivDravoGui_ViewSettings::hidingFollowsMarksOnEveryRow_data()
{
    QTest::addColumn<bool>("proxied");
    QTest::newRow("direct") << false;
    QTest::newRow("behind sorting proxy") << true;
}

void tst_KivDravoGui_ViewSettings::hidingFollowsMarksOnEveryRow()
{
    // More rows than the view hands over at a time, marked in a pattern that
    // does not follow the modules; rows hidden by other means show again.
    QFETCH(bool, proxied);
    Host host(manyModules(200), proxied, Host::OwnView, true);
    QStringList paths;
    for (int module = 0; module < 200; ++module) {
        const QString m = QStringLiteral("m%1").arg(module);
        // Three paths for each module, so path i belongs to module i / 3. The path at place 13 is
        // m4/g, the row that is hidden by hand below.
        paths << m << m + QStringLiteral("/g") << m + QStringLiteral("/g/p");
    }
    const auto markEvery = [&](int step, int offset) {
        QStringList marked;
        for (int i = 0; i < paths.size(); ++i) {
            Tessel::TesselElement* set = setAt(host.root(), paths[i]);
            // Steps of 7 and 5 share no factor with the 3 rows of a module, so the marks fall on
            // modules, groups and parameters in turn. With step 7 and offset 3 they start at
            // places 3, 10 and 17: m1, m3/g and m5/g/p.
            if (i % step == offset) {
                set->setAttribute(KivDravoXML::ATTR_IS_VISIBLE, KivDravoXML::VALUE_FALSE);
                marked << paths[i];
            } else {
                set->removeAttribute(KivDravoXML::ATTR_IS_VISIBLE);
            }
        }
        marked.sort();
        return marked;
    };

    const QModelIndex other = host.viewRow(QStringLiteral("m4/g"));
    host.view->setRowHidden(other.row(), other.parent(), true);
    QStringList marked = markEvery(7, 3);
    // Place 13 leaves 6 when divided by 7, not 3, so m4/g has no mark and has to become visible
    // again. The check keeps this true if the pattern is changed.
    QVERIFY(!marked.contains(QStringLiteral("m4/g")));
    host.view->applyFilterSettings();
    QCOMPARE(host.hiddenPaths(), marked);

    // The second pattern overlaps the first only in part. Rows marked before but not now must show
    // again, newly marked ones must go, and rows marked both times must stay hidden.
    marked = markEvery(5, 0);
    host.view->applyFilterSettings();
    QCOMPARE(host.hiddenPaths(), marked);
}

void tst_KivDravoGui_ViewSettings::rowsHeldByOtherMeansFollowMarksInAnyOrder_data()
{
    QTest::addColumn<bool>("proxied");
    QTest::addColumn<bool>("viewSettings"); // applyViewSettings() instead of applyFilterSettings()
    for (bool proxied : {false, true}) {
        const QByteArray tag(proxied ? ", behind proxy" : "");
        QTest::newRow(("filter settings" + tag).constData()) << proxied << false;
        QTest::newRow(("view settings" + tag).constData()) << proxied << true;
    }
}

void tst_KivDravoGui_ViewSettings::rowsHeldByOtherMeansFollowMarksInAnyOrder()
{
    // Row indexes turn the document's order round, so rows are visited
    // against the order in which they were made: each set listed first is
    // asked about after its sibling.
    QFETCH(bool, proxied);
    QFETCH(bool, viewSettings);
    Host host(R"(
<SET ID="root">
  <SET ID="a" ROW_INDEX="1"><VARIABLE VIEWDISP="Name" VALUE="a"/>
    <SET ID="a0" ROW_INDEX="1"><VARIABLE VIEWDISP="Name" VALUE="a0"/>
      <SET ID="x"><VARIABLE VIEWDISP="Name" VALUE="x"/></SET>
    </SET>
    <SET ID="a1" ROW_INDEX="0"><VARIABLE VIEWDISP="Name" VALUE="a1"/></SET>
  </SET>
  <SET ID="b" ROW_INDEX="0"><VARIABLE VIEWDISP="Name" VALUE="b"/>
    <SET ID="b0" ROW_INDEX="1"><VARIABLE VIEWDISP="Name" VALUE="b0"/></SET>
    <SET ID="b1" ROW_INDEX="0"><VARIABLE VIEWDISP="Name" VALUE="b1"/></SET>
  </SET>
</SET>)",
              proxied);
    host.view->expand(host.viewRow(QStringLiteral("a")));
    host.view->expand(host.viewRow(QStringLiteral("a/a0")));
    host.view->expand(host.viewRow(QStringLiteral("b")));
    // Hides rows on two levels, one of them inside a parent that is hidden afterwards, so applying
    // has to bring back both a and the row below it.
    for (const QString& path : {QStringLiteral("a/a0"), QStringLiteral("b/b0"), QStringLiteral("a")}) {
        const QModelIndex row = host.viewRow(path);
        host.view->setRowHidden(row.row(), row.parent(), true);
    }
    // Only a and b stay marked expanded; nothing is marked hidden.
    setAt(host.root(), QStringLiteral("a/a0"))->removeAttribute(KivDravoXML::ATTR_IS_EXPANDED);
    QCOMPARE(host.hiddenPaths(), (QStringList{QStringLiteral("a"), QStringLiteral("a/a0"), QStringLiteral("b/b0")}));

    if (viewSettings)
        host.view->applyViewSettings();
    else
        host.view->applyFilterSettings();

    QCOMPARE(host.hiddenPaths(), QStringList());
    // The filter settings change only what is hidden, so a/a0 stays open. The view settings also
    // follow the expansion marks and close it, since its mark was taken away.
    QCOMPARE(host.expandedPaths(), viewSettings ? (QStringList{QStringLiteral("a"), QStringLiteral("b")})
                                                : (QStringList{QStringLiteral("a"), QStringLiteral("a/a0"),
                                                               QStringLiteral("b")}));
}

void tst_KivDravoGui_ViewSettings::displacedRowsHideNoOtherRow_data()
{
    QTest::addColumn<bool>("viewSettings"); // applyViewSettings() instead of applyFilterSettings()
    QTest::newRow("filter settings") << false;
    QTest::newRow("view settings") << true;
}

void tst_KivDravoGui_ViewSettings::displacedRowsHideNoOtherRow()
{
    QFETCH(bool, viewSettings);
    // "new" takes the slot of "old", which is then no row, and neither are
    // the hidden sets below it: their marks must not reach the top-level rows
    // with the same row numbers.
    Host host(R"(
<SET ID="root">
  <SET ID="a"><VARIABLE VIEWDISP="Name" VALUE="a"/></SET>
  <SET ID="b"><VARIABLE VIEWDISP="Name" VALUE="b"/></SET>
  <SET ID="old" ROW_INDEX="2"><VARIABLE VIEWDISP="Name" VALUE="old"/>
    <SET ID="o0" IS_VISIBLE="FALSE"><VARIABLE VIEWDISP="Name" VALUE="o0"/></SET>
    <SET ID="o1" IS_VISIBLE="FALSE"><VARIABLE VIEWDISP="Name" VALUE="o1"/></SET>
  </SET>
  <SET ID="new" ROW_INDEX="2"><VARIABLE VIEWDISP="Name" VALUE="new"/>
    <SET ID="n0"><VARIABLE VIEWDISP="Name" VALUE="n0"/></SET>
    <SET ID="n1" IS_VISIBLE="FALSE"><VARIABLE VIEWDISP="Name" VALUE="n1"/></SET>
  </SET>
</SET>)",
              false);
    // Three rows for four sets: "new" stands at row 2 in place of "old".
    QCOMPARE(host.model->rowCount(), 3);
    if (viewSettings)
        host.view->applyViewSettings();
    else
        host.view->applyFilterSettings();
    // The sets o0 and o1 have the row numbers 0 and 1 below "old". A set that is no row has an
    // invalid index, and an invalid parent means the top level, so a careless lookup would hide a
    // and b instead.
    for (int row = 0; row < 3; ++row)
        QVERIFY2(!host.view->isRowHidden(row, QModelIndex()), qPrintable(QString::number(row)));
    const QModelIndex shown = host.model->index(2, 0);
    // Row 2 is "new". Its marks still have to work: n0 is shown and n1 hidden, so displaced sets
    // are left out without giving up the hiding as a whole.
    QVERIFY(!host.view->isRowHidden(0, shown));
    QVERIFY(host.view->isRowHidden(1, shown));
}

void tst_KivDravoGui_ViewSettings::logLines_data()
{
    QTest::addColumn<bool>("filters");
    QTest::addColumn<QString>("shown"); // "none", "empty document", "foreign model"
    QTest::addColumn<QStringList>("messages");

    const QStringList filterLines{QStringLiteral("Applying Filter Settings.....\n"),
                                  QStringLiteral("Applied Filter Settings\n")};
    const QStringList settingsLines{QStringLiteral("Applying View Settings.....\n"),
                                    QStringLiteral("Applied View Settings\n")};
    QTest::newRow("filters, no model") << true << QStringLiteral("none") << filterLines;
    QTest::newRow("filters, empty document") << true << QStringLiteral("empty document") << filterLines;
    // With a model of another kind the work stops after the opening line and the closing one is
    // never sent. Without a model, or with an empty document, both lines appear.
    QTest::newRow("filters, foreign model") << true << QStringLiteral("foreign model")
                                            << QStringList{filterLines.first()};
    QTest::newRow("settings, no model") << false << QStringLiteral("none") << settingsLines;
    QTest::newRow("settings, empty document") << false << QStringLiteral("empty document") << settingsLines;
    QTest::newRow("settings, foreign model") << false << QStringLiteral("foreign model")
                                             << QStringList{settingsLines.first()};
}

void tst_KivDravoGui_ViewSettings::logLines()
{
    QFETCH(bool, filters);
    QFETCH(QString, shown);
    QFETCH(QStringList, messages);

    TestView view;
    QStandardItemModel foreign(2, 2);
    boost::shared_ptr<Tessel::TesselElement> empty = document("<SET ID=\"root\"/>");
    if (shown == QStringLiteral("empty document"))
        view.setDravoContents(empty);
    else if (shown == QStringLiteral("foreign model"))
        view.setModel(&foreign);
    // Drops whatever was sent while the view got its document or model, so the exact comparison
    // below covers one call only.
    m_messages.clear();

    boost::shared_ptr<Tessel::TesselElement> settings = settingsSelecting({{QStringLiteral("ID=a")}});
    if (filters)
        view.applyFilterSettings();
    else
        view.applyViewSettings(settings.get());
    QCOMPARE(m_messages, messages);
    if (shown == QStringLiteral("foreign model")) {
        // A model the view cannot work with is left in place and not exchanged for the default
        // one.
        QCOMPARE(view.model(), &foreign);
    } else {
        // The view without model of its own now shows its empty default model.
        QVERIFY(view.treeModel);
        QCOMPARE(view.model(), view.treeModel.data());
    }
    // In no case is there a row with the id "a", so the entry must still be there. For the filter
    // rows the settings were not even handed over.
    QCOMPARE(remainingEntries(settings.get()), QStringList{QStringLiteral("a")});
}

// Supplies main() with an application object, which the widgets need, and runs all private slots
// of the class. The include after it is needed because the class with Q_OBJECT is declared in a
// source file and its generated code has to see that declaration.
QTEST_MAIN(tst_KivDravoGui_ViewSettings)
#include "tst_KivDravoGui_ViewSettings.moc"
