// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

// A tree view whose expanded marks are read only: browsing leaves the document as it was read, and the
// arrangement comes back from what was recorded of the view, collapsed rows included.
#include "support/TestSupport.h"

#include <KivDravoGui_TreeItem.h>
#include <KivDravoGui_TreeModel.h>
#include <KivDravoGui_TreeView.h>

#include <KivDravo/KivDravoXML.h>
#include <Tessel/TesselInterface.h>

#include <QAbstractItemModelTester>
#include <QSortFilterProxyModel>
#include <QtTest>

#include <memory>

using KivDravo::KivDravoXML;
using KivDravoGui::KivDravoGui_TreeModel;
using KivDravoGui::KivDravoGui_TreeView;
using KivDravoTest::document;
using KivDravoTest::findSet;
using KivDravoTest::Handle;
using KivDravoTest::sourceCell;
using KivDravoTest::TestView;

class tst_KivDravoGui_TreeViewMarks : public QObject
{
    Q_OBJECT
private slots:
    void browsingWritesNoMark_data();
    void browsingWritesNoMark();
    void recordedArrangementComesBackExactly_data();
    void recordedArrangementComesBackExactly();
    void withoutRecordingTheDocumentsMarksDecide_data();
    void withoutRecordingTheDocumentsMarksDecide();
    void untouchedMarkKeepsItsSpelling();
    void defaultModeWritesMarksAsBefore();
};

namespace {

// m1's mark is spelled as an author may write it; "leaf" is marked but has no sub-sets.
const char* const kMarked = R"(<SET ID="root">
  <SET ID="m1" CLASS="MODULE" IS_EXPANDED="true">
    <VARIABLE VIEWDISP="Name" VALUE="m1"/><VARIABLE VIEWDISP="Value" VIEWTYPE="TEXTBOX" VALUE="1"/>
    <SET ID="g1" IS_EXPANDED="TRUE">
      <VARIABLE VIEWDISP="Name" VALUE="g1"/>
      <SET ID="p1"><VARIABLE VIEWDISP="Name" VALUE="p1"/></SET>
    </SET>
    <SET ID="leaf" IS_EXPANDED="TRUE"><VARIABLE VIEWDISP="Name" VALUE="leaf"/></SET>
  </SET>
  <SET ID="m2" CLASS="MODULE">
    <VARIABLE VIEWDISP="Name" VALUE="m2"/>
    <SET ID="g2">
      <VARIABLE VIEWDISP="Name" VALUE="g2"/>
      <SET ID="p2"><VARIABLE VIEWDISP="Name" VALUE="p2"/></SET>
    </SET>
  </SET>
</SET>
)";

const char* const kParents[] = {"m1", "g1", "m2", "g2"};

QByteArray textOf(const Handle& element)
{
    return QByteArray(Tessel::TesselInterface::writeToBuffer(element).c_str());
}

// A shown view over the document kMarked, directly or through a proxy, with its marks read only or not.
struct Scene
{
    Scene(bool readOnly, bool proxied = false)
    {
        contents = document(kMarked);
        view.setExpandedMarksReadOnly(readOnly);
        view.setDravoContents(contents);
        model = qobject_cast<KivDravoGui_TreeModel*>(view.model());
        tester.reset(new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::Fatal));
        if (proxied) {
            proxy.setSourceModel(model);
            view.setModel(&proxy);
        }
        view.resize(300, 300);
        view.show();
    }

    QModelIndex row(const char* id) const
    {
        const QModelIndex source = sourceCell(*model, id);
        return view.model() == &proxy ? proxy.mapFromSource(source) : source;
    }

    // The rows the view has expanded; \a shownOnly: those whose ancestors are expanded too.
    QStringList expanded(bool shownOnly = false) const
    {
        QStringList ids;
        for (const char* id : kParents) {
            bool open = true;
            for (QModelIndex index = row(id); open && index.isValid(); index = shownOnly ? index.parent() : QModelIndex())
                open = view.isExpanded(index);
            if (open)
                ids << QString::fromLatin1(id);
        }
        return ids;
    }

    Handle contents;
    TestView view;
    KivDravoGui_TreeModel* model = nullptr;
    std::unique_ptr<QAbstractItemModelTester> tester;
    QSortFilterProxyModel proxy;
};

