// The e-mail page on large folders, from the user's action in the real main window to the
// result on screen, each side by side with a bare peer (mailfolders_bare: the sqlite3 C
// library alone doing the same rows' work on a copy of the same database):
//   (a) clicking the folder node of an InBox of 50,000 until its first message is shown in
//       the reading pane;  bare: the folder's rows in list order + the first message file;
//   (b) selecting 1,000 messages and pressing Delete until the list shows the rest;
//       bare: the 1,000 rows' folder updated in one transaction;
//   (c) Empty Trash of 10,000 until the list and the count show it empty, and on until the
//       files are gone (they go in the background);  bare: the rows deleted, the files unlinked.
// Rounds alternate; medians; the longest stall of the window's event loop during each action
// (a 5 ms timer) and the load average are printed with the figures.
// Usage: bench_mailfolders [rounds [tenth]]   (run under QT_QPA_PLATFORM=offscreen or Xvfb)
#include "LoadAverage.h"
#include "StallMeter.h"
#include "core/mail/MailFileSweeper.h"
#include "core/mail/MailFolders.h"
#include "core/mail/MailStore.h"
#include "core/store/TDataMod.h"
#include "support/ProgramFixture.h"
#include "ui/mail/TEmailPage.h"
#include "ui/widgets/DbGrid.h"
#include "ui/shell/TMnForm.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <unistd.h>

using namespace Orvo;
using Orvo::Bench::loadAverage;
using Orvo::Bench::StallMeter;

