#pragma once

#include "core/serveraddress.h"

#include <QList>

namespace cvd::config {

// The ordered list of back-end endpoints.
class DcEndpoints : public QList<ServerAddress>
{
public:
    using QList<ServerAddress>::QList;

    // The most endpoints one published list may hold; a longer list is refused whole.
    static constexpr qsizetype MaxPublished = 1024;

    // Adds one endpoint of a published network configuration: an invalid one (no host, a port
    // outside 1..65535) is logged and skipped, and only plain endpoints are kept. Returns whether
    // it was added.
    bool addPublished(const QString& host, qint32 port, quint8 kind);
};

} // namespace cvd::config
