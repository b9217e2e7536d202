#pragma once

#include <QString>

namespace Orvo::Platform {
class PortMap;
class Prompter;
} // namespace Orvo::Platform

namespace Orvo::Organizer {

/// Dials a contact's telephone number through the modem on the chosen port: the dial
/// command and the number in one write, the pick-up prompt, then "ATH" to hang up. The
/// modem's replies are neither read nor awaited. The port is held only during one call.
class Dialler final {
public:
    enum class DialType { Tone = 0, Pulse = 1 };

    /// The messages of one interface language (0 English, 1 French, 2 German, 3 Italian,
    /// 4 Spanish; any other index is English).
    struct Texts {
        QString cannotOpen;     // followed by the port name
        QString cannotOpenTail; // after the port name
        QString pickUp;
        QString cannotDial;
    };
    static Texts texts(int language);

    Dialler(const Platform::PortMap &ports, Platform::Prompter &prompter);

    /// Port index 0 to 3 chooses COM1 to COM4; any other index keeps the port last chosen.
    void setPort(int portIndex);
    QString portName() const;
    void setDialType(int typeIndex);
    void setLanguage(int language) { m_language = language; }

    /// Dials `number` exactly as given. False when the number is empty, the port cannot be
    /// opened or the write fails; the user has been told in each case.
    bool dial(const QString &number);

private:
    const Platform::PortMap &m_ports;
    Platform::Prompter &m_prompter;
    int m_port = 0;
    QString m_command = QStringLiteral("ATDT");
    int m_language = 0;
};

} // namespace Orvo::Organizer
