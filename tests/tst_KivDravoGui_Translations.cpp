// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "support/DisplayPanelAccess.h"

#include <KivDravoGui_DisplayPanel.h>
#include <KivDravoGui_Utils.h>

#include <QPushButton>
#include <QTranslator>
#include <QtTest>

using KivDravoGui::KivDravoGui_DisplayPanel;
using KivDravoGui::KivDravoGui_Utils;

// The library's German translation, embedded in the library, and its English
// source texts when no translation is installed; the English catalogue gives
// the texts with a number their singular and plural.
class tst_KivDravoGui_Translations : public QObject
{
    Q_OBJECT
private slots:
    void panelTipsFollowTheInstalledTranslation_data();
    void panelTipsFollowTheInstalledTranslation();
    void readErrorsAreTranslated();
    void countsTakeTheLanguagesPlural_data();
    void countsTakeTheLanguagesPlural();
};

// Each row holds the expected texts in full. The English row installs no translator, so it checks
// the source texts written in the code, not a catalogue.
void tst_KivDravoGui_Translations::panelTipsFollowTheInstalledTranslation_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<QString>("viewTip");
    QTest::addColumn<QString>("expandTip");
    QTest::addColumn<QString>("collapseTip");
    QTest::newRow("English") << false << QStringLiteral("Change to Flat View")
                             << QStringLiteral("Expand All Tree Nodes") << QStringLiteral("Collapse All Tree Nodes");
    QTest::newRow("German") << true << QStringLiteral("Zur flachen Ansicht wechseln")
                            << QStringLiteral("Alle Baumknoten aufklappen") << QStringLiteral("Alle Baumknoten zuklappen");
}

void tst_KivDravoGui_Translations::panelTipsFollowTheInstalledTranslation()
{
    QFETCH(bool, german);
    QFETCH(QString, viewTip);
    QFETCH(QString, expandTip);
    QFETCH(QString, collapseTip);

    // Declared before the panel, so it outlives it. Its destructor takes it out of the
    // application, which leaves the next data row without a translation.
    QTranslator translator;
    if (german) {
        // The locale overload builds the file name from the prefix, the delimiter and the
        // language, so German finds kivdravogui_de with the default .qm suffix.
        QVERIFY(translator.load(QLocale(QLocale::German), QStringLiteral("kivdravogui"), QStringLiteral("_"),
                                QStringLiteral(":/kivdravogui/translations")));
        QVERIFY(QCoreApplication::installTranslator(&translator));
    }

    // Made only after the translator is installed, so that tips set while the panel is built are
    // already looked up in German.
    KivDravoGui_DisplayPanel panel(Sova::XUID(1));
    Access::insertButtons(panel);
    QCOMPARE(Access::viewButton(panel)->toolTip(), viewTip);
    QCOMPARE(Access::expandButton(panel)->toolTip(), expandTip);
    // The one button carries two tips in turn. Going there and back shows that both directions set
    // the text anew.
    Access::toggleTreeNodes(panel, true);
    QCOMPARE(Access::expandButton(panel)->toolTip(), collapseTip);
    Access::toggleTreeNodes(panel, false);
    QCOMPARE(Access::expandButton(panel)->toolTip(), expandTip);
}

void tst_KivDravoGui_Translations::readErrorsAreTranslated()
{
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(":/kivdravogui/translations/kivdravogui_de.qm")));
    QVERIFY(QCoreApplication::installTranslator(&translator));
    QString error;
    // An empty name has no path to report, so the message stands alone. A missing file puts its
    // path and a colon before the text.
    QVERIFY(!KivDravoGui_Utils::readContents(QString(), &error));
    QCOMPARE(error, QStringLiteral("kein Dateiname angegeben"));
    const QString missing = QDir(QDir::tempPath()).filePath(QStringLiteral("kivdravo-no-such-file.xml"));
    QVERIFY(!KivDravoGui_Utils::readContents(missing, &error));
    QCOMPARE(error, missing + QStringLiteral(": Datei nicht gefunden"));

    // The same call on the same path must now give the English source text, so the message is
    // translated when the error occurs and not kept from before.
    QCoreApplication::removeTranslator(&translator);
    QVERIFY(!KivDravoGui_Utils::readContents(missing, &error));
    QCOMPARE(error, missing + QStringLiteral(": no such file"));
}

// The en_US row has no catalogue of its own name to rely on in this table: the locale lookup falls
// back from the country to the plain language.
void tst_KivDravoGui_Translations::countsTakeTheLanguagesPlural_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("collapse");
    QTest::addColumn<QString>("choices");
    QTest::newRow("English, one") << "en" << 1 << "Collapse 1 row" << "drop-down, 1 choice";
    QTest::newRow("English, two") << "en_US" << 2 << "Collapse 2 rows" << "drop-down, 2 choices";
    QTest::newRow("German, one") << "de" << 1 << "1 Zeile zuklappen" << "Auswahlliste, 1 Eintrag";
}

void tst_KivDravoGui_Translations::countsTakeTheLanguagesPlural()
{
    QFETCH(QString, language);
    QFETCH(int, count);
    QFETCH(QString, collapse);
    QFETCH(QString, choices);
    QTranslator translator;
    QVERIFY(translator.load(QLocale(language), QStringLiteral("kivdravogui"), QStringLiteral("_"),
                            QStringLiteral(":/kivdravogui/translations")));
    QVERIFY(QCoreApplication::installTranslator(&translator));
    // Context and source text must equal the catalogue's entry exactly. On a miss, translate()
    // only fills in the number and gives "Collapse 2 row(s)", which the expected text tells apart.
    QCOMPARE(QCoreApplication::translate("KivDravoGui_UndoRecorder", "Collapse %n row(s)", nullptr, count), collapse);
    // With a count of 2 the bare source text would already read correctly, so only the rows with a
    // count of 1 show that the plural forms are used.
    QCOMPARE(QCoreApplication::translate("KivDravoGui_TreeView", "drop-down, %n choices", nullptr, count), choices);
}

QTEST_MAIN(tst_KivDravoGui_Translations)
#include "tst_KivDravoGui_Translations.moc"
