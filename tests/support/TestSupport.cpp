// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "support/TestSupport.h"

#include <KivDravoGui_TreeItem.h>

#include <KivDravo/KivDravoXML.h>

#include <QAction>
#include <QApplication>
#include <QHash>
#include <QMenu>
#include <QSortFilterProxyModel>
#include <QTest>
#include <QtGlobal>

#include <string>

using KivDravo::KivDravoXML;

namespace KivDravoTest {

// Turns XML text into documents for the tests and finds things again in what is built from them. A
// fixture string goes through document() into a tree; findSet looks up an element there by ID,
// while sourceCell and viewCell look up the same ID as a cell of a model or of the view showing
// it. actionNamed and pressKeys then stand in for the user at a menu or the keyboard.
Handle document(const char* xml)
{
    // A null pointer gives an empty handle without a warning; text that does not parse gives one
    // too, but leaves the parser's message in the test log.
    if (!xml)
        return Handle();
    std::string error;
    Handle root = Tessel::TesselInterface::readFromBuffer(xml, &error);
    if (!root)
        qWarning("fixture does not parse: %s", error.c_str());
    return root;
}

Handle document(const QByteArray& xml)
{
    // The text ends at the first zero byte. A null QByteArray still yields a pointer to an empty
    // string, so it reaches the parser instead of the quiet null case.
    return document(xml.constData());
}

Handle document(const QString& xml)
{
    // The temporary UTF-8 bytes live until the whole return expression is done, so the pointer
    // taken from them stays valid during the parse.
    return document(xml.toUtf8());
}

// One module with a child row and one without, both with header names.
const char* const kTwoModules = R"(
<SET CLASS="DESIGN" ID="root">
  <SET CLASS="MODULE" ID="m1">
    <VARIABLE VIEWDISP="Name" VIEWTYPE="HEADER" VALUE="Module 1"/>
    <SET ID="m1.a">
      <VARIABLE VIEWDISP="Name" VALUE="a"/>
      <VARIABLE VIEWDISP="Value" VIEWTYPE="TEXTBOX" VALUE="8"/>
    </SET>
  </SET>
  <SET CLASS="MODULE" ID="m2">
    <VARIABLE VIEWDISP="Name" VIEWTYPE="HEADER" VALUE="Module 2"/>
  </SET>
</SET>)";

// The IS_EXPANDED marks are uneven on purpose of coverage: m1.text.deep is marked while m1 and
// m1.text above it are not, and m2 is marked without having child sets.
const char* const kEveryCellKind = R"(
<SET CLASS="DESIGN" ID="root">
  <SET CLASS="MODULE" ID="m1">
    <VARIABLE VIEWDISP="Name" VIEWTYPE="HEADER" VALUE="Module 1"/>
    <VARIABLE VIEWDISP="Value" VIEWTYPE="HEADER" VALUE="0x40"/>
    <SET ID="m1.text">
      <VARIABLE VIEWDISP="Name" VALUE="text"/>
      <VARIABLE VIEWDISP="Value" VIEWTYPE="TEXTBOX" VALUE="8"/>
      <VARIABLE VIEWDISP="Unit" VALUE="bits"/>
      <SET ID="m1.text.deep" IS_EXPANDED="TRUE">
        <VARIABLE VIEWDISP="Name" VALUE="deep"/>
        <SET ID="m1.text.deep.leaf">
          <VARIABLE VIEWDISP="Name" VALUE="leaf"/>
        </SET>
      </SET>
    </SET>
    <SET ID="m1.drop">
      <VARIABLE VIEWDISP="Name" VALUE="drop"/>
      <VARIABLE VIEWDISP="Value" VIEWTYPE="dropdown" VALUE="a"/>
    </SET>
    <SET ID="m1.check">
      <VARIABLE VIEWDISP="Name" VALUE="check"/>
      <VARIABLE VIEWDISP="Value" VIEWTYPE="CHECKBOX" VALUE="TRUE" IS_LABELED="TRUE" NAME="on"/>
    </SET>
    <SET ID="m1.button">
      <VARIABLE VIEWDISP="Name" VALUE="button"/>
      <VARIABLE VIEWDISP="Value" VIEWTYPE="BUTTON" VALUE="Go"/>
    </SET>
    <SET ID="m1.plain">
      <VARIABLE VIEWDISP="Name" VALUE="plain"/>
      <VARIABLE VIEWDISP="Value" VALUE="none"/>
    </SET>
  </SET>
  <SET CLASS="MODULE" ID="m2" IS_EXPANDED="TRUE">
    <VARIABLE VIEWDISP="Name" VIEWTYPE="HEADER" VALUE="Module 2"/>
  </SET>
  <SET CLASS="GROUP" ID="g">
    <VARIABLE VIEWDISP="Name" VALUE="group"/>
    <SET ID="g.one">
      <VARIABLE VIEWDISP="Name" VALUE="one"/>
    </SET>
  </SET>
