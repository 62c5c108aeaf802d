#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <mutex>
#include <utility>

// The calls library's log lines as "<level> <text>", kept for the test to read.
namespace librarylog {

inline std::mutex mutex;
inline QStringList lines;

// The log callback handed to the library's Initialize.
inline void capture(int32_t level, const char* text)
{
    std::lock_guard<std::mutex> lock(mutex);
    lines.append(QString::number(level) + QLatin1Char(' ') + QString::fromUtf8(text));
}

// The lines logged since the last take.
inline QStringList take()
{
    std::lock_guard<std::mutex> lock(mutex);
    return std::exchange(lines, {});
}

} // namespace librarylog
