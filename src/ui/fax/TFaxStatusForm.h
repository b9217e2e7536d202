#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace Orvo::Fax {
class FaxStation;
}

namespace Orvo::Ui {

/// The fax status window: what the modem is doing, a moving bar while it works, and Cancel,
/// which ends the fax for real. It stays open beside the main window while the user works on.
class TFaxStatusForm final : public QDialog {
    Q_OBJECT
public:
    TFaxStatusForm(Fax::FaxStation &station, QWidget *parent = nullptr);

    /// Shows the window for a new session, titled "Sending Fax" or "Receiving Fax".
    void start(const QString &title, const QString &detail);
    QString statusText() const;

public slots:
    void showStatus(const QString &text);
    void BtnCancelClick();

protected:
    void reject() override;

private:
    Fax::FaxStation &m_station;
    QLabel *m_detail = nullptr;
    QLabel *m_status = nullptr;
    QProgressBar *m_bar = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace Orvo::Ui
