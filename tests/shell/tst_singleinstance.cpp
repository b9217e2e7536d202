// One copy per user and configuration: a second start asks the first to come forward and
// ends; copies with different configuration folders run side by side.
#include "core/platform/SingleInstance.h"
#include "support/ProgramFixture.h"

#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

using Orvo::Platform::SingleInstance;

class TestSingleInstance final : public QObject {
    Q_OBJECT

    static QString program() { return QStringLiteral(ORVO_BINARY_DIR "/src/app/OrvoOffice"); }

    static void startSuite(QProcess &process, Orvo::Test::ProgramFixture &fixture)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ORVO_CONFIG_DIR"), fixture.configFolder());
        env.insert(QStringLiteral("ORVO_PROGRAM_DIR"), fixture.folder());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        process.setProgram(program());
        process.start();
    }

private slots:
    void secondCopyFindsTheFirst()
    {
        QTemporaryDir dir;
        SingleInstance first(SingleInstance::keyFor(dir.path()));
        QVERIFY(first.listen());
        QSignalSpy raised(&first, &SingleInstance::raiseRequested);

        SingleInstance second(SingleInstance::keyFor(dir.path()));
        QVERIFY(second.notifyRunning());
        QVERIFY(raised.wait(3000));

        QTemporaryDir otherConfig;
        SingleInstance elsewhere(SingleInstance::keyFor(otherConfig.path()));
        QVERIFY(!elsewhere.notifyRunning());
    }

    void leftoverSocketOfACrashedCopyIsTakenOver()
    {
        QTemporaryDir dir;
        const QString key = SingleInstance::keyFor(dir.path());
        {
            SingleInstance crashed(key);
            QVERIFY(crashed.listen());
        }
        SingleInstance next(key);
        QVERIFY(!next.notifyRunning());
        QVERIFY(next.listen());
    }

    void secondProgramStartEndsAtOnce()
    {
        Orvo::Test::ProgramFixture fixture(false);
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        QProcess first;
        startSuite(first, fixture);
        QVERIFY(first.waitForStarted());

        // Wait until the first copy answers on its socket.
        SingleInstance probe(SingleInstance::keyFor(fixture.configFolder()));
        QTRY_VERIFY_WITH_TIMEOUT(probe.notifyRunning(), 20000);

        QProcess second;
        startSuite(second, fixture);
        QVERIFY(second.waitForFinished(10000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(first.state(), QProcess::Running);

        first.terminate();
        if (!first.waitForFinished(5000))
            first.kill();
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
