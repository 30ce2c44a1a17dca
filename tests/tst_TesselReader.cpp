// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

// The XML layer's two readers: the fast one must build the very tree that
// pugixml builds, or leave the text to pugixml; and the layer's own tree
// must stay whole through the changes the model makes to it.

#include "fuzz/XmlTreeDiff.h"

#include "XmlFastReader.h"
#include "XmlPugiBridge.h"
#include "XmlTree.h"

#include <Tessel/TesselElement.h>
#include <Tessel/TesselInterface.h>

#include <pugixml.hpp>

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

using Tessel::TesselElement;
using Tessel::TesselInterface;
using Tessel::XmlKind;
using Tessel::XmlNode;
using Tessel::XmlTree;
// Holds the fast XML reader to the result of pugixml, then checks that a tree stays whole while
// elements and attributes are added, replaced and removed. The comparing tests send one text
// through both readers and through the public read calls, and look at the trees with XmlTreeDiff.
// The changing tests mostly get a root from readBy(), change it through TesselElement pointers,
// and check the links, the order and the written text. The pointers belong to the tree behind the
// root's handle, so the handle has to outlive their use, and a pointer to a removed element must
// not be followed again.
typedef boost::shared_ptr<TesselElement> Handle;

// Qt Test runs the private slots in the order they are declared and calls a slot named X_data
// first to fill the table for X. A data slot whose name does not match its test is not used as its
// table, so the two have to be renamed together.
class tst_TesselReader : public QObject
{
    Q_OBJECT
private slots:
    void bothReadersAgree_data();
    void bothReadersAgree();
    void entitiesOfTheDocumentType_data();
    void entitiesOfTheDocumentType();
    void errorTextsAreUnchanged_data();
    void errorTextsAreUnchanged();
    void removeChildKeepsTreeWhole_data();
    void removeChildKeepsTreeWhole();
    void setAttributeReplacesValue_data();
    void setAttributeReplacesValue();
    void removeAttributeKeepsOrder_data();
    void removeAttributeKeepsOrder();
    void addChildThenWrite_data();
    void addChildThenWrite();
    void manyBlocksKeepLinksWhole_data();
    void manyBlocksKeepLinksWhole();
    void largeDocumentGrowsAfterItsRead();
};

