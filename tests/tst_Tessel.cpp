#include <QtTest>

class tst_Tessel : public QObject
{
    Q_OBJECT
private slots:
    void placeholder() {}
};

QTEST_MAIN(tst_Tessel)
#include "tst_Tessel.moc"
