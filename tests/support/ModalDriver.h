#pragma once

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <functional>

namespace Orvo::Test {

/// Acts on the next modal dialog once it is shown (a test's way into exec()).
inline void onNextModal(std::function<void(QDialog *)> act, int triesLeft = 200)
{
    QTimer::singleShot(10, [act, triesLeft] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (dialog && dialog->isVisible()) {
            act(dialog);
            // A failed check inside `act` returns early: close the dialog so the test ends.
            if (QTest::currentTestFailed() && dialog->isVisible())
                dialog->reject();
        } else if (triesLeft > 0)
            onNextModal(act, triesLeft - 1);
    });
}

} // namespace Orvo::Test
