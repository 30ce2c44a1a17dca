// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include <KivDravo/KivDravoXML.h>
#include <KivOrlin/KivOrlinXML.h>
#include <Tessel/TesselElement.h>
#include <Tessel/TesselInterface.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using Tessel::ElementList;
using Tessel::TesselElement;
using Tessel::TesselInterface;
// Owns a root element by reference count and, through it, the whole document. Child elements are
// handed out as raw pointers, so they stay usable only while some Handle to their document exists
// and they have not been removed.
typedef boost::shared_ptr<TesselElement> Handle;

// Checks reading, writing, editing and querying of Tessel documents through the public interface.
// Qt Test runs each private slot as a test of its own; a slot ending in _data runs first and fills
// the table whose rows the slot of the same name fetches one by one. Most tests parse a literal,
// act on the tree and compare the text that buffer() gives, so that text is the common measure of
// a document's state. No slot relies on another: documents and temporary folders are local to each
// run.
class tst_Tessel : public QObject
{
    Q_OBJECT
private slots:
    void malformedInputReportsPosition_data();
    void malformedInputReportsPosition();
    void unreadableFileReportsNoPosition_data();
    void unreadableFileReportsNoPosition();
    void roundTripKeepsDocument_data();
    void roundTripKeepsDocument();
    void bufferRoundTripIsExact();
    void carriageReturnsInTextSurvive();
    void carriageReturnsInMarkupStayRaw();
    void textOfCDataIsGiven();
    void otherEncodingIsWrittenInItsOwn_data();
    void otherEncodingIsWrittenInItsOwn();
    void utf8TextsPassUnchanged();
    void childAccessSkipsNonElements();
    void attributesKeepTheirOrder();
    void manyAttributesKeepTheirOrder_data();
    void manyAttributesKeepTheirOrder();
    void selectElements_data();
    void selectElements();
    void removeChildDestroysOnlyThatChild();
    void removeChildIgnoresStrangers();
    void removeChildrenRemovesEveryChildOfTag();
    void elementAddressesAreStable();
    void failedWriteLeavesOldFile_data();
    void failedWriteLeavesOldFile();
    void writeOfInnerElementWritesOnlyIt();
    void nameConstantsAreDistinct();
};

namespace {

// The document of \a xml; fails the test when it does not parse.
Handle parsed(const char* xml)
{
    // The parser's message only goes to the log here. The null handle is passed on to the caller,
    // whose own QVERIFY has to stop the test before the handle is used.
    std::string error;
    Handle root = TesselInterface::readFromBuffer(xml, &error);
    if (!root)
        qWarning("fixture does not parse: %s", error.c_str());
    return root;
}

// Takes a raw pointer so that inner elements can be printed as well as roots. QByteArray copies
// the characters, so the result does not depend on the string the writer returned.
QByteArray buffer(TesselElement* element)
{
    return QByteArray(TesselInterface::writeToBuffer(element).c_str());
}

// A file that cannot be opened gives a marker text instead of empty bytes, so a comparison tells
// it apart from a file that is merely empty.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Replaces what the file held before. The data is flushed and the file closed when the local QFile
// is destroyed, so callers can read the path as soon as this returns.
bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Turns a result list into IDs in list order, so one comparison checks both choice and order. The
// list pointer is dereferenced at once and must not be null; an element without an ID still takes
// a place, which keeps the count honest.
QStringList idsOf(const ElementList& list)
{
    QStringList ids;
    for (TesselElement* element : *list) {
        const char* id = element->getAttribute("ID");
        ids << (id ? QString::fromUtf8(id) : QStringLiteral("<none>"));
    }
    return ids;
}

} // namespace

// Lines and columns start at 1, and an error at the end of the input is placed one past the last
// character: the 16 characters of the lone comment give 1:17, the nine of "just text" give 1:10.
void tst_Tessel::malformedInputReportsPosition_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("position"); // LINE:COLUMN

    // The position is that of the wrong name, not of its bracket: two start tags fill columns 1 to
    // 10, the "</" takes 11 and 12, and the name begins at 13.
    QTest::newRow("mismatched end tag") << QByteArray("<SET><SET></VARIABLE></SET>") << "1:13";
    QTest::newRow("mismatched end tag on line 3") << QByteArray("<SET>\n  <SET>\n  </SET>x</X>") << "3:12";
    QTest::newRow("unquoted attribute") << QByteArray("<SET ID=1/>") << "1:9";
    QTest::newRow("unclosed root") << QByteArray("<SET>\n<SET/>\n") << "2:7";
    // Columns count characters: the two bytes of "é" are one column.
    QTest::newRow("column counts characters, not bytes")
        << QByteArray("<SET NAME=\"\xc3\xa9\xc3\xa9\"><A></B></SET>") << "1:21";
    // With no input at all the position is still a valid one, unlike the 0:0 that stands for a
    // file that could not be read.
    QTest::newRow("empty text") << QByteArray("") << "1:1";
    QTest::newRow("white space only") << QByteArray("  \n ") << "2:2";
    QTest::newRow("comment only") << QByteArray("<!-- nothing -->") << "1:17";
    QTest::newRow("not XML") << QByteArray("just text") << "1:10";
    // A zero character would silently cut the text or value short.
    QTest::newRow("zero character in text") << QByteArray("<SET>\n<T>kept&#0;lost</T></SET>") << "2:8";
    // The reference is reported where its ampersand stands, here column 10, however many zeros are
    // used to write the number.
    QTest::newRow("zero character in a value") << QByteArray("<SET V='a&#x000;b'/>") << "1:10";
    // Hexadecimal 100000000 is 2 to the power of 32. Kept in 32 bits it would wrap round to zero,
    // so the check has to notice this and not just a literal 0.
    QTest::newRow("zero character by overflow") << QByteArray("<SET V=\"&#x100000000;\"/>") << "1:9";
}

