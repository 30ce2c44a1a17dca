// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <Tessel/TesselExport.h>

/// Names of the contents format.
namespace KivDravo {

/// Tag, attribute and value names of the contents format.
struct TESSEL_EXPORT KivDravoXML
{
    // tags
    static const char* const TAG_SET; ///< "SET": a set element, one row; the document's root is one too
    static const char* const TAG_VARIABLE; ///< "VARIABLE": a variable element, one cell; also an entry of view settings
    static const char* const TAG_TOOLTIP; ///< "TOOLTIP": the tool tip child of a variable
    static const char* const TAG_CHOICES; ///< "CHOICES": the list of a drop-down's choices
    static const char* const TAG_CHOICE; ///< "CHOICE": one choice of a drop-down, below TAG_CHOICES
    static const char* const TAG_STATUS; ///< "STATUS": the view settings' status child
    static const char* const TAG_SELECTIONS; ///< "SELECTIONS": the selected rows, below TAG_STATUS

    // attributes
    static const char* const ATTR_ID; ///< "ID": a set's identifier; a separator row's title
    static const char* const ATTR_NAME; ///< "NAME": the label of a labelled check box
    static const char* const ATTR_VALUE; ///< "VALUE": a variable's value text, a check box's state
    static const char* const ATTR_VIEWTYPE; ///< "VIEWTYPE": how a variable is shown and edited (VALUE_VIEWTYPE_*)
    static const char* const ATTR_VIEWDISP; ///< "VIEWDISP": the column header text of a variable
    static const char* const ATTR_VIEWICON; ///< "VIEWICON": the name of a cell's icon picture
    static const char* const ATTR_CLASS; ///< "CLASS": a set's class, such as "SEPARATOR" or a module
    static const char* const ATTR_PARENT; ///< "PARENT": in a selection entry, the ID of the row's parent set
    static const char* const ATTR_ROW_INDEX; ///< "ROW_INDEX": a row's position among its siblings, signed decimal
    static const char* const ATTR_IS_LABELED; ///< "IS_LABELED": a check box shows its NAME as label when it contains VALUE_TRUE
    static const char* const ATTR_IS_ENABLE; ///< "IS_ENABLE": present with any value, the set's row is disabled
    static const char* const ATTR_IS_EDITABLE; ///< "IS_EDITABLE": a drop-down whose text may also be typed
    static const char* const ATTR_IS_INTERRUPT; ///< "IS_INTERRUPT": with ATTR_IS_RANGE, a drop-down shown as a range button
    static const char* const ATTR_IS_P2P_MONITOR; ///< "IS_P2P_MONITOR": a name of the format the library does not read
    static const char* const ATTR_IS_RANGE; ///< "IS_RANGE": with ATTR_IS_INTERRUPT, a drop-down shown as a range button
    static const char* const ATTR_IS_EXPANDED; ///< "IS_EXPANDED": VALUE_TRUE on the set of an expanded row
    static const char* const ATTR_IS_VISIBLE; ///< "IS_VISIBLE": VALUE_FALSE on a set hides its row
    static const char* const ATTR_COL_INDEX; ///< "COL_INDEX": in view settings, a column's visual position
    static const char* const ATTR_COL_WIDTH; ///< "COL_WIDTH": in view settings, a column's width in pixels
    static const char* const ATTR_HSCROLL; ///< "HSCROLL": in view settings, the horizontal scroll bar's value
    static const char* const ATTR_VSCROLL; ///< "VSCROLL": in view settings, the vertical scroll bar's value
    static const char* const ATTR_WIDTH; ///< "WIDTH": in view settings, the width wanted for the view's pane

    // values
    static const char* const VALUE_TRUE; ///< "TRUE"
    static const char* const VALUE_FALSE; ///< "FALSE"
    static const char* const VALUE_VIEWTYPE_TEXTBOX; ///< "TEXTBOX": a text box
    static const char* const VALUE_VIEWTYPE_DROPDOWN; ///< "DROPDOWN": a drop-down list
    static const char* const VALUE_VIEWTYPE_CHECKBOX; ///< "CHECKBOX": a check box
    static const char* const VALUE_VIEWTYPE_BUTTON; ///< "BUTTON": a push button
    static const char* const VALUE_VIEWTYPE_HEADER; ///< "HEADER": a column entry of view settings
};

} // namespace KivDravo
