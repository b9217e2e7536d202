// Dialling a contact through a modem on a real pseudo-terminal: what the modem receives,
// in which order against the pick-up prompt, the five languages, and ports that cannot be
// opened (missing, or held by another program).
#include "core/organizer/Dialler.h"
#include "core/platform/InterfaceLanguage.h"
#include "core/platform/PortMap.h"
#include "core/setup/SetupEditor.h"
#include "core/store/AliasRegistry.h"
#include "core/store/TDataMod.h"
#include "support/ProgramFixture.h"
#include "support/QuietPrompter.h"
#include "ui/organizer/TContactsPage.h"
#include "ui/setup/TSetupForm.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <QSerialPort>
#include <QtTest>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

using namespace Orvo;
using Organizer::Dialler;
using Platform::Prompter;

namespace {

/// The far end of the line: a pseudo-terminal whose master side the test reads.
class ModemLine final {
public:
    // Opens a pseudo-terminal pair. If openpty fails, m_master stays -1 and m_path stays empty;
    // theDeviceChosenInSetupIsDialled and dialsExactlyAndHangsUpAfterThePrompt check path() for
    // that before dialling.
    ModemLine()
    {
        // openpty writes the slave's device path here. Zero-filling means a buffer it never fills
        // reads as an empty string.
        char name[256] = {};
        int slave = -1;
        if (openpty(&m_master, &slave, name, nullptr, nullptr) == 0) {
            m_path = QString::fromLocal8Bit(name);
            ::close(slave); // the dialler opens it by name
            // Non-blocking mode makes read() in received() return at once when nothing is left,
            // instead of stalling the test.
            fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
        }
    }
    // Only the master is ever held; the slave was closed in the constructor.
    ~ModemLine()
    {
        if (m_master >= 0)
            ::close(m_master);
    }
    QString path() const { return m_path; }

    /// Everything the modem has received so far (waits briefly for bytes in flight).
    QByteArray received()
    {
        // Reading drains the master, so each call returns only what arrived since the previous
        // call. In dialsExactlyAndHangsUpAfterThePrompt the box's snapshot takes the dial command,
        // and the later call sees only the hang-up.
        QByteArray all;
        pollfd fd{m_master, POLLIN, 0};
        // Waits up to 300 ms for the first bytes, then 50 ms for each further chunk. It therefore
        // returns soon after the line goes quiet rather than after a fixed delay.
        while (poll(&fd, 1, all.isEmpty() ? 300 : 50) > 0) {
            char buffer[512];
            const ssize_t n = ::read(m_master, buffer, sizeof buffer);
            // Zero or negative covers an empty non-blocking read and any read error; either ends
            // the collection.
            if (n <= 0)
                break;
            all.append(buffer, n);
        }
        return all;
    }

private:
    int m_master = -1;
    QString m_path;
};

/// Records what the modem had received at the moment each box was shown.
class LinePrompter final : public Test::QuietPrompter {
public:
    // line may be null, as in portThatCannotBeOpened; boxes then record an empty byte array and
    // the line is never read.
    explicit LinePrompter(ModemLine *line) : m_line(line) {}
    // One shown box: its kind, its text and the bytes the modem had received before it appeared.
    struct Box {
        Kind kind;
        QString text;
        QByteArray receivedBefore;
    };
    QList<Box> boxes;

    void show(Kind kind, const QString &text) override
    {
        // Taking the snapshot here drains the line. That is what lets a test tell bytes sent
        // before the prompt from bytes sent after it.
        boxes.append({kind, text, m_line ? m_line->received() : QByteArray()});
    }

private:
    // Not owned; the ModemLine must outlive this prompter.
    ModemLine *m_line;
};

} // namespace

class TestDialler final : public QObject {
    Q_OBJECT

private slots:
    // Defaults map COMn to /dev/ttyS(n-1) for COM1 to COM4, and COM5 has none. A registry value
    // replaces a default, and portName takes a zero-based index.
    void portMapDefaultsAndOverrides()
    {
        Test::ProgramFixture fixture(false);
        Platform::PortMap ports(fixture.registry());
        QCOMPARE(ports.devicePath(QStringLiteral("COM1")), QStringLiteral("/dev/ttyS0"));
        QCOMPARE(ports.devicePath(QStringLiteral("COM4")), QStringLiteral("/dev/ttyS3"));
        QVERIFY(ports.devicePath(QStringLiteral("COM5")).isEmpty());
        QString error;
        // ports was built before this value was set, yet the next check sees it. PortMap is
        // expected to read the registry on each lookup.
        QVERIFY(
            fixture.registry().setValue(QStringLiteral("Ports/COM2"), QStringLiteral("/dev/ttyACM0"), error));
        QCOMPARE(ports.devicePath(QStringLiteral("COM2")), QStringLiteral("/dev/ttyACM0"));
        QCOMPARE(Platform::PortMap::portName(3), QStringLiteral("COM4"));
        QVERIFY(Platform::PortMap::portName(4).isEmpty());
    }

