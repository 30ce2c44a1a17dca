// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

// Attributes looked up by a name resolved once: the same answers as by their
// text, whichever way a document came to be, through changes, on several
// threads at once, and once the process's name table has no room left.
#include <Tessel/TesselElement.h>
#include <Tessel/TesselInterface.h>
#include <Tessel/TesselName.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using Tessel::TesselElement;
using Tessel::TesselInterface;
using Tessel::TesselName;
typedef boost::shared_ptr<TesselElement> Handle;

class tst_TesselName : public QObject
{
    Q_OBJECT
private slots:
    void lookupAgreesWithText_data();
    void lookupAgreesWithText();
    void lookupFollowsChanges_data();
    void lookupFollowsChanges();
    void threadsResolveToOneCopy();
    void namesInOneSlotStayApart();
    // Fills the process's name table: keep it last.
    void fullTableLooksUpByText_data();
    void fullTableLooksUpByText();
};

namespace {

// How a document comes to be.
enum Origin
{
    FastReader, // a text the one-pass reader reads
    Fallback, // a text it leaves to pugixml (a CDATA section)
    File, // a file, read in place
    Made // createElement, addChild and setAttribute
};

const char* const kDocument = "<SET ID=\"root\" CLASS=\"DESIGN\">"
                              "<SET ID=\"m\" CLASS=\"MODULE\" NAME=\"Module\">"
                              "<VARIABLE VIEWDISP=\"Name\" VIEWTYPE=\"HEADER\" VALUE=\"m\"/>"
                              "<VARIABLE VIEWDISP=\"Unit\" VALUE=\"bits\"/>"
                              "<VARIABLE VALUE=\"x\" VIEWDISP=\"Value\" IS_LABELED=\"TRUE\"/>"
                              "</SET>"
                              "<SET ID=\"r\" ROW_INDEX=\"0\" IDX=\"prefix\"/>"
                              "</SET>";

// kDocument as \a origin makes it, with a CDATA section where the fallback reads it.
Handle documentBy(Origin origin, QTemporaryDir& dir)
{
    if (origin == Made) {
        typedef std::vector<std::pair<const char*, const char*> > Attributes;
        const auto set = [](TesselElement* element, const Attributes& attributes) {
            for (const auto& attribute : attributes)
                element->setAttribute(attribute.first, attribute.second);
            return element;
        };
        Handle root = TesselInterface::createElement("SET");
        set(root.get(), {{"ID", "root"}, {"CLASS", "DESIGN"}});
        TesselElement* module = set(root->addChild("SET"), {{"ID", "m"}, {"CLASS", "MODULE"}, {"NAME", "Module"}});
        set(module->addChild("VARIABLE"), {{"VIEWDISP", "Name"}, {"VIEWTYPE", "HEADER"}, {"VALUE", "m"}});
        set(module->addChild("VARIABLE"), {{"VIEWDISP", "Unit"}, {"VALUE", "bits"}});
        set(module->addChild("VARIABLE"), {{"VALUE", "x"}, {"VIEWDISP", "Value"}, {"IS_LABELED", "TRUE"}});
        TesselElement* row = set(root->addChild("SET"), {{"ID", "r"}});
        row->setAttribute("ROW_INDEX", 0);
        row->setAttribute("IDX", "prefix");
        return root;
    }
    std::string text = kDocument;
    if (origin == Fallback)
        text.insert(text.size() - 6, "<![CDATA[c]]>");
    std::string error;
    Handle root;
    if (origin == File) {
        const QString path = dir.filePath(QStringLiteral("names.xml"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text.c_str()) != qint64(text.size()))
            return Handle();
        file.close();
        root = TesselInterface::readFromFile(QFile::encodeName(path).constData(), &error);
    } else {
        root = TesselInterface::readFromBuffer(text.c_str(), &error);
    }
    if (!root)
        qWarning("fixture not read: %s", error.c_str());
    return root;
}

void addOrigins()
{
    QTest::addColumn<int>("origin");
    QTest::newRow("read by the one-pass reader") << int(FastReader);
    QTest::newRow("read by pugixml") << int(Fallback);
    QTest::newRow("read from a file") << int(File);
    QTest::newRow("made with createElement") << int(Made);
}

std::vector<TesselElement*> elementsBelow(TesselElement* root)
{
    std::vector<TesselElement*> all{root};
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Tessel::ElementList children = all[i]->getAllChildren();
        all.insert(all.end(), children->begin(), children->end());
    }
    return all;
}

