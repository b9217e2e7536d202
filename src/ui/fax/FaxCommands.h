#pragma once

#include "ui/shell/AppContext.h"
#include "core/fax/FaxSendCommand.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QTextDocument;
class QWidget;

namespace Orvo::Fax {
class FaxEngine;
class FaxStation;
} // namespace Orvo::Fax

namespace Orvo::Ui {

class TFaxStatusForm;

/// The fax commands of the main window, its pages and the tray: sending the current
/// document, receiving one fax, the two logs and the two viewers. It owns the one fax
/// session and its status window.
class FaxCommands final : public QObject {
    Q_OBJECT
public:
    /// The setup values a fax needs: the modem port (0 for "COM1") and the send settings.
    struct Setup {
        int portIndex = 0;
        Fax::FaxSendCommand::Settings send;
    };

    /// `window` parents the dialogs and the status window.
    FaxCommands(AppContext &context, QWidget *window, std::unique_ptr<Fax::FaxEngine> engine = {});
    ~FaxCommands() override;

    /// Whether the modem port cannot be opened now (the main window's check).
    std::function<bool()> comPortBusy;
    /// The setup values in force.
    std::function<Setup()> setup;

    Fax::FaxStation &station() { return *m_station; }
    TFaxStatusForm *statusForm() const;

    /// Faxes a document whose tab reads `caption`.
    void BtnFaxClick(const QString &caption, const QTextDocument &document);
    void BtnRecvFaxClick();
    void BtnSentFaxLogClick() { showLog(true); }
    void BtnRecvFaxLogClick() { showLog(false); }
    void BtnViewSentFaxesClick() { viewFaxes(QStringLiteral("View Sent Faxes")); }
    void BtnViewRecvFaxesClick() { viewFaxes(QStringLiteral("View Received Faxes")); }

signals:
    /// A session ended; the message has been shown.
    void sessionEnded(bool ok, const QString &message);

private:
    bool portReady();
    QString deviceFor(int portIndex) const;
    void showLog(bool sent);
    void viewFaxes(const QString &caption);
    void onEnded(bool ok, const QString &message, const QString &savedFax);

    AppContext &m_context;
    QWidget *m_window;
    std::unique_ptr<Fax::FaxEngine> m_engine;
    std::unique_ptr<Fax::FaxStation> m_station;
    QPointer<TFaxStatusForm> m_status;
};

} // namespace Orvo::Ui
