// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "XmlPugiBridge.h"

#include "XmlNameTable.h"
#include "XmlTree.h"

#include <cstring>
#include <vector>

namespace Tessel {

namespace {

// Copies whole documents between pugixml's tree and XmlTree, in both directions. copyOf() and
// appendCopy() each copy a single node with its attributes, while the walks around them visit
// parents before children and keep the parents still open on a stack. Strings are copied on the
// way in and on the way out, so neither tree points into the other afterwards.
const char* kept(XmlTree& tree, const char* text)
{
    return tree.keepString(text, std::strlen(text));
}

// The table's copy of an attribute's name, or one kept by the tree.
const char* keptName(XmlTree& tree, const char* name)
{
    const std::size_t length = std::strlen(name);
    // Null for a name over 255 bytes or when the table is full. The tree's copy then serves
    // instead, and goes when the tree does.
    const char* interned = NameTable::intern(name, length);
    return interned ? interned : tree.keepString(name, length);
}

// Returns the node unlinked; the caller must append it. What it holds depends on its kind, and
// appendCopy() makes the same choice in reverse.
XmlNode* copyOf(const pugi::xml_node& source, XmlTree& tree)
{
    XmlKind kind = XmlKind::Element;
    switch (source.type()) {
    case pugi::node_pcdata: kind = XmlKind::Text; break;
    case pugi::node_cdata: kind = XmlKind::CData; break;
    case pugi::node_comment: kind = XmlKind::Comment; break;
    case pugi::node_pi: kind = XmlKind::Pi; break;
    case pugi::node_declaration: kind = XmlKind::Declaration; break;
    case pugi::node_doctype: kind = XmlKind::Doctype; break;
    default: break;
    }
    XmlNode* node = tree.newNode(kind);
    if (kind == XmlKind::Element || kind == XmlKind::Pi || kind == XmlKind::Declaration)
        node->name = kept(tree, source.name());
    // A processing instruction passes both tests: <?a b?> gets the name "a" and the value "b".
    if (kind != XmlKind::Element && kind != XmlKind::Declaration)
        node->value = kept(tree, source.value());
    // Counted first because the room is taken as one array of fixed length, which a second pass
    // fills in document order.
    std::size_t count = 0;
    for (pugi::xml_attribute attribute = source.first_attribute(); attribute; attribute = attribute.next_attribute())
        ++count;
    // In pugixml the kinds given a value above have no attributes, so their value is left as set.
    if (count > 0) {
        XmlAttribute* list = tree.attributeRoom(nullptr, 0, count);
        std::size_t i = 0;
        for (pugi::xml_attribute attribute = source.first_attribute(); attribute;
             attribute = attribute.next_attribute())
            list[i++] = XmlAttribute{keptName(tree, attribute.name()), kept(tree, attribute.value())};
        node->attributes = list;
        node->attributeCount = static_cast<std::uint32_t>(count);
    }
    return node;
}

pugi::xml_node_type typeOf(XmlKind kind)
{
    switch (kind) {
    case XmlKind::Element: return pugi::node_element;
    case XmlKind::Text: return pugi::node_pcdata;
    case XmlKind::CData: return pugi::node_cdata;
    case XmlKind::Comment: return pugi::node_comment;
    case XmlKind::Pi: return pugi::node_pi;
    case XmlKind::Declaration: return pugi::node_declaration;
    case XmlKind::Doctype: return pugi::node_doctype;
    // Marks a node on the tree's free list, which no walk reaches since destroy() unlinks it
    // first.
    case XmlKind::Free: break;
    }
    return pugi::node_null;
}

pugi::xml_node appendCopy(const XmlNode* source, pugi::xml_node parent)
{
    pugi::xml_node node = parent.append_child(typeOf(source->kind));
    if (source->kind == XmlKind::Element || source->kind == XmlKind::Pi || source->kind == XmlKind::Declaration)
        node.set_name(source->name);
    // pugixml refuses a value on an element and a name on a text, so each is set only where the
    // kind has one.
    if (source->kind != XmlKind::Element && source->kind != XmlKind::Declaration)
        node.set_value(source->value);
    for (std::uint32_t i = 0; i < source->attributeCount; ++i)
        node.append_attribute(source->attributes[i].name).set_value(source->attributes[i].value);
    return node;
}

} // namespace

void copyFromPugi(const pugi::xml_document& document, XmlTree& tree)
{
    // Pre-order without recursion: documents may nest very deeply.
    std::vector<XmlNode*> parents;
    // Null stands for the top level, as append() takes it.
    XmlNode* parent = nullptr;
    pugi::xml_node node = document.first_child();
    while (node) {
        XmlNode* copy = copyOf(node, tree);
        tree.append(parent, copy);
        if (node.first_child()) {
            parents.push_back(parent);
            parent = copy;
            node = node.first_child();
            continue;
        }
        // Climbs until a node has a next sibling, taking one parent off the stack per level. In
        // <a><b/></a><c/>, b has none, so the walk returns to a, restores the null parent and goes
        // on to c at the top level.
        while (!node.next_sibling()) {
            node = node.parent();
            // Tested before the pop: top-level nodes have no entry on the stack, so it is empty
            // here.
            if (node == document)
                return;
            parent = parents.back();
            parents.pop_back();
        }
        node = node.next_sibling();
    }
}

void copyToPugi(const XmlNode* top, pugi::xml_node parent)
{
    std::vector<pugi::xml_node> parents;
    const XmlNode* node = top;
    while (node) {
        const pugi::xml_node copy = appendCopy(node, parent);
        if (node->firstChild()) {
            parents.push_back(parent);
            parent = copy;
            node = node->firstChild();
            continue;
        }
        // Stops at top, where the stack is empty again, so nothing above it is visited.
        while (node != top && !node->nextSibling()) {
            node = node->parent();
            parent = parents.back();
            parents.pop_back();
        }
        // Ends at top even when it has siblings; the overload below steps through those itself.
        node = node == top ? nullptr : node->nextSibling();
    }
}

void copyToPugi(const XmlTree& tree, pugi::xml_document& document)
{
    for (const XmlNode* node = tree.firstTop(); node; node = node->nextSibling())
        copyToPugi(node, document);
}

} // namespace Tessel