// "" when every element of \a root answers \a names alike by text and by
// resolved name, else the first that does not.
QString disagreement(TesselElement* root, const std::vector<TesselName>& names)
{
    for (TesselElement* element : elementsBelow(root)) {
        for (const TesselName& name : names) {
            const char* byText = element->getAttribute(name.text());
            const char* byName = element->getNamedAttribute(name);
            if (byText != byName)
                return QStringLiteral("%1 of <%2 ID=%3>: \"%4\" by text, \"%5\" by name")
                    .arg(QString::fromUtf8(name.text()), QString::fromUtf8(element->getTag()),
                         QString::fromUtf8(element->getAttribute("ID")),
                         QString::fromUtf8(byText ? byText : "(none)"), QString::fromUtf8(byName ? byName : "(none)"));
        }
    }
    return QString();
}

// A name no document of this process has held yet.
std::string freshName(const char* stem)
{
    static std::atomic<int> counter{0};
    return std::string(stem) + "_" + std::to_string(counter++);
}

std::vector<TesselName> resolved(const std::vector<std::string>& texts)
{
    std::vector<TesselName> names;
    for (const std::string& text : texts)
        names.emplace_back(text.c_str());
    return names;
}

// The names of kDocument, names that begin like them, and none at all.
const std::vector<std::string> kNames{"ID", "CLASS", "NAME", "VIEWDISP", "VIEWTYPE", "VALUE", "IS_LABELED",
                                      "ROW_INDEX", "IDX", "I", "IDXY", "VALUES", "", "ABSENT"};

} // namespace

void tst_TesselName::lookupAgreesWithText_data()
{
    addOrigins();
}

void tst_TesselName::lookupAgreesWithText()
{
    QFETCH(int, origin);
    // Resolved before any document holds it.
    const TesselName early(freshName("EARLY").c_str());
    QTemporaryDir dir;
    const Handle root = documentBy(Origin(origin), dir);
    QVERIFY(root);

    std::vector<TesselName> names = resolved(kNames);
    names.push_back(early);
    names.emplace_back(nullptr);
    const QString differs = disagreement(root.get(), names);
    QVERIFY2(differs.isEmpty(), qPrintable(differs));

    // The answers themselves, not only their agreement.
    TesselElement* module = root->getChild(0);
    QCOMPARE(module->getNamedAttribute(TesselName("NAME")), "Module");
    QCOMPARE(module->getChild(2)->getNamedAttribute(TesselName("VIEWDISP")), "Value");
    QCOMPARE(module->getChild(1)->getNamedAttribute(TesselName("VIEWTYPE")), nullptr);
    QCOMPARE(root->getChild(1)->getNamedAttribute(TesselName("IDX")), "prefix");
    QCOMPARE(root->getChild(1)->getNamedAttribute(TesselName("ID")), "r");
    QCOMPARE(root->getNamedAttribute(early), nullptr);
}

void tst_TesselName::lookupFollowsChanges_data()
{
    addOrigins();
}

