// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

// What the delegate tests a cell's view type and value for, and the fonts and layout it paints a cell's text with.

#include "KivDravoGui_AttributeNames_p.h"
#include "KivDravoGui_Attributes.h"
#include "KivDravoGui_ItemDelegate.h"
#include "KivDravoGui_Proxy_p.h"

#include <KivDravo/KivDravoXML.h>
#include <Sova/StringBase.h>
#include <Tessel/TesselElement.h>

#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QString>
#include <QStyleOptionViewItem>
#include <QVariant>

namespace KivDravoGui {
namespace CellText {

/// The text of VALUE_TRUE, taken once, against which ATTR_IS_EDITABLE is compared.
inline const Sova::StringBase<char>& trueText()
{
    static const Sova::StringBase<char> text(KivDravo::KivDravoXML::VALUE_TRUE);
    return text;
}

/// The words the view types and values are tested for, converted once.
struct Words
{
    QString dropdown = QString::fromUtf8(KivDravo::KivDravoXML::VALUE_VIEWTYPE_DROPDOWN);
    QString button = QString::fromUtf8(KivDravo::KivDravoXML::VALUE_VIEWTYPE_BUTTON);
    QString textbox = QString::fromUtf8(KivDravo::KivDravoXML::VALUE_VIEWTYPE_TEXTBOX);
    QString checkbox = QString::fromUtf8(KivDravo::KivDravoXML::VALUE_VIEWTYPE_CHECKBOX);
    QString trueValue = QString::fromUtf8(KivDravo::KivDravoXML::VALUE_TRUE);
};

inline const Words& words()
{
    static const Words converted;
    return converted;
}

inline bool containsWord(const QString& text, const QString& word)
{
    return text.contains(word, Qt::CaseInsensitive);
}

inline bool isHexadecimal(const QString& text)
{
    bool ok = false;
    (void)text.toLongLong(&ok, 16);
    return ok;
}

/// Whether \a set (may be null) is of class "SEPARATOR"; its row is drawn as a separator titled
/// \a title, the set's ATTR_ID (a long one from its start) or "Potential Connection Modules" when it has none.
inline bool separatorTitle(Tessel::TesselElement* set, QString& title)
{
    const char* setClass = set ? set->getNamedAttribute(attributeNames().setClass) : nullptr;
    if (!setClass || Sova::StringBase<char>(setClass).Compare("SEPARATOR", 1) != 0)
        return false;
    const char* id = set->getNamedAttribute(attributeNames().id);
    title = id ? KivDravoGui_ItemDelegate::shownText(id)
               : QCoreApplication::translate("KivDravoGui_ItemDelegate", "Potential Connection Modules");
    return true;
}

/// Whether \a variable (may be null) is shown as a check box.
inline bool isCheckBox(Tessel::TesselElement* variable)
{
    return Attributes::contains(variable, attributeNames().viewType, KivDravo::KivDravoXML::VALUE_VIEWTYPE_CHECKBOX);
}

/// The text a cell of \a variable (not null) displays: false for an unlabelled check box, which shows
/// none; otherwise true, with \a text the UTF-8 attribute shown (a labelled check box's name, any
/// other cell's value), null when the attribute is absent.
inline bool displayedText(Tessel::TesselElement* variable, const char*& text)
{
    const AttributeNames& names = attributeNames();
    text = nullptr;
    if (isCheckBox(variable)) {
        if (!Attributes::contains(variable, names.isLabeled, KivDravo::KivDravoXML::VALUE_TRUE))
            return false;
        text = variable->getNamedAttribute(names.name);
        return true;
    }
    text = variable->getNamedAttribute(names.value);
    return true;
}

/// The UTF-8 text the tree-model cell \a source displays, when it is too long to be shown whole.
inline const char* cutDisplayedText(const QModelIndex& source)
{
    const KivDravoGui_TreeItem* item = Proxy::rowOf(source);
    Tessel::TesselElement* variable =
        item ? item->getVariableInColumn(static_cast<unsigned>(source.column())) : nullptr;
    if (!variable)
        return nullptr;
    // Most cells have no long text at all, which tells them apart without testing the view type.
    const AttributeNames& names = attributeNames();
    if (!KivDravoGui_ItemDelegate::isCutWhenShown(variable->getNamedAttribute(names.value))
        && !KivDravoGui_ItemDelegate::isCutWhenShown(variable->getNamedAttribute(names.name)))
        return nullptr;
    const char* text = nullptr;
    if (!displayedText(variable, text) || !KivDravoGui_ItemDelegate::isCutWhenShown(text))
        return nullptr;
    return text;
}

/// The values "I" and "IO" are set in the Monospace font, ignoring case.
inline bool isIoValue(const QString& text)
{
    return text.compare(QLatin1String("I"), Qt::CaseInsensitive) == 0
        || text.compare(QLatin1String("IO"), Qt::CaseInsensitive) == 0;
}

/// A drop-down cell that stands for an interrupt range acts as a button.
inline bool isInterruptRange(Tessel::TesselElement* variable)
{
    return Attributes::contains(variable, attributeNames().isInterrupt, "TRUE")
        && Attributes::contains(variable, attributeNames().isRange, "TRUE");
}

/// The caption of a drop-down cell that stands for an interrupt range, drawn as a button.
inline QString interruptRangeCaption(const QString& value)
{
    return QCoreApplication::translate("KivDravoGui_ItemDelegate", "L to H: %1").arg(value);
}

/// Puts \a font into \a option with metrics to match, so that elision and layout measure the text in
/// the font it is drawn in.
inline void setOptionFont(QStyleOptionViewItem& option, const QFont& font)
{
    option.font = font;
    option.fontMetrics = QFontMetrics(font);
}

/// The Monospace font of the same size as \a font, upright and of default weight. A font sized in
/// pixels has no point size; it keeps its pixel size.
inline QFont monospaceFont(const QFont& font)
{
    QFont result(QStringLiteral("Monospace"), font.pointSize(), -1, false);
    if (font.pointSize() <= 0 && font.pixelSize() > 0)
        result.setPixelSize(font.pixelSize());
    return result;
}

/// With rows selected as a whole, as a tree view selects them, and the decoration beside the text,
/// QItemDelegate::doLayout() gives a text all the room beside the check box and the decoration,
/// whatever the text's extent.
inline bool textFillsCell(const QStyleOptionViewItem& option)
{
    return option.showDecorationSelected
        && (option.decorationPosition == QStyleOptionViewItem::Left
            || option.decorationPosition == QStyleOptionViewItem::Right);
}

inline bool isIcon(const QVariant& value)
{
    return value.userType() == QMetaType::QIcon;
}

/// Whether \a index is a tree-model cell whose variable names a picture.
inline bool namesIcon(const QModelIndex& index)
{
    const KivDravoGui_TreeItem* item = Proxy::rowOf(index);
    Tessel::TesselElement* variable = item ? item->getVariableInColumn(static_cast<unsigned>(index.column())) : nullptr;
    const char* name = variable ? variable->getNamedAttribute(attributeNames().viewIcon) : nullptr;
    return name && *name;
}

} // namespace CellText
} // namespace KivDravoGui
