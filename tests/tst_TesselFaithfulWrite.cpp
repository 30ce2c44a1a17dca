// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

// A document read from text and written to a file comes back byte for byte
// but for its changes, and each change is written as small as it can be.

#include <Tessel/TesselElement.h>
#include <Tessel/TesselInterface.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <string>

using Tessel::TesselElement;
using Tessel::TesselInterface;
typedef boost::shared_ptr<TesselElement> Handle;

// Reads a document, edits it through the element interface, saves it to a temporary file and
// compares the bytes. The helpers carry this: run() applies a script of edits whose paths at()
// resolves, saved() returns the written bytes, and encoded() turns UTF-8 fixtures into the
// encoding under test. Two table-driven tests pin down exact output for small edits and for many
// document forms; the others cover values that need references or another encoding, and documents
// that are written with fresh indentation instead.
class tst_TesselFaithfulWrite : public QObject
{
    Q_OBJECT
private slots:
    void changesOnly_data();
    void changesOnly();
    void everyFormKept_data();
    void everyFormKept();
    void bytesNoEncodingHoldsGoToUtf8();
    void lineEndsAndTabsReadBack_data();
    void lineEndsAndTabsReadBack();
    void generalWriterForOtherDocuments_data();
    void generalWriterForOtherDocuments();
    void createdDocumentIsIndented();
};

namespace {

// The element at \a path, child numbers from the root ("" for the root, "1/0").
TesselElement* at(const Handle& root, const QString& path)
{
    // A step without a matching child makes the element null, and it stays null through the
    // remaining steps, so callers test the result once. The numbers count child elements, not text
    // or comments.
    TesselElement* element = root.get();
    for (const QString& step : path.split('/', Qt::SkipEmptyParts)) {
        element = element ? element->getChild(step.toInt()) : nullptr;
    }
    return element;
}

// Runs \a script on \a root: "set PATH NAME VALUE", "unset PATH NAME",
// "add PATH TAG [NAME VALUE]", "drop PATH", "clear PATH TAG" (its children
// of that tag; an empty path as "."), one per item, parts apart by '|'.
void run(const Handle& root, const QStringList& script)
{
    for (const QString& line : script) {
        const QStringList part = line.split('|');
        // The path is resolved when its item runs, so earlier items shift later numbers: after
        // "drop|1" the former child 2 is child 1. value() gives an empty string for a part that is
        // left out.
        TesselElement* element = at(root, part.value(1) == "." ? QString() : part.value(1));
        // The test macros return from the function they stand in, which is why run() returns void.
        // A failure here ends the script, and the caller still goes on to its next line.
        QVERIFY2(element, qPrintable(line));
        const QByteArray a = part.value(2).toUtf8();
        const QByteArray b = part.value(3).toUtf8();
        if (part[0] == "set") {
            element->setAttribute(a.constData(), b.constData());
        } else if (part[0] == "unset") {
            element->removeAttribute(a.constData());
        } else if (part[0] == "add") {
            TesselElement* child = element->addChild(a.constData());
            // An attribute needs all five parts, "add|PATH|TAG|NAME|VALUE"; with fewer, the
            // element is added bare.
            if (part.size() > 4)
                child->setAttribute(b.constData(), part[4].toUtf8().constData());
        } else if (part[0] == "drop") {
            // Removal goes through the parent, so the root, which has none, cannot be dropped.
            element->getParent()->removeChild(element);
        } else if (part[0] == "clear") {
            element->removeChildren(a.constData());
        } else {
            QFAIL(qPrintable(line));
        }
    }
}

// Failures come back as the returned bytes, so the caller's comparison fails and shows the reason.
// The temporary directory goes when the function returns, hence the file is read in full before
// that.
QByteArray saved(const Handle& root)
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath("out.xml"));
    std::string error;
    if (!TesselInterface::writeToFile(root, path.constData(), &error))
        return QByteArray("write failed: ") + error.c_str();
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly))
        return "cannot read back";
    return file.readAll();
}

