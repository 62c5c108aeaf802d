#pragma once

#include "devserver/fixturetable.h"

#include <QMap>
#include <QStringList>

namespace cvd::devserver {

// Error answers by key: each one fails the next requests of its key a number of times.
template <typename Key> class CountedFaults
{
public:
    void set(const Key& key, qint32 errorCode, int times) { m_faults.insert(key, {errorCode, times}); }

    // The key's next error answer, written down as "failed <event>"; while none is left, a result
    // without an object and the event as it is.
    DevServer::Reply take(const Key& key, const QString& event, QStringList& events)
    {
        DevServer::Reply reply = take(key);
        events.append(reply.kind == DevServer::Reply::Error ? QStringLiteral("failed ") + event : event);
        return reply;
    }

    // The key's next error answer; while none is left, a result without an object.
    DevServer::Reply take(const Key& key)
    {
        const auto fault = m_faults.find(key);
        if (fault == m_faults.end() || fault->times <= 0) {
            return DevServer::Reply::result(nullptr);
        }
        --fault->times;
        return DevServer::Reply::error(FixtureTable::errorObject(fault->errorCode));
    }

private:
    struct Fault
    {
        qint32 errorCode = 0;
        int times = 0;
    };

    QMap<Key, Fault> m_faults;
};

} // namespace cvd::devserver
