#pragma once

#include <QHeaderView>

class QStandardItemModel;

namespace Orvo::Ui {

/// The word processor's status strip: a header of six fixed sections with centred texts
/// (font, position, Num Lock, Caps Lock, typing mode, today's date). Clicks on sections 1 to
/// 5 come out as sectionClicked(); section 0 only shows.
class WpStatusBar final : public QHeaderView {
    Q_OBJECT
public:
    explicit WpStatusBar(QWidget *parent = nullptr);

    QString text(int section) const;
    void setText(int section, const QString &text);

private:
    QStandardItemModel *m_sections = nullptr;
};

} // namespace Orvo::Ui
