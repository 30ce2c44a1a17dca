// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

// Compares two of the XML layer's node trees node for node: kinds, names,
// values and attributes in order. Used by the fuzz targets and the reader
// test; iterative, as documents may nest deeply.

#include "XmlNameTable.h"
#include "XmlTree.h"

#include <cstring>
#include <string>
#include <vector>

namespace XmlTreeDiff {

struct Options
{
    /// Compare the siblings of the two start nodes too (a whole document
    /// from XmlTree::firstTop); otherwise only the two subtrees.
    bool siblings = true;
    /// Leave text made only of white space out: a writer writes it as it
    /// is and the next read drops it, like indentation.
    bool skipBlankText = false;
    /// Compare comments without their spaces: the writer breaks up "--".
    bool commentsWithoutSpaces = false;
    /// Attributes may stand in another order: the faithful writer keeps one
    /// removed and set again in its old place.
    bool attributesInAnyOrder = false;
    /// The values of the first tree with entities of the document type put
    /// in, which pugixml leaves as written: their values are not compared.
    const Tessel::XmlTree* expandedIn = nullptr;
};

inline bool expanded(const char* value, const Options& options)
{
    if (!options.expandedIn)
        return false;
    for (const Tessel::XmlTree::Source::Expanded& e : options.expandedIn->source.expanded)
        if (e.value == value)
            return true;
    return false;
}

inline const char* kindName(Tessel::XmlKind kind)
{
    switch (kind) {
    case Tessel::XmlKind::Element: return "element";
    case Tessel::XmlKind::Text: return "text";
    case Tessel::XmlKind::CData: return "CDATA";
    case Tessel::XmlKind::Comment: return "comment";
    case Tessel::XmlKind::Pi: return "processing instruction";
    case Tessel::XmlKind::Declaration: return "declaration";
    case Tessel::XmlKind::Doctype: return "document type";
    case Tessel::XmlKind::Free: return "free slot";
    }
    return "?";
}

inline bool isBlankText(const Tessel::XmlNode* node)
{
    if (node->kind != Tessel::XmlKind::Text)
        return false;
    for (const char* c = node->text(); *c; ++c)
        if (*c != ' ' && *c != '\t' && *c != '\n' && *c != '\r')
            return false;
    return true;
}

inline const Tessel::XmlNode* kept(const Tessel::XmlNode* node, const Options& options)
{
    while (node && options.skipBlankText && isBlankText(node))
        node = node->nextSibling();
    return node;
}

inline std::string withoutSpaces(const char* text)
{
    std::string result;
    for (; *text; ++text)
        if (*text != ' ')
            result += *text;
    return result;
}

// "/SET/VARIABLE[2]/text": where \a node stands, for messages.
inline std::string pathOf(const Tessel::XmlNode* node)
{
    std::string path;
    for (; node; node = node->parent()) {
        int index = 1;
        for (const Tessel::XmlNode* before = node->previousSibling(); before; before = before->previousSibling())
            ++index;
        std::string step = node->kind == Tessel::XmlKind::Element ? std::string(node->name) : kindName(node->kind);
        path = "/" + step + "[" + std::to_string(index) + "]" + path;
    }
    return path.empty() ? "/" : path;
}

// Shows control characters, so that "\r" and "\n" differences can be seen.
inline std::string shown(const char* text)
{
    std::string result = "'";
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c) {
        if (*c < 0x20 || *c == 0x7f) {
            static const char digits[] = "0123456789abcdef";
            result += "\\x";
            result += digits[*c >> 4];
            result += digits[*c & 15];
        } else {
            result += static_cast<char>(*c);
        }
    }
    return result + "'";
}

// "" when the two nodes match on their own (children aside), else what differs.
inline std::string nodeDifference(const Tessel::XmlNode* a, const Tessel::XmlNode* b, const Options& options)
{
    // The path only when something differs: it costs the node's depth.
    if (a->kind != b->kind)
        return pathOf(a) + ": " + kindName(a->kind) + " and " + kindName(b->kind);
    if (std::strcmp(a->name, b->name) != 0)
        return pathOf(a) + ": names " + shown(a->name) + " and " + shown(b->name);
    const bool sameValue = a->kind == Tessel::XmlKind::Comment && options.commentsWithoutSpaces
                               ? withoutSpaces(a->text()) == withoutSpaces(b->text())
                               : std::strcmp(a->text(), b->text()) == 0 || expanded(a->text(), options);
    if (!sameValue)
        return pathOf(a) + ": values " + shown(a->text()) + " and " + shown(b->text());
    if (a->attributeCount != b->attributeCount)
        return pathOf(a) + ": " + std::to_string(a->attributeCount) + " and " + std::to_string(b->attributeCount)
               + " attributes";
    for (std::uint32_t i = 0; i < a->attributeCount; ++i) {
        const Tessel::XmlAttribute& x = a->attributes[i];
        std::uint32_t at = i;
        if (options.attributesInAnyOrder) {
            // The same occurrence of the name, should a name stand twice.
            std::uint32_t occurrence = 0;
            for (std::uint32_t before = 0; before < i; ++before)
                occurrence += std::strcmp(a->attributes[before].name, x.name) == 0;
            for (at = 0; at < b->attributeCount; ++at)
                if (std::strcmp(b->attributes[at].name, x.name) == 0 && occurrence-- == 0)
                    break;
            if (at == b->attributeCount)
                return pathOf(a) + ": attribute " + shown(x.name) + " only in the first";
        }
        const Tessel::XmlAttribute& y = b->attributes[at];
        if (std::strcmp(x.name, y.name) != 0)
            return pathOf(a) + ": attribute " + std::to_string(i + 1) + " named " + shown(x.name) + " and "
                   + shown(y.name);
        if (std::strcmp(x.value, y.value) != 0 && !expanded(x.value, options))
            return pathOf(a) + ": attribute " + x.name + ": " + shown(x.value) + " and " + shown(y.value);
    }
    return std::string();
}

