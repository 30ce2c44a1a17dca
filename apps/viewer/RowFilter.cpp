// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "RowFilter.h"

#include "FreeAside.h"

#include <KivDravoGui_SearchProxy.h>
#include <KivDravoGui_TreeView.h>

#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>

#include <memory>

namespace KivDravoViewer {

namespace {

// Work that has gone on this long shows its progress and Cancel, in milliseconds.
const int kSlowMs = 300;
// Progress is told at most this often, in milliseconds.
const int kProgressMs = 100;
// A document of at most this many rows is filtered (or shown again) before the request returns.
const int kAtOnceRows = 2000;

// The library's search proxy, with its persistent indexes let go before it is freed elsewhere.
class FilterProxy : public KivDravoGui::KivDravoGui_SearchProxy
{
public:
    using KivDravoGui_SearchProxy::KivDravoGui_SearchProxy;

    // Makes every persistent index of the proxy invalid, so that none is left to reach it.
    void releaseIndexes()
    {
        const QModelIndexList kept = persistentIndexList();
        QModelIndexList none;
        for (int i = 0; i < kept.size(); ++i)
            none.append(QModelIndex());
        changePersistentIndexList(kept, none);
    }
};

} // namespace

RowFilter::RowFilter(KivDravoGui::KivDravoGui_TreeView* view, QObject* parent)
    : QObject(parent)
    , m_view(view)
{
    // Opening rows writes no expanded mark: the view's own expansion is the arrangement.
    view->setExpandedMarksReadOnly(true);
    m_slices.setInterval(0);
    connect(&m_slices, &QTimer::timeout, this, &RowFilter::runSlice);
    m_slowTimer.setSingleShot(true);
    connect(&m_slowTimer, &QTimer::timeout, this, [this]() {
        if (isBusy())
            emit slow();
    });
}

RowFilter::~RowFilter()
{
    holdView(false);
}

// requests

void RowFilter::setFilter(const QString& text, int column, int rows)
{
    if (!m_view)
        return;
    m_rows = rows;
    if (text.isEmpty()) {
        if (m_phase == Phase::Matching || m_phase == Phase::Preparing) {
            dropMatching();
            if (!m_on) {
                end(false);
                return;
            }
        }
        // The view is being given rows or being turned back: that ends first.
        if (m_phase != Phase::Idle && m_phase != Phase::Restoring && m_phase != Phase::RestoreLayout
            && m_phase != Phase::RestoreFinish)
            runToEnd();
        if (!m_on || m_phase != Phase::Idle)
            return;
        start(Phase::Restoring);
        return;
    }
    if (m_phase == Phase::Matching || m_phase == Phase::Preparing)
        dropMatching();
    else if (m_phase != Phase::Idle)
        runToEnd();
    if (m_on && m_shown && text == m_shown->searchText() && column == m_shown->searchColumn())
        return;
    if (!m_on)
        m_source = m_view->model();
    if (!m_source)
        return;

    auto* proxy = new FilterProxy(this);
    // The proxy searches the columns the view shows; it opens nothing itself.
    proxy->setRevealView(m_view);
    proxy->setSourceModel(m_source);
    m_next = proxy;
    m_text = text;
    m_column = column;
    m_walk.assign(1, Level{QModelIndex(), 0, m_source->rowCount(), false});
    m_matched.clear();
    m_accepted.clear();
    m_matchedRows.clear();
    m_rebuild = false;
    m_done = 0;
    m_size = m_rows;
    // Edits during the matching are matched again; rows that come or go end it.
    if (m_connections.isEmpty() || m_connectedTo != m_source) {
        for (const QMetaObject::Connection& connection : m_connections)
            disconnect(connection);
        m_connections.clear();
        QAbstractItemModel* source = m_source;
        m_connectedTo = source;
        m_connections << connect(source, &QAbstractItemModel::dataChanged, this, &RowFilter::onSourceDataChanged)
                      << connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this,
                                 &RowFilter::onSourceStructureChanging)
                      << connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                                 &RowFilter::onSourceStructureChanging)
                      << connect(source, &QAbstractItemModel::rowsAboutToBeMoved, this,
                                 &RowFilter::onSourceStructureChanging)
                      << connect(source, &QAbstractItemModel::layoutAboutToBeChanged, this,
                                 &RowFilter::onSourceStructureChanging)
                      << connect(source, &QAbstractItemModel::modelAboutToBeReset, this,
                                 &RowFilter::onSourceStructureChanging);
    }
    start(Phase::Matching);
}

