// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

// The empty name in a process whose name table filled up before anything
// resolved it: a program of its own, since any earlier test could resolve it.
#include <Tessel/TesselElement.h>
#include <Tessel/TesselInterface.h>
#include <Tessel/TesselName.h>

#include <QtTest>

#include <string>

using Tessel::TesselInterface;
using Tessel::TesselName;

class tst_TesselNameFullTable : public QObject
{
    Q_OBJECT
private slots:
    void emptyNameOnceTheTableIsFull();
};

void tst_TesselNameFullTable::emptyNameOnceTheTableIsFull()
{
    int added = 0;
    while (TesselName(("FILL_" + std::to_string(added)).c_str()).interned())
        QVERIFY2(++added < 1000000, "the name table takes names without end");

    const TesselName none(nullptr);
    QCOMPARE(none.text(), "");
    QVERIFY(!none.interned());
    const TesselName empty("");
    QCOMPARE(empty.text(), "");
    const TesselName copied = none;
    QCOMPARE(copied.text(), "");

    // No attribute has the empty name, whatever the document holds.
    const boost::shared_ptr<Tessel::TesselElement> root =
        TesselInterface::readFromBuffer("<SET ID=\"r\" VALUE=\"\"><VARIABLE VIEWDISP=\"Name\"/></SET>");
    QVERIFY(root);
    QCOMPARE(root->getNamedAttribute(none), nullptr);
    QCOMPARE(root->getNamedAttribute(empty), nullptr);
    QCOMPARE(root->getNamedAttribute(TesselName("ID")), "r");
}

QTEST_GUILESS_MAIN(tst_TesselNameFullTable)
#include "tst_TesselNameFullTable.moc"
