#include "mmedia/ffmpegmediareader.h"
#include "mmedia/mediareaderfactory.h"
#include "openalbackend.h"

#include <QBuffer>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>
#include <QUdpSocket>

#include <atomic>
#include <memory>

using namespace cvd::mmedia;

namespace {

// A loopback HTTP host on a thread of its own that counts the connections it gets and closes each
// at once, so that a reader that does connect fails soon instead of waiting for an answer.
class ConnectionRecorder : public QThread
{
public:
    ConnectionRecorder()
    {
        start();
        m_ready.acquire();
    }

    ~ConnectionRecorder() override
    {
        quit();
        wait();
    }

    quint16 port() const { return m_port; }
    int connections() const { return m_connections.load(); }

protected:
    void run() override
    {
        QTcpServer server;
        QObject::connect(&server, &QTcpServer::newConnection, &server, [&server, this] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                ++m_connections;
                socket->abort();
                socket->deleteLater();
            }
        });
        server.listen(QHostAddress::LocalHost);
        m_port = server.serverPort();
        m_ready.release();
        exec();
    }

private:
    QSemaphore m_ready;
    quint16 m_port = 0;
    std::atomic<int> m_connections{0};
};

// A DASH manifest whose one video's segments are on the host.
QByteArray manifestPointingAt(quint16 port)
{
    return QStringLiteral(
               "<?xml version=\"1.0\"?>\n"
               "<MPD xmlns=\"urn:mpeg:dash:schema:mpd:2011\" type=\"static\" "
               "mediaPresentationDuration=\"PT3S\" minBufferTime=\"PT1S\" "
               "profiles=\"urn:mpeg:dash:profile:isoff-on-demand:2011\">\n"
               "<BaseURL>http://127.0.0.1:%1/</BaseURL>\n"
               "<Period><AdaptationSet mimeType=\"video/mp4\">"
               "<Representation id=\"v\" bandwidth=\"100000\" width=\"160\" height=\"120\" "
               "codecs=\"avc1.42c00d\">"
               "<SegmentTemplate initialization=\"init.mp4\" media=\"$Number$.m4s\" duration=\"1\" "
               "timescale=\"1\" startNumber=\"1\"/>"
               "</Representation></AdaptationSet></Period>\n"
               "</MPD>\n")
        .arg(port)
        .toUtf8();
}

// A session description behind an ID3 tag, which sniffs as MP3: its stream would bind the port.
QByteArray sessionDescriptionOn(quint16 port)
{
    const QByteArray tag("ID3\x03\x00\x00\x00\x00\x00\x00", 10);
    return tag + QStringLiteral("v=0\r\n"
                                "o=- 0 0 IN IP4 127.0.0.1\r\n"
                                "s=clip\r\n"
                                "c=IN IP4 127.0.0.1\r\n"
                                "t=0 0\r\n"
                                "m=audio %1 RTP/AVP 0\r\n")
                     .arg(port)
                     .toUtf8();
}

// A UDP port nobody holds at the moment.
quint16 freeUdpPort()
{
    QUdpSocket socket;
    socket.bind(QHostAddress::AnyIPv4, 0);
    return socket.localPort();
}

} // namespace

class TestReceivedMedia : public QObject
{
    Q_OBJECT

private:
    OpenAlBackend m_backend{"null"};

private slots:
    // Received bytes that name other resources open nothing, whichever way they reach a reader: no
    // connection reaches the host they name, no port of theirs is bound, and the open fails.
    void bytesNamingOtherResourcesOpenNothing_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<bool>("manifest");
        for (const char* route : {"by name", "by data", "directly"}) {
            QTest::newRow(qPrintable(QStringLiteral("DASH manifest, %1").arg(QLatin1String(route))))
                << QString::fromLatin1(route) << true;
            QTest::newRow(qPrintable(QStringLiteral("session description, %1").arg(QLatin1String(route))))
                << QString::fromLatin1(route) << false;
        }
    }

    void bytesNamingOtherResourcesOpenNothing()
    {
        QFETCH(QString, route);
        QFETCH(bool, manifest);
        ConnectionRecorder host;
        QVERIFY(host.port() != 0);
        const quint16 udpPort = freeUdpPort();
        QVERIFY(udpPort != 0);
        const QByteArray bytes = manifest ? manifestPointingAt(host.port()) : sessionDescriptionOn(udpPort);

        QBuffer device;
        device.setData(bytes);
        std::unique_ptr<MediaReader> reader;
        if (route == QLatin1String("by name")) {
            reader = createMediaReader(QStringLiteral("clip.mp4"), &device);
        } else if (route == QLatin1String("by data")) {
            reader = createMediaReader(bytes);
        } else {
            reader = std::make_unique<FFmpegMediaReader>(bytes);
        }
        const bool opened = reader != nullptr && reader->open();

        QUdpSocket probe;
        const bool portFree = probe.bind(QHostAddress::AnyIPv4, udpPort, QAbstractSocket::DontShareAddress);
        probe.close();
        QCOMPARE(host.connections(), 0);
        QVERIFY(portFree);
        QVERIFY(!opened);
    }
};

QTEST_GUILESS_MAIN(TestReceivedMedia)
#include "tst_receivedmedia.moc"