namespace {

int InboxCount = 50000;
int MoveCount = 1000;
int TrashCount = 10000;
constexpr qint64 TrashFirst = 200001; // RecordNums of the Trash's messages

/// Addresses in an order unlike the rows' own, so the list's order is the index's work.
QString addressOf(qint64 number)
{
    return QStringLiteral("u%1@example.org").arg((number * 7919) % 100003, 6, 10, QLatin1Char('0'));
}

QByteArray messageOf(qint64 number)
{
    QByteArray raw = "From: Sender <" + addressOf(number).toUtf8()
        + ">\r\nTo: me@example.org\r\nSubject: Message " + QByteArray::number(number)
        + "\r\nDate: Fri, 11 Dec 2026 08:30:00 +0100\r\nMIME-Version: 1.0\r\n"
          "Content-Type: text/plain; charset=utf-8\r\n\r\n";
    while (raw.size() < 2000)
        raw += "The quick brown fox jumps over the lazy dog, again and again and again.\r\n";
    return raw;
}

bool addMessages(Store::Database &db, const QString &mail, const QString &folder, qint64 first, int count)
{
    QSqlQuery query(db.connection());
    if (!query.exec(QStringLiteral("BEGIN")))
        return false;
    query.prepare(QStringLiteral("INSERT INTO email (RecordNum, MailCategory, SenderName, SenderAddress, "
                                 "MailDate, MailTime, Subject) VALUES (?, ?, 'Sender', ?, '2026-12-11', "
                                 "'08:30:00', ?)"));
    for (qint64 number = first; number < first + count; ++number) {
        query.addBindValue(number);
        query.addBindValue(folder);
        query.addBindValue(addressOf(number));
        query.addBindValue(QStringLiteral("Message %1").arg(number));
        if (!query.exec())
            return false;
        QFile file(mail + Mail::MailStore::fileName(number));
        if (!file.open(QIODevice::WriteOnly) || file.write(messageOf(number)) < 0)
            return false;
    }
    return query.exec(QStringLiteral("COMMIT"));
}

double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double worst(const QList<double> &values)
{
    return values.isEmpty() ? 0 : *std::max_element(values.begin(), values.end());
}

QString joined(const QList<double> &values)
{
    QStringList texts;
    for (double value : values)
        texts << QString::number(value, 'f', 1);
    return texts.join(QStringLiteral(", "));
}

void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Timing {
    double ms = 0;      // to the result on screen
    double laterMs = 0; // to the end of the background work, when there is one
    double stallMs = 0;
};

/// Runs `act` from the window's event loop as a user's event would, then waits for
/// `background` (when given) to report its end; the stall meter runs throughout.
Timing timed(const std::function<void()> &act, QObject *background = nullptr, const char *endSignal = nullptr)
{
    StallMeter stalls;
    stalls.start();
    wait(30);
    Timing timing;
    QElapsedTimer clock;
    QEventLoop loop;
    bool waiting = false;
    QMetaObject::Connection ended;
    if (background)
        ended = QObject::connect(background, endSignal, &loop, SLOT(quit()));
    QTimer::singleShot(0, &loop, [&] {
        clock.start();
        act();
        timing.ms = double(clock.nsecsElapsed()) / 1e6;
        waiting = background != nullptr;
        if (!waiting)
            loop.quit();
    });
    loop.exec();
    timing.laterMs = double(clock.nsecsElapsed()) / 1e6;
    QObject::disconnect(ended);
    wait(30);
    timing.stallMs = stalls.stop();
    return timing;
}

/// One run of the bare peer; its "ms" (and "rows_ms") lines, or nothing on failure.
QMap<QString, double> bare(const QStringList &arguments, const QString &expect)
{
    ::sync(); // the files just copied for it must not be its commit's to flush
    QProcess process;
    process.start(QStringLiteral(ORVO_MAILFOLDERS_BARE), arguments);
    process.waitForFinished(600000);
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    QMap<QString, double> result;
    if (process.exitCode() != 0 || !out.contains(expect)) {
        std::fprintf(stderr, "bare %s failed: %s %s\n", qPrintable(arguments.value(0)), qPrintable(out),
                     process.readAllStandardError().constData());
        return result;
    }
    for (const QString &line : out.split(QLatin1Char('\n'))) {
        const QStringList parts = line.split(QLatin1Char(' '));
        if (parts.size() == 2 && parts[0].endsWith(QLatin1String("ms")))
            result.insert(parts[0], parts[1].toDouble());
    }
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(3, QString::fromLocal8Bit(argv[1]).toInt()) : 3;
    // A tenth of every count, to try the benchmark itself out quickly.
    if (argc > 2 && QByteArray(argv[2]) == "tenth") {
        InboxCount /= 10;
        MoveCount /= 10;
        TrashCount /= 10;
    }
    std::printf("bench_mailfolders: InBox of %d, move of %d, Trash of %d; %d rounds; load before: %s\n",
                InboxCount, MoveCount, TrashCount, rounds, qPrintable(loadAverage()));
    std::fflush(stdout);

    Test::ProgramFixture fixture;
    if (!fixture.isValid()) {
        std::fprintf(stderr, "%s\n", qPrintable(fixture.error()));
        return 1;
    }
    // Only the Empty Trash question is expected; it is answered OK each round.
    fixture.prompter.onFault = [](const QString &message) { qWarning("%s", qPrintable(message)); };
    Store::Database &db = fixture.data().db();
    const QString mail = fixture.context().path(QStringLiteral("Mail/"));
    QDir().mkpath(mail);
    if (!addMessages(db, mail, QStringLiteral("InBox"), 1, InboxCount)) {
        std::fprintf(stderr, "cannot fill the InBox\n");
        return 1;
    }
    const QString dbFile =
        fixture.dataFolder() + QLatin1Char('/') + QString::fromLatin1(Store::Database::FileName);
    QTemporaryDir scratch;
    const QString copy = scratch.filePath(QStringLiteral("bare.sqlite"));
    const auto copyDatabase = [&] {
        QSqlQuery checkpoint(db.connection());
        checkpoint.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(copy + suffix);
        return QFile::copy(dbFile, copy);
    };

    Ui::TMnForm window(fixture.context());
    window.resize(1280, 900);
    window.show();
    window.pages()->setCurrentIndex(3);
    auto *page = window.findChild<Ui::TEmailPage *>(QStringLiteral("MlTabSheet"));
    auto *tree = page->findChild<QTreeWidget *>(QStringLiteral("MlTreeView"));
    auto *list = page->findChild<Ui::DbGrid *>(QStringLiteral("MlDBListView"));
    auto *pane = page->findChild<QTextEdit *>(QStringLiteral("MlRichEdit"));
    auto *count = page->findChild<QLabel *>(QStringLiteral("MlLblEmailsNum"));
    auto *emptyTrash = page->findChild<QAbstractButton *>(QStringLiteral("BtnEmptyTrash"));
    wait(200);
    const auto node = [tree](const QString &name) {
        return tree->findItems(name, Qt::MatchExactly).value(0);
    };
    const auto clickFolder = [&](const QString &name) {
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node(name)).center());
    };
    // What the user sees change: the list, the count and the reading pane, painted.
    const auto paint = [&] {
        list->viewport()->repaint();
        count->repaint();
        pane->viewport()->repaint();
    };

    // (a) Opening the InBox.
    QList<double> openOurs, openStall, openBare;
    for (int round = 0; round < rounds; ++round) {
        if (copyDatabase())
            openBare << bare({"open", copy, mail, "InBox"}, QStringLiteral("rows %1").arg(InboxCount))
                            .value(QStringLiteral("ms"));
        clickFolder(QStringLiteral("Sent"));
        wait(50);
        const Timing t = timed([&] {
            clickFolder(QStringLiteral("InBox"));
            paint();
        });
        if (count->text() != QString::number(InboxCount)
            || !pane->toPlainText().startsWith(QStringLiteral("From:")))
            std::fprintf(stderr, "open: the InBox was not shown (%s)\n", qPrintable(count->text()));
        openOurs << t.ms;
        openStall << t.stallMs;
    }

    // (b) Selecting 1,000 messages and pressing Delete.
    QList<double> moveOurs, moveStall, moveBare;
    for (int round = 0; round < rounds; ++round) {
        if (copyDatabase())
            moveBare << bare({"move", copy, "InBox", QString::number(MoveCount), "Trash"},
                             QStringLiteral("rows %1").arg(MoveCount))
                            .value(QStringLiteral("ms"));
        clickFolder(QStringLiteral("InBox"));
        list->setFocus();
        wait(50);
        const Timing t = timed([&] {
            // As a click on the first row and a Shift+click on the thousandth make it.
            const QModelIndex last = list->model().index(MoveCount - 1, 0);
            list->selectionModel()->select(QItemSelection(list->model().index(0, 0), last),
                                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            list->selectionModel()->setCurrentIndex(last, QItemSelectionModel::NoUpdate);
            QTest::keyClick(list, Qt::Key_Delete);
            paint();
        });
        if (count->text() != QString::number(InboxCount - MoveCount))
            std::fprintf(stderr, "move: the count shows %s\n", qPrintable(count->text()));
        moveOurs << t.ms;
        moveStall << t.stallMs;
        QSqlQuery back(db.connection());
        back.exec(QStringLiteral("UPDATE email SET MailCategory = 'InBox' WHERE MailCategory = 'Trash'"));
        clickFolder(QStringLiteral("Sent"));
    }

    // (c) Emptying a Trash of 10,000.
    QList<double> emptyOurs, emptyFiles, emptyStall, emptyBareRows, emptyBare;
    const QString bareMail = scratch.filePath(QStringLiteral("Mail"));
    for (int round = 0; round < rounds; ++round) {
        if (!addMessages(db, mail, QStringLiteral("Trash"), TrashFirst, TrashCount)) {
            std::fprintf(stderr, "cannot fill the Trash\n");
            return 1;
        }
        QDir(bareMail).removeRecursively();
        QDir().mkpath(bareMail);
        for (qint64 number = TrashFirst; number < TrashFirst + TrashCount; ++number)
            QFile::copy(mail + Mail::MailStore::fileName(number),
                        bareMail + QLatin1Char('/') + Mail::MailStore::fileName(number));
        if (copyDatabase()) {
            const QMap<QString, double> b =
                bare({"empty", copy, bareMail}, QStringLiteral("rows %1 files %1").arg(TrashCount));
            emptyBareRows << b.value(QStringLiteral("rows_ms"));
            emptyBare << b.value(QStringLiteral("ms"));
        }
        clickFolder(QStringLiteral("Sent"));
        clickFolder(QStringLiteral("Trash"));
        ::sync(); // nor for ours the Trash's files just written
        wait(50);
        if (!emptyTrash->isEnabled() || count->text() != QString::number(TrashCount)) {
            QSqlQuery rows(db.connection());
            rows.exec(QStringLiteral("SELECT MailCategory, COUNT(*) FROM email GROUP BY 1"));
            QStringList folders;
            while (rows.next())
                folders << rows.value(0).toString() + QLatin1Char(' ') + rows.value(1).toString();
            std::fprintf(stderr, "empty: the Trash is not shown (%s, %s; %s)\n", qPrintable(count->text()),
                         qPrintable(tree->currentItem() ? tree->currentItem()->text(0) : QString()),
                         qPrintable(folders.join(QStringLiteral(", "))));
            return 1;
        }
        fixture.prompter.answers.enqueue(Platform::Prompter::Button::Ok);
        Mail::MailFileSweeper &sweeper = page->folders().fileSweeper();
        const Timing t = timed(
            [&] {
                emptyTrash->click();
                paint();
            },
            &sweeper, SIGNAL(idle()));
        int left = 0;
        for (qint64 number = TrashFirst; number < TrashFirst + TrashCount; ++number)
            left += QFile::exists(mail + Mail::MailStore::fileName(number)) ? 1 : 0;
        if (count->text() != QLatin1String("0") || list->model().rowCount() != 0 || left != 0)
            std::fprintf(stderr, "empty: count %s, %d rows, %d files left\n", qPrintable(count->text()),
                         list->model().rowCount(), left);
        emptyOurs << t.ms;
        emptyFiles << t.laterMs;
        emptyStall << t.stallMs;
    }

    std::printf("load after: %s\n", qPrintable(loadAverage()));
    std::printf("%-58s %10s %10s %7s %9s\n", "action (ms, median; rounds in brackets)", "window", "bare",
                "ratio", "stall");
    const auto row = [](const char *what, const QList<double> &ours, const QList<double> &peer,
                        const QList<double> &stall) {
        const double a = median(ours), b = median(peer);
        std::printf("%-58s %10.1f %10.1f %6.2fx %8.0f\n", what, a, b, b > 0 ? a / b : 0, worst(stall));
        std::printf("    window [%s]  bare [%s]  stalls [%s]\n", qPrintable(joined(ours)),
                    qPrintable(joined(peer)), qPrintable(joined(stall)));
    };
    row("(a) open InBox of 50,000 to the first message shown", openOurs, openBare, openStall);
    row("(b) select 1,000 + Delete to the list shown", moveOurs, moveBare, moveStall);
    row("(c) Empty Trash of 10,000 to the list and count shown", emptyOurs, emptyBareRows, emptyStall);
    row("(c') ... to the files gone (bare: rows + unlink)", emptyFiles, emptyBare, emptyStall);
    return 0;
}
