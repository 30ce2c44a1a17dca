#include <QtTest>

class tst_KivDravoGui_TreeItem : public QObject
{
    Q_OBJECT
private slots:
    void placeholder() {}
};

QTEST_MAIN(tst_KivDravoGui_TreeItem)
#include "tst_KivDravoGui_TreeItem.moc"
