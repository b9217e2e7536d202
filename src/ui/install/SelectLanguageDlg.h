#pragma once

#include "ui/install/SetupPage.h"

#include <QList>

class QToolButton;

namespace Orvo::Ui {

/// The first page: the five languages with their flags, two to a row. Choosing one switches
/// the whole setup, this page included, to that language at once.
class SelectLanguageDlg final : public SetupPage {
    Q_OBJECT
public:
    explicit SelectLanguageDlg(SetupState &state, QWidget *parent = nullptr);
    void retranslate() override;

signals:
    void languageChosen(int language);

private:
    QList<QToolButton *> m_languages;
};

} // namespace Orvo::Ui
