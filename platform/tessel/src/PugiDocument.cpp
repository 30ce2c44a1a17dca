#include "PugiDocument.h"

#include <cstring>
#include <string>

namespace Tessel {

namespace {

ElementList newList()
{
    return ElementList(new std::vector<TesselElement*>());
}

bool isElement(const pugi::xml_node& node)
{
    return node.type() == pugi::node_element;
}

struct DocumentDeleter
{
    PugiDocument* document;
    void operator()(TesselElement*) const { delete document; }
};

} // namespace

PugiElement* PugiDocument::wrap(pugi::xml_node node)
{
    if (!node)
        return nullptr;
    std::unique_ptr<PugiElement>& slot = m_elements[node.internal_object()];
    if (!slot)
        slot.reset(new PugiElement(this, node));
    return slot.get();
}

void PugiDocument::forget(pugi::xml_node top)
{
    if (!top || m_elements.empty())
        return;
    // Walk the subtree without recursion: documents may nest very deeply.
    pugi::xml_node node = top;
    for (;;) {
        if (isElement(node))
            m_elements.erase(node.internal_object());
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node != top && !node.next_sibling())
            node = node.parent();
        if (node == top)
            break;
        node = node.next_sibling();
    }
}

boost::shared_ptr<TesselElement> PugiDocument::adopt(std::unique_ptr<PugiDocument> document)
{
    PugiElement* root = document->wrap(document->xml.document_element());
    if (!root)
        return boost::shared_ptr<TesselElement>();
    PugiDocument* owned = document.release();
    return boost::shared_ptr<TesselElement>(root, DocumentDeleter{owned});
}

void PugiElement::removeAttribute(const char* name)
{
    if (name)
        m_node.remove_attribute(name);
}

void PugiElement::setAttribute(const char* name, int value)
{
    setAttribute(name, std::to_string(value).c_str());
}

void PugiElement::setAttribute(const char* name, const char* value)
{
    if (!name || !*name)
        return;
    pugi::xml_attribute attribute = m_node.attribute(name);
    if (!attribute)
        attribute = m_node.append_attribute(name);
    attribute.set_value(value ? value : "");
}

TesselElement* PugiElement::addChild(const char* tag)
{
    return m_document->wrap(m_node.append_child(tag ? tag : ""));
}

void PugiElement::removeChild(TesselElement* child)
{
    PugiElement* element = dynamic_cast<PugiElement*>(child);
    if (!element || element->m_document != m_document || element->m_node.parent() != m_node)
        return;
    const pugi::xml_node node = element->m_node;
    m_document->forget(node);
    m_node.remove_child(node);
}

void PugiElement::removeChildren(const char* tag)
{
    if (!tag)
        return;
    pugi::xml_node child = m_node.child(tag);
    while (child) {
        const pugi::xml_node next = child.next_sibling(tag);
        m_document->forget(child);
        m_node.remove_child(child);
        child = next;
    }
}

const char* PugiElement::getTag()
{
    return m_node.name();
}

const char* PugiElement::getText()
{
    return m_node.child_value();
}

const char* PugiElement::getAttribute(const char* name)
{
    if (!name)
        return nullptr;
    const pugi::xml_attribute attribute = m_node.attribute(name);
    return attribute ? attribute.value() : nullptr;
}

TesselElement* PugiElement::getParent()
{
    const pugi::xml_node parent = m_node.parent();
    return isElement(parent) ? m_document->wrap(parent) : nullptr;
}

ElementList PugiElement::getAllChildren()
{
    ElementList list = newList();
    for (pugi::xml_node child = m_node.first_child(); child; child = child.next_sibling())
        if (isElement(child))
            list->push_back(m_document->wrap(child));
    return list;
}

int PugiElement::getChildCount()
{
    int count = 0;
    for (pugi::xml_node child = m_node.first_child(); child; child = child.next_sibling())
        if (isElement(child))
            ++count;
    return count;
}

TesselElement* PugiElement::getChild(int index)
{
    if (index < 0)
        return nullptr;
    for (pugi::xml_node child = m_node.first_child(); child; child = child.next_sibling()) {
        if (!isElement(child))
            continue;
        if (index-- == 0)
            return m_document->wrap(child);
    }
    return nullptr;
}

ElementList PugiElement::getChildren(const char* tag)
{
    ElementList list = newList();
    if (!tag)
        return list;
    for (pugi::xml_node child = m_node.child(tag); child; child = child.next_sibling(tag))
        list->push_back(m_document->wrap(child));
    return list;
}

ElementList PugiElement::selectElements(const Sova::StringBase<char>& query)
{
    const std::string& text = query.str();

    // "TAG[(@ATTR = VALUE)]": the value is everything after the first " = "
    // up to the final ")]", taken literally.
    const std::string open = "[(@";
    const std::string close = ")]";
    const std::string equals = " = ";
    const std::size_t bracket = text.find(open);
    if (bracket != std::string::npos) {
        ElementList list = newList();
        if (text.size() < bracket + open.size() + close.size()
            || text.compare(text.size() - close.size(), close.size(), close) != 0)
            return list;
        const std::size_t nameStart = bracket + open.size();
        const std::size_t equalsAt = text.find(equals, nameStart);
        if (equalsAt == std::string::npos || equalsAt + equals.size() > text.size() - close.size())
            return list;
        const std::string tag = text.substr(0, bracket);
        const std::string name = text.substr(nameStart, equalsAt - nameStart);
        const std::string value = text.substr(equalsAt + equals.size(),
                                              text.size() - close.size() - equalsAt - equals.size());
        if (tag.empty() || name.empty())
            return list;
        for (pugi::xml_node child = m_node.child(tag.c_str()); child;
             child = child.next_sibling(tag.c_str())) {
            const pugi::xml_attribute attribute = child.attribute(name.c_str());
            if (attribute && value == attribute.value())
                list->push_back(m_document->wrap(child));
        }
        return list;
    }

    // "TAG1/TAG2"
    const std::size_t slash = text.find('/');
    ElementList list = newList();
    if (slash == std::string::npos || slash == 0 || slash + 1 >= text.size()
        || text.find('/', slash + 1) != std::string::npos)
        return list;
    const std::string first = text.substr(0, slash);
    const std::string second = text.substr(slash + 1);
    for (pugi::xml_node child = m_node.child(first.c_str()); child;
         child = child.next_sibling(first.c_str()))
        for (pugi::xml_node grandChild = child.child(second.c_str()); grandChild;
             grandChild = grandChild.next_sibling(second.c_str()))
            list->push_back(m_document->wrap(grandChild));
    return list;
}

} // namespace Tessel
