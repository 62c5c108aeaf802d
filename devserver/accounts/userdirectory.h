#pragma once

#include "devserver/fixturetable.h"
#include "devserver/pagedsearch.h"
#include "tl/core/tlptr.h"

namespace tl {
class TLUser;
}

namespace cvd::devserver {

// The server's people and bots searches: users and bots listed with the names they are found by,
// answered a page at a time in the listed order (the bots with the count of hits). Each search's
// faults are data.
class UserDirectory
{
public:
    explicit UserDirectory(FixtureTable* fixtures);

    void add(const QString& names, tl::Ptr<tl::TLUser> user) { m_users.add(names, std::move(user)); }
    void addBot(const QString& names, tl::Ptr<tl::TLUser> bot) { m_bots.add(names, std::move(bot)); }
    void clear()
    {
        m_users.clear();
        m_bots.clear();
    }
    void fail(qint32 errorCode, int times = 1) { m_users.fail(errorCode, times); }
    void failBots(qint32 errorCode, int times = 1) { m_bots.fail(errorCode, times); }

    // "<query> <offset> <limit>" of every people search in order; failed ones are written
    // "failed <query> <offset> <limit>".
    const QStringList& events() const { return m_users.events(); }
    // The same of the bots searches.
    const QStringList& botEvents() const { return m_bots.events(); }

private:
    PagedSearch<tl::Ptr<tl::TLUser>> m_users;
    PagedSearch<tl::Ptr<tl::TLUser>> m_bots;
};

} // namespace cvd::devserver
