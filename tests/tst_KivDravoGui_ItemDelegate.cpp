#include <KivDravoGui_IVariableChoices.h>
#include <KivDravoGui_ItemDelegate.h>
#include <KivDravoGui_TreeView.h>

#include <Tessel/TesselInterface.h>

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaMethod>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// Qt 5 does not declare the hint to the meta-type system; QSignalSpy needs it.
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
Q_DECLARE_METATYPE(QAbstractItemDelegate::EndEditHint)
#endif

using KivDravoGui::KivDravoGui_ItemDelegate;
using KivDravoGui::KivDravoGui_IVariableChoices;
using KivDravoGui::KivDravoGui_TreeView;

class tst_KivDravoGui_ItemDelegate : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void defaultConstructedHasNothing();
    void constructorKeepsViewAndSupplier();
    void metaObjectNamesClassAndSlot();
    void deletingViewDeletesItsDelegate_data();
    void deletingViewDeletesItsDelegate();
    void shownComboBoxBecomesItemEditor_data();
    void shownComboBoxBecomesItemEditor();
    void deletedEditorIsForgotten();
    void comboPickCommitsAndClosesEditor();
    void comboPickWithoutEditorEmitsNothing();
    void editorKeysKeepBaseHandling();
};

namespace {

class Supplier : public KivDravoGui_IVariableChoices
{
public:
    int calls = 0;
    void fillChoices(Tessel::TesselElement*) override { ++calls; }
};

// Opens the delegate's fields and event filter to the tests.
class OpenDelegate : public KivDravoGui_ItemDelegate
{
public:
    using KivDravoGui_ItemDelegate::KivDravoGui_ItemDelegate;
    using KivDravoGui_ItemDelegate::eventFilter;
    using KivDravoGui_ItemDelegate::parentView;
    using KivDravoGui_ItemDelegate::variableChoices;
};

void sendShow(QWidget* editor, OpenDelegate& delegate)
{
    QShowEvent show;
    delegate.eventFilter(editor, &show);
}

} // namespace

void tst_KivDravoGui_ItemDelegate::initTestCase()
{
    qRegisterMetaType<QAbstractItemDelegate::EndEditHint>();
}

void tst_KivDravoGui_ItemDelegate::defaultConstructedHasNothing()
{
    OpenDelegate delegate;
    QVERIFY(!delegate.parent());
    QVERIFY(!delegate.parentView);
    QVERIFY(!delegate.variableChoices);
    QVERIFY(!delegate.getItemEditor());
}

void tst_KivDravoGui_ItemDelegate::constructorKeepsViewAndSupplier()
{
    KivDravoGui_TreeView view;
    Supplier supplier;
    OpenDelegate delegate(&view, &supplier);
    QCOMPARE(delegate.parent(), &view);
    QCOMPARE(delegate.parentView, &view);
    QCOMPARE(delegate.variableChoices, &supplier);
    QVERIFY(!delegate.getItemEditor());
}

void tst_KivDravoGui_ItemDelegate::metaObjectNamesClassAndSlot()
{
    KivDravoGui_ItemDelegate delegate;
    const QMetaObject* meta = delegate.metaObject();
    QCOMPARE(QByteArray(meta->className()), QByteArray("KivDravoGui::KivDravoGui_ItemDelegate"));
    QCOMPARE(meta->superClass(), &QItemDelegate::staticMetaObject);
    QVERIFY(delegate.qt_metacast("KivDravoGui::KivDravoGui_ItemDelegate"));

    const int slot = meta->indexOfSlot("slotComboTextChanged(QString)");
    QVERIFY(slot >= meta->methodOffset());
    QCOMPARE(meta->method(slot).parameterNames(), QList<QByteArray>{QByteArray("text")});
    // One slot of its own and no signals.
    QCOMPARE(meta->methodCount() - meta->methodOffset(), 1);
}

void tst_KivDravoGui_ItemDelegate::deletingViewDeletesItsDelegate_data()
{
    QTest::addColumn<bool>("madeByView");
    QTest::newRow("made by the view") << true;
    QTest::newRow("made with the view as parent") << false;
}

void tst_KivDravoGui_ItemDelegate::deletingViewDeletesItsDelegate()
{
    QFETCH(bool, madeByView);
    Supplier supplier;
    auto view = std::make_unique<KivDravoGui_TreeView>();
    if (madeByView)
        view->setDravoContents(Tessel::TesselInterface::readFromBuffer("<SET/>"));
    else
        view->setItemDelegate(new KivDravoGui_ItemDelegate(view.get(), &supplier));
    QPointer<KivDravoGui_ItemDelegate> delegate = qobject_cast<KivDravoGui_ItemDelegate*>(view->itemDelegate());
    QVERIFY(delegate);

    view.reset();
    QVERIFY(!delegate);
    QCOMPARE(supplier.calls, 0);
}

