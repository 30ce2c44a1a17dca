#include <QtTest>

class tst_Sova : public QObject
{
    Q_OBJECT
private slots:
    void placeholder() {}
};

QTEST_MAIN(tst_Sova)
#include "tst_Sova.moc"
