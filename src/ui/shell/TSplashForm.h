#pragma once

#include <QWidget>

namespace Orvo::Ui {

/// The window shown while the suite starts; it has no behaviour of its own.
class TSplashForm final : public QWidget {
    Q_OBJECT
public:
    explicit TSplashForm(QWidget *parent = nullptr);
};

} // namespace Orvo::Ui
