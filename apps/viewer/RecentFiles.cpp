// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "RecentFiles.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QSettings>

#include <memory>

namespace KivDravoViewer {

namespace {

const int kMaxRecentFiles = 8;
const char* const kRecentFilesKey = "recentFiles";

// A fresh object for each use: its destructor writes pending changes, so a value set through the
// temporary is stored at the end of that statement.
std::unique_ptr<QSettings> settingsOf(const QString& store)
{
    if (!store.isEmpty())
        return std::unique_ptr<QSettings>(new QSettings(store, QSettings::IniFormat));
    return std::unique_ptr<QSettings>(new QSettings(QStringLiteral("KivDravoGui"), QStringLiteral("kivdravo-viewer")));
}

} // namespace

RecentFiles::RecentFiles(const QString& store, bool enabled, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_enabled(enabled)
{
    if (m_enabled)
        m_files = settingsOf(m_store)->value(QLatin1String(kRecentFilesKey)).toStringList();
}

void RecentFiles::add(const QString& path)
{
    if (!m_enabled || path.isEmpty())
        return;
    // Removing first moves a known path to the front instead of listing it twice: a, b, c with c
    // added becomes c, a, b. Paths are compared as exact strings.
    m_files.removeAll(path);
    m_files.prepend(path);
    while (m_files.size() > kMaxRecentFiles)
        m_files.removeLast();
    settingsOf(m_store)->setValue(QLatin1String(kRecentFilesKey), m_files);
    rebuildMenu();
}

void RecentFiles::setMenu(QMenu* menu)
{
    m_menu = menu;
    rebuildMenu();
}

void RecentFiles::rebuildMenu()
{
    if (!m_menu)
        return;
    m_menu->clear();
    for (const QString& path : m_files) {
        QAction* entry = m_menu->addAction(QDir::toNativeSeparators(path));
        // The path is captured by value, since the loop's reference would not outlive this call.
        connect(entry, &QAction::triggered, this, [this, path]() { emit openRequested(path); });
    }
    // With no files the menu is greyed out rather than opening empty.
    m_menu->setEnabled(!m_files.isEmpty());
}

} // namespace KivDravoViewer
