/*
 * Runs SingleInstance objects against each other inside one process, on folders below temporary
 * directories. The instance that comes first for an id and folder gets false from isRunning; a
 * later one gets true and can send it text, which comes out as messageReceived. Several cases take
 * the same id in the shared folder, so they rely on the instances of the case before being
 * destroyed at its end, which frees the id.
 */
#include "app/singleinstance.h"

#include <QDir>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using cvd::SingleInstance;

// Two instances of one id on a runtime folder of the test's own.
class TestSingleInstance : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_runtime;

private slots:
    // A runtime folder deeper than a socket address holds is reached all the same.
    void deliversInOrder_data()
    {
        QTest::addColumn<QString>("subfolder");
        QTest::newRow("runtime folder") << QString();
        // The names add 60 + 1 + 60 = 121 characters to the temporary path, past the 108 bytes a
        // socket address holds on Linux. Each name alone stays below the usual limit of 255 bytes,
        // so mkpath can still create the folders.
        QTest::newRow("deeper than a socket address")
            << QStringLiteral("a").repeated(60) + u'/' + QStringLiteral("b").repeated(60);
    }

    void deliversInOrder()
    {
        QFETCH(QString, subfolder);
        const QString folder = QDir(m_runtime.path()).filePath(subfolder);
        QVERIFY(QDir().mkpath(folder));
        {
            SingleInstance first(QStringLiteral("Corvani"), folder);
            QVERIFY(!first.isRunning());
            QSignalSpy received(&first, &SingleInstance::messageReceived);

            SingleInstance second(QStringLiteral("Corvani"), folder);
            QVERIFY(second.isRunning());
            QVERIFY(second.sendMessage(QStringLiteral("wakeup"), 5000));
            QVERIFY(second.sendMessage(QStringLiteral("open,corvani:///org/1/ä"), 5000));
            // No event loop is run here between the sends and this check, so each message must
            // have been emitted by the time its sendMessage returns.
            QCOMPARE(received.size(), 2);
            QCOMPARE(received.at(0).at(0).toString(), QStringLiteral("wakeup"));
            QCOMPARE(received.at(1).at(0).toString(), QStringLiteral("open,corvani:///org/1/ä"));
        }
        // The socket goes with its instance.
        QCOMPARE(QDir(folder).entryList(QDir::System | QDir::Files), QStringList());
    }

    void otherIdsDoNotMeet()
    {
        SingleInstance first(QStringLiteral("Corvani"), m_runtime.path());
        QVERIFY(!first.isRunning());
        SingleInstance other(QStringLiteral("Other"), m_runtime.path());
        QVERIFY(!other.isRunning());
    }

    void lockGoesWithItsHolder()
    {
        {
            SingleInstance first(QStringLiteral("Corvani"), m_runtime.path());
            QVERIFY(!first.isRunning());
        }
        SingleInstance next(QStringLiteral("Corvani"), m_runtime.path());
        QVERIFY(!next.isRunning());
    }

    void nobodyListens()
    {
        QTemporaryDir empty;
        SingleInstance lone(QStringLiteral("Corvani"), empty.path());
        QVERIFY(!lone.sendMessage(QStringLiteral("wakeup"), 1000));
    }

    // A frame longer than the limit is cut off unread and unanswered.
    void oversizedFrameIsRefused()
    {
        SingleInstance first(QStringLiteral("Corvani"), m_runtime.path());
        QVERIFY(!first.isRunning());
        QSignalSpy received(&first, &SingleInstance::messageReceived);
        QLocalSocket socket;
        socket.connectToServer(first.socketPath());
        QVERIFY(socket.waitForConnected(1000));
        char length[4];
        // One above the limit is the smallest length to be refused. No body follows, so the
        // receiver has to hang up on these four bytes alone.
        qToBigEndian(quint32(SingleInstance::MaxMessageSize + 1), length);
        socket.write(length, 4);
        QVERIFY(QTest::qWaitFor([&] { return socket.state() == QLocalSocket::UnconnectedState; }, 5000));
        QCOMPARE(received.size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
