// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "support/TestSupport.h"

#include <KivDravoGui_TreeItem.h>
#include <KivDravoGui_TreeModel.h>
#include <KivDravoGui_TreeView.h>

#include <KivDravo/KivDravoXML.h>
#include <Tessel/TesselInterface.h>

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QtTest>

using KivDravo::KivDravoXML;
using KivDravoGui::KivDravoGui_TreeItem;
using KivDravoGui::KivDravoGui_TreeModel;
using KivDravoGui::KivDravoGui_TreeView;
using KivDravoTest::document;
using KivDravoTest::kUartAndSpi;
using KivDravoTest::TestView;

// Checks how the tree view finds a row's variable, value or cell by the text of a column header,
// and how it gathers selected rows into a map. The tests build a Scene, which ties one document, a
// tree model, an optional sorted proxy and a view together, and then name rows by their set ID.
// Data functions run most cases both directly and behind the proxy, so index mapping is exercised
// as well as lookup. The collected map pairs a text made from the item's address with the item
// pointer, and repeated calls add to the same map.
typedef std::map<Sova::StringBase<char>, KivDravoGui_TreeItem*> SelectedRows;

class tst_KivDravoGui_TreeViewFind : public QObject
{
    Q_OBJECT
private slots:
    void findValue_data();
    void findValue();
    void findVariableOfForeignIndexIsNull();
    void findKeyIndexGivesCellOfSameRow_data();
    void findKeyIndexGivesCellOfSameRow();
    void findKeyIndexRejects_data();
    void findKeyIndexRejects();

    void selectedRowsAreCollected_data();
    void selectedRowsAreCollected();
    void collectingAgainKeepsExistingEntries();
    void noSelectionLeavesMapAndViewAlone();
};

namespace {

// A view over a tree model of kUartAndSpi, directly or through a proxy sorted in
// descending order, so that view rows and model rows differ.
struct Scene
{
    // The initializer list takes the address of model for the tester, which works because model is
    // declared before tester and so is already constructed. Destruction runs the other way: the
    // view goes first, then the proxy, the tester and the model.
    explicit Scene(bool proxied)
        : contents(document(kUartAndSpi))
        , tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal)
    {
        // The contents are set after the tester is attached, so the signals sent while the model
        // is filled are checked too. In Fatal mode an inconsistent model aborts the run.
        model.setDravoContents(contents);
        if (proxied) {
            proxy.setSourceModel(&model);
            proxy.sort(0, Qt::DescendingOrder);
            view.setModel(&proxy);
        } else {
            view.setModel(&model);
        }
        view.expandAll();
    }

    QModelIndex sourceCell(const char* id, int column = 0) { return KivDravoTest::sourceCell(model, id, column); }
    QModelIndex viewCell(const char* id, int column = 0) { return KivDravoTest::viewCell(view, model, id, column); }

    void select(const char* id, int column, QItemSelectionModel::SelectionFlags how)
    {
        // The selection model belongs to the model the view shows, so the index has to be a view
        // index. Behind the proxy a tree model index would not fit it.
        view.selectionModel()->select(viewCell(id, column), how);
    }

    boost::shared_ptr<Tessel::TesselElement> contents;
    KivDravoGui_TreeModel model;
    QAbstractItemModelTester tester;
    QSortFilterProxyModel proxy;
    TestView view;
};

// The map's keys are made from addresses, so its order can differ from run to run. Sorting makes
// the result comparable, which means that expected lists have to be written in sorted order as
// well.
QStringList idsOf(const SelectedRows& rows)
{
    QStringList ids;
    for (const auto& entry : rows)
        ids << QString::fromUtf8(entry.second->getSetElement()->getAttribute(KivDravoXML::ATTR_ID));
    ids.sort();
    return ids;
}

} // namespace

