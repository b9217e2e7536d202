// A telephone line with two Class 1 fax modems on it, for tests and benchmarks.
//
// Each modem is libspandsp's T.31 modem behind a pseudo-terminal; a fax program opens the
// terminal as it would a serial port. Dialling from one modem rings the other; dedicated
// numbers answer busy, never answer or have no dial tone. Audio passes between the modems in
// blocks of 160 samples (20 ms) through a short delay, because a line without any delay makes
// the far end miss the training confirmation. The line may run faster than real time: the
// modems only see samples, and the fax programs' own timeouts merely get more generous.
//
// Like a modem set to hang up when DTR drops (AT&D2), a modem whose terminal is closed (by a
// fax program that ends, or is killed, in the middle of a call) hangs up and starts afresh.
//
// Prints "A=<pty>" and "B=<pty>" on stdout once both terminals exist, then runs until SIGTERM,
// SIGINT or the end of its standard input.
#include <spandsp.h>
#include <spandsp/expose.h> // the AT interpreter's mode, to end a page the far end dropped

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <string>
#include <vector>

namespace {

constexpr int kBlock = 160;          // samples in 20 ms at 8 kHz
constexpr int kBlocksPerSecond = 50; // line time

volatile sig_atomic_t g_stop = 0;

void onSignal(int) { g_stop = 1; }

struct Options {
    double speed = 4.0;
    int delayMs = 40;
    std::string busyNumber = "5550100";
    std::string noAnswerNumber = "5550199";
    std::string noDialToneNumber = "5550911";
    bool verbose = false;
};

enum class CallState { Idle, Ringing, Connected };

struct Modem;

struct Line {
    Options options;
    Modem *modems[2] = {nullptr, nullptr};
    CallState state = CallState::Idle;
    int caller = -1;    // index of the modem that dialled
    long ringTicks = 0; // blocks since the last ring
    int ringsSent = 0;
    long noAnswerTicks = -1; // blocks left before a call to the silent number gives up
    int noAnswerCaller = -1;
};

struct Modem {
    int index = 0;
    char name = 'A';
    int master = -1;
    bool terminalOpen = false; // a fax program has the terminal open: DTR is up
    std::string slavePath;
    t31_state_t *t31 = nullptr;
    bool ctsOn = true;
    bool offHook = false;
    long hangupTicks = -1; // blocks until the line tells this modem that the far end hung up
    std::deque<std::vector<int16_t>> delayLine; // audio on its way to the other modem
    Line *line = nullptr;
};

Modem &other(Line &line, const Modem &modem) { return *line.modems[1 - modem.index]; }

void logLine(const Line &line, const char *format, const char *detail, char modemName)
{
    if (line.options.verbose)
        std::fprintf(stderr, "faxline %c: %s %s\n", modemName, format, detail ? detail : "");
}

int atTx(at_state_t *, void *user, const uint8_t *buf, size_t len)
{
    auto *modem = static_cast<Modem *>(user);
    size_t done = 0;
    while (done < len) {
        const ssize_t written = write(modem->master, buf + done, len - done);
        if (written < 0) {
            if (errno == EAGAIN || errno == EINTR) {
                pollfd pfd{modem->master, POLLOUT, 0};
                poll(&pfd, 1, 100);
                continue;
            }
            return -1;
        }
        done += static_cast<size_t>(written);
    }
    return static_cast<int>(len);
}

void endCall(Line &line)
{
    line.state = CallState::Idle;
    line.caller = -1;
    line.ringsSent = 0;
    line.ringTicks = 0;
}

void ring(Line &line)
{
    Modem &callee = *line.modems[1 - line.caller];
    logLine(line, "ring", nullptr, callee.name);
    ++line.ringsSent;
    line.ringTicks = 0;
    t31_call_event(callee.t31, AT_CALL_EVENT_ALERTING);
}

int modemControl(t31_state_t *, void *user, int op, const char *num)
{
    auto *modem = static_cast<Modem *>(user);
    Line &line = *modem->line;
    switch (op) {
    case AT_MODEM_CONTROL_CALL: {
        const std::string number = num ? num : "";
        logLine(line, "dials", number.c_str(), modem->name);
        modem->offHook = true;
        if (number == line.options.noDialToneNumber) {
            modem->offHook = false;
            t31_call_event(modem->t31, AT_CALL_EVENT_NO_DIALTONE);
        } else if (number == line.options.busyNumber || line.state != CallState::Idle
                   || other(line, *modem).offHook) {
            modem->offHook = false;
            t31_call_event(modem->t31, AT_CALL_EVENT_BUSY);
        } else if (number == line.options.noAnswerNumber) {
            line.noAnswerCaller = modem->index;
            line.noAnswerTicks = 10L * kBlocksPerSecond;
        } else {
            line.state = CallState::Ringing;
            line.caller = modem->index;
            ring(line);
        }
        return 0;
    }
    case AT_MODEM_CONTROL_ANSWER:
        if (line.state != CallState::Ringing || line.caller == modem->index)
            return -1;
        logLine(line, "answers", nullptr, modem->name);
        modem->offHook = true;
        line.state = CallState::Connected;
        t31_call_event(modem->t31, AT_CALL_EVENT_ANSWERED);
        t31_call_event(line.modems[line.caller]->t31, AT_CALL_EVENT_CONNECTED);
        return 0;
    case AT_MODEM_CONTROL_HANGUP:
    case AT_MODEM_CONTROL_ONHOOK: {
        if (!modem->offHook && line.noAnswerCaller != modem->index)
            return 0;
        logLine(line, "hangs up", nullptr, modem->name);
        modem->offHook = false;
        modem->hangupTicks = -1;
        if (line.noAnswerCaller == modem->index) {
            line.noAnswerCaller = -1;
            line.noAnswerTicks = -1;
        }
        const bool wasConnected = line.state == CallState::Connected;
        const bool involved = line.state != CallState::Idle;
        if (involved) {
            endCall(line);
            // The far modem first hears the carrier stop, as on a real line, so a page in
            // progress ends there with the modem's usual end-of-data; the call ends after.
            Modem &far = other(line, *modem);
            if (wasConnected && far.offHook)
                far.hangupTicks = kBlocksPerSecond / 2;
        }
        return 0;
    }
    case AT_MODEM_CONTROL_OFFHOOK:
        modem->offHook = true;
        return 0;
    case AT_MODEM_CONTROL_CTS:
        // The modem's buffer for the terminal's data is full (or has room again): stop or
        // resume reading the terminal, so the fax program blocks on its writes.
        modem->ctsOn = num != nullptr;
        return 0;
    default:
        return 0;
    }
}

bool openTerminal(Modem &modem)
{
    modem.master = posix_openpt(O_RDWR | O_NOCTTY);
    if (modem.master < 0 || grantpt(modem.master) != 0 || unlockpt(modem.master) != 0)
        return false;
    const char *path = ptsname(modem.master);
    if (!path)
        return false;
    modem.slavePath = path;
    // Raw from the start; the terminal keeps its settings while the line holds the master.
    // The line does not keep the terminal open itself, so it sees when a program closes it.
    const int slave = open(path, O_RDWR | O_NOCTTY);
    if (slave < 0)
        return false;
    termios tio{};
    tcgetattr(slave, &tio);
    cfmakeraw(&tio);
    tcsetattr(slave, TCSANOW, &tio);
    close(slave);
    fcntl(modem.master, F_SETFL, fcntl(modem.master, F_GETFL) | O_NONBLOCK);
    return true;
}

t31_state_t *startModem(Modem &modem)
{
    t31_state_t *t31 = t31_init(nullptr, atTx, &modem, modemControl, &modem, nullptr, nullptr);
    if (!t31)
        return nullptr;
    t31_set_transmit_on_idle(t31, 1);
    if (modem.line->options.verbose) {
        logging_state_t *logging = t31_get_logging_state(t31);
        span_log_set_level(logging, static_cast<int>(SPAN_LOG_DEBUG) | static_cast<int>(SPAN_LOG_SHOW_TAG));
        span_log_set_tag(logging, modem.name == 'A' ? "A" : "B");
    }
    return t31;
}

// The master reports a hang-up while no program has the terminal open.
void watchTerminal(Modem &modem)
{
    pollfd pfd{modem.master, 0, 0};
    poll(&pfd, 1, 0);
    const bool open = (pfd.revents & POLLHUP) == 0;
    if (open == modem.terminalOpen)
        return;
    modem.terminalOpen = open;
    if (open)
        return;
    // DTR dropped: the call ends (the far end hears it) and the modem is reset.
    logLine(*modem.line, "terminal closed", nullptr, modem.name);
    modemControl(modem.t31, &modem, AT_MODEM_CONTROL_HANGUP, nullptr);
    modem.offHook = false;
    t31_free(modem.t31);
    modem.t31 = startModem(modem);
    if (!modem.t31) {
        std::fprintf(stderr, "faxline: cannot restart the T.31 modem\n");
        std::exit(1);
    }
    modem.ctsOn = true;
    modem.hangupTicks = -1;
    modem.delayLine.clear();
    char stale[512];
    while (read(modem.master, stale, sizeof stale) > 0) {
    }
}

void feedCommands(Modem &modem)
{
    if (!modem.ctsOn)
        return;
    char buffer[512];
    const ssize_t got = read(modem.master, buffer, sizeof buffer);
    if (got > 0)
        t31_at_rx(modem.t31, buffer, static_cast<int>(got));
}

void exchangeAudio(Line &line)
{
    const size_t delayBlocks = static_cast<size_t>(line.options.delayMs / 20);
    for (Modem *modem : line.modems) {
        std::vector<int16_t> block(kBlock, 0);
        const int produced = t31_tx(modem->t31, block.data(), kBlock);
        for (int i = produced; i < kBlock; ++i)
            block[static_cast<size_t>(i)] = 0;
        // Only a call carries sound; an idle modem's tones go nowhere.
        if (line.state != CallState::Connected)
            std::fill(block.begin(), block.end(), 0);
        modem->delayLine.push_back(std::move(block));
    }
    for (Modem *modem : line.modems) {
        if (modem->delayLine.size() <= delayBlocks)
            continue;
        std::vector<int16_t> arriving = std::move(modem->delayLine.front());
        modem->delayLine.pop_front();
        t31_rx(other(line, *modem).t31, arriving.data(), kBlock);
    }
}

void advanceCall(Line &line)
{
    if (line.state == CallState::Ringing) {
        // A ring every 3 s of line time; after eight the caller hears no answer.
        if (++line.ringTicks >= 3L * kBlocksPerSecond) {
            if (line.ringsSent >= 8) {
                Modem &caller = *line.modems[line.caller];
                endCall(line);
                caller.offHook = false;
                t31_call_event(caller.t31, AT_CALL_EVENT_NO_ANSWER);
            } else {
                ring(line);
            }
        }
    }
    for (Modem *modem : line.modems) {
        if (modem->hangupTicks > 0 && --modem->hangupTicks == 0) {
            modem->hangupTicks = -1;
            if (modem->offHook) {
                modem->offHook = false;
                // A modem that loses the carrier while it hands page data to its terminal
                // ends the data (DLE ETX) before it says NO CARRIER.
                const at_state_t &at = modem->t31->at_state;
                if (at.at_rx_mode == AT_MODE_STUFFED && !at.transmit) {
                    const uint8_t endOfData[] = {0x10, 0x03};
                    atTx(nullptr, modem, endOfData, sizeof endOfData);
                }
                t31_call_event(modem->t31, AT_CALL_EVENT_HANGUP);
            }
        }
    }
    if (line.noAnswerTicks > 0 && --line.noAnswerTicks == 0) {
        Modem &caller = *line.modems[line.noAnswerCaller];
        line.noAnswerCaller = -1;
        line.noAnswerTicks = -1;
        caller.offHook = false;
        t31_call_event(caller.t31, AT_CALL_EVENT_NO_ANSWER);
    }
}

void usage()
{
    std::fprintf(stderr,
                 "usage: faxline [--speed N] [--delay-ms MS] [--busy NUMBER] [--no-answer NUMBER]\n"
                 "               [--no-dialtone NUMBER] [--verbose]\n");
}

bool parse(int argc, char **argv, Options &options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--verbose")
            options.verbose = true;
        else if (arg == "--speed" && hasValue)
            options.speed = std::atof(argv[++i]);
        else if (arg == "--delay-ms" && hasValue)
            options.delayMs = std::atoi(argv[++i]);
        else if (arg == "--busy" && hasValue)
            options.busyNumber = argv[++i];
        else if (arg == "--no-answer" && hasValue)
            options.noAnswerNumber = argv[++i];
        else if (arg == "--no-dialtone" && hasValue)
            options.noDialToneNumber = argv[++i];
        else
            return false;
    }
    return options.speed > 0 && options.delayMs >= 0;
}

