// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "KivDravoGui_CellKeys_p.h"

#include "KivDravoGui_Attributes.h"
#include "KivDravoGui_CellText_p.h"
#include "KivDravoGui_ItemDelegate.h"
#include "KivDravoGui_Proxy_p.h"

#include <KivDravo/KivDravoXML.h>

#include <QComboBox>
#include <QEvent>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTimer>
#include <QTreeView>

#include <functional>

using KivDravo::KivDravoXML;

namespace KivDravoGui {
namespace CellKeys {

namespace {

const char* const stateName = "KivDravoGui_CellKeyboard";

class State;

// The views with the cell keyboard on, each to its state: every cell's size hint asks, and a view
// has a child for each header text, too many to search.
QHash<const QObject*, State*>& states()
{
    static QHash<const QObject*, State*> all;
    return all;
}

// A child of a view with the cell keyboard on.
class State : public QObject
{
public:
    explicit State(QObject* view)
        : QObject(view)
        , m_view(view)
    {
        setObjectName(QString::fromLatin1(stateName));
        Q_ASSERT(!states().contains(view));
        states().insert(view, this);
    }

    ~State() override { states().remove(m_view); }

    // Set while Tab opens an editor.
    bool quiet = false;

private:
    const QObject* m_view;
};

State* stateOf(const QObject* view)
{
    return view ? states().value(view, nullptr) : nullptr;
}

// Tells when the list of a drop-down editor is hidden.
class ListWatcher : public QObject
{
public:
    ListWatcher(QComboBox* combo, std::function<void()> hidden)
        : QObject(combo)
        , m_hidden(std::move(hidden))
    {
        combo->view()->window()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide)
            m_hidden();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_hidden;
};

bool shown(const QModelIndex& cell)
{
    return (cell.flags() & Qt::ItemIsEnabled) && acts(kindOf(cell));
}

} // namespace

Kind kindOf(const QModelIndex& index)
{
    Proxy::Cell cell;
    if (!Proxy::resolveCell(index, cell))
        return Kind::Plain;
    using namespace CellText;
    const QString viewType = Attributes::text(cell.variable, KivDravoXML::ATTR_VIEWTYPE);
    if (containsWord(viewType, words().dropdown))
        return isInterruptRange(cell.variable) ? Kind::Button : Kind::DropDown;
    if (containsWord(viewType, words().checkbox))
        return Kind::CheckBox;
    if (containsWord(viewType, words().textbox))
        return Kind::TextBox;
    if (containsWord(viewType, words().button))
        return Kind::Button;
    return Kind::Plain;
}

void setOn(QTreeView* view, bool on)
{
    State* state = stateOf(view);
    if (on && !state)
        new State(view);
    else if (!on)
        delete state;
    view->setTabKeyNavigation(on);
    view->viewport()->update();
}

bool isOn(const QObject* view)
{
    return stateOf(view) != nullptr;
}

bool listStaysClosed(const QObject* view)
{
    const State* state = stateOf(view);
    return state && state->quiet;
}

void openQuietly(QTreeView* view, const QModelIndex& index)
{
    State* state = stateOf(view);
    if (state)
        state->quiet = true;
    view->edit(index);
    if (state)
        state->quiet = false;
}

QModelIndex cellBeside(const QTreeView* view, const QModelIndex& index, int step)
{
    const QHeaderView* columns = view->header();
    for (int visual = columns->visualIndex(index.column()) + step; visual >= 0 && visual < columns->count();
         visual += step) {
        const int column = columns->logicalIndex(visual);
        if (!columns->isSectionHidden(column))
            return index.siblingAtColumn(column);
    }
    return QModelIndex();
}

QModelIndex cellBelow(const QTreeView* view, const QModelIndex& index, int rows)
{
    QModelIndex cell = index;
    QModelIndex walk = index;
    for (int moved = 0; moved != rows;) {
        // Unlike Qt's own moves, these go onto disabled rows too.
        walk = rows > 0 ? view->indexBelow(walk) : view->indexAbove(walk);
        if (!walk.isValid())
            break;
        if (walk.flags() == Qt::NoItemFlags)
            continue; // a slot left empty by the row indexes is no row
        cell = walk;
        moved += rows > 0 ? 1 : -1;
    }
    return cell;
}

QModelIndex endOfRow(const QTreeView* view, const QModelIndex& index, bool last)
{
    const QHeaderView* columns = view->header();
    const int count = columns->count();
    for (int i = 0; i < count; ++i) {
        const int column = columns->logicalIndex(last ? count - 1 - i : i);
        if (!columns->isSectionHidden(column))
            return index.siblingAtColumn(column);
    }
    return index;
}

QModelIndex nextActingCell(const QTreeView* view, const QModelIndex& index, bool forward)
{
    const int step = forward ? 1 : -1;
    QModelIndex cell = cellBeside(view, index, step);
    QModelIndex row = index;
    for (;;) {
        for (; cell.isValid(); cell = cellBeside(view, cell, step)) {
            if (shown(cell))
                return cell;
        }
        row = forward ? view->indexBelow(row) : view->indexAbove(row);
        if (!row.isValid())
            return QModelIndex();
        cell = endOfRow(view, row, !forward);
        if (cell.isValid() && shown(cell))
            return cell;
    }
}

void moveCurrentTo(QTreeView* view, const QModelIndex& index)
{
    QItemSelectionModel* selection = view->selectionModel();
    if (!selection)
        return;
    const QModelIndex current = view->currentIndex();
    QItemSelectionModel::SelectionFlags command = QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    // A disabled row cannot be selected; clearing the selection instead would lose it.
    if (!(index.flags() & Qt::ItemIsEnabled))
        command = QItemSelectionModel::NoUpdate;
    // Within a selected row the selection stays as it is.
    else if (current.isValid() && current.siblingAtColumn(0) == index.siblingAtColumn(0)
             && selection->isRowSelected(index.row(), index.parent()))
        command = QItemSelectionModel::NoUpdate;
    selection->setCurrentIndex(index, command);
    view->scrollTo(index);
}

void drawCurrentFrame(QPainter* painter, const QStyleOptionViewItem& option)
{
    // The style's focus frame is faint on a selected row, and cells drawn as a
    // box, a button or a text field cover it: a line in the text colour of
    // the row shows the cell on any of them.
    const QPalette::ColorGroup group = option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    const QColor colour = option.palette.color(
        group, option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Highlight);
    painter->save();
    painter->setPen(QPen(colour, 2));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(QRectF(option.rect).adjusted(1, 1, -1, -1));
    painter->restore();
}

FrameAfter::FrameAfter(QPainter* painter, const QStyleOptionViewItem& option, const QObject* view)
    : m_painter(painter)
    , m_option(option)
    , m_framed(painter && (option.state & QStyle::State_HasFocus) && isOn(view))
{
}

FrameAfter::~FrameAfter()
{
    if (m_framed)
        drawCurrentFrame(m_painter, m_option);
}

void closeWithList(KivDravoGui_ItemDelegate* delegate, QComboBox* combo, QWidget* view)
{
    const QPointer<QComboBox> guarded(combo);
    const QPointer<QWidget> guardedView(view);
    new ListWatcher(combo, [delegate, guarded, guardedView]() {
        // A choice is committed right after the list hides; look once it has been.
        QTimer::singleShot(0, delegate, [delegate, guarded, guardedView]() {
            QComboBox* open = guarded.data();
            if (open && open == delegate->getItemEditor()) {
                // An editable drop-down stays open for typing.
                if (open->isEditable()) {
                    open->setFocus(Qt::OtherFocusReason);
                    return;
                }
                Q_EMIT delegate->closeEditor(open, QAbstractItemDelegate::RevertModelCache);
            }
            if (guardedView)
                guardedView->setFocus(Qt::OtherFocusReason);
        });
    });
}

int widgetMargin(const QModelIndex& index, const QStyleOptionViewItem& option, const QWidget* view)
{
    const QStyle* style = view ? view->style() : nullptr;
    if (!style)
        return 0;
    switch (kindOf(index)) {
    case Kind::DropDown:
        // The arrow the painted box keeps its text clear of, and the box's frame.
        return 16 + 2 * style->pixelMetric(QStyle::PM_ComboBoxFrameWidth, nullptr, view);
    case Kind::Button: {
        int margin = 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, view);
        // An interrupt range shows its value inside a caption.
        Proxy::Cell cell;
        if (Proxy::resolveCell(index, cell) && CellText::isInterruptRange(cell.variable))
            margin += option.fontMetrics.horizontalAdvance(CellText::interruptRangeCaption(QString()));
        return margin;
    }
    case Kind::TextBox:
        // The line-edit frame drawn under the mouse.
        return 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, view);
    case Kind::CheckBox:
    case Kind::Plain:
        break;
    }
    return 0;
}

} // namespace CellKeys
} // namespace KivDravoGui
