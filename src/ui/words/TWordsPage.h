#pragma once

#include "core/AppContext.h"

#include <QWidget>

class QCheckBox;
class QTabWidget;

namespace Orvo::Ui {

class FaxCommands;

class TorvoRichEdit;

/// The word processor page: the toolbar, the document tabs `PageControl1` with one editor
/// each, and the commands that open, save, close, print and address documents. The current
/// document (`TabSheet`, `RichEdit`) changes only through the tab-change steps.
class TWordsPage final : public QWidget {
    Q_OBJECT
public:
    /// How a save ended: the Close command goes on after all but a failed write.
    enum class SaveResult { Saved, Unchanged, Cancelled, Failed };

    TWordsPage(AppContext &context, QWidget *parent = nullptr);

    /// Closes every document tab in turn, asking to save changed ones; false when the
    /// user cancelled (the exit is then abandoned).
    bool closeAllDocuments();

    QTabWidget *PageControl1() const { return m_pageControl; }
    QWidget *TabSheet() const { return m_tabSheet; }
    TorvoRichEdit *RichEdit() const { return m_richEdit; }
    QCheckBox *CkBoxText() const { return m_ckBoxText; }
    /// The caption of a document tab, as the user reads it.
    QString captionOf(int index) const;
    QString currentCaption() const;

    /// The Close command; false when it stopped (Cancel at the question, or a failed save).
    bool closeCurrentDocument();
    SaveResult saveCurrentDocument();
    /// Sets the editors' font from settings lines 4 and 5.
    void applySettingsFont(TorvoRichEdit &editor) const;
    /// Where "Fax this document" goes.
    void setFaxCommands(FaxCommands *fax) { m_fax = fax; }

public slots:
    void WpBtnFileNewClick();
    void WpBtnStartLtrClick();
    void WpBtnFileOpenClick();
    void WpBtnFileSaveClick();
    void WpBtnFileCloseClick();
    void BtnPrtPrevClick();
    void WpBtnFilePrintClick();
    void WpBtnFileEmailClick();
    void BtnFaxClick();
    void WpBtnReplaceClick();
    void WpBtnUndoClick();
    void WpBtnSpellCkClick();
    void WpBtnFontClick();
    void CkBoxTextClick();
    void PageControl1Change(int index);
    void InsertFile1Click();

private:
    QWidget *buildToolbar();
    void addDocumentTab();
    void setCurrentCaption(const QString &caption);
    void dropCurrentTab();
    void showFirstTab();
    void printToPdf();
    QString docsFolder() const;

    AppContext &m_context;
    QTabWidget *m_pageControl = nullptr;
    QCheckBox *m_ckBoxText = nullptr;
    QWidget *m_tabSheet = nullptr;
    TorvoRichEdit *m_richEdit = nullptr;
    FaxCommands *m_fax = nullptr;
};

} // namespace Orvo::Ui
