#include "KivDravoGui_TreeView.h"

#include "KivDravoGui_Attributes.h"
#include "KivDravoGui_ItemDelegate.h"
#include "KivDravoGui_QtCompat.h"
#include "KivDravoGui_TreeItem.h"
#include "KivDravoGui_TreeModel.h"

#include <KivDravo/KivDravoXML.h>
#include <KivOrlin/KivOrlinXML.h>
#include <Sova/MsgManData.h>
#include <Sova/StringBase.h>
#include <Sova/UT_STR.h>
#include <Tessel/TesselElement.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

using KivDravo::KivDravoXML;
using KivOrlin::KivOrlinXML;

namespace KivDravoGui {

namespace {

// The shown model as a sort/filter proxy, or null.
QSortFilterProxyModel* proxyOf(const QAbstractItemModel* model)
{
    if (!model || !model->inherits("QSortFilterProxyModel"))
        return nullptr;
    return static_cast<QSortFilterProxyModel*>(const_cast<QAbstractItemModel*>(model));
}

// Every item view starts with a QStyledItemDelegate of its own; that one does
// not count as the view having a delegate.
bool hasOwnDelegate(const QAbstractItemView* view)
{
    const QAbstractItemDelegate* delegate = view->itemDelegate();
    if (!delegate)
        return false;
    return !(delegate->metaObject() == &QStyledItemDelegate::staticMetaObject
             && delegate->parent() == view);
}

// The set element of the row of a tree-model index.
Tessel::TesselElement* setElementOf(const QModelIndex& sourceIndex)
{
    if (!sourceIndex.isValid())
        return nullptr;
    KivDravoGui_TreeItem* item = static_cast<KivDravoGui_TreeItem*>(sourceIndex.internalPointer());
    return item ? item->getSetElement() : nullptr;
}

// Level of a view index: 0 for a top-level row.
int levelOf(const QModelIndex& index)
{
    int level = 0;
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
        ++level;
    return level;
}

// Levels of rows (top-level rows 0), each found by climbing to the nearest
// row already measured, so that measuring every row of a document is linear.
class RowLevels
{
public:
    explicit RowLevels(const KivDravoGui_TreeItem* root)
        : m_root(root)
    {
    }

    /// A row that a later row with the same ATTR_ROW_INDEX displaced has no
    /// place in the model's tree, and neither have the rows below it.
    static const int outside = INT_MIN;

    /// The row's level, or outside.
    int of(const KivDravoGui_TreeItem* item)
    {
        std::vector<const KivDravoGui_TreeItem*> climbed;
        int level = -1;
        for (const KivDravoGui_TreeItem* row = item; row && row != m_root; row = row->getParentRow()) {
            const auto known = m_levels.find(row);
            if (known != m_levels.end()) {
                level = known->second;
                break;
            }
            climbed.push_back(row);
        }
        for (auto row = climbed.rbegin(); row != climbed.rend(); ++row) {
            const bool placed = static_cast<int>((*row)->getRowIndex()) >= 0;
            level = level == outside || !placed ? outside : level + 1;
            m_levels[*row] = level;
        }
        return level;
    }

private:
    const KivDravoGui_TreeItem* m_root;
    std::unordered_map<const KivDravoGui_TreeItem*, int> m_levels;
};

// Texts are equal as the base library's kind-1 comparison says: ASCII letter
// case is ignored and an absent text reads as empty.
bool equalText(const char* text, const char* other)
{
    return Sova::StringBase<char>(text).Compare(other, 1) == 0;
}

// A text folded so that two texts are equal under equalText() exactly when
// their folded forms are the same bytes.
std::string folded(const char* text)
{
    std::string result(text ? text : "");
    for (char& c : result)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return result;
}

// The query that selects the \a tag children whose \a name attribute is \a value.
Sova::StringBase<char> childQuery(const char* tag, const char* name, const char* value)
{
    return Sova::StringBase<char>::doFormat("%s[(@%s = %s)]", tag, name, value ? value : "");
}

Tessel::TesselElement* firstOf(const Tessel::ElementList& list)
{
    return list && !list->empty() ? list->front() : nullptr;
}

bool isModuleSet(Tessel::TesselElement* set)
{
    return set && equalText(set->getAttribute(KivDravoXML::ATTR_CLASS), KivOrlinXML::TAG_MODULE);
}

// A set marked ATTR_IS_VISIBLE = VALUE_FALSE; any other text, or none, shows it.
bool isHiddenSet(Tessel::TesselElement* set)
{
    const char* mark = set->getAttribute(KivDravoXML::ATTR_IS_VISIBLE);
    return mark && equalText(mark, KivDravoXML::VALUE_FALSE);
}

// The nearest module set above \a element: the first ancestor, climbing
// towards the document root, that carries both ATTR_ID and ATTR_CLASS and
// whose class is the module tag. The climb ends at the root, which is no row.
Tessel::TesselElement* moduleAbove(Tessel::TesselElement* element)
{
    for (Tessel::TesselElement* ancestor = element ? element->getParent() : nullptr; ancestor && ancestor->getParent();
         ancestor = ancestor->getParent()) {
        const char* id = ancestor->getAttribute(KivDravoXML::ATTR_ID);
        const char* type = ancestor->getAttribute(KivDravoXML::ATTR_CLASS);
        if (id && type && equalText(type, KivOrlinXML::TAG_MODULE))
            return ancestor;
    }
    return nullptr;
}

// The set's instance variable: its first TAG_VARIABLE child named ATTR_INSTANCE.
Tessel::TesselElement* instanceVariable(Tessel::TesselElement* set)
{
    return firstOf(set->selectElements(
        childQuery(KivDravoXML::TAG_VARIABLE, KivDravoXML::ATTR_NAME, KivOrlinXML::ATTR_INSTANCE)));
}

// Key of a tree item in a selected-row map: its whole address in upper-case
// hexadecimal ("%X" alone would keep only the low 32 bits on 64-bit machines).
Sova::StringBase<char> itemAddressKey(const KivDravoGui_TreeItem* item)
{
    return Sova::StringBase<char>::doFormat(
        "%llX", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(item)));
}

int clampedToInt(uint32_t value)
{
    return value > static_cast<uint32_t>(INT_MAX) ? INT_MAX : static_cast<int>(value);
}

// Counts one level of a recursion for as long as it lasts.
class DepthGuard
{
public:
    explicit DepthGuard(int& depth) : m_depth(depth) { ++m_depth; }
    ~DepthGuard() { --m_depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    int& m_depth;
};

// The selection entries of a view-settings element, read once, with lookups
// by id (and by parent) that give each row only the entries that can match
// it. The result is that of testing every remaining entry in list order: the
// first entry that matches wins.
class SelectionEntries
{
public:
    SelectionEntries(Tessel::TesselElement* selections, bool proxied)
        : m_selections(selections)
        , m_proxied(proxied)
    {
        if (!selections)
            return;
        Tessel::ElementList children = selections->getAllChildren();
        m_entries.reserve(children->size());
        for (Tessel::TesselElement* child : *children) {
            if (!child)
                continue;
            Entry entry;
            entry.element = child;
            entry.id = folded(child->getAttribute(KivDravoXML::ATTR_ID));
            const char* parent = child->getAttribute(KivDravoXML::ATTR_PARENT);
            const char* instance = child->getAttribute(KivOrlinXML::ATTR_INSTANCE);
            entry.hasParent = parent != nullptr;
            entry.hasInstance = instance != nullptr;
            entry.parent = folded(parent);
            entry.instance = folded(instance);
            const int position = static_cast<int>(m_entries.size());
            m_entries.push_back(entry);
            m_byId[m_entries.back().id].positions.push_back(position);
            if (m_proxied)
                m_byParent[m_entries.back().parent].positions.push_back(position);
        }
        m_live = static_cast<int>(m_entries.size());
    }

