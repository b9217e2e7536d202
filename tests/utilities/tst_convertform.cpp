/*
 * Tests the unit conversion dialog the way a user drives it, through the ConvertWindow fixture.
 * The fixture owns a ScriptedPrompter and a TConvertForm built on it, and reaches the controls by
 * object name. Each test makes a fresh fixture and types through key events, so the form's input
 * filtering and edit handling run as they would for a person. The prompter records every message
 * instead of showing a modal box, so tests can count errors and check their kind. The cases cover
 * the start state, one conversion per category, category switches, and an emptied quantity box.
 */
#include "support/Mnemonics.h"
#include "support/ScriptedPrompter.h"
#include "ui/utilities/TConvertForm.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using Orvo::Platform::Prompter;
using Orvo::Test::ScriptedPrompter;
using Orvo::Ui::TConvertForm;

namespace {

// The prompter is declared before the form because the form is built on it. Members are
// constructed in declaration order, so the prompter exists first and is destroyed after the form.
struct ConvertWindow {
    ScriptedPrompter prompter;
    TConvertForm form{prompter};

    // A missing control stops the run with its name, rather than returning null for a later
    // dereference.
    template <typename T = QWidget>
    T *get(const char *name)
    {
        auto *widget = form.findChild<T *>(QString::fromLatin1(name));
        if (!widget)
            qFatal("no control %s", name);
        return widget;
    }
    QComboBox *from() { return get<QComboBox>("CmBxFromUnits"); }
    QComboBox *to() { return get<QComboBox>("CmBxToUnits"); }
    QLineEdit *quantity() { return get<QLineEdit>("EditFrom"); }
    QString result() { return get<QLineEdit>("EditResult")->text(); }
    // Selecting everything first makes the typed text replace what was there. An empty string is
    // sent as a Delete, which leaves the box empty through a real key event.
    void type(const QString &text)
    {
        quantity()->selectAll();
        if (text.isEmpty())
            QTest::keyClick(quantity(), Qt::Key_Delete);
        else
            QTest::keyClicks(quantity(), text);
    }
};

} // namespace

class TestConvertForm : public QObject {
    Q_OBJECT
private slots:
    void startState();
    void conversions_data();
    void conversions();
    void categorySwitchResets();
    void emptiedQuantityKeepsResult();
    void emptiedAndLeftBoxConvertsNothingNew();
    void enterCloses();
};

void TestConvertForm::startState()
{
    ConvertWindow w;
    // The title, with its four leading spaces, and the window size are compared exactly.
    QCOMPARE(w.form.windowTitle(), QStringLiteral("    Orvo Convert"));
    QCOMPARE(w.form.size(), QSize(390, 201));
    QCOMPARE(w.get<QGroupBox>("RadioGroup1")->title(), QStringLiteral("Measure"));
    QStringList captions;
    for (const char *name : {"RBtnArea", "RBtnDistance", "RBtnTemp", "RBtnVolume", "RBtnWeight"})
        captions << Orvo::Test::plainText(w.get<QRadioButton>(name)->text());
    QCOMPARE(captions, (QStringList{"Area", "Distance", "Temperature", "Volume", "Weight / Mass"}));
    QVERIFY(w.get<QRadioButton>("RBtnArea")->isChecked());
    // The area category starts with 9 units, while the lists show up to 14 items before scrolling.
    QCOMPARE(w.from()->count(), 9);
    QCOMPARE(w.from()->currentText(), QStringLiteral("Acres"));
    QCOMPARE(w.to()->currentText(), QStringLiteral("Acres"));
    QCOMPARE(w.from()->maxVisibleItems(), 14);
    // The quantity starts as "0.00" while the result starts empty: nothing is converted until an
    // edit or a unit change.
    QCOMPARE(w.quantity()->text(), QStringLiteral("0.00"));
    QCOMPARE(w.result(), QString());
    QVERIFY(w.get<QLineEdit>("EditResult")->isReadOnly());
    auto *exit = w.get<QPushButton>("BtnExit");
    QVERIFY(exit->isDefault());
    QCOMPARE(exit->accessibleName(), QStringLiteral("Exit"));

    // No sign: quantities start at zero.
    w.type("-5");
    // The minus key is refused, so "-5" leaves only "5".
    QCOMPARE(w.quantity()->text(), QStringLiteral("5"));
}

