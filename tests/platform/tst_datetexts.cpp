// Dates and times as every place of the suite writes them, through the one formatter, under
// several locales: fixed formats stay fixed, the rest follow the locale with a full year.
#include "core/platform/DateTexts.h"

#include <QtTest>

using namespace Orvo;
using Place = Platform::DateTexts::Place;

class TestDateTexts final : public QObject {
    Q_OBJECT

private slots:
    void eachPlaceHasOneFormat_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QString>("entryDate");
        QTest::addColumn<QString>("entryTime");
        QTest::addColumn<QString>("entryAfternoon");
        QTest::newRow("C") << QLocale::c() << "13 Dec 2026"
                           << "13 Dec 2026"
                           << "08:00"
                           << "14:05";
        QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates) << "12/13/2026"
                               << "12/13/2026"
                               << "8:00 AM"
                               << "2:05 PM";
        QTest::newRow("en_GB") << QLocale(QLocale::English, QLocale::UnitedKingdom) << "13/12/2026"
                               << "13/12/2026"
                               << "08:00"
                               << "14:05";
        QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany) << "13.12.2026"
                               << "13.12.2026"
                               << "08:00"
                               << "14:05";
        QTest::newRow("fr_FR") << QLocale(QLocale::French, QLocale::France) << "13/12/2026"
                               << "13/12/2026"
                               << "08:00"
                               << "14:05";
    }

    void eachPlaceHasOneFormat()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, grid);
        QFETCH(QString, entryDate);
        QFETCH(QString, entryTime);
        QFETCH(QString, entryAfternoon);
        const Platform::DateTexts texts(locale);
        const QDate day(2026, 12, 13);
        const QTime morning(8, 0), afternoon(14, 5);

        QCOMPARE(texts.date(day, Place::Grid), grid);
        QCOMPARE(texts.date(day, Place::Entry), entryDate);
        QCOMPARE(texts.time(morning, Place::Entry), entryTime);
        QCOMPARE(texts.time(afternoon, Place::Entry), entryAfternoon);
        // Fixed whatever the locale: the grids' times, letters and the status strip, file lists.
        QCOMPARE(texts.time(morning, Place::Grid), "08:00 am");
        QCOMPARE(texts.time(afternoon, Place::Grid), "02:05 pm");
        QCOMPARE(texts.time(afternoon, Place::Print), "02:05 PM");
        QCOMPARE(texts.date(day, Place::Print), grid);
        QCOMPARE(texts.date(day, Place::Prose), "December 13, 2026");
        QCOMPARE(texts.dateTime(QDateTime(day, afternoon), Place::Stamp), "12/13/2026 02:05 pm");

        // An editor reads back what it writes, to the day and the minute.
        const QLocale entry = texts.localeFor(Place::Entry);
        QCOMPARE(entry.toDate(texts.date(day, Place::Entry), texts.dateFormat(Place::Entry)), day);
        QCOMPARE(entry.toTime(texts.time(afternoon, Place::Entry), texts.timeFormat(Place::Entry)),
                 afternoon);
        // A year is never cut to two digits, so 1998 and 2098 stay apart.
        QVERIFY(texts.date(QDate(1998, 1, 2), Place::Grid).contains("1998"));
        QVERIFY(texts.date(QDate(1998, 1, 2), Place::Entry).contains("1998"));
    }

    void emptyValuesWriteNothing()
    {
        const Platform::DateTexts texts(QLocale::c());
        for (const Place place : {Place::Grid, Place::Print, Place::Entry, Place::Prose, Place::Stamp}) {
            QCOMPARE(texts.date(QDate(), place), QString());
            QCOMPARE(texts.time(QTime(), place), QString());
        }
    }
};

QTEST_GUILESS_MAIN(TestDateTexts)
#include "tst_datetexts.moc"
