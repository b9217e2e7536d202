#pragma once

#include <QDialog>
#include <QFont>

class QLineEdit;
class QListWidget;
class QPushButton;
class QTextEdit;

namespace Orvo::Platform {
class Prompter;
}

namespace Orvo::Ui {

class ColorPickerButton;

/// The font dialog "Font": font name, size and style, each an edit over a list, the text and
/// background colours, and a preview of "This is sample text.". The word processor fills it
/// from the editor's selection and applies it back (fillFrom, applyTo); the Setup dialog uses
/// it for the default font with the style and colour controls disabled (useForDefaultFont).
class TFontForm final : public QDialog {
    Q_OBJECT
public:
    explicit TFontForm(Platform::Prompter &prompter, QWidget *parent = nullptr);

    /// The selection's attributes (or those of the text typed next) and the editor's
    /// background colour.
    void fillFrom(const QTextEdit &editor);
    /// Applies the dialog to the editor in order: name, size, colour, the editor's
    /// background, then the style chosen in the list (none chosen: the style stays).
    void applyTo(QTextEdit &editor) const;
    /// The Setup dialog's use: name and size only, style "Regular".
    void useForDefaultFont(const QString &family, const QString &pointSize);

    /// The chosen size in points; only valid after OK.
    double chosenPointSize() const;

    QLineEdit *FontName = nullptr;
    QListWidget *FontNameList = nullptr;
    QLineEdit *FontSize = nullptr;
    QListWidget *FontSizeList = nullptr;
    QLineEdit *FontStyle = nullptr;
    QListWidget *FontStyleList = nullptr;
    ColorPickerButton *FontColor = nullptr;
    ColorPickerButton *BackgroundColor = nullptr;
    QWidget *SampleText = nullptr;
    QPushButton *OKButton = nullptr;
    QPushButton *CancelButton = nullptr;

    /// The font the preview draws with, as the fields make it now.
    QFont previewFont() const { return m_previewFont; }

public slots:
    void FormShow();
    void FontNameListClick();
    void FontSizeListClick();
    void FontStyleListClick();
    void SampleTextPaint();
    void OKButtonClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void updatePreviewFont();
    static void selectExact(QListWidget *list, const QString &text);

    Platform::Prompter &m_prompter;
    const QString m_sampleText = QStringLiteral("This is sample text.");
    QFont m_previewFont;
};

} // namespace Orvo::Ui
