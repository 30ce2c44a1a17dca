// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

// Command line, text table and error texts of the viewer.
#include "DocumentText.h"
#include "ViewerOptions.h"

#include <KivDravoGui_TreeModel.h>

#include <Tessel/TesselInterface.h>

#include <QTextStream>
#include <QtTest>

using namespace KivDravoViewer;

// Checks the viewer's text side without opening a window: the command line parser, the plain-text
// table and the wording of read errors. Argument and read-error tests take their cases from a slot
// of the same name ending in _data, which QtTest runs first and whose rows it then feeds in one by
// one. The table tests parse XML from memory, hand it to a tree model and compare the characters
// dumpTable writes. The error tests pass the reader's message through describeReadError and
// compare how the result begins.
class tst_ViewerText : public QObject
{
    Q_OBJECT
private slots:
    void argumentsAreRead_data();
    void argumentsAreRead();
    void badArgumentsAreRefused_data();
    void badArgumentsAreRefused();

    void dumpIsAlignedTableInDisplayOrder();
    void dumpIndentsAtMost32Levels();
    void readErrorNamesFileLineAndColumn_data();
    void readErrorNamesFileLineAndColumn();
    void missingFileIsNamedWithoutPosition();
};

namespace {

// Rows: a (with a gap slot and a nested row), b. Column "Note" holds a tab
// and a line break; "On" is a check box.
const char* const kDocument = R"(
<SET ID="root">
  <SET ID="a">
    <VARIABLE VIEWDISP="Name" VALUE="Alpha"/>
    <VARIABLE VIEWDISP="Note" VALUE="one&#9;two&#10;three"/>
    <SET ID="a.2" ROW_INDEX="1">
      <VARIABLE VIEWDISP="Name" VALUE="Deep"/>
      <VARIABLE VIEWDISP="On" VIEWTYPE="CHECKBOX" VALUE="TRUE" IS_LABELED="TRUE" NAME="used"/>
    </SET>
  </SET>
  <SET ID="b">
    <VARIABLE VIEWDISP="Name" VALUE="Beta"/>
    <VARIABLE VIEWDISP="On" VIEWTYPE="CHECKBOX" VALUE="FALSE"/>
  </SET>
</SET>)";

// Parses kDocument and hands the result to the model. The document is declared before the model,
// so it is built first and outlives the model on destruction.
struct Fixture
{
    Fixture()
        : document(Tessel::TesselInterface::readFromBuffer(kDocument))
    {
        model.setDravoContents(document);
    }
    boost::shared_ptr<Tessel::TesselElement> document;
    KivDravoGui::KivDravoGui_TreeModel model;
};

} // namespace

void tst_ViewerText::argumentsAreRead_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("screenshot");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("dump");
    QTest::addColumn<bool>("noViewSettings");

    // An empty QSize is invalid (-1 by -1), so this row also requires that the size stays unset
    // when no --size is given.
    QTest::newRow("nothing") << QStringList() << QString() << QString() << QSize() << false << false;
    QTest::newRow("file") << QStringList{"a.xml"} << "a.xml" << QString() << QSize() << false << false;
    QTest::newRow("screenshot with size")
        << QStringList{"--screenshot", "out.png", "--size", "640x480", "a.xml"} << "a.xml" << "out.png"
        << QSize(640, 480) << false << false;
    QTest::newRow("dump, no view settings")
        << QStringList{"--no-view-settings", "--dump"} << QString() << QString() << QSize() << true << true;
    // A lone dash has no option name behind it and has to arrive as the file.
    QTest::newRow("file named like a dash") << QStringList{"-"} << "-" << QString() << QSize() << false << false;
}

void tst_ViewerText::argumentsAreRead()
{
    QFETCH(QStringList, arguments);
    ViewerOptions options;
    QString error;
    QVERIFY2(parseViewerArguments(arguments, options, &error), qPrintable(error));
    QTEST(options.file, "file");
    QTEST(options.screenshot, "screenshot");
    QTEST(options.size, "size");
    QTEST(options.dump, "dump");
    QTEST(options.noViewSettings, "noViewSettings");
}

void tst_ViewerText::badArgumentsAreRefused_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");

    QTest::newRow("unknown option") << QStringList{"--fast"} << "unknown option --fast";
    QTest::newRow("screenshot without file") << QStringList{"--screenshot"} << "--screenshot needs a file name";
    QTest::newRow("size without screenshot") << QStringList{"--size", "10x10"} << "--size goes with --screenshot";
    QTest::newRow("size not a size") << QStringList{"--screenshot", "a.png", "--size", "wide"}
                                     << "--size needs WIDTHxHEIGHT, not wide";
    // A side of zero gets the same message as text that is no size, with the refused value quoted
    // as typed.
    QTest::newRow("size zero") << QStringList{"--screenshot", "a.png", "--size", "0x10"}
                               << "--size needs WIDTHxHEIGHT, not 0x10";
    QTest::newRow("size huge") << QStringList{"--screenshot", "a.png", "--size", "99999x10"}
                               << "--size needs WIDTHxHEIGHT, not 99999x10";
    QTest::newRow("two files") << QStringList{"a.xml", "b.xml"} << "more than one file given";
    QTest::newRow("dump and screenshot") << QStringList{"--dump", "--screenshot", "a.png"}
                                         << "--dump and --screenshot cannot be combined";
}