void tst_TesselName::lookupFollowsChanges()
{
    QFETCH(int, origin);
    const std::string lateText = freshName("LATE");
    const TesselName late(lateText.c_str());
    QTemporaryDir dir;
    const Handle root = documentBy(Origin(origin), dir);
    QVERIFY(root);
    TesselElement* module = root->getChild(0);
    TesselElement* variable = module->getChild(0);
    std::vector<TesselName> names = resolved(kNames);
    names.push_back(late);

    // A name resolved before the document, set on elements as read.
    variable->setAttribute(lateText.c_str(), "late");
    root->setAttribute(lateText.c_str(), 7);
    QCOMPARE(variable->getNamedAttribute(late), "late");
    QCOMPARE(root->getNamedAttribute(late), "7");
    // Values replaced, and the names read beside them still found.
    variable->setAttribute("VALUE", "changed");
    QCOMPARE(variable->getNamedAttribute(TesselName("VALUE")), "changed");
    QCOMPARE(variable->getNamedAttribute(TesselName("VIEWDISP")), "Name");
    QString differs = disagreement(root.get(), names);
    QVERIFY2(differs.isEmpty(), qPrintable(differs));

    // Removed, set again, and a name set before it is first resolved.
    variable->removeAttribute("VIEWDISP");
    variable->removeAttribute(lateText.c_str());
    module->removeAttribute("ID");
    QCOMPARE(variable->getNamedAttribute(TesselName("VIEWDISP")), nullptr);
    QCOMPARE(variable->getNamedAttribute(late), nullptr);
    QCOMPARE(module->getNamedAttribute(TesselName("CLASS")), "MODULE");
    module->setAttribute("ID", "again");
    const std::string firstText = freshName("SET_FIRST");
    module->getChild(1)->setAttribute(firstText.c_str(), "first");
    const TesselName first(firstText.c_str());
    QCOMPARE(module->getNamedAttribute(TesselName("ID")), "again");
    QCOMPARE(module->getChild(1)->getNamedAttribute(first), "first");
    names.push_back(first);
    differs = disagreement(root.get(), names);
    QVERIFY2(differs.isEmpty(), qPrintable(differs));

    // A copy of the document read back finds them all the same way.
    const Handle again = TesselInterface::readFromBuffer(TesselInterface::writeToBuffer(root).c_str());
    QVERIFY(again);
    QCOMPARE(again->getChild(0)->getChild(1)->getNamedAttribute(first), "first");
    differs = disagreement(again.get(), names);
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
}

void tst_TesselName::threadsResolveToOneCopy()
{
    // Several threads resolve the same new names at once, then read documents
    // that hold them and change them; each name must come to one copy.
    const int kThreads = 4;
    std::vector<std::string> texts;
    std::vector<std::string> readFirst; // met first in a document
    for (int i = 0; i < 1000; ++i) {
        texts.push_back(freshName("THREADS"));
        readFirst.push_back(freshName("THREADS_READ"));
    }
    std::vector<std::vector<const char*> > copies(kThreads);
    std::vector<QString> faults(kThreads);
    std::atomic<int> waiting{kThreads};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            --waiting;
            while (waiting > 0) {
            }
            // All at once, in the same order, so that they meet on new names.
            for (const std::string& text : texts)
                copies[t].push_back(TesselName(text.c_str()).interned());
            std::string xml = "<SET>";
            for (std::size_t i = 0; i < texts.size(); ++i)
                xml += "<V " + readFirst[i] + "='r' " + texts[(i + static_cast<std::size_t>(t) * 50) % texts.size()]
                    + "=\"" + std::to_string(t) + "\"/>";
            xml += "</SET>";
            const Handle root = TesselInterface::readFromBuffer(xml.c_str());
            if (!root) {
                faults[t] = QStringLiteral("not read");
                return;
            }
            root->getChild(0)->setAttribute(texts[0].c_str(), "set");
            std::vector<TesselName> names = resolved(texts);
            for (const std::string& text : readFirst)
                names.emplace_back(text.c_str());
            faults[t] = disagreement(root.get(), names);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (const QString& fault : faults)
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    for (const std::string& text : texts) {
        const char* copy = TesselName(text.c_str()).interned();
        QVERIFY(copy);
        QCOMPARE(copy, text.c_str());
        for (const std::vector<const char*>& seen : copies)
            for (const char* other : seen)
                QVERIFY(other == copy || std::strcmp(other, copy) != 0);
    }
}

