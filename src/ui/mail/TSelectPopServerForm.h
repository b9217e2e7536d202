#pragma once

#include <QDialog>

namespace Orvo::Store {
class Table;
}

namespace Orvo::Ui {

/// "Select POP Server": the accounts able to receive, one to pick for a fetch. The row
/// selected when OK closes it is the account table's current row.
class TSelectPopServerForm final : public QDialog {
    Q_OBJECT
public:
    TSelectPopServerForm(Store::Table &accounts, QWidget *mainWindow);
};

} // namespace Orvo::Ui
