#pragma once

#include <QDialog>

namespace Orvo::Platform {
class Opener;
}

namespace Orvo::Ui {

/// The About box: product, notice, slogan and the maker's web address, which opens in the
/// browser when clicked.
class TAboutForm final : public QDialog {
    Q_OBJECT
public:
    static constexpr auto WebAddress = "https://orvo-office.example.org/";
    static constexpr auto Notice = "Copyright 1998-2026 Orvo Software";
    static constexpr auto Slogan = "Your whole office, one window away.";

    explicit TAboutForm(Platform::Opener &opener, QWidget *parent = nullptr);
};

} // namespace Orvo::Ui
