// The calendar's month and year controls: arrows that never wrap, the ends of the year
// list, the offered years following today, and days clamped to a shorter month.
#include "core/organizer/CalendarNavigator.h"

#include <QSignalSpy>
#include <QtTest>

using Orvo::Organizer::CalendarNavigator;

// Drives CalendarNavigator without a window and checks its date and its two combo indexes after
// each change.
class TestCalendarNavigator final : public QObject {
    Q_OBJECT

private slots:
    void yearsRunFromFirstYearToTenAfterToday()
    {
        // The constructor's date is both today and the first selected date; years run from 1998 to
        // today's year plus ten, 2036, so 2036 - 1998 + 1 = 39 items.
        CalendarNavigator navigator(QDate(2026, 12, 12));
        const QStringList years = navigator.yearItems();
        QCOMPARE(years.first(), "1998");
        QCOMPARE(years.last(), "2036");
        QCOMPARE(years.size(), 39);
        QCOMPARE(navigator.date(), QDate(2026, 12, 12));
        // Indexes are zero-based: 2026 - 1998 = 28, and December is 11.
        QCOMPARE(navigator.yearIndex(), 28);
        QCOMPARE(navigator.monthIndex(), 11);
        QCOMPARE(navigator.lastDate(), QDate(2036, 12, 31));
    }

    void arrows_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QDate>("expected");
        // The month arrows stop at January and December instead of stepping into another year.
        QTest::newRow("month down in January stays")
            << QDate(2026, 1, 20) << "monthDown" << QDate(2026, 1, 20);
        QTest::newRow("month up in December stays") << QDate(2026, 12, 5) << "monthUp" << QDate(2026, 12, 5);
        QTest::newRow("month down mid-year") << QDate(2026, 6, 3) << "monthDown" << QDate(2026, 5, 3);
        QTest::newRow("month up mid-year") << QDate(2026, 6, 3) << "monthUp" << QDate(2026, 7, 3);
        // A day the new month lacks becomes its last day: 31 January 2024 gives 29 February, a
        // leap year, and 31 March 2025 gives 28 February.
        QTest::newRow("month up from 31 January clamps")
            << QDate(2024, 1, 31) << "monthUp" << QDate(2024, 2, 29);
        QTest::newRow("month down from 31 March clamps")
            << QDate(2025, 3, 31) << "monthDown" << QDate(2025, 2, 28);
        // The year arrows stop at the ends of the list, 1998 and 2036.
        QTest::newRow("year down at 1998 stays") << QDate(1998, 4, 2) << "yearDown" << QDate(1998, 4, 2);
        QTest::newRow("year up at last year stays") << QDate(2036, 4, 2) << "yearUp" << QDate(2036, 4, 2);
        QTest::newRow("year down") << QDate(2026, 4, 2) << "yearDown" << QDate(2025, 4, 2);
        QTest::newRow("year up") << QDate(2026, 4, 2) << "yearUp" << QDate(2027, 4, 2);
        QTest::newRow("year up from 29 February clamps")
            << QDate(2024, 2, 29) << "yearUp" << QDate(2025, 2, 28);
        // The day stays 28; landing on a leap year does not move it to the 29th.
        QTest::newRow("year down onto a leap year keeps 29")
            << QDate(2001, 2, 28) << "yearDown" << QDate(2000, 2, 28);
    }

    void arrows()
    {
        QFETCH(QDate, start);
        QFETCH(QString, action);
        QFETCH(QDate, expected);
        // The same today for every row keeps the list at 1998 to 2036.
        CalendarNavigator navigator(QDate(2026, 12, 12));
        QVERIFY(navigator.setDate(start));
        // Made after setDate, the spy counts only the arrow's signal, which comes just when the
        // date really changes.
        QSignalSpy changed(&navigator, &CalendarNavigator::dateChanged);
        if (action == "monthDown")
            navigator.monthDown();
        else if (action == "monthUp")
            navigator.monthUp();
        else if (action == "yearDown")
            navigator.yearDown();
        else
            navigator.yearUp();
        QCOMPARE(navigator.date(), expected);
        QCOMPARE(changed.size(), start == expected ? 0 : 1);
        QCOMPARE(navigator.monthIndex(), expected.month() - 1);
        QCOMPARE(navigator.yearIndex(), expected.year() - 1998);
    }

    void combosKeepTheDayWhereTheMonthHasIt()
    {
        CalendarNavigator navigator(QDate(2026, 3, 31));
        // 2026 is not a leap year, so 31 March clamps to 28 February, and going on to May keeps 28
        // rather than bringing 31 back.
        navigator.setMonthIndex(1);
        QCOMPARE(navigator.date(), QDate(2026, 2, 28));
        navigator.setMonthIndex(4);
        QCOMPARE(navigator.date(), QDate(2026, 5, 28));
        navigator.setYearIndex(0);
        QCOMPARE(navigator.date(), QDate(1998, 5, 28));
        // Index 99 lies past the 39 items and is ignored.
        navigator.setYearIndex(99); // not in the list
        QCOMPARE(navigator.date(), QDate(1998, 5, 28));
    }

    void datesOutsideTheRangeAreRefused()
    {
        CalendarNavigator navigator(QDate(2026, 12, 12));
        // Dates outside 1 January 1998 to 31 December 2036 are refused and the selection stays.
        QVERIFY(!navigator.setDate(QDate(1997, 12, 31)));
        QVERIFY(!navigator.setDate(QDate(2037, 1, 1)));
        QCOMPARE(navigator.date(), QDate(2026, 12, 12));
        QVERIFY(navigator.setDate(QDate(2036, 12, 31)));
    }
};

QTEST_GUILESS_MAIN(TestCalendarNavigator)
#include "tst_calendarnavigator.moc"
