// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QModelIndex>
#include <QObject>
#include <QPointer>

class QAbstractItemModel;

namespace KivDravoGui {
class KivDravoGui_SearchProxy;
class KivDravoGui_TreeView;
}

namespace KivDravoViewer {

/// Shows only the rows of a view that hold a text, and their ancestors, all
/// opened, through the library's search proxy put between the view and its
/// tree model only while the filter is on. Turning it off brings back the
/// arrangement the view had before: columns, expanded rows, hidden rows,
/// selection and current cell. The proxy makes the view's expanded marks
/// read only, so that the rows opened to show the matches leave the document alone.
class RowFilter : public QObject
{
    Q_OBJECT

public:
    explicit RowFilter(KivDravoGui::KivDravoGui_TreeView* view, QObject* parent = nullptr);

    /// Shows the rows whose cell in \a column (-1: any shown column) contains \a text,
    /// ignoring case, with their ancestors, all expanded; an empty \a text turns the filter off.
    void setFilter(const QString& text, int column);
    /// Turns the filter off; nothing when it is off.
    void clear();
    bool isOn() const { return m_on; }
    /// The rows the view shows, below open rows or not.
    int shownRows() const;
    /// \a index of the view as an index of the tree model.
    QModelIndex toSource(const QModelIndex& index) const;

signals:
    /// The view shows another model, with a selection model of its own.
    void modelChanged();

private:
    // Gives the view \a model, deleting the selection model it had.
    void show(QAbstractItemModel* model);

    KivDravoGui::KivDravoGui_TreeView* m_view;
    KivDravoGui::KivDravoGui_SearchProxy* m_proxy;
    QPointer<QAbstractItemModel> m_source;
    QByteArray m_arrangement;
    bool m_on = false;
};

} // namespace KivDravoViewer
