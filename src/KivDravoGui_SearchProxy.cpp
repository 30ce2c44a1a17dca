// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "KivDravoGui_SearchProxy.h"

#include "KivDravoGui_Proxy_p.h"
#include "KivDravoGui_SetMarks_p.h"
#include "KivDravoGui_TreeModel.h"
#include "KivDravoGui_TreeView.h"

#include <KivDravo/KivDravoXML.h>
#include <Tessel/TesselElement.h>

namespace KivDravoGui {

namespace {

// Whether \a value holds \a text, ignoring case, when both are ASCII: 1 (yes), 0 (no), or -1 when
// not decided here. ASCII letters fold as in ASCII, but a character beyond ASCII may fold to one of
// them: a match found among ASCII characters stands, no match is told only for an all-ASCII value.
int asciiContains(const char* value, const QString& text)
{
    const int length = static_cast<int>(text.size());
    const QChar* needle = text.constData();
    for (int i = 0; i < length; ++i) {
        if (needle[i].unicode() >= 0x80)
            return -1;
    }
    if (length == 0)
        return 1;
    auto lower = [](unsigned c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
    const unsigned first = lower(needle[0].unicode());
    for (const unsigned char* at = reinterpret_cast<const unsigned char*>(value); *at; ++at) {
        if (*at >= 0x80)
            return -1;
        if (lower(*at) != first)
            continue;
        int matched = 1;
        while (matched < length && at[matched] && lower(at[matched]) == lower(needle[matched].unicode()))
            ++matched;
        if (matched == length)
            return 1;
    }
    return 0;
}

} // namespace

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
    if (m_accepted) {
        if (text == m_text)
            return;
        // Searched here again, from the next filtering on.
        m_accepted = nullptr;
        setRecursiveFilteringEnabled(true);
    }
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
    if (m_accepted) {
        m_accepted = nullptr;
        setRecursiveFilteringEnabled(true);
    }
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
        if (!value)
            return false;
        // Most values and texts are ASCII: looked at in place, without a copy.
        const int ascii = asciiContains(value, text);
        return ascii >= 0 ? ascii == 1 : QString::fromUtf8(value).contains(text, Qt::CaseInsensitive);
    }
    const QVariant shown = cell.data(Qt::DisplayRole);
    return shown.isValid() && shown.toString().contains(text, Qt::CaseInsensitive);
}

void KivDravoGui_SearchProxy::setAcceptedRows(const QString& text, int column, const RowTest& accepted)
{
    beginResetModel();
    m_text = accepted ? text : QString();
    m_column = column;
    m_accepted = accepted;
    // The rows above a match are accepted by the test itself: Qt's look below every rejected row
    // would visit the whole model again.
    setRecursiveFilteringEnabled(!accepted);
    endResetModel();
}

bool KivDravoGui_SearchProxy::rowMatches(int sourceRow, const QModelIndex& sourceParent, const QString& text,
                                         int column) const
{
    const QAbstractItemModel* source = sourceModel();
    if (!source)
        return false;
    if (column >= 0)
        return cellMatches(source->index(sourceRow, column, sourceParent), text);
    const int columns = source->columnCount(sourceParent);
    for (int each = 0; each < columns; ++each) {
        // The proxy keeps every column, so the view's column numbers are the source's.
        if (m_view && m_view->isColumnHidden(each))
            continue;
        if (cellMatches(source->index(sourceRow, each, sourceParent), text))
            return true;
    }
    return false;
}

bool KivDravoGui_SearchProxy::isRowHiddenByMarks(const QModelIndex& row)
{
    if (!qobject_cast<const KivDravoGui_TreeModel*>(row.model()))
        return false;
    Tessel::TesselElement* set = Proxy::setElementOf(row);
    return set && SetMarks::isHiddenSet(set);
}

bool KivDravoGui_SearchProxy::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (m_accepted)
        return m_accepted(sourceRow, sourceParent);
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
