// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

// Loads the Designer plugin through QPluginLoader, as Qt Designer does, and
// makes each widget through its interface. KIVDRAVO_DESIGNER_PLUGIN in the
// environment names another plugin file (an installed one) than the built one.
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

#include <QPluginLoader>
#include <QPointer>
#include <QTreeView>
#include <QWidget>
#include <QtTest>

// Checks the plugin's widget factories from the outside, with no link to the widget classes
// themselves. Qt Test runs initTestCase() first; it loads the plugin and fills the list that the
// other tests search, and if it fails they do not run. createsWidget() then runs once for each row
// that createsWidget_data() adds.
class tst_KivDravoGui_DesignerPlugin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void offersBothWidgets();
    void createsWidget_data();
    void createsWidget();

private:
    QDesignerCustomWidgetInterface* widget(const QString& name) const;

    QPluginLoader loader;
    // Filled by initTestCase(). The objects come from the loaded plugin and are not deleted here.
    QList<QDesignerCustomWidgetInterface*> widgets;
};

void tst_KivDravoGui_DesignerPlugin::initTestCase()
{
    // A variable that is set but empty still wins over the built-in path, because only its
    // presence is tested.
    const QString file = qEnvironmentVariableIsSet("KIVDRAVO_DESIGNER_PLUGIN")
        ? qEnvironmentVariable("KIVDRAVO_DESIGNER_PLUGIN")
        : QStringLiteral(KIVDRAVO_DESIGNER_PLUGIN);
    loader.setFileName(file);
    QVERIFY2(loader.load(), qPrintable(loader.errorString()));
    // The cast gives null when the plugin's root object does not offer the collection interface.
    auto* collection = qobject_cast<QDesignerCustomWidgetCollectionInterface*>(loader.instance());
    QVERIFY(collection);
    widgets = collection->customWidgets();
}

QDesignerCustomWidgetInterface* tst_KivDravoGui_DesignerPlugin::widget(const QString& name) const
{
    // Names are compared whole, with their namespace; an unknown one gives null, which
    // createsWidget() reports as a failure.
    for (QDesignerCustomWidgetInterface* w : widgets) {
        if (w->name() == name)
            return w;
    }
    return nullptr;
}

void tst_KivDravoGui_DesignerPlugin::offersBothWidgets()
{
    QStringList names;
    for (QDesignerCustomWidgetInterface* w : widgets) {
        names << w->name();
        QCOMPARE(w->group(), QStringLiteral("KivDravoGui"));
        QVERIFY2(!w->icon().pixmap(16, 16).isNull(), qPrintable(w->name()));
        QVERIFY(!w->isContainer());
    }
    // Sorting makes the plugin's own order irrelevant, while a missing, extra or duplicate widget
    // still fails the comparison.
    names.sort();
    QCOMPARE(names, QStringList({QStringLiteral("KivDravoGui::KivDravoGui_DisplayPanel"),
                                 QStringLiteral("KivDravoGui::KivDravoGui_TreeView")}));
}

void tst_KivDravoGui_DesignerPlugin::createsWidget_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("header");
    QTest::addColumn<bool>("holdsTree");
    QTest::addColumn<QString>("shortName");
    QTest::newRow("panel") << QStringLiteral("KivDravoGui::KivDravoGui_DisplayPanel")
                           << QStringLiteral("KivDravoGui_DisplayPanel.h") << true << QStringLiteral("DisplayPanel");
    QTest::newRow("tree view") << QStringLiteral("KivDravoGui::KivDravoGui_TreeView")
                               << QStringLiteral("KivDravoGui_TreeView.h") << false << QStringLiteral("TreeView");
}

// The widget is of the class the form names, on the given parent; the form's
// default object and its header are that class's; the widget box shows the
// short name, with the full class in the tool tip.
void tst_KivDravoGui_DesignerPlugin::createsWidget()
{
    QFETCH(QString, name);
    QFETCH(QString, header);
    QFETCH(bool, holdsTree);
    QFETCH(QString, shortName);
    QDesignerCustomWidgetInterface* w = widget(name);
    QVERIFY(w);
    QCOMPARE(w->includeFile(), header);
    QVERIFY(w->domXml().startsWith(QStringLiteral("<ui language=\"c++\" displayname=\"%1\">").arg(shortName)));
    QVERIFY2(w->toolTip().contains(name), qPrintable(w->toolTip()));
    QVERIFY(w->domXml().contains(QStringLiteral("<widget class=\"%1\"").arg(name)));
    QVERIFY(w->domXml().contains(QStringLiteral("<header location=\"global\">%1</header>").arg(header)));

    QWidget form;
    QPointer<QWidget> made = w->createWidget(&form);
    QVERIFY(made);
    QCOMPARE(QString::fromLatin1(made->metaObject()->className()), name);
    QCOMPARE(made->parentWidget(), &form);
    if (holdsTree)
        QVERIFY(made->findChild<QTreeView*>());
    else
        QVERIFY(qobject_cast<QTreeView*>(made.data()));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
}

// Supplies a main() with a QApplication, which the widgets and pixmaps need.
QTEST_MAIN(tst_KivDravoGui_DesignerPlugin)
#include "tst_KivDravoGui_DesignerPlugin.moc"
