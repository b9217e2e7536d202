/*
 * Ties the fax commands to one FaxStation built over an injected engine, or an EfaxEngine by
 * default, and to one status window. Every session starts with portReady. Sending then asks for a
 * recipient, a fax name and a prepared request before the station starts. The station's ended
 * signal hides the status window, shows the message and re-emits it as sessionEnded.
 */
#include "ui/fax/FaxCommands.h"

#include "core/fax/EfaxEngine.h"
#include "core/fax/FaxFolder.h"
#include "core/fax/FaxStation.h"
#include "core/platform/PortMap.h"
#include "core/platform/Prompter.h"
#include "core/store/AliasRegistry.h"
#include "core/store/TDataMod.h"
#include "ui/fax/TFaxLogForm.h"
#include "ui/fax/TFaxStatusForm.h"
#include "ui/fax/TFxSendSelectForm.h"
#include "ui/fax/TViewFaxForm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTextDocument>

namespace Orvo::Ui {

using Platform::Prompter;

namespace {
const QString PortBusyText = QStringLiteral("Modem is being used,\r\nor wrong COM port in Setup");
} // namespace

FaxCommands::FaxCommands(AppContext &context, QWidget *window, std::unique_ptr<Fax::FaxEngine> engine)
    : QObject(window), m_context(context), m_window(window), m_engine(std::move(engine))
{
    // Tests can inject an engine; without one the efax engine is used.
    if (!m_engine)
        m_engine = std::make_unique<Fax::EfaxEngine>();
    m_station = std::make_unique<Fax::FaxStation>(m_context.programFolder, *m_engine, m_context.clock);
    m_status = new TFaxStatusForm(*m_station, m_window);
    connect(m_station.get(), &Fax::FaxStation::ended, this, &FaxCommands::onEnded);
}

// Both senders are disconnected first, so a signal fired while the members are being torn down
// never reaches this half-destroyed object. m_status is a QPointer and may already be gone.
FaxCommands::~FaxCommands()
{
    if (m_status)
        m_status->disconnect();
    if (m_station)
        m_station->disconnect();
}

TFaxStatusForm *FaxCommands::statusForm() const { return m_status; }

QString FaxCommands::deviceFor(int portIndex) const
{
    return Platform::PortMap(m_context.registry).devicePath(Platform::PortMap::portName(portIndex));
}

bool FaxCommands::portReady()
{
    // A running fax holds the modem: its status window comes forward instead.
    if (m_station->isRunning()) {
        m_status->show();
        m_status->raise();
        m_status->activateWindow();
        return false;
    }
    // The injected comPortBusy check wins. Without it, the port map checks the setup's port, or
    // index 0 when no setup callback is set.
    if (comPortBusy ? comPortBusy()
                    : Platform::PortMap(m_context.registry).isBusy(setup ? setup().portIndex : 0)) {
        m_context.prompter.show(Prompter::Kind::Plain, PortBusyText);
        return false;
    }
    return true;
}

void FaxCommands::BtnFaxClick(const QString &caption, const QTextDocument &document)
{
    if (!portReady() || !m_context.data)
        return;
    // The temporary text never outlives the command, whichever way it ends.
    const QString temporaryText = m_context.path(QLatin1String(Fax::FaxSendCommand::TemporaryText));
    // The guard removes the file on every return path, including the early ones.
    const auto removeText = qScopeGuard([&temporaryText] { QFile::remove(temporaryText); });
    // Without a setup callback the default Setup is used: port index 0 and default send settings.
    const Setup values = setup ? setup() : Setup();
    QString number;
    {
        // The contacts table is filtered only while the dialog exists.
        TFxSendSelectForm select(m_context.data->CbContTbl(), m_window);
        // An empty recipient list ends the command before the dialog is shown.
        if (!select.hasRecipients()) {
            m_context.prompter.show(Prompter::Kind::Plain, QStringLiteral("No Contacts with a Fax number!"));
            return;
        }
        if (select.exec() != QDialog::Accepted)
            return;
        number = select.faxNumber();
    }
    // The sent folder is created before the request is prepared.
    QDir().mkpath(m_context.path(QLatin1String(Fax::FaxFolder::SentFolder)));
    Fax::FaxSendCommand command(m_context.programFolder, m_context.prompter, m_context.clock);
    // nullopt means the user gave no name, so nothing is sent.
    const std::optional<QString> faxName = command.chooseFaxName(caption);
    if (!faxName)
        return;
    QStringList temporaries;
    QString error;
    const std::optional<Fax::SendRequest> request =
        command.prepare(Fax::FaxSendCommand::displayLines(document), *faxName, number, values.send,
                        deviceFor(values.portIndex), temporaries, &error);
    // On failure, prepare fills `error`, which is shown as is.
    if (!request) {
        m_context.prompter.show(Prompter::Kind::Error, error);
        return;
    }
    m_status->start(QStringLiteral("Sending Fax"), QStringLiteral("%1 to %2").arg(*faxName, number));
    // The outcome is reported later through the station's ended signal, which is handled by
    // onEnded.
    m_station->send(*request, *faxName, number, temporaries);
}

void FaxCommands::BtnRecvFaxClick()
{
    if (!portReady())
        return;
    const Setup values = setup ? setup() : Setup();
    m_status->start(QStringLiteral("Receiving Fax"), QStringLiteral("Waiting for a call"));
    // The station id is cut to MaxText characters. A false result means the received folder could
    // not be prepared, so the status window is hidden again.
    if (!m_station->receive(deviceFor(values.portIndex),
                            values.send.stationId.left(Fax::FaxSendCommand::MaxText))) {
        m_status->hide();
        m_context.prompter.show(Prompter::Kind::Error,
                                QStringLiteral("Cannot prepare the folder %1")
                                    .arg(m_context.path(QLatin1String(Fax::FaxFolder::ReceivedFolder))));
    }
}

// The saved fax path is ignored here.
void FaxCommands::onEnded(bool ok, const QString &message, const QString &)
{
    m_status->hide();
    m_context.prompter.show(ok ? Prompter::Kind::Plain : Prompter::Kind::Error, message);
    emit sessionEnded(ok, message);
}

void FaxCommands::showLog(bool sent)
{
    const QString path =
        m_context.path(QLatin1String(sent ? Fax::FaxFolder::SentLog : Fax::FaxFolder::ReceivedLog));
    const QString title =
        sent ? QStringLiteral("View Sent Fax Log") : QStringLiteral("View Received Fax Log");
    QFile file(path);
    // A missing file and an unreadable file give the same message, which names the path.
    if (!QFileInfo::exists(path) || !file.open(QIODevice::ReadOnly)) {
        m_context.prompter.show(Prompter::Kind::Plain,
                                QStringLiteral("Can not find the fax log file\r\n\" ") + path
                                    + QStringLiteral(" \""));
        return;
    }
    // The whole log is read at once as UTF-8.
    TFaxLogForm form(title, QString::fromUtf8(file.readAll()), m_window);
    form.exec();
}

void FaxCommands::viewFaxes(const QString &caption)
{
    TViewFaxForm viewer(m_context, caption, m_window);
    viewer.exec();
}

} // namespace Orvo::Ui