namespace {

// How a document is read: by the fast reader, or by pugixml and copied.
enum Origin
{
    // Fast is 0 and Pugixml is 1. The tables carry these values as plain integers, which leaves -1
    // free in manyBlocksKeepLinksWhole() for a tree that no reader made.
    Fast,
    Pugixml
};

// pugixml's reading of \a xml, copied into \a tree, as the layer reads what
// the fast reader leaves to it; false when pugixml turns the text down.
bool readWithPugixml(const QByteArray& xml, XmlTree& tree)
{
    pugi::xml_document document;
    // parse_full keeps comments, processing instructions, the declaration and the document type,
    // which pugixml drops by default; without it the trees would differ on each of them. The
    // encoding is worked out from a byte order mark or the declaration. The size is passed along,
    // so a zero byte does not shorten the input here.
    if (!document.load_buffer(xml.constData(), static_cast<std::size_t>(xml.size()), pugi::parse_full,
                              pugi::encoding_auto))
        return false;
    // Reached only after a successful parse, so a refused text leaves the tree as it was. The
    // pugixml document is destroyed on return, so the tree must not depend on it afterwards.
    Tessel::copyFromPugi(document, tree);
    return true;
}

// The root of \a xml read the way \a origin says; null when that reader
// does not read it.
Handle readBy(Origin origin, const QByteArray& xml)
{
    std::unique_ptr<XmlTree> tree(new XmlTree);
    // Exactly one reader runs, and it fills a tree that is still owned here; if it refuses the
    // text, the unfinished tree is destroyed with the unique_ptr.
    const bool read = origin == Fast ? Tessel::readFast(xml.constData(), static_cast<std::size_t>(xml.size()), *tree)
                                     : readWithPugixml(xml, *tree);
    if (!read) {
        qWarning("fixture not read: %s", xml.constData());
        // QVERIFY cannot be used in a helper that returns a value, because it leaves with a bare
        // return. The null handle carries the failure to the caller, which has to check it before
        // using the root.
        return Handle();
    }
    // Ownership of the tree moves into adopt(), and what comes back is the handle of its root.
    // From here on the tree lives by that handle.
    return XmlTree::adopt(std::move(tree));
}

// Gives the tree behind a public element, for the checks that need the layer's inner structure.
// The reference is good only while the tree is alive, so it should not be kept past the handle.
XmlTree& treeOf(const Handle& root)
{
    // The cast to a reference throws std::bad_cast if the element is no XmlNode, so a wrong type
    // cannot slip through as a null pointer.
    return *dynamic_cast<XmlNode&>(*root).tree();
}

// Writes one element with what lies below it; nodes beside the root, such as the declaration, are
// not part of the result, as addChildThenWrite() shows.
QByteArray buffer(TesselElement* element)
{
    // QByteArray copies the characters up to the first zero, so the result does not depend on how
    // long the written string lives.
    return QByteArray(TesselInterface::writeToBuffer(element).c_str());
}

// The tags of the element children of \a element, by the index access and
// by the list, which must agree.
QStringList childTags(TesselElement* element)
{
    // A disagreement is returned as a list with one odd entry such as <child 2 differs>. No
    // expected list of tags equals it, so the caller's QCOMPARE fails and prints the reason.
    QStringList tags;
    const Tessel::ElementList list = element->getAllChildren();
    // The sizes are compared first, because the loop below uses one index for both ways of access
    // and would run past the end of a shorter list.
    if (static_cast<int>(list->size()) != element->getChildCount())
        return QStringList{QStringLiteral("<count differs>")};
    for (int i = 0; i < element->getChildCount(); ++i) {
        // Compares addresses, not contents: both ways must lead to the same object, and that
        // object must name this element as its parent. A broken link back would otherwise go
        // unseen, since the tags alone could still match.
        if (element->getChild(i) != list->at(static_cast<std::size_t>(i))
            || element->getChild(i)->getParent() != element)
            return QStringList{QStringLiteral("<child %1 differs>").arg(i)};
        tags << QString::fromUtf8(element->getChild(i)->getTag());
    }
    return tags;
}

// The attributes of \a element in their order, as NAME=VALUE.
QStringList attributesOf(TesselElement* element)
{
    QStringList list;
    // Goes past the public interface to the node's own array, because looking attributes up by
    // name would hide their order and any leftover entry.
    const XmlNode& node = dynamic_cast<XmlNode&>(*element);
    for (std::uint32_t i = 0; i < node.attributeCount; ++i)
        list << QString::fromUtf8(node.attributes[i].name) + QLatin1Char('=')
                    + QString::fromUtf8(node.attributes[i].value);
    return list;
}

// \a text (UTF-8) in UTF-16, after a byte order mark.
QByteArray utf16(const char* text, bool bigEndian)
{
    QByteArray bytes;
    // The mark is put before the text and goes through the same byte split, so it comes out as FF
    // FE in little-endian and FE FF in big-endian order. The loop walks over UTF-16 units, so a
    // character beyond U+FFFF gives two of them: U+1F600 becomes D83D and DE00.
    for (const QChar unit : QChar(0xFEFF) + QString::fromUtf8(text)) {
        const char high = char(unit.unicode() >> 8);
        const char low = char(unit.unicode() & 0xFF);
        // For the letter U+00E9 the high byte is 00 and the low byte E9, so big-endian appends 00
        // E9 and little-endian E9 00.
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

// Builds one chain of elements, each the only child of the one before, with text in the innermost:
// nested(2) gives <N i="0"><N i="1">deep</N></N>.
QByteArray nested(int depth)
{
    QByteArray xml;
    for (int i = 0; i < depth; ++i)
        xml += "<N i=\"" + QByteArray::number(i) + "\">";
    xml += "deep";
    for (int i = 0; i < depth; ++i)
        xml += "</N>";
    return xml;
}

// Elements with a few attributes each, and one with very many: the tree
// keeps attributes in blocks of a few thousand, and a node's list is moved
// when the block ends within it.
QByteArray manyAttributes()
{
    // Makes 1500 times 3 attributes on the V elements, 9000 on the single W and 1500 on the X
    // elements, 15000 in all. The X elements after W show whether the reader goes on properly once
    // a very long list has been placed.
    QByteArray xml = "<SET>";
    for (int i = 0; i < 1500; ++i)
        xml += "<V a=\"" + QByteArray::number(i) + "\" b='&amp;' c=\"\"/>";
    xml += "<W";
    for (int i = 0; i < 9000; ++i)
        xml += " w" + QByteArray::number(i) + "=\"" + QByteArray::number(i * 7) + "\"";
    xml += ">t</W>";
    for (int i = 0; i < 1500; ++i)
        xml += "<X x=\"" + QByteArray::number(i) + "\">&lt;</X>";
    return xml + "</SET>";
}

} // namespace

void tst_TesselReader::bothReadersAgree_data()
{
    QTest::addColumn<QByteArray>("xml");
    // The value is compared exactly, so it is no mere permission: when the fast reader learns a
    // new construct, the row for it must change to true. False says nothing about pugixml, which
    // may read the text or refuse it; the test finds that out for itself.
    QTest::addColumn<bool>("fast"); // read by the fast reader, not left to pugixml

    // Read by the fast reader.
    QTest::newRow("entities") << QByteArray("<SET V=\"&amp;&lt;&gt;&quot;&apos;\">a &amp; b &lt;c&gt; &quot;d&quot; "
                                            "&apos;e&apos;</SET>")
                              << true;
    // A reference counts only when it is spelled in full and ends in a semicolon. In &am; or
    // &ampx; the ampersand is an ordinary character, and the characters after it must not be lost
    // while the reader looks for a match.
    QTest::newRow("failed entities stay as they are")
        << QByteArray("<SET V=\"&am; &amp &ampx; &; &q &a &lt &quo; &apo; &\">&am; &amppos; &gt &g; &l;&&</SET>")
        << true;
    // Each line end becomes one line feed, whether written as CR LF or as CR alone, so d\r\r\n
    // comes out as d and two line feeds, not three.
    QTest::newRow("CR LF and lone CR in text") << QByteArray("<SET>a\r\nb\rc\r\n\r\nd\r\r\n</SET>") << true;
    QTest::newRow("CR LF and lone CR in attributes and comments")
        << QByteArray("<SET V=\"a\r\nb\rc\r\"><!--x\r\ny\rz\r--></SET>") << true;
    // White space written in an attribute value is turned into spaces, one for each character
    // here, so a\tb\nc\t\n is read as "a b c" followed by two spaces.
    QTest::newRow("tabs and line feeds in attribute values") << QByteArray("<SET V=\"a\tb\nc\t\n\" W='\n'/>")
                                                             << true;
    QTest::newRow("both quote kinds") << QByteArray("<SET A=\"it's\" B='say \"x\"' C='' D=\"\"/>") << true;
    QTest::newRow("white space around = and in the end tag")
        << QByteArray("<SET A = \"1\"\n\tB\n=\n'2' ><X\t/></SET \r\n>") << true;
    QTest::newRow("markup characters in attribute values") << QByteArray("<SET V=\"a<b>c/>\"/>") << true;
    QTest::newRow("text of white space only is dropped") << QByteArray("<SET> \n\t<A/>\r\n </SET>") << true;
    QTest::newRow("text keeps its leading and trailing white space")
        << QByteArray("<SET>\n  lead<A/>  tail  <B/>\r\n mid \r\n</SET>") << true;
    // The comment <!- - - ---> style of content with dashes inside must not end early: only two
    // dashes directly followed by > close it, and <!----> is a comment with empty content.
    QTest::newRow("comments at top level and inside")
        << QByteArray("<!--a--> <SET><!----><!-- - -- --->x<!--\n--></SET>\n<!--b-->") << true;
    QTest::newRow("declaration without encoding") << QByteArray("<?xml version=\"1.0\"?>\n<SET/>") << true;
    QTest::newRow("declaration with UTF-8")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone='yes' ?>\r\n<SET/>") << true;
    QTest::newRow("declaration with utf-8") << QByteArray("<?xml encoding='utf-8'?><SET/>") << true;
    // pugixml ends the declaration at its own "/>" and leaves a '/' at the first "?>".
    QTest::newRow("declaration ending in />") << QByteArray("<?xml version=\"1.0\"/>\n<SET><T>a?>b</T></SET>") << true;
    // XML allows one root element, but pugixml accepts several at the top level, so the fast
    // reader has to keep them as well.
    QTest::newRow("several top-level elements") << QByteArray("<A/>\n<B>x</B><!--c--><C a='1'/>") << true;
    QTest::newRow("empty elements") << QByteArray("<SET><A/><B /><C\n/><D></D><E a='1'/></SET>") << true;
    QTest::newRow("deep nesting") << nested(3000) << true;
    QTest::newRow("thousands of attributes") << manyAttributes() << true;
    QTest::newRow("white space around the root") << QByteArray("\r\n  <SET/>\n\t") << true;
    // The string literals are split before the letter e on purpose: e is a hexadecimal digit, so
    // \x9f directly followed by it would be taken as one longer escape.
    QTest::newRow("UTF-8 names, values and texts")
        << QByteArray("<Gr\xc3\xb6\xc3\x9f" "e \xc3\xa9=\"\xe2\x86\x92\">\xf0\x9f\x98\x80 \xc2\xb5s</Gr\xc3\xb6\xc3\x9f"
                      "e>")
        << true;
    // The reader expects each element to spell the names of the one before
    // with its tag; these do not.
    QTest::newRow("attribute names that begin alike")
        << QByteArray("<SET><V ID='1' IDX='2'/><V IDX='3' ID='4'/><V I='5' IDX='6'/><V ID='7' IDX='8' IDY='9'/>"
                      "<V IDX='a'/><V ID='b' I='c'/><V I='d' ID='e'/></SET>")
        << true;
    // Covers a name missing at the start, in the middle and at the end, a new one after the known
    // ones, and the same names in another order, so that a wrong guess at each place has to be
    // recovered from.
    QTest::newRow("attributes left out, added and reordered")
        << QByteArray("<S><V a='1' b='2' c='3'/><V a='4' c='5'/><V b='6'/><V c='7' b='8' a='9'/><V a='1' b='2' c='3'"
                      " d='4'/><V d='5' a='6'/></S>")
        << true;
    // The guess goes by tag, so A, B and C take turns here, and the later A and B carry other
    // names than the earlier ones of the same tag.
    QTest::newRow("tags taking turns") << QByteArray("<R><A x='1' y='2'/><B y='3' x='4'/><C x='5'/><A y='6'/>"
                                                     "<B x='7' y='8'/><C/><A x='9' y='0'/></R>")
                                       << true;
    QTest::newRow("names with digits, dots, dashes and colons")
        << QByteArray("<a:b-c.d_1 x.y-z:w=\"1\"></a:b-c.d_1>") << true;

    QTest::newRow("numeric references") << QByteArray("<SET V=\"&#65;&#x20AC;\">&#x42;&#128512;&#10;</SET>") << true;
    // None of these is a complete reference: digits are missing, the X is a capital, or a
    // character is no digit of the base. &#12&amp; lacks its semicolon, so it stays as written
    // while the &amp; right behind it is still replaced.
    QTest::newRow("numeric references that are none")
        << QByteArray("<SET V=\"&#; &#x; &#X41; &#12a; &#x4g;\">&#;&#12&amp;</SET>") << true;
    // The values stand on both sides of each change of length in UTF-8: 7F takes one byte, 80 and
    // 7FF two, 800 and FFFF three, 10000 and 10FFFF four.
    QTest::newRow("numeric references of every UTF-8 length")
        << QByteArray("<SET V=\"&#x7F;&#x80;&#x7FF;&#x800;&#xFFFF;&#x10000;&#x10FFFF;\">&#127;&#128;&#65535;&#65536;"
                      "</SET>")
        << true;
    // These numbers stand for no valid character, yet the two trees must still hold the same
    // bytes. 1114112 is 0x110000, the first number past Unicode, and 4294967295 is 0xFFFFFFFF, the
    // largest in 32 bits.
    QTest::newRow("numeric references beyond Unicode and to surrogates")
        << QByteArray("<SET V=\"&#x110000;&#xD800;&#xFFFFFFFF;\">&#xDFFF;&#1114112;&#4294967295;</SET>") << true;
    QTest::newRow("numeric references in upper and lower case")
        << QByteArray("<SET V=\"&#x4a;&#x4A;&#xaBc;\">&#x00041;&#0065;</SET>") << true;
    // White space given by reference is not treated like white space as written: the text of A is
    // a single &#32; and has to be kept, where a plain space alone would be dropped.
    QTest::newRow("numeric references to white space")
        << QByteArray("<SET V=\"&#9;&#10;&#13;&#32;\"><A>&#32;</A><B>&#13;&#10;</B> &#9; </SET>") << true;
    QTest::newRow("references in comments stay as they are") << QByteArray("<SET><!--&#0;&#65;&amp;--></SET>")
                                                            << true;
    // The number is counted in 32 bits and wraps: 4294967361 is 4294967296 + 65, and 0x100000041
    // leaves 0x41, so both are read as the letter A.
    QTest::newRow("numeric references past 32 bits") << QByteArray("<SET V=\"&#4294967361;\">&#x100000041;</SET>")
                                                     << true;

    QTest::newRow("CDATA") << QByteArray("<SET><![CDATA[a<b]]></SET>") << true;
    // The section ends at the first ]]> and not at the first ]], so z]]]> leaves one bracket in
    // the content, z].
    QTest::newRow("CDATA beside text, with line ends and brackets")
        << QByteArray("<SET>a<![CDATA[x\r\ny\rz]]]>b<![CDATA[]]></SET>") << true;
    QTest::newRow("document type") << QByteArray("<!DOCTYPE SET>\n<SET/>") << true;
    // The subset ends only at a ]> outside of quotes, comments and processing instructions. Here
    // that pair also stands in a comment, in an instruction and in a quoted value, and the quoted
    // identifier holds a > of its own.
    QTest::newRow("document type with an external identifier and a subset")
        << QByteArray("<!DOCTYPE SET PUBLIC \"-//x//y\" 'a>b.dtd' [\r\n <!ELEMENT SET ANY>\r\n <!-- ]> \" -->"
                      "<?p ]> ?>\n <!ATTLIST SET V CDATA \"]>\">\n %pe;\n]>\n<SET V='&x;'/>")
        << true;
    // The entity e is declared as a parameter entity, which is a kind of its own: the reference
    // &e; does not name it and stays as written like the others.
    QTest::newRow("entities that are no plain text are shown as written")
        << QByteArray("<!DOCTYPE SET [<!ENTITY a SYSTEM \"a.xml\"><!ENTITY b \"<x/>\"><!ENTITY c \"&amp;\">"
                      "<!ENTITY d \"&#38;\"><!ENTITY % e \"x\">]><SET V='&a;&b;&c;&d;&e;'>&a;&b;</SET>")
        << true;
    QTest::newRow("processing instruction") << QByteArray("<SET><?p x?></SET>") << true;
    QTest::newRow("processing instructions of every spacing")
        << QByteArray("<SET><?p?><?q ?><?r  a b  ?><?s\r\nx\r\n?><?xml-t u?y?></SET>") << true;
    QTest::newRow("processing instruction at the start") << QByteArray("<?p x?><SET/>") << true;
    // The byte FF carries the name on beyond xml, so this is not the declaration and the encoding
    // it mentions does not count. The bytes C3 A9 in V must stay one UTF-8 character.
    QTest::newRow("processing instruction named like a declaration")
        << QByteArray("<?xml\xff version=\"1.0\" encoding=\"ISO-8859-1\"?><SET V=\"\xc3\xa9\"/>") << true;
    // The document's own declaration of gt does not replace the built-in meaning, so &gt; is still
    // read as > and not as x.
    QTest::newRow("entities of XML itself keep their meaning")
        << QByteArray("<!DOCTYPE SET [<!ENTITY gt \"x\">]><SET V=\"&gt;\">&lt;&gt;</SET>") << true;
    QTest::newRow("processing instructions around the root")
        << QByteArray("<?xml version=\"1.0\"?>\n<?p x?>\n<SET/>\n<?q y?>\n") << true;
    QTest::newRow("byte order mark") << QByteArray("\xef\xbb\xbf<SET V=\"\xc3\xa9\"/>") << true;
    QTest::newRow("byte order mark and declaration")
        << QByteArray("\xef\xbb\xbf<?xml version=\"1.0\" encoding=\"utf-8\"?><SET/>") << true;
    // The tree holds UTF-8, so the single byte E9 has to become the two bytes C3 A9.
    QTest::newRow("declaration with ISO-8859-1")
        << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><SET V=\"caf\xe9\"/>") << true;
    // Covers a Latin-1 byte inside a comment and one directly before a reference: FF is converted,
    // while &#xe9; already names a code point and must not be converted once more.
    QTest::newRow("declaration with latin1 and a comment")
        << QByteArray("<?xml version='1.0' encoding='latin1'?><!-- \xe0 --><SET>\xff&#xe9;</SET>") << true;
    QTest::newRow("declaration with US-ASCII") << QByteArray("<?xml version='1.0' encoding='US-ASCII'?><SET V='a'/>")
                                               << true;
    QTest::newRow("UTF-16 little-endian with a byte order mark")
        << utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<SET V=\"\u00e9\U0001F600\"><![CDATA[\u2192]]></SET>",
                 false)
        << true;
    QTest::newRow("UTF-16 big-endian with a byte order mark") << utf16("<SET V=\"\u00e9\"/>", true) << true;

