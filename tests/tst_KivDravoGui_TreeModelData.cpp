// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "support/TestSupport.h"

#include <KivDravoGui_TreeModel.h>

#include <KivDravo/KivDravoXML.h>
#include <Sova/MsgManData.h>
#include <Tessel/TesselInterface.h>

#include <QAbstractItemModelTester>
#include <QBrush>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using KivDravo::KivDravoXML;
using KivDravoGui::KivDravoGui_TreeModel;
using KivDravoTest::document;

// Exercises the read and write side of KivDravoGui_TreeModel on small XML documents: texts, check
// states, colours, flags, headers, edits, icons and tool tips. A typical test loads a document
// into a fresh model, finds a cell by row path and column, calls the model and compares the answer
// as text through describe(), so that a wrong type fails as well as a wrong value. Where editing
// is tested, the XML element behind the cell is read too, not just the model. Log messages go into
// a list for the length of one test row, which lets the icon tests tell a quiet absence from a
// reported failure.
class tst_KivDravoGui_TreeModelData : public QObject
{
    Q_OBJECT
private slots:
    // QtTest recognises these two slots by name and runs them around each data row, not just once
    // per test function, so no row inherits the environment or the messages of the row before it.
    void init();
    void cleanup();

    // A slot whose name ends in _data fills the table for the slot of the same name without the
    // ending. QtTest pairs them by name, so the two must be renamed together.
    void data_data();
    void data();
    void flags_data();
    void flags();
    void headerData_data();
    void headerData();
    void setData_data();
    void setData();
    void setDataWithoutVariableWritesNothing();
    void nonAsciiValueIsWrittenAsUtf8();
    void iconOfCell_data();
    void iconOfCell();
    void toolTipOfCell_data();
    void toolTipOfCell();
    void overriddenHooksReachData();
    void sampleDocumentShowsColoursIconsAndToolTips();

private:
    // Texts received by the sink that init() installs, in the order they arrive. A test that cares
    // only about messages from a certain step on clears the list just before that step.
    QStringList m_messages;
};

namespace {

// Columns: Name (0), Check (1), Extra (2).
const char* const kCells = R"(
<SET>
  <SET ID="colours" RGB_BG="FF8000" RGB_FG="102030">
    <VARIABLE VIEWDISP="Name" VALUE="alpha" RGB_BG="000000"/>
    <VARIABLE VIEWDISP="Check" VIEWTYPE="CHECKBOX" VALUE="TRUE" IS_LABELED="TRUE" NAME="in use"/>
  </SET>
  <SET ID="plain">
    <VARIABLE VIEWDISP="Name"/>
    <VARIABLE VIEWDISP="Check" VIEWTYPE="CHECKBOX" VALUE="FALSE"/>
    <VARIABLE VIEWDISP="Extra" VALUE="x"/>
  </SET>
  <SET ID="disabled" IS_ENABLE="TRUE">
    <VARIABLE VIEWDISP="Name" VALUE="off"/>
    <SET ID="below">
      <VARIABLE VIEWDISP="Name" VALUE="under"/>
    </SET>
  </SET>
  <SET ID="twice">
    <VARIABLE VIEWDISP="Name" VALUE="earlier"/>
    <VARIABLE VIEWDISP="Name" VALUE="later"/>
  </SET>
</SET>)";

// A document of one row holding one variable "A" with \a inside as its content
// and \a attributes on it.
QByteArray oneCell(const QString& inside, const QString& attributes = QString())
{
    // The two-argument form of arg() fills both places in one pass, so a percent sign inside the
    // attributes is not taken for a place marker. With VIEWICON="pic" and nothing inside, the
    // variable becomes VIEWDISP="A" VALUE="v" VIEWICON="pic" with empty content.
    return QStringLiteral("<SET><SET><VARIABLE VIEWDISP=\"A\" VALUE=\"v\" %1>%2</VARIABLE></SET></SET>")
        .arg(attributes, inside)
        .toUtf8();
}

