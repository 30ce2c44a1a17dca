// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

// A host of KivDravoGui: a window that shows a contents document under a
// search box, prints every edit, undoes with Ctrl+Z in the table, saves the
// document with Ctrl+S and keeps the view's arrangement between runs
// (docs/embedding.md explains each step).
//
//   embedding FILE [--check]
//
// The arrangement is saved into FILE.view when the program quits and restored
// when it starts. --check needs no user: without FILE.view it presses a
// button cell, edits a value from the keyboard (F2, typing, Tab on to the
// next cell), edits it again and undoes that with Ctrl+Z, collapses a
// module, selects a row, searches and clears the search, hides a column,
// saves and quits; with it, it checks that all of that came back (the value
// from the saved file, the selection and the current cell behind the search
// proxy) and exits with 1 if not.
#include <KivDravoGui_DisplayPanel.h>
#include <KivDravoGui_SearchProxy.h>
#include <KivDravoGui_TreeModel.h>
#include <KivDravoGui_TreeView.h>
#include <KivDravoGui_UndoRecorder.h>
#include <KivDravoGui_Utils.h>
#include <Tessel/TesselInterface.h>

#include <QApplication>
#include <QFile>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QSaveFile>
#include <QShortcut>
#include <QTimer>
#include <QUndoStack>

#include <cstdio>
#include <string>

using namespace KivDravoGui;
using Document = boost::shared_ptr<Tessel::TesselElement>;

namespace {

// Paths go to the XML layer in the file system's encoding; texts are UTF-8.
QByteArray fileName(const QString& path)
{
    return QFile::encodeName(path);
}

// The view's index of the cell in \a column of the row whose set has ID \a id.
QModelIndex cellOf(KivDravoGui_TreeModel* model, KivDravoGui_SearchProxy* proxy, const char* id, int column = 0)
{
    const QModelIndex row = model->indexOfId(QString::fromUtf8(id));
    return row.isValid() ? proxy->mapFromSource(row.sibling(row.row(), column)) : QModelIndex();
}

// The host's model, made by the panel for every document: a click on a
// button cell arrives in its hook.
class HostModel : public KivDravoGui_TreeModel
{
public:
    using KivDravoGui_TreeModel::KivDravoGui_TreeModel;
    int pressed = 0;

    void handleButtonEvent(QModelIndex& index, QWidget* parent, QStringList choices, QString value) const override
    {
        Q_UNUSED(parent)
        Q_UNUSED(choices)
        std::printf("pressed %s of %s\n", value.toUtf8().constData(), idAt(index).toUtf8().constData());
        ++const_cast<HostModel*>(this)->pressed;
    }
};

// Ctrl+Z and Ctrl+Shift+Z in the table undo and redo the window's steps; in an
// open editor or the search box they stay the line's own.
class UndoKeys : public QObject
{
public:
    UndoKeys(QUndoStack* stack, QObject* parent)
        : QObject(parent)
        , m_stack(stack)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->matches(QKeySequence::Undo)) {
                m_stack->undo();
                return true;
            }
            if (key->matches(QKeySequence::Redo)) {
                m_stack->redo();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QUndoStack* m_stack;
};

// A key pressed and released on \a widget, as the user types it.
void press(QWidget* widget, int key, const QString& text = QString(), Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(widget, &up);
}

bool expect(bool condition, const char* what)
{
    if (!condition)
        std::fprintf(stderr, "embedding: not restored: %s\n", what);
    return condition;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: embedding FILE [--check]\n");
        return 2;
    }
    const QString path = arguments.at(1);
    const QString statePath = path + QStringLiteral(".view");
    const bool check = arguments.contains(QStringLiteral("--check"));
    const bool firstRun = !QFile::exists(statePath);

    // The pictures that came with the library, unless the environment names others.
    const bool ownPictures = qEnvironmentVariableIsEmpty("VANTIR");
    if (ownPictures)
        qputenv("VANTIR", KivDravoGui_Utils::installedImageRoot().toLocal8Bit());