void tst_Tessel::malformedInputReportsPosition()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, position);

    // Starts with an old text to prove that a failed read replaces the message and does not append
    // to it or leave it alone.
    std::string error = "stale";
    QVERIFY(!TesselInterface::readFromBuffer(xml.constData(), &error));
    const QString text = QString::fromStdString(error);
    QVERIFY2(text.startsWith(position + QLatin1String(": ")), error.c_str());
    // The 2 stands for the colon and the space after the position, so something must follow them.
    QVERIFY2(text.size() > position.size() + 2, "the error has a description");

    // The same from a file.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("bad.xml"));
    QVERIFY(writeBytes(path, xml));
    // Emptied so that the text compared below can only come from reading the file. Both ways of
    // reading must give the same message to the last character.
    error.clear();
    QVERIFY(!TesselInterface::readFromFile(QFile::encodeName(path).constData(), &error));
    QCOMPARE(QString::fromStdString(error), text);
}

void tst_Tessel::unreadableFileReportsNoPosition_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("missing file") << "missing";
    QTest::newRow("directory") << "directory";
    QTest::newRow("empty name") << "empty";
}

// Errors from opening a file carry the position 0:0, which no syntax error can have since real
// lines and columns begin at 1. Callers can thus tell the two kinds apart by the prefix.
void tst_Tessel::unreadableFileReportsNoPosition()
{
    QFETCH(QString, what);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Stays empty for the "empty" row. constData() then still points to an empty string and not to
    // null, which is why the null pointer gets a check of its own at the end.
    QByteArray path;
    if (what == QLatin1String("missing"))
        path = QFile::encodeName(dir.filePath(QStringLiteral("missing.xml")));
    else if (what == QLatin1String("directory"))
        path = QFile::encodeName(dir.path());

    std::string error;
    QVERIFY(!TesselInterface::readFromFile(path.constData(), &error));
    QVERIFY2(QString::fromStdString(error).startsWith(QLatin1String("0:0: ")), error.c_str());
    QVERIFY(!TesselInterface::readFromFile(nullptr, &error));
}

// Each row holds something that a careless reader or writer would lose or alter; the rows need not
// be in the writer's own layout, because the test compares written output with written output.
void tst_Tessel::roundTripKeepsDocument_data()
{
    QTest::addColumn<QByteArray>("xml");

    QTest::newRow("comments, instructions, attribute order")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<!-- before the root -->\n"
                      "<?tool run=\"1\"?>\n"
                      "<SET Z=\"1\" A=\"2\" M=\"3\">\n"
                      "  <!-- inside -->\n"
                      "  <VARIABLE VIEWDISP=\"Name\" VALUE=\"a &amp; b &lt;c&gt; &quot;d&quot;\"/>\n"
                      "  <?inner data?>\n"
                      "  <TOOLTIP>Line speed &amp;lt;bits&amp;gt;</TOOLTIP>\n"
                      "</SET>\n"
                      "<!-- after the root -->\n");
    QTest::newRow("mixed content and CDATA")
        << QByteArray("<SET>text <B/> tail<!--c-->more<C>in</C>end<![CDATA[x < y && z]]></SET>");
    QTest::newRow("significant spaces in text")
        << QByteArray("<SET><TOOLTIP>  two  spaces  </TOOLTIP><T2>a\n b</T2></SET>");
    // XML readers turn a raw line feed or tab inside an attribute value into a space, so these
    // characters last only if the writer puts them out as references again.
    QTest::newRow("line feeds and tabs in attributes")
        << QByteArray("<SET VALUE=\"one&#10;two&#9;three&#13;\"/>");
    // The literal is split before the "e" because a hexadecimal escape takes in every hex digit
    // that follows; unsplit, \x9f and e would be read as one number.
    QTest::newRow("UTF-8 names and texts")
        << QByteArray("<SET NAME=\"Gr\xc3\xb6\xc3\x9f" "e\" VALUE=\"\xe2\x86\x92 \xf0\x9f\x98\x80\">"
                      "\xc2\xb5s<!-- \xc3\xa9 --></SET>");
    QTest::newRow("doctype")
        << QByteArray("<!DOCTYPE SET>\n<SET><VARIABLE/></SET>");
    // Inside comments, CDATA and processing instructions "&#0;" is plain characters and must not
    // be refused as a zero character. &#48; and &#x30; are both the digit 0, which is an ordinary
    // character despite its look.
    QTest::newRow("zero character references outside text and values")
        << QByteArray("<SET A=\"&#48;\"><!-- &#0; --><![CDATA[&#x0;]]><?p &#0;?>&#48;&#x30;</SET>");
    QTest::newRow("carriage returns in text and in markup")
        << QByteArray("<!DOCTYPE SET [\r\n<!ENTITY e \"x\">\r\n<!-- it's -->]>\r\n"
                      "<SET><T>a&#13;b</T><U>&#13;  </U><?p a\rb?><V A=\"&#13;\"/></SET>");
}

