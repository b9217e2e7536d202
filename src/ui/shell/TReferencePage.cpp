/*
 * Builds the Reference page as a grid of four groups: a reference-document list with two buttons,
 * sent and received fax groups with a log button and a view button each, and a column of four
 * computer-information buttons. Every widget gets a fixed object name, and every button is
 * connected to a slot of this page. The fax slots only forward to the FaxCommands object handed in
 * through setFaxCommands, so the page can be built before the fax commands exist.
 */
#include "ui/shell/TReferencePage.h"

#include "ui/fax/FaxCommands.h"

#include "ui/shell/Controls.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace Orvo::Ui {

TReferencePage::TReferencePage(AppContext &context, QWidget *parent) : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("RfTabSheet"));
    auto *grid = new QGridLayout(this);

    auto *docs = new QGroupBox(QStringLiteral("Reference documents"), this);
    docs->setObjectName(QStringLiteral("GpBxRefDocs"));
    auto *docsLayout = new QVBoxLayout(docs);
    m_docs = new QComboBox(docs);
    m_docs->setObjectName(QStringLiteral("RfCmBxDocs"));
    m_docs->setAccessibleName(QStringLiteral("Reference documents"));
    docsLayout->addWidget(m_docs);
    auto *search = textButton(QStringLiteral("RfBtnDocSrch"), QStringLiteral("    View Document"), docs);
    auto *file = textButton(QStringLiteral("BtnRefDocFile"), QStringLiteral("    Add - Edit - Delete"), docs);
    docsLayout->addWidget(search);
    docsLayout->addWidget(file);
    connect(search, &QPushButton::clicked, this, &TReferencePage::RfBtnDocSrchClick);
    connect(file, &QPushButton::clicked, this, &TReferencePage::BtnRefDocFileClick);

    // Both fax groups differ only in names, title and the two slots, so one builder takes the
    // slots as member-function pointers and wires each button to the one passed in.
    auto faxGroup = [this](const QString &name, const QString &title, const QString &logName,
                           const QString &viewName, void (TReferencePage::*log)(),
                           void (TReferencePage::*view)()) {
        auto *group = new QGroupBox(title, this);
        group->setObjectName(name);
        auto *layout = new QVBoxLayout(group);
        auto *logButton = textButton(logName, QStringLiteral("View Log"), group);
        auto *viewButton = textButton(viewName, QStringLiteral("View Faxes"), group);
        logButton->setIcon(standardIcon(QStyle::SP_FileDialogDetailedView));
        viewButton->setIcon(standardIcon(QStyle::SP_FileDialogContentsView));
        layout->addWidget(logButton);
        layout->addWidget(viewButton);
        // Using this as the context object ties the connection to the page, so Qt drops it when
        // the page is destroyed.
        connect(logButton, &QPushButton::clicked, this, log);
        connect(viewButton, &QPushButton::clicked, this, view);
        return group;
    };
    auto *sent = faxGroup(QStringLiteral("GpBxSendFax"), QStringLiteral("Sent Faxes"),
                          QStringLiteral("BtnSentFaxLog"), QStringLiteral("BtnViewSentFaxes"),
                          &TReferencePage::BtnSentFaxLogClick, &TReferencePage::BtnViewSentFaxesClick);
    auto *received = faxGroup(QStringLiteral("GpBxRecvFax"), QStringLiteral("Received Faxes"),
                              QStringLiteral("BtnRecvFaxLog"), QStringLiteral("BtnViewRecvFaxes"),
                              &TReferencePage::BtnRecvFaxLogClick, &TReferencePage::BtnViewRecvFaxesClick);

    auto *info = new QGroupBox(QStringLiteral("Computer Information"), this);
    info->setObjectName(QStringLiteral("GpBxSysInfo"));
    auto *infoLayout = new QVBoxLayout(info);
    // A table of name, caption and slot builds the four information buttons in one loop; the order
    // of its rows is their order down the group.
    const struct {
        const char *name;
        const char *caption;
        void (TReferencePage::*slot)();
    } infoButtons[] = {
        {"BtnSysInfo", "    System", &TReferencePage::BtnSysInfoClick},
        {"BtnMemInfo", "    Memory", &TReferencePage::BtnMemInfoClick},
        {"BtnDrvInfo", "    Drives", &TReferencePage::BtnDrvInfoClick},
        {"BtnVidInfo", "    Video", &TReferencePage::BtnVidInfoClick},
    };
    for (const auto &entry : infoButtons) {
        auto *button = textButton(QString::fromLatin1(entry.name), QString::fromLatin1(entry.caption), info);
        infoLayout->addWidget(button);
        connect(button, &QPushButton::clicked, this, entry.slot);
    }

    // The document group sits at row 0, column 0, with the sent and received groups under it in
    // rows 1 and 2, while the information group fills column 1 across rows 0 and 1.
    grid->addWidget(docs, 0, 0);
    grid->addWidget(info, 0, 1, 2, 1);
    grid->addWidget(sent, 1, 0);
    grid->addWidget(received, 2, 0);
    // Stretch on the empty row 3 and column 2 takes all spare space, so the groups keep their
    // natural size and stay packed in the top-left corner.
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(2, 1);
}

// Not built yet: reference documents come with their own windows.
void TReferencePage::BtnRefDocFileClick() {}
void TReferencePage::RfBtnDocSrchClick() {}
// Not built yet: the fax logs and the fax viewer come with fax reception.
void TReferencePage::BtnSentFaxLogClick()
{
    // m_fax stays null until setFaxCommands is called, so a click before that does nothing.
    if (m_fax)
        m_fax->BtnSentFaxLogClick();
}
void TReferencePage::BtnViewSentFaxesClick()
{
    if (m_fax)
        m_fax->BtnViewSentFaxesClick();
}
void TReferencePage::BtnRecvFaxLogClick()
{
    if (m_fax)
        m_fax->BtnRecvFaxLogClick();
}
void TReferencePage::BtnViewRecvFaxesClick()
{
    if (m_fax)
        m_fax->BtnViewRecvFaxesClick();
}
// Not built yet: the computer-information windows.
void TReferencePage::BtnSysInfoClick() {}
void TReferencePage::BtnMemInfoClick() {}
void TReferencePage::BtnDrvInfoClick() {}
void TReferencePage::BtnVidInfoClick() {}

} // namespace Orvo::Ui
