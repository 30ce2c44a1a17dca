// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

// A one-cell model that answers for another cell, with a text of its own in
// place of the cell's display text: Qt's item delegate paints and sizes it as
// it would that cell showing the text.

#include <QAbstractItemModel>
#include <QModelIndex>
#include <QString>
#include <QVariant>

namespace KivDravoGui {

class StandInCell : public QAbstractItemModel
{
public:
    /// Answers as \a cell (valid for the stand-in's life) for every role but
    /// Qt::DisplayRole, for which it answers \a text.
    StandInCell(const QModelIndex& cell, const QString& text)
        : m_cell(cell)
        , m_text(text)
    {
    }

    /// The one cell.
    QModelIndex cell() const { return createIndex(0, 0); }

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override
    {
        return row == 0 && column == 0 && !parent.isValid() ? cell() : QModelIndex();
    }
    QModelIndex parent(const QModelIndex&) const override { return QModelIndex(); }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : 1; }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : 1; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return QVariant();
        return role == Qt::DisplayRole ? QVariant(m_text) : m_cell.data(role);
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? m_cell.flags() : Qt::NoItemFlags;
    }

private:
    const QModelIndex m_cell;
    const QString m_text;
};

} // namespace KivDravoGui