void RowFilter::clear()
{
    if (m_phase == Phase::Matching || m_phase == Phase::Preparing) {
        dropMatching();
        end(false);
    }
    if (m_phase != Phase::Idle)
        runToEnd();
    if (!m_on)
        return;
    start(Phase::Restoring);
    runToEnd();
}

void RowFilter::cancel()
{
    if (m_phase != Phase::Matching && m_phase != Phase::Preparing)
        return;
    dropMatching();
    end(true);
}

int RowFilter::shownRows() const
{
    return m_on ? m_shownRows : 0;
}

QModelIndex RowFilter::toSource(const QModelIndex& index) const
{
    return m_shown && index.model() == m_shown ? m_shown->mapToSource(index) : index;
}

// the slices

void RowFilter::start(Phase phase)
{
    const bool wasBusy = isBusy();
    m_phase = phase;
    m_stage = 0;
    if (!wasBusy) {
        m_slowTimer.start(kSlowMs);
        m_progressClock.start();
        m_told = false;
    }
    // A small document is done before the request returns; a large one has its first slice at once.
    const int rows = m_rows > 0 ? m_rows : (m_source ? m_source->rowCount() : 0);
    if (rows <= kAtOnceRows && m_sliceMs > 0)
        runToEnd();
    else
        runSlice();
    if (isBusy() && !m_slices.isActive())
        m_slices.start();
}

void RowFilter::runSlice()
{
    if (m_inSlice || !isBusy())
        return;
    m_inSlice = true;
    QElapsedTimer clock;
    clock.start();
    // The clock is read every few steps: a step is a row, shorter than reading it.
    for (int steps = 1;; ++steps) {
        const Step result = step();
        if (result == Step::Done)
            break;
        // A step that may be long (a layout, a mapping of many rows) gets a slice of its own, unless
        // the slice has hardly begun; the view's layout always has one.
        if (result == Step::Yield && (clock.elapsed() >= m_sliceMs / 5 || isLayoutNext()))
            break;
        if ((result == Step::Yield || steps % 32 == 0 || m_sliceMs == 0) && clock.elapsed() >= m_sliceMs)
            break;
    }
    m_inSlice = false;
    if (!isBusy()) {
        m_slices.stop();
        return;
    }
    tellProgress();
}

bool RowFilter::isLayoutNext() const
{
    return m_phase == Phase::LayingOut || m_phase == Phase::RestoreLayout;
}

void RowFilter::runToEnd()
{
    while (isBusy() && step() != Step::Done) {
    }
}

RowFilter::Step RowFilter::step()
{

    switch (m_phase) {
    case Phase::Idle:
        return Step::Done;
    case Phase::Matching:
        return stepMatching();
    case Phase::Preparing:
        return stepPreparing();
    case Phase::Opening:
        return stepOpening();
    case Phase::LayingOut:
        return layOutThen(Phase::Finishing);
    case Phase::Finishing: {
        holdView(false);
        m_shownRows = m_counted;
        // The current row stays current when the filter shows it.
        if (m_view && m_shown && m_current.isValid()) {
            const QModelIndex current = m_shown->mapFromSource(m_current);
            if (current.isValid() && m_view->selectionModel()) {
                m_view->selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
                m_view->scrollTo(current);
            }
        }
        m_current = QPersistentModelIndex();
        // The opened rows are closed again, a slice at a time, before the filter turns off.
        m_shownOpen = std::move(m_toOpen);
        m_toOpen.clear();
        m_toHide.clear();
        emit modelChanged();
        end(false);
        return Step::Done;
    }
    case Phase::Restoring:
        return stepRestoring();
    case Phase::RestoreLayout:
        return layOutThen(Phase::RestoreFinish);
    case Phase::RestoreFinish: {
        holdView(false);
        if (m_view && m_view->selectionModel()) {
            QItemSelectionModel* selection = m_view->selectionModel();
            selection->select(m_before.selection, QItemSelectionModel::ClearAndSelect);
            if (m_before.current.isValid())
                selection->setCurrentIndex(m_before.current, QItemSelectionModel::NoUpdate);
            m_view->verticalScrollBar()->setValue(m_before.vertical);
            m_view->horizontalScrollBar()->setValue(m_before.horizontal);
        }
        m_before = Arrangement();
        m_walk.clear();
        emit modelChanged();
        end(false);
        return Step::Done;
    }
    }
    return Step::Done;
}

