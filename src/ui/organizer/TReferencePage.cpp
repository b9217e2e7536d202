/*
 * Builds the Reference page: a combo of reference-document names with View and maintenance
 * buttons, two fax groups that forward to FaxCommands, and four computer-information buttons that
 * each open a modal form. The combo is filled from the open data when the page is built. After
 * that, the maintenance dialog's nameAdded and nameRemoved signals keep it in step instead of a
 * full refill. A viewed document's Copy is relayed out through the page's copyToNewDocument
 * signal.
 */
#include "ui/widgets/Glyphs.h"
#include "ui/organizer/TReferencePage.h"

#include "core/organizer/ReferenceDocuments.h"
#include "core/platform/Prompter.h"
#include "core/store/TDataMod.h"
#include "core/sysinfo/DriveFacts.h"
#include "core/sysinfo/MemoryFacts.h"
#include "core/sysinfo/SystemFacts.h"
#include "core/sysinfo/VideoFacts.h"
#include "ui/organizer/TRefDocFileForm.h"
#include "ui/organizer/TRefDocForm.h"
#include "ui/fax/FaxCommands.h"
#include "ui/widgets/Controls.h"
#include "ui/sysinfo/TInfoDrivesForm.h"
#include "ui/sysinfo/TInfoMemForm.h"
#include "ui/sysinfo/TInfoSysForm.h"
#include "ui/sysinfo/TInfoVidForm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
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
    // Up to 16 names show in the drop-down before it scrolls.
    m_docs->setMaxVisibleItems(16);
    QFont listFont = m_docs->font();
    listFont.setPointSize(10);
    m_docs->setFont(listFont);
    docsLayout->addWidget(m_docs);
    auto *search = textButton(QStringLiteral("RfBtnDocSrch"), QStringLiteral("    &View Document"), docs,
                              QStringLiteral("Display this document"));
    auto *file = textButton(QStringLiteral("BtnRefDocFile"), QStringLiteral("    Add - Edi&t - Delete"), docs,
                            QStringLiteral("Reference document file maintenance"));
    docsLayout->addWidget(search);
    docsLayout->addWidget(file);
    connect(search, &QPushButton::clicked, this, &TReferencePage::RfBtnDocSrchClick);
    connect(file, &QPushButton::clicked, this, &TReferencePage::BtnRefDocFileClick);

    // The two groups show the same captions side by side, so each marks other Alt+letters.
    auto faxGroup = [this](const QString &name, const QString &title, const QString &logName,
                           const QString &logCaption, const QString &viewName, const QString &viewCaption,
                           void (TReferencePage::*log)(), void (TReferencePage::*view)()) {
        auto *group = new QGroupBox(title, this);
        group->setObjectName(name);
        auto *layout = new QVBoxLayout(group);
        auto *logButton = textButton(logName, logCaption, group);
        auto *viewButton = textButton(viewName, viewCaption, group);
        logButton->setIcon(glyph(Glyph::Log));
        viewButton->setIcon(glyph(Glyph::View));
        layout->addWidget(logButton);
        layout->addWidget(viewButton);
        connect(logButton, &QPushButton::clicked, this, log);
        connect(viewButton, &QPushButton::clicked, this, view);
        return group;
    };
    auto *sent = faxGroup(QStringLiteral("GpBxSendFax"), QStringLiteral("Sent Faxes"),
                          QStringLiteral("BtnSentFaxLog"), QStringLiteral("View &Log"),
                          QStringLiteral("BtnViewSentFaxes"), QStringLiteral("View &Faxes"),
                          &TReferencePage::BtnSentFaxLogClick, &TReferencePage::BtnViewSentFaxesClick);
    auto *received = faxGroup(QStringLiteral("GpBxRecvFax"), QStringLiteral("Received Faxes"),
                              QStringLiteral("BtnRecvFaxLog"), QStringLiteral("View Lo&g"),
                              QStringLiteral("BtnViewRecvFaxes"), QStringLiteral("View Fa&xes"),
                              &TReferencePage::BtnRecvFaxLogClick, &TReferencePage::BtnViewRecvFaxesClick);

    auto *info = new QGroupBox(QStringLiteral("Computer Information"), this);
    info->setObjectName(QStringLiteral("GpBxSysInfo"));
    auto *infoLayout = new QVBoxLayout(info);
    // Each row becomes one button, added and connected in table order, so adding a row adds a
    // button to the group.
    const struct {
        const char *name;
        const char *caption;
        void (TReferencePage::*slot)();
    } infoButtons[] = {
        {"BtnSysInfo", "    &System", &TReferencePage::BtnSysInfoClick},
        {"BtnMemInfo", "    &Memory", &TReferencePage::BtnMemInfoClick},
        {"BtnDrvInfo", "    &Drives", &TReferencePage::BtnDrvInfoClick},
        {"BtnVidInfo", "    V&ideo", &TReferencePage::BtnVidInfoClick},
    };
    for (const auto &entry : infoButtons) {
        auto *button = textButton(QString::fromLatin1(entry.name), QString::fromLatin1(entry.caption), info);
        infoLayout->addWidget(button);
        connect(button, &QPushButton::clicked, this, entry.slot);
    }

    // Documents sit at row 0 and the sent and received groups below them in column 0. The
    // information group spans rows 0 and 1 of column 1.
    grid->addWidget(docs, 0, 0);
    grid->addWidget(info, 0, 1, 2, 1);
    grid->addWidget(sent, 1, 0);
    grid->addWidget(received, 2, 0);
    // The two columns share the page's width, so long document names show in full.
    grid->setRowStretch(3, 1);
    // A 3:2 split: with 500 spare pixels, column 0 gets 300 and column 1 gets 200.
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    // The button table has no tooltip column, so this tooltip is added afterwards by object name.
    // If no button has that name, nothing happens.
    if (auto *system = findChild<QPushButton *>(QStringLiteral("BtnSysInfo")))
        system->setToolTip(QStringLiteral("Display system information"));

    // Runs last, once m_docs exists.
    fillDocumentList();
}