// Goes from text to tree to file to tree to file. Comparing the two trees through buffer() covers
// the root element; comparing the two files also covers what lies around it.
void tst_Tessel::roundTripKeepsDocument()
{
    QFETCH(QByteArray, xml);

    Handle original = parsed(xml.constData());
    QVERIFY(original);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("round.xml"));
    const QByteArray name = QFile::encodeName(path);
    std::string error;
    QVERIFY2(TesselInterface::writeToFile(original, name.constData(), &error), error.c_str());

    Handle again = TesselInterface::readFromFile(name.constData(), &error);
    QVERIFY2(again, error.c_str());
    QCOMPARE(buffer(again.get()), buffer(original.get()));

    // Nodes outside the root element survive too: a second write gives the
    // same file.
    const QByteArray first = readAll(path);
    QVERIFY(TesselInterface::writeToFile(again, name.constData(), &error));
    QCOMPARE(readAll(path), first);
    // Equal files alone would not reveal a node lost in the very first write, since it would be
    // missing from both. So each piece the input has is looked for in the first file.
    for (const char* piece : {"before the root", "after the root", "<?tool", "DOCTYPE"})
        if (xml.contains(piece))
            QVERIFY2(first.contains(piece), piece);
}

// The literal is already in the form the writer produces, with double quotes, short empty tags and
// no added white space, so output can be compared with the input itself and not just with a second
// output.
void tst_Tessel::bufferRoundTripIsExact()
{
    const char* xml = "<SET B=\"2\" A=\"1\"><!--c--><VARIABLE VALUE=\"x\"/>text<?p q?></SET>";
    Handle root = parsed(xml);
    QVERIFY(root);
    QCOMPARE(buffer(root.get()), QByteArray(xml));
    Handle again = parsed(buffer(root.get()).constData());
    QCOMPARE(buffer(again.get()), QByteArray(xml));
}

// Places carriage returns between letters, ahead of spaces only, and directly in the root behind
// CDATA, then sends the document through the writer and the reader once.
void tst_Tessel::carriageReturnsInTextSurvive()
{
    // A reader turns a raw carriage return into a line feed, and drops text
    // that is only white space: written as a reference it stays what it was.
    Handle root = parsed("<SET><T>a&#13;b</T><U>&#13;  </U><![CDATA[c]]>&#13;</SET>");
    QVERIFY(root);
    Handle again = parsed(buffer(root.get()).constData());
    QVERIFY(again);
    // Two, because only T and U are elements; the CDATA and the last carriage return are text of
    // the root and are covered by the buffer comparison below.
    QCOMPARE(again->getChildCount(), 2);
    QCOMPARE(QByteArray(again->getChild(0)->getText()), QByteArray("a\rb"));
    // Without the reference this text would be white space only, and the two spaces would go along
    // with the carriage return.
    QCOMPARE(QByteArray(again->getChild(1)->getText()), QByteArray("\r  "));
    QCOMPARE(buffer(again.get()), buffer(root.get()));
    QVERIFY(!buffer(root.get()).contains('\r'));
}

void tst_Tessel::carriageReturnsInMarkupStayRaw()
{
    // In a document type or processing instruction a carriage return is no
    // text: written as it is, never as a reference, which would change it.
    const char* const crlf = "<!DOCTYPE SET [\r\n<!ENTITY e \"x\">\r\n]>\r\n<SET>\r\n<?pi one\r\ntwo?>\r\n</SET>\r\n";
    Handle root = parsed(crlf);
    QVERIFY(root);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("crlf.xml"));
    std::string error;
    QVERIFY2(TesselInterface::writeToFile(root, QFile::encodeName(path).constData(), &error), error.c_str());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    QVERIFY2(!written.contains("&#13;"), written.constData());
    QVERIFY2(written.contains("<!DOCTYPE SET [\r\n<!ENTITY e \"x\">\r\n]>"), written.constData());
    QVERIFY2(written.contains("<?pi one\r\ntwo?>"), written.constData());
}

// CDATA content comes back as written, with its brackets and ampersand as plain characters, so
// callers need not know which form of text the document used.
void tst_Tessel::textOfCDataIsGiven()
{
    Handle root = parsed("<SET><T><![CDATA[a <b> & c]]></T><U>plain</U></SET>");
    QVERIFY(root);
    QCOMPARE(QByteArray(root->getChild(0)->getText()), QByteArray("a <b> & c"));
    QCOMPARE(QByteArray(root->getChild(1)->getText()), QByteArray("plain"));
}

// Both rows end in the same word, whose last letter is the byte E9 in ISO-8859-1 and the pair E9
// 00 in little-endian UTF-16.
void tst_Tessel::otherEncodingIsWrittenInItsOwn_data()
{
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("ISO-8859-1")
        << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<SET VALUE=\"caf\xe9\"/>");
    // FF FE is the byte order mark of little-endian UTF-16. The loop then follows each ASCII
    // character with a zero byte, which gives its 16-bit unit with the low byte first.
    QByteArray utf16("\xff\xfe", 2);
    for (char c : QByteArray("<?xml version=\"1.0\" encoding=\"UTF-16\"?><SET VALUE=\"caf"))
        if (c)
            utf16 += c, utf16 += '\0';
    // Four units: the accented letter, the closing quote, the slash and the bracket. The length 8
    // must be given, because the text would otherwise end at its first zero byte.
    utf16 += QByteArray("\xe9\0\"\0/\0>\0", 8);
    QTest::newRow("UTF-16 with byte order mark") << utf16;
}

