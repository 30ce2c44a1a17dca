// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include "support/TestSupport.h"

#include <KivDravoGui_IVariableChoices.h>
#include <KivDravoGui_ItemDelegate.h>
#include <KivDravoGui_TreeModel.h>
#include <KivDravoGui_TreeView.h>

#include <KivDravo/KivDravoXML.h>
#include <Sova/MsgManData.h>
#include <Tessel/TesselElement.h>
#include <Tessel/TesselInterface.h>

#include <QAbstractItemModelTester>
#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaMethod>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QVBoxLayout>
#include <QtTest>

#include <cstring>
#include <memory>
#include <string>

// Qt 5 does not declare the hint to the meta-type system; QSignalSpy needs it.
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
Q_DECLARE_METATYPE(QAbstractItemDelegate::EndEditHint)
#endif

using KivDravo::KivDravoXML;
using KivDravoGui::KivDravoGui_ItemDelegate;
using KivDravoGui::KivDravoGui_IVariableChoices;
using KivDravoGui::KivDravoGui_TreeModel;
using KivDravoGui::KivDravoGui_TreeView;
using KivDravoTest::document;
using KivDravoTest::TestView;

// Tests the item delegate that opens editors for tree cells and writes their values back. Some
// tests call the delegate directly and watch its signals, the others drive it through a view with
// keys and clicks. An EditFixture supplies a small document, a model that logs what reaches it and
// an optional sorting proxy, so a test can compare the document's value with the logged writes.
// "No Change" messages are gathered in a member that init() clears, through a sink that init()
// sets and cleanup() removes around each test function and data row.
class tst_KivDravoGui_ItemDelegate : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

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

    void dropDownChoices_data();
    void dropDownChoices();
    void comboEditableOnlyWhenMarkedTrue_data();
    void comboEditableOnlyWhenMarkedTrue();
    void supplierAskedOncePerEditStart_data();
    void supplierAskedOncePerEditStart();
    void buttonCellsReachTheModel_data();
    void buttonCellsReachTheModel();
    void checkBoxFlipsOnEachEditStart_data();
    void checkBoxFlipsOnEachEditStart();
    void commitWritesOnlyChanges_data();
    void commitWritesOnlyChanges();
    void editorThatDoesNotFitWritesNothing_data();
    void editorThatDoesNotFitWritesNothing();
    void comboInViewClosesAndIsForgotten_data();
    void comboInViewClosesAndIsForgotten();
    void textBoxEditedThroughTheView();
    void untouchedTextBoxKeepsTheValue_data();
    void untouchedTextBoxKeepsTheValue();
    void longDropDownValueKeptOrReplacedWhole_data();
    void longDropDownValueKeptOrReplacedWhole();

private:
    // Filled by the sink that init() installs, so it holds just the messages that start with "No
    // Change". An empty list therefore means no commit was dismissed as unchanged, not that
    // nothing was logged.
    QStringList m_messages;
};

namespace {

// Counts how often it is asked for choices and can add a fixed set of them, which lets a test
// check both the number of calls and that the added choices are used.
class Supplier : public KivDravoGui_IVariableChoices
{
public:
    // Goes up on every call, including those that add nothing, so it measures how often the
    // delegate asks and not how often choices were added.
    int calls = 0;
    // Choices given to a variable that has none yet.
    QStringList names;
    void fillChoices(Tessel::TesselElement* variable) override
    {
        ++calls;
        // With no names the variable is left as it is. The second condition keeps a repeated edit
        // start from adding another CHOICES element to the same variable.
        if (names.isEmpty() || !variable->getChildren(KivDravoXML::TAG_CHOICES)->empty())
            return;
        Tessel::TesselElement* choices = variable->addChild(KivDravoXML::TAG_CHOICES);
        // The temporary byte array from toUtf8() lives until the end of the whole statement, so
        // the pointer stays valid during setAttribute().
        for (const QString& name : names)
            choices->addChild(KivDravoXML::TAG_CHOICE)->setAttribute(KivDravoXML::ATTR_NAME, name.toUtf8().constData());
    }
};

// Keeps the button events and the writes it receives.
class RecordingModel : public KivDravoGui_TreeModel
{
public:
    // One recorded call of handleButtonEvent(), with its arguments as they arrived.
    struct ButtonEvent
    {
        // Compared with the fixture's source index, which shows whether a proxy index was mapped
        // before the call.
        QModelIndex index;
        QWidget* parent;
        QStringList choices;
        QString value;
    };
    // Mutable because handleButtonEvent() is const in the model's interface but has to append
    // here.
    mutable QList<ButtonEvent> buttonEvents;
    // Pairs of source index and value, in the order in which setData() was called. The role is not
    // kept.
    QList<QPair<QModelIndex, QVariant>> writes;

    // Does not forward to the base class, so a button press has no effect in these tests beyond
    // the entry in the list.
    void handleButtonEvent(QModelIndex& index, QWidget* parent, QStringList choices, QString value) const override
    {
        buttonEvents.append({index, parent, choices, value});
    }
    // The entry is made before the base class decides, so a write it refuses would be listed too.
    // Tests that need the write to have taken effect also look at the document's value.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        writes.append({index, value});
        return KivDravoGui_TreeModel::setData(index, value, role);
    }
};