// \a utf8 in the encoding \a encoding names: "UTF-8" and "US-ASCII" as
// they are, "ISO-8859-1", "UTF-16LE", "UTF-16BE" (a UTF-8 byte order mark
// becomes that encoding's).
QByteArray encoded(const QByteArray& utf8, const QString& encoding)
{
    // QString::fromUtf8() drops a byte order mark.
    const QString text = (utf8.startsWith("\xEF\xBB\xBF") ? QString(QChar(0xFEFF)) : QString()) + QString::fromUtf8(utf8);
    // The text must keep to Latin-1 here, as toLatin1() cannot hold anything beyond it; a euro
    // sign has to be in the fixture as a character reference already.
    if (encoding == "ISO-8859-1")
        return text.toLatin1();
    if (!encoding.startsWith("UTF-16"))
        return utf8;
    const bool big = encoding == "UTF-16BE";
    QByteArray bytes;
    // Goes by UTF-16 code units, so a character beyond U+FFFF comes out as its two surrogates in
    // order: U+1F600 is D83D DE00, written little-endian as 3D D8 00 DE. The mark U+FEFF becomes
    // FF FE or FE FF in the same way.
    for (const QChar unit : text) {
        const char high = char(unit.unicode() >> 8);
        const char low = char(unit.unicode() & 0xFF);
        bytes += big ? high : low;
        bytes += big ? low : high;
    }
    return bytes;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // Leaving the function closes the file, so the bytes are on disk for whoever reads the path
    // next.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The first element whose VALUE is \a value, depth first.
TesselElement* withValue(TesselElement* element, const char* value)
{
    // The value compared is the decoded one, not its spelling in the file. An element without
    // VALUE gives null, which must not reach std::string.
    const char* own = element->getAttribute("VALUE");
    if (own && std::string(own) == value)
        return element;
    for (int i = 0; i < element->getChildCount(); ++i)
        if (TesselElement* found = withValue(element->getChild(i), value))
            return found;
    return nullptr;
}

} // namespace

