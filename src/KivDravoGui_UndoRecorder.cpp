// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "KivDravoGui_UndoRecorder.h"

#include "KivDravoGui_Attributes.h"
#include "KivDravoGui_Proxy_p.h"
#include "KivDravoGui_SetMarks_p.h"
#include "KivDravoGui_TreeItem.h"
#include "KivDravoGui_TreeModel.h"
#include "KivDravoGui_TreeView.h"
#include "KivDravoGui_UndoRecording_p.h"

#include <KivDravo/KivDravoXML.h>
#include <Tessel/TesselElement.h>

#include <QCoreApplication>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <QUndoCommand>
#include <QUndoStack>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

using KivDravo::KivDravoXML;

namespace KivDravoGui {

namespace {

// An attribute's bytes; none when it is absent.
typedef std::optional<QByteArray> Bytes;

Bytes bytesOf(Tessel::TesselElement* element, const char* name)
{
    const char* text = element->getAttribute(name);
    return text ? Bytes(QByteArray(text)) : Bytes();
}

void writeBytes(Tessel::TesselElement* element, const char* name, const Bytes& bytes)
{
    if (bytes)
        element->setAttribute(name, bytes->constData());
    else
        element->removeAttribute(name);
}

// An expanded mark that opens its row.
bool opensRow(const Bytes& mark)
{
    return mark && SetMarks::equalText(mark->constData(), KivDravoXML::VALUE_TRUE);
}

QString textOf(const Bytes& bytes)
{
    return bytes ? QString::fromUtf8(*bytes) : QString();
}

// One changed mark of one set.
struct MarkChange
{
    Tessel::TesselElement* set;
    const char* attribute; // ATTR_IS_EXPANDED or ATTR_IS_VISIBLE
    Bytes before;
    Bytes after;
    // The set's row where the change was made from one; null to look it up. Rows live until the
    // model resets, which drops every step.
    KivDravoGui_TreeItem* item = nullptr;
};

// What the steps share with their recorder. A step whose recorder has gone does nothing.
struct Link
{
    KivDravoGui_UndoRecorder* recorder = nullptr;
    // How many steps of the recorder exist, on the stack or in a macro.
    int steps = 0;
    // Writes marks back (\a back) or forth, showing them in the view.
    std::function<void(const std::vector<MarkChange>& changes, bool back, KivDravoGui_TreeView* view)> applyMarks;
};

class Step : public QUndoCommand
{
public:
    Step(std::shared_ptr<Link> link, const QString& text)
        : m_link(std::move(link))
    {
        setText(text);
        ++m_link->steps;
    }
    ~Step() override
    {
        Q_ASSERT(m_link->steps > 0);
        --m_link->steps;
    }

protected:
    std::shared_ptr<Link> m_link;
};

} // namespace

struct KivDravoGui_UndoRecorder::Private
{
    KivDravoGui_TreeModel* model;
    QPointer<QUndoStack> stack;
    QPointer<KivDravoGui_TreeView> view;
    bool recordsExpansion = true;
    // While a step writes marks back, the views' own writes of them are no new step.
    bool applying = false;
    std::shared_ptr<Link> link = std::make_shared<Link>();
    // The step that takes the expanded marks of the event being handled; used only while it is the
    // stack's newest command, so never after the stack deleted it.
    const QUndoCommand* openExpansion = nullptr;

    void dropSteps()
    {
        openExpansion = nullptr;
        // A model freed on another thread, as the viewer frees a replaced one, leaves the stack alone.
        if (link->steps > 0 && stack && stack->thread() == QThread::currentThread())
            stack->clear();
    }

    // The row of \a change's set, without a search of the item map when the change knows it.
    QModelIndex rowOf(const MarkChange& change) const
    {
        return change.item ? model->indexOf(change.item) : rowOf(change.set);
    }

    QModelIndex rowOf(Tessel::TesselElement* set) const
    {
        const KivDravoGui_TreeModel::ItemMap& items = model->getAllTreeItemsMap();
        const auto found = items.find(KivDravoGui_TreeModel::itemKey(set));
        return found == items.end() ? QModelIndex() : model->indexOf(found->second);
    }

