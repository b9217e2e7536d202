/*
 * A unit-conversion dialog. A radio button picks a category; showCategory then fills both unit
 * lists from UnitConverter and resets the quantity. Any later change to the quantity or to either
 * list runs EditFromChange, which converts using the checked category and the two list indexes,
 * and shows the result through GeneralNumberText. A quantity that does not read as a number is
 * reported through the injected Prompter. FormCreate checks Area at construction, which fills the
 * lists, and FormShow centres the dialog and focuses Area every time it is shown.
 */
#include "ui/widgets/Glyphs.h"
#include "ui/utilities/TConvertForm.h"

#include "core/platform/Prompter.h"
#include "core/utilities/GeneralNumberText.h"
#include "ui/widgets/Controls.h"
#include "ui/utilities/NumericEntry.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

namespace Orvo::Ui {

using Utilities::UnitConverter;

TConvertForm::TConvertForm(Platform::Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_prompter(prompter)
{
    setObjectName(QStringLiteral("TConvertForm"));
    setWindowTitle(QStringLiteral("    Orvo Convert"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);

    m_measure = new QGroupBox(QStringLiteral("Measure"), this);
    m_measure->setObjectName(QStringLiteral("RadioGroup1"));
    auto *categories = new QVBoxLayout(m_measure);
    // Each entry ties a radio-button member, by address, to its object name, caption and slot; the
    // loop writes the new button through that address, so the members are set once the loop ends.
    const struct {
        QRadioButton **button;
        const char *name;
        const char *caption;
        void (TConvertForm::*slot)();
    } kinds[] = {
        {&m_area, "RBtnArea", "&Area", &TConvertForm::RBtnAreaClick},
        {&m_distance, "RBtnDistance", "&Distance", &TConvertForm::RBtnDistanceClick},
        {&m_temperature, "RBtnTemp", "&Temperature", &TConvertForm::RBtnTempClick},
        {&m_volume, "RBtnVolume", "&Volume", &TConvertForm::RBtnVolumeClick},
        {&m_weight, "RBtnWeight", "&Weight / Mass", &TConvertForm::RBtnWeightClick},
    };
    for (const auto &kind : kinds) {
        *kind.button = new QRadioButton(QString::fromLatin1(kind.caption), m_measure);
        (*kind.button)->setObjectName(QString::fromLatin1(kind.name));
        categories->addWidget(*kind.button);
        // toggled, not clicked: a category chosen by the arrow keys or by assistive technology
        // switches the unit lists too. Only the button turned on acts.
        connect(*kind.button, &QRadioButton::toggled, this, [this, slot = kind.slot](bool on) {
            if (on)
                (this->*slot)();
        });
    }

    m_fromUnits = new QComboBox(this);
    m_fromUnits->setObjectName(QStringLiteral("CmBxFromUnits"));
    m_toUnits = new QComboBox(this);
    m_toUnits->setObjectName(QStringLiteral("CmBxToUnits"));
    // Both lists show up to 14 units before scrolling.
    for (QComboBox *list : {m_fromUnits, m_toUnits})
        list->setMaxVisibleItems(14);
    // The quantity is shown with two decimals, "0.00" in the locale's notation.
    m_quantity = new NumericEntry(2, this);
    m_quantity->setObjectName(QStringLiteral("EditFrom"));
    m_quantity->setAlignment(Qt::AlignCenter);
    // Emptied and left, the box shows the quantity the result is for, never a 0 to convert.
    m_quantity->setRestoresLastNumber(true);
    m_result = new QLineEdit(this);
    m_result->setObjectName(QStringLiteral("EditResult"));
    m_result->setReadOnly(true);
    m_exit = new QPushButton(glyph(Glyph::Exit), QString(), this);
    m_exit->setObjectName(QStringLiteral("BtnExit"));
    m_exit->setToolTip(QStringLiteral("Exit"));
    m_exit->setAccessibleName(QStringLiteral("Exit"));
    m_exit->setIconSize(QSize(24, 24));
    // As the default button, Exit is pressed by Enter whenever the focused widget does not use
    // that key itself.
    m_exit->setDefault(true);

    auto *units = new QGridLayout;
    units->addWidget(buddyLabel(QStringLiteral("&From:"), m_fromUnits, this), 0, 0);
    units->addWidget(m_fromUnits, 0, 1);
    units->addWidget(buddyLabel(QStringLiteral("&Quantity:"), m_quantity, this), 1, 0);
    units->addWidget(m_quantity, 1, 1);
    units->addWidget(buddyLabel(QStringLiteral("T&o:"), m_toUnits, this), 2, 0);
    units->addWidget(m_toUnits, 2, 1);
    units->addWidget(buddyLabel(QStringLiteral("&Result:"), m_result, this), 3, 0);
    units->addWidget(m_result, 3, 1);
    // Exit sits under the value column, at its right edge.
    units->addWidget(m_exit, 4, 1, Qt::AlignRight);
    units->setColumnStretch(1, 1);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_measure);
    layout->addLayout(units, 1);
    // The window has a fixed 390x201 size and cannot be resized.
    setFixedSize(390, 201);
    // Tab follows the screen: the category, then From, Quantity and To, as a conversion is
    // set up, then the result and Exit.
    QWidget::setTabOrder(m_fromUnits, m_quantity);
    QWidget::setTabOrder(m_quantity, m_toUnits);
    QWidget::setTabOrder(m_toUnits, m_result);
    QWidget::setTabOrder(m_result, m_exit);

    // Quantity and list changes are connected before FormCreate, but showCategory blocks all three
    // while it fills them, so no conversion runs at start.
    connect(m_quantity, &QLineEdit::textChanged, this, &TConvertForm::EditFromChange);
    connect(m_fromUnits, &QComboBox::currentIndexChanged, this, &TConvertForm::CmBxFromUnitsChange);
    connect(m_toUnits, &QComboBox::currentIndexChanged, this, &TConvertForm::CmBxToUnitsChange);
    connect(m_exit, &QPushButton::clicked, this, &QDialog::accept);

    // FormCreate checks Area, and the toggled connection made above runs RBtnAreaClick, so the
    // unit lists are filled before the dialog first shows.
    FormCreate();
}

// setChecked(true) emits toggled only when the state changes; at construction no button is checked
// yet, so it does.
void TConvertForm::FormCreate() { m_area->setChecked(true); }

void TConvertForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TConvertForm::FormShow()
{
    // screen() can be null, and then the position is left as it is. Subtracting the dialog's own
    // centre from the screen's centre gives the top-left corner that centres it.
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    // Focus starts on Area, so the arrow keys change the category at once.
    m_area->setFocus();
}

void TConvertForm::showCategory(UnitConverter::Category category)
{
    // Filling the lists and zeroing the quantity are not edits: the result stays empty
    // until the user changes something.
    const QSignalBlocker quietQuantity(m_quantity);
    // The blockers are released when the function returns, after both lists are filled, so the
    // index changes from clear, addItems and setCurrentIndex never reach EditFromChange.
    const QSignalBlocker quietFrom(m_fromUnits);
    const QSignalBlocker quietTo(m_toUnits);
    m_fromUnits->clear();
    m_toUnits->clear();
    // Shows a zero in fixed decimals in the locale's notation, for example "0,00" under a German
    // locale.
    m_quantity->setPlainText(QStringLiteral("0"));
    m_quantity->applyDecimals();
    m_result->clear();
    // Both lists get the same units in the same order and both start at index 0, so From and To
    // begin as the same unit.
    const QStringList units = UnitConverter::units(category);
    m_fromUnits->addItems(units);
    m_fromUnits->setCurrentIndex(0);
    m_toUnits->addItems(units);
    m_toUnits->setCurrentIndex(0);
}

void TConvertForm::RBtnAreaClick() { showCategory(UnitConverter::Category::Area); }
void TConvertForm::RBtnDistanceClick() { showCategory(UnitConverter::Category::Distance); }
void TConvertForm::RBtnTempClick() { showCategory(UnitConverter::Category::Temperature); }
void TConvertForm::RBtnVolumeClick() { showCategory(UnitConverter::Category::Volume); }
void TConvertForm::RBtnWeightClick() { showCategory(UnitConverter::Category::Weight); }

// Checks the buttons in order; if none of the first four is checked, including the case where no
// button is, the result is Weight.
UnitConverter::Category TConvertForm::checkedCategory() const
{
    if (m_area->isChecked())
        return UnitConverter::Category::Area;
    if (m_distance->isChecked())
        return UnitConverter::Category::Distance;
    if (m_temperature->isChecked())
        return UnitConverter::Category::Temperature;
    if (m_volume->isChecked())
        return UnitConverter::Category::Volume;
    return UnitConverter::Category::Weight;
}

void TConvertForm::EditFromChange()
{
    // The plain text, with '.' as the decimal point, goes to readQuantity; an empty result means
    // it did not read as a quantity.
    const auto quantity = UnitConverter::readQuantity(m_quantity->plainText());
    if (!quantity) {
        // The result keeps its previous text.
        m_prompter.show(Platform::Prompter::Kind::Error,
                        QStringLiteral("'%1' is not a valid number.").arg(m_quantity->text()));
        return;
    }
    // The list indexes are passed straight in, which works because both lists hold
    // UnitConverter::units in its own order.
    const auto result = UnitConverter::convert(checkedCategory(), m_fromUnits->currentIndex(),
                                               m_toUnits->currentIndex(), *quantity);
    // When no result comes back, the result box keeps its earlier text.
    if (result)
        m_result->setText(Utilities::GeneralNumberText::format(*result, locale().decimalPoint().at(0)));
}

// A unit change converts the current quantity again; an unreadable quantity is then reported again
// too.
void TConvertForm::CmBxFromUnitsChange() { EditFromChange(); }
void TConvertForm::CmBxToUnitsChange() { EditFromChange(); }

} // namespace Orvo::Ui