// A document of two rows: a filler without value in source row 0, and the
// cell under test, a variable with \a attributes and \a children, in row 1.
// Behind the proxy (sorted descending) the cell comes first, so that view
// and source indexes differ.
struct EditFixture
{
    // The delegate gets no view as parent here. All members exist before this body runs, so the
    // model tester is already attached when the contents are set and checks that step as well.
    explicit EditFixture(const QString& attributes, const QString& children = QString(), bool proxied = false,
                         KivDravoGui_IVariableChoices* choices = nullptr)
        : delegate(nullptr, choices)
    {
        // The two-argument arg() fills both places in one pass, so a percent sign inside the
        // attributes is not taken for another place marker. Both strings go in as raw XML and must
        // already be well formed.
        const QString xml = QStringLiteral("<SET>"
                                           "<SET ID=\"filler\"><VARIABLE VIEWDISP=\"Cell\" VALUE=\"\"/></SET>"
                                           "<SET ID=\"cell\"><VARIABLE VIEWDISP=\"Cell\" %1>%2</VARIABLE></SET>"
                                           "</SET>")
                                .arg(attributes, children);
        contents = document(xml);
        model.setDravoContents(contents);
        proxy.setSourceModel(&model);
        if (proxied)
            proxy.sort(0, Qt::DescendingOrder);
        // The cast gives both branches a common pointer type. The proxy and the recording model
        // are unrelated classes, and the conditional would not compile without it.
        shown = proxied ? static_cast<QAbstractItemModel*>(&proxy) : &model;
    }
    QModelIndex source() const { return model.index(1, 0); }
    // Mapped afresh on each call, because a write can change the sort order behind the proxy and
    // with it the row of the cell.
    QModelIndex index() const { return shown == &proxy ? proxy.mapFromSource(source()) : source(); }
    // Returns the element inside the document itself. Tests use it to read results past the model
    // and also to set a value without a recorded write.
    Tessel::TesselElement* variable() const { return model.getVariableAtIndex(source(), Qt::DisplayRole); }
    // Tells a missing VALUE attribute from an empty one: the first gives "(absent)", the second an
    // empty string.
    QString value() const
    {
        const char* text = variable()->getAttribute(KivDravoXML::ATTR_VALUE);
        return text ? QString::fromUtf8(text) : QStringLiteral("(absent)");
    }
    // The caller owns the returned editor, although it is a child of the fixture's parent widget.
    // Tests that hold it in a unique_ptr declare that after the fixture, so the editor is
    // destroyed first.
    QWidget* createEditor() { return delegate.createEditor(&parent, QStyleOptionViewItem(), index()); }

    // Declared before the model, so the fixture's reference to the document is released after the
    // model is gone.
    boost::shared_ptr<Tessel::TesselElement> contents;
    RecordingModel model;
    // Fatal mode ends the test program as soon as the model breaks a rule of the item model
    // interface, for instance by announcing a change wrongly.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
    QSortFilterProxyModel proxy;
    QAbstractItemModel* shown = nullptr;
    QWidget parent;
    KivDravoGui_ItemDelegate delegate;
};

// The names are inserted without escaping, so they must not contain characters such as quotes or
// ampersands. An empty list still gives an empty CHOICES element.
QString choicesXml(const QStringList& names)
{
    QString xml = QStringLiteral("<CHOICES>");
    for (const QString& name : names)
        xml += QStringLiteral("<CHOICE NAME=\"%1\"/>").arg(name);
    return xml + QStringLiteral("</CHOICES>");
}

// Reads the entries in display order, so a comparison also covers the order and any repeats.
QStringList itemsOf(const QComboBox& combo)
{
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items << combo.itemText(i);
    return items;
}

// Opens the delegate's fields and event filter to the tests.
class OpenDelegate : public KivDravoGui_ItemDelegate
{
public:
    using KivDravoGui_ItemDelegate::KivDravoGui_ItemDelegate;
    using KivDravoGui_ItemDelegate::eventFilter;
    using KivDravoGui_ItemDelegate::parentView;
    using KivDravoGui_ItemDelegate::variableChoices;
};

// Hands the show event straight to the filter, which makes the delegate take note of a combo box
// without a window having to appear.
void sendShow(QWidget* editor, OpenDelegate& delegate)
{
    QShowEvent show;
    delegate.eventFilter(editor, &show);
}

} // namespace

void tst_KivDravoGui_ItemDelegate::initTestCase()
{
    // QSignalSpy can record an argument only when its type is known to the meta-type system, and
    // closeEditor carries this hint as its second argument.
    qRegisterMetaType<QAbstractItemDelegate::EndEditHint>();
}

void tst_KivDravoGui_ItemDelegate::init()
{
    m_messages.clear();
    // The lambda captures this test object, so the sink must not stay installed longer than the
    // object lives. Messages with another beginning are dropped, which keeps unrelated output from
    // upsetting the checks.
    Sova_MsgManData::setSink([this](const char* text) {
        const QString message = QString::fromUtf8(text);
        if (message.startsWith(QLatin1String("No Change")))
            m_messages << message;
    });
}

void tst_KivDravoGui_ItemDelegate::cleanup()
{
    // An empty sink replaces the lambda. QtTest calls cleanup() after a failed test too, so the
    // next test does not inherit the old sink.
    Sova_MsgManData::setSink(Sova_MsgManData::Sink());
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
    // Declared after the view, which is its QObject parent. The delegate is then destroyed first
    // and leaves the view's list of children. In the other order the view would delete an object
    // that lives on the stack.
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
    // The lookup uses the full name with its namespace, as the meta-object stores it.
    QVERIFY(delegate.qt_metacast("KivDravoGui::KivDravoGui_ItemDelegate"));

    // indexOfSlot() expects a normalized signature, in which a const reference parameter is
    // written as the plain type.
    const int slot = meta->indexOfSlot("slotComboTextChanged(QString)");
    // Indexes below methodOffset() belong to base classes, so this shows that the slot is declared
    // by the delegate's own class.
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
    // In the first case setting contents is expected to make the view install a delegate of its
    // own. The cast below would give null if Qt's default delegate were still in place.
    if (madeByView)
        view->setDravoContents(Tessel::TesselInterface::readFromBuffer("<SET/>"));
    else
        view->setItemDelegate(new KivDravoGui_ItemDelegate(view.get(), &supplier));
    // The guarded pointer turns null when the delegate is destroyed, which is how its deletion is
    // seen after the view is gone.
    QPointer<KivDravoGui_ItemDelegate> delegate = qobject_cast<KivDravoGui_ItemDelegate*>(view->itemDelegate());
    QVERIFY(delegate);

    view.reset();
    QVERIFY(!delegate);
    // Creating and destroying the delegate must not ask for choices. The supplier is declared
    // before the view and so outlives the delegate that refers to it.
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
    // The filter has to be in place before show(), because the show event is what makes the
    // delegate remember a combo box. A line edit passes through the same filter and is not
    // remembered.
    editor->installEventFilter(&delegate);

    editor->show();
    QCOMPARE(delegate.getItemEditor(), comboBox ? editor.get() : nullptr);

    // Other events leave it as it is.
    QEvent other(QEvent::ToolTipChange);
    QVERIFY(!delegate.eventFilter(editor.get(), &other));
    QCOMPARE(delegate.getItemEditor(), comboBox ? editor.get() : nullptr);
    // A null object or a null event must be passed over with false and not dereferenced.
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

    // The editor goes away without the delegate being told through a pick, so the delegate has to
    // notice the deletion by itself.
    delete editor;
    QVERIFY(!delegate.getItemEditor());

    QSignalSpy commit(&delegate, &QAbstractItemDelegate::commitData);
    QVERIFY(commit.isValid());
    // A late pick without a living editor must not emit a commit that carries a dangling pointer.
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

    // Calling the slot directly stands for a pick in the list. No view is connected to the
    // delegate, so nothing tries to delete the editor, which is on the stack.
    delegate.slotComboTextChanged(QStringLiteral("picked"));

    QCOMPARE(commit.count(), 1);
    QCOMPARE(commit.first().at(0).value<QWidget*>(), &editor);
    QCOMPARE(close.count(), 1);
    QCOMPARE(close.first().at(0).value<QWidget*>(), &editor);
    // The hint is the one for submitting, in contrast to the revert hint that the Escape key gives
    // in editorKeysKeepBaseHandling().
    QCOMPARE(close.first().at(1).value<QAbstractItemDelegate::EndEditHint>(),
             QAbstractItemDelegate::SubmitModelCache);
    // The pick itself makes the delegate forget the editor, even though the widget still exists
    // here.
    QVERIFY(!delegate.getItemEditor());
}

