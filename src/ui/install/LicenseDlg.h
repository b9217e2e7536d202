#pragma once

#include "ui/install/SetupPage.h"

class QLabel;
class QTextBrowser;

namespace Orvo::Ui {

/// The licence agreement, read-only and scrollable; going on means accepting it.
class LicenseDlg final : public SetupPage {
    Q_OBJECT
public:
    explicit LicenseDlg(SetupState &state, QWidget *parent = nullptr);
    void retranslate() override;

private:
    QTextBrowser *m_agreement;
    QLabel *m_acceptance;
};

} // namespace Orvo::Ui
