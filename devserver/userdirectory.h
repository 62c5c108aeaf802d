#pragma once

#include "devserver/fixturetable.h"

#include <QList>
#include <QStringList>

namespace tl {
class TLUser;
}

namespace cvd::devserver {

// The server's people search: users listed with the names they are found by, searched for a
// case-insensitive part of those names and answered a page at a time in the listed order.
// Faults are data: the next requests fail with an error code a number of times.
class UserDirectory
{
public:
    explicit UserDirectory(FixtureTable* fixtures);

    void add(const QString& names, QSharedPointer<tl::TLUser> user);
    void clear() { m_entries.clear(); }
    void fail(qint32 errorCode, int times = 1);

    // "<query> <offset> <limit>" of every request in order; failed ones are written
    // "failed <query> <offset> <limit>".
    const QStringList& events() const { return m_events; }

private:
    struct Entry
    {
        QString names;
        QSharedPointer<tl::TLUser> user;
    };

    QList<Entry> m_entries;
    qint32 m_faultCode = 0;
    int m_faultTimes = 0;
    QStringList m_events;
};

} // namespace cvd::devserver