// The index at \a path ("1" for top-level row 1, "2/0" for its first sub-row);
// an empty path is the invalid index.
QModelIndex indexAt(const QAbstractItemModel& model, const QString& path, int column)
{
    // Split would turn an empty path into one empty part, and toInt() would make that row 0, so
    // the invalid index has to be returned before splitting.
    if (path.isEmpty())
        return QModelIndex();
    QModelIndex index;
    const QStringList rows = path.split(QLatin1Char('/'));
    // Parents are taken in column 0 and the wanted column applies to the last step alone. For
    // "2/0" and column 1 the steps are index(2, 0) below the root, then index(0, 1) below that.
    for (int i = 0; i < rows.size(); ++i)
        index = model.index(rows[i].toInt(), i + 1 == rows.size() ? column : 0, index);
    return index;
}

// A variant as readable text, so that mismatches show what was returned.
QString describe(const QVariant& value)
{
    // Tested first because an invalid variant and a valid one holding a null string are different
    // answers here: "invalid" means that the role has no value, "null string" that there is a text
    // which is null.
    if (!value.isValid())
        return QStringLiteral("invalid");
    switch (value.userType()) {
    case QMetaType::QString: {
        const QString text = value.toString();
        // QString's own comparison treats null and empty as equal. Spelling them differently lets
        // the tables tell an absent VALUE attribute (null string) from a column without a variable
        // (string "").
        return text.isNull() ? QStringLiteral("null string") : QStringLiteral("string \"%1\"").arg(text);
    }
    case QMetaType::Int:
        return QStringLiteral("int %1").arg(value.toInt());
    case QMetaType::QBrush: {
        // Colour and style are both printed, so a brush of the right colour but without a solid
        // fill still differs. Orange in a solid pattern reads "brush #ff8000 style 1".
        const QBrush brush = value.value<QBrush>();
        return QStringLiteral("brush %1 style %2").arg(brush.color().name()).arg(int(brush.style()));
    }
    case QMetaType::QIcon:
        // Icons have no equality operator, so all that can be compared is whether there is a
        // picture. An icon object without one reads "null icon", which keeps it apart from an
        // invalid variant.
        return value.value<QIcon>().isNull() ? QStringLiteral("null icon") : QStringLiteral("icon");
    default:
        // The type name is part of the text, so a value of an unexpected type does not pass by
        // looking alike: a bool gives "bool true", never "int 2".
        return QStringLiteral("%1 %2").arg(QString::fromLatin1(value.typeName()), value.toString());
    }
}

void writePicture(const QString& path)
{
    // QImage::save() does not create folders, so the whole chain down to the file has to exist
    // first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(4, 4, QImage::Format_RGB32);
    // A QImage made from a size starts with uninitialised pixels, so it is filled to give the file
    // defined content.
    image.fill(Qt::red);
    image.save(path, "PNG");
}

// Answers the two hooks with values the test sets.
class HookModel : public KivDravoGui_TreeModel
{
public:
    // Both members start out null, which stands for "nothing to show". Tests assign them directly
    // and then ask data() again, with no change signal in between.
    QIcon icon;
    QString toolTip;

    QIcon getIconAtIndex(const QModelIndex&) const override { return icon; }
    QString getToolTipAtIndex(const QModelIndex&) const override { return toolTip; }
};

} // namespace

void tst_KivDravoGui_TreeModelData::init()
{
    // Picture lookup depends on the environment, so values from the shell that started the test
    // are removed. A test that needs VANTIR sets it after this point.
    qunsetenv("VANTIR_ROQ");
    qunsetenv("VANTIR");
    m_messages.clear();
    // The sink captures this object and appends to its list, so it must not outlive the test
    // object. The matching cleanup() takes it out again.
    Sova_MsgManData::setSink([this](const char* text) { m_messages << QString::fromUtf8(text); });
}

void tst_KivDravoGui_TreeModelData::cleanup()
{
    // Runs after a failed row too, because a failing QCOMPARE or QVERIFY merely returns from the
    // test function. That is why the tests do not undo their own environment changes.
    Sova_MsgManData::setSink(Sova_MsgManData::Sink());
    qunsetenv("VANTIR_ROQ");
    qunsetenv("VANTIR");
}