void tst_KivDravoGui_TreeViewFind::findValue_data()
{
    QTest::addColumn<bool>("proxied");
    QTest::addColumn<bool>("viewIndex");
    QTest::addColumn<QString>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("isNull");
    QTest::addColumn<QString>("value");

    struct Case
    {
        const char* name;
        const char* row;
        int column;
        const char* key;
        // Kept apart from value because QString compares a null string equal to an empty one. An
        // empty key and a variable without a value give null, while an unknown column, a row
        // lacking the variable and an empty value give an empty string that is not null.
        bool isNull;
        const char* value;
    };
    // Key and index column are independent: "Name" asked from column 2 of baud still gives "Baud",
    // since the index only picks the row. Letter case does not count either, so "uNIT" finds the
    // Unit column and gives "bit/s".
    const Case cases[] = {
        {"value", "baud", 0, "Value", false, "115200"},
        {"key ignores case", "baud", 0, "uNIT", false, "bit/s"},
        {"only the row counts", "baud", 2, "Name", false, "Baud"},
        {"empty key", "baud", 0, "", true, ""},
        {"key naming no column", "baud", 0, "Colour", false, ""},
        {"row without that variable", "uart", 0, "Unit", false, ""},
        {"variable without value", "mode", 0, "Value", true, ""},
        {"empty value", "spi", 0, "Value", false, ""},
    };
    for (bool proxied : {false, true}) {
        for (bool viewIndex : {false, true}) {
            // Without a proxy the view index and the tree model index are the same thing, so this
            // combination is left out. Three combinations of the eight cases remain, 24 data rows
            // in all.
            if (!proxied && viewIndex)
                continue;
            for (const Case& c : cases) {
                const QByteArray name = QByteArray(c.name) + (proxied ? (viewIndex ? ", view index behind proxy"
                                                                                   : ", model index behind proxy")
                                                                      : "");
                QTest::newRow(name.constData())
                    << proxied << viewIndex << QString::fromUtf8(c.row) << c.column << QString::fromUtf8(c.key)
                    << c.isNull << QString::fromUtf8(c.value);
            }
        }
    }
}

void tst_KivDravoGui_TreeViewFind::findValue()
{
    QFETCH(bool, proxied);
    QFETCH(bool, viewIndex);
    QFETCH(QString, row);
    QFETCH(int, column);
    QFETCH(QString, key);
    QFETCH(bool, isNull);
    QFETCH(QString, value);

    Scene scene(proxied);
    const QByteArray id = row.toUtf8();
    // Behind the proxy this hands the view either an index of the proxy or one of the tree model
    // itself. Both have to lead to the same row.
    const QModelIndex index = viewIndex ? scene.viewCell(id.constData(), column)
                                        : scene.sourceCell(id.constData(), column);
    QVERIFY(index.isValid());

    const QString found = scene.view.findValue(key, index);
    QCOMPARE(found.isNull(), isNull);
    QCOMPARE(found, value);

    // An empty result does not tell a missing variable from one with an empty value, so
    // findVariable() is compared only when a text was found.
    if (!found.isEmpty()) {
        Tessel::TesselElement* variable = scene.view.findVariable(key, index);
        QVERIFY(variable);
        QCOMPARE(QString::fromUtf8(variable->getAttribute(KivDravoXML::ATTR_VALUE)), value);
    }

    // An invalid index is no cell at all.
    QVERIFY(scene.view.findValue(key, QModelIndex()).isNull());
    QVERIFY(!scene.view.findVariable(key, QModelIndex()));
}

void tst_KivDravoGui_TreeViewFind::findVariableOfForeignIndexIsNull()
{
    // The internal pointer of another model's index is no row of the tree model.
    Scene scene(false);
    QStandardItemModel other(2, 3);
    // This index is valid, so a test of isValid() alone would not turn it away. The view has to
    // compare the model as well.
    const QModelIndex foreign = other.index(1, 0);
    QVERIFY(!scene.view.findVariable(QStringLiteral("Value"), foreign));
    QVERIFY(!scene.view.findKeyIndex(QStringLiteral("Value"), foreign).isValid());
    // This comparison accepts a null string as well as an empty one, so it does not fix which of
    // the two a foreign index gives.
    QCOMPARE(scene.view.findValue(QStringLiteral("Value"), foreign), QString::fromUtf8(""));

    // Nor can a view without tree model read one.
    KivDravoGui_TreeView bare;
    QVERIFY(!bare.findVariable(QStringLiteral("Value"), scene.sourceCell("baud")));
    QVERIFY(!bare.findKeyIndex(QStringLiteral("Value"), scene.sourceCell("baud")).isValid());
}

