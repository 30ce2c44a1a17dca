// Reads a small document and prints the number of rows and columns.
#include <KivDravoGui_TreeModel.h>
#include <Tessel/TesselInterface.h>

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    boost::shared_ptr<Tessel::TesselElement> contents = Tessel::TesselInterface::readFromBuffer(
        "<SET><SET><VARIABLE VIEWDISP=\"Name\" VALUE=\"a\"/></SET>"
        "<SET><VARIABLE VIEWDISP=\"Value\" VALUE=\"b\"/></SET></SET>");
    KivDravoGui::KivDravoGui_TreeModel model;
    model.setDravoContents(contents);
    std::printf("%d rows, %d columns\n", model.rowCount(), model.columnCount());
    return model.rowCount() == 2 && model.columnCount() == 2 ? 0 : 1;
}
