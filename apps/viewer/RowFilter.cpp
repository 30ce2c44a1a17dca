// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "RowFilter.h"

#include "DocumentText.h"

#include <KivDravoGui_SearchProxy.h>
#include <KivDravoGui_TreeView.h>

#include <QItemSelectionModel>

namespace KivDravoViewer {

RowFilter::RowFilter(KivDravoGui::KivDravoGui_TreeView* view, QObject* parent)
    : QObject(parent)
    , m_view(view)
    , m_proxy(new KivDravoGui::KivDravoGui_SearchProxy(this))
{
    // The proxy opens the rows it shows, and searches the columns the view shows.
    m_proxy->setRevealView(view);
}

void RowFilter::setFilter(const QString& text, int column)
{
    if (text.isEmpty()) {
        clear();
        return;
    }
    if (!m_on) {
        m_source = m_view->model();
        if (!m_source)
            return;
        // The proxy is shown only while the filter is on, so the arrangement is kept here, before it is.
        m_arrangement = m_view->saveState();
        m_proxy->setSourceModel(m_source);
        show(m_proxy);
        m_on = true;
    }
    m_proxy->setSearchColumn(column);
    m_proxy->setSearchText(text);
    emit modelChanged();
}

void RowFilter::clear()
{
    if (!m_on)
        return;
    m_on = false;
    show(m_source);
    m_proxy->setSourceModel(nullptr);
    // The expanded and hidden rows, the selection and the current cell, the last two by id.
    if (m_source)
        m_view->restoreState(m_arrangement);
    m_arrangement.clear();
    emit modelChanged();
}

int RowFilter::shownRows() const
{
    const QAbstractItemModel* model = m_view->model();
    if (!model)
        return 0;
    int rows = 0;
    forEachRowInDisplayOrder(*model, [this, &rows](const QModelIndex& row, int) {
        for (QModelIndex index = row; index.isValid(); index = index.parent()) {
            if (m_view->isRowHidden(index.row(), index.parent()))
                return;
        }
        ++rows;
    });
    return rows;
}

QModelIndex RowFilter::toSource(const QModelIndex& index) const
{
    return m_on && index.model() == m_proxy ? m_proxy->mapToSource(index) : index;
}

void RowFilter::show(QAbstractItemModel* model)
{
    // setModel() makes a new selection model and leaves the old one to us.
    QItemSelectionModel* old = m_view->selectionModel();
    m_view->setModel(model);
    delete old;
}

} // namespace KivDravoViewer