void tst_KivDravoGui_TreeModelData::data_data()
{
    // An empty path asks for the invalid index. Roles are carried as int because data() takes them
    // that way, and the expected value is a QVariant so that "no value" can be written in the
    // table as well.
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("role");
    QTest::addColumn<QVariant>("expected");

    const QVariant none;
    // These are the colours of the first row, RGB_BG="FF8000" and RGB_FG="102030": FF, 80, 00 are
    // 255, 128, 0 and 10, 20, 30 are 16, 32, 48.
    const QVariant orange = QVariant(QBrush(QColor(255, 128, 0), Qt::SolidPattern));
    const QVariant ink = QVariant(QBrush(QColor(16, 32, 48), Qt::SolidPattern));

    QTest::newRow("value: display") << "0" << 0 << int(Qt::DisplayRole) << QVariant(QStringLiteral("alpha"));
    QTest::newRow("value: edit") << "0" << 0 << int(Qt::EditRole) << QVariant(QStringLiteral("alpha"));
    QTest::newRow("value: no check state") << "0" << 0 << int(Qt::CheckStateRole) << none;
    // Row 1 has a Name variable without a VALUE attribute, which gives a null string. Compare the
    // empty column below, where no variable exists and the text is empty but not null.
    QTest::newRow("absent value: null text") << "1" << 0 << int(Qt::DisplayRole) << QVariant(QString());
    QTest::newRow("labelled check box: its name") << "0" << 1 << int(Qt::DisplayRole)
                                                  << QVariant(QStringLiteral("in use"));
    // The check state is expected as a plain int: 2 is Qt::Checked and 0 is Qt::Unchecked. An
    // ordinary value cell answers this role with an invalid variant, so that views draw no check
    // box there.
    QTest::newRow("labelled check box: checked") << "0" << 1 << int(Qt::CheckStateRole) << QVariant(2);
    QTest::newRow("unlabelled check box: no text") << "1" << 1 << int(Qt::DisplayRole) << none;
    QTest::newRow("unlabelled check box: unchecked") << "1" << 1 << int(Qt::CheckStateRole) << QVariant(0);
    QTest::newRow("empty column: empty text") << "0" << 2 << int(Qt::DisplayRole)
                                              << QVariant(QStringLiteral(""));
    QTest::newRow("empty column: no check state") << "0" << 2 << int(Qt::CheckStateRole) << none;
    QTest::newRow("empty column: no tool tip") << "0" << 2 << int(Qt::ToolTipRole) << none;
    QTest::newRow("empty column: no icon") << "0" << 2 << int(Qt::DecorationRole) << none;
    // The Name variable of this row has its own RGB_BG="000000", yet orange is expected: the
    // colour comes from the enclosing SET, and it also covers cells that have no variable.
    QTest::newRow("row background, first column") << "0" << 0 << int(Qt::BackgroundRole) << orange;
    QTest::newRow("row background, check box") << "0" << 1 << int(Qt::BackgroundRole) << orange;
    QTest::newRow("row background, empty column") << "0" << 2 << int(Qt::BackgroundRole) << orange;
    QTest::newRow("row foreground") << "0" << 0 << int(Qt::ForegroundRole) << ink;
    QTest::newRow("row foreground, empty column") << "0" << 2 << int(Qt::ForegroundRole) << ink;
    QTest::newRow("no row background") << "1" << 2 << int(Qt::BackgroundRole) << none;
    QTest::newRow("no row foreground") << "1" << 2 << int(Qt::ForegroundRole) << none;
    QTest::newRow("no tool tip element") << "0" << 0 << int(Qt::ToolTipRole) << none;
    QTest::newRow("no icon name") << "0" << 0 << int(Qt::DecorationRole) << none;
    QTest::newRow("disabled row: text") << "2" << 0 << int(Qt::DisplayRole) << QVariant(QStringLiteral("off"));
    QTest::newRow("below a disabled row: text") << "2/0" << 0 << int(Qt::DisplayRole)
                                                << QVariant(QStringLiteral("under"));
    // Both variables of row 3 claim the header Name. The one further down in the document is
    // shown, so the order of the elements matters.
    QTest::newRow("two variables of one header: the later") << "3" << 0 << int(Qt::DisplayRole)
                                                            << QVariant(QStringLiteral("later"));
    QTest::newRow("font role") << "0" << 0 << int(Qt::FontRole) << none;
    QTest::newRow("alignment role") << "0" << 0 << int(Qt::TextAlignmentRole) << none;
    QTest::newRow("size hint role") << "0" << 0 << int(Qt::SizeHintRole) << none;
    QTest::newRow("user role") << "0" << 0 << int(Qt::UserRole) << none;
    // For the invalid index even the display role must give an invalid variant, unlike an empty
    // cell, which gives an empty text.
    QTest::newRow("invalid index: display") << "" << 0 << int(Qt::DisplayRole) << none;
    QTest::newRow("invalid index: check state") << "" << 0 << int(Qt::CheckStateRole) << none;
    QTest::newRow("invalid index: background") << "" << 0 << int(Qt::BackgroundRole) << none;
}

