#include "ui/utilities/NumericEntry.h"

#include <QLocale>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace Orvo::Ui {

NumericEntry::NumericEntry(int decimals, QWidget *parent) : QLineEdit(parent), m_decimals(decimals)
{
    // The decimal point may be typed as the locale writes it or as a plain point ("5.5" under a
    // German locale is five and a half, never 55); the box then shows the locale's form.
    const QString pattern = QStringLiteral("\\d*([%1\\.]\\d*)?").arg(QRegularExpression::escape(separator()));
    setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), this));
    connect(this, &QLineEdit::editingFinished, this, &NumericEntry::applyDecimals);
    connect(this, &QLineEdit::textChanged, this, [this] {
        bool ok = false;
        (void)plainText().toDouble(&ok);
        if (ok)
            m_lastNumber = plainText();
    });
    setPlainText(QStringLiteral("0"));
    applyDecimals();
}

QString NumericEntry::separator() const { return locale().decimalPoint(); }

void NumericEntry::setDecimals(int decimals)
{
    m_decimals = decimals;
    applyDecimals();
}

QString NumericEntry::plainText() const
{
    QString plain = text();
    plain.replace(separator(), QStringLiteral("."));
    return plain;
}

void NumericEntry::setPlainText(const QString &plain)
{
    QString shown = plain;
    shown.replace(QStringLiteral("."), separator());
    if (shown != text())
        setText(shown);
}

void NumericEntry::applyDecimals()
{
    bool ok = false;
    double value = plainText().toDouble(&ok);
    if (!ok && m_restoresLastNumber)
        value = m_lastNumber.toDouble(&ok);
    setPlainText(QString::number(ok ? value : 0.0, 'f', m_decimals));
}

} // namespace Orvo::Ui
