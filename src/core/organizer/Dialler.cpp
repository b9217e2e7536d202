/*
 * Dials a telephone number through a serial modem. texts picks the messages for a language index,
 * and setPort and setDialType choose the port and the AT dial prefix. dial opens the port
 * write-only, sends the prefix and the number, shows the pick-up prompt, then sends ATH. writeAll
 * makes both writes, the prompter reports each failure, and the port lives only inside one dial
 * call.
 */
#include "core/organizer/Dialler.h"

#include "core/platform/PortMap.h"
#include "core/platform/Prompter.h"

#include <QSerialPort>

namespace Orvo::Organizer {

namespace {
constexpr int WriteTimeoutMs = 3000;

// Fails when write queues fewer bytes than given, or when any single wait for the queue to drain
// passes 3 seconds. It loops because one waitForBytesWritten may flush only part of the queue.
bool writeAll(QSerialPort &port, const QByteArray &bytes)
{
    if (port.write(bytes) != bytes.size())
        return false;
    while (port.bytesToWrite() > 0) {
        if (!port.waitForBytesWritten(WriteTimeoutMs))
            return false;
    }
    return true;
}
} // namespace

using Platform::Prompter;

// Only German fills cannotOpenTail, so the other languages show cannotOpen followed directly by
// the port name. Any index outside 1 to 4 gives English.
Dialler::Texts Dialler::texts(int language)
{
    switch (language) {
    case 1:
        return {QStringLiteral("Incapable de ouvrir  "),
                {},
                QStringLiteral("Prenez le telephone"),
                QStringLiteral("Incapable de telephoner ce nombre")};
    case 2:
        return {QStringLiteral("Fehler beim Ansprechen des  "),
                QStringLiteral(" Ports. Bitte überprüfen Sie, ob das Modem richtig angeschlossen ist und ob "
                               "keine weitere Kommunikationssoftware aktiv ist."),
                QStringLiteral("Nummer gewählt - Bitte nehmen Sie den Hörer ab und klicken dann auf OK"),
                QStringLiteral("Kann die angegebene Nummer nicht erreichen")};
    case 3:
        return {QStringLiteral("Incapace asprire  "),
                {},
                QStringLiteral("Prendere telefono"),
                QStringLiteral("Incapace telefonata numero")};
    case 4:
        return {QStringLiteral("No poder abierta  "),
                {},
                QStringLiteral("Escoger telefono"),
                QStringLiteral("No poder telefonear numero")};
    default:
        return {QStringLiteral("Unable to open "),
                {},
                QStringLiteral("Pick up phone, wait until number finishes dialing, click OK"),
                QStringLiteral("Unable to dial number")};
    }
}

Dialler::Dialler(const Platform::PortMap &ports, Platform::Prompter &prompter)
    : m_ports(ports), m_prompter(prompter)
{
}

void Dialler::setPort(int portIndex)
{
    // An index outside the range is ignored, so m_port always stays a valid index for
    // PortMap::portName.
    if (portIndex >= 0 && portIndex < Platform::PortMap::PortCount)
        m_port = portIndex;
}

QString Dialler::portName() const { return Platform::PortMap::portName(m_port); }

void Dialler::setDialType(int typeIndex)
{
    // Any other index leaves the prefix as it was, which is ATDT until a pulse type is chosen.
    if (typeIndex == int(DialType::Tone))
        m_command = QStringLiteral("ATDT");
    else if (typeIndex == int(DialType::Pulse))
        m_command = QStringLiteral("ATDP");
}

bool Dialler::dial(const QString &number)
{
    if (number.isEmpty())
        return false;
    const Texts words = texts(m_language);
    QSerialPort port(m_ports.devicePath(portName()));
    port.setFlowControl(QSerialPort::NoFlowControl);
    // The port is opened with no flow control, for writing only, because the modem's replies are
    // never read.
    if (!port.open(QIODevice::WriteOnly)) {
        m_prompter.show(Prompter::Kind::Error, words.cannotOpen + portName() + words.cannotOpenTail);
        return false;
    }
    // The number goes out exactly as stored: the modem skips what it does not dial.
    const QByteArray command = (m_command + number + QStringLiteral("\r\n")).toLatin1();
    // The port is closed before returning false, and the user has already been shown cannotDial.
    if (!writeAll(port, command)) {
        m_prompter.show(Prompter::Kind::Error, words.cannotDial);
        port.close();
        return false;
    }
    m_prompter.show(Prompter::Kind::Information, words.pickUp);
    // The hang-up is sent only after show returns, and its result is not checked. dial reports
    // true once the number itself was written.
    writeAll(port, QByteArrayLiteral("ATH\r\n"));
    port.close();
    return true;
}

} // namespace Orvo::Organizer