void tst_KivDravoGui_ItemDelegate::comboPickWithoutEditorEmitsNothing()
{
    KivDravoGui_ItemDelegate delegate;
    QSignalSpy commit(&delegate, &QAbstractItemDelegate::commitData);
    QSignalSpy close(&delegate, &QAbstractItemDelegate::closeEditor);
    // Nothing has been shown to this delegate, so the slot has no editor to commit or close and
    // must return without emitting.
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
    // True means the key was consumed. Escape closes at once and commits nothing.
    QVERIFY(delegate.eventFilter(&editor, &escape));
    QCOMPARE(commit.count(), 0);
    QCOMPARE(close.count(), 1);
    QCOMPARE(close.first().at(1).value<QAbstractItemDelegate::EndEditHint>(),
             QAbstractItemDelegate::RevertModelCache);

    // Return lets the editor see the key first and commits afterwards.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    delegate.eventFilter(&editor, &enter);
    // The commit is delivered through the event loop, so the check has to poll. Testing right
    // after the filter call would find a count of zero.
    QTRY_COMPARE(commit.count(), 1);
}

// The choice list and the combo box entries have separate columns because they differ when the
// value is not among the choices. For the value abc and the single choice ABC the list is {ABC},
// while the box shows {abc, ABC} with entry 0 current.
void tst_KivDravoGui_ItemDelegate::dropDownChoices_data()
{
    QTest::addColumn<QString>("attributes");
    QTest::addColumn<QString>("children");
    QTest::addColumn<QStringList>("choices"); // getDropdownList()
    QTest::addColumn<QStringList>("items");   // the combo box
    QTest::addColumn<int>("current");

    const QStringList speeds{QStringLiteral("9600"), QStringLiteral("19200")};
    QTest::newRow("value among choices") << "VALUE=\"19200\"" << choicesXml(speeds) << speeds << speeds << 1;
    QTest::newRow("value missing, matched with case")
        << "VALUE=\"abc\"" << choicesXml({QStringLiteral("ABC")}) << QStringList{QStringLiteral("ABC")}
        << QStringList{QStringLiteral("abc"), QStringLiteral("ABC")} << 0;
    QTest::newRow("no choices") << "VALUE=\"8\"" << QString() << QStringList{QStringLiteral("8")}
                                << QStringList{QStringLiteral("8")} << 0;
    // With neither choices nor a value the list is empty, but the box still gets one empty entry,
    // so that its current entry matches the value.
    QTest::newRow("no choices, empty value") << "VALUE=\"\"" << QString() << QStringList()
                                             << QStringList{QString()} << 0;
    QTest::newRow("no choices, no value") << "" << QString() << QStringList() << QStringList{QString()} << 0;
    // A CHOICE without a NAME is kept as an empty string and not skipped, which is why x sits at
    // index 1.
    QTest::newRow("choice without name")
        << "VALUE=\"x\"" << "<CHOICES><CHOICE/><CHOICE NAME=\"x\"/></CHOICES>"
        << QStringList{QString(), QStringLiteral("x")} << QStringList{QString(), QStringLiteral("x")} << 1;
    QTest::newRow("choice outside CHOICES is none")
        << "VALUE=\"x\"" << "<CHOICE NAME=\"stray\"/>" << QStringList{QStringLiteral("x")}
        << QStringList{QStringLiteral("x")} << 0;
    // The attribute is given as UTF-8 bytes and the expected names as Unicode characters, so a
    // wrong decoding would make the value miss its choice and appear as an extra first entry.
    QTest::newRow("UTF-8 names") << "VALUE=\"\xc2\xb5s\"" << choicesXml({QStringLiteral("ms"), QStringLiteral("\u00b5s")})
                                 << QStringList{QStringLiteral("ms"), QStringLiteral("\u00b5s")}
                                 << QStringList{QStringLiteral("ms"), QStringLiteral("\u00b5s")} << 1;
}

void tst_KivDravoGui_ItemDelegate::dropDownChoices()
{
    QFETCH(QString, attributes);
    QFETCH(QString, children);
    QFETCH(QStringList, choices);
    QFETCH(QStringList, items);
    QFETCH(int, current);

    EditFixture fixture(QStringLiteral("VIEWTYPE=\"DROPDOWN\" ") + attributes, children);
    QCOMPARE(fixture.delegate.getDropdownList(fixture.variable()), choices);
    // A null variable gives an empty list.
    QCOMPARE(fixture.delegate.getDropdownList(nullptr), QStringList());

    std::unique_ptr<QWidget> editor(fixture.createEditor());
    QComboBox* combo = qobject_cast<QComboBox*>(editor.get());
    QVERIFY(combo);
    QCOMPARE(combo->parentWidget(), &fixture.parent);
    QCOMPARE(itemsOf(*combo), items);
    QCOMPARE(combo->currentIndex(), current);
    // Creating the editor is not enough for the delegate to remember it. That happens on the show
    // event, as shownComboBoxBecomesItemEditor() checks.
    QCOMPARE(fixture.delegate.getItemEditor(), nullptr); // not before it is shown
}