void tst_TesselName::namesInOneSlotStayApart()
{
    // The table's hash (32-bit FNV-1a) and its 2^14 slots, to put a name and
    // a longer one that starts with it into one slot.
    auto slotOf = [](const std::string& text) {
        std::uint32_t hash = 2166136261u;
        for (const char c : text)
            hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
        return hash & ((1u << 14) - 1);
    };
    const std::string shortFirst = freshName("SLOT_A");
    const std::string longFirst = freshName("SLOT_B");
    std::string longer[2];
    for (int pair = 0; pair < 2; ++pair) {
        const std::string& prefix = pair == 0 ? shortFirst : longFirst;
        for (int i = 0; longer[pair].empty(); ++i) {
            QVERIFY(i < 10000000);
            const std::string candidate = prefix + "_" + std::to_string(i);
            if (slotOf(candidate) == slotOf(prefix))
                longer[pair] = candidate;
        }
    }
    // One pair resolved the shorter name first, the other the longer one.
    const TesselName a(shortFirst.c_str());
    const TesselName aLonger(longer[0].c_str());
    const TesselName bLonger(longer[1].c_str());
    const TesselName b(longFirst.c_str());
    for (const TesselName* name : {&a, &aLonger, &bLonger, &b})
        QVERIFY(name->interned());
    QCOMPARE(a.text(), shortFirst.c_str());
    QCOMPARE(aLonger.text(), longer[0].c_str());
    QCOMPARE(b.text(), longFirst.c_str());
    QCOMPARE(bLonger.text(), longer[1].c_str());
    QVERIFY(a.text() != aLonger.text() && b.text() != bLonger.text());

    const std::string xml = "<SET " + shortFirst + "='1' " + longer[0] + "='2' " + longer[1] + "='3' " + longFirst
                            + "='4'/>";
    const Handle root = TesselInterface::readFromBuffer(xml.c_str());
    QVERIFY(root);
    QCOMPARE(root->getNamedAttribute(a), "1");
    QCOMPARE(root->getNamedAttribute(aLonger), "2");
    QCOMPARE(root->getNamedAttribute(bLonger), "3");
    QCOMPARE(root->getNamedAttribute(b), "4");
}

void tst_TesselName::fullTableLooksUpByText_data()
{
    addOrigins();
}

void tst_TesselName::fullTableLooksUpByText()
{
    QFETCH(int, origin);
    // Names without end, as a hostile document could hold, until the table
    // takes no more; one name taken before that, on the first row.
    static const std::string before = freshName("BEFORE_FULL");
    static const TesselName kept(before.c_str());
    QVERIFY(kept.interned());
    int added = 0;
    while (TesselName(freshName("FILL").c_str()).interned())
        QVERIFY2(++added < 1000000, "the name table takes names without end");

    const std::string lateText = freshName("AFTER_FULL");
    const TesselName late(lateText.c_str());
    QVERIFY(!late.interned());
    QCOMPARE(late.text(), lateText.c_str());
    const TesselName copied = late;
    QCOMPARE(copied.text(), lateText.c_str());
    QCOMPARE(TesselName(std::string(300, 'L').c_str()).text(), std::string(300, 'L').c_str());

    // Documents still get names the table has and names it has not.
    QTemporaryDir dir;
    const Handle root = documentBy(Origin(origin), dir);
    QVERIFY(root);
    TesselElement* variable = root->getChild(0)->getChild(0);
    const std::string readText = freshName("READ_FULL");
    variable->setAttribute(readText.c_str(), "r");
    variable->setAttribute(lateText.c_str(), "late");
    variable->setAttribute(before.c_str(), "kept");
    const Handle again = TesselInterface::readFromBuffer(TesselInterface::writeToBuffer(root).c_str());
    QVERIFY(again);
    for (TesselElement* document : {root.get(), again.get()}) {
        TesselElement* element = document->getChild(0)->getChild(0);
        QCOMPARE(element->getNamedAttribute(late), "late");
        QCOMPARE(element->getNamedAttribute(copied), "late");
        QCOMPARE(element->getNamedAttribute(kept), "kept");
        QCOMPARE(element->getNamedAttribute(TesselName(readText.c_str())), "r");
        QCOMPARE(element->getNamedAttribute(TesselName("VIEWDISP")), "Name");
        std::vector<TesselName> names = resolved(kNames);
        names.push_back(late);
        names.push_back(kept);
        const QString differs = disagreement(document, names);
        QVERIFY2(differs.isEmpty(), qPrintable(differs));
    }

    // Names the table could not take come and go with the element.
    variable->removeAttribute(lateText.c_str());
    variable->setAttribute(lateText.c_str(), "back");
    QCOMPARE(variable->getNamedAttribute(late), "back");
    root->getChild(0)->removeChild(variable);
    QCOMPARE(root->getChild(0)->getChildCount(), 2);
}

QTEST_GUILESS_MAIN(tst_TesselName)
#include "tst_TesselName.moc"
