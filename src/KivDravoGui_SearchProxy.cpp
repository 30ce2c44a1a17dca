// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "KivDravoGui_SearchProxy.h"

#include "KivDravoGui_TreeModel.h"
#include "KivDravoGui_TreeView.h"

#include <KivDravo/KivDravoXML.h>
#include <Tessel/TesselElement.h>

namespace KivDravoGui {

KivDravoGui_SearchProxy::KivDravoGui_SearchProxy(QObject* parent)
    : QSortFilterProxyModel(parent)
{
    setRecursiveFilteringEnabled(true);
    setFilterCaseSensitivity(Qt::CaseInsensitive);
    // A new model or document leaves no arrangement of the old one to put back.
    connect(this, &QAbstractItemModel::modelReset, this, [this] { m_kept.clear(); });
}

KivDravoGui_SearchProxy::~KivDravoGui_SearchProxy() = default;

void KivDravoGui_SearchProxy::setSearchText(const QString& text)
{
    const bool shown = m_view && m_view->model() == this;
    if (!shown)
        m_kept.clear();
    if (text == m_text)
        return;
    if (!shown) {
        m_text = text;
        invalidateFilter();
        return;
    }
    if (m_text.isEmpty())
        m_kept = m_view->saveState();
    if (text.isEmpty()) {
        // Every row comes back in one reset, not one insertion per parent, each of which costs Qt a
        // pass over every persistent index the view ever held; the kept arrangement is put back whole.
        const QByteArray kept = m_kept;
        beginResetModel();
        m_text = text;
        endResetModel();
        if (!kept.isEmpty())
            m_view->restoreState(kept);
        return;
    }
    m_text = text;
    // Rows the filter inserts below open rows are laid out one batch at a time, which grows with the
    // square of the rows: closed first, they are all opened again at once.
    m_view->collapseAll();
    invalidateFilter();
    reveal();
}

QString KivDravoGui_SearchProxy::searchText() const
{
    return m_text;
}

void KivDravoGui_SearchProxy::setSearchColumn(int column)
{
    if (column == m_column)
        return;
    m_column = column;
    if (m_text.isEmpty())
        return;
    const bool shown = m_view && m_view->model() == this;
    if (shown)
        m_view->collapseAll();
    invalidateFilter();
    if (shown)
        reveal();
}

int KivDravoGui_SearchProxy::searchColumn() const
{
    return m_column;
}

void KivDravoGui_SearchProxy::setRevealView(KivDravoGui_TreeView* view)
{
    m_view = view;
    m_kept.clear();
    if (view)
        view->setExpandedMarksReadOnly(true);
}

KivDravoGui_TreeView* KivDravoGui_SearchProxy::revealView() const
{
    return m_view;
}

bool KivDravoGui_SearchProxy::cellMatches(const QModelIndex& cell, const QString& text)
{
    if (const auto* tree = qobject_cast<const KivDravoGui_TreeModel*>(cell.model())) {
        Tessel::TesselElement* variable = tree->getVariableAtIndex(cell, Qt::DisplayRole);
        const char* value = variable ? variable->getAttribute(KivDravo::KivDravoXML::ATTR_VALUE) : nullptr;
        return value && QString::fromUtf8(value).contains(text, Qt::CaseInsensitive);
    }
    const QVariant shown = cell.data(Qt::DisplayRole);
    return shown.isValid() && shown.toString().contains(text, Qt::CaseInsensitive);
}

bool KivDravoGui_SearchProxy::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (m_text.isEmpty())
        return true;
    const QAbstractItemModel* source = sourceModel();
    if (!source)
        return false;
    if (m_column >= 0)
        return cellMatches(source->index(sourceRow, m_column, sourceParent), m_text);
    const int columns = source->columnCount(sourceParent);
    for (int column = 0; column < columns; ++column) {
        // The proxy keeps every column, so the view's column numbers are the source's.
        if (m_view && m_view->model() == this && m_view->isColumnHidden(column))
            continue;
        if (cellMatches(source->index(sourceRow, column, sourceParent), m_text))
            return true;
    }
    return false;
}

void KivDravoGui_SearchProxy::reveal()
{
    m_view->expandTreeNodes(true);
    m_view->applyFilterSettings();
}

} // namespace KivDravoGui
