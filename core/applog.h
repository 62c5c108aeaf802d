#pragma once

#include "core/cvsingleton.h"
#include "core/loglevel.h"

#include <QDateTime>
#include <QFile>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QTextStream>
#include <QTimer>

#include <atomic>
#include <memory>

namespace cvd {

// The process-wide log: one line per call, to the log file (to standard error while no file is
// open) and to the newMessage signal. Safe to call from any thread once the instance exists.
class AppLog : public QObject, public CVSingleton<AppLog>
{
    Q_OBJECT

public:
    static constexpr qint64 TrimThreshold = 0x200000;
    static constexpr qint64 TrimKeepFrom = 0x100000;
    static constexpr int SizeCheckIntervalMs = 600000;
    static const char* const TrimSeparator;

    ~AppLog() override;

    // Writes one line of the parts separated by blanks when the threshold is at least verbosity.
    // A part is a null-terminated text, a QString or anything a QTextStream prints.
    template <typename... Parts>
    void write(const char* category, LogLevel level, bool withPrefix, quint8 verbosity, const Parts&... parts)
    {
        if (verbosity > m_threshold.load(std::memory_order_relaxed)) {
            return;
        }
        QString line;
        {
            QMutexLocker locker(&m_mutex);
            m_lineStream << formatPrefix(category, withPrefix, level);
            writeParts(m_lineStream, parts...);
            m_lineStream << '\n';
            m_lineStream.flush();
            line = m_lineBuffer;
            m_lineBuffer.clear();
            // A part that set a format (a base, a width) sets it for its own line only.
            m_lineStream.reset();
            writeLine(line);
        }
        emit newMessage(line);
    }

    static QString formatPrefix(const char* category, bool withPrefix, LogLevel level);
    static QString formatPrefix(const char* category, bool withPrefix, LogLevel level, const QDateTime& time);

    bool openFile(quint8 threshold, const QString& path);
    void closeFile();
    QByteArray contents();

    quint8 threshold() const { return m_threshold.load(std::memory_order_relaxed); }
    void setThreshold(quint8 threshold) { m_threshold.store(threshold, std::memory_order_relaxed); }

signals:
    void newMessage(QString msg);

public slots:
    void checkForSizeReduce();

private:
    friend class CVSingleton<AppLog>;
    AppLog();

    static void writeParts(QTextStream&) {}
    template <typename First, typename... Rest>
    static void writeParts(QTextStream& stream, const First& first, const Rest&... rest)
    {
        stream << first;
        if constexpr (sizeof...(rest) > 0) {
            stream << ' ';
            writeParts(stream, rest...);
        }
    }

    // Called with the mutex held.
    void writeLine(const QString& line);
    bool trimLocked(QString* error);

    QMutex m_mutex;
    // One line's text, made under the mutex: a buffer per call form would be static data of each
    // instantiation, hundreds of symbols the loader binds at every start.
    QString m_lineBuffer;
    QTextStream m_lineStream{&m_lineBuffer};
    QFile m_file;
    bool m_writingToFile = false;
    std::atomic<quint8> m_threshold{0};
    QTimer m_sizeTimer;
    std::unique_ptr<QTextStream> m_stream;
};

// One line with the time, the level and the category ahead of the parts: the form the libraries
// log in, each with the categories of its logcategories.h.
template <typename... Parts>
void log(const char* category, LogLevel level, quint8 verbosity, const Parts&... parts)
{
    AppLog::instance()->write(category, level, true, verbosity, parts...);
}

} // namespace cvd