void tst_ViewerText::badArgumentsAreRefused()
{
    QFETCH(QStringList, arguments);
    ViewerOptions options;
    QString error;
    QVERIFY(!parseViewerArguments(arguments, options, &error));
    QTEST(error, "error");
}

void tst_ViewerText::dumpIsAlignedTableInDisplayOrder()
{
    Fixture fixture;
    QString text;
    QTextStream out(&text);
    dumpTable(fixture.model, out);
    out.flush();

    // Column widths come from the longest cell: "  Deep" makes the first 6 wide, "one two three"
    // the second 13, so the rule has 6+1 dashes, then 1+13+1. The last column is not padded, which
    // leaves "| " at the end of Alpha's line. The tab and the line break in the note become single
    // spaces, and the gap before a.2 gets no line.
    const QStringList expected{
        QStringLiteral("Name   | Note          | On"),
        QStringLiteral("-------+---------------+---------"),
        QStringLiteral("Alpha  | one two three | "),
        QStringLiteral("  Deep |               | [x] used"),
        QStringLiteral("Beta   |               | [ ]"),
    };
    QCOMPARE(text, expected.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

void tst_ViewerText::dumpIndentsAtMost32Levels()
{
    // Rows nested 40 deep, each one named after its level, then a top row.
    const int levels = 40;
    QByteArray xml = "<SET ID=\"root\">";
    // Each pass leaves its SET open, so the next row lands inside it; the closing tags follow
    // together after the loop.
    for (int level = 0; level < levels; ++level)
        xml += "<SET><VARIABLE VIEWDISP=\"Name\" VALUE=\"r" + QByteArray::number(level) + "\"/>";
    xml += QByteArray("</SET>").repeated(levels);
    xml += "<SET><VARIABLE VIEWDISP=\"Name\" VALUE=\"top\"/><VARIABLE VIEWDISP=\"Note\" VALUE=\"n\"/></SET></SET>";
    const boost::shared_ptr<Tessel::TesselElement> document = Tessel::TesselInterface::readFromBuffer(xml.constData());
    QVERIFY(document);
    KivDravoGui::KivDravoGui_TreeModel model;
    model.setDravoContents(document);

    QString text;
    QTextStream out(&text);
    dumpTable(model, out);
    out.flush();
    const QStringList lines = text.split(QLatin1Char('\n'));
    // 44 parts: header and rule, 40 nested rows, the top row, and the empty string that split
    // leaves behind the last line break.
    QCOMPARE(lines.size(), 2 + levels + 1 + 1);
    // Indentation is two spaces a level and stops at level 32, hence 64 spaces; deeper rows carry
    // their level in brackets instead. With "[39] r39" this cell is 72 characters long and sets
    // the width of the whole column.
    const QString deepest = QString(64, QLatin1Char(' ')) + QStringLiteral("[39] r39");
    const QString width = QString(deepest.size() - 4, QLatin1Char(' ')); // "Name" is the header
    QCOMPARE(lines[0], QStringLiteral("Name") + width + QStringLiteral(" | Note"));
    QCOMPARE(lines[2], QStringLiteral("r0") + QString(deepest.size() - 2, QLatin1Char(' ')) + QStringLiteral(" | "));
    // Level 32 is the last one shown by indentation alone, and level 33 the first with a bracketed
    // number, so these two lines pin the limit from both sides.
    QVERIFY(lines[2 + 32].startsWith(QString(64, QLatin1Char(' ')) + QStringLiteral("r32 ")));
    QVERIFY(lines[2 + 33].startsWith(QString(64, QLatin1Char(' ')) + QStringLiteral("[33] r33 ")));
    QCOMPARE(lines[2 + 39], deepest + QStringLiteral(" | "));
    QCOMPARE(lines[2 + 40], QStringLiteral("top") + QString(deepest.size() - 3, QLatin1Char(' ')) + QStringLiteral(" | n"));
}

void tst_ViewerText::readErrorNamesFileLineAndColumn_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("expected");

    QTest::newRow("unclosed tag") << "<SET>\n  <SET>\n</SET>" << "doc.xml:3:";
    QTest::newRow("no element") << "" << "doc.xml:1:1: ";
    QTest::newRow("unquoted attribute") << "<SET>\n  <VARIABLE VALUE=x/>\n</SET>" << "doc.xml:2:";
}

void tst_ViewerText::readErrorNamesFileLineAndColumn()
{
    QFETCH(QString, xml);
    QFETCH(QString, expected);
    std::string error;
    // The temporary byte array from toUtf8 lives until the end of this statement, long enough for
    // the reader to use its pointer.
    QVERIFY(!Tessel::TesselInterface::readFromBuffer(xml.toUtf8().constData(), &error));
    const QString text = describeReadError(QStringLiteral("doc.xml"), error);
    QVERIFY2(text.startsWith(expected), qPrintable(text));
}

void tst_ViewerText::missingFileIsNamedWithoutPosition()
{
    std::string error;
    QVERIFY(!Tessel::TesselInterface::readFromFile("/nonexistent/doc.xml", &error));
    const QString text = describeReadError(QStringLiteral("/nonexistent/doc.xml"), error);
    // The message follows the file name directly; a line and column in between would fail this
    // check.
    QVERIFY2(text.startsWith(QLatin1String("/nonexistent/doc.xml: cannot open file")), qPrintable(text));
}

QTEST_MAIN(tst_ViewerText)
#include "tst_ViewerText.moc"
