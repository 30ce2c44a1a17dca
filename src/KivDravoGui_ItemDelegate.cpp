#include "KivDravoGui_ItemDelegate.h"

#include "KivDravoGui_IVariableChoices.h"

#include <QEvent>

namespace KivDravoGui {

KivDravoGui_ItemDelegate::KivDravoGui_ItemDelegate(QObject* parent, KivDravoGui_IVariableChoices* choices)
    : QItemDelegate(parent)
    , parentView(parent)
    , itemEditor(nullptr)
    , variableChoices(choices)
{
}

KivDravoGui_ItemDelegate::~KivDravoGui_ItemDelegate() = default;

void KivDravoGui_ItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const
{
    QItemDelegate::paint(painter, option, index);
}

QWidget* KivDravoGui_ItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                                const QModelIndex& index) const
{
    return QItemDelegate::createEditor(parent, option, index);
}

void KivDravoGui_ItemDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    QItemDelegate::setEditorData(editor, index);
}

void KivDravoGui_ItemDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                            const QModelIndex& index) const
{
    // The model is found again from the index; this one only guards the call.
    if (!model)
        return;
    setModelData(editor, index);
}

void KivDravoGui_ItemDelegate::setModelData(QWidget* editor, const QModelIndex& index) const
{
    QAbstractItemModel* model = const_cast<QAbstractItemModel*>(index.model());
    if (model)
        QItemDelegate::setModelData(editor, model, index);
}

void KivDravoGui_ItemDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                    const QModelIndex& index) const
{
    QItemDelegate::updateEditorGeometry(editor, option, index);
}

QWidget* KivDravoGui_ItemDelegate::getItemEditor()
{
    return itemEditor.data();
}

void KivDravoGui_ItemDelegate::slotComboTextChanged(const QString& text)
{
    Q_UNUSED(text) // the committed text is read from the editor itself
    QWidget* editor = itemEditor.data();
    if (!editor)
        return;
    emit commitData(editor);
    // Committing may already have closed the editor.
    if (itemEditor)
        emit closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
    itemEditor = nullptr;
}

bool KivDravoGui_ItemDelegate::eventFilter(QObject* object, QEvent* event)
{
    if (!object || !event)
        return false;
    if (event->type() == QEvent::Show && object->inherits("QComboBox"))
        itemEditor = static_cast<QWidget*>(object);
    return QItemDelegate::eventFilter(object, event);
}

void KivDravoGui_ItemDelegate::drawDisplay(QPainter* painter, const QStyleOptionViewItem& option,
                                           const QRect& rect, const QString& text) const
{
    QItemDelegate::drawDisplay(painter, option, rect, text);
}

} // namespace KivDravoGui
