// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

/// \file
/// The sizes of the blocks of a store that grows block by block.

#include <cstddef>

namespace Sova {

/// The number of items of block \a block (0 first) of a store that grows in
/// blocks and never moves an item: doubling from 16, then 4,096 each, so
/// that small stores take little and large ones few blocks.
/// \param block the block's number
inline std::size_t blockSize(std::size_t block)
{
    return block >= 8 ? 4096 : std::size_t(16) << block;
}

} // namespace Sova
