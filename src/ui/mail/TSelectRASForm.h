#pragma once

#include <QDialog>

class QListWidget;

namespace Orvo::Ui {

/// "Select Dial Up connection": the phone-book entries, the first selected.
class TSelectRASForm final : public QDialog {
    Q_OBJECT
public:
    TSelectRASForm(const QStringList &entries, QWidget *mainWindow);
    /// The entry chosen with OK.
    QString service() const { return m_service; }

private:
    void BtnOKClick();

    QListWidget *m_entries;
    QString m_service;
};

} // namespace Orvo::Ui