void tst_KivDravoGui_TreeModelData::data()
{
    QFETCH(QString, path);
    QFETCH(int, column);
    QFETCH(int, role);
    QFETCH(QVariant, expected);

    KivDravoGui_TreeModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setDravoContents(document(kCells));
    // The first row has no Extra variable and the third has Name alone, so a count of 3 shows that
    // headers are gathered over all rows rather than from the first.
    QCOMPARE(model.columnCount(), 3);
    const QModelIndex index = indexAt(model, path, column);
    // Guards the table itself: a mistyped row number would yield an invalid index, for which
    // data() returns nothing, and every row expecting no value would then pass for the wrong
    // reason.
    QCOMPARE(index.isValid(), !path.isEmpty());
    QCOMPARE(describe(model.data(index, role)), describe(expected));
}

void tst_KivDravoGui_TreeModelData::flags_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("expected");

    // The number is the sum of Qt's item flags: selectable 1, editable 2, drag enabled 4, drop
    // enabled 8 and enabled 32 make 47. User checkable, 16, is absent even on the check box cell.
    QTest::newRow("enabled row") << "0" << 0 << 47;
    QTest::newRow("enabled row, check box") << "0" << 1 << 47;
    QTest::newRow("enabled row, empty column") << "0" << 2 << 47;
    // The row with IS_ENABLE="TRUE" loses just the enabled bit: 47 - 32 = 15. It stays selectable
    // and editable as far as the flags go.
    QTest::newRow("disabled row") << "2" << 0 << 15;
    QTest::newRow("disabled row, empty column") << "2" << 2 << 15;
    // The sub-row carries no IS_ENABLE of its own, so its 15 shows that the state is taken over
    // from the row above it.
    QTest::newRow("below a disabled row") << "2/0" << 0 << 15;
    QTest::newRow("invalid index") << "" << 0 << 0;
}

void tst_KivDravoGui_TreeModelData::flags()
{
    QFETCH(QString, path);
    QFETCH(int, column);
    QFETCH(int, expected);

    KivDravoGui_TreeModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setDravoContents(document(kCells));
    const Qt::ItemFlags flags = model.flags(indexAt(model, path, column));
    QCOMPARE(int(flags), expected);
    // A check box cell reports a check state but does not offer toggling to the view. This agrees
    // with setData(), which refuses the check-state role.
    QVERIFY(!flags.testFlag(Qt::ItemIsUserCheckable));
}

void tst_KivDravoGui_TreeModelData::headerData_data()
{
    QTest::addColumn<int>("section");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("role");
    QTest::addColumn<QVariant>("expected");

    QTest::newRow("first column") << 0 << int(Qt::Horizontal) << int(Qt::DisplayRole)
                                  << QVariant(QStringLiteral("Name"));
    QTest::newRow("last column") << 2 << int(Qt::Horizontal) << int(Qt::DisplayRole)
                                 << QVariant(QStringLiteral("Extra"));
    // A section out of range on either side gives a valid variant with a null string, whereas a
    // vertical header or a role other than display gives an invalid variant.
    QTest::newRow("beyond the columns") << 3 << int(Qt::Horizontal) << int(Qt::DisplayRole) << QVariant(QString());
    QTest::newRow("negative section") << -1 << int(Qt::Horizontal) << int(Qt::DisplayRole) << QVariant(QString());
    QTest::newRow("vertical") << 0 << int(Qt::Vertical) << int(Qt::DisplayRole) << QVariant();
    QTest::newRow("edit role") << 0 << int(Qt::Horizontal) << int(Qt::EditRole) << QVariant();
    QTest::newRow("tool tip role") << 0 << int(Qt::Horizontal) << int(Qt::ToolTipRole) << QVariant();
}