    // Left to pugixml.
    QTest::newRow("declaration in capitals") << QByteArray("<?XML version=\"1.0\"?><SET/>") << false;
    QTest::newRow("declaration after white space") << QByteArray(" <?xml version=\"1.0\"?><SET/>") << false;
    QTest::newRow("text outside the root") << QByteArray("<SET/>tail") << false;
    QTest::newRow("document type after the root") << QByteArray("<SET/><!DOCTYPE SET>") << false;
    QTest::newRow("document type without space") << QByteArray("<!DOCTYPESET><SET/>") << false;
    QTest::newRow("conditional section") << QByteArray("<!DOCTYPE SET [<![IGNORE[x]]>]><SET/>") << false;
    QTest::newRow("declaration with another encoding")
        << QByteArray("<?xml version=\"1.0\" encoding=\"windows-1252\"?><SET V=\"\x80\"/>") << false;
    // After the two bytes of the mark, each character takes two, so offset 8 is the T of SET. The
    // bytes 00 D8 put there make the unit D800, the first half of a pair whose second half does
    // not follow.
    QTest::newRow("UTF-16 with a lone surrogate") << utf16("<SET V=\"\u00e9\"/>", false).replace(8, 2, QByteArray("\x00\xd8", 2))
                                                  << false;
    QTest::newRow("CDATA at document level") << QByteArray("<![CDATA[x]]><SET/>") << false;
    // pugixml takes the encoding from the first "en" in the declaration,
    // wherever it stands, and converts the text from Latin-1.
    QTest::newRow("encoding found inside another attribute's name")
        << QByteArray("<?xml xencoding=\"latin1\"?><SET>\xe9</SET>") << false;
    QTest::newRow("encoding found inside another attribute's value")
        << QByteArray("<?xml v=\"encoding='latin1'\" encoding=\"UTF-8\"?><SET>\xe9</SET>") << false;
    // The declaration ends at the first "?>", even inside a quoted value.
    QTest::newRow("declaration whose value holds ?> and a reference")
        << QByteArray("<?xml version=\"&#10;?>\r\n<!-- c -->\r\n<S V=x\"/>\r\n<SET/>") << false;
    QTest::newRow("zero byte inside the text") << QByteArray("<SET>a\0b</SET>", 15) << false;
    // The length is given because the constructor would otherwise stop at the zero: six characters
    // for the element, one zero and three more make 10.
    QTest::newRow("zero byte after the root") << QByteArray("<SET/>\0<X>", 10) << false;