void tst_KivDravoGui_ItemDelegate::comboEditableOnlyWhenMarkedTrue_data()
{
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<bool>("editable");
    QTest::newRow("absent") << "" << false;
    QTest::newRow("TRUE") << "IS_EDITABLE=\"TRUE\"" << true;
    QTest::newRow("true") << "IS_EDITABLE=\"true\"" << true;
    QTest::newRow("FALSE") << "IS_EDITABLE=\"FALSE\"" << false;
    QTest::newRow("empty") << "IS_EDITABLE=\"\"" << false;
    // The flag has to equal TRUE, in upper or lower case. Text that merely contains the word does
    // not make the box editable.
    QTest::newRow("only contains TRUE") << "IS_EDITABLE=\"NOT TRUE\"" << false;
}

void tst_KivDravoGui_ItemDelegate::comboEditableOnlyWhenMarkedTrue()
{
    QFETCH(QString, attribute);
    QFETCH(bool, editable);
    EditFixture fixture(QStringLiteral("VIEWTYPE=\"DROPDOWN\" VALUE=\"Even\" ") + attribute,
                        choicesXml({QStringLiteral("Odd"), QStringLiteral("Even")}));
    std::unique_ptr<QWidget> editor(fixture.createEditor());
    QComboBox* combo = qobject_cast<QComboBox*>(editor.get());
    QVERIFY(combo);
    QCOMPARE(combo->isEditable(), editable);
    QVERIFY(!combo->duplicatesEnabled());
    // Even is the second choice, so this fails if the box simply stays on its first entry.
    QCOMPARE(combo->currentText(), QStringLiteral("Even"));
}

void tst_KivDravoGui_ItemDelegate::supplierAskedOncePerEditStart_data()
{
    QTest::addColumn<QString>("attributes");
    QTest::addColumn<int>("callsPerStart");
    QTest::newRow("drop-down") << "VIEWTYPE=\"DROPDOWN\" VALUE=\"b\"" << 1;
    QTest::newRow("button") << "VIEWTYPE=\"BUTTON\" VALUE=\"b\"" << 1;
    // This cell is a drop-down by type but is handed to the model like a button. The supplier must
    // still be asked once and not once on each of the two paths.
    QTest::newRow("interrupt range") << "VIEWTYPE=\"DROPDOWN\" VALUE=\"b\" IS_INTERRUPT=\"TRUE\" IS_RANGE=\"TRUE\""
                                     << 1;
    QTest::newRow("text box") << "VIEWTYPE=\"TEXTBOX\" VALUE=\"b\"" << 0;
    QTest::newRow("check box") << "VIEWTYPE=\"CHECKBOX\" VALUE=\"TRUE\"" << 0;
}

void tst_KivDravoGui_ItemDelegate::supplierAskedOncePerEditStart()
{
    QFETCH(QString, attributes);
    QFETCH(int, callsPerStart);
    Supplier supplier;
    supplier.names = QStringList{QStringLiteral("a"), QStringLiteral("b")};
    // The cell has no choices of its own, so whatever the editor or the button event shows must
    // come from the supplier.
    EditFixture fixture(attributes, QString(), false, &supplier);

    for (int start = 1; start <= 2; ++start) {
        std::unique_ptr<QWidget> editor(fixture.createEditor());
        // Two starts on the same variable show that the answer is not cached: a drop-down expects
        // 1 and then 2 calls, a text box 0 both times. The entries must not double on the second
        // start either.
        QCOMPARE(supplier.calls, start * callsPerStart);
        // The supplier's choices are read after it was called.
        if (QComboBox* combo = qobject_cast<QComboBox*>(editor.get()))
            QCOMPARE(itemsOf(*combo), supplier.names);
        // Button-like cells give no editor, so their choices are checked in the recorded event.
        if (!fixture.model.buttonEvents.isEmpty())
            QCOMPARE(fixture.model.buttonEvents.last().choices, supplier.names);
    }
}

void tst_KivDravoGui_ItemDelegate::buttonCellsReachTheModel_data()
{
    QTest::addColumn<QString>("attributes");
    QTest::addColumn<QString>("children");
    QTest::addColumn<bool>("proxied");
    QTest::addColumn<QStringList>("choices");

    // Without a CHOICES element the button's own value is the one entry in the list.
    QTest::newRow("button") << "VIEWTYPE=\"BUTTON\" VALUE=\"Recalculate\"" << QString() << false
                            << QStringList{QStringLiteral("Recalculate")};
    QTest::newRow("button behind proxy") << "VIEWTYPE=\"BUTTON\" VALUE=\"Recalculate\"" << QString() << true
                                         << QStringList{QStringLiteral("Recalculate")};
    // IS_RANGE counts here although its text only contains TRUE, unlike IS_EDITABLE, which must
    // match as a whole. The choices 1 and 9 are passed on, and the value 5 is not added to them.
    QTest::newRow("interrupt range behind proxy")
        << "VIEWTYPE=\"DROPDOWN\" VALUE=\"5\" IS_INTERRUPT=\"true\" IS_RANGE=\"NOT TRUE\""
        << choicesXml({QStringLiteral("1"), QStringLiteral("9")}) << true
        << QStringList{QStringLiteral("1"), QStringLiteral("9")};
}

void tst_KivDravoGui_ItemDelegate::buttonCellsReachTheModel()
{
    QFETCH(QString, attributes);
    QFETCH(QString, children);
    QFETCH(bool, proxied);
    QFETCH(QStringList, choices);
    EditFixture fixture(attributes, children, proxied);
    // Makes sure that the proxied rows really test the mapping: the cell is in row 0 of the proxy
    // but in row 1 of the source.
    QCOMPARE(fixture.index().row(), proxied ? 0 : 1);
    const QString before = fixture.value();

    for (int start = 1; start <= 2; ++start) {
        // A null editor means the press was handled entirely by the model.
        QCOMPARE(fixture.createEditor(), nullptr);
        QCOMPARE(fixture.model.buttonEvents.size(), start);
        const RecordingModel::ButtonEvent& event = fixture.model.buttonEvents.last();
        // The model must be given its own index. A proxy index would belong to another model and
        // would not compare equal.
        QCOMPARE(event.index, fixture.source());
        QCOMPARE(event.parent, &fixture.parent);
        QCOMPARE(event.choices, choices);
        QCOMPARE(event.value, before);
    }
    QVERIFY(fixture.model.writes.isEmpty());
    // No widget may be left behind under the parent, such as an editor that was created and then
    // not returned.
    QVERIFY(fixture.parent.findChildren<QWidget*>().isEmpty());
}