void tst_TesselFaithfulWrite::changesOnly_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QByteArray>("expected");

    // Mixes quote styles, spaces around the equals sign, a tab after a tag name, CR LF and
    // references, so that any tidying by the writer shows. The children are 0 and 1 for the two S,
    // 2 for E and 3 for T. Expected texts are made by replacing pieces of this one, which leaves
    // all other bytes under test too.
    const QByteArray odd = "<?xml version='1.0' encoding=\"utf-8\"?>\r\n"
                           "<!-- before\r\n the root -->\r\n"
                           "<R\tID = \"r\">\r\n"
                           "\t<S A = '1' B=\"x &amp; y&#9;z\" />\r\n"
                           "\t<S A='2'/>\r\n"
                           "\t<E></E>\r\n"
                           "\t<T>a &lt; b\r\nc</T>\r\n"
                           "</R>\r\n"
                           "<!-- after -->";
    QTest::newRow("no change") << odd << QStringList() << odd;
    // Only the quote that delimits the value needs escaping: here the apostrophe, in the
    // double-quoted B below the double quote. The spaces around the equals sign stay.
    QTest::newRow("value between its own quotes")
        << odd << QStringList{"set|0|A|it's"}
        << QByteArray(odd).replace("A = '1'", "A = 'it&apos;s'");
    QTest::newRow("value beside a decoded one")
        << odd << QStringList{"set|1|A|<3>"} << QByteArray(odd).replace("A='2'", "A='&lt;3&gt;'");
    QTest::newRow("decoded value changed")
        << odd << QStringList{"set|0|B|q\""} << QByteArray(odd).replace("x &amp; y&#9;z", "q&quot;");
    // B reads as "x & y", a tab and "z", so setting just that is no change and the references keep
    // their spelling.
    QTest::newRow("same value as read, references and all")
        << odd << QStringList{"set|0|B|x & y\tz", "set|.|ID|r"} << odd;
    // Setting the value it had before removal puts the attribute back in its old place with its
    // old bytes, not after the last one.
    QTest::newRow("removed and added again")
        << odd << QStringList{"unset|0|A", "set|0|A|1", "unset|.|ID", "set|.|ID|r"} << odd;
    // The quote follows the element's last attribute: double after B, single after A='2'. E has no
    // attribute to follow and gets double quotes.
    QTest::newRow("added attribute after the last, in its quote")
        << odd << QStringList{"set|0|IS_EXPANDED|TRUE", "set|1|IS_VISIBLE|FALSE", "set|2|X|1"}
        << QByteArray(odd)
               .replace("y&#9;z\" />", "y&#9;z\" IS_EXPANDED=\"TRUE\" />")
               .replace("A='2'/>", "A='2' IS_VISIBLE='FALSE'/>")
               .replace("<E>", "<E X=\"1\">");
    QTest::newRow("removed attribute with the space before it")
        << odd << QStringList{"unset|0|A", "unset|1|A", "unset|.|ID"}
        << QByteArray(odd).replace(" A = '1'", "").replace(" A='2'", "").replace("<R\tID = \"r\">", "<R>");
    // Child 3 goes first; the other way round T would have become child 2 by the time it was to be
    // dropped.
    QTest::newRow("removed element with its line")
        << odd << QStringList{"drop|3", "drop|1"}
        << QByteArray(odd).replace("\t<S A='2'/>\r\n", "").replace("\t<T>a &lt; b\r\nc</T>\r\n", "");
    // The new line takes its CR LF and its tab from the siblings before it, and the tag closes
    // without a space.
    QTest::newRow("added element like its sibling")
        << odd << QStringList{"add|.|N|A|1"}
        << QByteArray(odd).replace("c</T>\r\n", "c</T>\r\n\t<N A=\"1\"/>\r\n");
    // An element without children is opened up: the child goes one tab deeper on a line of its
    // own, and the end tag moves to a line at the parent's depth.
    QTest::newRow("added into an empty element")
        << odd << QStringList{"add|2|N", "add|1|M"}
        << QByteArray(odd)
               .replace("<E></E>", "<E>\r\n\t\t<N/>\r\n\t</E>")
               .replace("<S A='2'/>", "<S A='2'>\r\n\t\t<M/>\r\n\t</S>");
    // The root has four children, so N becomes child 4 and M is reached as 4/0.
    QTest::newRow("added element with children")
        << odd << QStringList{"add|.|N", "add|4|M", "set|4/0|V|1"}
        << QByteArray(odd).replace("c</T>\r\n", "c</T>\r\n\t<N>\r\n\t\t<M V=\"1\"/>\r\n\t</N>\r\n");

    const QByteArray plain = "<R>\n"
                             "  <S ID=\"a\" VALUE=\"1\"/>\n"
                             "  <S ID=\"b\" VALUE=\"2\"/>\n"
                             "  <S ID=\"c\" VALUE=\"3\"/>\n"
                             "</R>\n";
    // No declaration is added to a document that came without one.
    QTest::newRow("plain, no declaration") << plain << QStringList{"set|1|VALUE|20"}
                                           << QByteArray(plain).replace("\"2\"", "\"20\"");
    QTest::newRow("first and last removed")
        << plain << QStringList{"drop|2", "drop|0"}
        << QByteArray("<R>\n  <S ID=\"b\" VALUE=\"2\"/>\n</R>\n");
    // The middle S is turned into a T so that one call removes children on both sides of one that
    // stays. With no other edit in the script, the save depends on removeChildren() alone having
    // marked the change.
    QTest::newRow("children of a tag removed, the only change")
        << QByteArray(plain).replace("<S ID=\"b\"", "<T ID=\"b\"") << QStringList{"clear|.|S"}
        << QByteArray("<R>\n  <T ID=\"b\" VALUE=\"2\"/>\n</R>\n");
    // The line break after the start tag remains, so the end tag keeps its own line although
    // nothing is left between them.
    QTest::newRow("every child removed, the only change") << odd << QStringList{"clear|.|S", "clear|.|E", "clear|.|T"}
                                                          << QByteArray(odd)
                                                                 .replace("\t<S A = '1' B=\"x &amp; y&#9;z\" />\r\n", "")
                                                                 .replace("\t<S A='2'/>\r\n", "")
                                                                 .replace("\t<E></E>\r\n", "")
                                                                 .replace("\t<T>a &lt; b\r\nc</T>\r\n", "");
    // The new element ends up on the line the dropped one had, with no blank line or doubled
    // indentation.
    QTest::newRow("removed and added in one element")
        << plain << QStringList{"drop|2", "add|.|N"}
        << QByteArray(plain).replace("<S ID=\"c\" VALUE=\"3\"/>", "<N/>");
    // The script's order differs from the document's on purpose: the output must follow the
    // document. D is set to the value it has and stays untouched, B goes with its space, and the
    // new F comes last in the single quotes of E.
    const QByteArray many = "<R>\n  <S D='4' B=\"2\" A='1' C=\"3\" E='5'/>\n</R>\n";
    QTest::newRow("many changed, each in its place and quote")
        << many << QStringList{"set|0|E|50", "unset|0|B", "set|0|A|10", "set|0|F|6", "set|0|D|4", "set|0|C|30"}
        << QByteArray("<R>\n  <S D='4' A='10' C=\"30\" E='50' F='6'/>\n</R>\n");
    // B returns to its place between the first and second A even with a new value, and the
    // repeated A must not take over one another's values.
    QTest::newRow("a name twice: each occurrence keeps its own value")
        << QByteArray("<R><S A='1' B='x' A='2' A='3'/></R>") << QStringList{"unset|0|B", "set|0|B|y"}
        << QByteArray("<R><S A='1' B='y' A='2' A='3'/></R>");
    // A reads as "Kiv Co 1"; once changed, its whole value is written out without the entity. B is
    // set to what it already reads as, so its reference stays.
    const QByteArray entities = "<!DOCTYPE R [<!ENTITY co \"Kiv Co\">]>\n<R>\n  <S A=\"&co; 1\" B=\"&co;\"/>\n</R>\n";
    QTest::newRow("value with an entity changed, another kept as written")
        << entities << QStringList{"set|0|A|Kiv Co 2", "set|0|B|Kiv Co"}
        << QByteArray(entities).replace("&co; 1", "Kiv Co 2");
    // The space before the dropped element goes with it, and the new one follows its sibling
    // directly, as no line break stands between the others.
    QTest::newRow("inline siblings")
        << QByteArray("<R><S/> <S/><S/></R>") << QStringList{"drop|1", "add|.|N"}
        << QByteArray("<R><S/><S/><N/></R>");
    // A line break or indentation beside the text would become part of it, so none is added.
    QTest::newRow("element beside text stays on the text's line")
        << QByteArray("<R>\n  <T>text</T>\n</R>") << QStringList{"add|0|B"}
        << QByteArray("<R>\n  <T>text<B/></T>\n</R>");
    QTest::newRow("removed beside comments")
        << QByteArray("<R>\n  <!-- one -->\n  <S/>\n  <!-- two -->\n</R>\n") << QStringList{"drop|0"}
        << QByteArray("<R>\n  <!-- one -->\n  <!-- two -->\n</R>\n");
    // White space goes only where it stands alone. In T the run before B belongs to "text" and
    // stays, while the one after B goes; in U it is the reverse, with "more" keeping its leading
    // line break.
    QTest::newRow("removed beside text: the text stays as it was")
        << QByteArray("<R>\n  <T>text\n    <B/>\n  </T>\n  <U>\n    <B/>\n    more</U>\n</R>")
        << QStringList{"drop|0/0", "drop|1/0"}
        << QByteArray("<R>\n  <T>text\n    </T>\n  <U>\n    more</U>\n</R>");
    // The decoded text can be shorter than its source: "a &amp; b" is 9 bytes but reads as 5. The
    // new element must go after the source bytes, and the lone CR must stay as it was.
    QTest::newRow("added after decoded text")
        << QByteArray("<R><T>x\ry</T><U>a &amp; b</U></R>") << QStringList{"add|0|N", "add|1|N"}
        << QByteArray("<R><T>x\ry<N/></T><U>a &amp; b<N/></U></R>");
    // T shares the line, so the line stays; S goes with the space after it and T moves up to the
    // indentation.
    QTest::newRow("removed not alone on its line")
        << QByteArray("<R>\n  <S/> <T/>\n</R>") << QStringList{"drop|0"}
        << QByteArray("<R>\n  <T/>\n</R>");
}