    // Turned down by both.
    QTest::newRow("attributes without space between them") << QByteArray("<SET A=\"1\"B=\"2\"/>") << false;
    QTest::newRow("mismatched end tag") << QByteArray("<SET><A></B></SET>") << false;
    QTest::newRow("end tag of a longer name") << QByteArray("<SET><AB></A></SET>") << false;
    QTest::newRow("unclosed elements") << QByteArray("<SET><A>text") << false;
    QTest::newRow("end tag at document level") << QByteArray("</SET>") << false;
    QTest::newRow("unquoted attribute") << QByteArray("<SET A=1/>") << false;
    QTest::newRow("unclosed attribute value") << QByteArray("<SET A=\"1/>") << false;
    QTest::newRow("unclosed comment") << QByteArray("<SET><!-- x</SET>") << false;
    QTest::newRow("less-than sign in text") << QByteArray("<SET>a < b</SET>") << false;
    QTest::newRow("empty text") << QByteArray("") << false;
    QTest::newRow("no element") << QByteArray("<?xml version=\"1.0\"?><!--c-->") << false;
}

// Checks the two readers against each other first, then the public read calls against the tree
// that pugixml gave. The order matters, because that tree may be changed between the two parts.
void tst_TesselReader::bothReadersAgree()
{
    QFETCH(QByteArray, xml);
    QFETCH(bool, fast);

    XmlTree fastTree;
    const bool fastRead = Tessel::readFast(xml.constData(), static_cast<std::size_t>(xml.size()), fastTree);
    QCOMPARE(fastRead, fast);

    XmlTree pugiTree;
    // Counts as read only when the tree also has a root, which is the condition under which the
    // public calls are expected to hand out a handle.
    const bool pugiRead = readWithPugixml(xml, pugiTree) && pugiTree.root();
    // Only a text taken by the fast reader can be compared. If it leaves a text alone, it makes no
    // claim about it, and pugixml is free to read it or not.
    if (fastRead) {
        QVERIFY2(pugiRead, "the fast reader accepts what pugixml turns down");
        const std::string differs = XmlTreeDiff::difference(fastTree, pugiTree);
        QVERIFY2(differs.empty(), differs.c_str());
        // Equal content does not prove sound links between the nodes, so the links of the fast
        // tree are checked separately.
        const std::string broken = XmlTreeDiff::linkFault(fastTree);
        QVERIFY2(broken.empty(), broken.c_str());
    }
    // A reader that refused the text is put in as null and passed over, so a half-filled tree is
    // not judged.
    for (const XmlTree* tree : {fastRead ? &fastTree : nullptr, pugiRead ? &pugiTree : nullptr}) {
        const std::string unshared = tree ? XmlTreeDiff::nameFault(*tree) : std::string();
        QVERIFY2(unshared.empty(), unshared.c_str());
    }

    // What the layer hands out, from a text and from a file, is pugixml's
    // tree, with its declaration naming UTF-8 (in any case) when pugixml read
    // it, or no tree where pugixml reads none.
    XmlNode* declaration = pugiTree.firstTop();
    // Only the first top-level node is looked at, and it may be missing altogether when pugixml
    // refused the text. The encoding is null when the declaration does not name one.
    const char* encoding = declaration && declaration->kind == XmlKind::Declaration
                               ? declaration->getAttribute("encoding")
                               : nullptr;
    // Changes the expected tree, not the one under test. A declaration naming windows-1252 that
    // went through pugixml is expected as UTF-8 afterwards, while one naming ISO-8859-1 that the
    // fast reader took keeps its own name.
    if (encoding && QByteArray(encoding).toUpper() != "UTF-8" && !fastRead)
        declaration->setAttribute("encoding", "UTF-8");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("in.xml"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(xml) == xml.size());
    // Closing writes out what is still buffered; without it the read by path further down could
    // find an empty or shortened file.
    file.close();
    // UTF-16 holds zero bytes; in any other text the file's zero byte is refused.
    const bool zeroByte = xml.contains('\0') && !xml.startsWith("\xff\xfe") && !xml.startsWith("\xfe\xff");
    for (bool fromFile : {false, true}) {
        // This also leaves the UTF-16 rows to the file, since each ASCII character there carries a
        // zero byte.
        if (!fromFile && xml.contains('\0'))
            continue; // a text ends at its first zero
        // Made anew in each round, so that an empty text really means that this read reported
        // nothing.
        std::string error;
        const Handle root = fromFile ? TesselInterface::readFromFile(QFile::encodeName(path).constData(), &error)
                                     : TesselInterface::readFromBuffer(xml.constData(), &error);
        const char* from = fromFile ? "from the file" : "from the text";
        if (fromFile && zeroByte) {
            // A zero byte would make pugixml stop there without a word.
            QVERIFY2(!root, from);
            QVERIFY2(QByteArray(error.c_str()).endsWith(": zero byte in the document"), error.c_str());
            continue;
        }
        // The handle and the error must tell the same story: a root comes without an error, and a
        // refusal comes with one.
        QVERIFY2(bool(root) == pugiRead, from);
        QVERIFY2(error.empty() == pugiRead, from);
        if (root) {
            const std::string differs = XmlTreeDiff::difference(treeOf(root), pugiTree);
            QVERIFY2(differs.empty(), (from + std::string(": ") + differs).c_str());
        }
    }
}

