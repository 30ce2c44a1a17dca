// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

// Helpers shared by the fuzz targets.

#include <cstdio>
#include <cstdlib>

/// Stops the run with a message when \a condition does not hold; libFuzzer
/// keeps the input that got here.
#define FUZZ_CHECK(condition, ...)                                                  \
    do {                                                                            \
        if (!(condition)) {                                                         \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__,   \
                         #condition);                                               \
            std::fprintf(stderr, "" __VA_ARGS__);                                   \
            std::fprintf(stderr, "\n");                                             \
            std::abort();                                                           \
        }                                                                           \
    } while (0)