/// "" when the trees from \a a and \a b hold the same nodes in the same
/// order, else where and how they first differ (paths are \a a's).
inline std::string difference(const Tessel::XmlNode* a, const Tessel::XmlNode* b, const Options& options = Options())
{
    a = kept(a, options);
    b = kept(b, options);
    if (!a || !b)
        return a || b ? std::string("one tree is empty") : std::string();
    int depth = 0;
    for (;;) {
        const std::string differs = nodeDifference(a, b, options);
        if (!differs.empty())
            return differs;

        const Tessel::XmlNode* childA = kept(a->firstChild(), options);
        const Tessel::XmlNode* childB = kept(b->firstChild(), options);
        if (childA || childB) {
            if (!childA || !childB)
                return pathOf(a) + ": children on one side only";
            a = childA;
            b = childB;
            ++depth;
            continue;
        }
        for (;;) {
            if (depth == 0 && !options.siblings)
                return std::string();
            const Tessel::XmlNode* nextA = kept(a->nextSibling(), options);
            const Tessel::XmlNode* nextB = kept(b->nextSibling(), options);
            if (nextA || nextB) {
                if (!nextA || !nextB)
                    return pathOf(a) + ": followed by a sibling on one side only";
                a = nextA;
                b = nextB;
                break;
            }
            if (depth == 0)
                return std::string();
            a = a->parent();
            b = b->parent();
            --depth;
        }
    }
}

/// "" when the links of \a tree agree with each other: every child names
/// its parent, the sibling chains run both ways and end at the first and
/// last child, only elements have children; else the first fault.
inline std::string linkFault(const Tessel::XmlTree& tree)
{
    std::vector<const Tessel::XmlNode*> stack;
    if ((tree.firstTop() && tree.firstTop()->previousSibling()) || (tree.lastTop() && tree.lastTop()->nextSibling())
        || !tree.firstTop() != !tree.lastTop())
        return "the ends of the document level";
    const Tessel::XmlNode* previous = nullptr;
    for (const Tessel::XmlNode* top = tree.firstTop(); top; top = top->nextSibling()) {
        if (top->parent() || top->previousSibling() != previous)
            return pathOf(top) + ": links at document level";
        previous = top;
        stack.push_back(top);
    }
    if (previous != tree.lastTop())
        return "the last node at document level";
    while (!stack.empty()) {
        const Tessel::XmlNode* node = stack.back();
        stack.pop_back();
        if (node->kind == Tessel::XmlKind::Free)
            return "a free slot in the tree";
        if (node->tree() != &tree)
            return pathOf(node) + ": belongs to another tree";
        if (tree.node(node->number()) != node)
            return pathOf(node) + ": its number names another node";
        if (!node->firstChild() != !node->lastChild())
            return pathOf(node) + ": one of first and last child";
        if (node->firstChild() && node->kind != Tessel::XmlKind::Element)
            return pathOf(node) + ": children below a " + kindName(node->kind);
        previous = nullptr;
        for (const Tessel::XmlNode* child = node->firstChild(); child; child = child->nextSibling()) {
            if (child->parent() != node || child->previousSibling() != previous)
                return pathOf(child) + ": links to parent or previous sibling";
            previous = child;
            stack.push_back(child);
        }
        if (previous != node->lastChild())
            return pathOf(node) + ": last child";
    }
    return std::string();
}

/// "" when every attribute of \a tree whose name the process's name table
/// holds holds the table's copy of it, so that a lookup by address finds it,
/// and a lookup by that name (TesselElement::getNamedAttribute) gives what
/// the lookup by text gives; else the first attribute that breaks this.
inline std::string nameFault(const Tessel::XmlTree& tree)
{
    std::vector<Tessel::XmlNode*> stack;
    for (Tessel::XmlNode* top = tree.firstTop(); top; top = top->nextSibling())
        stack.push_back(top);
    while (!stack.empty()) {
        Tessel::XmlNode* node = stack.back();
        stack.pop_back();
        for (std::uint32_t i = 0; i < node->attributeCount; ++i) {
            const char* name = node->attributes[i].name;
            const char* copy = Tessel::NameTable::find(name);
            if (copy && copy != name)
                return pathOf(node) + ": attribute " + shown(name) + " is not the name table's copy";
            if (node->getNamedAttribute(Tessel::TesselName(name)) != node->getAttribute(name))
                return pathOf(node) + ": attribute " + shown(name) + " is found otherwise by its resolved name";
        }
        for (Tessel::XmlNode* child = node->firstChild(); child; child = child->nextSibling())
            stack.push_back(child);
    }
    return std::string();
}

/// Both trees as a whole, every node at document level included.
inline std::string difference(const Tessel::XmlTree& a, const Tessel::XmlTree& b, const Options& options = Options())
{
    return difference(a.firstTop(), b.firstTop(), options);
}

} // namespace XmlTreeDiff
