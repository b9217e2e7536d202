// Fetching 2000 mixed messages of about 5 KB from one dovecot as the user gets it: from the
// "Get email" button of the real main window to the end box ("There are no (more) messages
// waiting", which a recording prompter timestamps), against curl retrieving the same messages
// over one connection, each into a file. Alternating, median of the rounds, with the longest
// stall of the window's event loop during the fetch.
// Usage: bench_mail [rounds]   (run under QT_QPA_PLATFORM=offscreen or Xvfb)
#include "LoadAverage.h"
#include "StallMeter.h"
#include "core/mail/MailFetch.h"
#include "core/store/TDataMod.h"
#include "support/MailRig.h"
#include "support/ProgramFixture.h"
#include "support/QuietPrompter.h"
#include "ui/mail/TEmailPage.h"
#include "ui/shell/TMnForm.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QAbstractButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <unistd.h>
#include <cstdio>

using namespace Orvo;

using Orvo::Bench::loadAverage;
using Orvo::Bench::StallMeter;

namespace {

constexpr int MessageCount = 2000;
const QStringList SpamSubjects{"Cheap offer", "WINNER"};
const QStringList SpamAddresses{"@deals.example"};

/// Message i of the mailbox: plain text, text with a base64 attachment, encoded names and
/// subjects, lines starting with a dot; about one in fifty matches a spam line.
QByteArray message(int i)
{
    QByteArray from = QStringLiteral("Sender %1 <sender%1@example.org>").arg(i).toUtf8();
    QByteArray subject = QStringLiteral("Message number %1").arg(i).toUtf8();
    if (i % 3 == 0) {
        from = "=?UTF-8?Q?J=C3=B6rg_M=C3=BCller_" + QByteArray::number(i) + "?= <jm" + QByteArray::number(i)
            + "@example.de>";
        subject = "=?UTF-8?B?" + QStringLiteral("Grüße zum Treffen Nr. %1").arg(i).toUtf8().toBase64() + "?=";
    }
    if (i % 100 == 7)
        subject = "Cheap offer " + QByteArray::number(i);
    if (i % 100 == 57)
        from = "Deals <promo" + QByteArray::number(i) + "@deals.example>";
    QByteArray raw = "From: " + from + "\r\nTo: orvo@example.org\r\nSubject: " + subject
        + "\r\nDate: Fri, 11 Dec 2026 08:" + QByteArray::number(10 + i % 50) + ":00 +0100\r\nMessage-ID: <"
        + QByteArray::number(i) + "@bench.example>\r\nMIME-Version: 1.0\r\n";
    const QByteArray line = "The quick brown fox jumps over the lazy dog, again and again and again.\r\n";
    const QByteArray dotted = "..a line that starts with a dot (doubled on the wire)\r\n";
    if (i % 4 == 1) {
        raw += "Content-Type: multipart/mixed; boundary=\"part-" + QByteArray::number(i) + "\"\r\n\r\n--part-"
            + QByteArray::number(i) + "\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n";
        for (int k = 0; k < 12; ++k)
            raw += k == 5 ? dotted : line;
        QByteArray attachment(2400, '\0');
        for (int k = 0; k < attachment.size(); ++k)
            attachment[k] = char((k * 31 + i) & 0xff);
        raw += "--part-" + QByteArray::number(i) + "\r\nContent-Type: application/octet-stream; name=\"data"
            + QByteArray::number(i) + ".bin\"\r\nContent-Transfer-Encoding: base64\r\n"
            + "Content-Disposition: attachment; filename=\"data" + QByteArray::number(i) + ".bin\"\r\n\r\n";
        const QByteArray encoded = attachment.toBase64();
        for (qsizetype k = 0; k < encoded.size(); k += 76)
            raw += encoded.mid(k, 76) + "\r\n";
        raw += "--part-" + QByteArray::number(i) + "--\r\n";
    } else {
        raw += "Content-Type: text/plain; charset=utf-8\r\n\r\n";
        for (int k = 0; raw.size() < 5000; ++k)
            raw += k % 17 == 3 ? dotted : line;
    }
    return raw;
}

int spamCount()
{
    int count = 0;
    for (int i = 1; i <= MessageCount; ++i)
        count += (i % 100 == 7 || i % 100 == 57) ? 1 : 0;
    return count;
}

bool seed(Test::PopRig &pop)
{
    pop.removeAll();
    for (int i = 1; i <= MessageCount; ++i) {
        if (!pop.addMessage(message(i)))
            return false;
    }
    // A user's mail waits on the server's disk. Freshly written files that never reached
    // the disk cost the server almost nothing to delete at QUIT, which would flatter
    // whichever side ran first after seeding.
    ::sync();
    return true;
}

double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

/// curl over one connection: every message into a file, then (when deleting) DELE for all and
/// QUIT. Seconds, or 0 on failure.
double curlSeconds(Test::PopRig &pop, bool deleting)
{
    QTemporaryDir out;
    QProcess curl;
    const QString login = Test::PopRig::user() + QStringLiteral(":") + Test::PopRig::password();
    const QString all = QStringLiteral("pop3://%1/[1-%2]").arg(pop.server()).arg(MessageCount);
    QStringList arguments{"-s", "-u", login, all, "-o", out.path() + "/m#1"};
    if (deleting)
        arguments << "--next"
                  << "-s"
                  << "-u" << login << "-X"
                  << "DELE"
                  << "-I" << all;
    QElapsedTimer timer;
    timer.start();
    curl.start(QStringLiteral("curl"), arguments);
    curl.waitForFinished(600000);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    const int files = int(QDir(out.path()).entryList(QDir::Files).size());
    if (curl.exitCode() != 0 || files != MessageCount) {
        std::fprintf(stderr, "curl failed: exit %d, %d files\n", curl.exitCode(), files);
        return 0;
    }
    return seconds;
}

/// Notes every box and question and when the end box came; a question (none is expected)
/// is answered No.
class StopwatchPrompter final : public Test::QuietPrompter {
public:
    QElapsedTimer *clock = nullptr;
    QStringList shown;
    qint64 endBoxNs = -1;