</SET>)";

// Has both an absent and an empty value: mode's dropdown carries no VALUE at all, spi's Value cell
// has VALUE="".
const char* const kUartAndSpi = R"(
<SET CLASS="DESIGN" ID="root">
  <SET CLASS="MODULE" ID="uart">
    <VARIABLE VIEWDISP="Name" VIEWTYPE="HEADER" VALUE="UART"/>
    <SET CLASS="PARAM" ID="baud">
      <VARIABLE VIEWDISP="Name" VALUE="Baud"/>
      <VARIABLE VIEWDISP="Value" VIEWTYPE="TEXTBOX" VALUE="115200"/>
      <VARIABLE VIEWDISP="Unit" VALUE="bit/s"/>
    </SET>
    <SET CLASS="PARAM" ID="mode">
      <VARIABLE VIEWDISP="Name" VALUE="Mode"/>
      <VARIABLE VIEWDISP="Value" VIEWTYPE="DROPDOWN"/>
    </SET>
  </SET>
  <SET CLASS="MODULE" ID="spi">
    <VARIABLE VIEWDISP="Name" VIEWTYPE="HEADER" VALUE="SPI"/>
    <VARIABLE VIEWDISP="Value" VALUE=""/>
  </SET>
</SET>)";

// The IDs regs and baud occur under both uart and spi, so only the INSTANCE values tell them
// apart. findSet(root, "baud") goes through uart first and returns the row named Baud, not Clock.
// The misc and loose sets have no INSTANCE.
const char* const kRepeatedIds = R"(
<SET CLASS="DESIGN" ID="root">
  <SET CLASS="MODULE" ID="uart">
    <VARIABLE VIEWDISP="Name" VIEWTYPE="HEADER" VALUE="UART"/>
    <VARIABLE VIEWDISP="Instance" NAME="INSTANCE" VALUE="uart 0"/>
    <SET CLASS="GROUP" ID="regs">
      <VARIABLE VIEWDISP="Name" VALUE="Registers"/>
      <VARIABLE VIEWDISP="Instance" NAME="INSTANCE" VALUE="uart 0.regs"/>
      <SET CLASS="PARAM" ID="baud">
        <VARIABLE VIEWDISP="Name" VALUE="Baud"/>
        <VARIABLE VIEWDISP="Instance" NAME="INSTANCE" VALUE="uart 0.regs.baud"/>
        <VARIABLE VIEWDISP="Value" VIEWTYPE="TEXTBOX" VALUE="115200"/>
        <VARIABLE VIEWDISP="Unit" VALUE="bit/s"/>
      </SET>
    </SET>
  </SET>
  <SET CLASS="MODULE" ID="spi">
    <VARIABLE VIEWDISP="Name" VIEWTYPE="HEADER" VALUE="SPI"/>
    <VARIABLE VIEWDISP="Instance" NAME="INSTANCE" VALUE="spi 0"/>
    <SET CLASS="GROUP" ID="regs">
      <VARIABLE VIEWDISP="Name" VALUE="Registers"/>
      <VARIABLE VIEWDISP="Instance" NAME="INSTANCE" VALUE="spi 0.regs"/>
      <SET CLASS="PARAM" ID="baud">
        <VARIABLE VIEWDISP="Name" VALUE="Clock"/>
        <VARIABLE VIEWDISP="Instance" NAME="INSTANCE" VALUE="spi 0.regs.baud"/>
        <VARIABLE VIEWDISP="Value" VIEWTYPE="TEXTBOX" VALUE="1000000"/>
      </SET>
    </SET>
  </SET>
  <SET CLASS="GROUP" ID="misc">
    <VARIABLE VIEWDISP="Name" VALUE="Misc"/>
    <SET ID="loose">
      <VARIABLE VIEWDISP="Name" VALUE="Loose"/>
    </SET>
  </SET>
</SET>)";

