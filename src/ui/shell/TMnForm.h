#pragma once

#include "ui/shell/AppContext.h"
#include "ui/fax/FaxCommands.h"

#include <QMainWindow>
#include <QPointer>
#include <memory>

class QComboBox;
class QMenu;
class QTabWidget;
class QSystemTrayIcon;
class QTextDocumentFragment;

namespace Orvo::Languages {
class TMultiLang;
}

namespace Orvo::Ui {

class WindowLanguageTarget;
class TWordsPage;
class TContactsPage;
class TCalendarPage;
class TEmailPage;
class TWebmarksPage;
class TReferencePage;
class TUtilitiesPage;
class TSetupForm;
class THelpForm;
class MailCommands;

/// The main window: the top bar, the seven pages and the tray icon. It routes every button
/// and tray entry to the page that does the work and runs the start and exit sequences.
class TMnForm final : public QMainWindow {
    Q_OBJECT
public:
    static constexpr auto TrayHint = "    Orvo Office 1.1    ";

    /// Builds the window. The program folder has been prepared; `context.data` is null when
    /// the data store could not be opened, and the pages then stay empty.
    explicit TMnForm(AppContext &context, QWidget *parent = nullptr);
    ~TMnForm() override;

    /// Checks "Data" and makes the working folders, with the messages of a failed start.
    /// Returns false when start-up must go on without the data store.
    static bool prepareProgramFolder(AppContext &context);

    QTabWidget *pages() const { return m_pages; }
    QMenu *trayMenu() const { return m_trayMenu; }
    TWordsPage *wordsPage() const { return m_words; }
    TSetupForm *setupForm() const { return m_setup; }
    Languages::TMultiLang &multiLang() const { return *m_multiLang; }

    /// Whether the modem's port (Setup's port choice) cannot be opened now; modem users ask
    /// before they start.
    bool ComPortBusy() const;
    /// The fax commands and the one fax session.
    FaxCommands *faxCommands() const { return m_fax; }
    /// The composer, "Email this document" and Reply; null without the data store.
    MailCommands *mailCommands() const { return m_mail; }

    /// Runs the first-shown steps: the saved interface language (from the setup values)
    /// and default font, reference list, mail tree.
    void FormShow();

public slots:
    void MnBtnExitClick();
    void MnBtnSetupClick();
    void MnBtnHelpClick();
    void MnBtnAboutClick();
    void MnComboBoxLangChange(int index);
    void BtnNetConnectClick();
    void TrayIconClick();
    void bringToFront();

    // Tray entries: each calls the page that owns the command.
    void CbBtnAddClick();
    void WmBtnAddClick();
    void ClBtnTaskAddClick();
    void ClBtnApptAddClick();
    void BtnRefDocFileClick();
    void BtnSentFaxLogClick();
    void BtnViewSentFaxesClick();
    void BtnRecvFaxLogClick();
    void BtnViewRecvFaxesClick();
    void BtnSysInfoClick();
    void BtnMemInfoClick();
    void BtnDrvInfoClick();
    void BtnVidInfoClick();
    void BtnAmortClick();
    void BtnZipClick();
    void BtnConvertClick();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    /// A reference document's content as a new document of the word processor.
    void pasteIntoNewDocument(const QTextDocumentFragment &content);
    void buildTopBar();
    void buildPages();
    void buildTrayMenu();
    bool FormClose();
    int modemPortIndex() const;
    FaxCommands::Setup faxSetup() const;

    AppContext &m_context;
    QComboBox *m_language = nullptr;
    QTabWidget *m_pages = nullptr;
    QMenu *m_trayMenu = nullptr;
    QSystemTrayIcon *m_tray = nullptr;
    TWordsPage *m_words = nullptr;
    TContactsPage *m_contacts = nullptr;
    TCalendarPage *m_calendar = nullptr;
    TEmailPage *m_email = nullptr;
    TWebmarksPage *m_webmarks = nullptr;
    TReferencePage *m_reference = nullptr;
    TUtilitiesPage *m_utilities = nullptr;
    TSetupForm *m_setup = nullptr;
    FaxCommands *m_fax = nullptr;
    MailCommands *m_mail = nullptr;
    QPointer<THelpForm> m_help;
    std::unique_ptr<WindowLanguageTarget> m_languageTarget;
    std::unique_ptr<Languages::TMultiLang> m_multiLang;
    bool m_shownOnce = false;
};

} // namespace Orvo::Ui
