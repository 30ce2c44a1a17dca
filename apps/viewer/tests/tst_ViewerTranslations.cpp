// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "Questions.h"
#include "ViewerTestSupport.h"
#include "ViewerTranslations.h"

#include <QApplication>
#include <QFileInfo>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

using namespace ViewerTest;

// The viewer in German: its own texts, the library's and Qt's, chosen by the
// system's locale or by --lang; in English, the singular and plural of the
// texts with a number.
class tst_ViewerTranslations : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls this after each test function and each data row. Installed translations apply
    // to the whole application, so without the return to English one row's language would carry
    // over into the next.
    void cleanup();

    void catalogues_data();
    void catalogues();
    void countsReadInTheLanguage_data();
    void countsReadInTheLanguage();
    void fileMenuReadsInGerman();
    void messageBoxReadsInGerman();
    void programFollowsLocaleAndLang_data();
    void programFollowsLocaleAndLang();
};

namespace {

// Collects the texts in menu order with their ampersands, so a comparison covers the mnemonics
// too. Separators are left out, and submenus contribute their title but not their entries.
QStringList menuTexts(QMenu* menu)
{
    QStringList texts;
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator())
            texts << action->text();
    }
    return texts;
}

} // namespace

void tst_ViewerTranslations::cleanup()
{
    installTranslations(QLocale(QLocale::English));
}

void tst_ViewerTranslations::catalogues_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("catalogues");
    QTest::addColumn<QString>("panelTip");

    // Qt's own catalogue follows the viewer's and the library's.
    QTest::newRow("German") << "de" << QStringList{"kivdravo-viewer_de", "kivdravogui_de", "qtbase_de"}
                            << "Alle Baumknoten aufklappen";
    // The region has no catalogue of its own in the expected list; the names are those of plain
    // German.
    QTest::newRow("Austrian German falls back to German")
        << "de_AT" << QStringList{"kivdravo-viewer_de", "kivdravogui_de", "qtbase_de"} << "Alle Baumknoten aufklappen";
    // English's own catalogues give the texts with a number their singular.
    const QStringList english{"kivdravo-viewer_en", "kivdravogui_en", "qtbase_en"};
    QTest::newRow("English") << "en" << english << "Expand All Tree Nodes";
    QTest::newRow("US English") << "en_US" << english << "Expand All Tree Nodes";
    QTest::newRow("the C locale reads English") << "C" << english << "Expand All Tree Nodes";
}

void tst_ViewerTranslations::catalogues()
{
    QFETCH(QString, language);
    QFETCH(QStringList, catalogues);
    QFETCH(QString, panelTip);
    // The last name in the row is Qt's catalogue, for example qtbase_de.qm. The row expects it
    // among the installed ones, so it is skipped where that file is absent.
    if (!QFileInfo::exists(qtTranslationsFolder() + QLatin1Char('/') + catalogues.last() + QStringLiteral(".qm")))
        QSKIP("Qt's own translation is not installed");

    // The returned list is compared with its order, not just its contents.
    QCOMPARE(installTranslations(QLocale(language)), catalogues);
    // This text belongs to the library's context, so it shows that the library's catalogue is
    // really in use and not merely listed.
    QCOMPARE(QCoreApplication::translate("KivDravoGui_DisplayPanel", "Expand All Tree Nodes"), panelTip);
    // A second call replaces the first one's catalogues.
    QCOMPARE(installTranslations(QLocale(language)), catalogues);
    // After German, the panel's tip has to read English again, which fails if a German catalogue
    // is still installed.
    installTranslations(QLocale(QLocale::English));
    QCOMPARE(QCoreApplication::translate("KivDravoGui_DisplayPanel", "Expand All Tree Nodes"),
             QStringLiteral("Expand All Tree Nodes"));
}

// Each row pairs a language and a count with four finished sentences. One and two are enough to
// tell singular from plural in both languages; the C locale row expects the English singular.
void tst_ViewerTranslations::countsReadInTheLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("restored");
    QTest::addColumn<QString>("received");
    QTest::addColumn<QString>("copied");
    QTest::addColumn<QString>("hidden"); // the library's, in the Edit menu's Undo

    QTest::newRow("English, one") << "en" << 1 << "Restored 1 unsaved edit"
                                  << "1 text received." << "Copied 1 row" << "Hide 1 row";
    QTest::newRow("English, two") << "en" << 2 << "Restored 2 unsaved edits"
                                  << "2 texts received." << "Copied 2 rows" << "Hide 2 rows";
    QTest::newRow("C locale, one") << "C" << 1 << "Restored 1 unsaved edit"
                                   << "1 text received." << "Copied 1 row" << "Hide 1 row";
    QTest::newRow("German, one") << "de" << 1 << "1 ungespeicherte Änderung wiederhergestellt"
                                 << "1 Text empfangen." << "1 Zeile kopiert" << "1 Zeile ausblenden";
    QTest::newRow("German, two") << "de" << 2 << "2 ungespeicherte Änderungen wiederhergestellt"
                                 << "2 Texte empfangen." << "2 Zeilen kopiert" << "2 Zeilen ausblenden";
}

