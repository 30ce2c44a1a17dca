// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

// Saving a document edited in the tree view changes only the bytes of the
// edits: a value set through the model, a row expanded and collapsed, a
// row's visibility mark; every other byte, whatever the file's formatting,
// is the byte read.

#include <KivDravoGui_TreeModel.h>
#include <KivDravoGui_TreeView.h>
#include <KivDravo/KivDravoXML.h>
#include <Tessel/TesselInterface.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using KivDravo::KivDravoXML;
using KivDravoGui::KivDravoGui_TreeModel;
using KivDravoGui::KivDravoGui_TreeView;
typedef boost::shared_ptr<Tessel::TesselElement> Handle;

class tst_FaithfulSave : public QObject
{
    Q_OBJECT
private slots:
    void editsOnly_data();
    void editsOnly();
    void sampleWithThreeEditsDiffersInThreeLines();
};

// How a file is laid out.
struct Style
{
    QByteArray lineEnd;
    QByteArray indent;
    QByteArray quote;
    QByteArray equals;
    QByteArray emptyEnd; // of a variable: "/>", " />" or "></VARIABLE>"
    QByteArray before; // the text before the root
    QByteArray after; // and after it
};
Q_DECLARE_METATYPE(Style)

namespace {

// Three module sets; the first one marked expanded with a value \a value,
// the second with \a marks at the end of its start tag.
QByteArray document(const Style& s, const QByteArray& value, const QByteArray& marks)
{
    auto attribute = [&](const char* name, const QByteArray& text) {
        return QByteArray(name) + s.equals + s.quote + text + s.quote;
    };
    auto line = [&](int depth, const QByteArray& text) {
        QByteArray result;
        for (int i = 0; i < depth; ++i)
            result += s.indent;
        return result + text + s.lineEnd;
    };
    auto variable = [&](int depth, const char* column, const QByteArray& text) {
        return line(depth, "<VARIABLE " + attribute("VIEWDISP", column) + " " + attribute("VALUE", text) + s.emptyEnd);
    };
    QByteArray text = s.before;
    text += line(0, "<SET " + attribute("CLASS", "DESIGN") + ">");
    const char* const ids[] = {"m", "n", "o"};
    for (int module = 0; module < 3; ++module) {
        QByteArray open = "<SET " + attribute("ID", ids[module]);
        if (module == 0)
            open += " " + attribute("IS_EXPANDED", "TRUE");
        if (module == 1)
            open += marks;
        text += line(1, open + ">");
        text += variable(2, "Name", "a &amp; b &#x41; &lt;" + QByteArray(ids[module]) + "&gt;");
        text += variable(2, "Value", module == 0 ? value : QByteArray("7"));
        text += line(2, "<SET " + attribute("ID", QByteArray(ids[module]) + ".1") + ">");
        text += variable(3, "Name", "below");
        text += line(2, "</SET>");
        text += line(1, "</SET>");
    }
    text += "</SET>";
    text += s.after;
    return text;
}

// \a root in a model and a tree view on the screen, as a host shows it.
struct Shown
{
    explicit Shown(const Handle& root) : view(nullptr, &model)
    {
        view.setModel(&model);
        model.setDravoContents(root);
        view.resize(640, 480);
        view.show();
    }
    KivDravoGui_TreeModel model;
    KivDravoGui_TreeView view;
};

QByteArray saved(const Handle& root)
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath("design.xml"));
    std::string error;
    if (!Tessel::TesselInterface::writeToFile(root, path.constData(), &error))
        return QByteArray("write failed: ") + error.c_str();
    QFile file(QString::fromLocal8Bit(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("cannot read back");
}

} // namespace