// In memory texts are UTF-8 whatever the file used, so E9 is seen as C3 A9. The document must
// remember its source encoding, as the writer is given no hint of it.
void tst_Tessel::otherEncodingIsWrittenInItsOwn()
{
    QFETCH(QByteArray, bytes);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray in = QFile::encodeName(dir.filePath(QStringLiteral("in.xml")));
    const QByteArray out = QFile::encodeName(dir.filePath(QStringLiteral("out.xml")));
    QVERIFY(writeBytes(QFile::decodeName(in), bytes));

    std::string error;
    Handle root = TesselInterface::readFromFile(in.constData(), &error);
    QVERIFY2(root, error.c_str());
    // QCOMPARE compares two C strings by content, not by address.
    QCOMPARE(root->getAttribute("VALUE"), "caf\xc3\xa9");

    QVERIFY2(TesselInterface::writeToFile(root, out.constData(), &error), error.c_str());
    Handle again = TesselInterface::readFromFile(out.constData(), &error);
    QVERIFY2(again, error.c_str());
    QCOMPARE(again->getAttribute("VALUE"), "caf\xc3\xa9");
    // Unchanged, byte for byte: the declaration, the encoding and its byte order mark.
    QCOMPARE(readAll(QFile::decodeName(out)), bytes);
}

// Builds the document through the interface and not from text, so the values go in by
// setAttribute. They need two, three and four bytes per character in UTF-8.
void tst_Tessel::utf8TextsPassUnchanged()
{
    Handle root = TesselInterface::createElement("SET");
    const char* value = "Gr\xc3\xb6\xc3\x9f" "e \xe2\x86\x92 \xf0\x9f\x98\x80";
    root->setAttribute("VALUE", value);
    TesselElement* child = root->addChild("VARIABLE");
    child->setAttribute("VIEWDISP", "\xc2\xb5s");
    QCOMPARE(root->getAttribute("VALUE"), value);

    // Written as the bytes themselves, not as character references.
    const QByteArray text = buffer(root.get());
    QVERIFY2(text.contains(value), text.constData());
    QVERIFY(!text.contains("&#"));

    Handle again = parsed(text.constData());
    QVERIFY(again);
    QCOMPARE(again->getAttribute("VALUE"), value);
    QCOMPARE(again->getChild(0)->getAttribute("VIEWDISP"), "\xc2\xb5s");
}

// Indexes count elements only, in document order: B is child 1 although a comment, a text, an
// element and an instruction stand before it. An index out of range gives null, while a search
// without result gives an empty list.
void tst_Tessel::childAccessSkipsNonElements()
{
    Handle root = parsed("<SET><!--c-->text<A ID=\"a\"/><?p?><B ID=\"b\"/><A ID=\"a2\"/></SET>");
    QVERIFY(root);
    QCOMPARE(root->getChildCount(), 3);
    // The extra parentheses keep the commas in the braces from being taken as separators of macro
    // arguments.
    QCOMPARE(idsOf(root->getAllChildren()), (QStringList{"a", "b", "a2"}));
    QCOMPARE(root->getChild(1)->getAttribute("ID"), "b");
    QVERIFY(!root->getChild(3));
    QVERIFY(!root->getChild(-1));
    QCOMPARE(idsOf(root->getChildren("A")), (QStringList{"a", "a2"}));
    // Callers go through the list without a null check, so both the pointer and its emptiness
    // matter. The same holds for an element without children below.
    QVERIFY(root->getChildren("NONE"));
    QVERIFY(root->getChildren("NONE")->empty());
    QCOMPARE(root->getText(), "text");
    // An element without text gives an empty string, not null.
    QCOMPARE(root->getChild(0)->getText(), "");
    QVERIFY(!root->getParent());
    QCOMPARE(root->getChild(2)->getParent(), root.get());

    Handle empty = parsed("<SET/>");
    QVERIFY(empty->getAllChildren());
    QVERIFY(empty->getAllChildren()->empty());
    QCOMPARE(empty->getChildCount(), 0);
}

// A changed attribute keeps its place, a new one goes to the end, and removing an absent one does
// nothing. Numbers are stored as decimal text, with their sign.
void tst_Tessel::attributesKeepTheirOrder()
{
    Handle root = parsed("<SET C=\"1\" A=\"2\" B=\"3\"/>");
    QVERIFY(root);
    root->setAttribute("A", "replaced");
    root->setAttribute("NEW", 42);
    root->setAttribute("NEG", -7);
    QCOMPARE(buffer(root.get()), QByteArray("<SET C=\"1\" A=\"replaced\" B=\"3\" NEW=\"42\" NEG=\"-7\"/>"));

    root->removeAttribute("C");
    root->removeAttribute("ABSENT");
    QVERIFY(!root->getAttribute("C"));
    QVERIFY(!root->getAttribute("ABSENT"));
    root->setAttribute("EMPTY", "");
    // An empty value must differ from a missing attribute: the first gives a pointer to an empty
    // string, the second null.
    QVERIFY(root->getAttribute("EMPTY"));
    QCOMPARE(root->getAttribute("EMPTY"), "");
    QCOMPARE(buffer(root.get()), QByteArray("<SET A=\"replaced\" B=\"3\" NEW=\"42\" NEG=\"-7\" EMPTY=\"\"/>"));
}

