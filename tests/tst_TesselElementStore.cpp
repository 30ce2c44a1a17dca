// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

// The element objects of the XML layer: one object per element for the
// element's life, found again however many elements come and go, and the
// element lists that walks make by the thousand.
#include <Tessel/TesselInterface.h>

#include <QtTest>

#include <algorithm>
#include <set>
#include <string>
#include <thread>
#include <vector>

using Tessel::ElementList;
using Tessel::TesselElement;
using Tessel::TesselInterface;
typedef boost::shared_ptr<TesselElement> Handle;

// Checks elements by pointer identity: the tests build a document by parsing or with addChild(),
// keep raw element pointers, remove part of the tree and compare what fresh lookups return with
// the pointers kept. The root handle keeps the document alive, so the pointers are followed only
// while it is held. Two tests look at the lists instead: released after their document is gone, or
// on another thread than the one that made them.
class tst_TesselElementStore : public QObject
{
    Q_OBJECT
private slots:
    void getChildrenSkipsProcessingInstructions();
    void elementsKeepTheirObjectsWhileOthersGo_data();
    void elementsKeepTheirObjectsWhileOthersGo();
    void removedSubtreeLeavesTheRestFound();
    void listsOutliveTheirDocument();
    void listsMadeOnAnotherThread();
};

namespace {

// The handle is null when the text does not parse; the warning then carries the reader's message.
Handle parsed(const std::string& xml)
{
    std::string error;
    Handle root = TesselInterface::readFromBuffer(xml.c_str(), &error);
    if (!root)
        qWarning("fixture does not parse: %s", error.c_str());
    return root;
}

// Every element below \a root, parents before children, each reached anew.
std::vector<TesselElement*> allBelow(TesselElement* root)
{
    std::vector<TesselElement*> all;
    std::vector<TesselElement*> pending(1, root);
    while (!pending.empty()) {
        // Taking from the back visits the last child and its whole subtree first: <A><B/><C/></A>
        // gives A, C, B. The order depends on the tree alone, so two walks can be compared as
        // vectors.
        TesselElement* element = pending.back();
        pending.pop_back();
        all.push_back(element);
        const ElementList children = element->getAllChildren();
        pending.insert(pending.end(), children->begin(), children->end());
    }
    return all;
}

} // namespace

void tst_TesselElementStore::getChildrenSkipsProcessingInstructions()
{
    // The instruction's target and the comment's text both spell the tag that is looked up, so a
    // match by name alone, without regard to the kind of node, would count more than one.
    Handle root = parsed("<SET><?SET target?><SET ID=\"s\"/><!--SET--><VARIABLE/></SET>");
    QVERIFY(root);
    const ElementList sets = root->getChildren("SET");
    QCOMPARE(sets->size(), std::size_t(1));
    QCOMPARE(sets->front()->getAttribute("ID"), "s");
    QCOMPARE(root->getChildren("VARIABLE")->size(), std::size_t(1));
    QCOMPARE(root->selectElements(Sova::StringBase<char>("SET[(@ID = s)]"))->size(), std::size_t(1));
}

void tst_TesselElementStore::elementsKeepTheirObjectsWhileOthersGo_data()
{
    QTest::addColumn<int>("count");
    // A positive step removes the multiples of it, a negative one keeps them: 20 and 2 leave 10
    // children, 5000 and 3 leave 3333, 5000 and -7 leave 715. A step of 0 would divide by zero,
    // and 1 would leave no last child to compare.
    QTest::addColumn<int>("step");
    QTest::newRow("a few, every other") << 20 << 2;
    QTest::newRow("many, every third") << 5000 << 3;
    QTest::newRow("many, all but every seventh") << 5000 << -7;
}

// Elements are added and removed in large numbers, as recording view
// settings does again and again; the ones that stay are the same objects,
// and each is found under its parent and finds its parent.
void tst_TesselElementStore::elementsKeepTheirObjectsWhileOthersGo()
{
    QFETCH(int, count);
    QFETCH(int, step);
    Handle root = TesselInterface::createElement("ROOT");
    std::vector<TesselElement*> children;
    std::vector<TesselElement*> grandChildren;
    for (int round = 0; round < 3; ++round) {
        // Pointers from the round before are dropped ahead of removeChildren(), which takes away
        // the elements they point to. In the first round there is nothing to remove yet.
        children.clear();
        grandChildren.clear();
        root->removeChildren("C");
        QCOMPARE(root->getChildCount(), 0);
        for (int i = 0; i < count; ++i) {
            TesselElement* child = root->addChild("C");
            child->setAttribute("N", i);
            children.push_back(child);
            grandChildren.push_back(child->addChild("G"));
        }
        // Remove some, by object.
        std::vector<TesselElement*> kept;
        std::vector<TesselElement*> keptGrandChildren;
        for (int i = 0; i < count; ++i) {
            const bool removed = step > 0 ? i % step == 0 : i % -step != 0;
            if (removed) {
                root->removeChild(children[i]);
            } else {
                kept.push_back(children[i]);
                keptGrandChildren.push_back(grandChildren[i]);
            }
        }
        // The list comes in document order and kept was filled by rising index, so the two match
        // entry by entry; the size check comes first to keep the indexing below in range.
        const ElementList now = root->getChildren("C");
        QCOMPARE(now->size(), kept.size());
        for (std::size_t i = 0; i < kept.size(); ++i) {
            QCOMPARE((*now)[i], kept[i]);
            QCOMPARE(kept[i]->getParent(), root.get());
            QCOMPARE(kept[i]->getChild(0), keptGrandChildren[i]);
            QCOMPARE(keptGrandChildren[i]->getParent(), kept[i]);
        }
        QCOMPARE(root->getChild(int(kept.size()) - 1), kept.back());
    }
}