RowFilter::Step RowFilter::stepMatching()
{
    QAbstractItemModel* source = m_source;
    if (!source || !m_next) {
        dropMatching();
        end(true);
        return Step::Done;
    }
    if (m_walk.empty()) {
        // Rows an edit no longer matches leave the rows above them to be found again.
        if (m_rebuild) {
            m_accepted.clear();
            for (const QModelIndex& row : qAsConst(m_matchedRows)) {
                if (!m_matched.count(keyOf(row)))
                    continue;
                m_accepted.insert(keyOf(row));
                for (QModelIndex above = row.parent(); above.isValid(); above = above.parent()) {
                    if (!m_accepted.insert(keyOf(above)).second)
                        break;
                }
            }
        }
        auto accepted = std::make_shared<Keys>(std::move(m_accepted));
        m_accepted = Keys();
        m_matched = Keys();
        m_matchedRows.clear();
        QPointer<QAbstractItemModel> model = source;
        m_next->setAcceptedRows(m_text, m_column, [accepted, model](int row, const QModelIndex& parent) {
            return model && accepted->count(keyOf(model->index(row, 0, parent))) != 0;
        });
        m_phase = Phase::Preparing;
        m_stage = 0;
        return Step::Yield;
    }
    Level& level = m_walk.back();
    if (level.next >= level.count) {
        m_walk.pop_back();
        return Step::More;
    }
    const QModelIndex parent = level.parent;
    const QModelIndex row = source->index(level.next++, 0, parent);
    ++m_done;
    if (row.flags() == Qt::NoItemFlags)
        return Step::More; // a gap slot
    matchRow(row, parent);
    const int children = source->rowCount(row);
    if (children > 0)
        m_walk.push_back(Level{row, 0, children, false});
    return Step::More;
}

void RowFilter::matchRow(const QModelIndex& row, const QModelIndex& parent)
{
    if (!m_next->rowMatches(row.row(), parent, m_text, m_column))
        return;
    const Key key = keyOf(row);
    if (!m_matched.insert(key).second)
        return;
    m_matchedRows.append(row);
    m_accepted.insert(key);
    // The rows above it, up to the first one a match before has noted.
    for (auto level = m_walk.rbegin(); level != m_walk.rend(); ++level) {
        if (!level->parent.isValid() || !m_accepted.insert(keyOf(level->parent)).second)
            break;
    }
}

RowFilter::Step RowFilter::stepPreparing()
{
    if (!m_next) {
        dropMatching();
        end(true);
        return Step::Done;
    }
    if (m_stage == 0) {
        // The proxy's top rows: one test each.
        m_walk.assign(1, Level{QModelIndex(), 0, m_next->rowCount(), false});
        m_toOpen.clear();
        m_toHide.clear();
        m_counted = 0;
        m_stage = 1;
        return Step::Yield;
    }
    if (m_walk.empty()) {
        m_phase = Phase::Opening;
        m_stage = 0;
        return Step::Yield;
    }
    // The proxy's mapping is made here, a row at a time, rather than by the view's layout in one go.
    Level& level = m_walk.back();
    if (level.next >= level.count) {
        m_walk.pop_back();
        return Step::More;
    }
    const bool above = level.hidden;
    const QModelIndex row = m_next->index(level.next++, 0, level.parent);
    const bool marked = KivDravoGui::KivDravoGui_SearchProxy::isRowHiddenByMarks(m_next->mapToSource(row));
    if (marked)
        m_toHide.append(row);
    if (!marked && !above)
        ++m_counted;
    // A row without rows below it gets no mapping of its own.
    const int children = m_next->hasChildren(row) ? m_next->rowCount(row) : 0;
    if (children > 0) {
        m_toOpen.append(row);
        m_walk.push_back(Level{row, 0, children, marked || above});
    }
    return Step::More;
}

RowFilter::Step RowFilter::stepOpening()
{
    if (!m_view || (m_stage < 2 && !m_next) || (m_stage >= 2 && !m_shown)) {
        dropMatching();
        end(true);
        return Step::Done;
    }
    if (m_stage == 0) {
        // The arrangement the filter covers, kept from the first text on, and the current row.
        keepArrangement();
        QItemSelectionModel* selection = m_view->selectionModel();
        m_current = selection ? QPersistentModelIndex(toSource(selection->currentIndex())) : QPersistentModelIndex();
        m_stage = 1;
        return Step::Yield;
    }
    if (m_stage == 1) {
        // The view neither lays out nor paints until every row is opened and hidden.
        holdView(true);
        const QByteArray columns = m_view->header()->saveState();
        KivDravoGui::KivDravoGui_SearchProxy* previous = m_shown;
        m_shown = m_next;
        m_next = nullptr;
        show(m_shown);
        m_view->header()->restoreState(columns);
        dispose(previous);
        m_on = true;
        m_opened = 0;
        m_hidden = 0;
        m_stage = 2;
        return Step::Yield;
    }
    if (m_opened < m_toOpen.size()) {
        // Expanded with a layout pending only notes the row; expandRecursively() makes the layout pending
        // again when anything laid the view out meanwhile.
        m_view->expandRecursively(m_toOpen.at(m_opened++), 0);
        return Step::More;
    }
    if (m_hidden < m_toHide.size()) {
        const QModelIndex& row = m_toHide.at(m_hidden++);
        m_view->setRowHidden(row.row(), row.parent(), true);
        return Step::More;
    }
    m_phase = Phase::LayingOut;
    return Step::Yield;
}

