// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "ViewerModel.h"

#include "RowMarks.h"

#include <KivDravoGui_EventManager.h>
#include <KivDravoGui_TreeItem.h>
#include <KivDravoGui_UndoRecorder.h>

#include <KivDravo/KivDravoXML.h>
#include <Tessel/TesselElement.h>

using KivDravo::KivDravoXML;

namespace KivDravoViewer {

namespace {

// A null element and an absent attribute both give a null QString, while an attribute that is
// present but empty gives an empty, non-null one. Callers tell "no value" from "empty value" by
// this difference.
QString attribute(Tessel::TesselElement* element, const char* name)
{
    const char* text = element ? element->getAttribute(name) : nullptr;
    return text ? QString::fromUtf8(text) : QString();
}

} // namespace

ValueChangeEvent::ValueChangeEvent(Tessel::TesselElement* variable, const QString& oldValue,
                                   const QString& newValue)
    : ValueChangeEvent(ValueChangedEvent, variable, oldValue, newValue)
{
}

// The old value is kept as a member here; the new one travels in the base event as UTF-8, which
// newValue() decodes again.
ValueChangeEvent::ValueChangeEvent(EventKind kind, Tessel::TesselElement* element, const QString& oldValue,
                                   const QString& newValue)
    : KivDravoGui_Event(kind, nullptr, nullptr, element, Sova::StringBase<char>(newValue.toUtf8().toStdString()), 0)
    , m_oldValue(oldValue)
{
}

#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
ValueChangeEvent* ValueChangeEvent::clone() const
{
    // The copy constructor takes m_oldValue along with the base event's data, so the clone answers
    // oldValue() as the original does.
    return new ValueChangeEvent(*this);
}
#endif

QString ValueChangeEvent::newValue() const
{
    return QString::fromUtf8(getChangedValue().c_str());
}

ViewerModel::ViewerModel(QUndoStack* undoStack, QObject* parent)
    : KivDravoGui_TreeModel(parent)
{
    // Every value written (an edit, an undo, a redo) is announced.
    auto valueChanged = [this](const QModelIndex& index, const QString& oldValue, const QString& newValue) {
        // The event lives on the stack and ends with this lambda, so a listener that needs it
        // later has to copy it. Listeners of the event manager hear of the change before those of
        // cellChanged.
        ValueChangeEvent event(getVariableAtIndex(index, Qt::EditRole), oldValue, newValue);
        KivDravoGui::KivDravoGui_EventManager::fireEvent(&event);
        emit cellChanged(index, oldValue);
    };
    connect(this, &KivDravoGui_TreeModel::valueWritten, this, valueChanged);
    // Without a stack, m_recorder stays null: values written are still announced through
    // valueWritten, but nothing here emits markChanged.
    if (!undoStack)
        return;
    m_recorder = new KivDravoGui::KivDravoGui_UndoRecorder(this, undoStack);
    connect(m_recorder, &KivDravoGui::KivDravoGui_UndoRecorder::valueRestored, this, valueChanged);
    connect(m_recorder, &KivDravoGui::KivDravoGui_UndoRecorder::markWritten, this,
            [this](const QModelIndex& row, const QString& attribute, const QString& oldMark, const QString& newMark) {
                Tessel::TesselElement* set = setElementAt(row);
                // Marks of other attributes, and rows without a set element, are dropped here
                // without an event or a signal.
                if (!set || attribute != QLatin1String(KivDravoXML::ATTR_IS_VISIBLE))
                    return;
                MarkChangeEvent event(set, oldMark, newMark);
                KivDravoGui::KivDravoGui_EventManager::fireEvent(&event);
                emit markChanged(set, oldMark);
            });
}

QString ViewerModel::valueAt(const QModelIndex& index) const
{
    return attribute(getVariableAtIndex(index, Qt::DisplayRole), KivDravoXML::ATTR_VALUE);
}

Tessel::TesselElement* ViewerModel::setElementAt(const QModelIndex& index) const
{
    // An index of another model, such as a proxy over this one, carries an internal pointer of its
    // own, which the cast below would misread. Callers map such an index to this model first.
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
    // The two-argument arg() fills both places in one pass, so a "%2" inside the set's ID stays
    // text. An index without a variable gives " / ".
    return QStringLiteral("%1 / %2")
        .arg(attribute(set, KivDravoXML::ATTR_ID), attribute(variable, KivDravoXML::ATTR_VIEWDISP));
}

void ViewerModel::releaseIndexes()
{
    // A reset makes attached views drop their selection and expansion, so it is skipped where no
    // persistent index exists.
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