void tst_KivDravoGui_ItemDelegate::checkBoxFlipsOnEachEditStart_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("after"); // the value after each edit start
    const QString t = QStringLiteral("TRUE");
    const QString f = QStringLiteral("FALSE");
    QTest::newRow("TRUE") << "VALUE=\"TRUE\"" << QStringList{f, t, f};
    QTest::newRow("false") << "VALUE=\"false\"" << QStringList{t, f, t};
    QTest::newRow("empty") << "VALUE=\"\"" << QStringList{t, f};
    QTest::newRow("absent") << "" << QStringList{t, f};
    // Any text containing TRUE, in upper or lower case, counts as checked, so "is true" becomes
    // FALSE first and TRUE on the next start. Other text counts as unchecked, so "maybe" becomes
    // TRUE first.
    QTest::newRow("contains true") << "VALUE=\"is true\"" << QStringList{f, t};
    QTest::newRow("other text") << "VALUE=\"maybe\"" << QStringList{t, f};
}

// Through the view, behind a proxy: each edit start flips the value and
// leaves no editor open.
void tst_KivDravoGui_ItemDelegate::checkBoxFlipsOnEachEditStart()
{
    QFETCH(QString, value);
    QFETCH(QStringList, after);
    // Declared before the view, so the view and its delegate are destroyed while the model they
    // use still exists.
    EditFixture fixture(QStringLiteral("VIEWTYPE=\"CHECKBOX\" ") + value, QString(), true);
    TestView view;
    view.setModel(fixture.shown);
    KivDravoGui_ItemDelegate* delegate = new KivDravoGui_ItemDelegate(&view);
    view.setItemDelegate(delegate);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    for (int start = 0; start < after.size(); ++start) {
        // The result is not checked because the cell opens no editor. The flip is done by the time
        // the call returns, so the next line reads the value without waiting.
        view.startEditing(fixture.index());
        QCOMPARE(fixture.value(), after.at(start));
        QCOMPARE(fixture.model.writes.size(), start + 1);
        QCOMPARE(fixture.model.writes.last().first, fixture.source());
        QVERIFY(!view.isEditing());
        QVERIFY(view.viewport()->findChildren<QLineEdit*>().isEmpty());
        QVERIFY(view.viewport()->findChildren<QComboBox*>().isEmpty());
        QVERIFY(!delegate->getItemEditor());
    }
    // The flipped value differs from the old one, so the unchanged path must not have been taken.
    QVERIFY(m_messages.isEmpty());
}

void tst_KivDravoGui_ItemDelegate::commitWritesOnlyChanges_data()
{
    QTest::addColumn<QString>("attributes");
    QTest::addColumn<QString>("entered");
    QTest::addColumn<bool>("proxied");
    QTest::addColumn<QString>("message"); // the "No Change" message, or none when written

    QTest::newRow("text box unchanged") << "VIEWTYPE=\"TEXTBOX\" VALUE=\"8\"" << "8" << false
                                        << "No Change [ 8 = 8 ]\n";
    QTest::newRow("text box changed, behind proxy") << "VIEWTYPE=\"TEXTBOX\" VALUE=\"8\"" << "57" << true
                                                    << QString();
    // The comparison is case-sensitive, so abc to ABC is written, although flags such as
    // IS_EDITABLE ignore case.
    QTest::newRow("text box, letter case is a change") << "VIEWTYPE=\"TEXTBOX\" VALUE=\"abc\"" << "ABC" << false
                                                       << QString();
    QTest::newRow("text box emptied") << "VIEWTYPE=\"TEXTBOX\" VALUE=\"abc\"" << "" << false << QString();
    QTest::newRow("text box, UTF-8 unchanged")
        << "VIEWTYPE=\"TEXTBOX\" VALUE=\"\xc2\xb5s\"" << QStringLiteral("\u00b5s") << true
        << QStringLiteral("No Change [ \u00b5s = \u00b5s ]\n");
    QTest::newRow("text box, UTF-8 changed") << "VIEWTYPE=\"TEXTBOX\" VALUE=\"\xc2\xb5s\""
                                             << QStringLiteral("\u2192 \u00fc") << false << QString();
    QTest::newRow("drop-down, same entry") << "VIEWTYPE=\"DROPDOWN\" VALUE=\"Even\"" << "Even" << false
                                           << "No Change [ Even = Even ]\n";
    QTest::newRow("drop-down, other entry, behind proxy") << "VIEWTYPE=\"DROPDOWN\" VALUE=\"Even\"" << "Odd"
                                                          << true << QString();
    // Mark is not one of the choices, so this shows that an editable box commits its text and not
    // just a listed entry.
    QTest::newRow("editable drop-down, typed text")
        << "VIEWTYPE=\"DROPDOWN\" VALUE=\"Even\" IS_EDITABLE=\"TRUE\"" << "Mark" << false << QString();
}