RowFilter::Step RowFilter::layOutThen(Phase next)
{
    // Laid out once, with every row opened and hidden already; painted in the next slice, so that
    // the window's events come between the layout and the paint.
    if (m_view)
        m_view->doItemsLayout();
    m_phase = next;
    return Step::Yield;
}

RowFilter::Step RowFilter::stepRestoring()
{
    if (!m_view || !m_source) {
        holdView(false);
        m_on = false;
        m_before = Arrangement();
        emit modelChanged();
        end(false);
        return Step::Done;
    }
    if (m_stage == 0) {
        // Closed with a layout pending, the rows the filter opened are only let go of; the view lets
        // go of what is left at once when it is given its model again.
        holdView(true);
        m_opened = 0;
        m_stage = 1;
        return Step::More;
    }
    if (m_stage == 1 && m_shown && m_opened < m_shownOpen.size()) {
        const QModelIndex& row = m_shownOpen.at(m_opened++);
        m_view->expandRecursively(row, 0);
        m_view->collapse(row);
        return Step::More;
    }
    if (m_stage == 1) {
        m_shownOpen.clear();
        KivDravoGui::KivDravoGui_SearchProxy* previous = m_shown;
        m_shown = nullptr;
        show(m_source);
        if (!m_before.header.isEmpty())
            m_view->header()->restoreState(m_before.header);
        dispose(previous);
        m_on = false;
        m_opened = 0;
        m_walk.assign(1, Level{QModelIndex(), 0, m_source->rowCount(), false});
        m_done = 0;
        m_size = m_rows;
        m_stage = 2;
        return Step::Yield;
    }
    if (m_opened < m_before.expanded.size()) {
        const QPersistentModelIndex& row = m_before.expanded.at(m_opened++);
        if (row.isValid())
            m_view->expandRecursively(row, 0);
        return Step::More;
    }
    // Every row the document marks hidden is hidden again, as the library's filter settings hide them.
    if (!m_walk.empty()) {
        Level& level = m_walk.back();
        if (level.next >= level.count) {
            m_walk.pop_back();
            return Step::More;
        }
        const QModelIndex parent = level.parent;
        const int number = level.next++;
        const QModelIndex row = m_source->index(number, 0, parent);
        ++m_done;
        if (KivDravoGui::KivDravoGui_SearchProxy::isRowHiddenByMarks(row))
            m_view->setRowHidden(number, parent, true);
        const int children = m_source->rowCount(row);
        if (children > 0)
            m_walk.push_back(Level{row, 0, children, false});
        return Step::More;
    }
    m_phase = Phase::RestoreLayout;
    return Step::Yield;
}

// the view

void RowFilter::show(QAbstractItemModel* model)
{
    // setModel() makes a new selection model and leaves the old one to us.
    QItemSelectionModel* old = m_view->selectionModel();
    m_view->setModel(model);
    delete old;
}

void RowFilter::keepArrangement()
{
    if (m_before.kept || m_on || !m_source)
        return;
    m_before = Arrangement();
    m_before.kept = true;
    m_before.header = m_view->header()->saveState();
    if (QItemSelectionModel* selection = m_view->selectionModel()) {
        m_before.selection = selection->selection();
        m_before.current = selection->currentIndex();
    }
    m_before.vertical = m_view->verticalScrollBar()->value();
    m_before.horizontal = m_view->horizontalScrollBar()->value();
    // The expanded rows, below expanded rows only: the rows Qt's view lays out.
    std::vector<Level> walk{Level{QModelIndex(), 0, m_source->rowCount(), false}};
    while (!walk.empty()) {
        Level& level = walk.back();
        if (level.next >= level.count) {
            walk.pop_back();
            continue;
        }
        const QModelIndex row = m_source->index(level.next++, 0, level.parent);
        if (!m_view->isExpanded(row))
            continue;
        const int children = m_source->rowCount(row);
        if (children <= 0)
            continue;
        m_before.expanded.append(row);
        walk.push_back(Level{row, 0, children, false});
    }
}

