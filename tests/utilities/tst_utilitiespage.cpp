/*
 * Data-driven Qt test for the utilities page, checking that each button shows its caption and
 * opens the expected modal window. Each data row gives a push button's object name, its caption,
 * and the object name and title of the window it should open. The test builds the page on a
 * program fixture, finds the button by object name and queues a zero-delay timer that records and
 * closes whatever modal widget is active. It then clicks the button and compares what the timer
 * saw. Finally it checks that no dialog is left as a child of the page.
 */
#include "support/Mnemonics.h"
#include "support/ProgramFixture.h"
#include "ui/utilities/TUtilitiesPage.h"

#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using Orvo::Test::ProgramFixture;
using Orvo::Ui::TUtilitiesPage;

class TestUtilitiesPage : public QObject {
    Q_OBJECT
private slots:
    void buttonsOpenTheirWindows_data();
    void buttonsOpenTheirWindows();
};

void TestUtilitiesPage::buttonsOpenTheirWindows_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("title");
    // Titles are compared exactly, so the leading spaces in this column are part of the expected
    // window title.
    QTest::newRow("loan calculator") << "BtnAmort"
                                     << "Loan Payment Amortization"
                                     << "TLoanCalcForm"
                                     << "    Payment Amortization";
    QTest::newRow("converter") << "BtnConvert"
                               << "Convert  US <--> Metric"
                               << "TConvertForm"
                               << "    Orvo Convert";
}

// Each button opens its window modally and frees it when it closes.
void TestUtilitiesPage::buttonsOpenTheirWindows()
{
    QFETCH(QString, button);
    QFETCH(QString, caption);
    QFETCH(QString, window);
    QFETCH(QString, title);
    ProgramFixture fixture(false);
    TUtilitiesPage page(fixture.context());
    auto *pushButton = page.findChild<QPushButton *>(button);
    QVERIFY(pushButton);
    QCOMPARE(Orvo::Test::plainText(pushButton->text()), caption);

    QString seenName, seenTitle;
    QDate seenDate;
    // The click blocks while the modal window runs its own event loop, so this zero-delay timer
    // fires inside that loop, records the window's name, title and date, and closes it so the
    // click can return.
    QTimer::singleShot(0, [&] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            seenName = modal->objectName();
            seenTitle = modal->windowTitle();
            if (auto *date = modal->findChild<QDateEdit *>("FirstPmtDateEdit"))
                seenDate = date->date();
            modal->close();
        }
    });
    pushButton->click();
    QCOMPARE(seenName, window);
    QCOMPARE(seenTitle, title);
    // Only the loan calculator has the first-payment date edit, and it is expected to start on the
    // fixture clock's today.
    if (window == "TLoanCalcForm")
        QCOMPARE(seenDate, fixture.clock.today());
    // A dialog still parented to the page here would mean the window was closed but not deleted.
    QVERIFY(page.findChildren<QDialog *>().isEmpty());
}

QTEST_MAIN(TestUtilitiesPage)
#include "tst_utilitiespage.moc"
