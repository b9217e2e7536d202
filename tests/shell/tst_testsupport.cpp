// The strict test support: a broken script fails the test that runs it. The failing scenarios
// run in a child copy of this program (a test that must fail cannot fail here), and their
// QtTest verdicts are read from its output.

#include "support/ModalDriver.h"
#include "support/ScriptedPrompter.h"

#include <QApplication>
#include <QProcess>
#include <QTest>
#include <QTimer>

using namespace Orvo;
using Button = Platform::Prompter::Button;
using Kind = Platform::Prompter::Kind;

namespace {
// Only whether this variable is set matters. main checks it to run the scenarios instead of the
// tests, and brokenScriptsFailTheTest sets it for the child it starts.
constexpr const char *ChildVariable = "ORVO_TESTSUPPORT_CHILD";
}

/// The scenarios the child runs: each but the last breaks its script one way.
class StrictScenarios final : public QObject {
    Q_OBJECT
private slots:
    // One answer is queued and never asked for. The verdict table expects "1 answer(s)" to be
    // reported for this scenario; nothing in the body consumes or clears it.
    void leftoverAnswer()
    {
        Test::ScriptedPrompter prompter;
        prompter.answers.enqueue(Button::Yes); // a question that never comes
    }
    void leftoverFile()
    {
        Test::ScriptedPrompter prompter;
        prompter.files.enqueue(QStringLiteral("/tmp/never-asked.txt"));
        // clear() reports the leftover file but does not end the slot: the check below still runs
        // and finds the queue emptied.
        prompter.clear();
        QVERIFY(prompter.files.isEmpty()); // the check goes on after the fault
    }
    void unexpectedQuestion()
    {
        // With nothing queued, ask gives Cancel and reports the question's text as the fault.
        Test::ScriptedPrompter prompter;
        QCOMPARE(prompter.ask(Kind::Confirmation, QStringLiteral("Delete it?"), Button::Yes | Button::Cancel),
                 Button::Cancel);
    }
    void unexpectedChooser()
    {
        Test::ScriptedPrompter prompter;
        QVERIFY(!prompter.openFile(QStringLiteral("Open"), QStringLiteral("/tmp"), QString()));
    }
    void modalNeverOpens()
    {
        // The handle is dropped without any dialog opening, which the table expects to be reported
        // as "never opened".
        const auto never = Test::onNextModal([](QDialog *) {});
    }
    void modalTooLate()
    {
        // The handler is given 100 ms. The slot waits 400 ms before opening a dialog, and the
        // timer below rejects that dialog after 50 ms so exec returns whatever the handler does.
        const auto late = Test::onNextModal([](QDialog *dialog) { dialog->accept(); }, 100);
        QTest::qWait(400);
        QDialog dialog;
        QTimer::singleShot(50, &dialog, &QDialog::reject);
        dialog.exec();
    }
    void scriptFollowed()
    {
        Test::ScriptedPrompter prompter;
        // Every queued item is consumed in order, so this scenario is expected to pass with
        // nothing reported.
        prompter.answers.enqueue(Button::Cancel); // an expected Cancel is queued like any answer
        // A queued nullopt makes the chooser return no file, so saveFile answers as if cancelled.
        prompter.files.enqueue(std::nullopt);
        QCOMPARE(prompter.ask(Kind::Confirmation, QStringLiteral("Save?"), Button::Yes | Button::Cancel),
                 Button::Cancel);
        QVERIFY(!prompter.saveFile(QStringLiteral("Save As"), QStringLiteral("/tmp"), QString(), QString()));
        bool checked = false;
        const auto modal = Test::onNextModal([&checked](QDialog *dialog) {
            checked = true;
            dialog->accept();
        });
        QDialog dialog;
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QVERIFY(checked);
        // acted() confirms that the handler ran on this dialog.
        QVERIFY(modal.acted());
    }
};

class TestSupport final : public QObject {
    Q_OBJECT
private slots:
    void brokenScriptsFailTheTest_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QString>("reason"); // empty: the scenario passes
        QTest::newRow("leftover answer") << "leftoverAnswer"
                                         << "the script left unused: 1 answer(s)";
        QTest::newRow("leftover file at clear") << "leftoverFile"
                                                << "the script left unused: 1 file(s)";
        QTest::newRow("unexpected question") << "unexpectedQuestion"
                                             << "unexpected question (no answer queued): Delete it?";
        QTest::newRow("unexpected chooser") << "unexpectedChooser"
                                            << "unexpected chooser (no file queued): Open";
        QTest::newRow("modal never opens") << "modalNeverOpens"
                                           << "the expected dialog never opened";
        QTest::newRow("modal too late") << "modalTooLate"
                                        << "the expected dialog did not open within 100 ms";
        QTest::newRow("script followed") << "scriptFollowed" << QString();
    }

    // Each row runs this same binary as a child, with the scenario name as its only argument, so
    // QTest runs just that slot. QtTest prints "PASS   : StrictScenarios::leftoverAnswer()" or
    // "FAIL!  : ..." followed by the message, and it exits with 1 for one failed slot.
    void brokenScriptsFailTheTest()
    {
        QFETCH(QString, scenario);
        QFETCH(QString, reason);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QLatin1String(ChildVariable), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        // Merged channels put verdict lines and fault messages in one stream, so a single readAll
        // sees both.
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {scenario});
        QVERIFY(child.waitForFinished(30000));
        const QString output = QString::fromUtf8(child.readAll());
        const QString verdict =
            (reason.isEmpty() ? "PASS   : StrictScenarios::" : "FAIL!  : StrictScenarios::") + scenario
            + "()";
        QVERIFY2(output.contains(verdict), qPrintable(output));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), reason.isEmpty() ? 0 : 1);
        if (!reason.isEmpty())
            QVERIFY2(output.contains(verdict + " " + reason), qPrintable(output));
    }

    // With onFault set, faults are collected instead of failing this test. The inner block ends
    // the prompter before the comparison, so the leftover input, found at destruction, comes last,
    // after the two faults raised during the calls.
    void faultHookRecordsInsteadOfFailing()
    {
        QStringList faults;
        {
            Test::ScriptedPrompter prompter;
            prompter.onFault = [&faults](const QString &message) { faults << message; };
            prompter.inputs.enqueue(QStringLiteral("kept"));
            QVERIFY(!prompter.chooseFont({QStringLiteral("Arial"), 10}));
            QCOMPARE(prompter.ask(Kind::Warning, QStringLiteral("Really?"), Button::Yes | Button::No),
                     Button::No);
        }
        QCOMPARE(faults,
                 QStringList({"unexpected font dialog (no font queued)",
                              "unexpected question (no answer queued): Really?",
                              "the script left unused: 1 input(s)"}));
    }
};

int main(int argc, char **argv)
{
    // A QApplication rather than a core one, because the scenarios open QDialogs.
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(ChildVariable)) {
        StrictScenarios scenarios;
        // argv is handed on unchanged, so the scenario name given by the parent selects the slot.
        return QTest::qExec(&scenarios, argc, argv);
    }
    TestSupport test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_testsupport.moc"