void RowFilter::holdView(bool hold)
{
    if (hold == m_held || !m_view)
        return;
    m_held = hold;
    if (hold) {
        m_view->installEventFilter(this);
        m_view->viewport()->installEventFilter(this);
        m_view->setUpdatesEnabled(false);
    } else {
        m_view->removeEventFilter(this);
        m_view->viewport()->removeEventFilter(this);
        m_view->setUpdatesEnabled(true);
    }
}

bool RowFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_held)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Timer:
        // The view's pending layout waits: it would lay out the rows opened so far at every slice.
        return watched == m_view;
    case QEvent::Paint:
        // A paint asked for before the hold would lay them out too; the view paints once let go.
        return watched == m_view->viewport();
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ContextMenu:
        // Input would lay the half-opened rows out; it is only held for a few slices.
        return true;
    default:
        return QObject::eventFilter(watched, event);
    }
}

void RowFilter::dispose(KivDravoGui::KivDravoGui_SearchProxy* proxy)
{
    if (!proxy)
        return;
    // Freeing the mapping of a large filter takes the time of a layout: a thread of its own does it,
    // once the proxy has let go of its indexes and is connected to nothing.
    static_cast<FilterProxy*>(proxy)->releaseIndexes();
    proxy->setRevealView(nullptr);
    proxy->disconnect();
    if (QAbstractItemModel* source = proxy->sourceModel())
        QObject::disconnect(source, nullptr, proxy, nullptr);
    freeAside(proxy);
}

// ends and changes

void RowFilter::end(bool cancelled)
{

    m_phase = Phase::Idle;
    m_slices.stop();
    m_slowTimer.stop();
    holdView(false);
    emit finished(cancelled);
}

void RowFilter::dropMatching()
{
    m_walk.clear();
    m_matched = Keys();
    m_accepted = Keys();
    m_matchedRows.clear();
    m_toOpen.clear();
    m_toHide.clear();
    KivDravoGui::KivDravoGui_SearchProxy* next = m_next;
    m_next = nullptr;
    dispose(next);
}

void RowFilter::onSourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
    if (m_phase != Phase::Matching || !m_next || !m_source || !topLeft.isValid())
        return;
    // An edit of a row walked already is matched again; a row still to come is matched when it comes.
    const QModelIndex parent = topLeft.parent();
    for (int number = topLeft.row(); number <= bottomRight.row(); ++number) {
        const QModelIndex row = m_source->index(number, 0, parent);
        const Key key = keyOf(row);
        const bool matches = m_next->rowMatches(number, parent, m_text, m_column);
        const bool matched = m_matched.count(key) != 0;
        if (matches && !matched) {
            m_matched.insert(key);
            m_matchedRows.append(row);
            m_accepted.insert(key);
            for (QModelIndex above = parent; above.isValid(); above = above.parent()) {
                if (!m_accepted.insert(keyOf(above)).second)
                    break;
            }
        } else if (!matches && matched) {
            m_matched.erase(key);
            m_rebuild = true;
        }
    }
}

void RowFilter::onSourceStructureChanging()
{

    switch (m_phase) {
    case Phase::Matching:
    case Phase::Preparing:
        dropMatching();
        end(true);
        break;
    case Phase::Opening:
    case Phase::Restoring:
        // The rows noted are no longer the model's: what is opened stays, the rest is left.
        m_toOpen.clear();
        m_toHide.clear();
        m_shownOpen.clear();
        m_walk.clear();
        m_before.expanded.clear();
        if (m_phase == Phase::Opening && m_stage == 0) {
            // Not switched yet: nothing of the view is changed.
            dropMatching();
            end(true);
        }
        break;
    default:
        break;
    }
}

void RowFilter::tellProgress()
{
    if (m_progressClock.elapsed() < kProgressMs && m_told)
        return;
    m_told = true;
    m_progressClock.restart();
    const bool off = m_phase == Phase::Restoring || m_phase == Phase::RestoreLayout || m_phase == Phase::RestoreFinish;
    if (m_phase == Phase::Matching || (off && m_walk.size() > 0))
        emit progress(qMin(m_done, m_size), m_size, off);
    else
        emit progress(0, 0, off);
}

} // namespace KivDravoViewer