void tst_TesselReader::entitiesOfTheDocumentType_data()
{
    QTest::addColumn<QByteArray>("subset");
    // One string serves both places, so each row shows in a single read how a reference is treated
    // in an attribute and in text.
    QTest::addColumn<QByteArray>("value"); // the attribute V as written, and the text
    QTest::addColumn<QByteArray>("attribute"); // as read
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("plain text") << QByteArray("<!ENTITY a 'Kiv Co'>") << QByteArray("by &a;!")
                                << QByteArray("by Kiv Co!") << QByteArray("by Kiv Co!");
    // The second declaration of a name is ignored rather than replacing the first or being
    // appended to it.
    QTest::newRow("the first declaration binds") << QByteArray("<!ENTITY a \"1\"><!ENTITY a \"2\">")
                                                 << QByteArray("&a;") << QByteArray("1") << QByteArray("1");
    QTest::newRow("character references put in when declared")
        << QByteArray("<!ENTITY a \"&#x41;&#66;\">") << QByteArray("&a;") << QByteArray("AB") << QByteArray("AB");
    // The references are put in when the entity is declared, so its text already holds a real line
    // feed and tab. In the attribute these then become spaces like any written white space, and in
    // the text they stay, with CR LF shortened to one line feed.
    QTest::newRow("line ends: spaces in a value, line feeds in text")
        << QByteArray("<!ENTITY a \"x&#10;y&#9;z\r\nw\">") << QByteArray("&a;") << QByteArray("x y z w")
        << QByteArray("x\ny\tz\nw");
    // What a reference puts in is not read again: &amp;a; gives the characters &a; and stays so,
    // although an entity a exists. Then &a; gives 1, &#65; gives A, and the undeclared &b; is left
    // as written.
    QTest::newRow("beside other references") << QByteArray("<!ENTITY a \"1\">") << QByteArray("&amp;a;&a;&#65;&b;")
                                             << QByteArray("&a;1A&b;") << QByteArray("&a;1A&b;");
    // What %p; would bring in might itself declare a, so the declarations behind it no longer bind
    // and &a; stays as written.
    QTest::newRow("after a parameter entity, declarations are not read")
        << QByteArray("<!ENTITY % p \"\"> %p; <!ENTITY a \"1\">") << QByteArray("&a;") << QByteArray("&a;")
        << QByteArray("&a;");
    // The entity c is refused because &#60; turns into < at its declaration, which makes its text
    // markup, just as the text of a is.
    QTest::newRow("markup or references in the text: shown as written")
        << QByteArray("<!ENTITY a \"<b/>\"><!ENTITY b \"&a;\"><!ENTITY c \"&#60;\"><!ENTITY d SYSTEM \"d.xml\">")
        << QByteArray("&a;&b;&c;&d;") << QByteArray("&a;&b;&c;&d;") << QByteArray("&a;&b;&c;&d;");
}

void tst_TesselReader::entitiesOfTheDocumentType()
{
    QFETCH(QByteArray, subset);
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, attribute);
    QFETCH(QByteArray, text);
    const QByteArray xml = "<!DOCTYPE SET [" + subset + "]>\n<SET V=\"" + value + "\">" + value + "</SET>";
    std::string error;
    const Handle root = TesselInterface::readFromBuffer(xml.constData(), &error);
    QVERIFY2(root, error.c_str());
    QVERIFY(treeOf(root).source.text); // read by the fast reader
    QCOMPARE(QByteArray(root->getAttribute("V")), attribute);
    QCOMPARE(QByteArray(root->getText()), text);
}

