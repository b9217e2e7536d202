/*
 * Builds the dialog every contact chooser shares from a column list and a set of object names, and
 * returns the grid, sort box, OK and Cancel so the caller can connect its own handlers. The grid
 * sits on top with stretch factor 1 and takes the spare height. The bottom row holds the labelled
 * sort box, a stretch, then OK and Cancel.
 */
#include "ui/widgets/ContactChooserLayout.h"

#include "core/organizer/ContactPicker.h"
#include "ui/widgets/Controls.h"
#include "ui/widgets/DbGrid.h"

#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Orvo::Ui {

ContactChooserControls
layOutContactChooser(QDialog *dialog, Store::Table &contacts,
                     std::initializer_list<std::pair<const char *, const char *>> columns,
                     const ContactChooserNames &names)
{
    QList<Store::TableModel::Column> shown;
    // Each (field, title) pair becomes one grid column, in the order given, with both strings read
    // as Latin-1.
    for (const auto &[field, title] : columns) {
        Store::TableModel::Column column;
        column.field = QString::fromLatin1(field);
        column.title = QString::fromLatin1(title);
        shown << column;
    }
    ContactChooserControls controls;
    controls.grid = new DbGrid(contacts, shown, dialog);
    controls.grid->setObjectName(QString::fromLatin1(names.grid));
    controls.grid->setAccessibleName(QString::fromLatin1(names.gridAccessibleName));

    controls.sort = new QComboBox(dialog);
    controls.sort->setObjectName(QString::fromLatin1(names.sort));
    // The captions come from ContactPicker, and the sort box starts on the first of them.
    controls.sort->addItems(Organizer::ContactPicker::sortCaptions());
    controls.sort->setCurrentIndex(0);

    controls.ok = textButton(QString::fromLatin1(names.ok), QStringLiteral("OK"), dialog);
    controls.ok->setDefault(true);
    controls.cancel = textButton(QString::fromLatin1(names.cancel), QStringLiteral("Cancel"), dialog);

    auto *bottom = new QHBoxLayout;
    // The label's buddy is the sort box, so the caption's mnemonic moves the focus there.
    bottom->addWidget(buddyLabel(QString::fromLatin1(names.sortCaption), controls.sort, dialog));
    bottom->addWidget(controls.sort);
    bottom->addStretch(1);
    bottom->addWidget(controls.ok);
    bottom->addWidget(controls.cancel);
    // Constructing the layout with the dialog as parent installs it on the dialog.
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(controls.grid, 1);
    layout->addLayout(bottom);
    return controls;
}

} // namespace Orvo::Ui
