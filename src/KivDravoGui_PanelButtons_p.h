// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

// The display panel's two tool buttons: how one is made, and the tool tips they show.

#include <QCoreApplication>
#include <QIcon>
#include <QPushButton>
#include <QString>

namespace KivDravoGui {
namespace PanelButtons {

inline QString flatViewTip()
{
    return QCoreApplication::translate("KivDravoGui_DisplayPanel", "Change to Flat View");
}

inline QString hierarchicalViewTip()
{
    return QCoreApplication::translate("KivDravoGui_DisplayPanel", "Change to Hierarchical View");
}

inline QString expandTip()
{
    return QCoreApplication::translate("KivDravoGui_DisplayPanel", "Expand All Tree Nodes");
}

inline QString collapseTip()
{
    return QCoreApplication::translate("KivDravoGui_DisplayPanel", "Collapse All Tree Nodes");
}

/// A flat 16 by 16 button showing \a icon, with \a tip as its tool tip.
inline QPushButton* toolButton(const QIcon& icon, const QString& tip, QWidget* parent)
{
    const int size = 16;
    QPushButton* button = new QPushButton(icon, QString(), parent);
    button->setFixedSize(size, size);
    button->setFlat(true);
    button->setToolTip(tip);
    return button;
}

} // namespace PanelButtons
} // namespace KivDravoGui
