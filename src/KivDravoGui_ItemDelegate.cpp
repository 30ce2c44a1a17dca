// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "KivDravoGui_ItemDelegate.h"

#include "KivDravoGui_AttributeNames_p.h"
#include "KivDravoGui_Attributes.h"
#include "KivDravoGui_CellKeys_p.h"
#include "KivDravoGui_CellDrawing_p.h"
#include "KivDravoGui_CellText_p.h"
#include "KivDravoGui_IVariableChoices.h"
#include "KivDravoGui_Proxy_p.h"
#include "KivDravoGui_QtCompat.h"
#include "KivDravoGui_StandInCell_p.h"
#include "KivDravoGui_TreeItem.h"
#include "KivDravoGui_TreeModel.h"
#include "KivDravoGui_TreeView.h"
#include "KivDravoGui_Utils.h"

#include <KivDravo/KivDravoXML.h>
#include <Sova/MsgManData.h>
#include <Sova/StringBase.h>
#include <Tessel/TesselElement.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPersistentModelIndex>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>

#include <cstring>

using KivDravo::KivDravoXML;

namespace KivDravoGui {

using namespace CellText;
using namespace Proxy;

namespace {

// A click on a button cell: the model's hook, then its buttonClicked() signal
// for hosts that connect instead of subclassing, unless the hook took the
// model or the row away.
void pressButton(Cell& cell, QWidget* parent, const QStringList& choices, const QString& value)
{
    // Invalid once the model is deleted or reset.
    const QPersistentModelIndex clicked(cell.source);
    KivDravoGui_TreeModel* model = cell.model;
    model->handleButtonEvent(cell.source, parent, choices, value);
    if (clicked.isValid())
        Q_EMIT model->buttonClicked(clicked, choices, value);
}

// The text of the first bytes of the UTF-8 \a value, at most \a bound of them and cut at a character
// boundary; \a cut tells whether the value goes on. Reads no byte beyond the bound.
QString startOf(const char* value, std::size_t bound, bool& cut)
{
    const std::size_t length = strnlen(value, bound + 1);
    cut = length > bound;
    if (!cut)
        return QString::fromUtf8(value, static_cast<int>(length));
    // Back to the first byte of the character the bound falls in; a UTF-8
    // character has at most three bytes after its first.
    std::size_t end = bound;
    for (int back = 0; back < 3 && end > 0 && (static_cast<unsigned char>(value[end]) & 0xC0) == 0x80; ++back)
        --end;
    return QString::fromUtf8(value, static_cast<int>(end));
}

// Whether QItemDelegate draws an icon in \a option's state in the icon's
// normal mode (enabled, not selected), where it draws the icon's own pixmap.
bool drawsIconAsPixmap(const QStyleOptionViewItem& option)
{
    return (option.state & QStyle::State_Enabled) && !(option.state & QStyle::State_Selected);
}

// The icon state QItemDelegate draws \a option's cell in.
QIcon::State iconStateOf(const QStyleOptionViewItem& option)
{
    return (option.state & QStyle::State_Open) ? QIcon::On : QIcon::Off;
}

// What a line edit holds of the UTF-8 \a value once given it: no more than its maximum length.
QString heldBy(const QLineEdit& line, const char* value)
{
    // A UTF-16 unit takes no more than three bytes of UTF-8.
    const std::size_t units = static_cast<std::size_t>(qMax(0, line.maxLength()));
    bool cut = false;
    return startOf(value, 3 * units + 4, cut).left(line.maxLength());
}

// The whole text of a drop-down entry shown cut, and the mark of the entry that stands for the cell's value.
const int kWholeEntryRole = Qt::UserRole;
const int kValueEntryRole = Qt::UserRole + 1;

// Whether the UTF-8 \a newText differs from the UTF-8 \a oldValue as an editor was given it (read
// with QString::fromUtf8(), which may replace an invalid sequence of up to four bytes by one
// character of three); a value far longer than the new text differs without being read whole.
bool differsFromValue(const Sova::StringBase<char>& newText, const char* oldValue)
{
    const std::size_t room = 2 * newText.length() + 4;
    if (strnlen(oldValue, room + 1) > room)
        return true;
    const Sova::StringBase<char> oldText(QString::fromUtf8(oldValue).toStdString());
    return newText.Compare(oldText, 0) != 0;
}

} // namespace

// The parent is kept a second time because paint() and _drawSeparator() cast it to a view; with
// another kind of parent those casts give null and the view-dependent drawing is left out. The
// choices object may be null, in which case getDropdownList() uses what the document already
// holds.
KivDravoGui_ItemDelegate::KivDravoGui_ItemDelegate(QObject* parent, KivDravoGui_IVariableChoices* choices)
    : QItemDelegate(parent)
    , parentView(parent)
    , itemEditor(nullptr)
    , variableChoices(choices)
{
}

KivDravoGui_ItemDelegate::~KivDravoGui_ItemDelegate() = default;

// painting

void KivDravoGui_ItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const
{
    const CellKeys::FrameAfter frame(painter, option, parentView);
    const QModelIndex source = sourceIndexOf(index);
    if (!source.isValid()) {
        _paintItem(painter, option, index);
        return;
    }
    if (isGapSlot(source))
        return; // no row, so nothing to paint
    KivDravoGui_TreeItem* item = rowOf(source);
    Tessel::TesselElement* variable =
        item ? item->getVariableInColumn(static_cast<unsigned>(source.column())) : nullptr;
    if (!variable) {
        _paintItem(painter, option, source);
        return;
    }

    QString title;
    if (separatorTitle(item->getSetElement(), title)) {
        _drawSeparator(painter, option, title);
        return;
    }

    // The view type and a plain value are tested as the document's bytes; a
    // value is converted only for a cell that draws it itself.
    const AttributeNames& names = attributeNames();
    const char* viewType = variable->getNamedAttribute(names.viewType);
    QStyleOptionViewItem styled = KivDravoGui_Utils::getComponentStyleOption(source, option);
    if (!styled.palette.isCopyOf(option.palette))
        styled.palette = _sharedPalette(styled.palette);

    using CellDrawing::containsUpperWord;
    if (containsUpperWord(viewType, KivDravoXML::VALUE_VIEWTYPE_DROPDOWN)) {
        const QString value = shownText(variable->getNamedAttribute(names.value));
        // An interrupt range is a button in the view's own colours.
        if (isInterruptRange(variable))
            _drawPushButton(painter, option, interruptRangeCaption(value));
        else
            _drawComboBox(painter, styled, value);
    } else if (containsUpperWord(viewType, KivDravoXML::VALUE_VIEWTYPE_BUTTON)) {
        _drawPushButton(painter, styled, shownText(variable->getNamedAttribute(names.value)));
    } else if (containsUpperWord(viewType, KivDravoXML::VALUE_VIEWTYPE_TEXTBOX)) {
        const QString value = shownText(variable->getNamedAttribute(names.value));
        const KivDravoGui_TreeView* view = qobject_cast<const KivDravoGui_TreeView*>(parentView);
        if (view && view->getItemEnteredIdx() == index)
            _drawEditDisplayField(painter, styled, value);
        else
            _drawEditDisplayText(painter, styled, value, source);
    } else {
        if (CellDrawing::isIoValue(variable->getNamedAttribute(names.value))) {
            const CellDrawing::FontSet& fonts = CellDrawing::fontsOf(styled.font);
            CellDrawing::setFont(styled, fonts.monospace, fonts.monospaceMetrics);
        }
        _paintItem(painter, styled, source);
    }
}

QString KivDravoGui_ItemDelegate::shownText(const char* value)
{
    if (!value)
        return QString();
    bool cut = false;
    const QString start = startOf(value, kShownValueBytes, cut);
    return cut ? start + QChar(0x2026) : start;
}

QString KivDravoGui_ItemDelegate::shownText(const QString& text)
{
    // A UTF-16 unit takes at most three bytes of UTF-8, and at least one.
    if (text.size() <= kShownValueBytes / 3)
        return text;
    return shownText(text.left(kShownValueBytes + 1).toUtf8().constData());
}

bool KivDravoGui_ItemDelegate::isCutWhenShown(const char* value)
{
    return value && strnlen(value, kShownValueBytes + 1) > static_cast<std::size_t>(kShownValueBytes);
}

// Called by Qt's base painting as well as by _paintItem(), so a hexadecimal text gets the
// fixed-width font on both paths. The font is changed in a copy, which leaves the caller's option
// as it was for the focus frame drawn afterwards.
void KivDravoGui_ItemDelegate::drawDisplay(QPainter* painter, const QStyleOptionViewItem& option,
                                           const QRect& rect, const QString& text) const
{
    if (isHexadecimal(text)) {
        QStyleOptionViewItem copy(option);
        const CellDrawing::FontSet& fonts = CellDrawing::fontsOf(option.font);
        CellDrawing::setFont(copy, fonts.monospace, fonts.monospaceMetrics);
        CellDrawing::drawText(*this, painter, copy, rect, text);
        return;
    }
    CellDrawing::drawText(*this, painter, option, rect, text);
}

void KivDravoGui_ItemDelegate::_paintItem(QPainter* painter, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const
{
    // Qt's delegate keeps the icon of the last cell it painted and would
    // draw it in a cell painted here. So once it painted a cell with an icon
    // it paints the next cell too, which clears the icon; it also paints what
    // cannot be laid out without measuring the text.
    if (!index.isValid()) {
        baseMayHoldIcon = false;
        QItemDelegate::paint(painter, option, index);
        return;
    }
    if (const char* cut = cutDisplayedText(index)) {
        // Painted from the text shown, never from the whole value.
        const StandInCell shown(index, shownText(cut));
        baseMayHoldIcon = true;
        QItemDelegate::paint(painter, option, shown.cell());
        return;
    }
    // A picture is drawn here only while Qt's delegate holds none, and in the
    // icon's normal mode, where Qt draws the icon's own pixmap.
    const bool picture = namesIcon(index);
    if (!textFillsCell(option) || (picture && (baseMayHoldIcon || !drawsIconAsPixmap(option)))) {
        // Not asked for the decoration here: the model may load its picture each time.
        baseMayHoldIcon = true;
        QItemDelegate::paint(painter, option, index);
        return;
    }
    const QVariant display = index.data(Qt::DisplayRole);
    const bool hasText = display.isValid() && !display.isNull();
    if (hasText && display.userType() != QMetaType::QString) {
        // Numbers and dates take their text from the locale, as Qt's delegate does.
        baseMayHoldIcon = true;
        QItemDelegate::paint(painter, option, index);
        return;
    }
    const QVariant shownDecoration = index.data(Qt::DecorationRole);
    const QStyleOptionViewItem opt = setOptions(index, option);
    QPixmap pixmap;
    QRect decorationRect;
    if (picture && isIcon(shownDecoration)) {
        const QIcon icon = qvariant_cast<QIcon>(shownDecoration);
        pixmap = decoration(opt, shownDecoration);
        decorationRect = QRect(QPoint(0, 0), icon.actualSize(option.decorationSize, QIcon::Normal, iconStateOf(option)));
    }
    // A pixmap of another scale than 1 is left to Qt's drawing of the icon.
    const bool unscaled = pixmap.devicePixelRatio() == 1.0 && painter->device()->devicePixelRatioF() == 1.0;
    if ((shownDecoration.isValid() && (pixmap.isNull() || !unscaled)) || baseMayHoldIcon) {
        baseMayHoldIcon = isIcon(shownDecoration);
        QItemDelegate::paint(painter, option, index);
        return;
    }

    // What QItemDelegate::paint() does, except that the text is not laid out
    // to be measured: it takes the whole cell.
    const QVariant check = index.data(Qt::CheckStateRole);
    QRect checkRect;
    Qt::CheckState checkState = Qt::Unchecked;
    if (check.isValid()) {
        checkState = static_cast<Qt::CheckState>(check.toInt());
        checkRect = doCheck(opt, opt.rect, check);
    }
    QString text;
    QRect displayRect;
    if (hasText) {
        text = display.toString();
        text.replace(QLatin1Char('\n'), QChar::LineSeparator);
        displayRect = QRect(0, 0, 1, 1); // any valid extent lays out the same
    }
    doLayout(opt, &checkRect, &decorationRect, &displayRect, false);

    painter->save();
    if (hasClipping())
        painter->setClipRect(opt.rect);
    drawBackground(painter, opt, index);
    drawCheck(painter, opt, checkRect, checkState);
    drawDecoration(painter, opt, decorationRect, pixmap);
    drawDisplay(painter, opt, displayRect, text);
    drawFocus(painter, opt, displayRect);
    painter->restore();
}

// Returns the stored palette equal to the given one, so that rows of the same colours hand the
// style a palette with the same cache key. The list is ordered by last use and holds at most eight
// palettes.
QPalette KivDravoGui_ItemDelegate::_sharedPalette(const QPalette& palette) const
{
    // Each row's colours make a new palette, and styles that keep their
    // drawings by palette would draw a row's buttons and boxes afresh at
    // every paint and keep every drawing. Rows of the same colours share one.
    const int kept = 8;
    for (int i = 0; i < rowPalettes.size(); ++i) {
        const QPalette& known = rowPalettes.at(i);
        // Comparing two palettes looks at their brushes but not at the current colour group or at
        // which colours were set explicitly. Both can change what a style draws, so they are
        // compared separately.
        if (known == palette && known.currentColorGroup() == palette.currentColorGroup()
            && QtCompat::resolveMask(known) == QtCompat::resolveMask(palette)) {
            // A hit moves to the front. With two alternating row colours, both stay in the first
            // two places and are found at once.
            rowPalettes.move(i, 0);
            return rowPalettes.first();
        }
    }
    rowPalettes.prepend(palette);
    // A ninth palette makes the list one too long, and the one unused for the longest time is
    // dropped.
    if (rowPalettes.size() > kept)
        rowPalettes.removeLast();
    return palette;
}

// Returns the place of the text within the cell, as Qt's layout would put it for a cell with
// neither check mark nor icon. The drawing methods use the same rectangle for the control and for
// its text.
QRect KivDravoGui_ItemDelegate::_layoutTextRect(QPainter* painter, const QStyleOptionViewItem& option,
                                                const QString& text) const
{
    // A text that takes the whole cell anyway is not measured.
    QRect textRect = textFillsCell(option) ? QRect(0, 0, 1, 1)
                                           : textRectangle(painter, option.rect, option.font, text);
    // One empty rectangle stands for both the check mark and the decoration, so neither takes room
    // from the text.
    QRect none;
    doLayout(option, &none, &none, &textRect, false);
    return textRect;
}

// The text passed in only decides the font. What is drawn comes from the model through
// _paintItem(), so check marks, background and focus appear as in a plain cell.
void KivDravoGui_ItemDelegate::_drawEditDisplayText(QPainter* painter, const QStyleOptionViewItem& option,
                                                    QString text, QModelIndex index) const
{
    QStyleOptionViewItem copy(option);
    const CellDrawing::FontSet& fonts = CellDrawing::fontsOf(option.font);
    if (isHexadecimal(text))
        CellDrawing::setFont(copy, fonts.italicMonospace, fonts.italicMonospaceMetrics);
    else
        CellDrawing::setFont(copy, fonts.italic, fonts.italicMetrics);
    // The display text passes through drawDisplay(), which sets a
    // hexadecimal text upright again.
    _paintItem(painter, copy, index);
}

// Draws the frame first and the text over it. Unlike _drawEditDisplayText() it draws the given
// text directly and does not pass through drawDisplay(), so a hexadecimal value stays italic here.
void KivDravoGui_ItemDelegate::_drawEditDisplayField(QPainter* painter, const QStyleOptionViewItem& option,
                                                     QString text) const
{
    QStyleOptionViewItem copy(option);
    const CellDrawing::FontSet& fonts = CellDrawing::fontsOf(option.font);
    if (isHexadecimal(text))
        CellDrawing::setFont(copy, fonts.italicMonospace, fonts.italicMonospaceMetrics);
    else
        CellDrawing::setFont(copy, fonts.italic, fonts.italicMetrics);

    QRect textRect = _layoutTextRect(painter, copy, text);
    const QStyleOptionFrame frame = _getLineEditOption(textRect, copy, text);
    QApplication::style()->drawPrimitive(QStyle::PE_FrameLineEdit, &frame, painter, nullptr);
    CellDrawing::drawText(*this, painter, copy, textRect, text);
}

void KivDravoGui_ItemDelegate::_drawComboBox(QPainter* painter, const QStyleOptionViewItem& option,
                                             QString text) const
{
    QStyleOptionViewItem copy(option);
    copy.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;

    QRect textRect = _layoutTextRect(painter, copy, text);
    // The box is built from the full rectangle, before room for the arrow is taken off. With a
    // right edge at 199 the box reaches 199 and its text ends at 183.
    const QStyleOptionComboBox combo = _getComboOption(textRect, copy, text);
    QApplication::style()->drawComplexControl(QStyle::CC_ComboBox, &combo, painter, nullptr);

    // Keep the text clear of the arrow.
    textRect.setRight(textRect.right() - 16);
    // The font changes only after the box is drawn, so the box keeps the metrics of the cell's
    // normal font and just the value is set in fixed width.
    if (isIoValue(text)) {
        const CellDrawing::FontSet& fonts = CellDrawing::fontsOf(copy.font);
        CellDrawing::setFont(copy, fonts.monospace, fonts.monospaceMetrics);
    }
    CellDrawing::drawText(*this, painter, copy, textRect, text);
}

// Used for cells with the button view type and for interrupt ranges, which pass the view's
// unstyled option. The button's surface is drawn first, since it would otherwise cover the text.
void KivDravoGui_ItemDelegate::_drawPushButton(QPainter* painter, const QStyleOptionViewItem& option,
                                               QString text) const
{
    QStyleOptionViewItem copy(option);
    copy.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;

    QRect textRect = _layoutTextRect(painter, copy, text);
    const QStyleOptionButton button = _getButtonOption(textRect, copy, text);
    QApplication::style()->drawControl(QStyle::CE_PushButton, &button, painter, nullptr);
    CellDrawing::drawText(*this, painter, copy, textRect, text);
}

void KivDravoGui_ItemDelegate::_drawSeparator(QPainter* painter, const QStyleOptionViewItem& option,
                                              QString text) const
{
    QStyleOptionViewItem copy(option);
    copy.displayAlignment = Qt::AlignHCenter | Qt::AlignVCenter;
    // The panel spans the view from just right of the expand marks.
    if (const QAbstractScrollArea* view = qobject_cast<const QAbstractScrollArea*>(parentView)) {
        // setLeft() moves only the left edge and so changes the width, which is why the width is
        // set after it. For a viewport 400 wide the panel runs from 20 to 419, and the title is
        // centred in that range rather than in the cell.
        copy.rect.setLeft(20);
        copy.rect.setWidth(view->viewport()->width());
    }
    QFont font = copy.font;
    // A font has its size either in points or in pixels, and the other getter returns -1. Raising
    // the one in use makes the title one unit larger, for example 9 to 10 points.
    if (font.pointSize() > 0)
        font.setPointSize(font.pointSize() + 1);
    else if (font.pixelSize() > 0)
        font.setPixelSize(font.pixelSize() + 1);
    font.setWeight(QFont::Bold);
    setOptionFont(copy, font);

    // The text is laid out with the enlarged bold font and the widened rectangle, so this must
    // follow both changes.
    QRect textRect = _layoutTextRect(painter, copy, text);
    QApplication::style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &copy, painter, nullptr);
    CellDrawing::drawText(*this, painter, copy, textRect, text);
}

// The callers draw the texts themselves, so the options carry none.

QStyleOptionComboBox KivDravoGui_ItemDelegate::_getComboOption(const QRect& rect,
                                                               const QStyleOptionViewItem& option,
                                                               QString text) const
{
    Q_UNUSED(text)
    QStyleOptionComboBox combo;
    // The cell's state is passed on, so a disabled or selected cell also shows in its box, unlike
    // the buttons below.
    combo.state = option.state;
    combo.direction = option.direction;
    combo.fontMetrics = option.fontMetrics;
    combo.palette = option.palette;
    combo.rect = rect;
    combo.currentText = QString();
    return combo;
}

QStyleOptionButton KivDravoGui_ItemDelegate::_getButtonOption(const QRect& rect,
                                                              const QStyleOptionViewItem& option,
                                                              QString text) const
{
    Q_UNUSED(text)
    QStyleOptionButton button;
    // Raised only: buttons in cells are never drawn pressed, focused or disabled.
    button.state = QStyle::State_Raised;
    button.direction = Qt::LeftToRight;
    button.fontMetrics = option.fontMetrics;
    button.palette = option.palette;
    button.rect = rect;
    button.text = QString();
    return button;
}

QStyleOptionFrame KivDravoGui_ItemDelegate::_getLineEditOption(const QRect& rect,
                                                               const QStyleOptionViewItem& option,
                                                               QString text) const
{
    Q_UNUSED(text)
    QStyleOptionFrame frame;
    // The sunken state gives the frame the look of an input field, whatever the state of the cell.
    frame.state = QStyle::State_Sunken;
    frame.direction = option.direction;
    frame.fontMetrics = option.fontMetrics;
    frame.palette = option.palette;
    frame.rect = rect;
    return frame;
}

// editing

QWidget* KivDravoGui_ItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                                const QModelIndex& index) const
{
    Q_UNUSED(option)
    Cell cell;
    if (!resolveCell(index, cell))
        return nullptr;
    const QString viewType = Attributes::text(cell.variable, KivDravoXML::ATTR_VIEWTYPE);
    const char* editableText = cell.variable->getAttribute(KivDravoXML::ATTR_IS_EDITABLE);
    const bool editable = editableText && trueText().Compare(editableText, 1) == 0;

    if (containsWord(viewType, words().dropdown)) {
        const QString value = Attributes::text(cell.variable, KivDravoXML::ATTR_VALUE);
        QStringList choices = getDropdownList(cell.variable);
        if (isInterruptRange(cell.variable)) {
            pressButton(cell, parent, choices, value);
            return nullptr;
        }
        if (!choices.contains(value))
            choices.prepend(value);
        QComboBox* combo = new QComboBox(parent);
        combo->insertItems(combo->count(), choices);
        const int valueEntry = combo->findText(value);
        combo->setCurrentIndex(valueEntry);
        // An entry too long to be shown whole shows its start; committed, the cell's value stays as
        // it is and another entry writes its whole text.
        for (int i = 0; i < combo->count(); ++i) {
            const QString& entry = choices.at(i);
            const QString shown = shownText(entry);
            if (shown == entry)
                continue; // shown whole
            combo->setItemText(i, shown);
            combo->setItemData(i, entry, kWholeEntryRole);
            combo->setItemData(i, i == valueEntry, kValueEntryRole);
        }
        combo->setEditable(editable);
        combo->setDuplicatesEnabled(false);
        connect(combo, &QComboBox::textActivated, const_cast<KivDravoGui_ItemDelegate*>(this),
                &KivDravoGui_ItemDelegate::slotComboTextChanged);
        if (CellKeys::isOn(parentView))
            CellKeys::closeWithList(const_cast<KivDravoGui_ItemDelegate*>(this), combo, qobject_cast<QWidget*>(parentView));
        return combo;
    }
    if (containsWord(viewType, words().textbox))
        return new QLineEdit(parent);
    if (containsWord(viewType, words().checkbox)) {
        // Flipped at once; the view's own index is resolved again.
        setModelData(nullptr, cell.model, index);
        return nullptr;
    }
    if (containsWord(viewType, words().button)) {
        const QStringList choices = getDropdownList(cell.variable);
        pressButton(cell, parent, choices, Attributes::text(cell.variable, KivDravoXML::ATTR_VALUE));
    }
    return nullptr;
}