void tst_Tessel::manyAttributesKeepTheirOrder_data()
{
    QTest::addColumn<bool>("read");
    QTest::addColumn<int>("count");
    QTest::newRow("read") << true << 300;
    QTest::newRow("made") << false << 300;
    // A removal takes the element below the index's threshold and an addition brings it back.
    QTest::newRow("read, at the threshold") << true << 64;
    QTest::newRow("made, at the threshold") << false << 64;
}

// An element of many attributes finds them through an index: every change, removal and addition
// below must leave the same attributes, in the same order, as a plain list of them would.
void tst_Tessel::manyAttributesKeepTheirOrder()
{
    QFETCH(bool, read);
    QFETCH(int, count);
    // The model the element is checked against: a plain list in insertion order. Each change is
    // made to both.
    std::vector<std::pair<std::string, std::string> > expected;
    QByteArray text = "<S";
    for (int i = 0; i < count; ++i) {
        expected.emplace_back("A" + std::to_string(i), std::to_string(i));
        text += " A" + QByteArray::number(i) + "=\"" + QByteArray::number(i) + "\"";
    }
    text += "/>";
    // Both rows start from equal attributes but get them on different paths, once from the parser
    // and once by repeated setAttribute calls.
    Handle root = read ? parsed(text.constData()) : TesselInterface::createElement("S");
    QVERIFY(root);
    if (!read) {
        for (const auto& attribute : expected)
            root->setAttribute(attribute.first.c_str(), attribute.second.c_str());
    }

    // Mirrors setAttribute: a known name gets a new value in place, an unknown one is appended. A
    // name must not occur twice in the model.
    auto set = [&](const std::string& name, const std::string& value) {
        root->setAttribute(name.c_str(), value.c_str());
        const auto found = std::find_if(expected.begin(), expected.end(),
                                        [&](const std::pair<std::string, std::string>& a) { return a.first == name; });
        if (found == expected.end())
            expected.emplace_back(name, value);
        else
            found->second = value;
    };
    // Erasing closes the gap in the model, so every later attribute moves up by one. An index in
    // the element that kept old positions would give wrong values from here on.
    auto remove = [&](const std::string& name) {
        root->removeAttribute(name.c_str());
        expected.erase(std::remove_if(expected.begin(), expected.end(),
                                      [&](const std::pair<std::string, std::string>& a) { return a.first == name; }),
                       expected.end());
    };
    set("A" + std::to_string(count - 1), "first change");
    remove("A0");
    set("D", "added after a removal");
    // Runs backwards and ends with A0, which was removed above. So A0 is not changed in place but
    // added again, behind D.
    for (int i = count - 1; i >= 0; --i)
        set("A" + std::to_string(i), "changed " + std::to_string(i));
    for (int i = 0; i < count; ++i)
        set("B" + std::to_string(i), "new " + std::to_string(i));
    set("B7", "again");
    // For 300 attributes the order at the end is A1 to A4, A6 to A299, D, A0, B2 to B299, A5, C.
    // For 64 there is no A150 or B299 yet, so these two are appended where they are set.
    remove("A5");
    set("A150", "after a removal");
    set("A5", "back at the end");
    remove("B0");
    remove("B1");
    set("C", "one more");
    set("B299", "last");

    // Looking up each name checks the values, and the joined text checks the order. Plain joining
    // is enough because no value holds a character that needs escaping.
    QByteArray wanted = "<S";
    for (const auto& attribute : expected) {
        wanted += " " + QByteArray::fromStdString(attribute.first) + "=\"" + QByteArray::fromStdString(attribute.second)
            + "\"";
        QCOMPARE(root->getAttribute(attribute.first.c_str()), attribute.second.c_str());
    }
    wanted += "/>";
    QCOMPARE(buffer(root.get()), wanted);
    QVERIFY(!root->getAttribute("B0"));
}

