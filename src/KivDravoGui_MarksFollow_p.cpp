// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "KivDravoGui_MarksFollow_p.h"

#include "KivDravoGui_PersistentRows_p.h"
#include "KivDravoGui_Proxy_p.h"
#include "KivDravoGui_ReadOnlyMarks_p.h"
#include "KivDravoGui_RowWalk_p.h"
#include "KivDravoGui_SetMarks_p.h"
#include "KivDravoGui_TreeView.h"

#include <KivDravo/KivDravoXML.h>

#include <QSortFilterProxyModel>

#include <unordered_map>
#include <vector>

using KivDravo::KivDravoXML;

namespace KivDravoGui {

using namespace Proxy;
using namespace SetMarks;

namespace {

const char* const followerName = "KivDravoGui_MarksFollower";

// Puts the marks back on the rows that a shown sort/filter proxy inserts again
// or moves: Qt's view forgets whether such rows were expanded or hidden.
class MarksFollower : public QObject
{
public:
    explicit MarksFollower(KivDravoGui_TreeView* view)
        : QObject(view)
        , m_view(view)
    {
        setObjectName(QString::fromLatin1(followerName));
    }

    void follow(QAbstractItemModel* shown)
    {
        for (const QMetaObject::Connection& connection : m_connections)
            disconnect(connection);
        m_connections.clear();
        QSortFilterProxyModel* proxy = sortFilterProxyOf(shown);
        if (!proxy)
            return;
        // With read-only marks the expansion lives in the view: rows keep the state they had when the
        // proxy took them away or rearranged them, not the one the document marks.
        m_connections.push_back(connect(proxy, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                                        [this, proxy](const QModelIndex& parent, int first, int last) {
                                            for (int row = first; row <= last; ++row) {
                                                const QModelIndex index = proxy->index(row, 0, parent);
                                                remember(proxy, index, levelOf(index));
                                            }
                                        }));
        m_connections.push_back(connect(proxy, &QAbstractItemModel::layoutAboutToBeChanged, this,
                                        [this, proxy] { remember(proxy, QModelIndex(), -1); }));
        m_connections.push_back(connect(proxy, &QAbstractItemModel::modelReset, this, [this] { m_shown.clear(); }));
        // Never on a reset: a load resets the model, and applyViewSettings() is the host's call then.
        m_connections.push_back(connect(proxy, &QAbstractItemModel::rowsInserted, this,
                                        [this, proxy](const QModelIndex& parent, int first, int last) {
                                            for (int row = first; row <= last; ++row) {
                                                const QModelIndex index = proxy->index(row, 0, parent);
                                                apply(proxy, index, levelOf(index));
                                            }
                                        }));
        m_connections.push_back(connect(proxy, &QAbstractItemModel::layoutChanged, this,
                                        [this, proxy] { apply(proxy, QModelIndex(), -1); }));
    }

private:
    // With read-only marks, notes whether the view shows each row from \a from down expanded.
    void remember(QSortFilterProxyModel* proxy, const QModelIndex& from, int fromLevel)
    {
        if (!ReadOnlyMarks::stateOf(m_view) || !treeModelBehind(proxy))
            return;
        walkShownRows(proxy, from, fromLevel, [&](const QModelIndex& index, int, int rows) {
            if (!index.isValid())
                return RowWalkStep::Below;
            if (const Tessel::TesselElement* set = setElementOf(proxy->mapToSource(index)))
                m_shown[set] = rows > 0 && m_view->isExpanded(index);
            return RowWalkStep::Below;
        });
    }

    // Whether the row of \a set is to be shown expanded: as the view showed it when it was last taken
    // away, with read-only marks; otherwise, or for a row not seen before, as the document marks it.
    bool expandedAsShown(Tessel::TesselElement* set)
    {
        const auto shown = m_shown.find(set);
        if (shown == m_shown.end() || !ReadOnlyMarks::stateOf(m_view))
            return isExpandedSet(set);
        const bool expanded = shown->second;
        m_shown.erase(shown);
        return expanded;
    }

    // The rows from \a from down, as applyViewSettings() shows them, with the
    // view's row slots disconnected: nothing is written and nothing logged.
    void apply(QSortFilterProxyModel* proxy, const QModelIndex& from, int fromLevel)
    {
        if (!treeModelBehind(proxy))
            return;
        const bool expanding = disconnect(m_view, &QTreeView::expanded, m_view, &KivDravoGui_TreeView::slotRowExpanded);
        const bool collapsing =
            disconnect(m_view, &QTreeView::collapsed, m_view, &KivDravoGui_TreeView::slotRowCollapsed);
        PersistentRows held(proxy);
        walkShownRows(proxy, from, fromLevel, [&](const QModelIndex& index, int level, int) {
            const KivDravoGui_TreeItem* item = index.isValid() ? rowOf(proxy->mapToSource(index)) : nullptr;
            if (Tessel::TesselElement* set = item ? item->getSetElement() : nullptr)
                MarksFollow::showAsMarked(m_view, index, expandedAsShown(set), isHiddenSet(set),
                                          set->getChildren(KivDravoXML::TAG_SET), level, held.mayBeHeld(item));
            return RowWalkStep::Below;
        });
        if (expanding)
            connect(m_view, &QTreeView::expanded, m_view, &KivDravoGui_TreeView::slotRowExpanded);
        if (collapsing)
            connect(m_view, &QTreeView::collapsed, m_view, &KivDravoGui_TreeView::slotRowCollapsed);
    }

    KivDravoGui_TreeView* m_view;
    std::vector<QMetaObject::Connection> m_connections;
    // With read-only marks, the rows the proxy took away or rearranged, by set (compared by address
    // only), and whether the view showed them expanded then.
    std::unordered_map<const Tessel::TesselElement*, bool> m_shown;
};

MarksFollower* followerOf(KivDravoGui_TreeView* view)
{
    // The class has no Q_OBJECT macro, so findChild() cannot pick it out by type; the name finds
    // it and dynamic_cast confirms it.
    return dynamic_cast<MarksFollower*>(
        view->findChild<QObject*>(QString::fromLatin1(followerName), Qt::FindDirectChildrenOnly));
}

} // namespace

namespace MarksFollow {

void showAsMarked(QTreeView* view, const QModelIndex& index, bool expanded, bool hidden,
                  const Tessel::ElementList& subSets, int level, bool held)
{
    // One visible sub-set is enough to open the row, so the search ends at the first.
    if (expanded && level <= KivDravoGui_TreeView::expandDepthLimit) {
        for (Tessel::TesselElement* subSet : *subSets) {
            if (subSet && !isHiddenSet(subSet)) {
                view->expand(index);
                break;
            }
        }
    } else if (held && view->isExpanded(index)) {
        // Also reached by a row marked expanded that lies deeper than the limit.
        view->collapse(index);
    }
    // A row neither marked hidden nor held is already shown, so the view is left alone.
    if (hidden || held)
        view->setRowHidden(index.row(), index.parent(), hidden);
}

void followShownModel(KivDravoGui_TreeView* view, QAbstractItemModel* model)
{
    if (MarksFollower* follower = followerOf(view))
        follower->follow(model);
}

void setOn(KivDravoGui_TreeView* view, bool on)
{
    MarksFollower* follower = followerOf(view);
    if (!on) {
        // Deleting the follower also ends its connections; with none present this does nothing.
        delete follower;
        return;
    }
    if (follower)
        return;
    follower = new MarksFollower(view);
    follower->follow(static_cast<QTreeView*>(view)->model());
}

} // namespace MarksFollow

} // namespace KivDravoGui
