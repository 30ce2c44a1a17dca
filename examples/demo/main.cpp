// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

// The demo program: shows a contents document in the library's display panel,
// with its view and expand buttons above the tree table.
//
//   kivdravo-demo [FILE] [--screenshot PNG] [--dump]
//
// --screenshot renders the window offscreen into PNG and exits; --dump prints
// the header texts and one indented line per row, and exits.
#include <KivDravoGui_DisplayPanel.h>
#include <KivDravoGui_TreeItem.h>
#include <KivDravoGui_TreeModel.h>
#include <KivDravoGui_TreeView.h>
#include <KivDravoGui_Utils.h>
#include <KivDravo/KivDravoXML.h>
#include <Tessel/TesselInterface.h>

#include <QApplication>
#include <QBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using KivDravoGui::KivDravoGui_DisplayPanel;
using KivDravoGui::KivDravoGui_TreeModel;
using KivDravoGui::KivDravoGui_TreeView;

namespace KivDravoGui {

// The panel inserts its buttons only for its friend.
struct KivDravoGui_DisplayPanelAccess
{
    // Hierarchical view and collapsed nodes offered; returns the expand button.
    static QPushButton* insertButtons(KivDravoGui_DisplayPanel& panel)
    {
        // With these arguments the view button starts up and no click on the expand button is
        // scheduled. The button pointer is null before this call, so it is read only afterwards.
        panel._insertTreeButtons(false, true);
        return panel.expandButton;
    }
};

} // namespace KivDravoGui

namespace {

// An empty string means that the argument was not given.
struct Options
{
    std::string file;
    std::string screenshot;
    bool dump = false;
};

// Reads the arguments from left to right and stops with a message at the first bad one, leaving
// the options partly filled. A repeated --screenshot replaces the earlier name, but a second file
// is an error.
bool parseArguments(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--dump") {
            options.dump = true;
        } else if (argument == "--screenshot") {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "kivdravo-demo: --screenshot needs a file name\n");
                return false;
            }
            // Stepping over the value here keeps it from being parsed as an argument, so
            // "--screenshot -a.png" takes "-a.png" as the file name.
            options.screenshot = argv[++i];
        } else if (!argument.empty() && argument[0] == '-') {
            std::fprintf(stderr, "kivdravo-demo: unknown option %s\n", argument.c_str());
            return false;
        } else if (options.file.empty()) {
            options.file = argument;
        } else {
            std::fprintf(stderr, "kivdravo-demo: more than one file given\n");
            return false;
        }
    }
    return true;
}

// Rows in display order, without recursion (documents may nest deeply).
void dumpRows(const QAbstractItemModel& model, QTextStream& out)
{
    QStringList headers;
    for (int column = 0; column < model.columnCount(); ++column)
        headers << model.headerData(column, Qt::Horizontal).toString();
    out << headers.join(QStringLiteral(" | ")) << '\n';

    struct Level
    {
        QModelIndex parent;
        int next;
    };
    std::vector<Level> stack{Level{QModelIndex(), 0}};
    while (!stack.empty()) {
        Level& level = stack.back();
        if (level.next >= model.rowCount(level.parent)) {
            stack.pop_back();
            continue;
        }
        const int row = level.next++;
        const QModelIndex first = model.index(row, 0, level.parent);
        const QString indent(static_cast<int>(stack.size() - 1) * 2, QLatin1Char(' '));
        if (!first.isValid()) {
            out << indent << "(empty slot)\n";
            continue;
        }
        QStringList cells;
        for (int column = 0; column < model.columnCount(first.parent()); ++column)
            cells << KivDravoGui_TreeView::cellText(model.index(row, column, level.parent));
        out << indent << cells.join(QStringLiteral(" | ")) << '\n';
        if (model.rowCount(first) > 0)
            stack.push_back(Level{first, 0});
    }
}