// Two query forms give results, TAG[(@NAME = value)] and TAG/TAG, counted from the children of the
// element asked. Any other text gives an empty list, not an error.
void tst_Tessel::selectElements_data()
{
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<QStringList>("ids");

    QTest::newRow("attribute value") << QByteArray("SET[(@NAME = plain)]") << QStringList{"1", "6"};
    QTest::newRow("value with spaces") << QByteArray("SET[(@NAME = two words)]") << QStringList{"2"};
    // The value ends at the last ")]" of the query and not at the first, so it is "a)]b".
    QTest::newRow("value with )]") << QByteArray("SET[(@NAME = a)]b)]") << QStringList{"3"};
    // The value begins after the first " = ", so a further one belongs to it and the value is "x =
    // y".
    QTest::newRow("value with \" = \"") << QByteArray("SET[(@NAME = x = y)]") << QStringList{"4"};
    QTest::newRow("value with quotes") << QByteArray("SET[(@NAME = 'q' \"d\")]") << QStringList{"5"};
    QTest::newRow("value is taken literally, no quote stripping")
        << QByteArray("SET[(@NAME = 'plain')]") << QStringList();
    QTest::newRow("value with [(@") << QByteArray("SET[(@NAME = [(@NAME = plain)])]") << QStringList{"7"};
    // Finds ID 8, whose NAME is empty, but not ID 0, which has no NAME: missing and empty are
    // different here too.
    QTest::newRow("empty value selects empty attributes") << QByteArray("SET[(@NAME = )]") << QStringList{"8"};
    QTest::newRow("prefix of a value does not match") << QByteArray("SET[(@NAME = two)]") << QStringList();
    QTest::newRow("letter case counts") << QByteArray("SET[(@NAME = PLAIN)]") << QStringList();
    QTest::newRow("other tag") << QByteArray("VARIABLE[(@NAME = plain)]") << QStringList{"v1"};
    QTest::newRow("UTF-8 value") << QByteArray("SET[(@NAME = gr\xc3\xb6\xc3\x9f" "e)]") << QStringList{"9"};
    // v1 is absent because it is a child of the root itself and has no SET above it. The others
    // come in document order across two parents.
    QTest::newRow("two tags") << QByteArray("SET/VARIABLE") << QStringList{"v2", "v3", "v4"};
    QTest::newRow("two tags, only direct children") << QByteArray("SET/SET") << QStringList{"n1"};
    QTest::newRow("two tags, none") << QByteArray("VARIABLE/SET") << QStringList();
    QTest::newRow("tag alone") << QByteArray("SET") << QStringList();
    QTest::newRow("three tags") << QByteArray("SET/SET/VARIABLE") << QStringList();
    QTest::newRow("slash at the end") << QByteArray("SET/") << QStringList();
    QTest::newRow("slash at the start") << QByteArray("/SET") << QStringList();
    QTest::newRow("empty query") << QByteArray("") << QStringList();
    QTest::newRow("no closing") << QByteArray("SET[(@NAME = plain") << QStringList();
    // One space behind the closing is enough to make the query invalid, as nothing is trimmed.
    QTest::newRow("text after the closing") << QByteArray("SET[(@NAME = plain)] ") << QStringList();
    QTest::newRow("no \" = \"") << QByteArray("SET[(@NAME=plain)]") << QStringList();
    QTest::newRow("no attribute name") << QByteArray("SET[(@ = plain)]") << QStringList();
    QTest::newRow("no tag") << QByteArray("[(@NAME = plain)]") << QStringList();
    QTest::newRow("other query language") << QByteArray("//SET[@NAME='plain']") << QStringList();
}

void tst_Tessel::selectElements()
{
    QFETCH(QByteArray, query);
    QFETCH(QStringList, ids);

    Handle root = parsed("<ROOT>"
                         "<SET ID=\"1\" NAME=\"plain\"><VARIABLE ID=\"v2\"/><SET ID=\"n1\"/></SET>"
                         "<SET ID=\"2\" NAME=\"two words\"/>"
                         "<SET ID=\"3\" NAME=\"a)]b\"><VARIABLE ID=\"v3\"/><VARIABLE ID=\"v4\"/></SET>"
                         "<SET ID=\"4\" NAME=\"x = y\"/>"
                         "<SET ID=\"5\" NAME=\"'q' &quot;d&quot;\"/>"
                         "<VARIABLE ID=\"v1\" NAME=\"plain\"/>"
                         "<SET ID=\"6\" NAME=\"plain\"/>"
                         "<SET ID=\"7\" NAME=\"[(@NAME = plain)]\"/>"
                         "<SET ID=\"8\" NAME=\"\"/>"
                         "<SET ID=\"0\"/>"
                         "<SET ID=\"9\" NAME=\"gr\xc3\xb6\xc3\x9f" "e\"/>"
                         "</ROOT>");
    QVERIFY(root);
    const ElementList list = root->selectElements(Sova::StringBase<char>(query.constData()));
    // Has to come before idsOf(), which dereferences the list. Rows without a match also need a
    // list, an empty one.
    QVERIFY(list);
    QCOMPARE(idsOf(list), ids);
}

// Compares addresses as well as text, since a sibling that was rebuilt would look the same in the
// output but leave callers with a dead pointer.
void tst_Tessel::removeChildDestroysOnlyThatChild()
{
    Handle root = parsed("<SET><A ID=\"a\"><X ID=\"x\"/></A><B ID=\"b\"/><C ID=\"c\"/></SET>");
    QVERIFY(root);
    TesselElement* b = root->getChild(1);
    TesselElement* c = root->getChild(2);
    TesselElement* a = root->getChild(0);
    QVERIFY(a->getChild(0)); // reach the grandchild, so that it has an object too

    // From here on the pointer a and its grandchild are gone and must not be used. The siblings
    // move from indexes 1 and 2 to 0 and 1 but stay the same objects.
    root->removeChild(a);
    QCOMPARE(root->getChildCount(), 2);
    QCOMPARE(root->getChild(0), b);
    QCOMPARE(root->getChild(1), c);
    QCOMPARE(buffer(root.get()), QByteArray("<SET><B ID=\"b\"/><C ID=\"c\"/></SET>"));

    // New elements may reuse the freed memory; they must come out whole.
    TesselElement* added = root->addChild("A");
    added->setAttribute("ID", "new");
    QCOMPARE(root->getChild(2), added);
    // Checks that nothing of the removed A, which had a child, shows up in the new element of the
    // same tag.
    QCOMPARE(added->getChildCount(), 0);
    QCOMPARE(added->getParent(), root.get());
    QCOMPARE(buffer(root.get()), QByteArray("<SET><B ID=\"b\"/><C ID=\"c\"/><A ID=\"new\"/></SET>"));
}