void tst_TesselElementStore::removedSubtreeLeavesTheRestFound()
{
    std::string xml = "<D>";
    for (int module = 0; module < 300; ++module) {
        xml += "<M ID=\"m" + std::to_string(module) + "\">";
        for (int leaf = 0; leaf < 8; ++leaf)
            xml += "<V/>";
        xml += "</M>";
    }
    xml += "</D>";
    Handle root = parsed(xml);
    QVERIFY(root);
    const std::vector<TesselElement*> before = allBelow(root.get());
    QCOMPARE(before.size(), std::size_t(1 + 300 * 9));

    // Take out every fifth module with all its leaves.
    const ElementList modules = root->getChildren("M");
    // Gathered while the modules are still in the tree, since their leaves are listed through
    // them. Indexes 0, 5, ... 295 make 60 modules, so 540 of the 2701 elements go and 2161 stay.
    std::set<TesselElement*> removed;
    for (std::size_t i = 0; i < modules->size(); i += 5) {
        removed.insert((*modules)[i]);
        const ElementList leaves = (*modules)[i]->getAllChildren();
        removed.insert(leaves->begin(), leaves->end());
    }
    std::vector<TesselElement*> expected;
    for (TesselElement* element : before)
        if (!removed.count(element))
            expected.push_back(element);
    // Indexes the list made before the first removal; one fetched anew in each pass would have
    // shifted by the modules already gone.
    for (std::size_t i = 0; i < modules->size(); i += 5)
        root->removeChild((*modules)[i]);
    // Whole subtrees went, so the rest keeps its relative order and the vectors must agree in
    // order as well as in content.
    QCOMPARE(allBelow(root.get()), expected);
    // New elements get objects of their own, never one of the remaining ones.
    TesselElement* added = root->addChild("M");
    QVERIFY(std::find(expected.begin(), expected.end(), added) == expected.end());
    QCOMPARE(root->getChild(root->getChildCount() - 1), added);
}

void tst_TesselElementStore::listsOutliveTheirDocument()
{
    // Declared outside the block so that the lists are still held when the root handle goes at its
    // end. From then on only their sizes may be read.
    std::vector<ElementList> lists;
    {
        Handle root = parsed("<A><B/><B/><C/></A>");
        QVERIFY(root);
        for (int i = 0; i < 100; ++i)
            lists.push_back(root->getChildren("B"));
    }
    // The document is gone; the lists still hold their (now dangling) entries.
    for (const ElementList& list : lists)
        QCOMPARE(list->size(), std::size_t(2));
    // Releases a hundred lists at once; the lookups after it must still give correct lists, among
    // them an empty, non-null one for a tag that no child has.
    lists.clear();
    Handle root = parsed("<A><B/></A>");
    QCOMPARE(root->getChildren("B")->size(), std::size_t(1));
    QCOMPARE(root->getChildren("C")->size(), std::size_t(0));
}

void tst_TesselElementStore::listsMadeOnAnotherThread()
{
    Handle root = parsed("<A><B/><B/></A>");
    QVERIFY(root);
    std::vector<ElementList> lists;
    // The thread uses lists and root by reference, so both must outlive it. It makes 200 lists and
    // releases 100 of them itself.
    std::thread maker([&] {
        for (int i = 0; i < 200; ++i)
            lists.push_back(root->getAllChildren());
        for (int i = 0; i < 100; ++i)
            lists.pop_back();
    });
    // Joining before lists is touched again is what makes its use here free of races, as no lock
    // guards it.
    maker.join();
    QCOMPARE(lists.size(), std::size_t(100));
    // The other 100 lists are released on this thread, after the one that made them has ended.
    lists.clear();
    QCOMPARE(root->getAllChildren()->size(), std::size_t(2));
}

QTEST_MAIN(tst_TesselElementStore)
#include "tst_TesselElementStore.moc"