void tst_TesselFaithfulWrite::changesOnly()
{
    QFETCH(QByteArray, input);
    QFETCH(QStringList, script);
    QFETCH(QByteArray, expected);

    std::string error;
    const Handle root = TesselInterface::readFromBuffer(input.constData(), &error);
    QVERIFY2(root, error.c_str());
    run(root, script);
    QCOMPARE(saved(root), expected);
}

void tst_TesselFaithfulWrite::everyFormKept_data()
{
    QTest::addColumn<QByteArray>("input"); // in UTF-8, VALUE="old" once
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QByteArray>("shown"); // of the edited element: "@NAME=text", or "tip=" its first child's text
    QTest::addColumn<QByteArray>("written"); // the new value as it is written

    // The new value as UTF-8 holds it, with only the ampersand escaped. Latin-1 has the e acute
    // but not the euro sign, which becomes &#x20AC;; US-ASCII has neither, so its row writes both
    // as references.
    const QByteArray utf8 = "caf\xc3\xa9 \xe2\x82\xac &amp; 1";
    const QByteArray variable = "  <VARIABLE NAME=\"n\" VALUE=\"old\"/>\n";
    const QByteArray set = "<SET>\n" + variable + "</SET>\n";
    struct Row
    {
        const char* name;
        QByteArray input;
        const char* encoding;
        QByteArray shown;
        QByteArray written;
    };
    // In the row with an entity in a value, the entity's text holds a tab, yet NAME is expected
    // with a space there: white space in an attribute value is normalized, while a reference such
    // as &#169; is decoded.
    const Row rows[] = {
        {"byte order mark", "\xEF\xBB\xBF" + set, "UTF-8", "@NAME=n", utf8},
        {"document type", "<?xml version=\"1.0\"?>\n<!DOCTYPE SET>\n" + set, "UTF-8", "@NAME=n", utf8},
        {"document type with an internal subset",
         "<!DOCTYPE SET SYSTEM \"contents.dtd\" [\n  <!ELEMENT SET ANY>\n  <!ATTLIST VARIABLE VALUE CDATA #IMPLIED>\n"
         "  <!-- the values -->\n]>\n" + set,
         "UTF-8", "@NAME=n", utf8},
        {"declared entity in a value",
         "<!DOCTYPE SET [\n  <!ENTITY co \"Kiv\tCo &#169;\">\n]>\n<SET>\n  <VARIABLE NAME=\"&co;\" VALUE=\"old\"/>\n"
         "</SET>\n",
         "UTF-8", "@NAME=Kiv Co \xc2\xa9", utf8},
        {"declared entity in a tool tip",
         "<!DOCTYPE SET [<!ENTITY co 'Kiv Co'>]>\n<SET>\n  <VARIABLE VALUE=\"old\"><TOOLTIP>by &co;</TOOLTIP></VARIABLE>\n"
         "</SET>\n",
         "UTF-8", "tip=by Kiv Co", utf8},
        {"processing instructions before and after the root",
         "<?xml version=\"1.0\"?>\n<?xml-stylesheet type=\"text/css\" href=\"a.css\"?>\n<SET>\n  <?keep this?>\n"
             + variable + "</SET>\n<?after root?>\n",
         "UTF-8", "@NAME=n", utf8},
        {"CDATA tool tip",
         "<SET>\n  <VARIABLE VALUE=\"old\">\n    <TOOLTIP><![CDATA[a <b> & c]]></TOOLTIP>\n  </VARIABLE>\n</SET>\n",
         "UTF-8", "tip=a <b> & c", utf8},
        {"ISO-8859-1 with a comment beyond ASCII",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<!-- caf\xc3\xa9 -->\n<SET>\n"
         "  <VARIABLE NAME=\"\xc3\xa9t\xc3\xa9\" VALUE=\"old\"/>\n</SET>\n",
         "ISO-8859-1", "@NAME=\xc3\xa9t\xc3\xa9", "caf\xc3\xa9 &#x20AC; &amp; 1"},
        {"US-ASCII", "<?xml version='1.0' encoding='US-ASCII'?>\n" + set, "US-ASCII", "@NAME=n",
         "caf&#xE9; &#x20AC; &amp; 1"},
        {"UTF-16 little-endian with a byte order mark",
         "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<SET>\n"
         "  <VARIABLE NAME=\"\xe2\x86\x92\xf0\x9f\x98\x80\" VALUE=\"old\"/>\n</SET>\n",
         "UTF-16LE", "@NAME=\xe2\x86\x92\xf0\x9f\x98\x80", utf8},
        {"UTF-16 big-endian with a byte order mark", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n" + set,
         "UTF-16BE", "@NAME=n", utf8},
    };
    for (const Row& row : rows) {
        QTest::newRow(row.name) << row.input << row.encoding << row.shown << row.written;
        // The second run of the row has CR LF throughout. The expected readings stay the same
        // because none of them holds a line end.
        QByteArray crlf = row.input;
        QTest::newRow((row.name + QByteArray(", CR LF")).constData())
            << crlf.replace("\n", "\r\n") << row.encoding << row.shown << row.written;
    }
}

