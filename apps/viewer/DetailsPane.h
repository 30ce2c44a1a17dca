// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QMetaObject>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTreeWidget>

class QTreeView;

namespace Tessel {
class TesselElement;
}

namespace KivDravoViewer {

/// Read-only view of one row's set element: its attributes, and each of its
/// variables with their attributes, choices and tool tip; apart from them,
/// the marks the window's view keeps of the row itself (whether it is
/// expanded), which the document does not hold.
class DetailsPane : public QTreeWidget
{
    Q_OBJECT

public:
    explicit DetailsPane(QWidget* parent = nullptr);

    /// Shows \a set (borrowed; null shows nothing). Call again after the set
    /// changed; the row given to showRow() for the same set stays.
    void showSet(Tessel::TesselElement* set);
    /// Shows \a set, the set of \a row of \a view, and the view's own marks
    /// of that row, which follow the view as it expands and collapses it.
    void showRow(Tessel::TesselElement* set, QTreeView* view, const QModelIndex& row);
    /// The set shown, or null.
    Tessel::TesselElement* shownSet() const { return m_set; }

private:
    // Shows m_set, and the marks of m_row.
    void showShown();
    void addViewMarks();

    Tessel::TesselElement* m_set = nullptr;
    QPointer<QTreeView> m_view;
    QPersistentModelIndex m_row;
    QMetaObject::Connection m_expanded;
    QMetaObject::Connection m_collapsed;
};

} // namespace KivDravoViewer
