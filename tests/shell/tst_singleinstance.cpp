// One copy per user and configuration: a second start asks the first to come forward and
// ends; copies with different configuration folders run side by side; a listener made by
// someone else keeps nothing from starting.
#include "core/platform/SingleInstance.h"
#include "support/ProgramFixture.h"

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include <sys/stat.h>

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

    // The socket sits where only its owner can reach it.
    void socketLivesInAFolderOnlyItsOwnerEnters_data()
    {
        QTest::addColumn<int>("runtimeMode"); // -1: no runtime folder named
        QTest::addColumn<bool>("inRuntime");
        QTest::newRow("private runtime folder") << 0700 << true;
        QTest::newRow("runtime folder others may enter") << 0711 << false;
        QTest::newRow("no runtime folder") << -1 << false;
    }
    void socketLivesInAFolderOnlyItsOwnerEnters()
    {
        QFETCH(int, runtimeMode);
        QFETCH(bool, inRuntime);
        QTemporaryDir runtime;
        QTemporaryDir config;
        const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
        const bool wasSet = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
        const auto restore = qScopeGuard([&] {
            if (wasSet)
                qputenv("XDG_RUNTIME_DIR", saved);
            else
                qunsetenv("XDG_RUNTIME_DIR");
        });
        if (runtimeMode < 0) {
            qunsetenv("XDG_RUNTIME_DIR");
        } else {
            QCOMPARE(::chmod(QFile::encodeName(runtime.path()).constData(), mode_t(runtimeMode)), 0);
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        }
        QCOMPARE(::chmod(QFile::encodeName(config.path()).constData(), 0755), 0);
        const QString key = SingleInstance::keyFor(config.path());
        QCOMPARE(QFileInfo(key).path(), inRuntime ? runtime.path() : config.path());

        SingleInstance first(key);
        QVERIFY(first.listen());
        QVERIFY(QFileInfo(key).exists());
        const QFileInfo folder(QFileInfo(key).path());
        QCOMPARE(int(folder.permissions()
                     & (QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther)),
                 0);
        SingleInstance second(SingleInstance::keyFor(config.path()));
        QVERIFY(second.notifyRunning());
    }

    // Anyone could make the socket of the old, predictable name in /tmp: a listener there
    // no longer counts as a running copy.
    void listenerAtTheOldPublicNameDoesNotCount()
    {
        QTemporaryDir config;
        const QByteArray hash =
            QCryptographicHash::hash(QDir(config.path()).absolutePath().toUtf8(), QCryptographicHash::Sha1)
                .toHex()
                .left(16);
        const QString oldName =
            QStringLiteral("OrvoOffice-%1-%2").arg(qEnvironmentVariable("USER"), QString::fromLatin1(hash));
        QLocalServer squatter;
        squatter.setSocketOptions(QLocalServer::WorldAccessOption);
        QLocalServer::removeServer(oldName);
        QVERIFY2(squatter.listen(oldName), qPrintable(squatter.errorString()));

        SingleInstance starting(SingleInstance::keyFor(config.path()));
        QVERIFY(!starting.notifyRunning());
        QVERIFY(starting.listen());
    }

    // A peer running as another user is trusted by neither side: the starting copy does not
    // take it for a running one, and a running copy does not come forward at its request.
    void peerOfAnotherUserIsNotTrusted()
    {
        QTemporaryDir config;
        const QString key = SingleInstance::keyFor(config.path());
        const uid_t someoneElse = ::geteuid() + 1;
        {
            SingleInstance theirs(key);
            QVERIFY(theirs.listen());
            QSignalSpy raised(&theirs, &SingleInstance::raiseRequested);
            SingleInstance starting(key, someoneElse);
            QVERIFY(!starting.notifyRunning());
            SingleInstance ours(key);
            QVERIFY(ours.notifyRunning());
            QVERIFY(raised.wait(3000));
        }
        SingleInstance running(key, someoneElse);
        QVERIFY(running.listen());
        QSignalSpy raised(&running, &SingleInstance::raiseRequested);
        QLocalSocket caller;
        QSignalSpy hungUp(&caller, &QLocalSocket::disconnected);
        caller.connectToServer(key);
        QVERIFY(caller.waitForConnected(1000));
        caller.write("raise\n");
        QVERIFY(caller.waitForBytesWritten(1000));
        // The running copy hangs up on the stranger without acting on what it wrote.
        QVERIFY(hungUp.wait(3000));
        QCOMPARE(raised.count(), 0);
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