void KivDravoGui_ItemDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    Cell cell;
    if (!resolveCell(index, cell))
        return;
    const QString viewType = Attributes::text(cell.variable, KivDravoXML::ATTR_VIEWTYPE);
    // The current entry was chosen by createEditor(); the list opens at once.
    if (containsWord(viewType, words().dropdown)) {
        // Tab reaches a drop-down with its list closed.
        QComboBox* combo = qobject_cast<QComboBox*>(editor);
        if (combo && !CellKeys::listStaysClosed(parentView))
            combo->showPopup();
    } else if (containsWord(viewType, words().textbox)) {
        // As much of the value as the line edit holds, without reading the rest of it.
        if (QLineEdit* line = qobject_cast<QLineEdit*>(editor)) {
            const char* value = cell.variable->getAttribute(KivDravoXML::ATTR_VALUE);
            line->setText(value ? heldBy(*line, value) : QString());
        }
    }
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
    Cell cell;
    if (!resolveCell(index, cell))
        return;
    const QString viewType = Attributes::text(cell.variable, KivDravoXML::ATTR_VIEWTYPE);
    const char* value = cell.variable->getAttribute(KivDravoXML::ATTR_VALUE);
    const char* oldValue = value ? value : "";
    QString newText;
    // The editor still shows the value as it was given, which may not be all of it.
    bool untouched = false;
    if (containsWord(viewType, words().dropdown)) {
        const QComboBox* combo = qobject_cast<QComboBox*>(editor);
        if (!combo)
            return;
        newText = combo->currentText();
        const int current = combo->currentIndex();
        const QVariant whole = current >= 0 ? combo->itemData(current, kWholeEntryRole) : QVariant();
        // An entry shown cut, unless the user typed another text over it, is its whole text.
        const QLineEdit* typed = combo->lineEdit();
        if (whole.isValid() && (!typed || newText == combo->itemText(current).left(typed->maxLength()))) {
            untouched = combo->itemData(current, kValueEntryRole).toBool();
            if (!untouched)
                newText = whole.toString();
        }
    } else if (containsWord(viewType, words().textbox)) {
        const QLineEdit* line = qobject_cast<QLineEdit*>(editor);
        if (!line)
            return;
        newText = line->displayText();
        // A line edit holds no more of a value than its maximum length, and displays control
        // characters as spaces: while it holds what it was given, the value stays as it is.
        untouched = line->text() == heldBy(*line, oldValue);
    } else if (containsWord(viewType, words().checkbox)) {
        newText = QString::fromUtf8(CellDrawing::containsUpperWord(oldValue, KivDravoXML::VALUE_TRUE)
                                        ? KivDravoXML::VALUE_FALSE
                                        : KivDravoXML::VALUE_TRUE);
    } else {
        // No editor value to read: the cell keeps its value rather than being emptied.
        return;
    }

    const Sova::StringBase<char> newBytes(newText.toStdString());
    if (!untouched && differsFromValue(newBytes, oldValue))
        cell.model->setData(cell.source, QVariant(newText), Qt::EditRole);
    else
        Sova_MsgManData::debugStub("No Change [ %s = %s ]\n", newBytes.c_str(),
                                   shownText(oldValue).toUtf8().constData()); // a long value as a cell shows it
}