// The inner sets have no ID, so findSet and sourceCell cannot reach them; their rows have to be
// addressed by position.
const char* const kOtherColumn = R"(
<SET ID="other">
  <SET><VARIABLE VIEWDISP="Other" VALUE="x"/></SET>
  <SET><VARIABLE VIEWDISP="Other" VALUE="y"/></SET>
  <SET><VARIABLE VIEWDISP="Other" VALUE="z"/></SET>
</SET>)";

// Searches depth first, testing an element before its child sets, so the first match in document
// order wins. The result is a bare pointer that does not keep the document alive.
Tessel::TesselElement* findSet(Tessel::TesselElement* element, const char* id)
{
    if (!element)
        return nullptr;
    const char* own = element->getAttribute(KivDravoXML::ATTR_ID);
    if (own && qstrcmp(own, id) == 0)
        return element;
    Tessel::ElementList children = element->getChildren(KivDravoXML::TAG_SET);
    for (Tessel::TesselElement* child : *children)
        if (Tessel::TesselElement* found = findSet(child, id))
            return found;
    return nullptr;
}

// Walks the model's item map, so with a repeated ID the map's order decides which row is found.
// Gives an invalid index when no item matches.
QModelIndex sourceCell(KivDravoGui::KivDravoGui_TreeModel& model, const char* id, int column)
{
    for (const auto& entry : model.getAllTreeItemsMap()) {
        Tessel::TesselElement* set = entry.second->getSetElement();
        const char* own = set ? set->getAttribute(KivDravoXML::ATTR_ID) : nullptr;
        if (own && qstrcmp(own, id) == 0) {
            // The item's index fixes the row and parent; sibling() then only swaps the column.
            const QModelIndex row = model.indexOf(entry.second);
            return row.sibling(row.row(), column);
        }
    }
    return QModelIndex();
}

// Looks through one proxy at most: the proxy's source, or the view's own model when there is none,
// must be the model passed in. A row the proxy filters out gives an invalid index.
QModelIndex viewCell(KivDravoGui::KivDravoGui_TreeView& view, KivDravoGui::KivDravoGui_TreeModel& model,
                     const char* id, int column)
{
    const QModelIndex source = sourceCell(model, id, column);
    if (QSortFilterProxyModel* proxy = qobject_cast<QSortFilterProxyModel*>(view.model()))
        return proxy->mapFromSource(source);
    return source;
}

// Compares the whole text, including any "&" of a shortcut, and does not enter submenus.
QAction* actionNamed(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

// Sends keys separated by spaces: "Down Ctrl+End 'ab" presses Down, then End with Ctrl, then types
// a and b. Typed text cannot contain a space, since the split comes first.
void pressKeys(QWidget* fallback, const QString& keys)
{
    static const QHash<QString, Qt::Key> names{
        {QStringLiteral("Up"), Qt::Key_Up},         {QStringLiteral("Down"), Qt::Key_Down},
        {QStringLiteral("Left"), Qt::Key_Left},     {QStringLiteral("Right"), Qt::Key_Right},
        {QStringLiteral("Home"), Qt::Key_Home},     {QStringLiteral("End"), Qt::Key_End},
        {QStringLiteral("PgUp"), Qt::Key_PageUp},   {QStringLiteral("PgDown"), Qt::Key_PageDown},
        {QStringLiteral("Tab"), Qt::Key_Tab},       {QStringLiteral("Backtab"), Qt::Key_Backtab},
        {QStringLiteral("F2"), Qt::Key_F2},         {QStringLiteral("Enter"), Qt::Key_Return},
        {QStringLiteral("Space"), Qt::Key_Space},   {QStringLiteral("Escape"), Qt::Key_Escape},
    };
    for (const QString& key : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // Asked anew for each key, because the key before may have moved the focus or opened an
        // editor.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : fallback;
        if (key.startsWith(QLatin1Char('\''))) {
            QTest::keyClicks(target, key.mid(1));
            continue;
        }
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
        QString name = key;
        if (name.startsWith(QLatin1String("Ctrl+"))) {
            modifiers = Qt::ControlModifier;
            // Drops the five characters of "Ctrl+", so "Ctrl+Home" is looked up as "Home". No
            // other modifier is recognised.
            name = name.mid(5);
        }
        // On an unknown name the macro fails the test and returns from this function only: earlier
        // keys stay sent, later ones are skipped, and the caller runs on.
        QVERIFY2(names.contains(name), qPrintable(key));
        QTest::keyClick(target, names.value(name), modifiers);
    }
}

} // namespace KivDravoTest
