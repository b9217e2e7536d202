#pragma once

#include <QString>

#include <initializer_list>
#include <utility>

class QComboBox;
class QDialog;
class QPushButton;

namespace Orvo::Store {
class Table;
}

namespace Orvo::Ui {

class DbGrid;

/// The object names and captions of one contact chooser's controls.
struct ContactChooserNames {
    const char *grid;
    const char *gridAccessibleName;
    const char *sort;
    const char *sortCaption; // with its "&"
    const char *ok;
    const char *cancel;
};

/// The controls a contact chooser wires to its own handlers.
struct ContactChooserControls {
    DbGrid *grid = nullptr;
    QComboBox *sort = nullptr;
    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
};

/// Lays out the dialog every contact chooser shares: the contacts grid with these columns
/// (field, title) above, the sort order, OK (the default) and Cancel below.
ContactChooserControls
layOutContactChooser(QDialog *dialog, Store::Table &contacts,
                     std::initializer_list<std::pair<const char *, const char *>> columns,
                     const ContactChooserNames &names);

} // namespace Orvo::Ui
