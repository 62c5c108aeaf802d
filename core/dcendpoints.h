#pragma once

#include "core/serveraddress.h"

#include <QList>

namespace cvd::config {

// The ordered list of back-end endpoints.
class DcEndpoints : public QList<ServerAddress>
{
public:
    using QList<ServerAddress>::QList;

    // Adds one endpoint of a published network configuration: an invalid one is logged and skipped,
    // and only plain endpoints are kept. Returns whether it was added.
    bool addPublished(const QString& host, qint32 port, quint8 kind);
};

} // namespace cvd::config
