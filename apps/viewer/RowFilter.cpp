#include "RowFilter.h"

#include "DocumentText.h"

#include <KivDravoGui_TreeView.h>

#include <QItemSelectionModel>
#include <QSortFilterProxyModel>

namespace KivDravoViewer {

RowFilter::RowFilter(KivDravoGui::KivDravoGui_TreeView* view, QObject* parent)
    : QObject(parent)
    , m_view(view)
    , m_proxy(new QSortFilterProxyModel(this))
{
    m_proxy->setRecursiveFilteringEnabled(true);
    m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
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
        m_arrangement = m_view->saveState();
        m_current = m_view->currentIndex();
        m_selected.clear();
        if (QItemSelectionModel* selection = m_view->selectionModel()) {
            for (const QModelIndex& row : selection->selectedRows())
                m_selected << row;
        }
        m_proxy->setSourceModel(m_source);
        show(m_proxy);
        m_on = true;
    }
    m_proxy->setFilterKeyColumn(column);
    m_proxy->setFilterFixedString(text);
    m_view->expandAll();
    // Rows the document hides stay hidden.
    m_view->applyFilterSettings();
    emit modelChanged();
}

void RowFilter::clear()
{
    if (!m_on)
        return;
    m_on = false;
    show(m_source);
    m_proxy->setSourceModel(nullptr);
    if (m_source)
        m_view->restoreState(m_arrangement);
    m_view->applyFilterSettings();
    if (QItemSelectionModel* selection = m_view->selectionModel()) {
        QItemSelection rows;
        for (const QPersistentModelIndex& row : qAsConst(m_selected)) {
            if (row.isValid())
                rows.select(row, row);
        }
        if (m_current.isValid())
            selection->setCurrentIndex(m_current, QItemSelectionModel::NoUpdate);
        selection->select(rows, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    m_arrangement.clear();
    m_selected.clear();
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
