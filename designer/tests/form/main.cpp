// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

// Sets up the form that uic made and shows a small document in both of its
// widgets.
#include "ui_form.h"

#include <KivDravoGui_TreeModel.h>
#include <Tessel/TesselInterface.h>

#include <QApplication>

#include <cstdio>

// Builds the form on a plain QWidget, gives one parsed document both to the display panel and to a
// separate tree model for the tree view, and turns three checks into the exit code without
// entering an event loop.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget form;
    Ui::ContentsForm ui;
    ui.setupUi(&form);
    boost::shared_ptr<Tessel::TesselElement> contents = Tessel::TesselInterface::readFromBuffer(
        "<SET><SET><VARIABLE VIEWDISP=\"Name\" VALUE=\"a\"/></SET></SET>");
    ui.displayPanel->setDravoContents(contents);
    KivDravoGui::KivDravoGui_TreeModel model;
    model.setDravoContents(contents);
    ui.treeView->setModel(&model);
    form.show();
    // The outer SET is the document's root, so one top-level row is expected, for the inner SET.
    const bool shown = ui.displayPanel->getTreeView()->model() == ui.displayPanel->getTreeModel()
        && ui.treeView->model()->rowCount() == 1 && ui.displayPanel->parentWidget() == &form;
    std::printf("form: %s\n", shown ? "both widgets show the document" : "the widgets are not set up");
    return shown ? 0 : 1;
}
