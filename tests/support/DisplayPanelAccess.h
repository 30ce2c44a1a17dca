// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

// The display panel's friend for the tests: reaches the private button
// insertion and the panel's fields.
#pragma once

#include <KivDravoGui_DisplayPanel.h>

#include <QHBoxLayout>
#include <QPushButton>

namespace KivDravoGui {

// Lets a test set up a panel's tree buttons, work its toggles and then look at the widgets that
// result. The struct holds no state: each function forwards to the panel passed in, and the
// getters hand back what its fields hold at that moment, so a pointer read before insertButtons
// says nothing about the field afterwards.
struct KivDravoGui_DisplayPanelAccess
{
    static void insertButtons(KivDravoGui_DisplayPanel& panel) { panel._insertTreeButtons(); }
    // Sets both choices explicitly; the overload without them leaves flat and collapsed to
    // whatever the panel uses for a call with no arguments.
    static void insertButtons(KivDravoGui_DisplayPanel& panel, bool flat, bool collapsed)
    {
        panel._insertTreeButtons(flat, collapsed);
    }
    static QPushButton* viewButton(KivDravoGui_DisplayPanel& panel) { return panel.viewButton; }
    static QPushButton* expandButton(KivDravoGui_DisplayPanel& panel) { return panel.expandButton; }
    static QHBoxLayout* buttonRow(KivDravoGui_DisplayPanel& panel) { return panel.buttonRow; }
    static QHBoxLayout* viewButtonBox(KivDravoGui_DisplayPanel& panel) { return panel.viewButtonBox; }
    static QHBoxLayout* expandButtonBox(KivDravoGui_DisplayPanel& panel) { return panel.expandButtonBox; }
    static void toggleView(KivDravoGui_DisplayPanel& panel) { panel.toggleView(); }
    static void toggleTreeNodes(KivDravoGui_DisplayPanel& panel, bool checked) { panel.toggleTreeNodes(checked); }
};

} // namespace KivDravoGui

using Access = KivDravoGui::KivDravoGui_DisplayPanelAccess;
