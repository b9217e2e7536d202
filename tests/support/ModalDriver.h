#pragma once

#include <QDialog>
#include <functional>
#include <memory>

namespace Orvo::Test {

/// The promise of a modal dialog: from its creation it watches for the next modal dialog and
/// acts on it once shown (a test's way into exec()). A dialog that does not come within the
/// time allowed fails the test, and so does one still awaited when the expectation goes out of
/// scope, so the checks inside the action always run. Keep it in a named local:
///     const auto notes = Test::onNextModal([](QDialog *dialog) { ... });
///     page.CbBtnAddNoteClick();
class [[nodiscard]] ModalExpectation final {
public:
    ModalExpectation(std::function<void(QDialog *)> act, int timeoutMs);
    ~ModalExpectation();
    ModalExpectation(const ModalExpectation &) = delete;
    ModalExpectation &operator=(const ModalExpectation &) = delete;

    bool acted() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

/// Acts on the next modal dialog; see ModalExpectation.
inline ModalExpectation onNextModal(std::function<void(QDialog *)> act, int timeoutMs = 5000)
{
    return ModalExpectation(std::move(act), timeoutMs);
}

} // namespace Orvo::Test