    // The row of \a set as \a view shows it; invalid when the view shows another model or a proxy
    // leaves the row out.
    QModelIndex shownRowOf(const KivDravoGui_TreeView* view, const MarkChange& change) const
    {
        const QAbstractItemModel* shown = view ? view->model() : nullptr;
        if (!shown || Proxy::treeModelBehind(shown) != model)
            return QModelIndex();
        const QModelIndex row = rowOf(change);
        if (const QSortFilterProxyModel* proxy = Proxy::sortFilterProxyOf(shown))
            return proxy->mapFromSource(row);
        return row;
    }

    void apply(KivDravoGui_UndoRecorder* recorder, const std::vector<MarkChange>& changes, bool back,
               KivDravoGui_TreeView* view);
};

namespace {

// One value written by setData(); the first redo() is the write that was made already.
class ValueStep : public Step
{
public:
    ValueStep(std::shared_ptr<Link> link, const QModelIndex& cell, Bytes before, Bytes after, const QString& text)
        : Step(std::move(link), text)
        , m_cell(cell)
        , m_before(std::move(before))
        , m_after(std::move(after))
    {
    }

    void redo() override
    {
        if (m_written)
            write(m_after);
        m_written = true;
    }
    void undo() override { write(m_before); }

private:
    void write(const Bytes& bytes)
    {
        KivDravoGui_UndoRecorder* recorder = m_link->recorder;
        KivDravoGui_TreeModel* model = recorder ? recorder->model() : nullptr;
        Tessel::TesselElement* variable =
            model && m_cell.isValid() ? model->getVariableAtIndex(m_cell, Qt::EditRole) : nullptr;
        if (!variable)
            return;
        const Bytes before = bytesOf(variable, KivDravoXML::ATTR_VALUE);
        writeBytes(variable, KivDravoXML::ATTR_VALUE, bytes);
        const QModelIndex cell = m_cell;
        Q_EMIT model->dataChanged(cell, cell);
        Q_EMIT recorder->valueRestored(cell, textOf(before), textOf(bytes));
    }

    // Rows do not change while a model shows a document; a reset takes the step off the stack.
    QPersistentModelIndex m_cell;
    Bytes m_before;
    Bytes m_after;
    bool m_written = false;
};

// The marks of one action; written by its first redo() unless they were written already.
class MarksStep : public Step
{
public:
    MarksStep(std::shared_ptr<Link> link, std::vector<MarkChange> changes, KivDravoGui_TreeView* view,
              bool written, const QString& text)
        : Step(std::move(link), text)
        , m_changes(std::move(changes))
        , m_view(view)
        , m_written(written)
    {
    }

    void redo() override
    {
        if (m_written)
            apply(false);
        m_written = true;
    }
    void undo() override { apply(true); }

    void add(const MarkChange& change) { m_changes.push_back(change); }
    const std::vector<MarkChange>& changes() const { return m_changes; }
    const KivDravoGui_TreeView* view() const { return m_view.data(); }

private:
    void apply(bool back)
    {
        if (m_link->recorder)
            m_link->applyMarks(m_changes, back, m_view);
    }

    std::vector<MarkChange> m_changes;
    QPointer<KivDravoGui_TreeView> m_view;
    bool m_written;
};

QString expansionText(const std::vector<MarkChange>& changes)
{
    int expanded = 0;
    for (const MarkChange& change : changes)
        expanded += opensRow(change.after) ? 1 : 0;
    const int count = static_cast<int>(changes.size());
    if (expanded == count)
        return QCoreApplication::translate("KivDravoGui_UndoRecorder", "Expand %n row(s)", nullptr, count);
    if (expanded == 0)
        return QCoreApplication::translate("KivDravoGui_UndoRecorder", "Collapse %n row(s)", nullptr, count);
    return QCoreApplication::translate("KivDravoGui_UndoRecorder", "Expand and collapse %n row(s)", nullptr, count);
}

} // namespace

void KivDravoGui_UndoRecorder::Private::apply(KivDravoGui_UndoRecorder* recorder,
                                              const std::vector<MarkChange>& changes, bool back,
                                              KivDravoGui_TreeView* shownIn)
{
    struct Written
    {
        const MarkChange* change;
        Bytes from;
    };
    std::vector<Written> written;
    written.reserve(changes.size());
    applying = true;
    // Backwards on undo, so that a set changed twice in one step ends as it began.
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const MarkChange& change = changes[back ? changes.size() - 1 - i : i];
        const Bytes& to = back ? change.before : change.after;
        written.push_back(Written{&change, bytesOf(change.set, change.attribute)});
        const bool expansion = change.attribute == KivDravoXML::ATTR_IS_EXPANDED;
        const QModelIndex shown = shownIn ? shownRowOf(shownIn, change) : QModelIndex();
        // The view writes its own mark when a row opens or closes: the recorded bytes go in after it.
        if (expansion && shown.isValid())
            shownIn->setExpanded(shown, opensRow(to));
        writeBytes(change.set, change.attribute, to);
        if (!expansion && shown.isValid())
            shownIn->setRowHidden(shown.row(), shown.parent(), SetMarks::isHiddenSet(change.set));
    }
    applying = false;
    for (const Written& change : written) {
        const Bytes& to = back ? change.change->before : change.change->after;
        Q_EMIT recorder->markWritten(rowOf(*change.change), QString::fromLatin1(change.change->attribute),
                                     textOf(change.from), textOf(to));
    }
}