    bool empty() const { return m_live == 0; }

    // The first remaining entry that matches the row of \a set, or -1;
    // \a consumed tells whether that match uses the entry up.
    int match(Tessel::TesselElement* set, bool& consumed)
    {
        Row row(set);
        if (m_proxied) {
            Tessel::TesselElement* variable = instanceVariable(set);
            if (!variable)
                return -1;
            row.instance = folded(variable->getAttribute(KivDravoXML::ATTR_VALUE));
            row.instanceWithoutSpaces = row.instance;
            row.instanceWithoutSpaces.erase(
                std::remove(row.instanceWithoutSpaces.begin(), row.instanceWithoutSpaces.end(), ' '),
                row.instanceWithoutSpaces.end());
        }
        Found best = firstMatch(m_byId, row.id, row);
        if (m_proxied) {
            best = earlier(best, firstMatch(m_byId, row.instance, row));
            best = earlier(best, firstMatch(m_byParent, row.instance, row));
        }
        consumed = best.consumed;
        return best.position;
    }

    // Removes the entry from the selections element, which destroys it, and
    // from the lookups at the same moment, so nothing reaches it afterwards.
    void consume(int position)
    {
        Entry& entry = m_entries[static_cast<std::size_t>(position)];
        if (!entry.element)
            return;
        Tessel::TesselElement* element = entry.element;
        entry.element = nullptr;
        --m_live;
        m_selections->removeChild(element);
    }

private:
    struct Entry
    {
        Tessel::TesselElement* element = nullptr; // null once consumed
        std::string id;
        std::string parent;
        std::string instance;
        bool hasParent = false;
        bool hasInstance = false;
    };
    // Entry positions in list order; those before `head` are all consumed.
    struct Bucket
    {
        std::vector<int> positions;
        std::size_t head = 0;
    };
    typedef std::unordered_map<std::string, Bucket> Lookup;
    struct Found
    {
        int position = -1;
        bool consumed = false;
    };
    // What the rules read of a row, each worked out once and only when needed.
    struct Row
    {
        explicit Row(Tessel::TesselElement* set)
            : set(set)
            , id(folded(set->getAttribute(KivDravoXML::ATTR_ID)))
        {
        }
        Tessel::TesselElement* set;
        std::string id;
        std::string instance;
        std::string instanceWithoutSpaces;
        bool parentRead = false;
        Tessel::TesselElement* parent = nullptr;
        std::string parentId;
        bool moduleRead = false;
        Tessel::TesselElement* module = nullptr;
        std::string moduleId;
    };

    static Found earlier(const Found& a, const Found& b)
    {
        if (a.position < 0)
            return b;
        if (b.position < 0)
            return a;
        return b.position < a.position ? b : a;
    }

    Found firstMatch(Lookup& lookup, const std::string& key, Row& row)
    {
        Found found;
        auto bucket = lookup.find(key);
        if (bucket == lookup.end())
            return found;
        std::vector<int>& positions = bucket->second.positions;
        std::size_t& head = bucket->second.head;
        while (head < positions.size() && !m_entries[static_cast<std::size_t>(positions[head])].element)
            ++head;
        for (std::size_t i = head; i < positions.size(); ++i) {
            const Entry& entry = m_entries[static_cast<std::size_t>(positions[i])];
            if (entry.element && matches(entry, row, found.consumed)) {
                found.position = positions[i];
                return found;
            }
        }
        found.consumed = false;
        return found;
    }

    bool matches(const Entry& entry, Row& row, bool& consumed)
    {
        consumed = false;
        if (m_proxied) {
            if (entry.id == row.id) {
                if (entry.instance == row.instance) {
                    consumed = true;
                    return true;
                }
                return entry.parent == row.instanceWithoutSpaces;
            }
            return entry.id == row.instance || entry.parent == row.instance;
        }

        if (entry.id != row.id)
            return false;
        if (!entry.hasInstance && !entry.hasParent) {
            consumed = true;
            return true;
        }
        if (!entry.hasParent)
            return false;
        readParent(row);
        if (!entry.hasInstance) {
            consumed = row.parent && entry.parent == row.parentId;
            return consumed;
        }
        if (!row.parent || !row.parent->getAttribute(KivDravoXML::ATTR_ID) || entry.parent != row.parentId)
            return false;
        if (!row.moduleRead) {
            row.moduleRead = true;
            row.module = isModuleSet(row.parent) ? row.parent : moduleAbove(row.parent);
            if (row.module)
                row.moduleId = folded(row.module->getAttribute(KivDravoXML::ATTR_ID));
        }
        consumed = row.module && entry.instance == row.moduleId;
        return consumed;
    }

    static void readParent(Row& row)
    {
        if (row.parentRead)
            return;
        row.parentRead = true;
        row.parent = row.set->getParent();
        if (row.parent)
            row.parentId = folded(row.parent->getAttribute(KivDravoXML::ATTR_ID));
    }

    Tessel::TesselElement* m_selections;
    bool m_proxied;
    std::vector<Entry> m_entries;
    Lookup m_byId;
    Lookup m_byParent;
    int m_live = 0;
};

// Visits the rows of \a tree depth first, each row before the rows below it,
// in the order of their slots: visit(item, row, parent) with the row's number
// and its parent's tree-model index (invalid for a top-level row). The model
// builds its rows in this order, so the walk mostly reads them one after the
// other, and each row's place comes with the walk instead of being looked up.
// Only rows that the root reaches are visited: a row that a later row with
// the same ATTR_ROW_INDEX displaced has no place in the model's tree, and
// neither have the rows below it.
template <typename Visit>
void forEachRow(KivDravoGui_TreeModel* tree, Visit visit)
{
    KivDravoGui_TreeItem* root = tree->getRootItem();
    if (!root)
        return;
    struct Level
    {
        KivDravoGui_TreeItem* item;
        QModelIndex index;
        int next;
        int count;
    };
    const auto countOf = [](const KivDravoGui_TreeItem* item) {
        return static_cast<int>(std::min<unsigned>(item->getSubRowCount(), INT_MAX));
    };
    std::vector<Level> stack{Level{root, QModelIndex(), 0, countOf(root)}};
    while (!stack.empty()) {
        Level& level = stack.back();
        if (level.next >= level.count) {
            stack.pop_back();
            continue;
        }
        const int row = level.next++;
        KivDravoGui_TreeItem* item = level.item->getSubRow(row);
        if (!item)
            continue;
        // A copy: descending below moves the levels.
        const QModelIndex parent = level.index;
        visit(item, row, parent);
        const int count = countOf(item);
        if (count == 0)
            continue;
        const QModelIndex index = tree->index(row, 0, parent);
        if (index.isValid() && index.internalPointer() == item)
            stack.push_back(Level{item, index, 0, count});
    }
}

// Hides and shows rows as their sets' ATTR_IS_VISIBLE marks say, in batches:
// a batch first reads the marks of all its rows and only then hands the rows
// to the view. On a large document most elements are out of the cache; read
// side by side they load together, where one row at a time waits for its
// element and then again for the view's own bookkeeping.
class RowHiding
{
public:
    explicit RowHiding(QTreeView* view)
        : m_view(view)
    {
        m_rows.reserve(batchSize);
    }
    RowHiding(const RowHiding&) = delete;
    RowHiding& operator=(const RowHiding&) = delete;

