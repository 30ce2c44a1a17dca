// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "DesignerPlugin.h"

#include "DesignerWidget.h"

#include <KivDravoGui_DisplayPanel.h>
#include <KivDravoGui_TreeView.h>

namespace KivDravoGui {

// Builds one entry per library widget up front; the real widgets are made later, when
// createWidget() calls an entry's lambda.
DesignerPlugin::DesignerPlugin(QObject* parent)
    : QObject(parent)
{
    // The header, short name and form XML derive from this class name: here
    // KivDravoGui_DisplayPanel.h and DisplayPanel.
    widgets.append(new DesignerWidget(
        QStringLiteral("KivDravoGui::KivDravoGui_DisplayPanel"), QStringLiteral("displayPanel"),
        QStringLiteral(":/kivdravogui/designer/expandAll.png"),
        QStringLiteral("Panel with a tree view over a contents document"),
        [](QWidget* parent) { return new KivDravoGui_DisplayPanel(parent); }, this));
    widgets.append(new DesignerWidget(
        QStringLiteral("KivDravoGui::KivDravoGui_TreeView"), QStringLiteral("treeView"),
        QStringLiteral(":/kivdravogui/designer/views.png"),
        QStringLiteral("Tree table of a contents document"),
        [](QWidget* parent) { return new KivDravoGui_TreeView(parent); }, this));
}

// The list is returned by value, but its pointers stay owned by the plugin, the entries' QObject
// parent, and die with it.
QList<QDesignerCustomWidgetInterface*> DesignerPlugin::customWidgets() const
{
    return widgets;
}

} // namespace KivDravoGui
