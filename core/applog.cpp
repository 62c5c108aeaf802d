/*
 * Formats log prefixes, writes finished lines out and trims a file that has grown too large. One
 * mutex guards the file, its stream and the line buffer: writeLine and trimLocked expect it held,
 * while openFile, closeFile, contents and checkForSizeReduce lock it themselves and must not be
 * called under it. A successful open of a file starts the size checks, and each check rearms the
 * single-shot timer for the next.
 */
#include "core/applog.h"

#include "core/datetimeutils.h"

#include <QSaveFile>
#include <QStringList>

#include <cstdio>

namespace cvd {

namespace {

constexpr QIODevice::OpenMode LogOpenMode = QIODevice::ReadWrite | QIODevice::Append | QIODevice::Text;

const char* levelName(LogLevel level)
{
    switch (level) {
    case LogLevel::Info:
        return "INFO";
    case LogLevel::Warn:
        return "WARN";
    case LogLevel::Error:
        return "ERROR";
    case LogLevel::Critical:
        return "CRITICAL";
    case LogLevel::Plain:
        break;
    }
    // Plain ends here; the null name makes formatPrefix leave the level out.
    return nullptr;
}

} // namespace

const char* const AppLog::TrimSeparator = "\n~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~\n\n";

AppLog::AppLog()
{
    m_sizeTimer.setSingleShot(true);
    m_sizeTimer.setInterval(SizeCheckIntervalMs);
    connect(&m_sizeTimer, &QTimer::timeout, this, &AppLog::checkForSizeReduce);
}

AppLog::~AppLog()
{
    closeFile();
}

QString AppLog::formatPrefix(const char* category, bool withPrefix, LogLevel level)
{
    return formatPrefix(category, withPrefix, level, QDateTime::currentDateTimeUtc());
}

// Warn with category net gives the time followed by " - WARN - net - "; without a category the
// prefix ends in "WARN ", with no dash. With no parts at all it is empty, without even the blank.
QString AppLog::formatPrefix(const char* category, bool withPrefix, LogLevel level, const QDateTime& time)
{
    QStringList parts;
    if (withPrefix) {
        parts.append(formatDateTimeEnglish(time.toUTC(), QStringLiteral("MMMM d hh:mm:ss,zzz")));
    }
    if (const char* name = levelName(level)) {
        parts.append(QString::fromLatin1(name));
    }
    if (category) {
        parts.append(QStringLiteral("%0 -").arg(QString::fromUtf8(category)));
    }
    if (parts.isEmpty()) {
        return {};
    }
    return parts.join(QStringLiteral(" - ")) + QLatin1Char(' ');
}

void AppLog::writeLine(const QString& line)
{
    if (!m_writingToFile) {
        const QByteArray bytes = line.toUtf8();
        std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stderr);
    }
    if (m_stream && m_file.isOpen()) {
        *m_stream << line;
        m_stream->flush();
    }
}

bool AppLog::openFile(quint8 threshold, const QString& path)
{
    closeFile();
    setThreshold(threshold);
    {
        // The lock covers only this block, because closeFile before it and checkForSizeReduce
        // after it take the same non-recursive mutex.
        QMutexLocker locker(&m_mutex);
        if (path.isEmpty()) {
            m_writingToFile = false;
            return true;
        }
        m_file.setFileName(path);
        if (!m_file.open(LogOpenMode)) {
            return false;
        }
        m_writingToFile = true;
        m_stream = std::make_unique<QTextStream>(&m_file);
    }
    checkForSizeReduce();
    return true;
}

void AppLog::closeFile()
{
    QMutexLocker locker(&m_mutex);
    if (m_file.isOpen()) {
        m_file.close();
    }
}

QByteArray AppLog::contents()
{
    QMutexLocker locker(&m_mutex);
    if (!m_file.isOpen()) {
        return {};
    }
    // Buffered text has to reach the file first, or the second handle would miss it.
    m_file.flush();
    // A second handle without text mode gives the bytes as stored.
    QFile reader(m_file.fileName());
    if (!reader.open(QIODevice::ReadOnly)) {
        return {};
    }
    return reader.readAll();
}

void AppLog::checkForSizeReduce()
{
    QString error;
    bool failed = false;
    {
        QMutexLocker locker(&m_mutex);
        if (m_file.isOpen() && m_file.size() > TrimThreshold) {
            failed = !trimLocked(&error);
        }
    }
    // A QTimer may be started only in its own thread. The call runs there: at once if this is that
    // thread, queued otherwise.
    QMetaObject::invokeMethod(&m_sizeTimer, [this] { m_sizeTimer.start(); });
    // write locks the mutex, so the failure is reported only after the block above has released
    // it. Verbosity 0 passes every threshold.
    if (failed) {
        write(nullptr, LogLevel::Error, true, 0, "AppLog::checkForSizeReduce() log not trimmed:", error);
    }
}

// Keeps the text after the first line feed at or beyond TrimKeepFrom, then the separator. The kept
// text goes to a temporary file that replaces the log only once it is complete.
bool AppLog::trimLocked(QString* error)
{
    m_file.flush();
    QFile reader(m_file.fileName());
    if (!reader.open(QIODevice::ReadOnly) || !reader.seek(TrimKeepFrom)) {
        *error = reader.errorString();
        return false;
    }
    const QByteArray rest = reader.readAll();
    reader.close();
    // A log of 2,500,000 bytes loses its first 1,048,576 and the rest of the line cut there. If no
    // line feed follows, only the separator remains.
    const qsizetype cut = rest.indexOf('\n');
    const QByteArray kept = cut < 0 ? QByteArray() : rest.mid(cut + 1);

    QSaveFile out(m_file.fileName());
    if (!out.open(QIODevice::WriteOnly) || out.write(kept) != kept.size() ||
        out.write(TrimSeparator) != qint64(qstrlen(TrimSeparator)) || !out.commit()) {
        *error = out.errorString();
        return false;
    }
    // The old handle still refers to the replaced file.
    m_file.close();
    if (!m_file.open(LogOpenMode)) {
        // With the file gone, this sends later lines, the caller's error report first, to standard
        // error.
        m_writingToFile = false;
        *error = m_file.errorString();
        return false;
    }
    m_stream = std::make_unique<QTextStream>(&m_file);
    return true;
}

} // namespace cvd
