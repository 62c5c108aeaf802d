#pragma once

#include "core/applog.h"
#include "net/logcategories.h"

#include <QString>

// Log helpers shared by the sources of the connection worker.
namespace cvd::net::connectionlog {

inline QString hex(qint64 value)
{
    return QString::number(quint64(value), 16);
}

} // namespace cvd::net::connectionlog