KivDravoGui_UndoRecorder::KivDravoGui_UndoRecorder(KivDravoGui_TreeModel* model, QUndoStack* undoStack)
    : QObject(model)
    , d(new Private)
{
    Q_ASSERT(model);
    d->model = model;
    d->stack = undoStack;
    d->link->recorder = this;
    d->link->applyMarks = [this](const std::vector<MarkChange>& changes, bool back, KivDravoGui_TreeView* view) {
        d->apply(this, changes, back, view);
    };
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this]() { d->dropSteps(); });
}

KivDravoGui_UndoRecorder::~KivDravoGui_UndoRecorder()
{
    d->link->recorder = nullptr;
    d->dropSteps();
}

KivDravoGui_UndoRecorder* KivDravoGui_UndoRecorder::recorderOf(const KivDravoGui_TreeModel* model)
{
    if (!model)
        return nullptr;
    // The one made last.
    const QObjectList& children = model->children();
    for (auto child = children.crbegin(); child != children.crend(); ++child)
        if (auto* recorder = qobject_cast<KivDravoGui_UndoRecorder*>(*child))
            return recorder;
    return nullptr;
}

KivDravoGui_TreeModel* KivDravoGui_UndoRecorder::model() const
{
    return d->model;
}

QUndoStack* KivDravoGui_UndoRecorder::undoStack() const
{
    return d->stack;
}

void KivDravoGui_UndoRecorder::setView(KivDravoGui_TreeView* view)
{
    d->view = view;
}

KivDravoGui_TreeView* KivDravoGui_UndoRecorder::view() const
{
    return d->view;
}

void KivDravoGui_UndoRecorder::setRecordsExpansion(bool on)
{
    d->recordsExpansion = on;
}

bool KivDravoGui_UndoRecorder::recordsExpansion() const
{
    return d->recordsExpansion;
}

bool KivDravoGui_UndoRecorder::hideRows(const QModelIndexList& rows, bool hidden)
{
    if (!d->stack)
        return false;
    std::vector<MarkChange> changes;
    QSet<const Tessel::TesselElement*> listed;
    for (const QModelIndex& row : rows) {
        const QModelIndex source = Proxy::sourceIndexOf(row);
        Tessel::TesselElement* set = source.model() == d->model ? Proxy::setElementOf(source) : nullptr;
        if (!set || SetMarks::isHiddenSet(set) == hidden || listed.contains(set))
            continue;
        listed.insert(set);
        changes.push_back(MarkChange{set, KivDravoXML::ATTR_IS_VISIBLE, bytesOf(set, KivDravoXML::ATTR_IS_VISIBLE),
                                     hidden ? Bytes(QByteArray(KivDravoXML::VALUE_FALSE)) : Bytes(),
                                     Proxy::rowOf(source)});
    }
    if (changes.empty())
        return false;
    const int count = static_cast<int>(changes.size());
    const QString text = hidden ? QCoreApplication::translate("KivDravoGui_UndoRecorder", "Hide %n row(s)", nullptr, count)
                                : QCoreApplication::translate("KivDravoGui_UndoRecorder", "Show %n row(s)", nullptr, count);
    d->stack->push(new MarksStep(d->link, std::move(changes), d->view, true, text));
    return true;
}

