// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QMenu;

namespace KivDravoViewer {

/// The files opened lately, newest first, kept in the user's settings (or
/// in an ini file of their own) and offered in a menu.
class RecentFiles : public QObject
{
    Q_OBJECT

public:
    /// The list kept in the ini file \a store, or in the user's settings when
    /// \a store is empty; \a enabled false keeps and reads nothing.
    RecentFiles(const QString& store, bool enabled, QObject* parent = nullptr);

    /// The files, newest first.
    QStringList files() const { return m_files; }
    /// Puts \a path first and writes the list.
    void add(const QString& path);
    /// Fills \a menu with the files, now and after each change.
    void setMenu(QMenu* menu);

signals:
    /// An entry of the menu was chosen.
    void openRequested(const QString& path);

private:
    void rebuildMenu();

    QString m_store;
    bool m_enabled;
    QStringList m_files;
    QMenu* m_menu = nullptr;
};

} // namespace KivDravoViewer
