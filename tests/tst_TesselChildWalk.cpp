// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

// Walking the child elements one by one: the same elements in the same order
// as getAllChildren(), over every kind of node between them, whichever way a
// document came to be, and through the operations a host's own element class
// inherits.
#include <Tessel/TesselElement.h>
#include <Tessel/TesselInterface.h>

#include <QtTest>

#include <memory>
#include <string>
#include <vector>

using Tessel::TesselElement;
using Tessel::TesselInterface;
typedef boost::shared_ptr<TesselElement> Handle;

class tst_TesselChildWalk : public QObject
{
    Q_OBJECT
private slots:
    void walkMatchesList_data();
    void walkMatchesList();
    void walkFollowsChanges();
    void hostElementsWalkByDefault();
};

namespace {

// The child elements of \a parent as the walk finds them.
std::vector<TesselElement*> walked(TesselElement* parent)
{
    std::vector<TesselElement*> children;
    for (TesselElement* child = parent->getFirstChildElement(); child; child = child->getNextSiblingElement())
        children.push_back(child);
    return children;
}

// "" when the walk finds the listed children of every element below \a root, else where it does not.
QString disagreement(TesselElement* root)
{
    std::vector<TesselElement*> all{root};
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Tessel::ElementList listed = all[i]->getAllChildren();
        if (walked(all[i]) != *listed)
            return QStringLiteral("children of element %1 <%2>").arg(i).arg(QString::fromUtf8(all[i]->getTag()));
        all.insert(all.end(), listed->begin(), listed->end());
    }
    return QString();
}

// A host's own element: only the operations every element class must have.
class HostElement : public TesselElement
{
public:
    explicit HostElement(const char* tag, HostElement* parent = nullptr) : m_tag(tag), m_parent(parent) {}

    void removeAttribute(const char*) override {}
    void setAttribute(const char*, int) override {}
    void setAttribute(const char*, const char*) override {}
    TesselElement* addChild(const char* tag) override
    {
        m_children.emplace_back(new HostElement(tag, this));
        return m_children.back().get();
    }
    void removeChild(TesselElement*) override {}
    void removeChildren(const char*) override {}
    const char* getTag() override { return m_tag.c_str(); }
    const char* getText() override { return ""; }
    const char* getAttribute(const char*) override { return nullptr; }
    TesselElement* getParent() override { return m_parent; }
    Tessel::ElementList getAllChildren() override
    {
        Tessel::ElementList list(new std::vector<TesselElement*>());
        for (const auto& child : m_children)
            list->push_back(child.get());
        return list;
    }
    int getChildCount() override { return static_cast<int>(m_children.size()); }
    TesselElement* getChild(int index) override
    {
        return index >= 0 && index < getChildCount() ? m_children[std::size_t(index)].get() : nullptr;
    }
    Tessel::ElementList selectElements(const Sova::StringBase<char>&) override { return getAllChildren(); }
    Tessel::ElementList getChildren(const char*) override { return getAllChildren(); }

private:
    std::string m_tag;
    HostElement* m_parent;
    std::vector<std::unique_ptr<HostElement> > m_children;
};

} // namespace

void tst_TesselChildWalk::walkMatchesList_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("elements only") << QByteArray("<SET><SET><VARIABLE/><VARIABLE/></SET><SET/></SET>");
    QTest::newRow("no children") << QByteArray("<SET ID=\"a\"/>");
    // Text, comments and white space before, between and after the elements.
    QTest::newRow("other nodes between")
        << QByteArray("<!-- top --><SET>text<!-- c --><VARIABLE/>\n  <SET>t<SET/>t</SET><!-- last -->tail</SET>\n");
    QTest::newRow("only other nodes") << QByteArray("<SET>text<!-- c --></SET>");
    // Left to pugixml by the one-pass reader.
    QTest::newRow("read by pugixml")
        << QByteArray("<?xml version=\"1.0\"?><?pi x?><SET><![CDATA[c]]><VARIABLE/><?pi y?><SET><![CDATA[d]]></SET></SET>");
}

void tst_TesselChildWalk::walkMatchesList()
{
    QFETCH(QByteArray, text);
    std::string error;
    const Handle root = TesselInterface::readFromBuffer(text.constData(), &error);
    QVERIFY2(root, error.c_str());
    QCOMPARE(disagreement(root.get()), QString());
    // The root has no parent element, so no siblings, whatever stands beside it.
    QCOMPARE(root->getNextSiblingElement(), nullptr);
}

void tst_TesselChildWalk::walkFollowsChanges()
{
    std::string error;
    const Handle root = TesselInterface::readFromBuffer("<SET><A/>x<B/><C/><D/></SET>", &error);
    QVERIFY2(root, error.c_str());
    root->removeChild(root->getChild(0)); // the first
    root->removeChild(root->getChild(1)); // one between
    root->addChild("E");
    root->removeChildren("D");
    QCOMPARE(walked(root.get()).size(), std::size_t(2));
    QCOMPARE(disagreement(root.get()), QString());

    const Handle made = TesselInterface::createElement("SET");
    TesselElement* first = made->addChild("A");
    made->addChild("B")->addChild("C");
    QCOMPARE(disagreement(made.get()), QString());
    made->removeChild(first);
    QCOMPARE(made->getFirstChildElement(), made->getChild(0));
    QCOMPARE(disagreement(made.get()), QString());
}

void tst_TesselChildWalk::hostElementsWalkByDefault()
{
    HostElement root("SET");
    root.addChild("A");
    root.addChild("B")->addChild("C");
    root.addChild("D");
    QCOMPARE(disagreement(&root), QString());
    QCOMPARE(walked(&root).size(), std::size_t(3));
    QCOMPARE(root.getNextSiblingElement(), nullptr);
}

QTEST_GUILESS_MAIN(tst_TesselChildWalk)
#include "tst_TesselChildWalk.moc"