// A view-settings element that records \a ids as expanded top-level sets.
Handle settingsExpanding(const QStringList& ids)
{
    Handle settings = Tessel::TesselInterface::createElement("VIEW");
    for (const QString& id : ids) {
        Tessel::TesselElement* entry = settings->addChild(KivDravoXML::TAG_SET);
        entry->setAttribute(KivDravoXML::ATTR_ID, id.toUtf8().constData());
        entry->setAttribute(KivDravoXML::ATTR_IS_EXPANDED, KivDravoXML::VALUE_TRUE);
    }
    return settings;
}

// The ids of the expanded-set entries of \a settings, depth first.
QStringList entryIds(Tessel::TesselElement* settings)
{
    QStringList ids;
    const Tessel::ElementList entries = settings->getChildren(KivDravoXML::TAG_SET);
    for (Tessel::TesselElement* entry : *entries)
        ids << QString::fromUtf8(entry->getAttribute(KivDravoXML::ATTR_ID)) << entryIds(entry);
    return ids;
}

enum class Browse {
    ExpandRow,
    CollapseRow,
    ExpandChildNodes,
    ExpandAll,
    CollapseAll,
    ExpandBelowByKey,
    SetViewStates,
    ApplyMarks,
    ApplySettings,
    RestoreState,
};

void browse(Scene& scene, Browse step)
{
    KivDravoGui_TreeView& view = scene.view;
    switch (step) {
    case Browse::ExpandRow:
        view.expand(scene.row("m2"));
        break;
    case Browse::CollapseRow:
        view.expand(scene.row("m1"));
        view.collapse(scene.row("m1"));
        break;
    case Browse::ExpandChildNodes:
        view.expandChildNodes(scene.row("m2"), true);
        break;
    case Browse::ExpandAll:
        view.expandTreeNodes(true);
        break;
    case Browse::CollapseAll:
        view.expandTreeNodes(false);
        break;
    case Browse::ExpandBelowByKey:
        view.setCurrentIndex(scene.row("m2"));
        QTest::keyClick(&view, Qt::Key_Asterisk);
        break;
    case Browse::SetViewStates:
        view.setViewStates(settingsExpanding({QStringLiteral("m2")}).get());
        break;
    case Browse::ApplyMarks:
        view.applyViewSettings();
        break;
    case Browse::ApplySettings: {
        Handle settings = settingsExpanding({QStringLiteral("m2")});
        view.setViewStates(settings.get());
        view.applyViewSettings(settings.get());
        break;
    }
    case Browse::RestoreState: {
        view.expand(scene.row("m2"));
        const QByteArray state = view.saveState();
        view.collapse(scene.row("m2"));
        QVERIFY(view.restoreState(state));
        QVERIFY(view.isExpanded(scene.row("m2")));
        break;
    }
    }
}

} // namespace

Q_DECLARE_METATYPE(Browse)

void tst_KivDravoGui_TreeViewMarks::browsingWritesNoMark_data()
{
    QTest::addColumn<Browse>("step");
    QTest::addColumn<bool>("proxied");
    const struct
    {
        const char* name;
        Browse step;
    } steps[] = {
        {"expand a row", Browse::ExpandRow},
        {"collapse a row", Browse::CollapseRow},
        {"expandChildNodes", Browse::ExpandChildNodes},
        {"expandTreeNodes(true)", Browse::ExpandAll},
        {"expandTreeNodes(false)", Browse::CollapseAll},
        {"* below a row", Browse::ExpandBelowByKey},
        {"setViewStates", Browse::SetViewStates},
        {"applyViewSettings()", Browse::ApplyMarks},
        {"setViewStates and applyViewSettings", Browse::ApplySettings},
        {"restoreState", Browse::RestoreState},
    };
    for (const auto& step : steps) {
        QTest::newRow(step.name) << step.step << false;
        QTest::newRow(QByteArray(step.name).append(", behind a proxy").constData()) << step.step << true;
    }
}