    QString error;
    Document contents = KivDravoGui_Utils::readContents(path, &error);
    if (!contents) {
        std::fprintf(stderr, "embedding: %s\n", error.toUtf8().constData());
        return 1;
    }

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* filter = new QLineEdit(&window);
    filter->setPlaceholderText(QStringLiteral("Search"));
    layout->addWidget(filter);
    auto* panel = static_cast<KivDravoGui_DisplayPanel*>(KivDravoGui_Utils::createWidget(Sova::XUID(1), &window));
    layout->addWidget(panel);
    KivDravoGui_TreeView* view = panel->getTreeView();
    panel->layout()->addWidget(view); // the panel leaves placing its view to the host

    // Without a factory the panel makes the library's plain model, whose
    // button cells do nothing.
    panel->setModelFactory([](QObject* parent) { return new HostModel(parent); });

    // The rows holding the search text in a shown column, and the rows above
    // them. With the view to reveal in, a search opens every row it shows and
    // clearing it puts back the rows open before, the selection and the
    // current cell; expansion then lives in the view (its marks in the
    // document become read only) and in FILE.view.
    KivDravoGui_SearchProxy proxy;
    proxy.setRevealView(view);
    QObject::connect(filter, &QLineEdit::textChanged, &proxy, &KivDravoGui_SearchProxy::setSearchText);
    // Rows the proxy lets through again would come back collapsed and shown;
    // the view opens them as it showed them and hides those the document hides.
    view->setMarksFollowProxy(true);
    // The keyboard reaches every cell (F2 edits, Tab commits and goes on to
    // the next editable cell), and columns open as wide as their contents.
    view->setCellKeyboard(true);
    view->setColumnsFitContents(true);

    // Every setDravoContents() gives the view a new model and the panel's
    // delegate: the proxy goes over the new model and into the view again,
    // with the connections to the model.
    // Undo and redo of edits, expanding and collapsing: a recorder for each
    // model puts them on the window's stack.
    QUndoStack undoStack;
    view->installEventFilter(new UndoKeys(&undoStack, &window));

    QObject::connect(panel, &KivDravoGui_DisplayPanel::modelReplaced, [&](KivDravoGui_TreeModel* model) {
        proxy.setSourceModel(model);
        view->setModel(&proxy);
        (new KivDravoGui_UndoRecorder(model, &undoStack))->setView(view);
        QObject::connect(model, &KivDravoGui_TreeModel::valueWritten,
                         [](const QModelIndex& index, const QString& oldValue, const QString& newValue) {
                             std::printf("edited row %d, column %d: %s -> %s\n", index.row(), index.column(),
                                         oldValue.toUtf8().constData(), newValue.toUtf8().constData());
                         });
    });
    panel->setDravoContents(contents);
    auto* model = static_cast<HostModel*>(panel->getTreeModel());

    // The arrangement of the last run. Without one, the document's own marks
    // are applied: until then a new model shows every row collapsed.
    QFile state(statePath);
    if (!state.open(QIODevice::ReadOnly) || !view->restoreState(state.readAll()))
        view->applyViewSettings();

