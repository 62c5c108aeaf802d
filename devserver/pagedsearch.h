#pragma once

#include "devserver/countedfaults.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace cvd::devserver {

// What the back end's searches share: entries listed with the names they are found by, searched
// for a case-insensitive part of those names and answered a page at a time in the listed order.
// Every request is written down; faults are data: the next requests fail with an error code a
// number of times.
template <typename Entry> class PagedSearch
{
public:
    struct Page
    {
        QList<Entry> items;
        // The entries found, on every page.
        qint32 total = 0;
        bool more = false;
    };

    void add(const QString& names, Entry entry) { m_entries.append({names, std::move(entry)}); }
    void clear() { m_entries.clear(); }
    void fail(qint32 errorCode, int times) { m_faults.set(0, errorCode, times); }

    // The request's event in order; failed ones are written "failed <event>".
    const QStringList& events() const { return m_events; }

    // Writes the request down: the error answer while a failure is due, else a result without an
    // object.
    DevServer::Reply take(const QString& event) { return m_faults.take(0, event, m_events); }

    // Writes down a search of the query for a page, its event "<query> <offset> <limit>" after the
    // prefix, as take does.
    DevServer::Reply takeSearch(const QString& query, qint32 offset, qint32 limit, const QString& prefix = {})
    {
        return take(prefix + QStringLiteral("%1 %2 %3").arg(query).arg(offset).arg(limit));
    }

    // The page of the entries whose names hold the query and that the filter, when given, accepts.
    Page page(const QString& query, qint32 offset, qint32 limit,
              const std::function<bool(const Entry&)>& accept = {}) const
    {
        QList<Entry> found;
        for (const Listed& listed : m_entries) {
            if (listed.names.contains(query, Qt::CaseInsensitive) && (!accept || accept(listed.entry))) {
                found.append(listed.entry);
            }
        }
        Page page;
        for (qint32 i = offset; i >= 0 && i < found.size() && i < offset + limit; ++i) {
            page.items.append(found[i]);
        }
        page.total = qint32(found.size());
        page.more = offset + limit < found.size();
        return page;
    }

private:
    struct Listed
    {
        QString names;
        Entry entry;
    };

    QList<Listed> m_entries;
    CountedFaults<int> m_faults;
    QStringList m_events;
};

} // namespace cvd::devserver