bool KivDravoGui_UndoRecorder::showHiddenRows()
{
    if (!d->stack)
        return false;
    std::vector<MarkChange> changes;
    for (const auto& entry : d->model->getAllTreeItemsMap()) {
        Tessel::TesselElement* set = entry.second ? entry.second->getSetElement() : nullptr;
        if (set && SetMarks::isHiddenSet(set))
            changes.push_back(MarkChange{set, KivDravoXML::ATTR_IS_VISIBLE, bytesOf(set, KivDravoXML::ATTR_IS_VISIBLE),
                                         Bytes(), entry.second});
    }
    if (changes.empty())
        return false;
    const QString text = QCoreApplication::translate("KivDravoGui_UndoRecorder", "Show hidden rows");
    d->stack->push(new MarksStep(d->link, std::move(changes), d->view, true, text));
    return true;
}

bool KivDravoGui_UndoRecorder::setVisibleMark(const QModelIndex& row, const QByteArray& mark)
{
    const QModelIndex source = Proxy::sourceIndexOf(row);
    Tessel::TesselElement* set = source.model() == d->model ? Proxy::setElementOf(source) : nullptr;
    if (!d->stack || !set)
        return false;
    const Bytes before = bytesOf(set, KivDravoXML::ATTR_IS_VISIBLE);
    const Bytes after = mark.isNull() ? Bytes() : Bytes(mark);
    if (before == after)
        return false;
    std::vector<MarkChange> changes{MarkChange{set, KivDravoXML::ATTR_IS_VISIBLE, before, after}};
    const QString text = QCoreApplication::translate("KivDravoGui_UndoRecorder", "Mark a row");
    d->stack->push(new MarksStep(d->link, std::move(changes), d->view, true, text));
    return true;
}

// the model's and the view's writes

void UndoRecording::valueWritten(KivDravoGui_TreeModel& model, const QModelIndex& cell, const QByteArray* oldValue)
{
    KivDravoGui_UndoRecorder* recorder = KivDravoGui_UndoRecorder::recorderOf(&model);
    Tessel::TesselElement* variable = model.getVariableAtIndex(cell, Qt::EditRole);
    if (!recorder || !recorder->d->stack || !variable)
        return;
    Tessel::TesselElement* set = Proxy::setElementOf(cell);
    const QString text = QCoreApplication::translate("KivDravoGui_UndoRecorder", "Edit %1 / %2")
                             .arg(Attributes::text(set, KivDravoXML::ATTR_ID),
                                  model.headerData(cell.column(), Qt::Horizontal).toString());
    recorder->d->stack->push(new ValueStep(recorder->d->link, cell, oldValue ? Bytes(*oldValue) : Bytes(),
                                           bytesOf(variable, KivDravoXML::ATTR_VALUE), text));
}

void UndoRecording::writeExpandedMark(KivDravoGui_TreeView& view, KivDravoGui_TreeModel* model,
                                      Tessel::TesselElement* set, bool expanded)
{
    KivDravoGui_UndoRecorder* recorder = KivDravoGui_UndoRecorder::recorderOf(model);
    KivDravoGui_UndoRecorder::Private* d = recorder ? recorder->d.get() : nullptr;
    const bool record = d && d->recordsExpansion && !d->applying && d->stack;
    const Bytes before = record ? bytesOf(set, KivDravoXML::ATTR_IS_EXPANDED) : Bytes();
    if (expanded)
        SetMarks::markExpanded(set);
    else
        set->removeAttribute(KivDravoXML::ATTR_IS_EXPANDED);
    // A mark rewritten in other letters ("true" as "TRUE") opens or closes nothing: no step.
    if (!record || opensRow(before) == expanded)
        return;
    const MarkChange change{set, KivDravoXML::ATTR_IS_EXPANDED, before, bytesOf(set, KivDravoXML::ATTR_IS_EXPANDED)};

    // Into the step of this event while it is still the newest, unsaved one, for the same view.
    QUndoStack* stack = d->stack;
    const int top = stack->index();
    if (d->openExpansion && top > 0 && top == stack->count() && stack->cleanIndex() != top
        && stack->command(top - 1) == d->openExpansion) {
        auto* step = static_cast<MarksStep*>(const_cast<QUndoCommand*>(d->openExpansion));
        if (step->view() == &view) {
            step->add(change);
            step->setText(expansionText(step->changes()));
            return;
        }
    }
    std::vector<MarkChange> changes{change};
    const QString text = expansionText(changes);
    auto* step = new MarksStep(d->link, std::move(changes), &view, false, text);
    stack->push(step);
    d->openExpansion = step;
    // The event ends when control is back in the event loop.
    QTimer::singleShot(0, recorder, [d, step]() {
        if (d->openExpansion == step)
            d->openExpansion = nullptr;
    });
}

} // namespace KivDravoGui
