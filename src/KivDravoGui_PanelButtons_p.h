#pragma once

// The display panel's two tool buttons: how one is made, and the tool tips they show.

#include <QIcon>
#include <QPushButton>
#include <QString>

namespace KivDravoGui {
namespace PanelButtons {

inline QString flatViewTip()
{
    return QStringLiteral("Change to Flat View");
}

inline QString hierarchicalViewTip()
{
    return QStringLiteral("Change to Hierarchical View");
}

inline QString expandTip()
{
    return QStringLiteral("Expand All Tree Nodes");
}

inline QString collapseTip()
{
    return QStringLiteral("Collapse All Tree Nodes");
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
