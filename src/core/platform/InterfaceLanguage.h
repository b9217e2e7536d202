#pragma once

#include <QObject>

namespace Orvo::Platform {

/// The interface language the main window shows now, kept apart from its language combo so
/// that the dialler's prompts and the spell checker's dictionary follow the language in
/// force without reading another window's controls. Every run starts in English; only the
/// main window changes it, once the language table has been applied.
class InterfaceLanguage final : public QObject {
    Q_OBJECT
public:
    enum Index { English = 0, French = 1, German = 2, Italian = 3, Spanish = 4 };
    static constexpr int Count = 5;

    explicit InterfaceLanguage(QObject *parent = nullptr) : QObject(parent) {}

    int index() const { return m_index; }
    static bool isValid(int index) { return index >= 0 && index < Count; }

    /// Makes `index` the language in force. An index outside 0 to 4 is refused and changes
    /// nothing, so readers always see one of the five languages.
    bool setIndex(int index);

signals:
    void changed(int index);

private:
    int m_index = English;
};

} // namespace Orvo::Platform