void tst_KivDravoGui_ItemDelegate::commitWritesOnlyChanges()
{
    QFETCH(QString, attributes);
    QFETCH(QString, entered);
    QFETCH(bool, proxied);
    QFETCH(QString, message);
    EditFixture fixture(attributes,
                        choicesXml({QStringLiteral("None"), QStringLiteral("Even"), QStringLiteral("Odd")}),
                        proxied);
    const QString before = fixture.value();

    std::unique_ptr<QWidget> editor(fixture.createEditor());
    QVERIFY(editor);
    fixture.delegate.setEditorData(editor.get(), fixture.index());
    if (QLineEdit* line = qobject_cast<QLineEdit*>(editor.get())) {
        QCOMPARE(line->text(), before);
        // setText() clears the line edit's modified flag, so the write expected here must come
        // from comparing the text with the value and cannot depend on that flag alone.
        line->setText(entered);
    } else {
        QComboBox* combo = qobject_cast<QComboBox*>(editor.get());
        QVERIFY(combo);
        // The list opens as soon as editing starts.
        QVERIFY(combo->view()->isVisible());
        combo->hidePopup();
        if (combo->isEditable())
            combo->setEditText(entered);
        else
            combo->setCurrentIndex(combo->findText(entered));
    }
    // Model and index are the ones the view would pass. Behind the proxy the write has to travel
    // through it and arrive with the source index.
    fixture.delegate.setModelData(editor.get(), fixture.shown, fixture.index());

    if (message.isEmpty()) {
        QCOMPARE(fixture.model.writes.size(), 1);
        QCOMPARE(fixture.model.writes.first().first, fixture.source());
        QCOMPARE(fixture.model.writes.first().second.toString(), entered);
        // Reads the document itself, which shows that the base model accepted the write that was
        // recorded.
        QCOMPARE(fixture.value(), entered);
        QVERIFY(m_messages.isEmpty());
    } else {
        QVERIFY(fixture.model.writes.isEmpty());
        QCOMPARE(fixture.value(), before);
        // Exactly one message is expected, with both the old and the new text and the line break
        // at its end.
        QCOMPARE(m_messages, QStringList{message});
    }
}

void tst_KivDravoGui_ItemDelegate::editorThatDoesNotFitWritesNothing_data()
{
    QTest::addColumn<QString>("attributes");
    // Names the widget passed to the delegate: a line edit, a combo box, or none for a null
    // pointer.
    QTest::addColumn<QString>("editor");
    QTest::addColumn<bool>("withModel");
    QTest::newRow("no model") << "VIEWTYPE=\"TEXTBOX\" VALUE=\"8\"" << "line edit" << false;
    QTest::newRow("no editor for a text box") << "VIEWTYPE=\"TEXTBOX\" VALUE=\"8\"" << "none" << true;
    QTest::newRow("combo box for a text box") << "VIEWTYPE=\"TEXTBOX\" VALUE=\"8\"" << "combo box" << true;
    QTest::newRow("no editor for a drop-down") << "VIEWTYPE=\"DROPDOWN\" VALUE=\"8\"" << "none" << true;
    QTest::newRow("line edit for a drop-down") << "VIEWTYPE=\"DROPDOWN\" VALUE=\"8\"" << "line edit" << true;
    // Nothing to read from an editor: the value stays rather than being emptied.
    QTest::newRow("button cell") << "VIEWTYPE=\"BUTTON\" VALUE=\"Run\"" << "line edit" << true;
    QTest::newRow("plain cell") << "VALUE=\"8\"" << "line edit" << true;
}

void tst_KivDravoGui_ItemDelegate::editorThatDoesNotFitWritesNothing()
{
    QFETCH(QString, attributes);
    QFETCH(QString, editor);
    QFETCH(bool, withModel);
    EditFixture fixture(attributes, QString(), true);
    std::unique_ptr<QWidget> widget;
    if (editor == QLatin1String("line edit"))
        widget.reset(new QLineEdit(QStringLiteral("changed")));
    else if (editor == QLatin1String("combo box"))
        widget.reset(new QComboBox);
    const QString before = fixture.value();

    // Called with the same unsuitable or null widget first, since a view fills an editor before it
    // reads it back.
    fixture.delegate.setEditorData(widget.get(), fixture.index());
    fixture.delegate.setModelData(widget.get(), withModel ? fixture.shown : nullptr, fixture.index());
    QVERIFY(fixture.model.writes.isEmpty());
    QCOMPARE(fixture.value(), before);
    // There is no "No Change" message either, so the delegate must give up before it compares any
    // values.
    QVERIFY(m_messages.isEmpty());
}

void tst_KivDravoGui_ItemDelegate::comboInViewClosesAndIsForgotten_data()
{
    QTest::addColumn<bool>("pick");
    QTest::newRow("closed with Escape") << false;
    QTest::newRow("entry picked") << true;
}

// A drop-down edited through the view behind a proxy: the list opens at
// once; a pick writes the value and closes the editor in one step, Escape
// closes it without writing. Either way the delegate forgets it.
void tst_KivDravoGui_ItemDelegate::comboInViewClosesAndIsForgotten()
{
    QFETCH(bool, pick);
    EditFixture fixture(QStringLiteral("VIEWTYPE=\"DROPDOWN\" VALUE=\"Even\""),
                        choicesXml({QStringLiteral("None"), QStringLiteral("Even"), QStringLiteral("Odd")}), true);
    TestView view;
    view.setModel(fixture.shown);
    KivDravoGui_ItemDelegate* delegate = new KivDravoGui_ItemDelegate(&view);
    view.setItemDelegate(delegate);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    QVERIFY(view.startEditing(fixture.index()));
    QTRY_VERIFY(delegate->getItemEditor());
    // Guarded, so the later deletion by the view can be observed without touching a dead pointer.
    QPointer<QComboBox> combo = qobject_cast<QComboBox*>(delegate->getItemEditor());
    QVERIFY(combo);
    QCOMPARE(combo->parentWidget(), view.viewport());
    QVERIFY(combo->view()->isVisible());

    if (pick) {
        // The list opens on Even, the second of None, Even and Odd, so one step down reaches Odd.
        QTest::keyClick(combo->view(), Qt::Key_Down);
        QTest::keyClick(combo->view(), Qt::Key_Return);
        // Checked without waiting, because the value has to be written while the key press is
        // still being handled.
        QCOMPARE(fixture.value(), QStringLiteral("Odd"));
        QCOMPARE(fixture.model.writes.size(), 1);
        QCOMPARE(fixture.model.writes.first().first, fixture.source());
    } else {
        // The first Escape closes the list, the second the editor.
        QTest::keyClick(combo->view(), Qt::Key_Escape);
        QTRY_VERIFY(!combo->view()->isVisible());
        QTest::keyClick(combo, Qt::Key_Escape);
        QVERIFY(!view.isEditing());
        QCOMPARE(fixture.value(), QStringLiteral("Even"));
        QVERIFY(fixture.model.writes.isEmpty());
    }
    // The view deletes the editor later; the delegate never hands it out deleted.
    QTRY_VERIFY(!combo);
    QVERIFY(!delegate->getItemEditor());
    QVERIFY(!view.isEditing());
}