void tst_KivDravoGui_TreeModelData::headerData()
{
    QFETCH(int, section);
    QFETCH(int, orientation);
    QFETCH(int, role);
    QFETCH(QVariant, expected);

    KivDravoGui_TreeModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setDravoContents(document(kCells));
    // The orientation travels through the table as int and is cast back here.
    QCOMPARE(describe(model.headerData(section, Qt::Orientation(orientation), role)), describe(expected));
    // Asking for a column that does not exist must not create it.
    QCOMPARE(model.columnCount(), 3);
    // The column count alone might not reveal an entry added to the header map by a lookup, so the
    // map is measured too.
    QCOMPARE(model.getHeaderMap().size(), 3);
}

void tst_KivDravoGui_TreeModelData::setData_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("role");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("accepted");
    // This column holds the VALUE attribute expected after the call. In refused rows it is the
    // value from the document, which proves that nothing was written.
    QTest::addColumn<QString>("stored");

    QTest::newRow("text in the edit role") << "0" << 0 << int(Qt::EditRole) << QVariant(QStringLiteral("beta"))
                                           << true << "beta";
    // Writing the value that is already there still counts as accepted and, by the checks in
    // setData(), still sends one dataChanged.
    QTest::newRow("same value again") << "0" << 0 << int(Qt::EditRole) << QVariant(QStringLiteral("alpha"))
                                      << true << "alpha";
    QTest::newRow("number") << "0" << 0 << int(Qt::EditRole) << QVariant(42) << true << "42";
    QTest::newRow("empty text") << "1" << 2 << int(Qt::EditRole) << QVariant(QStringLiteral("")) << true << "";
    QTest::newRow("check box as text") << "0" << 1 << int(Qt::EditRole) << QVariant(QStringLiteral("FALSE"))
                                       << true << "FALSE";
    // The VALUE of a check box can be changed as text in the edit role, but not by its check
    // state, although data() answers that role.
    QTest::newRow("check box in the check-state role")
        << "0" << 1 << int(Qt::CheckStateRole) << QVariant(int(Qt::Unchecked)) << false << "TRUE";
    QTest::newRow("display role") << "0" << 0 << int(Qt::DisplayRole) << QVariant(QStringLiteral("beta"))
                                  << false << "alpha";
    QTest::newRow("tool tip role") << "0" << 0 << int(Qt::ToolTipRole) << QVariant(QStringLiteral("beta"))
                                   << false << "alpha";
}

void tst_KivDravoGui_TreeModelData::setData()
{
    QFETCH(QString, path);
    QFETCH(int, column);
    QFETCH(int, role);
    QFETCH(QVariant, value);
    QFETCH(bool, accepted);
    QFETCH(QString, stored);

    KivDravoGui_TreeModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setDravoContents(document(kCells));
    const QModelIndex index = indexAt(model, path, column);
    // The element is fetched before the edit and read directly afterwards, so the test sees what
    // reached the document and not just what the model reports.
    Tessel::TesselElement* variable = model.getVariableAtIndex(index, Qt::DisplayRole);
    QVERIFY(variable);
    // Created after the document is loaded, so the count covers the edit alone.
    QSignalSpy spy(&model, &QAbstractItemModel::dataChanged);
    QVERIFY(spy.isValid());

    QCOMPARE(model.setData(index, value, role), accepted);
    QCOMPARE(QString::fromUtf8(variable->getAttribute(KivDravoXML::ATTR_VALUE)), stored);
    if (accepted) {
        QCOMPARE(spy.count(), 1);
        // The two arguments are the top-left and bottom-right corners. Both being the edited index
        // means that exactly one cell is announced.
        QCOMPARE(spy.at(0).at(0).value<QModelIndex>(), index);
        QCOMPARE(spy.at(0).at(1).value<QModelIndex>(), index);
        // Column 1 is the labelled check box, whose text is its NAME. After writing "FALSE" the
        // edit role still reads "in use", and the new value is visible in the attribute alone.
        QCOMPARE(model.data(index, Qt::EditRole).toString(), column == 1 ? QStringLiteral("in use") : stored);
    } else {
        QCOMPARE(spy.count(), 0);
    }
}

