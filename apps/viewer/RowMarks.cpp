#include "RowMarks.h"

#include "ViewerModel.h"

#include <KivDravoGui_EventManager.h>
#include <KivDravoGui_TreeItem.h>
#include <KivDravoGui_TreeView.h>

#include <KivDravo/KivDravoXML.h>
#include <Sova/StringBase.h>
#include <Tessel/TesselElement.h>

#include <QCoreApplication>
#include <QSortFilterProxyModel>
#include <QUndoCommand>

#include <utility>
#include <vector>

using KivDravo::KivDravoXML;

namespace KivDravoViewer {

namespace {

// The mark of \a set as written; null when it has none.
QString markOf(Tessel::TesselElement* set)
{
    const char* mark = set->getAttribute(KivDravoXML::ATTR_IS_VISIBLE);
    return mark ? QString::fromUtf8(mark) : QString();
}

bool isHiddenMark(const QString& mark)
{
    return !mark.isNull() && mark.compare(QLatin1String(KivDravoXML::VALUE_FALSE), Qt::CaseInsensitive) == 0;
}

struct MarkChange
{
    Tessel::TesselElement* set;
    QString before; // null: no mark
    QString after;
};

// Writes the marks of a list of sets, or puts back the ones they had.
class MarksCommand : public QUndoCommand
{
public:
    MarksCommand(ViewerModel& model, const QString& text, std::vector<MarkChange> changes,
                 std::function<void()> apply)
        : m_model(&model)
        , m_changes(std::move(changes))
        , m_apply(std::move(apply))
    {
        setText(text);
    }

    void redo() override { write(false); }
    void undo() override { write(true); }

private:
    void write(bool back)
    {
        for (const MarkChange& change : m_changes) {
            const QString& from = back ? change.after : change.before;
            const QString& to = back ? change.before : change.after;
            if (to.isNull())
                change.set->removeAttribute(KivDravoXML::ATTR_IS_VISIBLE);
            else
                change.set->setAttribute(KivDravoXML::ATTR_IS_VISIBLE, to.toUtf8().constData());
            MarkChangeEvent event(change.set, from, to);
            KivDravoGui::KivDravoGui_EventManager::fireEvent(&event);
            emit m_model->markChanged(change.set, from);
        }
        if (m_apply)
            m_apply();
    }

    // The stack is cleared before the model goes.
    ViewerModel* m_model;
    std::vector<MarkChange> m_changes;
    std::function<void()> m_apply;
};

} // namespace

MarkChangeEvent::MarkChangeEvent(Tessel::TesselElement* set, const QString& oldMark, const QString& newMark)
    : ValueChangeEvent(MarkChangedEvent, set, oldMark, newMark)
{
}

#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
MarkChangeEvent* MarkChangeEvent::clone() const
{
    return new MarkChangeEvent(*this);
}
#endif

QUndoCommand* hideRowsCommand(ViewerModel& model, const QModelIndexList& rows, std::function<void()> apply)
{
    std::vector<MarkChange> changes;
    for (const QModelIndex& row : rows) {
        Tessel::TesselElement* set = model.setElementAt(row);
        if (!set || isHiddenMark(markOf(set)))
            continue;
        bool listed = false;
        for (const MarkChange& change : changes)
            listed = listed || change.set == set;
        if (!listed)
            changes.push_back({set, markOf(set), QLatin1String(KivDravoXML::VALUE_FALSE)});
    }
    if (changes.empty())
        return nullptr;
    const QString text = QCoreApplication::translate("KivDravoViewer::RowMarks", "Hide %n row(s)", nullptr,
                                                     static_cast<int>(changes.size()));
    return new MarksCommand(model, text, std::move(changes), std::move(apply));
}

QUndoCommand* setMarkCommand(ViewerModel& model, const QModelIndex& row, const QString& mark,
                             std::function<void()> apply)
{
    Tessel::TesselElement* set = model.setElementAt(row);
    if (!set || (markOf(set) == mark && markOf(set).isNull() == mark.isNull()))
        return nullptr;
    std::vector<MarkChange> changes{{set, markOf(set), mark}};
    return new MarksCommand(model, QCoreApplication::translate("KivDravoViewer::RowMarks", "Mark a row"),
                            std::move(changes), std::move(apply));
}

void showMarksOf(KivDravoGui::KivDravoGui_TreeView& view, const ViewerModel& model,
                 const QVector<QPersistentModelIndex>& rows)
{
    const auto* proxy = qobject_cast<const QSortFilterProxyModel*>(view.model());
    if (proxy ? proxy->sourceModel() != &model : view.model() != &model) {
        view.applyFilterSettings();
        return;
    }
    for (const QPersistentModelIndex& row : rows) {
        Tessel::TesselElement* set = row.isValid() ? model.setElementAt(row) : nullptr;
        const QModelIndex shown = proxy ? proxy->mapFromSource(row) : QModelIndex(row);
        if (set && shown.isValid())
            view.setRowHidden(shown.row(), shown.parent(), isHiddenMark(markOf(set)));
    }
}

QUndoCommand* showHiddenRowsCommand(ViewerModel& model, std::function<void()> apply)
{
    std::vector<MarkChange> changes;
    for (const auto& entry : model.getAllTreeItemsMap()) {
        Tessel::TesselElement* set = entry.second ? entry.second->getSetElement() : nullptr;
        if (set && isHiddenMark(markOf(set)))
            changes.push_back({set, markOf(set), QString()});
    }
    if (changes.empty())
        return nullptr;
    return new MarksCommand(model, QCoreApplication::translate("KivDravoViewer::RowMarks", "Show hidden rows"),
                            std::move(changes), std::move(apply));
}

} // namespace KivDravoViewer
