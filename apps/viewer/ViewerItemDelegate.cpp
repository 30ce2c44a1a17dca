#include "ViewerItemDelegate.h"

#include <KivDravoGui_TreeModel.h>

#include <KivDravo/KivDravoXML.h>
#include <Tessel/TesselElement.h>

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <functional>

using KivDravo::KivDravoXML;

namespace KivDravoViewer {

namespace {

// Tells the delegate when the list of a drop-down editor is hidden.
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

bool containsViewType(const QString& viewType, const char* word)
{
    return viewType.contains(QString::fromUtf8(word), Qt::CaseInsensitive);
}

} // namespace

CellKind cellKind(const QModelIndex& index)
{
    QModelIndex source = index;
    // A filter proxy may sit between the view and the tree model.
    while (const auto* proxy = qobject_cast<const QAbstractProxyModel*>(source.model()))
        source = proxy->mapToSource(source);
    const auto* model = qobject_cast<const KivDravoGui::KivDravoGui_TreeModel*>(source.model());
    Tessel::TesselElement* variable = model ? model->getVariableAtIndex(source, Qt::DisplayRole) : nullptr;
    const char* text = variable ? variable->getAttribute(KivDravoXML::ATTR_VIEWTYPE) : nullptr;
    if (!text)
        return CellKind::Plain;
    const QString viewType = QString::fromUtf8(text);
    // The order in which the view decides whether a click edits a cell.
    if (containsViewType(viewType, KivDravoXML::VALUE_VIEWTYPE_DROPDOWN))
        return CellKind::DropDown;
    if (containsViewType(viewType, KivDravoXML::VALUE_VIEWTYPE_CHECKBOX))
        return CellKind::CheckBox;
    if (containsViewType(viewType, KivDravoXML::VALUE_VIEWTYPE_TEXTBOX))
        return CellKind::TextBox;
    if (containsViewType(viewType, KivDravoXML::VALUE_VIEWTYPE_BUTTON))
        return CellKind::Button;
    return CellKind::Plain;
}

ViewerItemDelegate::ViewerItemDelegate(QAbstractItemView* view)
    : KivDravoGui_ItemDelegate(view, nullptr)
{
}

void ViewerItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const
{
    QStyleOptionViewItem readable(option);
    // A row coloured by its document keeps the theme's text colour only
    // where that can be read on the row's colour (light text of a dark theme
    // on a light row cannot).
    const QVariant background = index.data(Qt::BackgroundRole);
    if (background.canConvert<QBrush>() && !index.data(Qt::ForegroundRole).isValid()) {
        const int rowLightness = background.value<QBrush>().color().lightness();
        for (const QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText}) {
            if (qAbs(readable.palette.color(role).lightness() - rowLightness) < 100)
                readable.palette.setColor(role, rowLightness < 128 ? Qt::white : Qt::black);
        }
    }
    KivDravoGui_ItemDelegate::paint(painter, readable, index);
    if (option.state & QStyle::State_HasFocus)
        drawCurrentFrame(painter, option);
}

void ViewerItemDelegate::drawCurrentFrame(QPainter* painter, const QStyleOptionViewItem& option) const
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

QWidget* ViewerItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const
{
    QWidget* editor = KivDravoGui_ItemDelegate::createEditor(parent, option, index);
    if (QComboBox* combo = qobject_cast<QComboBox*>(editor)) {
        auto* self = const_cast<ViewerItemDelegate*>(this);
        const QPointer<QComboBox> guarded(combo);
        new ListWatcher(combo, [self, guarded]() {
            // A choice is committed right after the list hides; look once it has been.
            QTimer::singleShot(0, self, [self, guarded]() { self->listClosed(guarded.data()); });
        });
    }
    return editor;
}

void ViewerItemDelegate::listClosed(QWidget* combo)
{
    QWidget* view = qobject_cast<QWidget*>(parent());
    if (combo && combo == itemEditor.data()) {
        // An editable drop-down stays open for typing.
        if (static_cast<QComboBox*>(combo)->isEditable()) {
            combo->setFocus(Qt::OtherFocusReason);
            return;
        }
        itemEditor = nullptr;
        emit closeEditor(combo, QAbstractItemDelegate::RevertModelCache);
    }
    if (view)
        view->setFocus(Qt::OtherFocusReason);
}

} // namespace KivDravoViewer
