// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

// What screen readers are told of a tree view and its cells: an accessibility factory for the tree
// view whose cells read their variables, built on Qt's public accessibility classes only.

#include <QModelIndex>
#include <QString>

class QAccessibleInterface;
class QObject;

namespace KivDravoGui {
namespace Accessibility {

/// What a cell says of itself beyond its position.
struct CellSpeech
{
    QString name;        // the text a reader says for the cell
    QString description; // the kind and state words: "checked", "drop-down, 3 choices", "button", "editable"
    bool checkable = false;
    bool checked = false;
    bool editable = false;
};

/// The speech of the cell of \a index, an index of the view's model (the tree model or a sort/filter
/// proxy over it). Cells of other models say their display text.
CellSpeech speechOf(const QModelIndex& index);

/// The interface of a tree view for \a className, or null for any other class.
QAccessibleInterface* treeViewFactory(const QString& className, QObject* object);

/// Installs treeViewFactory() once.
void install();

} // namespace Accessibility
} // namespace KivDravoGui
