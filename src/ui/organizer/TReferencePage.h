#pragma once

#include "ui/shell/AppContext.h"

#include <QTextDocumentFragment>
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

    /// Lists every reference document's name in the combo and selects the first.
    void fillDocumentList();
    void setFaxCommands(FaxCommands *fax) { m_fax = fax; }

signals:
    /// A displayed document's content, for a new document of the word processor.
    void copyToNewDocument(const QTextDocumentFragment &content);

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
    void addDocumentName(const QString &name);
    void removeDocumentName(const QString &name);
    bool haveData() const;

    AppContext &m_context;
    FaxCommands *m_fax = nullptr;
    QComboBox *m_docs;
};

} // namespace Orvo::Ui