void tst_TesselFaithfulWrite::everyFormKept()
{
    // Read from a file, edited in one value and saved: the file as it was
    // but for that value's bytes; saved untouched: the file as it was.
    QFETCH(QByteArray, input);
    QFETCH(QString, encoding);
    QFETCH(QByteArray, shown);
    QFETCH(QByteArray, written);

    QTemporaryDir dir;
    const QString path = dir.filePath("in.xml");
    const QByteArray bytes = encoded(input, encoding);
    // The document goes through a file because UTF-16 text is full of zero bytes, and
    // readFromBuffer() is given a pointer without a length.
    QVERIFY(writeFile(path, bytes));
    std::string error;
    const Handle root = TesselInterface::readFromFile(QFile::encodeName(path).constData(), &error);
    QVERIFY2(root, error.c_str());
    TesselElement* edited = withValue(root.get(), "old");
    QVERIFY(edited);
    // Splits at the first equals sign: "@NAME=n" checks attribute NAME for "n", "tip=by Kiv Co"
    // checks the first child's text. This shows that the document was understood, not merely
    // copied through.
    const int equals = shown.indexOf('=');
    const QByteArray what = shown.left(equals);
    const char* text = what.startsWith('@') ? edited->getAttribute(what.mid(1).constData())
                                             : edited->getChild(0)->getText();
    QCOMPARE(QByteArray(text), shown.mid(equals + 1));
    // Saved before any edit, so the byte order mark, declaration and document type must come back
    // unaided; the second save below then also shows that saving leaves the document editable.
    QCOMPARE(saved(root), bytes);

    const char* value = "caf\xc3\xa9 \xe2\x82\xac & 1";
    edited->setAttribute("VALUE", value);
    // The replacement is made in UTF-8 and encoded afterwards, so one pattern serves all
    // encodings. It relies on VALUE="old" standing once in each input.
    const QByteArray expected = encoded(QByteArray(input).replace("VALUE=\"old\"", "VALUE=\"" + written + '"'), encoding);
    const QByteArray result = saved(root);
    QCOMPARE(result, expected);

    // Reading the result back proves that the references written for characters outside the
    // encoding decode to the value that was set.
    QVERIFY(writeFile(path, result));
    const Handle again = TesselInterface::readFromFile(QFile::encodeName(path).constData(), &error);
    QVERIFY2(again, error.c_str());
    QCOMPARE(QByteArray(withValue(again.get(), value)->getAttribute("VALUE")), QByteArray(value));
}

