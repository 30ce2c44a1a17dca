// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

// What the library's tests share: documents read from fixture texts, the
// design fixtures, finding the row of a set by its id, and a tree view whose
// protected parts are open to the tests.
#pragma once

#include <KivDravoGui_TreeModel.h>
#include <KivDravoGui_TreeView.h>

#include <Tessel/TesselInterface.h>

#include <QByteArray>
#include <QModelIndex>
#include <QString>

class QAction;
class QMenu;
class QWidget;

namespace KivDravoTest {

typedef boost::shared_ptr<Tessel::TesselElement> Handle;

// The document read from \a xml. A null text gives a null handle; a text that
// does not parse gives a null handle and a warning with the reader's error.
Handle document(const char* xml);
Handle document(const QByteArray& xml);
Handle document(const QString& xml);

// Columns: Name (0), Value (1). Two modules; m1 holds the set m1.a.
extern const char* const kTwoModules;

// Columns: Name (0), Value (1), Unit (2). m1 is a module with a set of each
// cell kind (text box, drop-down, check box, button, plain) and a nested
// set marked expanded, m2 a module without sets, g a group (no module).
extern const char* const kEveryCellKind;

// Columns: Name (0), Value (1), Unit (2). Modules uart (sets baud and mode)
// and spi (no sets).
extern const char* const kUartAndSpi;

// Columns: Name (0), Instance (1), Value (2), Unit (3). Both modules hold a
// "regs" group with a "baud" set, so ids alone do not name a row; "misc" is a
// top-level group without module or instance, "loose" a set without class.
extern const char* const kRepeatedIds;

// Columns: Other (0); three top-level rows. A second document that shares no
// column with the designs.
extern const char* const kOtherColumn;

// The set element with the id \a id at or below \a element, or null.
Tessel::TesselElement* findSet(Tessel::TesselElement* element, const char* id);

// The cell of the row of set \a id, in the tree model.
QModelIndex sourceCell(KivDravoGui::KivDravoGui_TreeModel& model, const char* id, int column = 0);

// The cell of the row of set \a id, as the view shows it (through its proxy, if any).
QModelIndex viewCell(KivDravoGui::KivDravoGui_TreeView& view, KivDravoGui::KivDravoGui_TreeModel& model,
                     const char* id, int column = 0);

// The action of \a menu with the text \a text, or null.
QAction* actionNamed(QMenu* menu, const QString& text);

// "Right Down Ctrl+End 'text": clicks the named keys, one after the other, on
// the focused widget (on \a fallback while none has the focus); a word after
// a quote is typed. An unknown key name fails the test.
void pressKeys(QWidget* fallback, const QString& keys);

// Opens the protected parts of the view to the tests, and records how the
// view asks for its menus.
class TestView : public KivDravoGui::KivDravoGui_TreeView
{
public:
    using KivDravoGui_TreeView::KivDravoGui_TreeView;
    using KivDravoGui_TreeView::allExpanded;
    using KivDravoGui_TreeView::doubleClickSeen;
    using KivDravoGui_TreeView::editIndex;
    using KivDravoGui_TreeView::editTimer;
    using KivDravoGui_TreeView::eventFilter;
    using KivDravoGui_TreeView::fillWithSelectedRowItems;
    using KivDravoGui_TreeView::headerMenu;
    using KivDravoGui_TreeView::popupMenu;
    using KivDravoGui_TreeView::proxyModel;
    using KivDravoGui_TreeView::treeModel;

    bool isEditing() const { return state() == EditingState; }
    // Starts editing as the view's edit delay does.
    bool startEditing(const QModelIndex& index) { return edit(index, AllEditTriggers, nullptr); }

    // With buildMenu false the header menu gets no actions.
    bool buildMenu = true;
    void _buildHeaderMenu(QMap<int, QString> headerMap) override
    {
        if (buildMenu)
            KivDravoGui_TreeView::_buildHeaderMenu(headerMap);
    }

    // What _buildPopupMenu() answers, how often it was asked, and whether
    // every call handed it empty texts.
    bool popupAnswer = true;
    int popupAsked = 0;
    bool popupTextsEmpty = true;
    bool _buildPopupMenu(QString& first, QString& second) override
    {
        ++popupAsked;
        popupTextsEmpty = popupTextsEmpty && first.isEmpty() && second.isEmpty();
        return popupAnswer;
    }
};

} // namespace KivDravoTest