void tst_KivDravoGui_TreeModelData::setDataWithoutVariableWritesNothing()
{
    KivDravoGui_TreeModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    boost::shared_ptr<Tessel::TesselElement> contents = document(kCells);
    model.setDravoContents(contents);
    // The whole tree is written out as text before and after, so an added variable or attribute
    // anywhere would show, not just a changed value. The shared pointer is kept so that the same
    // tree can be written again.
    const Sova::StringBase<char> before = Tessel::TesselInterface::writeToBuffer(contents);
    QSignalSpy spy(&model, &QAbstractItemModel::dataChanged);
    QVERIFY(spy.isValid());

    // Row 0 has no Extra variable. The index is valid, but there is no element to hold the text,
    // and the model must refuse instead of adding one.
    QVERIFY(!model.setData(model.index(0, 2), QStringLiteral("x"), Qt::EditRole));
    QVERIFY(!model.setData(QModelIndex(), QStringLiteral("x"), Qt::EditRole));
    QCOMPARE(spy.count(), 0);
    QCOMPARE(Tessel::TesselInterface::writeToBuffer(contents).str(), before.str());
}

void tst_KivDravoGui_TreeModelData::nonAsciiValueIsWrittenAsUtf8()
{
    KivDravoGui_TreeModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setDravoContents(document(kCells));
    const QModelIndex index = model.index(0, 0);
    // The characters need different lengths in UTF-8: the micro and multiplication signs take two
    // bytes, the two ideographs three each, and the last character four. That last one is a
    // surrogate pair in QString, so converting each half separately would spoil it.
    const QString text = QStringLiteral("5 \u00b5s \u00d7 2 \u65e5\u672c \U0001D11E");

    QVERIFY(model.setData(index, text, Qt::EditRole));
    Tessel::TesselElement* variable = model.getVariableAtIndex(index, Qt::DisplayRole);
    // Compared as raw bytes, because decoding first could hide an error made the same way in both
    // directions. The next check covers the way back.
    QCOMPARE(QByteArray(variable->getAttribute(KivDravoXML::ATTR_VALUE)), text.toUtf8());
    QCOMPARE(model.data(index, Qt::DisplayRole).toString(), text);
}

void tst_KivDravoGui_TreeModelData::iconOfCell_data()
{
    QTest::addColumn<QString>("attributes");
    QTest::addColumn<bool>("hasIcon");
    QTest::addColumn<bool>("message");

    QTest::newRow("picture found") << "VIEWICON=\"pic\"" << true << false;
    // A missing or empty name means that no icon is wanted, so no message is expected. A name that
    // leads to no picture must be reported.
    QTest::newRow("no icon name") << "" << false << false;
    QTest::newRow("empty icon name") << "VIEWICON=\"\"" << false << false;
    QTest::newRow("picture not found") << "VIEWICON=\"nosuch\"" << false << true;
    // The document must not reach pictures outside the image directory.
    QTest::newRow("name leaves the image directory") << "VIEWICON=\"../outside\"" << false << true;
    // The picture inner/pic.png does exist, so the refusal comes from the name containing a folder
    // and not from a missing file.
    QTest::newRow("name with a sub-folder") << "VIEWICON=\"inner/pic\"" << false << true;
}

