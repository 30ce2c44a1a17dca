#include <QtTest>

class tst_KivDravoGui_TreeModel : public QObject
{
    Q_OBJECT
private slots:
    void placeholder() {}
};

QTEST_MAIN(tst_KivDravoGui_TreeModel)
#include "tst_KivDravoGui_TreeModel.moc"
