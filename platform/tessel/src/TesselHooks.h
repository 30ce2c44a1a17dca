// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <Tessel/TesselExport.h>

#include <cstddef>

namespace Tessel {

/// Seams for tests: the calls of a save that can fail late, and the
/// allocations of a read. A null member means the plain call.
struct TesselHooks
{
    int (*fsync)(int fd) = nullptr;
    int (*close)(int fd) = nullptr;
    /// True to have the allocation of \a bytes fail.
    bool (*failAllocation)(std::size_t bytes) = nullptr;
};

/// The hooks in force; tests set them and put them back.
// Exported for the layer's tests and benchmarks only; the header is not installed.
TESSEL_EXPORT TesselHooks& tesselHooks();

/// Throws std::bad_alloc when the hooks say that \a bytes cannot be had.
void checkAllocation(std::size_t bytes);

} // namespace Tessel
