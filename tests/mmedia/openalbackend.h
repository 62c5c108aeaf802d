#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QtEndian>

// Points OpenAL Soft at one of its sound-card-free back ends before the process's first device
// opens: "null" mixes and discards, "wave" writes what it mixes to a file (48 kHz, 16-bit stereo).
// The configuration file is made in a folder of the test's own.
class OpenAlBackend
{
public:
    explicit OpenAlBackend(const char* driver)
    {
        const QString conf = m_dir.filePath(QStringLiteral("alsoft.conf"));
        QFile file(conf);
        if (file.open(QIODevice::WriteOnly)) {
            file.write("[general]\nfrequency = 48000\nchannels = stereo\nsample-type = int16\n"
                       "[wave]\nfile = " +
                       QFile::encodeName(waveFile()) + "\n");
        }
        file.close();
        qputenv("ALSOFT_CONF", QFile::encodeName(conf));
        qputenv("ALSOFT_DRIVERS", driver);
    }

    QString waveFile() const { return m_dir.filePath(QStringLiteral("output.wav")); }

    // The stereo frames the wave back end wrote. OpenAL Soft 1.19 rewrites the file's header when
    // the device pauses and, on resuming, goes on writing at byte 8, over the header; the devices
    // here pause after opening, so the samples of the last run start there.
    QList<qint16> recordedSamples() const
    {
        QFile file(waveFile());
        QList<qint16> samples;
        if (!file.open(QIODevice::ReadOnly)) {
            return samples;
        }
        const QByteArray bytes = file.readAll().mid(8);
        for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
            samples.append(qFromLittleEndian<qint16>(bytes.constData() + i));
        }
        return samples;
    }

    // First and one past the last stereo frame that is not silent; -1 when all is silent.
    static std::pair<qsizetype, qsizetype> soundSpan(const QList<qint16>& samples, qint16 threshold)
    {
        qsizetype first = -1;
        qsizetype last = -1;
        for (qsizetype i = 0; i < samples.size(); ++i) {
            if (qAbs(int(samples[i])) > threshold) {
                if (first < 0) {
                    first = i / 2;
                }
                last = i / 2 + 1;
            }
        }
        return {first, last};
    }

private:
    QTemporaryDir m_dir;
};

// The media files the build made with the ffmpeg tool.
inline QString fixturePath(const char* name)
{
    return QDir(QStringLiteral(CVD_MEDIA_FIXTURES)).filePath(QLatin1String(name));
}

inline QByteArray fixture(const char* name)
{
    QFile file(fixturePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
