// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

// The XML layer's assert: checked in debug builds, gone in release builds.
#include <cassert>

#define TESSEL_ASSERT(condition) assert(condition)