    auto save = [&] {
        std::string failure;
        if (!Tessel::TesselInterface::writeToFile(contents, fileName(path).constData(), &failure))
            std::fprintf(stderr, "embedding: not saved: %s\n", failure.c_str());
    };
    QObject::connect(new QShortcut(QKeySequence::Save, &window), &QShortcut::activated, save);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [&] {
        QSaveFile file(statePath);
        if (!file.open(QIODevice::WriteOnly) || file.write(view->saveState()) < 0 || !file.commit())
            std::fprintf(stderr, "embedding: arrangement not kept: %s\n", file.errorString().toUtf8().constData());
    });

    const int value = model->getColumnIndex(QStringLiteral("Value"));
    const int unit = model->getColumnIndex(QStringLiteral("Unit"));
    const int action = model->getColumnIndex(QStringLiteral("Action"));
    if (check && firstRun) {
        QTimer::singleShot(0, &window, [&] {
            view->edit(cellOf(model, &proxy, "clkgen", action)); // as a click on "Recalculate" does
            if (model->pressed != 1) {
                std::fprintf(stderr, "embedding: the button's click did not arrive\n");
                app.exit(1);
                return;
            }
            // From the keyboard: F2 on the cell, the new value, Tab on to the next cell.
            const QModelIndex bits = cellOf(model, &proxy, "uart0.bits", value);
            view->selectionModel()->setCurrentIndex(bits, QItemSelectionModel::ClearAndSelect
                                                              | QItemSelectionModel::Rows);
            press(view, Qt::Key_F2);
            auto* editor = qobject_cast<QLineEdit*>(view->indexWidget(bits));
            if (!editor) {
                std::fprintf(stderr, "embedding: F2 opened no editor\n");
                app.exit(1);
                return;
            }
            editor->selectAll();
            press(editor, Qt::Key_7, QStringLiteral("7"));
            press(editor, Qt::Key_Tab);
            if (view->currentIndex() == bits || view->currentIndex().column() != value) {
                std::fprintf(stderr, "embedding: Tab did not move on to the next value\n");
                app.exit(1);
                return;
            }
            // Tab opened the next cell's editor; Escape closes it unchanged.
            if (QWidget* next = view->indexWidget(view->currentIndex()))
                press(next, Qt::Key_Escape);
            QCoreApplication::processEvents(); // an editor's Enter and Escape take effect queued
            // Another edit (F2, typing, Enter), undone with Ctrl+Z: the value typed before stays.
            view->setCurrentIndex(bits);
            press(view, Qt::Key_F2);
            editor = qobject_cast<QLineEdit*>(view->indexWidget(bits));
            if (!editor) {
                std::fprintf(stderr, "embedding: F2 opened no editor again\n");
                app.exit(1);
                return;
            }
            editor->selectAll();
            press(editor, Qt::Key_6, QStringLiteral("6"));
            press(editor, Qt::Key_Return);
            QCoreApplication::processEvents();
            const bool edited = bits.data().toString() == QStringLiteral("6");
            press(view, Qt::Key_Z, QString(), Qt::ControlModifier);
            if (!edited || bits.data().toString() != QStringLiteral("7")) {
                std::fprintf(stderr, "embedding: Ctrl+Z did not undo the second edit\n");
                app.exit(1);
                return;
            }
            view->collapse(cellOf(model, &proxy, "clkgen"));
            view->selectionModel()->setCurrentIndex(cellOf(model, &proxy, "uart0.parity", value),
                                                    QItemSelectionModel::NoUpdate);
            view->selectionModel()->select(cellOf(model, &proxy, "uart0.baud"),
                                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            // A search opens the rows of its matches; clearing it brings the arrangement back.
            filter->setText(QStringLiteral("spread"));
            const bool revealed = view->isExpanded(cellOf(model, &proxy, "clkgen"))
                && cellOf(model, &proxy, "clkgen.pll.spread").isValid() && !cellOf(model, &proxy, "uart0").isValid();
            filter->clear();
            if (!revealed || view->isExpanded(cellOf(model, &proxy, "clkgen"))
                || view->currentIndex() != cellOf(model, &proxy, "uart0.parity", value)) {
                std::fprintf(stderr, "embedding: the search did not open its match or bring the arrangement back\n");
                app.exit(1);
                return;
            }
            view->setColumnHidden(unit, true);
            save();
            app.quit();
        });
    } else if (check) {
        QTimer::singleShot(0, &window, [&] {
            // The value comes from the file the first run saved.
            bool restored = expect(cellOf(model, &proxy, "uart0.bits", value).data().toString()
                                       == QStringLiteral("7"), "the edited value");
            restored &= expect(view->isExpanded(cellOf(model, &proxy, "uart0")), "an expanded module");
            restored &= expect(!view->isExpanded(cellOf(model, &proxy, "clkgen")), "a collapsed module");
            restored &= expect(view->selectionModel()->isRowSelected(
                                   cellOf(model, &proxy, "uart0.baud").row(), cellOf(model, &proxy, "uart0")),
                               "the selected row");
            restored &= expect(view->selectionModel()->selectedRows().size() == 1, "only the selected row");
            restored &= expect(view->currentIndex() == cellOf(model, &proxy, "uart0.parity", value), "the current cell");
            restored &= expect(view->isColumnHidden(unit), "the hidden column");
            restored &= expect(!ownPictures || !cellOf(model, &proxy, "uart0").data(Qt::DecorationRole).isNull(),
                               "the installed pictures");
            filter->setText(QStringLiteral("Baud"));
            filter->clear();
            restored &= expect(view->isExpanded(cellOf(model, &proxy, "spi1")), "an expanded module, after filtering");
            std::printf("embedding: %s\n", restored ? "everything came back" : "something was lost");
            app.exit(restored ? 0 : 1);
        });
    }
    window.resize(640, 480);
    window.show();
    return app.exec();
}
