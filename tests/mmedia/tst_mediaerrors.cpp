/*
 * Checks the line logAvError writes to the log: the caller's text, then for a nonzero code the
 * signed hexadecimal number and FFmpeg's own description. Each row feeds one code to the test,
 * which captures the log and expects exactly one line.
 */
#include "../support/logcapture.h"
#include "mmedia/mediaerrors.h"

#include <QTest>

extern "C" {
#include <libavutil/error.h>
}

using namespace cvd::mmedia;

class TestMediaErrors : public QObject
{
    Q_OBJECT

private slots:
    void avErrorsCarryTheirCodeAndText_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("line");
        char again[64] = {};
        // Asking the library for the description keeps the row independent of its wording.
        av_strerror(-11, again, sizeof(again));
        char eof[64] = {};
        av_strerror(AVERROR_EOF, eof, sizeof(eof));
        QTest::newRow("negative") << -11
                                  << QStringLiteral("FFmpeg: read (AV errno: 0x-b) ") + QLatin1String(again);
        // The minus stands in the literal after 0x, so the code is negated before conversion, just
        // as -11 gives 0x-b.
        QTest::newRow("end of file") << int(AVERROR_EOF)
                                     << QStringLiteral("FFmpeg: read (AV errno: 0x-%1) %2")
                                            .arg(QString::number(-qint64(AVERROR_EOF), 16),
                                                 QLatin1String(eof));
        QTest::newRow("none") << 0 << QStringLiteral("FFmpeg: read");
    }

    void avErrorsCarryTheirCodeAndText()
    {
        QFETCH(int, code);
        QFETCH(QString, line);
        LogCapture log;
        logAvError(code, "FFmpeg: read");
        QCOMPARE(log.lines().size(), 1);
        QVERIFY2(log.contains("ERROR", "calls:audiomixer", line), qPrintable(log.lines().join(QString())));
    }
};

QTEST_GUILESS_MAIN(TestMediaErrors)
#include "tst_mediaerrors.moc"