void tst_KivDravoGui_TreeViewFind::findKeyIndexGivesCellOfSameRow_data()
{
    QTest::addColumn<bool>("proxied");
    QTest::newRow("direct") << false;
    QTest::newRow("behind proxy") << true;
}

void tst_KivDravoGui_TreeViewFind::findKeyIndexGivesCellOfSameRow()
{
    QFETCH(bool, proxied);
    Scene scene(proxied);

    // From the first cell to the third column, by its header text in other letter case.
    const QModelIndex first = scene.viewCell("baud", 0);
    // The index passed in is a view index, and the result is expected in the tree model even
    // behind the proxy. A caller that wants to use the result with the view must map it first.
    const QModelIndex third = scene.view.findKeyIndex(QStringLiteral("unit"), first);
    QVERIFY(third.isValid());
    QCOMPARE(third.model(), &scene.model);
    QCOMPARE(third, scene.sourceCell("baud", 2));
    QCOMPARE(third.parent(), scene.sourceCell("uart"));
    QCOMPARE(third.data().toString(), QStringLiteral("bit/s"));
}

void tst_KivDravoGui_TreeViewFind::findKeyIndexRejects_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("validIndex");
    QTest::newRow("empty key") << QString() << true;
    QTest::newRow("key naming no column") << QStringLiteral("Colour") << true;
    QTest::newRow("invalid index") << QStringLiteral("Value") << false;
}

void tst_KivDravoGui_TreeViewFind::findKeyIndexRejects()
{
    QFETCH(QString, key);
    QFETCH(bool, validIndex);
    Scene scene(false);
    const QModelIndex index = validIndex ? scene.sourceCell("baud") : QModelIndex();
    QVERIFY(!scene.view.findKeyIndex(key, index).isValid());
    // findVariable() has to turn down the same keys and indexes as findKeyIndex().
    QVERIFY(!scene.view.findVariable(key, index));
}

void tst_KivDravoGui_TreeViewFind::selectedRowsAreCollected_data()
{
    QTest::addColumn<bool>("proxied");
    QTest::addColumn<QStringList>("rows");       // selected as whole rows
    QTest::addColumn<QStringList>("otherCells"); // selected in column 1 only
    QTest::addColumn<int>("hiddenColumn");
    QTest::addColumn<QString>("hiddenRow");
    QTest::addColumn<QStringList>("expected");

    for (bool proxied : {false, true}) {
        const QByteArray tag(proxied ? " behind proxy" : "");
        QTest::newRow(("whole row" + tag).constData())
            << proxied << QStringList{QStringLiteral("baud")} << QStringList() << -1 << QString()
            << QStringList{QStringLiteral("baud")};
        // The rows are selected as uart, mode but expected as mode, uart, because idsOf() sorts.
        // The two lie at different levels, so the collection must not stop at top-level rows.
        QTest::newRow(("rows at two levels" + tag).constData())
            << proxied << QStringList{QStringLiteral("uart"), QStringLiteral("mode")} << QStringList() << -1
            << QString() << QStringList{QStringLiteral("mode"), QStringLiteral("uart")};
        // A selected cell in column 1 does not make its row count as selected, so nothing is
        // expected.
        QTest::newRow(("cell outside the first column" + tag).constData())
            << proxied << QStringList() << QStringList{QStringLiteral("spi")} << -1 << QString() << QStringList();
        QTest::newRow(("first column hidden" + tag).constData())
            << proxied << QStringList{QStringLiteral("baud"), QStringLiteral("spi")} << QStringList() << 0
            << QString() << QStringList{QStringLiteral("baud"), QStringLiteral("spi")};
        QTest::newRow(("row hidden in the view" + tag).constData())
            << proxied << QStringList{QStringLiteral("baud"), QStringLiteral("spi")} << QStringList() << -1
            << QStringLiteral("spi") << QStringList{QStringLiteral("baud")};
        // baud lies below uart. Hiding uart takes baud out of the result although baud itself is
        // not hidden, and spi stays.
        QTest::newRow(("row under a hidden row" + tag).constData())
            << proxied << QStringList{QStringLiteral("baud"), QStringLiteral("spi")} << QStringList() << -1
            << QStringLiteral("uart") << QStringList{QStringLiteral("spi")};
    }
}