    // A device typed in the setup form for one port must be saved on OK and then used by a Dialler
    // built from the registry.
    void theDeviceChosenInSetupIsDialled()
    {
        Test::ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        ModemLine line;
        QVERIFY(!line.path().isEmpty());
        {
            Ui::TSetupForm form(fixture.context());
            form.show();
            auto *port = form.findChild<QComboBox *>(QStringLiteral("SetupComboBoxComPort"));
            auto *device = form.findChild<QComboBox *>(QStringLiteral("SetupComboBoxDevice"));
            QVERIFY(port && device && device->isEditable());
            // Index 2 is COM3, whose default device is /dev/ttyS2.
            port->setCurrentIndex(2);
            QCOMPARE(device->currentText(), QStringLiteral("/dev/ttyS2"));
            // A path the system does not list is typed in.
            device->lineEdit()->selectAll();
            // selectAll before typing makes the pty path replace the default text instead of being
            // appended to it.
            QTest::keyClicks(device->lineEdit(), line.path());
            // Looking at another port and back shows each port's own device.
            port->setCurrentIndex(0);
            QCOMPARE(device->currentText(), QStringLiteral("/dev/ttyS0"));
            port->setCurrentIndex(2);
            QCOMPARE(device->currentText(), line.path());
            // The form is scoped, so OK has saved and the form is gone before the dial.
            form.findChild<QPushButton *>(QStringLiteral("SetupOkBtn"))->click();
            QVERIFY(!form.isVisible());
        }
        Platform::PortMap ports(fixture.registry());
        // COM1 was not edited and keeps its default.
        QCOMPARE(ports.devicePath(QStringLiteral("COM1")), QStringLiteral("/dev/ttyS0"));
        LinePrompter prompter(&line);
        Dialler dialler(ports, prompter);
        // Zero-based: COM3, the port whose device was typed.
        dialler.setPort(2);
        QVERIFY(dialler.dial(QStringLiteral("5551234")));
        // The dial command must reach the modem before the first box; on failure the message shows
        // what arrived, or "no box".
        QVERIFY2(!prompter.boxes.isEmpty() && prompter.boxes.first().receivedBefore.contains("ATDT5551234"),
                 prompter.boxes.isEmpty() ? "no box" : prompter.boxes.first().receivedBefore.constData());
    }