// The errors are given as line, column and message, with both numbers counted from 1. Callers see
// these texts, so the whole string is compared.
void tst_TesselReader::errorTextsAreUnchanged_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("error");

    // The column points at the character where reading failed: the B that follows the closing
    // quote at once is the eleventh character.
    QTest::newRow("attributes without space") << QByteArray("<SET A=\"1\"B=\"2\"/>")
                                              << "1:11: Error parsing element attribute";
    QTest::newRow("mismatched end tag") << QByteArray("<SET>\n<A></B></SET>") << "2:6: Start-end tags mismatch";
    QTest::newRow("unclosed elements") << QByteArray("<SET>\n <A>text") << "2:8: Start-end tags mismatch";
    QTest::newRow("end tag at document level") << QByteArray("</SET>") << "1:3: Start-end tags mismatch";
    QTest::newRow("unquoted attribute") << QByteArray("<SET A=1/>") << "1:8: Error parsing element attribute";
    QTest::newRow("unclosed comment") << QByteArray("<SET><!-- x</SET>") << "1:10: Error parsing comment";
    QTest::newRow("less-than sign in text") << QByteArray("<SET>a < b</SET>") << "1:9: Could not determine tag type";
    QTest::newRow("bad end of an empty element") << QByteArray("<SET/ >") << "1:6: Error parsing start element tag";
    // The declaration has 21 characters and the comment 8, so column 30 is the place just behind
    // the end of the text.
    QTest::newRow("no element") << QByteArray("<?xml version=\"1.0\"?><!--c-->")
                                << "1:30: No document element found";
    // pugixml would put a zero there and cut the text short.
    QTest::newRow("zero character reference") << QByteArray("<SET>&#0;</SET>")
                                              << "1:6: Character reference to the zero character";
    QTest::newRow("zero character reference in hexadecimal") << QByteArray("<SET>\n<V A=\"a&#x0000;\"/></SET>")
                                                             << "2:8: Character reference to the zero character";
    // 0x100000000 is one more than 32 bits can hold and wraps to zero, so it is refused like a
    // zero that was written out.
    QTest::newRow("zero character reference by overflow") << QByteArray("<SET V=\"&#x100000000;\"/>")
                                                          << "1:9: Character reference to the zero character";
    // The place named is that of the faulty reference and not of the first one: the start tag
    // takes 20 columns and &#x42; the next six, so &#00; begins at 27.
    QTest::newRow("zero character reference after others")
        << QByteArray("<SET V=\"&#65;&amp;\">&#x42;&#00;</SET>") << "1:27: Character reference to the zero character";
    // Each reference takes three columns after the five of <SET>, so column 45, which is 6 + 13 *
    // 3, is where the fourteenth begins. Each would put in 200000 characters, so the sum is
    // already in the millions by then.
    QTest::newRow("entities putting in too much")
        << ("<!DOCTYPE SET [<!ENTITY a '" + QByteArray(200000, 'x') + "'>]>\n<SET>" + QByteArray("&a;").repeated(40)
            + "</SET>")
        << "2:45: entity references put in more text than the document may hold";
}

void tst_TesselReader::errorTextsAreUnchanged()
{
    // The row is known by its name, so the string here and the one in the table have to be changed
    // together.
    if (QByteArray(QTest::currentDataTag()) == "entities putting in too much") {
        // Refused by the fast reader itself, where pugixml would show the references as written.
        QFETCH(QByteArray, xml);
        QFETCH(QString, error);
        std::string text;
        QVERIFY(!TesselInterface::readFromBuffer(xml.constData(), &text));
        QCOMPARE(QString::fromStdString(text), error);
        return;
    }
    QFETCH(QByteArray, xml);
    QFETCH(QString, error);

    XmlTree tree;
    // The fast reader itself only says no in these rows; the message for the user comes from the
    // public call further down.
    QVERIFY(!Tessel::readFast(xml.constData(), static_cast<std::size_t>(xml.size()), tree));
    // Starts with some text in it, so the comparison also shows that the error replaces what was
    // there and is not added to it.
    std::string text = "stale";
    QVERIFY(!TesselInterface::readFromBuffer(xml.constData(), &text));
    QCOMPARE(QString::fromStdString(text), error);
}

void tst_TesselReader::removeChildKeepsTreeWhole_data()
{
    // Carried as an int, since that is a type the test tables know already; the test turns it back
    // into an Origin. The index counts elements only, so in this document 1 means B although a
    // comment stands between A and B.
    QTest::addColumn<int>("origin");
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("written");

    const QByteArray a = "<A a=\"1\"><A1/><A2>t</A2></A>";
    const QByteArray b = "<B b=\"2\"><B1><B11/>u</B1></B>";
    const QByteArray c = "<C><C1/></C>";
    for (int origin : {Fast, Pugixml}) {
        const char* name = origin == Fast ? "fast" : "pugixml";
        QTest::addRow("%s, first", name) << origin << 0 << "<SET><!--c-->" + b + "x" + c + "</SET>";
        QTest::addRow("%s, middle", name) << origin << 1 << "<SET>" + a + "<!--c-->x" + c + "</SET>";
        QTest::addRow("%s, last", name) << origin << 2 << "<SET>" + a + "<!--c-->" + b + "x</SET>";
    }
}

void tst_TesselReader::removeChildKeepsTreeWhole()
{
    QFETCH(int, origin);
    QFETCH(int, index);
    QFETCH(QByteArray, written);

    // Has a comment and a piece of text between the elements, so removing an element must join
    // neighbours that are not elements themselves. The table spells out the same parts, so a
    // change here has to be made there as well.
    Handle root = readBy(Origin(origin), "<SET><A a=\"1\"><A1/><A2>t</A2></A><!--c--><B b=\"2\"><B1><B11/>u</B1></B>x"
                                         "<C><C1/></C></SET>");
    QVERIFY(root);
    QStringList tags{"A", "B", "C"};
    TesselElement* doomed = root->getChild(index);
    QVERIFY(doomed->getChild(0)); // an element below it is reached too
    // Takes the element out together with what is below it. The pointer must not be used after
    // this, as its slot can be given to a new element.
    root->removeChild(doomed);
    tags.removeAt(index);

    QCOMPARE(childTags(root.get()), tags);
    std::string broken = XmlTreeDiff::linkFault(treeOf(root));
    QVERIFY2(broken.empty(), broken.c_str());
    QCOMPARE(buffer(root.get()), written);
    // The grandchildren of those left are still there.
    for (int i = 0; i < root->getChildCount(); ++i)
        QCOMPARE(root->getChild(i)->getChild(0)->getParent(), root->getChild(i));

    // The freed slots are reused by new elements, which come out whole and
    // in their place.
    TesselElement* added = root->addChild("D");
    added->addChild("D1")->setAttribute("d", "4");
    added->addChild("D2");
    QCOMPARE(childTags(root.get()), tags << "D");
    QCOMPARE(childTags(added), (QStringList{"D1", "D2"}));
    broken = XmlTreeDiff::linkFault(treeOf(root));
    QVERIFY2(broken.empty(), broken.c_str());
    // The closing </SET> has six characters, so the new element is inserted right before it,
    // behind the kept text and elements.
    written.insert(written.size() - 6, "<D><D1 d=\"4\"/><D2/></D>");
    QCOMPARE(buffer(root.get()), written);

    // Down to none: the root writes as an element without children.
    while (root->getChildCount() > 0)
        root->removeChild(root->getChild(root->getChildCount() - 1));
    broken = XmlTreeDiff::linkFault(treeOf(root));
    QVERIFY2(broken.empty(), broken.c_str());
    // Removing the elements must leave the comment and the text alone, so the root still has
    // content and is not written in the short form.
    QCOMPARE(buffer(root.get()), QByteArray("<SET><!--c-->x</SET>"));
}

void tst_TesselReader::setAttributeReplacesValue_data()
{
    QTest::addColumn<int>("origin");
    // The cast is needed, because a value streamed into a row must have exactly the type its
    // column was added with.
    QTest::addRow("fast: values in the read text") << int(Fast);
    QTest::addRow("pugixml: values kept by the tree") << int(Pugixml);
}

