// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <Tessel/TesselExport.h>

// pugixml reads what the fast reader leaves to it and writes every
// document; these copy between its trees and the layer's own.

#include <pugixml.hpp>

namespace Tessel {

class XmlNode;
class XmlTree;

/// Copies every node of \a document into the empty \a tree.
// Exported for the layer's tests and benchmarks only; the header is not installed.
TESSEL_EXPORT void copyFromPugi(const pugi::xml_document& document, XmlTree& tree);
/// Copies \a top and everything below it as the last child of \a parent.
void copyToPugi(const XmlNode* top, pugi::xml_node parent);
/// Copies every node of \a tree into \a document.
void copyToPugi(const XmlTree& tree, pugi::xml_document& document);

} // namespace Tessel