// Only a direct child may be removed. Null, a deeper descendant, the element itself and an element
// of another document must leave both documents as they are.
void tst_Tessel::removeChildIgnoresStrangers()
{
    Handle root = parsed("<SET><A ID=\"a\"><X ID=\"x\"/></A></SET>");
    Handle other = parsed("<SET><A ID=\"a\"/></SET>");
    QVERIFY(root && other);
    const QByteArray before = buffer(root.get());

    root->removeChild(nullptr);
    root->removeChild(root->getChild(0)->getChild(0)); // a grandchild
    root->removeChild(root.get());                      // itself
    root->removeChild(other->getChild(0));              // another document's child
    QCOMPARE(buffer(root.get()), before);
    QCOMPARE(other->getChildCount(), 1);
}

// Three V children go, the first along with its nested V, while the S between them remains the
// same object.
void tst_Tessel::removeChildrenRemovesEveryChildOfTag()
{
    // Elements only: a comment or a processing instruction of the same name stays.
    Handle root = parsed("<SET><V ID=\"1\"><V ID=\"deep\"/></V><S ID=\"s\"/><V ID=\"2\"/><!--c--><?V keep?><V ID=\"3\"/></SET>");
    QVERIFY(root);
    TesselElement* s = root->getChild(1);
    // The result is not needed; asking for the nested element makes sure it has an object that
    // must be released with its parent.
    root->getChild(0)->getChild(0);
    root->removeChildren("V");
    QCOMPARE(root->getChildCount(), 1);
    QCOMPARE(root->getChild(0), s);
    QCOMPARE(buffer(root.get()), QByteArray("<SET><S ID=\"s\"/><!--c--><?V keep?></SET>"));
    // A second call finds nothing to remove, and a null tag must not count as "all": the S child
    // has to outlive both.
    root->removeChildren("V");
    root->removeChildren(nullptr);
    QCOMPARE(root->getChildCount(), 1);
}

// Callers compare and keep element pointers, so every way to reach an element, by index, tag,
// query or parent, must give the same address for as long as the element lives.
void tst_Tessel::elementAddressesAreStable()
{
    Handle root = parsed("<SET><A/><B><C/></B></SET>");
    QVERIFY(root);
    TesselElement* b = root->getChild(1);
    TesselElement* c = b->getChild(0);
    QCOMPARE(root->getChildren("B")->front(), b);
    QCOMPARE(root->getAllChildren()->at(1), b);
    QCOMPARE(root->selectElements(Sova::StringBase<char>("B/C"))->front(), c);
    QCOMPARE(c->getParent(), b);
    QCOMPARE(b->getParent(), root.get());

    // Adds 400 elements and then removes them, so that any storage that moves its objects when it
    // grows or shrinks would change the addresses of b or c.
    for (int i = 0; i < 200; ++i)
        root->addChild("D")->addChild("E");
    // Removes A, which makes B the first child. The D elements go next, leaving B alone.
    root->removeChild(root->getChild(0));
    root->removeChildren("D");
    QCOMPARE(root->getChild(0), b);
    QCOMPARE(b->getChild(0), c);

    // A copy of the root handle keeps the document alive.
    Handle copy = root;
    // Drops one of two owners. b and c are raw pointers and own nothing, so only the copy keeps
    // them valid.
    root.reset();
    QCOMPARE(copy->getChild(0), b);
    QCOMPARE(c->getParent(), b);
}

void tst_Tessel::failedWriteLeavesOldFile_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("path is a directory") << "directory";
    QTest::newRow("folder is a file") << "folder is a file";
    QTest::newRow("folder is missing") << "missing folder";
    QTest::newRow("folder cannot be written") << "read-only folder";
}

// Whatever stops the write, it must report failure with a message, leave the old file's bytes
// alone and add no file to the folder.
void tst_Tessel::failedWriteLeavesOldFile()
{
    QFETCH(QString, how);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("folder"));
    QVERIFY(QDir().mkpath(folder));
    const QString old = folder + QLatin1String("/design.xml");
    const QByteArray oldBytes("<SET ID=\"old\"/>\n");
    QVERIFY(writeBytes(old, oldBytes));

    QString target;
    if (how == QLatin1String("directory")) {
        target = folder + QLatin1String("/sub");
        // The target directory gets an entry of its own, so that a writer that cleared or replaced
        // the directory would be noticed below.
        QVERIFY(QDir().mkpath(target + QLatin1String("/inside")));
    } else if (how == QLatin1String("folder is a file")) {
        target = old + QLatin1String("/design.xml");
    } else if (how == QLatin1String("missing folder")) {
        target = folder + QLatin1String("/missing/design.xml");
    } else {
#ifdef Q_OS_UNIX
        // File permissions do not bind the super-user, so the write would succeed and the row
        // would say nothing.
        if (::geteuid() == 0)
            QSKIP("the super-user can write into any folder");
#endif
        target = old;
        // Only the folder loses its write permission; the old file keeps its own. A writer that
        // simply overwrote the file would therefore succeed and fail this test.
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    }

    Handle root = parsed("<SET ID=\"new\"><VARIABLE VALUE=\"1\"/></SET>");
    std::string error;
    const bool written = TesselInterface::writeToFile(root, QFile::encodeName(target).constData(), &error);
    // Done before any check, because a failing QVERIFY leaves the function at once and the
    // temporary folder could then not be cleaned up. In the other rows it has no bearing on the
    // result.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QVERIFY(!written);
    QVERIFY(!error.empty());
    QCOMPARE(readAll(old), oldBytes);
    if (how == QLatin1String("directory"))
        QVERIFY(QFileInfo(target + QLatin1String("/inside")).isDir());
    // No temporary file is left behind.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("design.xml")});
}

