// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

// Finding a header text's column and header-menu action, ignoring letter case, with one hash lookup each.

#include <QAction>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

namespace KivDravoGui {
namespace HeaderTexts {

/// \a text case-folded. Qt folds a text character by character, as QString::compare(..., Qt::CaseInsensitive)
/// compares: two texts are equal ignoring case exactly when their folded forms are equal.
inline QString folded(const QString& text)
{
    return text.toCaseFolded();
}

/// The first column (in column order) of each header text of a header map.
class Columns
{
public:
    explicit Columns(const QMap<int, QString>& headers)
    {
        m_columns.reserve(headers.size());
        for (auto it = headers.constBegin(); it != headers.constEnd(); ++it) {
            const QString key = folded(it.value());
            if (!m_columns.contains(key))
                m_columns.insert(key, it.key());
        }
    }

    /// The first column whose text equals \a text ignoring case, or -1.
    int of(const QString& text) const { return m_columns.value(folded(text), -1); }

private:
    QHash<QString, int> m_columns;
};

/// The first action (in menu order) of each text among a header menu's actions.
class Actions
{
public:
    explicit Actions(const QList<QAction*>& actions)
    {
        m_actions.reserve(actions.size());
        for (QAction* action : actions)
            add(action);
    }

    /// The first action whose text equals \a text ignoring case, or null.
    QAction* of(const QString& text) const { return m_actions.value(folded(text), nullptr); }

    /// Notes an action added to the menu after the ones given at the start.
    void add(QAction* action)
    {
        const QString key = folded(action->text());
        if (!m_actions.contains(key))
            m_actions.insert(key, action);
    }

private:
    QHash<QString, QAction*> m_actions;
};

} // namespace HeaderTexts
} // namespace KivDravoGui
