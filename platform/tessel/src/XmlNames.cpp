// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include <KivDravo/KivDravoXML.h>
#include <KivOrlin/KivOrlinXML.h>

namespace KivDravo {

// Defines the tag, attribute and value strings that two classes, each in its own namespace,
// declare as static members. The pointers are constant and initialised from literals, so they are
// set before dynamic initialisation and static objects elsewhere may read them.
const char* const KivDravoXML::TAG_SET = "SET";
const char* const KivDravoXML::TAG_VARIABLE = "VARIABLE";
const char* const KivDravoXML::TAG_TOOLTIP = "TOOLTIP";
const char* const KivDravoXML::TAG_CHOICES = "CHOICES";
const char* const KivDravoXML::TAG_CHOICE = "CHOICE";
const char* const KivDravoXML::TAG_STATUS = "STATUS";
const char* const KivDravoXML::TAG_SELECTIONS = "SELECTIONS";

// These literals are not the name table's copies. A search by address matches only after
// NameTable::find() or intern() has turned the text into the table's own pointer.
const char* const KivDravoXML::ATTR_ID = "ID";
const char* const KivDravoXML::ATTR_NAME = "NAME";
const char* const KivDravoXML::ATTR_VALUE = "VALUE";
const char* const KivDravoXML::ATTR_VIEWTYPE = "VIEWTYPE";
const char* const KivDravoXML::ATTR_VIEWDISP = "VIEWDISP";
const char* const KivDravoXML::ATTR_VIEWICON = "VIEWICON";
const char* const KivDravoXML::ATTR_CLASS = "CLASS";
const char* const KivDravoXML::ATTR_PARENT = "PARENT";
const char* const KivDravoXML::ATTR_ROW_INDEX = "ROW_INDEX";
const char* const KivDravoXML::ATTR_IS_LABELED = "IS_LABELED";
const char* const KivDravoXML::ATTR_IS_ENABLE = "IS_ENABLE";
const char* const KivDravoXML::ATTR_IS_EDITABLE = "IS_EDITABLE";
const char* const KivDravoXML::ATTR_IS_INTERRUPT = "IS_INTERRUPT";
const char* const KivDravoXML::ATTR_IS_P2P_MONITOR = "IS_P2P_MONITOR";
const char* const KivDravoXML::ATTR_IS_RANGE = "IS_RANGE";
const char* const KivDravoXML::ATTR_IS_EXPANDED = "IS_EXPANDED";
const char* const KivDravoXML::ATTR_IS_VISIBLE = "IS_VISIBLE";
const char* const KivDravoXML::ATTR_COL_INDEX = "COL_INDEX";
const char* const KivDravoXML::ATTR_COL_WIDTH = "COL_WIDTH";
const char* const KivDravoXML::ATTR_HSCROLL = "HSCROLL";
const char* const KivDravoXML::ATTR_VSCROLL = "VSCROLL";
const char* const KivDravoXML::ATTR_WIDTH = "WIDTH";

// Words, not numbers: XmlNode::setAttribute() given the int 1 stores "1", which does not equal
// this text, so the string must be passed.
const char* const KivDravoXML::VALUE_TRUE = "TRUE";
const char* const KivDravoXML::VALUE_FALSE = "FALSE";
const char* const KivDravoXML::VALUE_VIEWTYPE_TEXTBOX = "TEXTBOX";
const char* const KivDravoXML::VALUE_VIEWTYPE_DROPDOWN = "DROPDOWN";
const char* const KivDravoXML::VALUE_VIEWTYPE_CHECKBOX = "CHECKBOX";
const char* const KivDravoXML::VALUE_VIEWTYPE_BUTTON = "BUTTON";
const char* const KivDravoXML::VALUE_VIEWTYPE_HEADER = "HEADER";

} // namespace KivDravo

namespace KivOrlin {

// A static member has to be defined in a namespace that encloses its class, so these cannot join
// the block above.
const char* const KivOrlinXML::TAG_MODULE = "MODULE";
const char* const KivOrlinXML::ATTR_INSTANCE = "INSTANCE";

} // namespace KivOrlin