    // Notes the row number \a row under the view index \a parent, which
    // shows \a set.
    void add(Tessel::TesselElement* set, int row, const QModelIndex& parent)
    {
        if (m_parents.empty() || m_parents.back() != parent)
            m_parents.push_back(parent);
        m_rows.push_back(Row{set, row, static_cast<int>(m_parents.size()) - 1, false});
        if (m_rows.size() == batchSize)
            finish();
    }

    // Hands every noted row to the view.
    void finish()
    {
        for (Row& row : m_rows)
            row.hidden = isHiddenSet(row.set);
        for (const Row& row : m_rows)
            m_view->setRowHidden(row.row, m_parents[static_cast<std::size_t>(row.parent)], row.hidden);
        m_rows.clear();
        m_parents.clear();
    }

private:
    struct Row
    {
        Tessel::TesselElement* set;
        int row;
        int parent; // in m_parents
        bool hidden;
    };
    static constexpr std::size_t batchSize = 256;

    QTreeView* m_view;
    std::vector<Row> m_rows;
    std::vector<QModelIndex> m_parents;
};

// The set children of an element by ATTR_ID, the first one of each id, as a
// query by id selects them, without a query per id. The children's ids are
// read only as far as a lookup needs them, each one once, and so right when
// entries recorded in the document's order are restored: the child about to
// be marked is the one whose id was just read. The ids are copied, so that
// nothing done to the document between lookups can leave the table pointing
// into freed text.
class SetsById
{
public:
    explicit SetsById(Tessel::TesselElement* contents)
        : m_children(contents->getChildren(KivDravoXML::TAG_SET))
    {
        std::size_t size = 16;
        while (size < 2 * m_children->size())
            size *= 2;
        m_table.assign(size, 0);
        m_sets.reserve(m_children->size());
    }

    // The first set child whose ATTR_ID is exactly \a id, or null.
    Tessel::TesselElement* find(const char* id)
    {
        const std::size_t length = std::strlen(id);
        const std::size_t hash = hashOf(id, length);
        std::size_t slot = hash & (m_table.size() - 1);
        for (; m_table[slot] != 0; slot = (slot + 1) & (m_table.size() - 1)) {
            const Set& set = m_sets[m_table[slot] - 1];
            if (sameId(set, id, length, hash))
                return set.element;
        }
        // Not among the ids read so far: read on until it turns up.
        while (m_read < m_children->size()) {
            Tessel::TesselElement* child = (*m_children)[m_read++];
            const char* childId = child ? child->getAttribute(KivDravoXML::ATTR_ID) : nullptr;
            if (childId && add(child, childId) && sameId(m_sets.back(), id, length, hash))
                return child;
        }
        return nullptr;
    }

private:
    struct Set
    {
        Tessel::TesselElement* element;
        std::size_t offset; // of the id in m_ids
        std::size_t length;
        std::size_t hash;
    };

    // Enters \a child under \a id unless an earlier child has that id; the
    // result tells whether it did.
    bool add(Tessel::TesselElement* child, const char* id)
    {
        const std::size_t length = std::strlen(id);
        const std::size_t hash = hashOf(id, length);
        std::size_t slot = hash & (m_table.size() - 1);
        for (; m_table[slot] != 0; slot = (slot + 1) & (m_table.size() - 1))
            if (sameId(m_sets[m_table[slot] - 1], id, length, hash))
                return false;
        m_sets.push_back(Set{child, m_ids.size(), length, hash});
        m_ids.append(id, length);
        m_table[slot] = m_sets.size();
        return true;
    }

    static std::size_t hashOf(const char* text, std::size_t length)
    {
        // FNV-1a, folded so that the low bits that pick a slot depend on all of it.
        std::uint64_t hash = 14695981039346656037ull;
        for (std::size_t i = 0; i < length; ++i)
            hash = (hash ^ static_cast<unsigned char>(text[i])) * 1099511628211ull;
        return static_cast<std::size_t>(hash ^ (hash >> 29));
    }

    bool sameId(const Set& set, const char* id, std::size_t length, std::size_t hash) const
    {
        return set.hash == hash && set.length == length && m_ids.compare(set.offset, length, id, length) == 0;
    }

