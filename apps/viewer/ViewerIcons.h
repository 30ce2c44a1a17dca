// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QIcon>

namespace KivDravoViewer {

/// Icons of the viewer's actions: the desktop theme's icon of the standard
/// name, or a drawing of our own when the theme has none or the palette is
/// dark, on which the desktop's icons may not read.
namespace ViewerIcons {

enum Kind {
    Open,
    OpenRecent,
    Save,
    SaveAs,
    Quit,
    Undo,
    Redo,
    Copy,
    Find,
    FindNext,
    FindPrevious,
    ExpandAll,
    CollapseAll,
    HideRow,
    ShowHiddenRows,
    Reload,
    Shortcuts,
    CloseBar
};

/// The theme name looked up for \a kind.
QString themeName(Kind kind);
/// The icon for \a kind, which follows the palette as it paints; never null.
QIcon icon(Kind kind);
/// Our own drawing for \a kind.
QIcon fallback(Kind kind);

} // namespace ViewerIcons
} // namespace KivDravoViewer
