/*
 * Shows a whole year in a fixed-size YearCalendarView, with a year combo box and an OK button
 * below it. The view starts at the first listed year. Each change of the combo's selection redraws
 * the view for the chosen year and retitles the window.
 */
#include "ui/organizer/TYearCalForm.h"

#include "ui/organizer/YearCalendarView.h"
#include "ui/widgets/Controls.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Orvo::Ui {

TYearCalForm::TYearCalForm(const QStringList &years, QDate today, QWidget *parent)
    : QDialog(parent), m_years(new QComboBox(this))
{
    setObjectName(QStringLiteral("TYearCalForm"));
    setWindowTitle(QStringLiteral("Year Calendar "));
    // An empty list falls back to 1998. Otherwise the first entry is parsed, so an entry that is
    // not a number gives 0 from toInt.
    const int first = years.isEmpty() ? 1998 : years.first().toInt();
    m_yearCal = new YearCalendarView(first, today, this);
    m_years->setObjectName(QStringLiteral("CmBxYears"));
    m_years->addItems(years);
    // The combo is filled and set before its change signal is connected, so this first selection
    // never calls CmBxYearsChange and the opening title stays as set above.
    m_years->setCurrentIndex(0);
    auto *ok = textButton(QStringLiteral("YearCalBtnOk"), QStringLiteral("OK"), this);
    ok->setDefault(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_yearCal, 0, Qt::AlignCenter);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(buddyLabel(QStringLiteral("&Year:"), m_years, this));
    bottom->addWidget(m_years);
    bottom->addSpacing(16);
    bottom->addWidget(ok);
    bottom->addStretch();
    layout->addLayout(bottom);
    layout->setSizeConstraint(QLayout::SetFixedSize); // a dialog border: not resizable

    connect(m_years, &QComboBox::currentIndexChanged, this, &TYearCalForm::CmBxYearsChange);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void TYearCalForm::CmBxYearsChange()
{
    const QString year = m_years->currentText();
    m_yearCal->setYear(year.toInt());
    setWindowTitle(QStringLiteral("Yearly Calendar for ") + year);
}

} // namespace Orvo::Ui
