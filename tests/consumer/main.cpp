// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

// Reads a small document into a model and a view and prints the number of
// rows and columns, and the Qt it runs on.
#include <KivDravoGui_TreeModel.h>
#include <KivDravoGui_TreeView.h>
#include <Tessel/TesselInterface.h>

#include <QApplication>

#include <cstdio>

#if defined(KIVDRAVO_EXPECTED_QT_MAJOR) && QT_VERSION_MAJOR != KIVDRAVO_EXPECTED_QT_MAJOR
#error "built against another Qt major than the package's"
#endif

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    boost::shared_ptr<Tessel::TesselElement> contents = Tessel::TesselInterface::readFromBuffer(
        "<SET><SET><VARIABLE VIEWDISP=\"Name\" VALUE=\"a\"/></SET>"
        "<SET><VARIABLE VIEWDISP=\"Value\" VALUE=\"b\"/></SET></SET>");
    KivDravoGui::KivDravoGui_TreeModel model;
    model.setDravoContents(contents);
    KivDravoGui::KivDravoGui_TreeView view;
    view.setModel(&model);
    std::printf("%d rows, %d columns, Qt %s\n", model.rowCount(), model.columnCount(), qVersion());
    const bool rightQt = QT_VERSION_MAJOR == QString::fromLatin1(qVersion()).section(QLatin1Char('.'), 0, 0).toInt();
    return model.rowCount() == 2 && model.columnCount() == 2 && view.model() == &model && rightQt ? 0 : 1;
}
