#pragma once

#include "core/AppContext.h"

#include <QWidget>

class QComboBox;

namespace Orvo::Ui {

class FaxCommands;

/// The "Reference" page: reference documents, the sent and received fax groups and the
/// computer-information buttons.
class TReferencePage final : public QWidget {
    Q_OBJECT
public:
    TReferencePage(AppContext &context, QWidget *parent = nullptr);

    void setFaxCommands(FaxCommands *fax) { m_fax = fax; }

public slots:
    void BtnRefDocFileClick();
    void RfBtnDocSrchClick();
    void BtnSentFaxLogClick();
    void BtnViewSentFaxesClick();
    void BtnRecvFaxLogClick();
    void BtnViewRecvFaxesClick();
    void BtnSysInfoClick();
    void BtnMemInfoClick();
    void BtnDrvInfoClick();
    void BtnVidInfoClick();

private:
    AppContext &m_context;
    FaxCommands *m_fax = nullptr;
    QComboBox *m_docs;
};

} // namespace Orvo::Ui