void tst_TesselReader::setAttributeReplacesValue()
{
    QFETCH(int, origin);

    // Offers a value with a reference, a plain one and an empty one, plus a child whose attributes
    // must not be disturbed when the root's list grows.
    Handle root = readBy(Origin(origin), "<SET A=\"a &amp; b\" B=\"bee\" C=\"\"><V VALUE=\"1\"/></SET>");
    QVERIFY(root);
    TesselElement* v = root->getChild(0);

    // A read value, then a value of the element's own, then a longer one.
    root->setAttribute("B", "replaced");
    QCOMPARE(root->getAttribute("B"), "replaced");
    root->setAttribute("B", "replaced again, and longer than before");
    // The number goes through the integer overload and is stored as the text 12.
    root->setAttribute("C", 12);
    // Setting an empty value does not remove the attribute: A keeps its place in the list below
    // with nothing behind the equals sign.
    root->setAttribute("A", "");
    QCOMPARE(attributesOf(root.get()),
             (QStringList{"A=", "B=replaced again, and longer than before", "C=12"}));

    // New names go after the read ones, past the room the reader made.
    root->setAttribute("D", "d");
    root->setAttribute("E", "e");
    // Done after the root has grown, so a list of the root that ran into its child's attributes
    // would show up here.
    v->setAttribute("VALUE", "2");
    v->setAttribute("NAME", "n");
    QCOMPARE(attributesOf(root.get()),
             (QStringList{"A=", "B=replaced again, and longer than before", "C=12", "D=d", "E=e"}));
    QCOMPARE(attributesOf(v), (QStringList{"VALUE=2", "NAME=n"}));
    QCOMPARE(buffer(root.get()),
             QByteArray("<SET A=\"\" B=\"replaced again, and longer than before\" C=\"12\" D=\"d\" E=\"e\">"
                        "<V VALUE=\"2\" NAME=\"n\"/></SET>"));

    // No name, no change.
    root->setAttribute("", "x");
    root->setAttribute(nullptr, "x");
    // Still the five from above, so neither the empty nor the null name left an entry behind.
    QCOMPARE(attributesOf(root.get()).size(), 5);
}

void tst_TesselReader::removeAttributeKeepsOrder_data()
{
    QTest::addColumn<int>("origin");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QStringList>("left");

    for (int origin : {Fast, Pugixml}) {
        const char* from = origin == Fast ? "fast" : "pugixml";
        QTest::addRow("%s, first", from) << origin << QByteArray("A") << QStringList{"B=2", "C=3", "D=4"};
        QTest::addRow("%s, middle", from) << origin << QByteArray("C") << QStringList{"A=1", "B=2", "D=4"};
        QTest::addRow("%s, last", from) << origin << QByteArray("D") << QStringList{"A=1", "B=2", "C=3"};
        // Removing a name that is not there must change nothing, so the expected list is the
        // complete one.
        QTest::addRow("%s, absent", from) << origin << QByteArray("X")
                                          << QStringList{"A=1", "B=2", "C=3", "D=4"};
    }
}

void tst_TesselReader::removeAttributeKeepsOrder()
{
    QFETCH(int, origin);
    QFETCH(QByteArray, name);
    QFETCH(QStringList, left);

    Handle root = readBy(Origin(origin), "<SET A=\"1\" B=\"2\" C=\"3\" D=\"4\"><V A=\"v\"/></SET>");
    QVERIFY(root);
    root->setAttribute("C", "3"); // one owned value among the read ones
    root->removeAttribute(name.constData());
    QCOMPARE(attributesOf(root.get()), left);
    // An absent attribute gives null, which differs from the empty string of one that is set to
    // nothing.
    QVERIFY(!root->getAttribute(name.constData()));
    // The child has an attribute A too, so removing the root's A must not reach into the list of
    // another element.
    QCOMPARE(attributesOf(root->getChild(0)), QStringList{"A=v"});

    // Set again, it comes last; the others keep their values.
    root->setAttribute(name.constData(), "new");
    left << QString::fromLatin1(name + "=new");
    QCOMPARE(attributesOf(root.get()), left);
    // Reading the written text once more shows that the order is kept in the output as well, not
    // only in the tree.
    Handle again = TesselInterface::readFromBuffer(buffer(root.get()).constData());
    QVERIFY(again);
    QCOMPARE(attributesOf(again.get()), left);

    // All of them, then one more.
    for (const QString& attribute : left)
        root->removeAttribute(attribute.section(QLatin1Char('='), 0, 0).toUtf8().constData());
    // An emptied list must still take a new attribute, which the lines after this one check by
    // writing Z.
    QVERIFY(attributesOf(root.get()).isEmpty());
    root->setAttribute("Z", "z");
    QCOMPARE(buffer(root.get()), QByteArray("<SET Z=\"z\"><V A=\"v\"/></SET>"));
}

void tst_TesselReader::addChildThenWrite_data()
{
    QTest::addColumn<int>("origin");
    QTest::addRow("fast") << int(Fast);
    QTest::addRow("pugixml") << int(Pugixml);
}

void tst_TesselReader::addChildThenWrite()
{
    QFETCH(int, origin);

    // The declaration and the comment stand before the root. The written buffer below must not
    // show them, but the file must.
    Handle root = readBy(Origin(origin), "<?xml version=\"1.0\"?><!--top--><SET>text<E/><F a=\"1\">f</F></SET>");
    QVERIFY(root);
    // After the text and comments of the parent, into an element read as
    // empty, and below a new element.
    root->addChild("G")->setAttribute("g", "1");
    // An element read in the short form has to change into one with a start and an end tag: <E/>
    // becomes <E><E1/></E>.
    root->getChild(0)->addChild("E1");
    root->getChild(1)->addChild("F1")->addChild("F11");
    const QByteArray written = "<SET>text<E><E1/></E><F a=\"1\">f<F1><F11/></F1></F><G g=\"1\"/></SET>";
    QCOMPARE(buffer(root.get()), written);
    QCOMPARE(childTags(root.get()), (QStringList{"E", "F", "G"}));
    const std::string broken = XmlTreeDiff::linkFault(treeOf(root));
    QVERIFY2(broken.empty(), broken.c_str());
    // The text is still found after elements were added behind it, so the new children did not
    // push it out of the parent's list.
    QCOMPARE(root->getText(), "text");
    QCOMPARE(root->getChild(1)->getText(), "f");

    // The whole document goes to a file, the nodes before the root included,
    // and reads back the same.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("added.xml")));
    std::string error;
    QVERIFY2(TesselInterface::writeToFile(root, path.constData(), &error), error.c_str());
    Handle again = TesselInterface::readFromFile(path.constData(), &error);
    QVERIFY2(again, error.c_str());
    QCOMPARE(buffer(again.get()), written);
    // Looks at the nodes before the root directly, since the written element does not contain
    // them: first the declaration, then the comment as its next sibling.
    QVERIFY(treeOf(again).firstTop()->kind == XmlKind::Declaration);
    QVERIFY(treeOf(again).firstTop()->nextSibling()->kind == XmlKind::Comment);
}

