#pragma once

namespace KivDravo {

/// Tag, attribute and value names of the contents format.
struct KivDravoXML
{
    // tags
    static const char* const TAG_SET;
    static const char* const TAG_VARIABLE;
    static const char* const TAG_TOOLTIP;
    static const char* const TAG_CHOICES;
    static const char* const TAG_CHOICE;
    static const char* const TAG_STATUS;
    static const char* const TAG_SELECTIONS;

    // attributes
    static const char* const ATTR_ID;
    static const char* const ATTR_NAME;
    static const char* const ATTR_VALUE;
    static const char* const ATTR_VIEWTYPE;
    static const char* const ATTR_VIEWDISP;
    static const char* const ATTR_VIEWICON;
    static const char* const ATTR_CLASS;
    static const char* const ATTR_PARENT;
    static const char* const ATTR_ROW_INDEX;
    static const char* const ATTR_IS_LABELED;
    static const char* const ATTR_IS_ENABLE;
    static const char* const ATTR_IS_EDITABLE;
    static const char* const ATTR_IS_INTERRUPT;
    static const char* const ATTR_IS_P2P_MONITOR;
    static const char* const ATTR_IS_RANGE;
    static const char* const ATTR_IS_EXPANDED;
    static const char* const ATTR_IS_VISIBLE;
    static const char* const ATTR_COL_INDEX;
    static const char* const ATTR_COL_WIDTH;
    static const char* const ATTR_HSCROLL;
    static const char* const ATTR_VSCROLL;
    static const char* const ATTR_WIDTH;

    // values
    static const char* const VALUE_TRUE;
    static const char* const VALUE_FALSE;
    static const char* const VALUE_VIEWTYPE_TEXTBOX;
    static const char* const VALUE_VIEWTYPE_DROPDOWN;
    static const char* const VALUE_VIEWTYPE_CHECKBOX;
    static const char* const VALUE_VIEWTYPE_BUTTON;
    static const char* const VALUE_VIEWTYPE_HEADER;
};

} // namespace KivDravo
