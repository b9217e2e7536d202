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

private:
    [[nodiscard]] QString separator() const;

    int m_decimals;
};

} // namespace Orvo::Ui
