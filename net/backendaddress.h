#pragma once

#include <QMetaType>
#include <QString>

namespace cvd::net {

// An address of the API host found without the system's name resolution, with its time-to-live.
struct BackendAddress
{
    QString address;
    qint32 ttl = 0;

    friend bool operator==(const BackendAddress&, const BackendAddress&) = default;
};

} // namespace cvd::net

Q_DECLARE_METATYPE(cvd::net::BackendAddress)
