// The year at a glance: where each day falls, how long February is, the colours of
// Sundays and today, and the grid of twelve months, all without a window.
#include "core/organizer/YearCalendarLayout.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

using Orvo::Organizer::YearCalendarLayout;

// Each private slot runs as one test. A slot ending in _data supplies the rows that the same-named
// slot fetches with QFETCH.
class TestYearCalendarLayout final : public QObject {
    Q_OBJECT

private slots:
    // February has 29 days in years divisible by 4, except centuries not divisible by 400. So 1900
    // and 2100 get 28 while 2000 and 2400 get 29.
    void leapYears_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("februaryDays");
        QTest::newRow("1900 century") << 1900 << 28;
        QTest::newRow("2000 divisible by 400") << 2000 << 29;
        QTest::newRow("2024 divisible by 4") << 2024 << 29;
        QTest::newRow("2026 ordinary") << 2026 << 28;
        QTest::newRow("2100 century") << 2100 << 28;
        QTest::newRow("2400 divisible by 400") << 2400 << 29;
    }

    void leapYears()
    {
        QFETCH(int, year);
        QFETCH(int, februaryDays);
        QCOMPARE(YearCalendarLayout::daysInMonth(year, 2), februaryDays);
        // A null today marks no day. 7 and 16 are the digit width and line height in pixels.
        const YearCalendarLayout layout(year, QDate(), 7, 16);
        // Index 1 is February. Its day count and the number of its last day both equal the month's
        // length.
        QCOMPARE(layout.months()[1].days.size(), februaryDays);
        QCOMPARE(layout.months()[1].days.last().day, februaryDays);
    }

    void firstDayColumn_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("column");
        // Columns run from Sunday 0 to Saturday 6, so Thursday is 4.
        QTest::newRow("1 Jan 1998 Thursday") << 1998 << 1 << 4;
        QTest::newRow("1 Mar 2000 Wednesday") << 2000 << 3 << 3;
        QTest::newRow("1 Feb 2026 Sunday") << 2026 << 2 << 0;
        QTest::newRow("1 Aug 2026 Saturday") << 2026 << 8 << 6;
        QTest::newRow("1 Mar 2100 Monday") << 2100 << 3 << 1;
    }

    void firstDayColumn()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, column);
        // The static helper and the built layout must agree on where the month begins.
        QCOMPARE(YearCalendarLayout::firstColumn(year, month), column);
        const YearCalendarLayout layout(year, QDate(), 7, 16);
        const auto &days = layout.months()[month - 1].days;
        QCOMPARE(days.first().column, column);
        // Week 0 is the month's first row. In the loop below, QDate::dayOfWeek gives 1 for Monday
        // up to 7 for Sunday, so modulo 7 moves Sunday to column 0 and leaves Monday to Saturday
        // at 1 to 6.
        QCOMPARE(days.first().week, 0);
        // Every day sits in the column of its weekday, Sunday first.
        for (const auto &day : days)
            QCOMPARE(day.column, QDate(year, month, day.day).dayOfWeek() % 7);
    }

    void coloursMarkSundaysAndToday()
    {
        const QDate today(2026, 12, 13); // a Sunday: today's blue wins
        const YearCalendarLayout layout(2026, today, 7, 16);
        const auto &december = layout.months()[11].days;
        // Days are indexed from 0, so index 12 is 13 December and index 13 is Monday 14 December.
        QCOMPARE(december[12].colour, YearCalendarLayout::TodayColour);
        QCOMPARE(december[5].colour, YearCalendarLayout::SundayColour); // 6 December
        QCOMPARE(december[4].colour, YearCalendarLayout::DayColour);    // Saturday 5
        QCOMPARE(december[13].colour, YearCalendarLayout::DayColour);
        // The same date given as today for a layout of 2025 must leave every December day without
        // today's colour.
        const YearCalendarLayout otherYear(2025, today, 7, 16);
        for (const auto &day : otherYear.months()[11].days)
            QVERIFY(day.colour != YearCalendarLayout::TodayColour);
    }

    void monthsTileFourByThreeWithTheirGaps()
    {
        const int digit = 7, line = 16;
        const YearCalendarLayout layout(2026, QDate(), digit, line);
        const auto &months = layout.months();
        QCOMPARE(months.size(), 12);
        // Seven columns, each two digits wide, plus six gaps between them. With digit 7 that is 98
        // pixels plus six gaps.
        const int monthWidth = 7 * 2 * digit + 6 * YearCalendarLayout::DayColumnGap;
        QCOMPARE(months[0].rect.width(), monthWidth);
        // QRect::right() is left() + width() - 1, so subtracting one more leaves the blank pixels
        // between neighbouring rects.
        QCOMPARE(months[1].rect.left() - months[0].rect.right() - 1, YearCalendarLayout::MonthColumnGap);
        QCOMPARE(months[4].rect.top() - months[0].rect.bottom() - 1, YearCalendarLayout::MonthRowGap);
        // Month 4 (May) starts the second row under January, so four months share a row. December
        // shares its row's top with September.
        QCOMPARE(months[4].rect.left(), months[0].rect.left());
        QCOMPARE(months[11].rect.top(), months[8].rect.top());
        const auto &days = months[0].days; // January 2026 starts on Thursday
        // 1 and 2 January are Thursday and Friday, neighbours in the same week row.
        QCOMPARE(days[1].rect.left() - days[0].rect.right() - 1, YearCalendarLayout::DayColumnGap);
        QCOMPARE(days[3].rect.top(), days[2].rect.bottom() + 1); // Sat 3 to Sun 4: next line, no gap
        QVERIFY(QRect(QPoint(0, 0), layout.size()).contains(months[11].rect));
        QCOMPARE(months[0].initials.size(), 7);
    }

    void weekdayInitialsStartOnSunday()
    {
        const QStringList initials = YearCalendarLayout::weekdayInitials();
        QCOMPARE(initials.size(), 7);
        // Each initial is the first letter of the system locale's short day name, from Sunday
        // through Saturday.
        QCOMPARE(initials.first(), QLocale::system().dayName(Qt::Sunday, QLocale::ShortFormat).left(1));
        QCOMPARE(initials.last(), QLocale::system().dayName(Qt::Saturday, QLocale::ShortFormat).left(1));
    }

    void paintingUsesTheLayoutColours()
    {
        const YearCalendarLayout layout(2026, QDate(2026, 12, 13), 8, 16);
        QImage image(layout.size(), QImage::Format_RGB32);
        // Unpainted pixels stay white, so any colour found later was drawn by the layout.
        image.fill(Qt::white);
        QPainter painter(&image);
        QFont font;
        font.setPixelSize(12);
        // Without smoothing every inked pixel is the layout's own colour, whichever font the
        // machine has; a smoothed stem of a thin font may blend every pixel with the paper.
        font.setStyleStrategy(QFont::NoAntialias);
        layout.paint(painter, font);
        painter.end();
        // Two rows from the top, above January's centre, the layout paints its background colour.
        QCOMPARE(image.pixelColor(layout.months()[0].rect.center().x(), 2), YearCalendarLayout::Background);
        QCOMPARE(image.pixelColor(0, layout.size().height() / 2), QColor(Qt::black)); // the frame
        // Scans every pixel of the rect, with right and bottom edges included, and stops at the
        // first exact colour match.
        auto hasInk = [&](const QRect &rect, const QColor &colour) {
            for (int y = rect.top(); y <= rect.bottom(); ++y)
                for (int x = rect.left(); x <= rect.right(); ++x)
                    if (image.pixelColor(x, y) == colour)
                        return true;
            return false;
        };
        const auto &december = layout.months()[11].days;
        QVERIFY(hasInk(december[12].rect, YearCalendarLayout::TodayColour));
        QVERIFY(hasInk(december[5].rect, YearCalendarLayout::SundayColour));
        // Saturday 5 December must carry no Sunday colour, so the Sunday ink found above belongs
        // to its own day only.
        QVERIFY(!hasInk(december[4].rect, YearCalendarLayout::SundayColour));
    }
};

QTEST_MAIN(TestYearCalendarLayout)
#include "tst_yearcalendarlayout.moc"
