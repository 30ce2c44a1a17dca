// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <Tessel/TesselExport.h>

#include <Sova/StringBase.h>
#include <Tessel/TesselName.h>

#include <boost/shared_ptr.hpp>

#include <algorithm>
#include <vector>

/// The XML layer: documents of elements, read from and written to files and texts.
namespace Tessel {

class TesselElement;

/// Borrowed element pointers in document order. Never a null handle.
typedef boost::shared_ptr<std::vector<TesselElement*> > ElementList;

/// One element of an XML document.
///
/// Element addresses stay the same for the element's life. The document is
/// owned by the handle of its root element (see TesselInterface); every other
/// element pointer is borrowed from it. Texts are UTF-8.
class TESSEL_EXPORT TesselElement
{
public:
    /// Destroys the element; only the document's owner does.
    virtual ~TesselElement() = default;

    /// Removes the attribute \a name; nothing when it is absent.
    /// \param name the attribute's name
    virtual void removeAttribute(const char* name) = 0;
    /// Stores \a value as decimal text in the attribute \a name.
    /// \param name the attribute's name
    /// \param value the number to store
    virtual void setAttribute(const char* name, int value) = 0;
    /// Stores \a value in the attribute \a name, replacing an old value; a new attribute goes last.
    /// \param name the attribute's name
    /// \param value the zero-terminated text to store
    virtual void setAttribute(const char* name, const char* value) = 0;
    /// Appends a new child element with \a tag and returns it.
    /// \param tag the new element's tag
    virtual TesselElement* addChild(const char* tag) = 0;
    /// Removes and destroys \a child and everything below it; nothing when it is not a child.
    /// \param child the child element to remove
    virtual void removeChild(TesselElement* child) = 0;
    /// Removes and destroys every child element with \a tag.
    /// \param tag the tag of the children to remove
    virtual void removeChildren(const char* tag) = 0;
    /// The element's tag.
    virtual const char* getTag() = 0;
    /// The element's own text content ("" when it has none).
    virtual const char* getText() = 0;
    /// The text of the attribute \a name, or null when it is absent.
    /// \param name the attribute's name
    virtual const char* getAttribute(const char* name) = 0;
    /// The parent element; null at the root.
    virtual TesselElement* getParent() = 0;
    /// All child elements.
    virtual ElementList getAllChildren() = 0;
    /// Number of child elements.
    virtual int getChildCount() = 0;
    /// Child element number \a index, or null.
    /// \param index the child's position, from 0
    virtual TesselElement* getChild(int index) = 0;
    /// Children selected by \a query: "TAG[(@ATTR = VALUE)]" picks the TAG
    /// children whose ATTR is exactly VALUE (everything after the first " = "
    /// up to the final ")]"); "TAG1/TAG2" picks the TAG2 children of the TAG1
    /// children. Any other query gives an empty list.
    /// \param query the path query
    virtual ElementList selectElements(const Sova::StringBase<char>& query) = 0;
    /// The child elements with \a tag.
    /// \param tag the tag looked for
    virtual ElementList getChildren(const char* tag) = 0;
    /// The text of the attribute \a name, or null when it is absent: the same
    /// answer as getAttribute(name.text()), found without comparing texts.
    /// The element's own implementation compares the table's copies of the
    /// names; this one, for elements that have none, calls getAttribute().
    /// \param name the attribute's name, resolved once
    virtual const char* getNamedAttribute(const TesselName& name) { return getAttribute(name.text()); }
    /// The first child element, or null when there is none. With
    /// getNextSiblingElement() it walks the child elements in document order
    /// without making a list. This implementation, for elements that have no
    /// own, calls getChild(0).
    virtual TesselElement* getFirstChildElement() { return getChild(0); }
    /// The element after this one among its parent's child elements, or null
    /// after the last and for an element without a parent element. This
    /// implementation, for elements that have no own, looks this element up
    /// in its parent's getAllChildren().
    virtual TesselElement* getNextSiblingElement()
    {
        TesselElement* parent = getParent();
        if (!parent)
            return nullptr;
        const ElementList siblings = parent->getAllChildren();
        const std::vector<TesselElement*>::const_iterator self = std::find(siblings->begin(), siblings->end(), this);
        return self == siblings->end() || self + 1 == siblings->end() ? nullptr : *(self + 1);
    }

protected:
    TesselElement() = default;
    TesselElement(const TesselElement&) = delete;
    TesselElement& operator=(const TesselElement&) = delete;
};

} // namespace Tessel
