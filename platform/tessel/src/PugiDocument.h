#pragma once

// The pugixml-backed element and the document that owns its element objects.

#include <Tessel/TesselElement.h>

#include <pugixml.hpp>

#include <memory>
#include <unordered_map>

namespace Tessel {

class PugiDocument;

class PugiElement final : public TesselElement
{
public:
    PugiElement(PugiDocument* document, pugi::xml_node node) : m_document(document), m_node(node) {}

    void removeAttribute(const char* name) override;
    void setAttribute(const char* name, int value) override;
    void setAttribute(const char* name, const char* value) override;
    TesselElement* addChild(const char* tag) override;
    void removeChild(TesselElement* child) override;
    void removeChildren(const char* tag) override;
    const char* getTag() override;
    const char* getText() override;
    const char* getAttribute(const char* name) override;
    TesselElement* getParent() override;
    ElementList getAllChildren() override;
    int getChildCount() override;
    TesselElement* getChild(int index) override;
    ElementList selectElements(const Sova::StringBase<char>& query) override;
    ElementList getChildren(const char* tag) override;

    pugi::xml_node node() const { return m_node; }
    PugiDocument* document() const { return m_document; }

private:
    PugiDocument* m_document;
    pugi::xml_node m_node;
};

/// Owns the pugixml document and one element object per element node that
/// has been reached, so that an element keeps its address for its life.
class PugiDocument
{
public:
    pugi::xml_document xml;

    /// The element object of \a node, created on first use; null for a null node.
    PugiElement* wrap(pugi::xml_node node);
    /// Destroys the element objects of \a node and of everything below it.
    void forget(pugi::xml_node node);
    /// A handle to the root element that owns this document.
    static boost::shared_ptr<TesselElement> adopt(std::unique_ptr<PugiDocument> document);

private:
    std::unordered_map<pugi::xml_node_struct*, std::unique_ptr<PugiElement> > m_elements;
};

} // namespace Tessel
