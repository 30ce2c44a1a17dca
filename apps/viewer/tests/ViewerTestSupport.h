// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

// What the viewer's window tests share: a window whose questions the test
// answers, a folder with a copy of the test document, lookups of rows by ID.
#pragma once

#include "MainWindow.h"
#include "ViewerModel.h"
#include "ViewerTreeView.h"

#include <KivDravoGui_TreeItem.h>

#include <KivDravo/KivDravoXML.h>
#include <Tessel/TesselElement.h>

#include <QAction>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cstdio>
#include <functional>

namespace ViewerTest {

using namespace KivDravoViewer;
using KivDravo::KivDravoXML;

// A window whose questions are answered by the test and whose messages are kept.
class TestWindow : public MainWindow
{
public:
    // The window is shown and asked to be active at once, because key clicks and shortcuts need an
    // active window. Tests that send keys still wait with qWaitForWindowActive(), as activation
    // may come later.
    explicit TestWindow(const WindowSettings& settings)
        : MainWindow(settings)
    {
        show();
        activateWindow();
    }

    SaveChoice answer = SaveChoice::Cancel;
    int asked = 0;
    // The answers to ask(), in turn; Cancel once they run out.
    QList<Answer> answers;
    // Runs while a question is open, as the event loop of a message box would.
    std::function<void(Question)> whileAsking;
    QList<Question> questions;
    QList<QuestionFacts> facts;
    QStringList errors;
    QStringList notices;
    // What the file dialog of Save As returns.
    QString saveAsPath;

protected:
    SaveChoice askToSave() override
    {
        ++asked;
        return answer;
    }
    Answer ask(Question question, const QuestionFacts& told) override
    {
        questions << question;
        facts << told;
        if (whileAsking)
            whileAsking(question);
        return answers.isEmpty() ? Answer::Cancel : answers.takeFirst();
    }
    void reportError(const QString&, const QString& text) override { errors << text; }
    void reportNotice(const QString& text) override { notices << text; }
    QString chooseFileToOpen() override { return QString(); }
    QString chooseFileToSave() override { return saveAsPath; }
};

// A folder holding a copy of the test document as design.xml.
struct Folder
{
    // The mode is set to 0644 whatever the source document has, so that tests can write to the
    // copy. The stores for recent files and recovery are placed in the same folder to keep the
    // user's own out of the tests. The recovery folder is only named here, not created.
    Folder()
    {
        path = dir.filePath(QStringLiteral("design.xml"));
        QFile::copy(QStringLiteral(KIVDRAVO_VIEWER_TEST_DOCUMENT), path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        settings.recentFilesStore = dir.filePath(QStringLiteral("recent.ini"));
        settings.recoveryFolder = dir.filePath(QStringLiteral("recovery"));
    }

    QString write(const QString& name, const QByteArray& text) const
    {
        const QString file = dir.filePath(name);
        QFile out(file);
        if (out.open(QIODevice::WriteOnly))
            out.write(text);
        return file;
    }

    // Hidden files are listed too, subfolders such as the recovery folder are not. Sorting by name
    // gives a list that can be compared as a whole.
    QStringList entries() const
    {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    // Deletes the folder and its content when the Folder goes. Declare the Folder before the
    // window that uses it, so that the window is destroyed first.
    QTemporaryDir dir;
    QString path;
    WindowSettings settings;
};

inline QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The test document with uart0.bits set to \a bits: the same size as the original.
inline QByteArray designWithBits(char bits)
{
    QByteArray text = readAll(QStringLiteral(KIVDRAVO_VIEWER_TEST_DOCUMENT));
    text.replace("VIEWTYPE=\"TEXTBOX\" VALUE=\"8\"", QByteArray("VIEWTYPE=\"TEXTBOX\" VALUE=\"") + bits + '"');
    return text;
}

// Another program writes \a text to \a path: in place, or as editors and
// version control do, into a new file renamed over the old one.
inline bool writeBehind(const QString& path, const QByteArray& text, bool byRename)
{
    const QString target = byRename ? path + QStringLiteral(".new") : path;
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(text) != text.size())
        return false;
    out.close();
    return !byRename || std::rename(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()) == 0;
}

inline QByteArray bitsOnDisk(const QString& path)
{
    const QByteArray text = readAll(path);
    const int at = text.indexOf("VIEWTYPE=\"TEXTBOX\" VALUE=\"");
    return at < 0 ? QByteArray() : text.mid(at + 26, 1);
}

// A null element or a missing attribute gives a null string, an attribute that is present but
// empty gives an empty one; isNull() tells them apart.
inline QString attribute(Tessel::TesselElement* element, const char* name)
{
    const char* text = element ? element->getAttribute(name) : nullptr;
    return text ? QString::fromUtf8(text) : QString();
}

inline Tessel::TesselElement* setOf(const QModelIndex& index)
{
    const auto* model = qobject_cast<const ViewerModel*>(index.model());
    return model ? model->setElementAt(index) : nullptr;
}

// Column 0 of the row whose set has ATTR_ID \a id.
inline QModelIndex rowOf(MainWindow& window, const char* id)
{
    // The model is looked up on each call, so do not keep the returned index across a reload. The
    // search goes through the whole map and the first match wins.
    ViewerModel* model = window.model();
    if (!model)
        return QModelIndex();
    for (const auto& entry : model->getAllTreeItemsMap()) {
        if (attribute(entry.second->getSetElement(), KivDravoXML::ATTR_ID) == QLatin1String(id))
            return model->indexOf(entry.second);
    }
    return QModelIndex();
}

// An unknown ID or an unknown header gives an invalid index instead of a wrong cell.
inline QModelIndex cellOf(MainWindow& window, const char* id, const char* header)
{
    const QModelIndex row = rowOf(window, id);
    const int column = window.model() ? window.model()->getColumnIndex(QLatin1String(header)) : -1;
    return row.isValid() && column >= 0 ? row.siblingAtColumn(column) : QModelIndex();
}

inline QString valueOf(MainWindow& window, const char* id, const char* header)
{
    return window.model()->valueAt(cellOf(window, id, header));
}

inline void editBits(MainWindow& window, const char* value)
{
    window.model()->setData(cellOf(window, "uart0.bits", "Value"), QString::fromLatin1(value));
}

// The cell is scrolled into view first: visualRect() is in viewport coordinates, and a click at a
// point outside the viewport would miss the cell.
inline void clickCell(MainWindow& window, const QModelIndex& cell, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTreeView* view = window.treeView();
    view->scrollTo(cell);
    QTest::mouseClick(view->viewport(), button, modifiers, view->visualRect(cell).center());
}

inline void select(MainWindow& window, const char* id)
{
    window.treeView()->selectionModel()->setCurrentIndex(
        rowOf(window, id), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

inline QAction* columnAction(MainWindow& window, const QString& header)
{
    for (QAction* action : window.treeView()->columnMenu()->actions()) {
        if (action->text() == header)
            return action;
    }
    return nullptr;
}

// Chooses the action named \a name as soon as \a menu shows.
class MenuChooser : public QObject
{
public:
    // aboutToShow comes before the menu is visible, so the choice is put off to the event loop,
    // which also runs inside a blocking exec(). The menu is closed even if no action has that
    // name, or exec() would not return. Create the chooser before the menu opens and keep it until
    // the menu has closed.
    MenuChooser(QMenu* menu, const QString& name)
    {
        connect(menu, &QMenu::aboutToShow, this, [this, menu, name] {
            QTimer::singleShot(0, menu, [this, menu, name] {
                if (QAction* action = menu->findChild<QAction*>(name)) {
                    // Read before trigger(), whose effects may change it. A disabled action
                    // ignores the trigger, so chosen stays false for it.
                    chosen = action->isEnabled();
                    action->trigger();
                }
                menu->close();
            });
        });
    }
    bool chosen = false;
};

// Strings are written one after the other, each with its length first: the single text "a" gives 4
// bytes of length and 2 of UTF-16, 6 in all.
inline QByteArray payloadOf(const QStringList& texts)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    for (const QString& text : texts)
        out << text;
    return bytes;
}

// The word alpha occurs in four rows: in a, in the nested b.1 in capitals, in the hidden d, and in
// e under Note instead of Name. Rows c and c.1 have no match.
const char* const kFindDocument = R"(<SET ID="root">
  <SET ID="a"><VARIABLE VIEWDISP="Name" VALUE="alpha one"/><VARIABLE VIEWDISP="Note" VALUE="x"/></SET>
  <SET ID="b"><VARIABLE VIEWDISP="Name" VALUE="beta"/>
    <SET ID="b.1"><VARIABLE VIEWDISP="Name" VALUE="inner ALPHA"/></SET>
  </SET>
  <SET ID="c"><VARIABLE VIEWDISP="Name" VALUE="gamma"/>
    <SET ID="c.1"><VARIABLE VIEWDISP="Name" VALUE="other"/></SET>
  </SET>
  <SET ID="d" IS_VISIBLE="FALSE"><VARIABLE VIEWDISP="Name" VALUE="hidden alpha"/></SET>
  <SET ID="e"><VARIABLE VIEWDISP="Name" VALUE="last"/><VARIABLE VIEWDISP="Note" VALUE="alpha note"/></SET>
</SET>
)";

// One drop-down cell that is both an interrupt and a range; its value 3 is the last of its three
// choices.
const char* const kRangeDocument = R"(<SET ID="root">
  <SET ID="irq">
    <VARIABLE VIEWDISP="Name" VALUE="Interrupt"/>
    <VARIABLE VIEWDISP="Value" VIEWTYPE="DROPDOWN" VALUE="3" IS_INTERRUPT="TRUE" IS_RANGE="TRUE">
      <CHOICES><CHOICE NAME="1"/><CHOICE NAME="2"/><CHOICE NAME="3"/></CHOICES>
    </VARIABLE>
  </SET>
</SET>
)";


} // namespace ViewerTest