// Every step writes or removes a mark by default; with read-only marks none does.
void tst_KivDravoGui_TreeViewMarks::browsingWritesNoMark()
{
    QFETCH(Browse, step);
    QFETCH(bool, proxied);
    for (const bool readOnly : {false, true}) {
        Scene scene(readOnly, proxied);
        QCOMPARE(scene.view.expandedMarksReadOnly(), readOnly);
        const QByteArray before = textOf(scene.contents);
        browse(scene, step);
        if (readOnly)
            QCOMPARE(textOf(scene.contents), before);
        else
            QVERIFY2(textOf(scene.contents) != before, "the step writes no mark by default");
    }
}

void tst_KivDravoGui_TreeViewMarks::recordedArrangementComesBackExactly_data()
{
    QTest::addColumn<bool>("asBytes");
    QTest::addColumn<bool>("sameView");
    QTest::addColumn<QStringList>("collapse");
    QTest::addColumn<QStringList>("expand");
    QTest::addColumn<QStringList>("recorded");

    const QStringList none;
    for (const bool asBytes : {false, true}) {
        for (const bool sameView : {false, true}) {
            const QByteArray how = QByteArray(asBytes ? "saveState" : "element") + (sameView ? ", same view" : ", new view");
            QTest::newRow(how + ": a marked row collapsed, another expanded")
                << asBytes << sameView << QStringList{"g1"} << QStringList{"m2", "g2"}
                << QStringList{"m1", "m2", "g2"};
            // Qt keeps a row without sub-rows as expanded when asked to; it shows nothing to record.
            QTest::newRow(how + ": rows without sub-rows expanded")
                << asBytes << sameView << none << QStringList{"m2", "g2", "p2", "leaf"}
                << QStringList{"m1", "g1", "m2", "g2"};
            QTest::newRow(how + ": every row collapsed") << asBytes << sameView << QStringList{"m1"} << none << none;
            QTest::newRow(how + ": as the marks say") << asBytes << sameView << none << none
                                                      << QStringList{"m1", "g1"};
        }
    }
}

// What is recorded is what the view shows, and applying it expands exactly that, whatever the file marks.
void tst_KivDravoGui_TreeViewMarks::recordedArrangementComesBackExactly()
{
    QFETCH(bool, asBytes);
    QFETCH(bool, sameView);
    QFETCH(QStringList, collapse);
    QFETCH(QStringList, expand);
    QFETCH(QStringList, recorded);

    Scene first(true);
    const QByteArray original = textOf(first.contents);
    first.view.applyViewSettings();
    for (const QString& id : collapse)
        first.view.collapse(first.row(id.toLatin1().constData()));
    for (const QString& id : expand)
        first.view.expand(first.row(id.toLatin1().constData()));
    QCOMPARE(first.expanded(true), recorded);

    Handle settings = Tessel::TesselInterface::createElement("VIEW");
    first.view.recordViewStates(settings.get());
    const QByteArray state = first.view.saveState();
    QCOMPARE(entryIds(settings.get()), recorded);

    std::unique_ptr<Scene> second;
    if (!sameView) {
        second.reset(new Scene(true));
        second->view.applyViewSettings();
    }
    Scene& scene = sameView ? first : *second;
    // The view is changed before the arrangement is put back.
    scene.view.expandTreeNodes(recorded.isEmpty());
    if (asBytes) {
        QVERIFY(scene.view.restoreState(state));
    } else {
        scene.view.setViewStates(settings.get());
        scene.view.applyViewSettings(settings.get());
    }
    QCOMPARE(scene.expanded(), recorded);
    QCOMPARE(textOf(scene.contents), original);
}

