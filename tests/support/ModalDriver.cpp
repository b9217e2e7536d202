/*
 * Polls every 10 ms for the application's active modal widget and hands the first visible QDialog
 * it finds to the action, once. If the deadline passes first, or the destructor runs before either
 * outcome, failTest reports it. The polling state lives behind a unique_ptr, so the address
 * captured by the timer's lambda stays fixed even when the expectation is returned by value.
 */
#include "support/ModalDriver.h"

#include "support/ScriptedPrompter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

namespace Orvo::Test {

struct ModalExpectation::State {
    std::function<void(QDialog *)> act;
    int timeoutMs = 0;
    QElapsedTimer clock;
    QTimer poll;
    bool acted = false;
    bool gaveUp = false;
};

ModalExpectation::ModalExpectation(std::function<void(QDialog *)> act, int timeoutMs)
    : m_state(std::make_unique<State>())
{
    State *state = m_state.get();
    state->act = std::move(act);
    state->timeoutMs = timeoutMs;
    state->clock.start();
    state->poll.setInterval(10);
    // The timer belongs to the state, so the connection ends with it.
    QObject::connect(&state->poll, &QTimer::timeout, [state] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (dialog && dialog->isVisible()) {
            // The timer is stopped and the dialog marked as handled before act runs, so events
            // processed inside act cannot start the action a second time.
            state->poll.stop();
            state->acted = true;
            state->act(dialog);
            // A failed check inside `act` returns early: close the dialog so the test ends.
            if (QTest::currentTestFailed() && dialog->isVisible())
                dialog->reject();
        } else if (state->clock.elapsed() > state->timeoutMs) {
            state->poll.stop();
            state->gaveUp = true;
            failTest(QStringLiteral("the expected dialog did not open within %1 ms").arg(state->timeoutMs));
        }
    });
    state->poll.start();
}

ModalExpectation::~ModalExpectation()
{
    m_state->poll.stop();
    // Neither flag is set: the expectation's scope ended before any dialog came and before the
    // deadline passed.
    if (!m_state->acted && !m_state->gaveUp)
        failTest(QStringLiteral("the expected dialog never opened"));
}

bool ModalExpectation::acted() const { return m_state->acted; }

} // namespace Orvo::Test