void KivDravoGui_ItemDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                    const QModelIndex& index) const
{
    Q_UNUSED(index)
    if (editor)
        editor->setGeometry(option.rect);
}

QSize KivDravoGui_ItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size;
    if (const char* cut = cutDisplayedText(sourceIndexOf(index))) {
        // Measured from the text shown, never from the whole value.
        const StandInCell shown(index, shownText(cut));
        size = QItemDelegate::sizeHint(option, shown.cell());
    } else {
        size = QItemDelegate::sizeHint(option, index);
    }
    // With the cell keyboard, a column fitted to its contents leaves room for the widget drawn around a text.
    if (CellKeys::isOn(parentView))
        size.rwidth() += CellKeys::widgetMargin(index, option, qobject_cast<QWidget*>(parentView));
    return size;
}

// Gives the combo box last noted by eventFilter(). It is null before one has been shown and again
// after slotComboTextChanged() has finished; line edits are not recorded.
QWidget* KivDravoGui_ItemDelegate::getItemEditor()
{
    return itemEditor.data();
}

// Returns the names of the variable's choices in document order. Without choices the list holds
// just the current value, or nothing when that is empty, so a dropdown without choices still shows
// its value.
QStringList KivDravoGui_ItemDelegate::getDropdownList(Tessel::TesselElement* variable) const
{
    QStringList list;
    if (!variable)
        return list;
    // This must run before the choices are selected below, so that entries it adds to the variable
    // are found.
    if (variableChoices)
        variableChoices->fillChoices(variable);

    const Tessel::ElementList choices = variable->selectElements(
        Sova::StringBase<char>::doFormat("%s/%s", KivDravoXML::TAG_CHOICES, KivDravoXML::TAG_CHOICE));
    if (choices && !choices->empty()) {
        for (Tessel::TesselElement* choice : *choices)
            list << Attributes::text(choice, KivDravoXML::ATTR_NAME);
        return list;
    }
    const QString value = Attributes::text(variable, KivDravoXML::ATTR_VALUE);
    if (!value.isEmpty())
        list << value;
    return list;
}

void KivDravoGui_ItemDelegate::slotComboTextChanged(const QString& text)
{
    Q_UNUSED(text) // the committed text is read from the editor itself
    QWidget* editor = itemEditor.data();
    if (!editor)
        return;
    // The view answers this signal by calling setModelData(), which reads the box's current text.
    // It has to come before closeEditor, after which the editor may be gone.
    emit commitData(editor);
    // Committing may already have closed the editor.
    if (itemEditor)
        emit closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
    // Another signal from the same box then does nothing until eventFilter() records a box again.
    itemEditor = nullptr;
}

// The view installs its delegate as event filter on the editors it opens, so a combo box passes
// here when it is shown. It is noted at that point because createEditor() is const. The event
// itself still goes on to the base class, which handles keys and loss of focus.
bool KivDravoGui_ItemDelegate::eventFilter(QObject* object, QEvent* event)
{
    if (!object || !event)
        return false;
    if (event->type() == QEvent::Show && object->inherits("QComboBox"))
        itemEditor = static_cast<QWidget*>(object);
    return QItemDelegate::eventFilter(object, event);
}

} // namespace KivDravoGui
