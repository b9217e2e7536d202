#pragma once

#include <QLineEdit>

namespace Orvo::Ui {

/// A numeric entry box: digits and one decimal separator, no sign; once left it shows its
/// value with a fixed number of decimals and no thousands separators ("0.00", or "0").
class NumericEntry final : public QLineEdit {
    Q_OBJECT
public:
    explicit NumericEntry(int decimals, QWidget *parent = nullptr);

    void setDecimals(int decimals);
    [[nodiscard]] int decimals() const { return m_decimals; }

    /// The text with '.' as decimal point, for the calculation code.
    [[nodiscard]] QString plainText() const;
    /// Shows a value given with '.' as decimal point in the user's notation; no change event
    /// when the text stays the same.
    void setPlainText(const QString &text);
    /// Rewrites the text with the box's fixed decimals.
    void applyDecimals();
    /// A box left empty or unreadable shows the last number it held again, instead of
    /// zero: where every change is acted on at once, a zero the user never typed would be
    /// acted on too.
    void setRestoresLastNumber(bool restores) { m_restoresLastNumber = restores; }

private:
    [[nodiscard]] QString separator() const;

    int m_decimals;
    bool m_restoresLastNumber = false;
    QString m_lastNumber = QStringLiteral("0"); // plain, the last text that read as a number
};

} // namespace Orvo::Ui
