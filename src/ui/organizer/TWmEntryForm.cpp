/*
 * Shows the entry dialog for one webmark, with one line edit per entry field filled from the list
 * table's current row. Each edit's length is capped by the field's width. OK hands every edit's
 * text to saveEntry and closes only on Saved. Refused moves focus to the address, and Failed
 * leaves the dialog open. Cancel rejects, and the caller then cancels the entry.
 */
#include "ui/organizer/TWmEntryForm.h"

#include "ui/widgets/EnterMovesFocus.h"

#include "core/organizer/WebmarkList.h"
#include "core/store/Table.h"
#include "ui/widgets/Controls.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Orvo::Ui {

TWmEntryForm::TWmEntryForm(Organizer::WebmarkList &list, QWidget *parent) : QDialog(parent), m_list(list)
{
    setObjectName(QStringLiteral("TWmEntryForm"));
    setWindowTitle(QStringLiteral("Web Marks"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    const Store::Table &table = list.table();
    const QStringList labels = {QStringLiteral("&Name:"), QStringLiteral("&Address:"),
                                QStringLiteral("&Category:"), QStringLiteral("No&tes:")};
    auto *enterMovesOn = new EnterMovesFocus(this);
    // The i-th label captions the i-th field from entryFields().
    for (int i = 0; i < labels.size(); ++i) {
        const QString field = Organizer::WebmarkList::entryFields()[i];
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("DBEdit") + field);
        const int index = table.info().fieldIndex(field);
        // A field not found, or with width 0, leaves the edit's length unlimited. A width of 40
        // caps typing at 40 characters.
        if (index >= 0 && table.info().fields[index].width > 0)
            edit->setMaxLength(table.info().fields[index].width);
        edit->setText(table.text(field));
        edit->setMinimumWidth(360);
        // One EnterMovesFocus filter is shared by all four edits.
        edit->installEventFilter(enterMovesOn);
        m_edits.insert(field, edit);
        form->addRow(buddyLabel(labels[i], edit, this), edit);
    }

    QPushButton *ok = textButton(QStringLiteral("WmEntBtnOK"), QStringLiteral("&OK"), this);
    QPushButton *cancel = textButton(QStringLiteral("WmEntBtnCancel"), QStringLiteral("Cancel"), this);
    // With auto-default off, Enter in an edit does not press OK.
    for (QPushButton *button : {ok, cancel}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    connect(ok, &QPushButton::clicked, this, &TWmEntryForm::WmEntBtnOKClick);
    connect(cancel, &QPushButton::clicked, this, &TWmEntryForm::WmEntBtnCancelClick);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // The size is fixed from the finished layout, so the dialog cannot be resized.
    setFixedSize(sizeHint());
    m_edits.value(QStringLiteral("Name"))->setFocus();
}

// Collects each field's edit text, keyed by field name, through textsOf.
QMap<QString, QString> TWmEntryForm::values() const { return textsOf(m_edits); }

void TWmEntryForm::WmEntBtnOKClick()
{
    // Only Saved closes the dialog. Refused sends focus to the address edit, and Failed leaves
    // everything as typed.
    switch (m_list.saveEntry(values())) {
    case Organizer::WebmarkList::Outcome::Saved:
        accept();
        break;
    case Organizer::WebmarkList::Outcome::Refused:
        m_edits.value(QStringLiteral("URL"))->setFocus();
        break;
    case Organizer::WebmarkList::Outcome::Failed:
        break;
    }
}

void TWmEntryForm::WmEntBtnCancelClick() { reject(); }

} // namespace Orvo::Ui