void tst_KivDravoGui_TreeViewMarks::withoutRecordingTheDocumentsMarksDecide_data()
{
    QTest::addColumn<bool>("appliedBefore");
    QTest::newRow("first apply") << false;
    // A recording is used once: the apply after it goes by the marks again.
    QTest::newRow("after a recorded arrangement was applied") << true;
}

void tst_KivDravoGui_TreeViewMarks::withoutRecordingTheDocumentsMarksDecide()
{
    QFETCH(bool, appliedBefore);
    Scene scene(true);
    if (appliedBefore) {
        Handle settings = settingsExpanding({QStringLiteral("m2")});
        scene.view.setViewStates(settings.get());
        scene.view.applyViewSettings(settings.get());
        QCOMPARE(scene.expanded(), QStringList{"m2"});
    }
    scene.view.applyViewSettings();
    // "true" reads as marked; the leaf keeps its mark.
    QCOMPARE(scene.expanded(), (QStringList{"m1", "g1"}));
    QCOMPARE(QString::fromUtf8(findSet(scene.contents.get(), "leaf")->getAttribute(KivDravoXML::ATTR_IS_EXPANDED)),
             QStringLiteral("TRUE"));
}

// Opened, browsed and edited elsewhere, a mark as the author spelled it is written back as it was.
void tst_KivDravoGui_TreeViewMarks::untouchedMarkKeepsItsSpelling()
{
    Scene scene(true);
    scene.view.applyViewSettings();
    scene.view.expandTreeNodes(true);
    scene.view.collapse(scene.row("g1"));
    scene.view.expand(scene.row("g1"));
    QVERIFY(scene.model->setData(sourceCell(*scene.model, "m1", 1), QStringLiteral("2"), Qt::EditRole));

    QByteArray expected = textOf(document(kMarked));
    expected.replace("VIEWTYPE=\"TEXTBOX\" VALUE=\"1\"", "VIEWTYPE=\"TEXTBOX\" VALUE=\"2\"");
    QCOMPARE(textOf(scene.contents), expected);
    QVERIFY(expected.contains("ID=\"m1\" CLASS=\"MODULE\" IS_EXPANDED=\"true\""));
}

// Without the opt-in the marks follow the view as they always did: expanding writes VALUE_TRUE over
// another spelling, collapsing removes the mark, recording reads the marks.
void tst_KivDravoGui_TreeViewMarks::defaultModeWritesMarksAsBefore()
{
    Scene scene(false);
    Tessel::TesselElement* m1 = findSet(scene.contents.get(), "m1");
    scene.view.applyViewSettings();
    QCOMPARE(QString::fromUtf8(m1->getAttribute(KivDravoXML::ATTR_IS_EXPANDED)), QStringLiteral("TRUE"));
    QVERIFY(!findSet(scene.contents.get(), "leaf")->getAttribute(KivDravoXML::ATTR_IS_EXPANDED));
    scene.view.collapse(scene.row("m1"));
    QVERIFY(!m1->getAttribute(KivDravoXML::ATTR_IS_EXPANDED));

    // A set marked in the document but collapsed in the view is recorded from its mark.
    findSet(scene.contents.get(), "m2")->setAttribute(KivDravoXML::ATTR_IS_EXPANDED, KivDravoXML::VALUE_TRUE);
    QVERIFY(!scene.view.isExpanded(scene.row("m2")));
    Handle settings = Tessel::TesselInterface::createElement("VIEW");
    scene.view.recordViewStates(settings.get());
    QCOMPARE(settings->getChildren(KivDravoXML::TAG_SET)->size(), std::size_t(1));
    QCOMPARE(QString::fromUtf8(settings->getChildren(KivDravoXML::TAG_SET)->front()->getAttribute(KivDravoXML::ATTR_ID)),
             QStringLiteral("m2"));
}

QTEST_MAIN(tst_KivDravoGui_TreeViewMarks)
#include "tst_KivDravoGui_TreeViewMarks.moc"
