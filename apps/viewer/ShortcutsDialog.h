// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

class QAction;

namespace KivDravoViewer {

/// Help ▸ Keyboard Shortcuts: every action of the window that has a key, with its keys.
class ShortcutsDialog : public QDialog
{
    Q_OBJECT

public:
    /// Lists the actions of \a window.
    explicit ShortcutsDialog(QWidget* window);

    /// The lines shown: "Action\tKeys", the keys as the platform writes them.
    QStringList lines() const { return m_lines; }

    /// The lines for \a actions that have a key, in their order, each action
    /// by its listed name, else by its text.
    static QStringList linesOf(const QList<QAction*>& actions);
    /// Lists \a action as \a name, for an action whose text changes as it is used.
    static void setListedName(QAction* action, const QString& name);

private:
    QStringList m_lines;
};

} // namespace KivDravoViewer
