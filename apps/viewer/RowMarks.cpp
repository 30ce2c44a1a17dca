#include "RowMarks.h"

#include "ViewerModel.h"

#include <KivDravoGui_TreeItem.h>

#include <KivDravo/KivDravoXML.h>
#include <Sova/StringBase.h>
#include <Tessel/TesselElement.h>

using KivDravo::KivDravoXML;

namespace KivDravoViewer {

bool markRowsHidden(ViewerModel& model, const QModelIndexList& rows)
{
    bool marked = false;
    for (const QModelIndex& row : rows) {
        Tessel::TesselElement* set = model.setElementAt(row);
        if (!set)
            continue;
        set->setAttribute(KivDravoXML::ATTR_IS_VISIBLE, KivDravoXML::VALUE_FALSE);
        marked = true;
    }
    return marked;
}

bool clearHiddenMarks(ViewerModel& model)
{
    bool changed = false;
    for (const auto& entry : model.getAllTreeItemsMap()) {
        Tessel::TesselElement* set = entry.second ? entry.second->getSetElement() : nullptr;
        const char* mark = set ? set->getAttribute(KivDravoXML::ATTR_IS_VISIBLE) : nullptr;
        if (mark && Sova::StringBase<char>(mark).Compare(KivDravoXML::VALUE_FALSE, 1) == 0) {
            set->removeAttribute(KivDravoXML::ATTR_IS_VISIBLE);
            changed = true;
        }
    }
    return changed;
}

} // namespace KivDravoViewer
