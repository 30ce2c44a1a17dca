#pragma once

namespace KivOrlin {

/// Names of the module format.
struct KivOrlinXML
{
    static const char* const TAG_MODULE;
    static const char* const ATTR_INSTANCE;
};

} // namespace KivOrlin
