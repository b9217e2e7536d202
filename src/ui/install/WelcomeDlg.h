#pragma once

#include "ui/install/SetupPage.h"

class QLabel;

namespace Orvo::Ui {

/// The welcome page: what the setup does, and the advice to close other programs first.
class WelcomeDlg final : public SetupPage {
    Q_OBJECT
public:
    explicit WelcomeDlg(SetupState &state, QWidget *parent = nullptr);
    void retranslate() override;

private:
    QLabel *m_purpose;
    QLabel *m_advice;
    QLabel *m_next;
};

} // namespace Orvo::Ui