// Each row names the category radio button by object name, the two units by their visible text,
// the typed quantity and the exact result text. The rows also pin the result formatting: plain
// integers such as "3" and "212", up to fifteen significant digits as in "0.111111111111111", and
// a capital-E exponent as in "2.471044E-8".
void TestConvertForm::conversions_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("shown");
    QTest::newRow("acres to square feet") << "RBtnArea"
                                          << "Acres"
                                          << "Feet (SQ)"
                                          << "1"
                                          << "43559.66";
    QTest::newRow("square feet to square yards") << "RBtnArea"
                                                 << "Feet (SQ)"
                                                 << "Yards (SQ)"
                                                 << "1"
                                                 << "0.111111111111111";
    QTest::newRow("square centimeters to acres") << "RBtnArea"
                                                 << "Centimeters (SQ)"
                                                 << "Acres"
                                                 << "1"
                                                 << "2.471044E-8";
    QTest::newRow("square miles to square centimeters") << "RBtnArea"
                                                        << "Miles (SQ)"
                                                        << "Centimeters (SQ)"
                                                        << "2"
                                                        << "51799760000";
    QTest::newRow("yards to feet") << "RBtnDistance"
                                   << "Yards"
                                   << "Feet"
                                   << "1"
                                   << "3";
    QTest::newRow("feet to miles") << "RBtnDistance"
                                   << "Feet"
                                   << "Miles"
                                   << "1"
                                   << "0.000189393939393939";
    QTest::newRow("boiling water") << "RBtnTemp"
                                   << "Celsius (Centigrade)"
                                   << "Fahrenheit"
                                   << "100"
                                   << "212";
    QTest::newRow("freezing water") << "RBtnTemp"
                                    << "Fahrenheit"
                                    << "Celsius (Centigrade)"
                                    << "32"
                                    << "0";
    // The input cannot take a sign, but a result can be negative: 0 Kelvin shows -273.15.
    QTest::newRow("absolute zero") << "RBtnTemp"
                                   << "Kelvin"
                                   << "Celsius (Centigrade)"
                                   << "0"
                                   << "-273.15";
    QTest::newRow("teaspoons to tablespoons") << "RBtnVolume"
                                              << "Teaspoons"
                                              << "Tablespoons"
                                              << "4.5"
                                              << "1.5";
    QTest::newRow("gallons to liters") << "RBtnVolume"
                                       << "Gallons (US)"
                                       << "Liters"
                                       << "2"
                                       << "7.570824";
    QTest::newRow("pounds to kilograms") << "RBtnWeight"
                                         << "Pounds"
                                         << "Kilograms"
                                         << "10"
                                         << "4.535924";
    QTest::newRow("same unit") << "RBtnWeight"
                               << "Tons (Long)"
                               << "Tons (Long)"
                               << "12.25"
                               << "12.25";
}

void TestConvertForm::conversions()
{
    QFETCH(QString, category);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, quantity);
    QFETCH(QString, shown);
    ConvertWindow w;
    // Set as assistive technology or the arrow keys do, without a click.
    w.get<QRadioButton>(category.toLatin1().constData())->setChecked(true);
    w.from()->setCurrentIndex(w.from()->findText(from));
    w.to()->setCurrentIndex(w.to()->findText(to));
    w.type(quantity);
    QCOMPARE(w.result(), shown);
    // Changing a unit converts again at once.
    w.to()->setCurrentIndex(w.to()->findText(from));
    QCOMPARE(w.result(), QLocale::c().toString(quantity.toDouble(), 'g', 15));
    // No valid conversion in the table may raise any message.
    QVERIFY(w.prompter.shown.isEmpty());
}

