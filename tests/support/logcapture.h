#pragma once

#include "core/applog.h"

#include <QMutex>
#include <QObject>
#include <QStringList>

// Collects the log lines written while it lives, at the given verbosity threshold; from every
// thread, as the log hears them on the thread that writes.
class LogCapture
{
public:
    explicit LogCapture(quint8 threshold = 0)
        : m_previousThreshold(cvd::AppLog::instance()->threshold())
    {
        cvd::AppLog::instance()->setThreshold(threshold);
        m_connection =
            QObject::connect(cvd::AppLog::instance(), &cvd::AppLog::newMessage, [this](const QString& line) {
                QMutexLocker locker(&m_mutex);
                m_lines.append(line);
            });
    }

    ~LogCapture()
    {
        QObject::disconnect(m_connection);
        cvd::AppLog::instance()->setThreshold(m_previousThreshold);
    }

    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Lines ending in "<LEVEL> - <category> - <text>", or "<LEVEL> <text>" without a category.
    int count(const char* level, const char* category, const QString& text) const
    {
        const QString tail =
            category != nullptr
                ? QStringLiteral("%1 - %2 - %3\n").arg(QLatin1String(level), QLatin1String(category), text)
                : QStringLiteral("%1 %2\n").arg(QLatin1String(level), text);
        int found = 0;
        for (const QString& line : lines()) {
            if (line.endsWith(tail)) {
                ++found;
            }
        }
        return found;
    }

    bool contains(const char* level, const char* category, const QString& text) const
    {
        return count(level, category, text) > 0;
    }

    QStringList lines() const
    {
        QMutexLocker locker(&m_mutex);
        return m_lines;
    }
    void clear()
    {
        QMutexLocker locker(&m_mutex);
        m_lines.clear();
    }

private:
    quint8 m_previousThreshold;
    QMetaObject::Connection m_connection;
    mutable QMutex m_mutex;
    QStringList m_lines;
};
