/*
 * Builds the Font dialog: three edit-over-list pairs for name, style and size, two colour pickers,
 * and a preview box that a callback paints from the dialog's current preview font and colours.
 * Clicking a list entry copies its text into the edit above it, and any edit or colour change
 * rebuilds the preview font and repaints. The owner loads an editor's format with fillFrom and
 * shows the dialog; showing fills the name list once and selects the entries that match the edits.
 * After OK the owner reads the result with applyTo or chosenPointSize. OK refuses a size the size
 * parser rejects and reports it through the prompter.
 */
#include "ui/words/TFontForm.h"

#include "core/platform/Prompter.h"
#include "core/words/FontStyles.h"
#include "ui/widgets/Controls.h"
#include "ui/words/ColorPickerButton.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QTextEdit>
#include <QVBoxLayout>
#include <functional>

namespace Orvo::Ui {

using Words::FontStyles;

namespace {

/// The white box the preview is painted in.
class SampleBox final : public QWidget {
public:
    // The box has no font or colour of its own; the callback reads the dialog's state each time it
    // paints.
    SampleBox(std::function<void(QPainter &)> paint, QWidget *parent)
        : QWidget(parent), m_paint(std::move(paint))
    {
        setObjectName(QStringLiteral("SampleText"));
        setMinimumSize(300, 70);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        m_paint(painter);
    }

private:
    std::function<void(QPainter &)> m_paint;
};

// Single selection keeps at most one entry selected, so a list's current item and its selected
// item can be treated as one in applyTo.
QListWidget *listOf(const QString &name, QWidget *parent)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(name);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

QLineEdit *editOf(const QString &name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

} // namespace

TFontForm::TFontForm(Platform::Prompter &prompter, QWidget *parent) : QDialog(parent), m_prompter(prompter)
{
    setObjectName(QStringLiteral("TFontForm"));
    setWindowTitle(QStringLiteral("Font"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    buildControls();
    OKButton->setFocus();
}

void TFontForm::buildControls()
{
    FontName = editOf(QStringLiteral("FontName"), this);
    FontNameList = listOf(QStringLiteral("FontNameList"), this);
    // Sorting places the families added later in FormShow in order whatever order the font
    // database gives; selectExact finds entries by text, so their positions don't matter.
    FontNameList->setSortingEnabled(true);
    FontSize = editOf(QStringLiteral("FontSize"), this);
    FontSizeList = listOf(QStringLiteral("FontSizeList"), this);
    // The size and style lists are filled once here, while the name list waits for the first show.
    FontSizeList->addItems(FontStyles::sizeEntries());
    FontStyle = editOf(QStringLiteral("FontStyle"), this);
    FontStyleList = listOf(QStringLiteral("FontStyleList"), this);
    FontStyleList->addItems(FontStyles::styleEntries());
    FontColor = new ColorPickerButton(QStringLiteral("FontColor"), this);
    FontColor->setColor(Qt::black);
    BackgroundColor = new ColorPickerButton(QStringLiteral("BackgroundColor"), this);
    BackgroundColor->setColor(Qt::white);
    // The lambda reads SampleText, which is assigned when this call returns; painting happens only
    // later, so the pointer is set by then.
    SampleText = new SampleBox(
        [this](QPainter &painter) {
            // The box takes the background colour; the sample stands in its middle.
            painter.fillRect(SampleText->rect(), BackgroundColor->color());
            painter.setFont(m_previewFont);
            painter.setPen(FontColor->color());
            const QFontMetrics metrics(m_previewFont, SampleText);
            const int width = metrics.horizontalAdvance(m_sampleText);
            // drawText takes the baseline, so the ascent is added to the top edge: a 300×70 box,
            // text 120 wide, line height 20 and ascent 16 give x = 90 and baseline y = 25 + 16 =
            // 41.
            painter.drawText((SampleText->width() - width) / 2,
                             (SampleText->height() - metrics.height()) / 2 + metrics.ascent(), m_sampleText);
        },
        this);
    OKButton = textButton(QStringLiteral("OKButton"), QStringLiteral("OK"), this);
    OKButton->setDefault(true);
    CancelButton = textButton(QStringLiteral("CancelButton"), QStringLiteral("Cancel"), this);

    auto *grid = new QGridLayout;
    grid->addWidget(buddyLabel(QStringLiteral("&Font"), FontName, this), 0, 0);
    grid->addWidget(buddyLabel(QStringLiteral("F&ont Style"), FontStyle, this), 0, 1);
    grid->addWidget(buddyLabel(QStringLiteral("&Size"), FontSize, this), 0, 2);
    grid->addWidget(FontName, 1, 0);
    grid->addWidget(FontStyle, 1, 1);
    grid->addWidget(FontSize, 1, 2);
    grid->addWidget(FontNameList, 2, 0);
    grid->addWidget(FontStyleList, 2, 1);
    grid->addWidget(FontSizeList, 2, 2);
    // The columns stretch 3:2:1, so the name column gets half the width and the size column a
    // sixth.
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(2, 1);
    FontNameList->setMinimumHeight(140);

    auto *colours = new QHBoxLayout;
    colours->addWidget(buddyLabel(QStringLiteral("Font &Color"), FontColor, this));
    colours->addWidget(FontColor);
    colours->addSpacing(16);
    colours->addWidget(buddyLabel(QStringLiteral("&Background"), BackgroundColor, this));
    colours->addWidget(BackgroundColor);
    colours->addStretch(1);

    auto *preview = new QGroupBox(QStringLiteral("Preview"), this);
    preview->setObjectName(QStringLiteral("GpBxPreview"));
    auto *previewLayout = new QVBoxLayout(preview);
    previewLayout->addWidget(SampleText);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(colours);
    layout->addWidget(preview);
    layout->addLayout(buttons);
    resize(520, 440);

    // List clicks write into the edits; selectExact blocks these signals, so selecting the entry
    // for an edit's text never writes back into that edit.
    connect(FontNameList, &QListWidget::currentTextChanged, this, &TFontForm::FontNameListClick);
    connect(FontSizeList, &QListWidget::currentTextChanged, this, &TFontForm::FontSizeListClick);
    connect(FontStyleList, &QListWidget::currentTextChanged, this, &TFontForm::FontStyleListClick);
    // A list click also arrives here, because it changes the edit's text.
    for (QLineEdit *field : {FontName, FontSize, FontStyle})
        connect(field, &QLineEdit::textChanged, this, &TFontForm::SampleTextPaint);
    connect(FontColor, &ColorPickerButton::colorChanged, this, &TFontForm::SampleTextPaint);
    connect(BackgroundColor, &ColorPickerButton::colorChanged, this, &TFontForm::SampleTextPaint);
    connect(OKButton, &QPushButton::clicked, this, &TFontForm::OKButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TFontForm::fillFrom(const QTextEdit &editor)
{
    const QTextCharFormat format = editor.currentCharFormat();
    // currentCharFormat carries only the properties set at the cursor; resolving against the
    // document's default font fills a missing family or size from it.
    const QFont font = format.font().resolve(editor.document()->defaultFont());
    FontName->setText(font.family());
    FontSize->setText(FontStyles::sizeText(font.pointSizeF()));
    // The list is selected first and the edit is copied from its current item, so a style with no
    // equal entry leaves the list unselected and the edit empty.
    selectExact(FontStyleList, FontStyles::entryFor(font));
    FontStyle->setText(FontStyleList->currentItem() ? FontStyleList->currentItem()->text() : QString());
    // Without an explicit foreground, the colour shown is the palette colour the editor draws
    // plain text in.
    FontColor->setColor(format.hasProperty(QTextFormat::ForegroundBrush)
                            ? format.foreground().color()
                            : editor.palette().color(QPalette::Text));
    BackgroundColor->setColor(editor.palette().color(QPalette::Base));
}

void TFontForm::applyTo(QTextEdit &editor) const
{
    QTextCharFormat change;
    change.setFontFamilies(QStringList{FontName->text()});
    // Family, size and colour are merged even when unchanged; a size that does not parse arrives
    // here as 0.
    change.setFontPointSize(chosenPointSize());
    change.setForeground(FontColor->color());
    editor.mergeCurrentCharFormat(change);
    // The background belongs to the editor, not to the document: it is never saved.
    QPalette colours = editor.palette();
    colours.setColor(QPalette::Base, BackgroundColor->color());
    editor.setPalette(colours);
    const QListWidgetItem *chosen = FontStyleList->currentItem();
    // Only a list entry that is still selected counts: a style typed into the edit alone changes
    // the preview but not the editor, and a text formatFor does not recognise leaves the style as
    // it was.
    if (chosen && chosen->isSelected())
        if (const auto style = FontStyles::formatFor(chosen->text()))
            editor.mergeCurrentCharFormat(*style);
}

void TFontForm::useForDefaultFont(const QString &family, const QString &pointSize)
{
    FontName->setText(family);
    FontSize->setText(pointSize);
    // The style edit shows the first style entry, and disabling these controls leaves only name
    // and size open to change.
    FontStyle->setText(FontStyles::styleEntries().first());
    for (QWidget *control :
         std::initializer_list<QWidget *>{FontStyle, FontStyleList, FontColor, BackgroundColor})
        control->setEnabled(false);
}

// 0 stands for a size text that pointSizeOf rejects.
double TFontForm::chosenPointSize() const { return FontStyles::pointSizeOf(FontSize->text()).value_or(0); }

void TFontForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as a restore from minimised; only
    // a show requested by the program reselects the lists.
    if (!event->spontaneous())
        FormShow();
}

void TFontForm::FormShow()
{
    // An empty list means the first show; the families stay in it afterwards.
    if (FontNameList->count() == 0)
        FontNameList->addItems(QFontDatabase::families());
    // The edits lead: the lists follow whatever fillFrom or useForDefaultFont wrote into them.
    selectExact(FontNameList, FontName->text());
    selectExact(FontSizeList, FontSize->text());
    // Rebuilds and repaints even when no edit changed since the last show.
    SampleTextPaint();
}

void TFontForm::selectExact(QListWidget *list, const QString &text)
{
    // The last equal entry wins; no equal entry leaves the list without a selection.
    int found = -1;
    // For rows "10", "12", "10" and text "10", found ends at 2.
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->text() == text)
            found = row;
    // Blocking signals stops the currentTextChanged handlers from copying back; row -1 clears the
    // current item.
    const QSignalBlocker quiet(list);
    list->setCurrentRow(found);
    if (found >= 0)
        list->scrollToItem(list->item(found), QAbstractItemView::PositionAtCenter);
}

void TFontForm::FontNameListClick()
{
    // currentItem is null after selectExact found nothing.
    if (QListWidgetItem *item = FontNameList->currentItem())
        FontName->setText(item->text());
}

void TFontForm::FontSizeListClick()
{
    if (QListWidgetItem *item = FontSizeList->currentItem())
        FontSize->setText(item->text());
}

void TFontForm::FontStyleListClick()
{
    if (QListWidgetItem *item = FontStyleList->currentItem())
        FontStyle->setText(item->text());
}

void TFontForm::updatePreviewFont()
{
    // Built when a field changes, not while painting, so painting never asks for another
    // paint; a size that is not a size keeps the last good one.
    QFont font = m_previewFont;
    font.setFamily(FontName->text());
    // "12" sets 12 points; text that does not parse keeps the size from the last good value.
    if (const auto points = FontStyles::pointSizeOf(FontSize->text()))
        font.setPointSizeF(*points);
    FontStyles::previewStyle(FontStyle->text(), font);
    m_previewFont = font;
}

void TFontForm::SampleTextPaint()
{
    updatePreviewFont();
    // update only schedules the repaint; the callback then reads the font built just above.
    SampleText->update();
}

void TFontForm::OKButtonClick()
{
    // OK uses the same parser as chosenPointSize, so after accept the size never falls back to 0.
    if (!FontStyles::pointSizeOf(FontSize->text())) {
        m_prompter.show(Platform::Prompter::Kind::Error, FontStyles::badSizeMessage(FontSize->text()));
        // Focus returns to the size edit so the bad text can be corrected at once.
        FontSize->setFocus();
        return;
    }
    accept();
}

} // namespace Orvo::Ui
