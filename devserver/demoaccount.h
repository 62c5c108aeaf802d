#pragma once

#include "devserver/fixturetable.h"
#include "devserver/updatestreams.h"

#include <QObject>
#include <QSharedPointer>

namespace tl {
class TL_account;
}
namespace tl::organization {
class TL_organization;
}

namespace cvd::devserver {

// A demo account with two organizations for runs by hand: the first key the server agrees is
// signed in to it until that key logs out; every other key stays unauthorized, as on the real
// service. It answers what the account manager and the contexts ask at start, the update
// states and differences included.
class DemoAccount : public QObject
{
    Q_OBJECT

public:
    static constexpr qint32 AccountId = 1001;

    DemoAccount(DevServer* server, FixtureTable* table);

    quint64 boundKeyId() const { return m_boundKey; }

    static QSharedPointer<tl::TL_account> account();
    static QSharedPointer<tl::organization::TL_organization> organization(qint32 id, const QString& name,
                                                                          bool registered);

private:
    bool isSignedIn(const DevServer::Call& call) const;

    DevServer* m_server;
    quint64 m_boundKey = 0;
    // The account's and the first organization's update streams, empty until a test fills them.
    UpdateStreams m_streams;
};

} // namespace cvd::devserver
