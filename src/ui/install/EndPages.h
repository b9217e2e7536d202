#pragma once

#include "ui/install/SetupPage.h"

class QLabel;
class QRadioButton;

namespace Orvo::Ui {

/// "Setup complete": the suite is installed; the reboot page follows when the suite was
/// running from the folder during the copying.
class SetupCompleteDlg final : public SetupPage {
    Q_OBJECT
public:
    explicit SetupCompleteDlg(SetupState &state, QWidget *parent = nullptr);
    void retranslate() override;
    int nextId() const override { return m_state.restartNeeded ? rebootId : -1; }

    int rebootId = -1;

private:
    QLabel *m_message;
};

/// "Setup incomplete": a failure or Cancel stopped the copying; the cause is shown below.
class SetupIncompleteDlg final : public SetupPage {
    Q_OBJECT
public:
    explicit SetupIncompleteDlg(SetupState &state, QWidget *parent = nullptr);
    void retranslate() override;
    void initializePage() override;
    int nextId() const override { return -1; }

private:
    QLabel *m_message;
    QLabel *m_cause;
};

/// The reboot page, for files that were in use while they were replaced.
class RebootDlg final : public SetupPage {
    Q_OBJECT
public:
    explicit RebootDlg(SetupState &state, QWidget *parent = nullptr);
    void retranslate() override;
    int nextId() const override { return -1; }
    bool validatePage() override;

private:
    QLabel *m_message;
    QRadioButton *m_yes;
    QRadioButton *m_no;
};

} // namespace Orvo::Ui