void tst_TesselFaithfulWrite::bytesNoEncodingHoldsGoToUtf8()
{
    // A value set to bytes that are no UTF-8 (as a reference beyond Unicode
    // reads): only UTF-8 holds them, so the file is written anew in UTF-8.
    const Handle root = TesselInterface::readFromBuffer("<?xml version='1.0' encoding='ISO-8859-1'?><R A='\xe9'/>");
    QVERIFY(root);
    QCOMPARE(root->getAttribute("A"), "\xc3\xa9");
    root->setAttribute("A", "\xc3\xa9\xff");
    const QByteArray written = saved(root);
    // The declaration has to change along with the bytes, or the next reader would decode the
    // UTF-8 as Latin-1.
    QVERIFY2(written.contains("encoding=\"UTF-8\""), written.constData());
    const Handle again = TesselInterface::readFromBuffer(written.constData());
    QVERIFY(again);
    QCOMPARE(again->getAttribute("A"), "\xc3\xa9\xff");
}

void tst_TesselFaithfulWrite::lineEndsAndTabsReadBack_data()
{
    QTest::addColumn<bool>("faithful");
    QTest::newRow("faithful writer") << true;
    QTest::newRow("general writer") << false;
}

void tst_TesselFaithfulWrite::lineEndsAndTabsReadBack()
{
    // A value holding them is written as character references: raw, a
    // reader would make each of them a space.
    QFETCH(bool, faithful);
    // Both ways lead to a root R with one child S. The parsed source uses single quotes, which
    // later tells the two writers apart.
    const Handle root = faithful ? TesselInterface::readFromBuffer("<R>\n  <S A='1'/>\n</R>\n")
                                 : TesselInterface::createElement("R");
    QVERIFY(root);
    TesselElement* element = faithful ? root->getChild(0) : root->addChild("S");
    // Holds a line feed, a tab, a lone CR, a CR LF pair and two spaces in a row; the pair must not
    // shrink to one line end, nor the spaces to one.
    const char* value = "a\nb\tc\rd\r\ne  f";
    element->setAttribute("A", value);
    const QByteArray written = saved(root);
    // Confirms that the intended writer ran: the faithful one keeps the source's single quotes,
    // the general one writes double quotes.
    QCOMPARE(written.contains("<S A='"), faithful);
    const Handle again = TesselInterface::readFromBuffer(written.constData());
    QVERIFY2(again, written.constData());
    QCOMPARE(again->getChild(0)->getAttribute("A"), value);
}

