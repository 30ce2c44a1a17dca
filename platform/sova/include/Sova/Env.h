// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <Sova/SovaExport.h>

/// Access to the process environment.
class SOVA_EXPORT Sova_Env
{
public:
    /// The text of the environment variable \a name, or null when it is unset.
    /// \param name the variable's name
    static const char* GetEnv(const char* name);
};