void addNanoseconds(timespec &at, long nanoseconds)
{
    at.tv_nsec += nanoseconds;
    while (at.tv_nsec >= 1000000000L) {
        at.tv_nsec -= 1000000000L;
        ++at.tv_sec;
    }
}

} // namespace

int main(int argc, char **argv)
{
    Line line;
    if (!parse(argc, argv, line.options)) {
        usage();
        return 2;
    }
    signal(SIGTERM, onSignal);
    signal(SIGINT, onSignal);
    signal(SIGPIPE, SIG_IGN);

    Modem modems[2];
    for (int i = 0; i < 2; ++i) {
        Modem &modem = modems[i];
        modem.index = i;
        modem.name = static_cast<char>('A' + i);
        modem.line = &line;
        line.modems[i] = &modem;
        if (!openTerminal(modem)) {
            std::perror("faxline: pseudo-terminal");
            return 1;
        }
        modem.t31 = startModem(modem);
        if (!modem.t31) {
            std::fprintf(stderr, "faxline: cannot start the T.31 modem\n");
            return 1;
        }
    }
    std::printf("A=%s\nB=%s\n", modems[0].slavePath.c_str(), modems[1].slavePath.c_str());
    std::fflush(stdout);

    fcntl(STDIN_FILENO, F_SETFL, fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
    const long tickNanoseconds = static_cast<long>(20e6 / line.options.speed);
    timespec next{};
    clock_gettime(CLOCK_MONOTONIC, &next);
    while (!g_stop) {
        char scratch[64];
        const ssize_t fromStdin = read(STDIN_FILENO, scratch, sizeof scratch);
        if (fromStdin == 0)
            break;
        for (Modem &modem : modems) {
            watchTerminal(modem);
            feedCommands(modem);
        }
        exchangeAudio(line);
        advanceCall(line);
        addNanoseconds(next, tickNanoseconds);
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
    }
    for (Modem &modem : modems) {
        t31_free(modem.t31);
        close(modem.master);
    }
    return 0;
}