    const Tessel::ElementList m_children;
    std::size_t m_read = 0; // children whose ids have been read
    std::vector<Set> m_sets; // the first child of each id read, in document order
    std::vector<std::size_t> m_table; // position in m_sets + 1 of each id read; 0 is free
    std::string m_ids;
};

} // namespace

KivDravoGui_TreeView::KivDravoGui_TreeView(QWidget* parent, KivDravoGui_TreeModel* model)
    : QTreeView(parent)
    , headerMenu(nullptr)
    , popupMenu(nullptr)
    , allExpanded(false)
    , doubleClickSeen(false)
    , rightButtonReleased(false)
    , editTimer(nullptr)
    , proxyModel(nullptr)
    , expandedSetsDepth(0)
{
    header()->setSectionsClickable(false);
    setAnimated(false);
    setAllColumnsShowFocus(false);
    setAlternatingRowColors(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setMouseTracking(true);

    header()->installEventFilter(this);

    headerMenu = new QMenu(this);
    popupMenu = new QMenu(this);

    editTimer = new QTimer(this);
    editTimer->setSingleShot(true);

    connect(headerMenu, &QMenu::triggered, this, &KivDravoGui_TreeView::slotHideColumn);
    connect(editTimer, &QTimer::timeout, this, &KivDravoGui_TreeView::slotEditItem);
    connect(this, &QTreeView::expanded, this, &KivDravoGui_TreeView::slotRowExpanded);
    connect(this, &QTreeView::collapsed, this, &KivDravoGui_TreeView::slotRowCollapsed);
    connect(this, &QAbstractItemView::clicked, this, &KivDravoGui_TreeView::slotItemClicked);
    connect(this, &QAbstractItemView::doubleClicked, this, &KivDravoGui_TreeView::slotItemDoubleClicked);
    connect(this, &QAbstractItemView::entered, this, &KivDravoGui_TreeView::slotItemEntered);

    proxyModel = new QSortFilterProxyModel(this);
    treeModel = model;
}

KivDravoGui_TreeView::~KivDravoGui_TreeView()
{
    header()->removeEventFilter(this);
    delete headerMenu;
    headerMenu = nullptr;
    delete popupMenu;
    popupMenu = nullptr;
    delete editTimer;
    editTimer = nullptr;
}

// models

void KivDravoGui_TreeView::setModel(QAbstractItemModel* model)
{
    enteredIndex = QModelIndex();
    if (QAbstractItemModel* old = QTreeView::model())
        disconnect(old, &QAbstractItemModel::layoutChanged, this, &KivDravoGui_TreeView::slotScrollToIndex);
    QTreeView::setModel(model);
    if (model)
        connect(model, &QAbstractItemModel::layoutChanged, this, &KivDravoGui_TreeView::slotScrollToIndex);
    if (KivDravoGui_TreeModel* tree = _viewTreeModel())
        _buildHeaderMenu(tree->getHeaderMap());
}

void KivDravoGui_TreeView::setupView()
{
    setUniformRowHeights(true);
    if (hasOwnDelegate(this))
        return;
    QAbstractItemDelegate* builtIn = itemDelegate();
    setItemDelegate(new KivDravoGui_ItemDelegate(this, nullptr));
    delete builtIn;
}

KivDravoGui_TreeModel* KivDravoGui_TreeView::_viewTreeModel() const
{
    QAbstractItemModel* shown = QTreeView::model();
    if (!shown)
        return treeModel.data();
    if (QSortFilterProxyModel* proxy = proxyOf(shown))
        shown = proxy->sourceModel();
    return qobject_cast<KivDravoGui_TreeModel*>(shown);
}

KivDravoGui_TreeModel* KivDravoGui_TreeView::getDefaultModel()
{
    if (QTreeView::model())
        return _viewTreeModel();
    if (!treeModel) {
        treeModel = new KivDravoGui_TreeModel(this);
        setupModel();
    }
    return treeModel.data();
}

void KivDravoGui_TreeView::setupModel()
{
    KivDravoGui_TreeModel* model = getDefaultModel();
    if (!model)
        return;
    // A shown model is the one getDefaultModel() answered (or its proxy):
    // installing it again would only drop a proxy.
    if (!QTreeView::model())
        setModel(model);
    _buildHeaderMenu(model->getHeaderMap());
}

QModelIndex KivDravoGui_TreeView::_sourceIndex(const QModelIndex& index) const
{
    if (!index.isValid())
        return QModelIndex();
    const QAbstractItemModel* shown = QTreeView::model();
    if (QSortFilterProxyModel* proxy = proxyOf(shown)) {
        if (index.model() == proxy)
            return proxy->mapToSource(index);
    }
    KivDravoGui_TreeModel* tree = _viewTreeModel();
    return tree && index.model() == tree ? index : QModelIndex();
}

QModelIndex KivDravoGui_TreeView::_viewIndex(const QModelIndex& index) const
{
    const QAbstractItemModel* shown = QTreeView::model();
    if (!index.isValid() || !shown)
        return QModelIndex();
    if (index.model() == shown)
        return index;
    QSortFilterProxyModel* proxy = proxyOf(shown);
    if (proxy && index.model() == proxy->sourceModel())
        return proxy->mapFromSource(index);
    return QModelIndex();
}

void KivDravoGui_TreeView::setDravoContents(boost::shared_ptr<Tessel::TesselElement> contents)
{
    enteredIndex = QModelIndex();
    if (!hasOwnDelegate(this))
        setupView();
    KivDravoGui_TreeModel* model = getDefaultModel();
    if (!model)
        return;
    model->setDravoContents(contents);
    // A default model is set up while it is still empty; its columns only
    // exist now.
    _buildHeaderMenu(model->getHeaderMap());
}

Tessel::TesselElement* KivDravoGui_TreeView::getDravoContents()
{
    if (!hasOwnDelegate(this))
        setupView();
    KivDravoGui_TreeModel* model = getDefaultModel();
    return model ? model->getDravoContents() : nullptr;
}

boost::shared_ptr<Tessel::TesselElement> KivDravoGui_TreeView::getViewSettings()
{
    return viewSettings;
}

void KivDravoGui_TreeView::setViewSettings(boost::shared_ptr<Tessel::TesselElement> settings)
{
    viewSettings = settings;
}

// mouse and the edit delay

void KivDravoGui_TreeView::slotItemClicked(const QModelIndex& iModelIndex)
{
    if (!editTimer || rightButtonReleased)
        return;
    editIndex = iModelIndex;
    if (doubleClickSeen) {
        doubleClickSeen = false;
        return;
    }
    editTimer->start(QApplication::doubleClickInterval() / 2 + 100);
}

void KivDravoGui_TreeView::slotItemDoubleClicked(const QModelIndex&)
{
    if (!editTimer)
        return;
    editTimer->stop();
    editIndex = QModelIndex();
    doubleClickSeen = true;
}

void KivDravoGui_TreeView::slotEditItem()
{
    doubleClickSeen = false;
    if (!editIndex.isValid())
        return;
    const QModelIndex viewIndex = editIndex;

    QModelIndex source = viewIndex;
    const QAbstractItemModel* model = viewIndex.model();
    if (QSortFilterProxyModel* proxy = proxyOf(model)) {
        source = proxy->mapToSource(viewIndex);
        if (!source.isValid())
            return;
        model = proxy->sourceModel();
    }
    const KivDravoGui_TreeModel* tree = qobject_cast<const KivDravoGui_TreeModel*>(model);
    if (!tree)
        return;
    Tessel::TesselElement* variable = tree->getVariableAtIndex(source, Qt::DisplayRole);
    if (!variable)
        return;

    // Header, separator and untyped cells never open an editor from a click.
    const char* const editable[] = {KivDravoXML::VALUE_VIEWTYPE_DROPDOWN, KivDravoXML::VALUE_VIEWTYPE_CHECKBOX,
                                    KivDravoXML::VALUE_VIEWTYPE_TEXTBOX, KivDravoXML::VALUE_VIEWTYPE_BUTTON};
    for (const char* viewType : editable) {
        if (Attributes::contains(variable, KivDravoXML::ATTR_VIEWTYPE, viewType)) {
            edit(viewIndex, QAbstractItemView::AllEditTriggers, nullptr);
            return;
        }
    }
}

void KivDravoGui_TreeView::mousePressEvent(QMouseEvent* event)
{
    // Only the click that ends a double click may be held back. Qt 6 reports
    // no click for that release, so a new press drops the flag; otherwise the
    // next single click would be swallowed.
    doubleClickSeen = false;
    QTreeView::mousePressEvent(event);
}

void KivDravoGui_TreeView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!event)
        return;
    if (event->button() == Qt::RightButton) {
        QString first;
        QString second;
        // The menu runs its own event loop, in which the view may go away.
        QPointer<KivDravoGui_TreeView> self(this);
        if (_buildPopupMenu(first, second) && popupMenu)
            popupMenu->exec(QtCompat::globalPos(event));
        if (!self)
            return;
        rightButtonReleased = true;
    } else {
        rightButtonReleased = false;
    }
    QTreeView::mouseReleaseEvent(event);
}

