#pragma once

#include "core/zip/ZipPrompts.h"

#include <QDialog>

namespace Orvo::Ui {

/// The overwrite question of an extraction: Yes, Skip, Rename or Cancel.
class TZipOvrWriteForm final : public QDialog {
    Q_OBJECT
public:
    explicit TZipOvrWriteForm(const QString &text, QWidget *parent = nullptr);

    Zip::ZipPrompts::OverwriteButton answer() const { return m_answer; }
    /// Shows the dialog and returns the button pressed (Cancel when it was closed).
    static Zip::ZipPrompts::OverwriteButton ask(const QString &text, QWidget *parent);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void choose(Zip::ZipPrompts::OverwriteButton answer);

    Zip::ZipPrompts::OverwriteButton m_answer = Zip::ZipPrompts::OverwriteButton::Cancel;
};

} // namespace Orvo::Ui
