// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

// A row's cells in one block of raw storage, 12 bytes a cell: the variables, then their column numbers.

#include <cstddef>
#include <memory>
#include <new>

namespace Tessel {
class TesselElement;
}

namespace KivDravoGui {
namespace CellStore {

/// Bytes of storage for \a count cells; storage for cells is aligned for a pointer.
inline std::size_t bytesFor(std::size_t count)
{
    return count * (sizeof(Tessel::TesselElement*) + sizeof(int));
}

/// Begins \a count variables and as many column numbers (neither initialised)
/// in \a storage of bytesFor(\a count) bytes; returns the variables.
inline Tessel::TesselElement** start(void* storage, std::size_t count)
{
    Tessel::TesselElement** cells = static_cast<Tessel::TesselElement**>(storage);
    std::uninitialized_default_construct_n(cells, count);
    std::uninitialized_default_construct_n(
        reinterpret_cast<int*>(static_cast<unsigned char*>(storage) + count * sizeof(Tessel::TesselElement*)),
        count);
    return std::launder(cells);
}

/// The column numbers of a block of \a capacity cells whose variables start at \a cells.
inline int* columnsOf(Tessel::TesselElement** cells, std::size_t capacity)
{
    return std::launder(
        reinterpret_cast<int*>(reinterpret_cast<unsigned char*>(cells) + capacity * sizeof(Tessel::TesselElement*)));
}

} // namespace CellStore
} // namespace KivDravoGui
