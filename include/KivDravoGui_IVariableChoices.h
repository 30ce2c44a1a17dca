// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "kivdravogui_export.h"

namespace Tessel {
class TesselElement;
}

namespace KivDravoGui {

/// Supplies the drop-down choices of a variable on demand.
///
/// The item delegate calls fillChoices() just before it reads a variable's
/// choice elements, so a host can give the variable its choices only when a
/// cell is edited. The delegate never deletes its supplier; the destructor is
/// protected, so nobody can delete one through this interface.
class KIVDRAVOGUI_EXPORT KivDravoGui_IVariableChoices
{
public:
    /// Gives \a variable the choice elements it should offer (or leaves it as it is).
    /// \param variable the variable element of the cell being edited (borrowed)
    virtual void fillChoices(Tessel::TesselElement* variable) = 0;

protected:
    /// A supplier; for subclasses only.
    KivDravoGui_IVariableChoices() = default;
    /// Copies a supplier; for subclasses only.
    KivDravoGui_IVariableChoices(const KivDravoGui_IVariableChoices&) = default;
    /// Assigns a supplier; for subclasses only.
    KivDravoGui_IVariableChoices& operator=(const KivDravoGui_IVariableChoices&) = default;
    /// Not virtual: a supplier is never deleted through this interface.
    ~KivDravoGui_IVariableChoices() = default;
};

} // namespace KivDravoGui
