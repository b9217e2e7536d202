#pragma once

#include "ui/shell/AppContext.h"

#include <QWidget>

namespace Orvo::Ui {

class FaxCommands;

/// The "Utilities" page: four large buttons for the loan calculator, the converter, the zip
/// tool and fax reception.
class TUtilitiesPage final : public QWidget {
    Q_OBJECT
public:
    TUtilitiesPage(AppContext &context, QWidget *parent = nullptr);

    void setFaxCommands(FaxCommands *fax) { m_fax = fax; }

public slots:
    void BtnAmortClick();
    void BtnConvertClick();
    void BtnZipClick();
    void BtnRecvFaxClick();

private:
    AppContext &m_context;
    FaxCommands *m_fax = nullptr;
};

} // namespace Orvo::Ui
