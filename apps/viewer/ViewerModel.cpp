#include "ViewerModel.h"

#include <KivDravoGui_EventManager.h>
#include <KivDravoGui_TreeItem.h>

#include <KivDravo/KivDravoXML.h>
#include <Tessel/TesselElement.h>

#include <QCoreApplication>
#include <QUndoCommand>
#include <QUndoStack>

using KivDravo::KivDravoXML;

namespace KivDravoViewer {

namespace {

QString attribute(Tessel::TesselElement* element, const char* name)
{
    const char* text = element ? element->getAttribute(name) : nullptr;
    return text ? QString::fromUtf8(text) : QString();
}

// One cell edit; the first redo() is the edit itself.
class CellEditCommand : public QUndoCommand
{
public:
    CellEditCommand(ViewerModel* model, const QModelIndex& index, const QString& oldValue,
                    const QString& newValue)
        : m_model(model)
        , m_index(index)
        , m_oldValue(oldValue)
        , m_newValue(newValue)
    {
        setText(QCoreApplication::translate("KivDravoViewer::ViewerModel", "Edit %1").arg(model->cellName(index)));
    }

    void redo() override { m_written = m_model->writeValue(m_index, m_newValue); }
    void undo() override { m_model->writeValue(m_index, m_oldValue); }

    bool written() const { return m_written; }

private:
    ViewerModel* m_model;
    // Rows do not change while a document is shown; the stack is cleared
    // before the model goes.
    QPersistentModelIndex m_index;
    QString m_oldValue;
    QString m_newValue;
    bool m_written = false;
};

} // namespace

ValueChangeEvent::ValueChangeEvent(Tessel::TesselElement* variable, const QString& oldValue,
                                   const QString& newValue)
    : ValueChangeEvent(ValueChangedEvent, variable, oldValue, newValue)
{
}

ValueChangeEvent::ValueChangeEvent(EventKind kind, Tessel::TesselElement* element, const QString& oldValue,
                                   const QString& newValue)
    : KivDravoGui_Event(kind, nullptr, nullptr, element, Sova::StringBase<char>(newValue.toUtf8().toStdString()), 0)
    , m_oldValue(oldValue)
{
}

#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
ValueChangeEvent* ValueChangeEvent::clone() const
{
    return new ValueChangeEvent(*this);
}
#endif

QString ValueChangeEvent::newValue() const
{
    return QString::fromUtf8(getChangedValue().c_str());
}

ViewerModel::ViewerModel(QUndoStack* undoStack, QObject* parent)
    : KivDravoGui_TreeModel(parent)
    , m_undoStack(undoStack)
{
}

bool ViewerModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    Tessel::TesselElement* variable = getVariableAtIndex(index, role);
    if (role != Qt::EditRole || !variable)
        return KivDravoGui_TreeModel::setData(index, value, role);
    const QString oldValue = attribute(variable, KivDravoXML::ATTR_VALUE);
    const QString newValue = value.toString();
    if (newValue == oldValue && !oldValue.isNull())
        return KivDravoGui_TreeModel::setData(index, value, role); // no change to record or announce
    if (!m_undoStack)
        return writeValue(index, newValue);
    auto* command = new CellEditCommand(this, index, oldValue, newValue);
    m_undoStack->push(command); // runs redo(), which writes
    return command->written();
}

bool ViewerModel::writeValue(const QModelIndex& index, const QString& value)
{
    Tessel::TesselElement* variable = getVariableAtIndex(index, Qt::EditRole);
    if (!variable)
        return false;
    const QString oldValue = attribute(variable, KivDravoXML::ATTR_VALUE);
    if (value.isNull()) {
        // Undoing the edit of a value that was absent takes the attribute away again.
        variable->removeAttribute(KivDravoXML::ATTR_VALUE);
        emit dataChanged(index, index);
    } else if (!KivDravoGui_TreeModel::setData(index, value, Qt::EditRole)) {
        return false;
    }
    ValueChangeEvent event(variable, oldValue, value);
    KivDravoGui::KivDravoGui_EventManager::fireEvent(&event);
    emit cellChanged(index, oldValue);
    return true;
}

QString ViewerModel::valueAt(const QModelIndex& index) const
{
    return attribute(getVariableAtIndex(index, Qt::DisplayRole), KivDravoXML::ATTR_VALUE);
}

Tessel::TesselElement* ViewerModel::setElementAt(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this)
        return nullptr;
    // The one place the viewer reads a row from its index: the library's
    // model keeps its row in the index.
    auto* item = static_cast<KivDravoGui::KivDravoGui_TreeItem*>(index.internalPointer());
    return item ? item->getSetElement() : nullptr;
}

QString ViewerModel::cellName(const QModelIndex& index) const
{
    Tessel::TesselElement* variable = getVariableAtIndex(index, Qt::DisplayRole);
    Tessel::TesselElement* set = variable ? variable->getParent() : nullptr;
    return QStringLiteral("%1 / %2")
        .arg(attribute(set, KivDravoXML::ATTR_ID), attribute(variable, KivDravoXML::ATTR_VIEWDISP));
}

void ViewerModel::releaseIndexes()
{
    if (persistentIndexList().isEmpty())
        return;
    beginResetModel();
    endResetModel();
}

void ViewerModel::handleButtonEvent(QModelIndex& index, QWidget* parent, QStringList choices,
                                    QString value) const
{
    Q_UNUSED(parent)
    // The signal is the model's own announcement; emitting it changes nothing in the model.
    emit const_cast<ViewerModel*>(this)->buttonRequested(QPersistentModelIndex(index), choices, value);
}

void ViewerModel::_handleDropEvent(QStringList texts)
{
    emit textsDropped(texts);
}

} // namespace KivDravoViewer
