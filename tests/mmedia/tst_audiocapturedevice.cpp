// The OpenAL microphone on ALSA's null device, the default of a machine configured without one.

#include "mmedia/openalcapturedevice.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using cvd::mmedia::OpenAlCaptureDevice;

class TestAudioCaptureDevice : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;

private slots:
    void initTestCase()
    {
        // ALSA reads the home's configuration when OpenAL first opens it.
        QVERIFY(m_home.isValid());
        QFile config(QDir(m_home.path()).filePath(QStringLiteral(".asoundrc")));
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write("pcm.!default {\n  type null\n}\n");
        config.close();
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qputenv("ALSOFT_DRIVERS", "alsa");
    }

    // The null device claims far more samples than its buffer holds; the device reports no more
    // than it can hold, and gives them.
    void aClaimedBacklogIsBoundedByTheBuffer()
    {
        constexpr qint32 Buffer = 9600;
        OpenAlCaptureDevice device;
        if (!device.open(device.defaultDeviceName(), 48000, Buffer)) {
            QSKIP("no ALSA capture device opens here");
        }
        QVERIFY(device.start());
        qint32 available = 0;
        QTRY_VERIFY((available = device.availableSamples()) > 0);
        QVERIFY2(available <= 2 * Buffer, qPrintable(QString::number(available)));
        QList<qint16> samples(available);
        QVERIFY(device.takeSamples(samples.data(), available));
        device.close();
    }
};

QTEST_GUILESS_MAIN(TestAudioCaptureDevice)
#include "tst_audiocapturedevice.moc"