void tst_FaithfulSave::editsOnly_data()
{
    QTest::addColumn<Style>("style");
    QTest::newRow("CRLF, tabs, single quotes, declaration")
        << Style{"\r\n", "\t", "'", "=", "/>", "<?xml version='1.0' encoding='UTF-8'?>\r\n", "\r\n"};
    QTest::newRow("spaces around the equals sign, a space before />")
        << Style{"\n", "  ", "\"", " = ", " />", "", "\n"};
    QTest::newRow("empty pairs, comments around the root, no final line end")
        << Style{"\n", "    ", "\"", "=", "></VARIABLE>", "<!-- before\n the root -->\n", "\n<!-- after -->"};
    QTest::newRow("CRLF, comment before, declaration, no final line end")
        << Style{"\r\n", " ", "\"", "=", "/>", "<?xml version=\"1.0\"?>\r\n<!-- c -->\r\n", ""};
    QTest::newRow("byte order mark, document type, processing instructions around the root")
        << Style{"\r\n", "  ", "\"", "=", "/>",
                 "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<!DOCTYPE SET [\r\n  <!ENTITY co \"Kiv Co\">\r\n]>\r\n<?style a?>\r\n",
                 "\r\n<?end?>\r\n"};
}

void tst_FaithfulSave::editsOnly()
{
    QFETCH(Style, style);
    const QByteArray input = document(style, "7", "");
    const Handle root = Tessel::TesselInterface::readFromBuffer(input.constData());
    QVERIFY(root);
    Shown shown(root);
    KivDravoGui_TreeModel& model = shown.model;
    KivDravoGui_TreeView& view = shown.view;
    const int value = model.getColumnIndex("Value");
    QVERIFY(value >= 0);
    const QModelIndex first = model.index(0, 0);
    const QModelIndex second = model.index(1, 0);
    QVERIFY(first.isValid() && second.isValid());

    // Nothing changed yet: the same bytes.
    QCOMPARE(saved(root), input);

    QVERIFY(model.setData(model.index(0, value), "42"));
    // A row expanded marks its set; collapsed and expanded again, a mark as read stays as read.
    view.collapse(first);
    view.expand(first);
    view.expand(second);
    QVERIFY(root->getChild(1)->getAttribute(KivDravoXML::ATTR_IS_EXPANDED));
    root->getChild(1)->setAttribute(KivDravoXML::ATTR_IS_VISIBLE, KivDravoXML::VALUE_FALSE);
    // Hidden and shown again, then set to what it holds: no change.
    root->getChild(2)->setAttribute(KivDravoXML::ATTR_IS_VISIBLE, KivDravoXML::VALUE_FALSE);
    root->getChild(2)->removeAttribute(KivDravoXML::ATTR_IS_VISIBLE);
    QVERIFY(model.setData(model.index(2, value), "7"));

    const QByteArray q = style.quote;
    const QByteArray marks = " IS_EXPANDED=" + q + "TRUE" + q + " IS_VISIBLE=" + q + "FALSE" + q;
    QCOMPARE(saved(root), document(style, "42", marks));
}

void tst_FaithfulSave::sampleWithThreeEditsDiffersInThreeLines()
{
    QFile file(QStringLiteral(KIVDRAVO_EXAMPLES_DIR "/sample_design.xml"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray input = file.readAll();
    const Handle root = Tessel::TesselInterface::readFromBuffer(input.constData());
    QVERIFY(root);
    Shown shown(root);
    KivDravoGui_TreeModel& model = shown.model;
    const int value = model.getColumnIndex("Value");
    QVERIFY(value >= 0);
    // Three cells with values of their own, in rows far apart.
    QList<QModelIndex> edited;
    for (int row = 0; row < model.rowCount() && edited.size() < 3; ++row) {
        const QModelIndex cell = model.index(row, value);
        if (model.getVariableAtIndex(cell, Qt::EditRole) && !model.data(cell).toString().isEmpty())
            edited << cell;
    }
    QCOMPARE(edited.size(), 3);
    for (const QModelIndex& cell : edited)
        QVERIFY(model.setData(cell, model.data(cell).toString() + "1"));

    const QList<QByteArray> before = input.split('\n');
    const QList<QByteArray> after = saved(root).split('\n');
    QCOMPARE(after.size(), before.size());
    int differing = 0;
    for (int i = 0; i < before.size(); ++i)
        differing += before[i] != after[i];
    QCOMPARE(differing, 3);
}

QTEST_MAIN(tst_FaithfulSave)
#include "tst_FaithfulSave.moc"