bool KivDravoGui_TreeView::eventFilter(QObject* watched, QEvent* event)
{
    if (!watched || !event)
        return false;
    if (event->type() == QEvent::ContextMenu && watched == header()) {
        if (headerMenu)
            headerMenu->exec(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    return QTreeView::eventFilter(watched, event);
}

// column header menu and popup hook

void KivDravoGui_TreeView::_buildHeaderMenu(QMap<int, QString> headerMap)
{
    if (!headerMenu)
        return;
    QList<QAction*> actions = headerMenu->actions();
    const int count = headerMap.size();
    for (int column = 0; column < count; ++column) {
        const QString text = headerMap.value(column);
        bool known = false;
        for (QAction* action : actions) {
            if (QString::compare(action->text(), text, Qt::CaseInsensitive) == 0) {
                known = true;
                break;
            }
        }
        if (known)
            continue;
        QAction* action = new QAction(text, this);
        action->setCheckable(true);
        // A column hidden before its action existed must not show as checked.
        action->setChecked(!isColumnHidden(column));
        headerMenu->addAction(action);
        actions = headerMenu->actions();
    }
    // Actions stay once added; those of columns the model does not have are
    // kept out of sight, and the others show whether their column is shown
    // now (a new model shows every column again).
    for (QAction* action : actions) {
        int column = -1;
        for (auto it = headerMap.constBegin(); it != headerMap.constEnd(); ++it) {
            if (QString::compare(action->text(), it.value(), Qt::CaseInsensitive) == 0) {
                column = it.key();
                break;
            }
        }
        action->setVisible(column >= 0);
        if (column >= 0)
            action->setChecked(!isColumnHidden(column));
    }
}

void KivDravoGui_TreeView::slotHideColumn(QAction* iAction)
{
    QHeaderView* header = this->header();
    if (!iAction || !header)
        return;
    KivDravoGui_TreeModel* model = getDefaultModel();
    if (!model)
        return;
    const int column = model->getColumnIndex(iAction->text());
    if (column < 0)
        return;
    const bool show = iAction->isChecked();
    // Only a column that is shown can be the last one shown; hiding an
    // already hidden column again is harmless and keeps its action unchecked.
    const int visible = header->count() - header->hiddenSectionCount();
    if (!show && !header->isSectionHidden(column) && visible <= 1) {
        iAction->setChecked(true);
        return;
    }
    setColumnHidden(column, !show);
}

bool KivDravoGui_TreeView::_buildPopupMenu(QString& first, QString& second)
{
    Q_UNUSED(first)
    Q_UNUSED(second)
    return true;
}

// rows, hover and scrolling

void KivDravoGui_TreeView::slotItemEntered(const QModelIndex& iModelIndex)
{
    update(iModelIndex);
    if (enteredIndex.isValid())
        update(enteredIndex);
    enteredIndex = iModelIndex;
}

QModelIndex KivDravoGui_TreeView::getItemEnteredIdx() const
{
    return enteredIndex;
}

int KivDravoGui_TreeView::getRowHeight(QModelIndex index)
{
    return rowHeight(index);
}

QTreeView* KivDravoGui_TreeView::getQTreeView() const
{
    return const_cast<KivDravoGui_TreeView*>(this);
}

void KivDravoGui_TreeView::slotScrollToIndex()
{
    const QModelIndex current = currentIndex();
    if (current.isValid())
        scrollTo(current, QAbstractItemView::PositionAtCenter);
}

void KivDravoGui_TreeView::slotRowExpanded(const QModelIndex& iModelIndex)
{
    if (!iModelIndex.isValid() || !_viewTreeModel())
        return;
    if (Tessel::TesselElement* set = setElementOf(_sourceIndex(iModelIndex))) {
        set->setAttribute(KivDravoXML::ATTR_IS_EXPANDED, KivDravoXML::VALUE_TRUE);
        Sova_MsgManData::debugStub("A row was expanded\n");
    }
}

void KivDravoGui_TreeView::slotRowCollapsed(const QModelIndex& iModelIndex)
{
    if (!iModelIndex.isValid() || !_viewTreeModel())
        return;
    if (Tessel::TesselElement* set = setElementOf(_sourceIndex(iModelIndex))) {
        set->removeAttribute(KivDravoXML::ATTR_IS_EXPANDED);
        Sova_MsgManData::debugStub("A row was collapsed\n");
    }
}

void KivDravoGui_TreeView::expandChildNodes(const QModelIndex& index, bool expand)
{
    const QModelIndex viewIndex = _viewIndex(index);
    if (!viewIndex.isValid())
        return;
    if (expand)
        this->expand(viewIndex);
    else
        collapse(viewIndex);
}

void KivDravoGui_TreeView::expandTreeNodes(bool expand)
{
    // Qt 6 reports every row that expandAll()/collapseAll() touches, Qt 5
    // none. Only the top-level modules' marks follow this request, so the
    // row slots stay out of it on both.
    disconnect(this, &QTreeView::expanded, this, &KivDravoGui_TreeView::slotRowExpanded);
    disconnect(this, &QTreeView::collapsed, this, &KivDravoGui_TreeView::slotRowCollapsed);
    if (!expand)
        collapseAll();
    else if (_deeperThanExpandLimit())
        _expandWithinLimit(QModelIndex(), -1);
    else
        expandAll();
    connect(this, &QTreeView::expanded, this, &KivDravoGui_TreeView::slotRowExpanded);
    connect(this, &QTreeView::collapsed, this, &KivDravoGui_TreeView::slotRowCollapsed);

    if (expand)
        slotScrollToIndex();
    allExpanded = expand;
    _updateAllExpandedNodes(expand);
}

bool KivDravoGui_TreeView::_deeperThanExpandLimit() const
{
    const QAbstractItemModel* shown = QTreeView::model();
    if (!shown)
        return false;
    std::vector<std::pair<QModelIndex, int>> pending{{QModelIndex(), -1}};
    while (!pending.empty()) {
        const QModelIndex parent = pending.back().first;
        const int level = pending.back().second;
        pending.pop_back();
        const int rows = shown->rowCount(parent);
        if (rows > 0 && level > expandDepthLimit)
            return true;
        for (int row = 0; row < rows; ++row) {
            const QModelIndex child = shown->index(row, 0, parent);
            if (child.isValid())
                pending.emplace_back(child, level + 1);
        }
    }
    return false;
}

void KivDravoGui_TreeView::_expandWithinLimit(const QModelIndex& from, int fromLevel)
{
    const QAbstractItemModel* shown = QTreeView::model();
    if (!shown)
        return;
    // With a layout pending, expand() only notes the row; the tree is laid
    // out once afterwards.
    scheduleDelayedItemsLayout();
    std::vector<std::pair<QModelIndex, int>> pending{{from, fromLevel}};
    while (!pending.empty()) {
        const QModelIndex parent = pending.back().first;
        const int level = pending.back().second;
        pending.pop_back();
        if (level > expandDepthLimit)
            continue;
        const int rows = shown->rowCount(parent);
        if (rows == 0)
            continue;
        if (parent.isValid())
            QTreeView::expand(parent);
        for (int row = 0; row < rows; ++row) {
            const QModelIndex child = shown->index(row, 0, parent);
            if (child.isValid())
                pending.emplace_back(child, level + 1);
        }
    }
}

void KivDravoGui_TreeView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    QModelIndex target = index;
    if (target.isValid()) {
        for (int level = levelOf(target); level > expandDepthLimit + 1; --level)
            target = target.parent();
    }
    QTreeView::scrollTo(target, hint);
}

void KivDravoGui_TreeView::keyPressEvent(QKeyEvent* event)
{
    if (event && event->key() == Qt::Key_Asterisk && currentIndex().isValid()) {
        const QModelIndex current = currentIndex().sibling(currentIndex().row(), 0);
        _expandWithinLimit(current, levelOf(current));
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void KivDravoGui_TreeView::_updateAllExpandedNodes(bool expand)
{
    Tessel::TesselElement* contents = getDravoContents();
    if (!contents)
        return;
    const Sova::StringBase<char> query = Sova::StringBase<char>::doFormat(
        "%s[(@%s = %s)]", KivDravoXML::TAG_SET, KivDravoXML::ATTR_CLASS, KivOrlinXML::TAG_MODULE);
    Tessel::ElementList modules = contents->selectElements(query);
    for (Tessel::TesselElement* module : *modules) {
        if (!module)
            continue;
        if (expand && !module->getChildren(KivDravoXML::TAG_SET)->empty())
            module->setAttribute(KivDravoXML::ATTR_IS_EXPANDED, KivDravoXML::VALUE_TRUE);
        else
            module->removeAttribute(KivDravoXML::ATTR_IS_EXPANDED);
    }
}

// find and selection

Tessel::TesselElement* KivDravoGui_TreeView::findVariable(QString key, QModelIndex index)
{
    KivDravoGui_TreeModel* tree = _viewTreeModel();
    if (!index.isValid() || key.isEmpty() || !tree)
        return nullptr;
    // A view index behind a proxy carries the proxy's pointer, not a row:
    // only an index of the tree model may be read as one.
    const QModelIndex source = _sourceIndex(index);
    KivDravoGui_TreeItem* item = static_cast<KivDravoGui_TreeItem*>(source.internalPointer());
    if (!source.isValid() || !item)
        return nullptr;
    const int column = tree->getColumnIndex(key);
    if (column < 0)
        return nullptr;
    return item->getVariableInColumn(static_cast<unsigned>(column));
}

QString KivDravoGui_TreeView::findValue(QString key, QModelIndex index)
{
    if (!index.isValid() || key.isEmpty())
        return QString();
    Tessel::TesselElement* variable = findVariable(key, index);
    if (!variable)
        return QString::fromUtf8("");
    return Attributes::text(variable, KivDravoXML::ATTR_VALUE);
}

QModelIndex KivDravoGui_TreeView::findKeyIndex(QString key, QModelIndex index)
{
    KivDravoGui_TreeModel* tree = _viewTreeModel();
    if (!index.isValid() || key.isEmpty() || !tree)
        return QModelIndex();
    const QModelIndex source = _sourceIndex(index);
    if (!source.isValid() || !source.internalPointer())
        return QModelIndex();
    const int column = tree->getColumnIndex(key);
    if (column < 0)
        return QModelIndex();
    return tree->index(source.row(), column, source.parent());
}

void KivDravoGui_TreeView::fillWithSelectedRowItems(std::map<Sova::StringBase<char>, KivDravoGui_TreeItem*>& items)
{
    QItemSelectionModel* selection = selectionModel();
    if (!selection)
        return;
    // The selected first cells of the rows the view shows. QTreeView's
    // selectedIndexes() also leaves out every cell of a hidden column, and so
    // would lose the whole selection while the first column is hidden.
    QModelIndexList firstCells;
    const QModelIndexList selected = selection->selectedIndexes();
    for (const QModelIndex& index : selected) {
        if (index.column() != 0)
            continue;
        bool shown = true;
        for (QModelIndex row = index; row.isValid() && row != rootIndex(); row = row.parent()) {
            if (isRowHidden(row.row(), row.parent())) {
                shown = false;
                break;
            }
        }
        if (shown)
            firstCells << index;
    }
    if (firstCells.isEmpty())
        return;

    getDefaultModel();
    for (const QModelIndex& index : firstCells) {
        const QModelIndex source = _sourceIndex(index);
        KivDravoGui_TreeItem* item = static_cast<KivDravoGui_TreeItem*>(source.internalPointer());
        if (!source.isValid() || !item)
            continue;
        items.emplace(itemAddressKey(item), item);
    }
}

// recording view settings

void KivDravoGui_TreeView::recordViewHeaders(Tessel::TesselElement* settings)
{
    KivDravoGui_TreeModel* tree = _viewTreeModel();
    if (!settings || !tree)
        return;
    settings->setAttribute(KivDravoXML::ATTR_HSCROLL, horizontalScrollBar()->value());
    settings->setAttribute(KivDravoXML::ATTR_VSCROLL, verticalScrollBar()->value());

    const QMap<int, QString> headers = tree->getHeaderMap();
    QHeaderView* header = this->header();
    const int count = headers.size();
    for (int column = 0; column < count; ++column) {
        const QByteArray text = headers.value(column).toUtf8();
        const int position = header->visualIndex(column);

        Tessel::TesselElement* entry = firstOf(settings->selectElements(
            childQuery(KivDravoXML::TAG_VARIABLE, KivDravoXML::ATTR_VIEWDISP, text.constData())));
        if (!entry) {
            entry = settings->addChild(KivDravoXML::TAG_VARIABLE);
            entry->setAttribute(KivDravoXML::ATTR_VIEWTYPE, KivDravoXML::VALUE_VIEWTYPE_HEADER);
            entry->setAttribute(KivDravoXML::ATTR_VIEWDISP, text.constData());
        }
        entry->setAttribute(KivDravoXML::ATTR_COL_INDEX, position);
        entry->setAttribute(KivDravoXML::ATTR_IS_VISIBLE,
                            isColumnHidden(column) ? KivDravoXML::VALUE_FALSE : KivDravoXML::VALUE_TRUE);
        // A hidden column measures 0 and keeps the width recorded before.
        const int width = header->sectionSize(column);
        if (width != 0)
            entry->setAttribute(KivDravoXML::ATTR_COL_WIDTH, width);
    }
}

void KivDravoGui_TreeView::recordViewStates(Tessel::TesselElement* settings)
{
    if (!settings)
        return;
    Tessel::TesselElement* contents = getDravoContents();
    if (!contents)
        return;
    settings->removeChildren(KivDravoXML::TAG_SET);
    getExpandedSets(settings, contents);
}

void KivDravoGui_TreeView::getExpandedSets(Tessel::TesselElement* settings, Tessel::TesselElement* contents)
{
    if (!settings || !contents)
        return;
    if (expandedSetsDepth >= expandedSetsDepthLimit) {
        Sova_MsgManData::debugStub("Expanded sets nested deeper than %d levels are not recorded\n",
                                   expandedSetsDepthLimit);
        return;
    }
    Tessel::ElementList expanded = contents->selectElements(
        childQuery(KivDravoXML::TAG_SET, KivDravoXML::ATTR_IS_EXPANDED, KivDravoXML::VALUE_TRUE));
    for (Tessel::TesselElement* set : *expanded) {
        const char* id = set ? set->getAttribute(KivDravoXML::ATTR_ID) : nullptr;
        const char* mark = set ? set->getAttribute(KivDravoXML::ATTR_IS_EXPANDED) : nullptr;
        if (!id || !mark)
            continue;
        Tessel::TesselElement* entry = settings->addChild(KivDravoXML::TAG_SET);
        entry->setAttribute(KivDravoXML::ATTR_ID, id);
        entry->setAttribute(KivDravoXML::ATTR_IS_EXPANDED, mark);
        DepthGuard level(expandedSetsDepth);
        getExpandedSets(entry, set);
    }
}

void KivDravoGui_TreeView::recordViewStatus(Tessel::TesselElement* settings)
{
    if (!settings)
        return;
    settings->removeChildren(KivDravoXML::TAG_STATUS);
    Tessel::TesselElement* status = settings->addChild(KivDravoXML::TAG_STATUS);

    std::map<Sova::StringBase<char>, KivDravoGui_TreeItem*> items;
    fillWithSelectedRowItems(items);
    Tessel::TesselElement* selections = status->addChild(KivDravoXML::TAG_SELECTIONS);

    const bool proxied = proxyOf(QTreeView::model()) != nullptr;
    for (const auto& selected : items) {
        Tessel::TesselElement* set = selected.second ? selected.second->getSetElement() : nullptr;
        const char* id = set ? set->getAttribute(KivDravoXML::ATTR_ID) : nullptr;
        if (!id || !set->getAttribute(KivDravoXML::ATTR_CLASS))
            continue;

        if (proxied) {
            Tessel::TesselElement* entry = selections->addChild(KivDravoXML::TAG_VARIABLE);
            entry->setAttribute(KivDravoXML::ATTR_ID, id);
            Tessel::TesselElement* instance = instanceVariable(set);
            if (const char* value = instance ? instance->getAttribute(KivDravoXML::ATTR_VALUE) : nullptr)
                entry->setAttribute(KivOrlinXML::ATTR_INSTANCE, value);
            continue;
        }
        if (isModuleSet(set)) {
            selections->addChild(KivDravoXML::TAG_VARIABLE)->setAttribute(KivDravoXML::ATTR_ID, id);
            continue;
        }
        Tessel::TesselElement* parent = set->getParent();
        const char* parentId = parent ? parent->getAttribute(KivDravoXML::ATTR_ID) : nullptr;
        if (!parentId || !parent->getAttribute(KivDravoXML::ATTR_CLASS))
            continue;
        Tessel::TesselElement* entry = selections->addChild(KivDravoXML::TAG_VARIABLE);
        entry->setAttribute(KivDravoXML::ATTR_ID, id);
        entry->setAttribute(KivDravoXML::ATTR_PARENT, parentId);
        if (!isModuleSet(parent)) {
            if (Tessel::TesselElement* module = moduleAbove(parent))
                entry->setAttribute(KivOrlinXML::ATTR_INSTANCE, module->getAttribute(KivDravoXML::ATTR_ID));
        }
    }
}

// applying view settings

void KivDravoGui_TreeView::applyViewSettings(Tessel::TesselElement* settings)
{
    Sova_MsgManData::debugStub("Applying View Settings.....\n");
    enteredIndex = QModelIndex();

    Tessel::TesselElement* selections = nullptr;
    if (settings) {
        if (Tessel::TesselElement* status = firstOf(settings->getChildren(KivDravoXML::TAG_STATUS)))
            selections = firstOf(status->getChildren(KivDravoXML::TAG_SELECTIONS));
    }

    KivDravoGui_TreeModel* tree = getDefaultModel();
    QAbstractItemModel* shown = QTreeView::model();
    if (!tree || !shown)
        return;
    QSortFilterProxyModel* proxy = proxyOf(shown);
    SelectionEntries entries(selections, proxy != nullptr);

    // While a layout is pending, expanding, collapsing and hiding only note
    // the rows' states; the tree is then laid out once, not at every row.
    scheduleDelayedItemsLayout();

    std::vector<KivDravoGui_TreeItem*> items;
    items.reserve(tree->getAllTreeItemsMap().size());
    for (const auto& entry : tree->getAllTreeItemsMap())
        items.push_back(entry.second);

    QItemSelection matched;
    QModelIndexList matchedRows;
    std::vector<int> matchedLevels;
    RowLevels levels(tree->getRootItem());
    for (KivDravoGui_TreeItem* item : items) {
        Tessel::TesselElement* set = item ? item->getSetElement() : nullptr;
        if (!set)
            continue;
        Tessel::ElementList subSets = set->getChildren(KivDravoXML::TAG_SET);
        if (subSets->empty())
            set->removeAttribute(KivDravoXML::ATTR_IS_EXPANDED);
        // Rows outside the model's tree have no place in the view: their
        // indexes would stand for other rows.
        const int level = levels.of(item);
        if (level == RowLevels::outside)
            continue;
        const bool hidden = isHiddenSet(set);
        const char* mark = set->getAttribute(KivDravoXML::ATTR_IS_EXPANDED);
        const bool expanded = mark && equalText(mark, KivDravoXML::VALUE_TRUE);

        QModelIndex index = tree->indexOf(item);
        if (!index.isValid())
            continue;
        if (proxy) {
            index = proxy->mapFromSource(index);
            if (!index.isValid())
                continue;
        }

        if (expanded && level <= expandDepthLimit) {
            // Only a row with a sub-set left to show is opened.
            for (Tessel::TesselElement* subSet : *subSets) {
                if (subSet && !isHiddenSet(subSet)) {
                    expand(index);
                    break;
                }
            }
        } else if (isExpanded(index)) {
            collapse(index);
        }
        setRowHidden(index.row(), index.parent(), hidden);

        if (!entries.empty()) {
            bool consumed = false;
            const int entry = entries.match(set, consumed);
            if (entry >= 0) {
                matched.select(index, index);
                matchedRows << index;
                matchedLevels.push_back(level);
                if (consumed)
                    entries.consume(entry);
            }
        }
    }

    if (!matchedRows.isEmpty()) {
        // Scrolling to a row opens its collapsed ancestors. Every matched row
        // gets that, as a scroll to each would give it, but the view scrolls
        // only once, to the last one, and selects all in one step: scrolling
        // and selecting lay the whole tree out each time.
        if (itemsExpandable() && state() == NoState) {
            for (int row = 0; row < matchedRows.size(); ++row) {
                // Ancestors deeper than expandDepthLimit stay closed.
                int level = matchedLevels[static_cast<std::size_t>(row)] - 1;
                for (QModelIndex parent = matchedRows[row].parent(); parent.isValid() && parent != rootIndex();
                     parent = parent.parent(), --level)
                    if (level <= expandDepthLimit && !isExpanded(parent))
                        expand(parent);
            }
        }
        if (QItemSelectionModel* selection = selectionModel())
            selection->select(matched, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        scrollTo(matchedRows.last(), QAbstractItemView::EnsureVisible);
    }
    Sova_MsgManData::debugStub("Applied View Settings\n");
}

void KivDravoGui_TreeView::applyViewSettings()
{
    applyViewSettings(static_cast<Tessel::TesselElement*>(nullptr));
}

void KivDravoGui_TreeView::setViewStates(Tessel::TesselElement* settings)
{
    if (!settings)
        return;
    Tessel::TesselElement* contents = getDravoContents();
    if (!contents)
        return;
    if (!settings->getChildren(KivDravoXML::TAG_SET)->empty())
        setExpandedSets(settings, contents);
}

void KivDravoGui_TreeView::setExpandedSets(Tessel::TesselElement* settings, Tessel::TesselElement* contents)
{
    if (!settings || !contents)
        return;
    if (expandedSetsDepth >= expandedSetsDepthLimit) {
        Sova_MsgManData::debugStub("Expanded sets nested deeper than %d levels are not restored\n",
                                   expandedSetsDepthLimit);
        return;
    }
    Tessel::ElementList entries = settings->getChildren(KivDravoXML::TAG_SET);
    if (entries->empty())
        return;
    SetsById sets(contents);
    for (Tessel::TesselElement* entry : *entries) {
        const char* id = entry ? entry->getAttribute(KivDravoXML::ATTR_ID) : nullptr;
        const char* mark = entry ? entry->getAttribute(KivDravoXML::ATTR_IS_EXPANDED) : nullptr;
        if (!id || !mark)
            continue;
        Tessel::TesselElement* set = sets.find(id);
        if (!set)
            continue;
        // A copy: the entry may be the very set whose mark is being replaced.
        const std::string text(mark);
        set->setAttribute(KivDravoXML::ATTR_IS_EXPANDED, text.c_str());
        DepthGuard level(expandedSetsDepth);
        setExpandedSets(entry, set);
    }
}

void KivDravoGui_TreeView::setViewHeaders(Tessel::TesselElement* settings)
{
    KivDravoGui_TreeModel* tree = _viewTreeModel();
    if (!tree || !headerMenu || !settings)
        return;
    QHeaderView* header = this->header();
    QList<QAction*> actions = headerMenu->actions();

    Tessel::ElementList entries = settings->selectElements(
        childQuery(KivDravoXML::TAG_VARIABLE, KivDravoXML::ATTR_VIEWTYPE, KivDravoXML::VALUE_VIEWTYPE_HEADER));
    for (Tessel::TesselElement* entry : *entries) {
        const char* display = entry ? entry->getAttribute(KivDravoXML::ATTR_VIEWDISP) : nullptr;
        if (!display)
            continue;
        const QString name = QString::fromUtf8(display);
        const int column = tree->getColumnIndex(name);
        if (column < 0 || column >= header->count())
            continue;
        const char* visibility = entry->getAttribute(KivDravoXML::ATTR_IS_VISIBLE);
        const bool visible = !visibility || equalText(visibility, KivDravoXML::VALUE_TRUE);

        if (const char* position = entry->getAttribute(KivDravoXML::ATTR_COL_INDEX)) {
            const uint32_t to = UT_STR::StrToUINT32(position, nullptr, 10);
            const int from = header->visualIndex(column);
            if (from >= 0 && to < static_cast<uint32_t>(header->count()) && static_cast<int>(to) != from)
                header->moveSection(from, static_cast<int>(to));
        }
        if (visible) {
            if (const char* width = entry->getAttribute(KivDravoXML::ATTR_COL_WIDTH)) {
                const int size = UT_STR::StrToINT32(width, nullptr, 10);
                if (size >= 0)
                    header->resizeSection(column, size);
            }
        }

        QAction* action = nullptr;
        for (QAction* known : actions) {
            if (QString::compare(known->text(), name, Qt::CaseInsensitive) == 0) {
                action = known;
                break;
            }
        }
        if (action) {
            action->setChecked(visible);
            if (!visible)
                slotHideColumn(action);
        } else {
            action = new QAction(name, this);
            action->setCheckable(true);
            action->setChecked(visible);
            headerMenu->addAction(action);
            if (!visible)
                slotHideColumn(action);
            actions = headerMenu->actions();
        }
    }

    if (const char* text = settings->getAttribute(KivDravoXML::ATTR_WIDTH)) {
        const uint32_t width = UT_STR::StrToUINT32(text, nullptr, 10);
        if (width != 0)
            setViewWidth(width);
    }

    // The scroll ranges follow the rows, the columns and the view's size:
    // with the columns and the pane in place and a pending layout done, the
    // recorded positions are not cut down to stale ranges.
    executeDelayedItemsLayout();
    updateGeometries();
    if (const char* text = settings->getAttribute(KivDravoXML::ATTR_VSCROLL))
        verticalScrollBar()->setValue(clampedToInt(UT_STR::StrToUINT32(text, nullptr, 10)));
    if (const char* text = settings->getAttribute(KivDravoXML::ATTR_HSCROLL))
        horizontalScrollBar()->setValue(clampedToInt(UT_STR::StrToUINT32(text, nullptr, 10)));
}

void KivDravoGui_TreeView::setViewStatus(Tessel::TesselElement* settings)
{
    Q_UNUSED(settings)
}

void KivDravoGui_TreeView::setViewWidth(unsigned int width)
{
    if (width == 0)
        return;
    QSplitter* splitter = nullptr;
    for (QWidget* widget = parentWidget(); widget; widget = widget->parentWidget()) {
        if (widget->inherits("QSplitter")) {
            splitter = static_cast<QSplitter*>(widget);
            break;
        }
    }
    if (!splitter)
        return;
    QList<int> sizes = splitter->sizes();
    const int panes = splitter->count();
    if (panes <= 0)
        return;

    // No pane can be wider than a widget may be; a larger text would only
    // overflow the splitter's sums.
    const int wanted = static_cast<int>(qMin<unsigned int>(width, QWIDGETSIZE_MAX));
    const QWidget* reference = splitter->parentWidget() ? splitter->parentWidget() : splitter;
    // The other panes share what the view's pane leaves, nothing when it takes
    // it all; a single pane gets the width itself.
    const int share = panes > 1 ? qMax(0, reference->width() - wanted) / (panes - 1) : wanted;
    while (sizes.size() < panes)
        sizes.append(0);
    for (int pane = panes - 1; pane >= 0; --pane)
        sizes[pane] = splitter->widget(pane) == parentWidget() ? wanted : share;
    splitter->setSizes(sizes);
}

// filters

void KivDravoGui_TreeView::applyFilterSettings()
{
    Sova_MsgManData::debugStub("Applying Filter Settings.....\n");
    KivDravoGui_TreeModel* tree = getDefaultModel();
    QAbstractItemModel* shown = QTreeView::model();
    if (!tree || !shown)
        return;
    QSortFilterProxyModel* proxy = proxyOf(shown);

    // Hiding rows only notes them while a layout is pending.
    scheduleDelayedItemsLayout();

    // The rows in the model's own order rather than the item map's: the same
    // rows, read one after the other, and each one's place comes with the
    // walk. A row that another displaced is not in the tree and is left out,
    // with the rows below it, which have no place in the view either.
    RowHiding hiding(this);
    forEachRow(tree, [&](KivDravoGui_TreeItem* item, int row, const QModelIndex& parent) {
        Tessel::TesselElement* set = item->getSetElement();
        if (!set)
            return;
        if (!proxy) {
            hiding.add(set, row, parent);
            return;
        }
        const QModelIndex index = proxy->mapFromSource(tree->index(row, 0, parent));
        if (index.isValid())
            hiding.add(set, index.row(), index.parent());
    });
    hiding.finish();
    Sova_MsgManData::debugStub("Applied Filter Settings\n");
}

} // namespace KivDravoGui