void tst_ViewerTranslations::countsReadInTheLanguage()
{
    QFETCH(QString, language);
    QFETCH(int, count);
    QFETCH(QString, restored);
    QFETCH(QString, received);
    QFETCH(QString, copied);
    QFETCH(QString, hidden);

    installTranslations(QLocale(language));
    // The count replaces %n and also selects the plural form, so "de" with 2 gives "2
    // ungespeicherte Änderungen wiederhergestellt". With no catalogue installed the source text
    // would come back, reading "edit(s)" even for a count of 1. Context and source text must match
    // the catalogue exactly to be found.
    QCOMPARE(QCoreApplication::translate("KivDravoViewer::DocumentSession", "Restored %n unsaved edit(s)", nullptr,
                                         count),
             restored);
    QCOMPARE(QCoreApplication::translate("KivDravoViewer::DroppedTextsDock", "%n text(s) received.", nullptr, count),
             received);
    QCOMPARE(QCoreApplication::translate("KivDravoViewer::MainWindow", "Copied %n row(s)", nullptr, count), copied);
    QCOMPARE(QCoreApplication::translate("KivDravoGui_UndoRecorder", "Hide %n row(s)", nullptr, count), hidden);
}

void tst_ViewerTranslations::fileMenuReadsInGerman()
{
    // German goes in before the window is made, so the menus are created with it in force. A
    // missing viewer catalogue stops the test here rather than at the first menu text.
    QVERIFY(installTranslations(QLocale(QLocale::German)).contains(QStringLiteral("kivdravo-viewer_de")));
    Folder folder;
    TestWindow window(folder.settings);
    const QList<QAction*> menus = window.menuBar()->actions();
    QVERIFY(!menus.isEmpty());
    QCOMPARE(menus.first()->text(), QStringLiteral("&Datei"));
    QCOMPARE(menuTexts(menus.first()->menu()),
             (QStringList{"Ö&ffnen...", "&Zuletzt geöffnet", "&Neu laden", "&Speichern", "Speichern &unter...",
                          "Dokument s&chließen", "&Beenden"}));
    QStringList titles;
    for (QAction* menu : menus)
        titles << menu->text();
    QCOMPARE(titles, (QStringList{"&Datei", "&Bearbeiten", "&Ansicht", "&Hilfe"}));
}

void tst_ViewerTranslations::messageBoxReadsInGerman()
{
    QVERIFY(installTranslations(QLocale(QLocale::German)).contains(QStringLiteral("kivdravo-viewer_de")));
    QWidget parent;
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    QString title;
    QString text;
    QStringList buttons;
    // The question blocks until its box is closed, so the reading is queued beforehand and runs
    // inside the box's own event loop. The texts are copied out because the box is closed before
    // they are compared.
    QTimer::singleShot(0, &parent, [&]() {
        // If no message box is up, the strings stay empty and the comparisons below fail.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        title = box->windowTitle();
        text = box->text();
        for (QAbstractButton* button : box->buttons())
            buttons << button->text();
        // Ends the modal loop without pressing a button, so that askQuestion returns.
        box->done(-1);
    });
    askQuestion(&parent, Question::SaveChanges, QStringLiteral("design.xml"));
    QCOMPARE(title, QStringLiteral("Ungespeicherte Änderungen"));
    QCOMPARE(text, QStringLiteral("design.xml hat Änderungen, die nicht gespeichert sind.\n"
                                  "Sollen sie gespeichert werden?"));
    // The order of the buttons in a message box depends on the platform's style; sorting makes the
    // comparison independent of it.
    buttons.sort();
    QCOMPARE(buttons, (QStringList{"&Abbrechen", "&Speichern", "&Verwerfen"}));
}

// Most rows use an option the program does not know, which makes it print a translated message and
// exit. The pairs with --lang set it against the system's locale, so a row passes only if the
// option wins. The last two rows are refused for --lang itself and expect English under C.UTF-8.
void tst_ViewerTranslations::programFollowsLocaleAndLang_data()
{
    QTest::addColumn<QString>("locale"); // LANG and LC_ALL of the program
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");

    QTest::newRow("German system") << "de_DE.UTF-8" << QStringList{"--colour"} << "unbekannte Option --colour";
    QTest::newRow("English system") << "C.UTF-8" << QStringList{"--colour"} << "unknown option --colour";
    QTest::newRow("--lang de wins") << "C.UTF-8" << QStringList{"--lang", "de", "--colour"}
                                    << "unbekannte Option --colour";
    QTest::newRow("--lang en wins") << "de_DE.UTF-8" << QStringList{"--lang", "en", "--colour"}
                                    << "unknown option --colour";
    QTest::newRow("--lang unknown") << "C.UTF-8" << QStringList{"--lang", "xx"} << "--lang: unknown language xx";
    QTest::newRow("--lang without code") << "C.UTF-8" << QStringList{"--lang"} << "--lang needs a language code";
}

void tst_ViewerTranslations::programFollowsLocaleAndLang()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Lets the program start on a machine without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // On Unix, LANGUAGE can outrank LANG and LC_ALL in the choice of interface language, so a
    // value inherited from the tester's own session could decide the result.
    environment.remove(QStringLiteral("LANGUAGE"));
    environment.insert(QStringLiteral("LANG"), locale);
    environment.insert(QStringLiteral("LC_ALL"), locale);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(KIVDRAVO_VIEWER_PROGRAM), arguments);
    // Returns false if the program did not start or is still running after 60 seconds, as it would
    // be if it accepted the arguments and showed its window.
    QVERIFY(process.waitForFinished(60000));
    // Refused arguments end the program with exit code 2.
    QCOMPARE(process.exitCode(), 2);
    const QString err = QString::fromUtf8(process.readAllStandardError());
    // Looks for the message anywhere in the error output, so other lines printed there do not
    // matter.
    QVERIFY2(err.contains(QStringLiteral("kivdravo-viewer: ") + error), qPrintable(err));
}

QTEST_MAIN(tst_ViewerTranslations)
#include "tst_ViewerTranslations.moc"
