#pragma once

#include <QStringList>

namespace Orvo::Store {
class Table;
}

namespace Orvo::Words {

/// The contacts table as the letter dialog uses it: filtering on while the dialog is open
/// (whatever filter was set last), the three sort orders, and the table put back on its
/// resting order and unfiltered when the dialog goes, however it goes.
class LetterPicker final {
public:
    explicit LetterPicker(Store::Table &contacts);
    ~LetterPicker();
    LetterPicker(const LetterPicker &) = delete;
    LetterPicker &operator=(const LetterPicker &) = delete;

    /// The sort combo's captions, in order.
    static QStringList sortCaptions();
    /// The index behind each caption: "lastname.idx", "compname.idx", "category.idx".
    static QString indexOf(int sortChoice);
    /// Switches to a sort order and moves to the first row.
    void sortBy(int sortChoice);

    Store::Table &contacts() { return m_contacts; }

private:
    Store::Table &m_contacts;
};

} // namespace Orvo::Words
