#pragma once

#include "ui/install/SetupPage.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace Orvo::Ui {

/// The components page: the four groups with their sizes and descriptions (all of them are
/// installed), the destination folder with Browse, and the space required and available.
class InstallFileGroupsDlg final : public SetupPage {
    Q_OBJECT
public:
    explicit InstallFileGroupsDlg(SetupState &state, QWidget *parent = nullptr);
    void retranslate() override;
    void initializePage() override;
    bool validatePage() override;

    /// Bytes the groups need, and bytes free where the destination would be.
    qint64 spaceRequired() const;
    /// The bytes one group lays, as the page lists it.
    qint64 groupSize(const QString &group) const;
    static qint64 spaceAvailable(const QString &destination);

private:
    void DestBtnBrowseClick();
    void showSpace();
    void showDescription();

    QLabel *m_intro;
    QTreeWidget *m_groups;
    QGroupBox *m_descriptionBox;
    QLabel *m_description;
    QPushButton *m_exclude;
    QGroupBox *m_destinationBox;
    QLineEdit *m_destination;
    QPushButton *m_browse;
    QLabel *m_requiredLabel;
    QLabel *m_required;
    QLabel *m_availableLabel;
    QLabel *m_available;
};

} // namespace Orvo::Ui