// An inner element becomes the root of the new file. What surrounds the old root, here the
// comment, stays out, and the source document is not changed by the write.
void tst_Tessel::writeOfInnerElementWritesOnlyIt()
{
    Handle root = parsed("<!--c--><SET ID=\"r\"><SET ID=\"inner\"><VARIABLE VALUE=\"1\"/></SET></SET>");
    QVERIFY(root);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("inner.xml")));
    QVERIFY(TesselInterface::writeToFile(root->getChild(0), path.constData()));
    Handle inner = TesselInterface::readFromFile(path.constData());
    QVERIFY(inner);
    QCOMPARE(buffer(inner.get()), QByteArray("<SET ID=\"inner\"><VARIABLE VALUE=\"1\"/></SET>"));
    QVERIFY(!readAll(QFile::decodeName(path)).contains("<!--c-->"));
    QCOMPARE(root->getChildCount(), 1); // the document is untouched

    std::string error;
    // The cast selects the form that takes a raw pointer; a bare nullptr would fit a Handle just
    // as well and make the call ambiguous.
    QVERIFY(!TesselInterface::writeToFile(static_cast<TesselElement*>(nullptr), path.constData(), &error));
    QVERIFY(!error.empty());
}

// Guards the name constants against clashes that would make code pick the wrong tag, attribute or
// value without any error.
void tst_Tessel::nameConstantsAreDistinct()
{
    using KivDravo::KivDravoXML;
    // Names have to differ only within their own group. The order of the groups matters: the last
    // loops reach the view types as groups[3].
    const QList<QList<const char*> > groups{
        {KivDravoXML::TAG_SET, KivDravoXML::TAG_VARIABLE, KivDravoXML::TAG_TOOLTIP, KivDravoXML::TAG_CHOICES,
         KivDravoXML::TAG_CHOICE, KivDravoXML::TAG_STATUS, KivDravoXML::TAG_SELECTIONS,
         KivOrlin::KivOrlinXML::TAG_MODULE},
        {KivDravoXML::ATTR_ID, KivDravoXML::ATTR_NAME, KivDravoXML::ATTR_VALUE, KivDravoXML::ATTR_VIEWTYPE,
         KivDravoXML::ATTR_VIEWDISP, KivDravoXML::ATTR_VIEWICON, KivDravoXML::ATTR_CLASS, KivDravoXML::ATTR_PARENT,
         KivDravoXML::ATTR_ROW_INDEX, KivDravoXML::ATTR_IS_LABELED, KivDravoXML::ATTR_IS_ENABLE,
         KivDravoXML::ATTR_IS_EDITABLE, KivDravoXML::ATTR_IS_INTERRUPT, KivDravoXML::ATTR_IS_P2P_MONITOR,
         KivDravoXML::ATTR_IS_RANGE, KivDravoXML::ATTR_IS_EXPANDED, KivDravoXML::ATTR_IS_VISIBLE,
         KivDravoXML::ATTR_COL_INDEX, KivDravoXML::ATTR_COL_WIDTH, KivDravoXML::ATTR_HSCROLL,
         KivDravoXML::ATTR_VSCROLL, KivDravoXML::ATTR_WIDTH, KivOrlin::KivOrlinXML::ATTR_INSTANCE, "RGB_FG",
         "RGB_BG"},
        {KivDravoXML::VALUE_TRUE, KivDravoXML::VALUE_FALSE},
        {KivDravoXML::VALUE_VIEWTYPE_TEXTBOX, KivDravoXML::VALUE_VIEWTYPE_DROPDOWN,
         KivDravoXML::VALUE_VIEWTYPE_CHECKBOX, KivDravoXML::VALUE_VIEWTYPE_BUTTON,
         KivDravoXML::VALUE_VIEWTYPE_HEADER}};
    for (const QList<const char*>& group : groups) {
        // Starts empty for each group, so a tag and an attribute may share a name.
        QSet<QString> seen;
        for (const char* name : group) {
            QVERIFY(name && *name);
            // Names are matched ignoring case, so they must differ beyond case.
            const QString folded = QString::fromUtf8(name).toUpper();
            QVERIFY2(!seen.contains(folded), name);
            seen.insert(folded);
        }
    }
    // View types are found by "contains": none may hold another.
    for (const char* a : groups[3])
        for (const char* b : groups[3])
            if (a != b)
                QVERIFY2(!QString::fromUtf8(a).contains(QString::fromUtf8(b), Qt::CaseInsensitive), a);
    // A search for the true value must not hit inside the false one. The other direction is not
    // checked.
    QVERIFY(!QString::fromUtf8(KivDravoXML::VALUE_FALSE)
                 .contains(QString::fromUtf8(KivDravoXML::VALUE_TRUE), Qt::CaseInsensitive));
}

// Generates main(), which runs the slots. The class is declared in this source file and not in a
// header, so the moc output has to be included here, after the class is complete.
QTEST_MAIN(tst_Tessel)
#include "tst_Tessel.moc"