// Expands the rows whose set is marked IS_EXPANDED="TRUE" in the document.
void expandMarkedRows(KivDravoGui_TreeView& view, KivDravoGui_TreeModel& model)
{
    using KivDravo::KivDravoXML;
    // The order of the map does not matter, since QTreeView remembers an expanded row even while
    // its parent is collapsed.
    for (const auto& entry : model.getAllTreeItemsMap()) {
        Tessel::TesselElement* set = entry.second ? entry.second->getSetElement() : nullptr;
        if (!set)
            continue;
        const Sova::StringBase<char> mark(set->getAttribute(KivDravoXML::ATTR_IS_EXPANDED));
        if (mark.Compare(KivDravoXML::VALUE_TRUE, 1) == 0)
            view.expand(model.indexOf(entry.second));
    }
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    // Exit code 2 stands for a bad command line, 1 for a document, widget or picture that fails
    // later.
    if (!parseArguments(argc, argv, options))
        return 2;
    if (options.file.empty())
        options.file = KIVDRAVO_SAMPLE_DOCUMENT;
    // This has to happen before the QApplication is made, because its constructor picks the
    // platform plugin. A platform already named in the environment is kept.
    if ((options.dump || !options.screenshot.empty()) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    std::string error;
    // Reading comes before the QApplication, so a bad document is reported without starting the
    // GUI.
    boost::shared_ptr<Tessel::TesselElement> contents =
        Tessel::TesselInterface::readFromFile(options.file.c_str(), &error);
    if (!contents) {
        std::fprintf(stderr, "%s:%s\n", options.file.c_str(), error.c_str());
        return 1;
    }

    QApplication app(argc, argv);
    // Declared after app and therefore destroyed before it, as widgets must not outlive the
    // QApplication.
    std::unique_ptr<KivDravoGui::KivDravoGui_IWidget> widget(
        KivDravoGui::KivDravoGui_Utils::createWidget(Sova::XUID(1), nullptr));
    KivDravoGui_DisplayPanel* panel = qobject_cast<KivDravoGui_DisplayPanel*>(widget.get());
    if (!panel) {
        std::fprintf(stderr, "kivdravo-demo: cannot create the display panel\n");
        return 1;
    }
    // Must come before the model is fetched: this call deletes the previous model, and the
    // reference below would dangle.
    panel->setDravoContents(contents);
    KivDravoGui_TreeModel& model = *panel->getTreeModel();

    if (options.dump) {
        // The stream buffers its text and flushes it when it goes out of scope at the return. When
        // both options are given, the dump wins and no picture is written.
        QTextStream out(stdout);
        dumpRows(model, out);
        return 0;
    }

    // The panel's layout holds its button row; the view goes below it.
    KivDravoGui_TreeView* view = panel->getTreeView();
    // The stretch factor of 1 gives the view the spare height, while the button row keeps its own.
    if (QBoxLayout* layout = qobject_cast<QBoxLayout*>(panel->layout()))
        layout->addWidget(view, 1);
    QPushButton* expandButton = KivDravoGui::KivDravoGui_DisplayPanelAccess::insertButtons(*panel);
    // The panel's buttons change only themselves; the demo makes the expand button act.
    QObject::connect(expandButton, &QPushButton::toggled, view,
                     [view](bool expand) { view->expandTreeNodes(expand); });

    panel->setWindowTitle(QStringLiteral("KivDravoGui - %1").arg(QString::fromLocal8Bit(options.file.c_str())));
    // Needs the model already in the view, which setDravoContents() has seen to; a new model
    // starts with its rows collapsed.
    expandMarkedRows(*view, model);
    panel->resize(820, 540);
    view->header()->resizeSection(0, 260);
    panel->show();

    if (!options.screenshot.empty()) {
        // The event loop does not run in this mode, so the pending show and layout events are
        // handled here before the panel is grabbed.
        QApplication::processEvents();
        // The format is fixed to PNG, whatever suffix the file name has.
        if (!panel->grab().save(QString::fromLocal8Bit(options.screenshot.c_str()), "PNG")) {
            std::fprintf(stderr, "kivdravo-demo: cannot write %s\n", options.screenshot.c_str());
            return 1;
        }
        return 0;
    }
    return app.exec();
}