void tst_TesselReader::manyBlocksKeepLinksWhole_data()
{
    QTest::addColumn<int>("origin"); // -1: made by createElement() and addChild()
    QTest::addRow("fast") << int(Fast);
    QTest::addRow("pugixml") << int(Pugixml);
    QTest::addRow("created: children blocks away from their parents") << -1;
}

void tst_TesselReader::manyBlocksKeepLinksWhole()
{
    QFETCH(int, origin);

    // Twelve thousand nodes fill the small first blocks and several full ones,
    // so that links between parents, children and siblings cross blocks.
    const int count = 6000;
    Handle root;
    // The F elements are made only after the last E, so each lies thousands of nodes away from its
    // parent. A reader meets each F right behind its E, which makes this a layout the two read
    // origins do not give.
    if (origin < 0) {
        root = TesselInterface::createElement("SET");
        for (int i = 0; i < count; ++i)
            root->addChild("E")->setAttribute("i", i);
        for (int i = 0; i < count; ++i)
            root->getChild(i)->addChild("F");
    } else {
        QByteArray xml = "<SET>";
        for (int i = 0; i < count; ++i)
            xml += "<E i=\"" + QByteArray::number(i) + "\"><F/></E>";
        root = readBy(Origin(origin), xml + "</SET>");
    }
    QVERIFY(root);
    // Taken before any removal and used by the original positions further down. The loop there
    // reaches index 5999 while elements are going away, so it depends on this list not shrinking
    // with the root.
    const Tessel::ElementList read = root->getAllChildren();
    QCOMPARE(int(read->size()), count);
    std::string broken = XmlTreeDiff::linkFault(treeOf(root));
    QVERIFY2(broken.empty(), broken.c_str());

    // Every third element goes, from every block; the others keep their address.
    std::set<const TesselElement*> freed;
    std::vector<TesselElement*> kept;
    for (int i = 0; i < count; ++i) {
        TesselElement* element = read->at(std::size_t(i));
        QCOMPARE(element->getChild(0)->getParent(), element);
        if (i % 3 == 0) {
            freed.insert(element);
            // The child has to be asked for before removeChild(), since both the element and its
            // child are gone afterwards.
            freed.insert(element->getChild(0));
            root->removeChild(element);
        } else {
            kept.push_back(element);
        }
    }
    // Compares pointers in order, which proves that the remaining elements neither moved nor
    // changed places.
    QCOMPARE(*root->getAllChildren(), kept);
    broken = XmlTreeDiff::linkFault(treeOf(root));
    QVERIFY2(broken.empty(), broken.c_str());

    // New elements take the freed slots and go last, in their order.
    QByteArray written = "<SET>";
    for (int i = 0; i < count; ++i)
        if (i % 3 != 0)
            written += "<E i=\"" + QByteArray::number(i) + "\"><F/></E>";
    for (int i = 0; i < count / 3; ++i) {
        TesselElement* added = root->addChild("G");
        TesselElement* below = added->addChild("H");
        below->setAttribute("h", i);
        // The removals freed 2000 elements with one child each, 4000 slots, and the loop makes
        // 2000 G and 2000 H, exactly as many. A new node anywhere else means that a freed slot was
        // missed.
        QVERIFY2(freed.count(added) && freed.count(below), "a new node outside the freed slots");
        written += "<G><H h=\"" + QByteArray::number(i) + "\"/></G>";
    }
    broken = XmlTreeDiff::linkFault(treeOf(root));
    QVERIFY2(broken.empty(), broken.c_str());
    QCOMPARE(buffer(root.get()), written + "</SET>");
    // 6000 - 2000 = 4000 elements were kept at the indexes 0 to 3999, so index 4000 is the first
    // G, whose H carries 0.
    QCOMPARE(root->getChild(count - count / 3)->getChild(0)->getAttribute("h"), "0");

    // Taken from the end, down to none.
    while (root->getChildCount() > 0)
        root->removeChild(root->getChild(root->getChildCount() - 1));
    broken = XmlTreeDiff::linkFault(treeOf(root));
    QVERIFY2(broken.empty(), broken.c_str());
    QCOMPARE(buffer(root.get()), QByteArray("<SET/>"));
}

void tst_TesselReader::largeDocumentGrowsAfterItsRead()
{
    // Enough nodes and attributes that their blocks come from the large
    // pieces the tree maps, whose room left at the read's end goes back.
    const std::size_t mappedBefore = XmlTree::mappedBytes();
    const int count = 9000;
    QByteArray xml = "<SET>";
    for (int i = 0; i < count; ++i)
        xml += "<E a=\"" + QByteArray::number(i) + "\" b=\"x\"/>";
    xml += "</SET>";
    {
        // The inner block ends the life of the handle before the count is compared; with the root
        // still alive the mapped bytes could not be back at the start.
        Handle root = readBy(Fast, xml);
        QVERIFY(root);
        QVERIFY(XmlTree::mappedBytes() > mappedBefore);

        // Nodes and attributes made after the read take new room.
        QByteArray written = xml.left(xml.size() - 6);
        for (int i = 0; i < count; ++i) {
            root->addChild("G")->setAttribute("g", i);
            written += "<G g=\"" + QByteArray::number(i) + "\"/>";
        }
        const std::string broken = XmlTreeDiff::linkFault(treeOf(root));
        QVERIFY2(broken.empty(), broken.c_str());
        QCOMPARE(root->getChild(count - 1)->getAttribute("a"), "8999");
        // 9000 read elements are followed by 9000 new ones, so index 17999 is the last G. Together
        // with the line above, this checks the end of both the old and the new room.
        QCOMPARE(root->getChild(2 * count - 1)->getAttribute("g"), "8999");
        QCOMPARE(buffer(root.get()), written + "</SET>");
    }
    QCOMPARE(XmlTree::mappedBytes(), mappedBefore);

    // A text of megabytes is read in a buffer of its own mapping, which goes
    // with the tree, also when the text is left to pugixml after all.
    const QByteArray large = "<SET V=\"" + QByteArray(5 << 20, 'v') + "\"/>";
    // The second text has characters behind the root, which the fast reader does not accept, so it
    // is given up only after the five megabytes before them were read.
    for (const QByteArray& text : {large, large + "after the root"}) {
        std::string error;
        Handle read = TesselInterface::readFromBuffer(text.constData(), &error);
        QVERIFY2(read, error.c_str());
        // 5 << 20 is 5242880 characters; the length shows that the long value came through whole
        // on both ways.
        QCOMPARE(std::strlen(read->getAttribute("V")), std::size_t(5 << 20));
        // The handle has to let go of the tree here, since the next line expects its mapped bytes
        // to be returned.
        read.reset();
        QCOMPARE(XmlTree::mappedBytes(), mappedBefore);
    }
}

// Makes a main() with a QCoreApplication, so the test needs no display. The class with Q_OBJECT
// stands in this source file, so moc's output has to be included below it, or its meta-object
// would be missing when linking.
QTEST_GUILESS_MAIN(tst_TesselReader)
#include "tst_TesselReader.moc"