void tst_KivDravoGui_ItemDelegate::shownComboBoxBecomesItemEditor_data()
{
    QTest::addColumn<bool>("comboBox");
    QTest::newRow("combo box") << true;
    QTest::newRow("line edit") << false;
}

void tst_KivDravoGui_ItemDelegate::shownComboBoxBecomesItemEditor()
{
    QFETCH(bool, comboBox);
    OpenDelegate delegate;
    std::unique_ptr<QWidget> editor(comboBox ? static_cast<QWidget*>(new QComboBox) : new QLineEdit);
    editor->installEventFilter(&delegate);

    editor->show();
    QCOMPARE(delegate.getItemEditor(), comboBox ? editor.get() : nullptr);

    // Other events leave it as it is.
    QEvent other(QEvent::ToolTipChange);
    QVERIFY(!delegate.eventFilter(editor.get(), &other));
    QCOMPARE(delegate.getItemEditor(), comboBox ? editor.get() : nullptr);
    QVERIFY(!delegate.eventFilter(nullptr, &other));
    QVERIFY(!delegate.eventFilter(editor.get(), nullptr));
}

// The view deletes an editor closed without a pick (Escape, focus moving
// away); the delegate must not hand it out afterwards.
void tst_KivDravoGui_ItemDelegate::deletedEditorIsForgotten()
{
    OpenDelegate delegate;
    QComboBox* editor = new QComboBox;
    sendShow(editor, delegate);
    QCOMPARE(delegate.getItemEditor(), editor);

    delete editor;
    QVERIFY(!delegate.getItemEditor());

    QSignalSpy commit(&delegate, &QAbstractItemDelegate::commitData);
    QVERIFY(commit.isValid());
    delegate.slotComboTextChanged(QStringLiteral("x"));
    QCOMPARE(commit.count(), 0);
}

void tst_KivDravoGui_ItemDelegate::comboPickCommitsAndClosesEditor()
{
    OpenDelegate delegate;
    QComboBox editor;
    sendShow(&editor, delegate);
    QSignalSpy commit(&delegate, &QAbstractItemDelegate::commitData);
    QSignalSpy close(&delegate, &QAbstractItemDelegate::closeEditor);
    QVERIFY(commit.isValid());
    QVERIFY(close.isValid());

    delegate.slotComboTextChanged(QStringLiteral("picked"));

    QCOMPARE(commit.count(), 1);
    QCOMPARE(commit.first().at(0).value<QWidget*>(), &editor);
    QCOMPARE(close.count(), 1);
    QCOMPARE(close.first().at(0).value<QWidget*>(), &editor);
    QCOMPARE(close.first().at(1).value<QAbstractItemDelegate::EndEditHint>(),
             QAbstractItemDelegate::SubmitModelCache);
    QVERIFY(!delegate.getItemEditor());
}

void tst_KivDravoGui_ItemDelegate::comboPickWithoutEditorEmitsNothing()
{
    KivDravoGui_ItemDelegate delegate;
    QSignalSpy commit(&delegate, &QAbstractItemDelegate::commitData);
    QSignalSpy close(&delegate, &QAbstractItemDelegate::closeEditor);
    delegate.slotComboTextChanged(QString());
    QCOMPARE(commit.count(), 0);
    QCOMPARE(close.count(), 0);
}

void tst_KivDravoGui_ItemDelegate::editorKeysKeepBaseHandling()
{
    OpenDelegate delegate;
    QLineEdit editor;
    QSignalSpy commit(&delegate, &QAbstractItemDelegate::commitData);
    QSignalSpy close(&delegate, &QAbstractItemDelegate::closeEditor);

    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QVERIFY(delegate.eventFilter(&editor, &escape));
    QCOMPARE(commit.count(), 0);
    QCOMPARE(close.count(), 1);
    QCOMPARE(close.first().at(1).value<QAbstractItemDelegate::EndEditHint>(),
             QAbstractItemDelegate::RevertModelCache);

    // Return lets the editor see the key first and commits afterwards.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    delegate.eventFilter(&editor, &enter);
    QTRY_COMPARE(commit.count(), 1);
}

QTEST_MAIN(tst_KivDravoGui_ItemDelegate)
#include "tst_KivDravoGui_ItemDelegate.moc"