void tst_KivDravoGui_TreeModelData::iconOfCell()
{
    QFETCH(QString, attributes);
    QFETCH(bool, hasIcon);
    QFETCH(bool, message);

    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    writePicture(temp.filePath(QStringLiteral("data/kemgui/img/pic.png")));
    writePicture(temp.filePath(QStringLiteral("data/kemgui/img/inner/pic.png")));
    // Lies one level above img, exactly where "../outside" would lead. Without this file the row
    // would pass simply because nothing was found.
    writePicture(temp.filePath(QStringLiteral("data/kemgui/outside.png")));
    qputenv("VANTIR", QFile::encodeName(temp.path()));

    KivDravoGui_TreeModel model;
    model.setDravoContents(document(oneCell(QString(), attributes).constData()));
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Whatever was logged while loading the document or setting up the tester is dropped, so the
    // messages checked below come from the two icon requests.
    m_messages.clear();
    const QModelIndex index = model.index(0, 0);

    QCOMPARE(!model.getIconAtIndex(index).isNull(), hasIcon);
    QCOMPARE(describe(model.data(index, Qt::DecorationRole)),
             hasIcon ? QStringLiteral("icon") : QStringLiteral("invalid"));
    // Checks whether the message appears, not how often, since the icon is requested twice above.
    QCOMPARE(m_messages.filter(QStringLiteral("Could not load an image")).isEmpty(), !message);
}

void tst_KivDravoGui_TreeModelData::toolTipOfCell_data()
{
    // The tool tip elements inside one variable, and the tool tip shown
    // (a null string: none).
    QTest::addColumn<QString>("inside");
    QTest::addColumn<QString>("expected");

    QTest::newRow("no tool tip") << "" << QString();
    QTest::newRow("plain text") << "<TOOLTIP>Base address</TOOLTIP>" << "Base address";
    // Two decodings are involved. The XML parser turns &amp;lt; into &lt;, and the model then
    // turns that into an angle bracket.
    QTest::newRow("escaped angle brackets") << "<TOOLTIP>from the &amp;lt;target&amp;gt; value</TOOLTIP>"
                                            << "from the <target> value";
    // After parsing, the text holds &amp; and &quot;, and it has to come out that way: the model's
    // own step covers the lower-case lt and gt alone.
    QTest::newRow("other entities stay") << "<TOOLTIP>a &amp;amp; b &amp;quot;</TOOLTIP>"
                                         << "a &amp; b &quot;";
    QTest::newRow("entities are case-sensitive") << "<TOOLTIP>&amp;LT;x&amp;GT;</TOOLTIP>" << "&LT;x&GT;";
    QTest::newRow("empty tool tip") << "<TOOLTIP/>" << QString();
    // More than one TOOLTIP element in a variable gives no tool tip at all, rather than the first
    // or the last.
    QTest::newRow("two tool tips") << "<TOOLTIP>one</TOOLTIP><TOOLTIP>two</TOOLTIP>" << QString();
    // A single qt child is returned as markup, tags included, so that Qt can show it as rich text.
    // A single child with another tag gives nothing, and with two children the element's own text
    // is used.
    QTest::newRow("rich text") << "<TOOLTIP><qt>Line speed in <b>bits</b></qt></TOOLTIP>"
                               << "<qt>Line speed in <b>bits</b></qt>";
    QTest::newRow("rich text, upper-case tag") << "<TOOLTIP><QT>x</QT></TOOLTIP>" << "<QT>x</QT>";
    QTest::newRow("one child of another tag") << "<TOOLTIP><b>bold</b></TOOLTIP>" << QString();
    QTest::newRow("two children: own text") << "<TOOLTIP>own<qt>a</qt><qt>b</qt></TOOLTIP>" << "own";
    QTest::newRow("non-ASCII text") << "<TOOLTIP>\u00b5s \u00d7 2</TOOLTIP>" << "\u00b5s \u00d7 2";
}

void tst_KivDravoGui_TreeModelData::toolTipOfCell()
{
    QFETCH(QString, inside);
    QFETCH(QString, expected);

    KivDravoGui_TreeModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setDravoContents(document(oneCell(inside).constData()));
    const QModelIndex index = model.index(0, 0);
    QVERIFY(index.isValid());

    const QString toolTip = model.getToolTipAtIndex(index);
    QCOMPARE(toolTip, expected.isNull() ? QStringLiteral("") : expected);
    // The comparison above would accept a null string for an empty one, so the promise that the
    // getter returns a non-null string is checked separately.
    QVERIFY(!toolTip.isNull());
    // The getter and data() differ when there is no tool tip: the getter returns an empty string,
    // data() an invalid variant.
    QCOMPARE(describe(model.data(index, Qt::ToolTipRole)),
             expected.isNull() ? QStringLiteral("invalid") : describe(QVariant(expected)));
}