void tst_KivDravoGui_TreeViewFind::selectedRowsAreCollected()
{
    QFETCH(bool, proxied);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, otherCells);
    QFETCH(int, hiddenColumn);
    QFETCH(QString, hiddenRow);
    QFETCH(QStringList, expected);

    Scene scene(proxied);
    for (const QString& row : rows)
        scene.select(row.toUtf8().constData(), 0, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    for (const QString& row : otherCells)
        scene.select(row.toUtf8().constData(), 1, QItemSelectionModel::Select);
    if (hiddenColumn >= 0)
        scene.view.setColumnHidden(hiddenColumn, true);
    if (!hiddenRow.isEmpty()) {
        // setRowHidden() takes a row number and a parent in terms of the model the view shows, so
        // both come from a view index. The row is hidden after it was selected, so the selection
        // still holds it when the rows are collected.
        const QModelIndex row = scene.viewCell(hiddenRow.toUtf8().constData());
        scene.view.setRowHidden(row.row(), row.parent(), true);
    }

    SelectedRows collected;
    scene.view.fillWithSelectedRowItems(collected);
    QCOMPARE(idsOf(collected), expected);
    for (const auto& entry : collected) {
        // The key is the item's address in upper-case hexadecimal without prefix or padding: an
        // item at 0x1a2b has the key "1A2B". The casts bring the pointer to the type that %llX
        // reads.
        const QString key = QString::asprintf("%llX", static_cast<unsigned long long>(
                                                          reinterpret_cast<quintptr>(entry.second)));
        QCOMPARE(QString::fromUtf8(entry.first.c_str()), key);
    }

    // The same selection again adds nothing.
    const SelectedRows before = collected;
    scene.view.fillWithSelectedRowItems(collected);
    QVERIFY(collected == before);
}

void tst_KivDravoGui_TreeViewFind::collectingAgainKeepsExistingEntries()
{
    Scene scene(false);
    KivDravoGui_TreeItem stranger;
    SelectedRows collected;
    // No item lives at address 0, so this key cannot coincide with the one made for uart.
    collected[Sova::StringBase<char>("0")] = &stranger;

    scene.select("uart", 0, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    scene.view.fillWithSelectedRowItems(collected);
    // The stranger and uart make two. The size is compared before the lookup below because
    // operator[] would insert a missing key and so change the map.
    QCOMPARE(collected.size(), std::size_t(2));
    QCOMPARE(collected[Sova::StringBase<char>("0")], &stranger);
}

void tst_KivDravoGui_TreeViewFind::noSelectionLeavesMapAndViewAlone()
{
    // A view that shows no model has no selection: no default model is made.
    TestView bare;
    SelectedRows collected;
    bare.fillWithSelectedRowItems(collected);
    QVERIFY(collected.empty());
    QVERIFY(!bare.model());
    QVERIFY(!bare.treeModel);

    // Here a model is shown but nothing is selected. The map stays empty and the view keeps the
    // model it had.
    Scene scene(false);
    scene.view.fillWithSelectedRowItems(collected);
    QVERIFY(collected.empty());
    QCOMPARE(scene.view.model(), &scene.model);
}

QTEST_MAIN(tst_KivDravoGui_TreeViewFind)
#include "tst_KivDravoGui_TreeViewFind.moc"
