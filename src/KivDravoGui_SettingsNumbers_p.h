#pragma once

// Reading the numbers of a view-settings element.

#include <climits>
#include <cstdint>

namespace KivDravoGui {

inline int clampedToInt(uint32_t value)
{
    return value > static_cast<uint32_t>(INT_MAX) ? INT_MAX : static_cast<int>(value);
}

} // namespace KivDravoGui