// A click on a text-box cell opens a line edit after the edit delay; the
// typed text reaches the document when Enter is pressed.
void tst_KivDravoGui_ItemDelegate::textBoxEditedThroughTheView()
{
    EditFixture fixture(QStringLiteral("VIEWTYPE=\"TEXTBOX\" VALUE=\"48\""), QString(), true);
    KivDravoGui_TreeView view;
    view.setModel(fixture.shown);
    view.setItemDelegate(new KivDravoGui_ItemDelegate(&view));
    view.resize(400, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    const QRect cell = view.visualRect(fixture.index());
    QVERIFY(cell.isValid());
    // visualRect() gives viewport coordinates, so the click has to go to the viewport and not to
    // the view.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTRY_COMPARE(view.viewport()->findChildren<QLineEdit*>().size(), 1);
    QLineEdit* editor = view.viewport()->findChildren<QLineEdit*>().first();
    QTRY_VERIFY(editor->hasFocus());
    QCOMPARE(editor->text(), QStringLiteral("48"));
    // The line edit has to fill exactly the cell's rectangle.
    QCOMPARE(editor->geometry(), cell);

    // The result is 100 and not 48100, because the editor opens with its old text selected and
    // typing replaces it.
    QTest::keyClicks(editor, QStringLiteral("100"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(fixture.value(), QStringLiteral("100"));
    QCOMPARE(fixture.model.writes.size(), 1);
    QCOMPARE(fixture.model.writes.first().first, fixture.source());
    QTRY_VERIFY(view.viewport()->findChildren<QLineEdit*>().isEmpty());
}

namespace {

// A value of \a length bytes of digits and letters, in a pattern that shows where a copy was cut.
std::string patternOf(std::size_t length)
{
    // Each character is repeated seven times, so one round is 252 bytes long and a length of 10
    // gives 0000000111. The value is plain ASCII, with one byte for each character.
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string value;
    // The loop appends whole rounds of 36 * 7 bytes and can run past the length by less than one
    // round, so this much room avoids a second allocation even for very long values.
    value.reserve(length + 36 * 7);
    while (value.size() < length) {
        for (const char* digit = digits; *digit; ++digit)
            value.append(7, *digit);
    }
    value.resize(length);
    return value;
}

// Decimal megabytes, 200,000,000 bytes. The product fits into 32 bits, so it does not overflow on
// any platform where unsigned int has that width.
const std::size_t k200MB = 200u * 1000u * 1000u;

// How an open editor is left.
enum class Leaving { Enter, Tab, FocusOut, Escape };

// The third argument matters just for FocusOut, where another widget has to take the focus. The
// other ways send a key to the editor.
void leave(QWidget* editor, Leaving how, QWidget* elsewhere)
{
    switch (how) {
    case Leaving::Enter: QTest::keyClick(editor, Qt::Key_Return); break;
    case Leaving::Tab: QTest::keyClick(editor, Qt::Key_Tab); break;
    case Leaving::FocusOut: elsewhere->setFocus(Qt::MouseFocusReason); break;
    case Leaving::Escape: QTest::keyClick(editor, Qt::Key_Escape); break;
    }
}

// A tree view in a window beside a line edit that can take the focus, over a fixture's cell.
struct EditingWindow
{
    // The layout makes the view and the line edit children of the window, which deletes them. The
    // fixture is not owned and must outlive this object, so tests declare it first.
    explicit EditingWindow(EditFixture& fixture)
    {
        auto* layout = new QVBoxLayout(&window);
        view = new TestView;
        elsewhere = new QLineEdit;
        layout->addWidget(view);
        layout->addWidget(elsewhere);
        view->setModel(fixture.shown);
        view->setItemDelegate(new KivDravoGui_ItemDelegate(view));
        window.resize(400, 300);
    }

    QWidget window;
    TestView* view = nullptr;
    QLineEdit* elsewhere = nullptr;
};

} // namespace

void tst_KivDravoGui_ItemDelegate::untouchedTextBoxKeepsTheValue_data()
{
    QTest::addColumn<qulonglong>("length");
    QTest::addColumn<QByteArray>("text"); // the value when not empty, else a pattern of the length
    QTest::addColumn<int>("leaving");
    QTest::addColumn<bool>("deleteLast"); // the user deletes the last character held

    // The first three lengths lie one below, at and one above the 32,767 characters a line edit
    // holds. The last is far beyond it.
    const QList<QPair<const char*, qulonglong>> lengths{
        {"32,766", 32766}, {"32,767", 32767}, {"32,768", 32768}, {"200 MB", k200MB}};
    const QList<QPair<const char*, Leaving>> ways{
        {"Enter", Leaving::Enter}, {"Tab", Leaving::Tab}, {"focus out", Leaving::FocusOut},
        {"Escape", Leaving::Escape}};
    // Combines each length with each way of leaving, which gives 16 rows.
    for (const auto& length : lengths) {
        for (const auto& way : ways)
            QTest::addRow("%s bytes, %s", length.first, way.first)
                << length.second << QByteArray() << int(way.second) << false;
    }
    // A change the user makes is written, even to a value the editor could not hold whole.
    QTest::newRow("32,768 bytes, last held character deleted")
        << qulonglong(32768) << QByteArray() << int(Leaving::Enter) << true;
    // The line edit displays control characters as spaces.
    QTest::newRow("line feed and tab, Enter") << qulonglong(0) << QByteArray("one\ntwo\tthree") << int(Leaving::Enter)
                                              << false;
}

// A text box whose value the line edit holds only in part (it keeps 32,767
// characters) or shows otherwise (control characters as spaces) writes
// nothing back unless the user changed the text, however the editor is left:
// the document keeps every byte.
void tst_KivDravoGui_ItemDelegate::untouchedTextBoxKeepsTheValue()
{
    QFETCH(qulonglong, length);
    QFETCH(QByteArray, text);
    QFETCH(int, leaving);
    QFETCH(bool, deleteLast);

    EditFixture fixture(QStringLiteral("VIEWTYPE=\"TEXTBOX\" VALUE=\"\""), QString(), true);
    std::string value = text.isEmpty() ? patternOf(length) : text.toStdString();
    // Set on the element and not in the XML text, because an XML parser may turn line feeds and
    // tabs in an attribute into spaces. It also keeps the write log empty.
    fixture.variable()->setAttribute(KivDravoXML::ATTR_VALUE, value.c_str());
    EditingWindow editing(fixture);
    editing.window.show();
    // The window has to be active, or the editor would not get the keyboard focus that the
    // following steps wait for.
    QVERIFY(QTest::qWaitForWindowActive(&editing.window));

    QVERIFY(editing.view->startEditing(fixture.index()));
    QLineEdit* editor = editing.view->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    QTRY_VERIFY(editor->hasFocus());
    // For 32,768 bytes this is 32,767, and for a shorter value its whole length. The value is
    // ASCII, so bytes and characters count alike.
    const std::size_t held = std::min<std::size_t>(value.size(), std::size_t(editor->maxLength()));
    QCOMPARE(editor->text(), QString::fromStdString(value.substr(0, held)));

    if (deleteLast) {
        // End drops the selection first. Backspace alone would delete the whole selected text.
        QTest::keyClick(editor, Qt::Key_End);
        QTest::keyClick(editor, Qt::Key_Backspace);
        // From here on the expected value is what the editor held, less one character. The part
        // that never fitted into the editor is lost by such a change.
        value = value.substr(0, held - 1);
    }
    const QPointer<QLineEdit> open(editor);
    leave(editor, Leaving(leaving), editing.elsewhere);
    QTRY_VERIFY(!open); // closed, and deleted by the view

    const char* kept = fixture.variable()->getAttribute(KivDravoXML::ATTR_VALUE);
    QVERIFY(kept);
    // The lengths are compared first, so that memcmp() below reads within both buffers.
    QCOMPARE(std::strlen(kept), value.size());
    QVERIFY(std::memcmp(kept, value.data(), value.size()) == 0);
    // Checks the log as well, because writing the same bytes back would leave the value equal and
    // go unnoticed above.
    QCOMPARE(fixture.model.writes.size(), deleteLast ? 1 : 0);
}

void tst_KivDravoGui_ItemDelegate::longDropDownValueKeptOrReplacedWhole_data()
{
    QTest::addColumn<qulonglong>("length");
    QTest::addColumn<bool>("editable");
    QTest::addColumn<int>("pick"); // rows down from the value's entry, or -1 for Escape
    QTest::addColumn<bool>("valueKept");

    QTest::newRow("200 MB, its entry picked") << qulonglong(k200MB) << false << 0 << true;
    QTest::newRow("200 MB, Escape") << qulonglong(k200MB) << false << -1 << true;
    QTest::newRow("200 MB, another entry picked") << qulonglong(k200MB) << false << 1 << false;
    QTest::newRow("70,000 bytes, editable, its entry picked") << qulonglong(70000) << true << 0 << true;
    QTest::newRow("70,000 bytes, its entry picked") << qulonglong(70000) << false << 0 << true;
}

// A drop-down whose value is too long to be shown whole lists its start;
// picking that entry again, or leaving, keeps the value's bytes, and another
// entry replaces it.
void tst_KivDravoGui_ItemDelegate::longDropDownValueKeptOrReplacedWhole()
{
    QFETCH(qulonglong, length);
    QFETCH(bool, editable);
    QFETCH(int, pick);
    QFETCH(bool, valueKept);

    // The one choice is Odd. The value set below is not among the choices and so becomes an extra
    // entry in front of it.
    EditFixture fixture(QStringLiteral("VIEWTYPE=\"DROPDOWN\" VALUE=\"\"%1").arg(
                            editable ? QStringLiteral(" IS_EDITABLE=\"TRUE\"") : QString()),
                        choicesXml({QStringLiteral("Odd")}));
    const std::string value = patternOf(length);
    fixture.variable()->setAttribute(KivDravoXML::ATTR_VALUE, value.c_str());
    EditingWindow editing(fixture);
    editing.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&editing.window));

    QVERIFY(editing.view->startEditing(fixture.index()));
    QComboBox* combo = editing.view->viewport()->findChild<QComboBox*>();
    QVERIFY(combo);
    QTRY_VERIFY(combo->view()->isVisible());
    // Entry 0 is the start of the long value and entry 1 is Odd, so a pick of 0 keeps the value
    // and a pick of 1 moves to Odd.
    QCOMPARE(combo->count(), 2);
    QCOMPARE(combo->currentIndex(), 0);
    const QString shown = combo->itemText(0);
    // One more than the limit, because the ellipsis is added after the shown part of the value.
    QVERIFY(shown.size() <= KivDravoGui_ItemDelegate::kShownValueBytes + 1);
    QVERIFY(shown.endsWith(QChar(0x2026)));
    // Without the ellipsis the entry must be an exact beginning of the value.
    QCOMPARE(shown.chopped(1), QString::fromStdString(value.substr(0, shown.size() - 1)));

    if (pick < 0) {
        // The first Escape closes the open list, and the second one, sent to the box itself,
        // closes the editor.
        QTest::keyClick(combo->view(), Qt::Key_Escape);
        QTRY_VERIFY(!combo->view()->isVisible());
        QTest::keyClick(combo, Qt::Key_Escape);
    } else {
        for (int i = 0; i < pick; ++i)
            QTest::keyClick(combo->view(), Qt::Key_Down);
        QTest::keyClick(combo->view(), Qt::Key_Return);
        // An editable box stays open after the pick in the list and needs a Return of its own to
        // finish editing.
        if (editable)
            QTest::keyClick(combo, Qt::Key_Return);
    }
    QTRY_VERIFY(!editing.view->isEditing());

    const char* kept = fixture.variable()->getAttribute(KivDravoXML::ATTR_VALUE);
    QVERIFY(kept);
    if (valueKept) {
        QCOMPARE(std::strlen(kept), value.size());
        QVERIFY(std::memcmp(kept, value.data(), value.size()) == 0);
        // The shortened text in the box differs from the value, so a plain comparison would write
        // it and cut the value. No write may happen when the value's own entry is picked.
        QVERIFY(fixture.model.writes.isEmpty());
    } else {
        // The new entry replaces all of the old bytes.
        QCOMPARE(QByteArray(kept), QByteArray("Odd"));
    }
}

// Supplies main() with an application object and runs the private slots as tests. The moc file is
// included below because the class with Q_OBJECT is declared in this source file and not in a
// header.
QTEST_MAIN(tst_KivDravoGui_ItemDelegate)
#include "tst_KivDravoGui_ItemDelegate.moc"
