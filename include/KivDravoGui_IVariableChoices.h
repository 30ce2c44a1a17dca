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
    virtual void fillChoices(Tessel::TesselElement* variable) = 0;

protected:
    KivDravoGui_IVariableChoices() = default;
    KivDravoGui_IVariableChoices(const KivDravoGui_IVariableChoices&) = default;
    KivDravoGui_IVariableChoices& operator=(const KivDravoGui_IVariableChoices&) = default;
    ~KivDravoGui_IVariableChoices() = default;
};

} // namespace KivDravoGui