void tst_TesselFaithfulWrite::generalWriterForOtherDocuments_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::newRow("text outside the root") << QByteArray("<R><S A='1'/></R>tail");
    // The declaration closes with "/>", and the first "?>" stands inside R, after S.
    QTest::newRow("declaration ending in />") << QByteArray("<?xml version='1.0'/><R><S A='1'/>?></R>");
}

void tst_TesselFaithfulWrite::generalWriterForOtherDocuments()
{
    // What the one-pass reader leaves to the general one is written indented.
    QFETCH(QByteArray, input);
    const Handle root = TesselInterface::readFromBuffer(input.constData());
    QVERIFY(root);
    root->getChild(0)->setAttribute("A", "2");
    const QByteArray written = saved(root);
    // The line break, the two spaces, the double quotes and the space before "/>" are all missing
    // from the inputs, so finding them shows that the text was laid out anew.
    QVERIFY2(written.contains("\n  <S A=\"2\" />"), written.constData());
}

void tst_TesselFaithfulWrite::createdDocumentIsIndented()
{
    const Handle root = TesselInterface::createElement("R");
    root->addChild("S")->setAttribute("A", "1");
    // Pins the general writer's whole layout: a declaration without an encoding, two spaces per
    // level, a space before "/>" and a final line end.
    QCOMPARE(saved(root), QByteArray("<?xml version=\"1.0\"?>\n<R>\n  <S A=\"1\" />\n</R>\n"));
}

QTEST_GUILESS_MAIN(tst_TesselFaithfulWrite)
#include "tst_TesselFaithfulWrite.moc"