// Every document action checks this first. It needs both a data module and an open database.
bool TReferencePage::haveData() const { return m_context.data && m_context.data->isOpen(); }

void TReferencePage::fillDocumentList()
{
    // Clearing first means that when data is missing or reading fails, the combo is left empty
    // rather than stale.
    m_docs->clear();
    if (!haveData())
        return;
    QString error;
    // A temporary ReferenceDocuments over the open data only reads the names. Any error text it
    // reports goes to the prompter and nothing is listed.
    const QStringList names = Organizer::ReferenceDocuments(*m_context.data).names(error);
    if (!error.isEmpty()) {
        m_context.prompter.show(Platform::Prompter::Kind::Error, error);
        return;
    }
    m_docs->addItems(names);
    // Index -1 leaves nothing selected when there are no documents.
    m_docs->setCurrentIndex(names.isEmpty() ? -1 : 0);
}

// Keeps the combo in step after an add without rereading the table.
void TReferencePage::addDocumentName(const QString &name)
{
    QStringList names;
    for (int i = 0; i < m_docs->count(); ++i)
        names << m_docs->itemText(i);
    // A name already listed is ignored, so a repeated nameAdded adds no duplicate.
    if (names.contains(name))
        return;
    // sortedPosition picks the slot among the current items. If the combo was empty, the name goes
    // in and index 0 is selected below.
    m_docs->insertItem(Organizer::ReferenceDocuments::sortedPosition(names, name), name);
    if (m_docs->currentIndex() < 0)
        m_docs->setCurrentIndex(0);
}

void TReferencePage::removeDocumentName(const QString &name)
{
    // Only an exact, case-sensitive match is removed. A name not in the combo is ignored.
    const int index = m_docs->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        m_docs->removeItem(index);
}

void TReferencePage::RfBtnDocSrchClick()
{
    if (!haveData())
        return;
    // A fresh ReferenceDocuments for each view, limited by showOnly to the combo's current name.
    Organizer::ReferenceDocuments documents(*m_context.data);
    documents.showOnly(m_docs->currentText());
    {
        TRefDocForm form(documents, window());
        // A signal-to-signal connection: the form's copyRequested is re-emitted as the page's
        // copyToNewDocument.
        connect(&form, &TRefDocForm::copyRequested, this, &TReferencePage::copyToNewDocument);
        form.exec();
    }
    documents.rest();
}

void TReferencePage::BtnRefDocFileClick()
{
    if (!haveData())
        return;
    // The maintenance rests the table again when it goes, also after an error.
    Organizer::ReferenceDocumentFile file(*m_context.data, m_context.prompter);
    connect(&file, &Organizer::ReferenceDocumentFile::nameAdded, this, &TReferencePage::addDocumentName);
    connect(&file, &Organizer::ReferenceDocumentFile::nameRemoved, this, &TReferencePage::removeDocumentName);
    TRefDocFileForm form(file, window());
    form.exec();
}

void TReferencePage::BtnSysInfoClick()
{
    // System facts are read once, before the form is shown.
    TInfoSysForm form(SysInfo::SystemFacts::read(), window());
    form.exec();
}

void TReferencePage::BtnMemInfoClick()
{
    // The memory form gets the reader function itself rather than one reading.
    TInfoMemForm form(&SysInfo::MemoryFacts::read, window());
    form.exec();
}

void TReferencePage::BtnDrvInfoClick()
{
    // The drives form gets the mounted volumes and the per-drive reader.
    TInfoDrivesForm form(SysInfo::DriveFacts::mountedVolumes(), &SysInfo::DriveFacts::read, window());
    form.exec();
}

void TReferencePage::BtnVidInfoClick()
{
    // Uses the window's own screen, falls back to the primary screen, and shows nothing when
    // neither exists.
    QScreen *screen = window()->screen() ? window()->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    TInfoVidForm form(SysInfo::VideoFacts::fromScreen(*screen), window());
    // Timing is measured before exec(), so the figures are ready when the form appears.
    form.measureTiming();
    form.exec();
}

// Each fax button does nothing until setFaxCommands has supplied a non-null FaxCommands.
void TReferencePage::BtnSentFaxLogClick()
{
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

} // namespace Orvo::Ui