void TestConvertForm::categorySwitchResets()
{
    ConvertWindow w;
    QTest::mouseClick(w.get<QRadioButton>("RBtnVolume"), Qt::LeftButton);
    // Indices 5 and 13 need the volume category to have at least 14 units.
    w.from()->setCurrentIndex(5);
    w.to()->setCurrentIndex(13);
    w.type("27");
    QVERIFY(!w.result().isEmpty());
    // Switching to temperature reloads both lists with its 3 units, selects the first in each,
    // resets the quantity to "0.00" and clears the result.
    QTest::mouseClick(w.get<QRadioButton>("RBtnTemp"), Qt::LeftButton);
    QCOMPARE(w.from()->count(), 3);
    QCOMPARE(w.from()->currentIndex(), 0);
    QCOMPARE(w.to()->currentIndex(), 0);
    QCOMPARE(w.quantity()->text(), QStringLiteral("0.00"));
    QCOMPARE(w.result(), QString());
    w.to()->setCurrentIndex(2);
    // A unit change alone converts the reset quantity of 0, so a result appears although nothing
    // was typed.
    QCOMPARE(w.result(), QStringLiteral("273.15"));
}

void TestConvertForm::emptiedQuantityKeepsResult()
{
    ConvertWindow w;
    // Area stays selected; converting from the first unit to the fourth, 10 gives "4.046863".
    w.to()->setCurrentIndex(3);
    w.type("10");
    const QString before = w.result();
    QCOMPARE(before, QStringLiteral("4.046863"));
    // Emptying the box leaves the last result in place and raises exactly one prompt, of the Error
    // kind.
    w.type("");
    QCOMPARE(w.result(), before);
    QCOMPARE(w.prompter.log.size(), 1);
    QCOMPARE(w.prompter.log.first().kind, Prompter::Kind::Error);
}

void TestConvertForm::emptiedAndLeftBoxConvertsNothingNew()
{
    // In the window, by keyboard: the box emptied, then left (as the error box takes the focus).
    ConvertWindow w;
    // The window must be shown and active before focus and Tab moves take effect.
    w.form.show();
    QVERIFY(QTest::qWaitForWindowActive(&w.form));
    w.to()->setCurrentIndex(3);
    w.quantity()->setFocus();
    w.type("10");
    const QString before = w.result();
    QCOMPARE(before, QStringLiteral("4.046863"));
    // Ctrl+A and Backspace empty the box through the keyboard, then Tab moves the focus away. The
    // box gets back the last good quantity, formatted as "10.00". The result stays unchanged, and
    // the log still holds a single prompt, so leaving the emptied box raises no second error.
    QTest::keyClick(w.quantity(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w.quantity(), Qt::Key_Backspace);
    QTest::keyClick(w.quantity(), Qt::Key_Tab);
    QVERIFY(!w.quantity()->hasFocus());
    QCOMPARE(w.result(), before);
    QCOMPARE(w.quantity()->text(), QStringLiteral("10.00"));
    QCOMPARE(w.prompter.log.size(), 1);
    // Typing again converts again.
    w.quantity()->setFocus();
    w.type("20");
    // 20 gives 8.093726, twice the earlier result to the shown precision, so conversion resumes
    // normally.
    QCOMPARE(w.result(), QStringLiteral("8.093726"));
}

void TestConvertForm::enterCloses()
{
    ConvertWindow w;
    w.form.show();
    QVERIFY(QTest::qWaitForWindowActive(&w.form));
    // The first radio button holds the focus when the window opens.
    QVERIFY(w.get<QRadioButton>("RBtnArea")->hasFocus());
    w.quantity()->setFocus();
    w.type("3");
    // Exit is the default button, so Return in the quantity box closes the dialog as Accepted.
    QTest::keyClick(w.quantity(), Qt::Key_Return);
    QVERIFY(!w.form.isVisible());
    QCOMPARE(w.form.result(), int(QDialog::Accepted));
}

QTEST_MAIN(TestConvertForm)
#include "tst_convertform.moc"