    // Language indices 0 to 4 are English, French, German, Italian and Spanish. dialType 0 is tone
    // and 1 is pulse; spaces, brackets, plus signs, commas and "ext." are expected to be sent
    // unchanged.
    void dialsExactlyAndHangsUpAfterThePrompt_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("dialType");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("prompt");
        QTest::newRow("English tone, extension kept")
            << 0 << 0 << "555-1234 ext. 2"
            << "Pick up phone, wait until number finishes dialing, click OK";
        QTest::newRow("pulse") << 0 << 1 << "(212) 555 0100"
                               << "Pick up phone, wait until number finishes dialing, click OK";
        QTest::newRow("French") << 1 << 0 << "01 42 68 53 00"
                                << "Prenez le telephone";
        QTest::newRow("German") << 2 << 0 << "+49 30 1234"
                                << "Nummer gewählt - Bitte nehmen Sie den Hörer ab und klicken dann auf OK";
        QTest::newRow("Italian") << 3 << 1 << "06 555"
                                 << "Prendere telefono";
        QTest::newRow("Spanish") << 4 << 0 << "91,555"
                                 << "Escoger telefono";
    }

    void dialsExactlyAndHangsUpAfterThePrompt()
    {
        QFETCH(int, language);
        QFETCH(int, dialType);
        QFETCH(QString, number);
        QFETCH(QString, prompt);
        Test::ProgramFixture fixture(false);
        ModemLine line;
        QVERIFY(!line.path().isEmpty());
        QString error;
        // Only COM3 is pointed at the pseudo-terminal.
        QVERIFY(fixture.registry().setValue(QStringLiteral("Ports/COM3"), line.path(), error));
        Platform::PortMap ports(fixture.registry());
        LinePrompter prompter(&line);
        Dialler dialler(ports, prompter);
        dialler.setLanguage(language);
        dialler.setPort(2);
        dialler.setPort(7); // outside COM1 to COM4: the port stays
        dialler.setDialType(dialType);
        QVERIFY(dialler.dial(number));
        QCOMPARE(prompter.boxes.size(), 1);
        QCOMPARE(prompter.boxes[0].kind, Prompter::Kind::Information);
        QCOMPARE(prompter.boxes[0].text, prompt);
        // For the pulse row this is "ATDP(212) 555 0100\r\n": the number verbatim in Latin-1 after
        // the prefix, ending in CR LF.
        const QByteArray command = (dialType == 1 ? "ATDP" : "ATDT") + number.toLatin1() + "\r\n";
        // Exactly the dial command and nothing else before the box, so the hang-up has not been
        // sent yet.
        QCOMPARE(prompter.boxes[0].receivedBefore, command);
        // After the box closes, only the hang-up follows.
        QCOMPARE(line.received(), QByteArray("ATH\r\n"));
        // The port is let go after the call: it can be dialled again at once.
        QVERIFY(dialler.dial(number));
    }

    // Each message is compared exactly, including the doubled spaces before "COM2".
    void portThatCannotBeOpened_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing, English") << 0 << false << "Unable to open COM2";
        QTest::newRow("missing, German")
            << 2 << false
            << "Fehler beim Ansprechen des  COM2 Ports. Bitte überprüfen Sie, ob das Modem richtig "
               "angeschlossen ist und ob keine weitere Kommunikationssoftware aktiv ist.";
        QTest::newRow("busy, Spanish") << 4 << true << "No poder abierta  COM2";
        QTest::newRow("busy, French") << 1 << true << "Incapable de ouvrir  COM2";
        QTest::newRow("busy, Italian") << 3 << true << "Incapace asprire  COM2";
    }

    void portThatCannotBeOpened()
    {
        QFETCH(int, language);
        QFETCH(bool, busy);
        QFETCH(QString, message);
        Test::ProgramFixture fixture(false);
        ModemLine line;
        // Built in both cases but opened only for the busy rows, where it holds the slave for the
        // whole test.
        QSerialPort holder(line.path());
        if (busy)
            QVERIFY2(holder.open(QIODevice::ReadWrite), qPrintable(holder.errorString()));
        QString error;
        // A missing device is a path that does not exist inside the fixture's own folder.
        const QString device = busy ? line.path() : fixture.folder() + QStringLiteral("no-such-tty");
        QVERIFY(fixture.registry().setValue(QStringLiteral("Ports/COM2"), device, error));
        Platform::PortMap ports(fixture.registry());
        // Null, because no dial command is expected, so there is nothing to snapshot.
        LinePrompter prompter(nullptr);
        Dialler dialler(ports, prompter);
        dialler.setLanguage(language);
        // Zero-based: COM2, the port both kinds of row configure.
        dialler.setPort(1);
        QVERIFY(!dialler.dial(QStringLiteral("5551234")));
        QCOMPARE(prompter.boxes.size(), 1);
        QCOMPARE(prompter.boxes[0].kind, Prompter::Kind::Error);
        QCOMPARE(prompter.boxes[0].text, message);
        // A port that fails to open must leave nothing written to the line.
        QVERIFY(line.received().isEmpty());
    }

    // The contacts page must dial with setup's values in force and the current language, not with
    // whatever combo boxes it can find by name.
    void pageDialsWithTheLanguageInForceAndSetupsValues()
    {
        Test::ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        ModemLine line;
        QString error;
        QVERIFY(fixture.registry().setValue(QStringLiteral("Ports/COM4"), line.path(), error));
        // Setup's values in force: edited in the dialog, not saved yet (the record says COM1, tone).
        fixture.setup().setIndex(Store::Setting::ModemPortIndex, 3);
        fixture.setup().setIndex(Store::Setting::DialTypeIndex, 1);
        QVERIFY(fixture.language.setIndex(Platform::InterfaceLanguage::German));

        // Controls bearing the names the page once looked up, holding other choices: a
        // renamed or stray control must not change what is dialled.
        QWidget window;
        // Each decoy is a combo box with items "0" to "4", parented to window so the page shares
        // its widget tree.
        auto decoy = [&window](const char *name, int index) {
            auto *combo = new QComboBox(&window);
            combo->setObjectName(QString::fromLatin1(name));
            combo->addItems({"0", "1", "2", "3", "4"});
            combo->setCurrentIndex(index);
        };
        // Spanish, COM1 and tone: each differs from the values in force, so obeying any decoy
        // would change the bytes checked below.
        decoy("MnComboBoxLang", 4);
        decoy("SetupComboBoxComPort", 0);
        decoy("SetupComboBoxTone", 0);
        auto *page = new Ui::TContactsPage(fixture.context(), &window);

        page->CbBtnPhoneClick(); // empty book: no number
        // This box goes through the fixture's prompter, not a LinePrompter, and is of the plain
        // kind.
        QCOMPARE(fixture.prompter.shown, QStringList{"No Phone number for this Contact"});
        QCOMPARE(fixture.prompter.log.last().kind, Prompter::Kind::Plain);

        // Adds one contact row with a phone number; post() stores it so the page sees a number.
        Store::Table &contacts = fixture.data().CbContTbl();
        QVERIFY(contacts.append());
        QVERIFY(contacts.setValue("LastName", "Nolan"));
        QVERIFY(contacts.setValue("PhoneNumber", "555-1234 ext. 2"));
        QVERIFY(contacts.post());
        page->CbBtnPhoneClick();
        QCOMPARE(fixture.prompter.shown.last(),
                 QStringLiteral("Nummer gewählt - Bitte nehmen Sie den Hörer ab und klicken dann auf OK"));
        // The dial and the hang-up arrive in one read, because no prompter snapshot drained the
        // dial command in between.
        QCOMPARE(line.received(), QByteArray("ATDP555-1234 ext. 2\r\nATH\r\n"));
    }
};

// QTEST_MAIN, since the tests build widgets.
QTEST_MAIN(TestDialler)
#include "tst_dialler.moc"