    void show(Kind, const QString &text) override
    {
        if (text == QLatin1String("There are no (more) messages waiting") && endBoxNs < 0)
            endBoxNs = clock->nsecsElapsed();
        shown << text;
    }
    Button ask(Kind, const QString &text, Buttons) override
    {
        shown << text;
        return Button::No;
    }
};

struct WindowRun {
    double seconds = 0; // to the end box
    double stallMs = 0;
    int rows = 0;
};

/// One fetch through the main window's e-mail page, in a program folder of its own.
WindowRun windowRun(Test::PopRig &pop, bool leaveOnServer)
{
    Test::ProgramFixture fixture;
    StopwatchPrompter prompter;
    const AppContext &context = fixture.context();
    AppContext own{context.programFolder, context.registry,    context.data,     prompter,     context.clock,
                   context.opener,        context.printTarget, context.language, context.setup};
    Store::TDataMod &data = fixture.data();
    Store::Table &accounts = data.MlAcctTbl();
    (void)accounts.append();
    (void)accounts.setValue("PopServer", pop.server());
    (void)accounts.setValue("PopUserName", Test::PopRig::user());
    (void)accounts.setValue("PopPassword", Test::PopRig::password());
    (void)accounts.post();
    Store::SettingsRecord &settings = data.settings();
    settings.setLine(Store::Setting::LeaveOnServer, leaveOnServer ? "Yes" : "No");
    for (int k = 0; k < SpamSubjects.size(); ++k)
        settings.setLine(int(Store::Setting::SpamSubjects) + k, SpamSubjects[k]);
    for (int k = 0; k < SpamAddresses.size(); ++k)
        settings.setLine(int(Store::Setting::SpamAddresses) + k, SpamAddresses[k]);
    QString error;
    (void)settings.save(error);

    Ui::TMnForm window(own);
    window.resize(1024, 700);
    window.show();
    window.pages()->setCurrentIndex(3);
    auto *page = window.findChild<Ui::TEmailPage *>(QStringLiteral("MlTabSheet"));
    auto *get = window.findChild<QAbstractButton *>(QStringLiteral("MlBtnGetNewMail"));
    // The account dialog is accepted as it opens, on the only account.
    page->execDialog = [](QWidget *) { return true; };
    // The spam lines' 500 ms pauses are a deliberate wait, not transfer time.
    page->fetch().spamPauseMs = 0;
    QEventLoop settle;
    QTimer::singleShot(200, &settle, &QEventLoop::quit);
    settle.exec();

    QEventLoop done;
    QObject::connect(&page->fetch(), &Mail::MailFetch::ended, &done, &QEventLoop::quit);
    QElapsedTimer clock;
    prompter.clock = &clock;
    StallMeter stalls;
    stalls.start();
    clock.start();
    get->click();
    done.exec();
    WindowRun run;
    run.stallMs = stalls.stop();
    run.seconds = double(prompter.endBoxNs) / 1e9;
    QSqlQuery count(data.db().connection());
    count.exec(QStringLiteral("SELECT COUNT(*) FROM email"));
    count.next();
    run.rows = count.value(0).toInt();
    const int files = int(QDir(fixture.context().path(QStringLiteral("Mail"))).entryList(QDir::Files).size());
    const int expected = MessageCount - spamCount();
    if (prompter.shown != QStringList{QStringLiteral("There are no (more) messages waiting")}
        || run.rows != expected || files != expected) {
        std::fprintf(stderr, "fetch failed: %s; %d rows, %d files\n", qPrintable(prompter.shown.join(" / ")),
                     run.rows, files);
        run.seconds = 0;
    }
    return run;
}

void compare(Test::PopRig &pop, int rounds, bool deleting)
{
    QList<double> curl, ours, stalls;
    QStringList loads;
    for (int round = 0; round < rounds; ++round) {
        loads << loadAverage();
        if (!seed(pop))
            return;
        curl << curlSeconds(pop, deleting);
        if (deleting && !pop.messages().isEmpty())
            std::printf("  [curl left %d messages on the server]\n", int(pop.messages().size()));
        if (!seed(pop))
            return;
        const WindowRun run = windowRun(pop, !deleting);
        ours << run.seconds;
        stalls << run.stallMs;
        if (deleting && !pop.messages().isEmpty())
            std::printf("  [the window's fetch left %d messages on the server]\n",
                        int(pop.messages().size()));
    }
    const double curlMedian = median(curl);
    const double oursMedian = median(ours);
    const auto list = [](const QList<double> &values, const char *format) {
        QStringList texts;
        for (double value : values)
            texts << QString::asprintf(format, value);
        return texts.join(QStringLiteral(", "));
    };
    std::printf("%s (load average before each round: %s)\n",
                deleting ? "Deleted on the server (the default)" : "Leave On Server ticked",
                qPrintable(loads.join(QStringLiteral(" | "))));
    std::printf("  curl, one connection, into files%s:  %s s -> median %.2f s (%.0f messages/s)\n",
                deleting ? ", DELE all + QUIT" : "", qPrintable(list(curl, "%.2f")), curlMedian,
                curlMedian > 0 ? MessageCount / curlMedian : 0);
    std::printf("  window, Get email to the end box:    %s s -> median %.2f s (%.0f messages/s)\n",
                qPrintable(list(ours, "%.2f")), oursMedian, oursMedian > 0 ? MessageCount / oursMedian : 0);
    std::printf("  window rate / curl rate: %.2fx; longest event-loop stall per round: %s ms (worst %.0f)\n",
                oursMedian > 0 ? curlMedian / oursMedian : 0, qPrintable(list(stalls, "%.0f")),
                stalls.isEmpty() ? 0 : *std::max_element(stalls.begin(), stalls.end()));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 3;
    Test::PopRig pop;
    QString error;
    if (!pop.start(error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    std::printf("bench_mail: %d mixed messages of ~5 KB (%d of them spam) from dovecot, %d rounds\n",
                MessageCount, spamCount(), rounds);
    compare(pop, rounds, true);
    compare(pop, rounds, false);
    return 0;
}
