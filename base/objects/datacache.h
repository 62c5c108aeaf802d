#pragma once

#include <QByteArray>
#include <QString>

namespace cvd::base {

// What the media objects need of the organization's on-disk cache: the local files recorded for
// downloaded documents. Stands in for the data cache of the file transfers, which the context
// owns and hands out through Context::dataCache.
class DataCache
{
public:
    virtual ~DataCache() = default;

    // Empty when none is recorded.
    virtual QString documentPath(qint64 id) const = 0;
    virtual void setDocumentPath(qint64 id, const QString& path) = 0;
    // The bytes of the recorded file; empty when none is recorded or it cannot be read.
    virtual QByteArray readDocument(qint64 id) const = 0;

protected:
    DataCache() = default;
    DataCache(const DataCache&) = default;
    DataCache& operator=(const DataCache&) = default;
};

} // namespace cvd::base