void tst_KivDravoGui_TreeModelData::overriddenHooksReachData()
{
    HookModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setDravoContents(document(kCells));
    // Row 0 has no variable in column 2, so this also shows that data() asks the hooks for cells
    // without an element behind them.
    const QModelIndex index = model.index(0, 2);
    // With the hooks returning a null icon and a null string, data() must turn both into invalid
    // variants instead of passing empty objects on to the view.
    QCOMPARE(describe(model.data(index, Qt::DecorationRole)), QStringLiteral("invalid"));
    QCOMPARE(describe(model.data(index, Qt::ToolTipRole)), QStringLiteral("invalid"));

    QPixmap pixmap(4, 4);
    pixmap.fill(Qt::blue);
    model.icon = QIcon(pixmap);
    model.toolTip = QStringLiteral("from the host");
    QCOMPARE(describe(model.data(index, Qt::DecorationRole)), QStringLiteral("icon"));
    QCOMPARE(model.data(index, Qt::ToolTipRole).toString(), QStringLiteral("from the host"));
}

void tst_KivDravoGui_TreeModelData::sampleDocumentShowsColoursIconsAndToolTips()
{
    // The shipped pictures lie below the repository root.
    qputenv("VANTIR", QFile::encodeName(QStringLiteral(KIVDRAVO_EXAMPLES_DIR "/..")));
    KivDravoGui_TreeModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    boost::shared_ptr<Tessel::TesselElement> contents =
        Tessel::TesselInterface::readFromFile(KIVDRAVO_EXAMPLES_DIR "/sample_design.xml");
    QVERIFY(contents);
    model.setDravoContents(contents);

    // Columns are looked up by header text, so the test does not depend on their order in the
    // sample. A negative result means that the header is missing, and the test stops before using
    // it.
    const int name = model.getColumnIndex(QStringLiteral("Name"));
    const int value = model.getColumnIndex(QStringLiteral("Value"));
    const int enabled = model.getColumnIndex(QStringLiteral("Enabled"));
    const int action = model.getColumnIndex(QStringLiteral("Action"));
    QVERIFY(name >= 0 && value >= 0 && enabled >= 0 && action >= 0);

    const QModelIndex uart = model.index(0, name);
    QCOMPARE(uart.data().toString(), QStringLiteral("UART 0"));
    // The background belongs to the row, so each column must report it, including those without a
    // variable.
    for (int column = 0; column < model.columnCount(); ++column)
        QCOMPARE(describe(model.index(0, column).data(Qt::BackgroundRole)),
                 describe(QVariant(QBrush(QColor(0xE8, 0xF0, 0xFF)))));
    QCOMPARE(describe(uart.data(Qt::DecorationRole)), QStringLiteral("icon"));
    QCOMPARE(model.index(0, enabled).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(model.index(0, value).data(Qt::ToolTipRole).toString(),
             QStringLiteral("Base address of the register block"));
    // Passing uart as the parent addresses its first sub-row, while the check before it reads the
    // same column in the top-level row.
    QCOMPARE(model.index(0, value, uart).data(Qt::ToolTipRole).toString(),
             QStringLiteral("<qt>Line speed in <b>bits per second</b></qt>"));

    const QModelIndex clock = model.index(1, name);
    QCOMPARE(describe(clock.data(Qt::DecorationRole)), QStringLiteral("icon"));
    QCOMPARE(describe(clock.data(Qt::ForegroundRole)), describe(QVariant(QBrush(QColor(0x60, 0x30, 0x00)))));
    QCOMPARE(model.index(1, action).data(Qt::ToolTipRole).toString(),
             QStringLiteral("Works the divider values out again from the <target> frequency"));
    // Covers everything logged since init(), so it also catches a failed picture in a cell that
    // the checks above do not look at.
    QVERIFY(m_messages.filter(QStringLiteral("Could not load an image")).isEmpty());
}

// The generated main() creates the application object before any test runs, which QPixmap needs.
// The moc output is included below because the class with Q_OBJECT is defined in a source file,
// not in a header.
QTEST_MAIN(tst_KivDravoGui_TreeModelData)
#include "tst_KivDravoGui_TreeModelData.moc"
