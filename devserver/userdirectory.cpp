#include "devserver/userdirectory.h"

#include "tl/generated/search.h"
#include "tl/generated/server/tlserver.h"
#include "tl/generated/tl.h"

namespace cvd::devserver {

UserDirectory::UserDirectory(FixtureTable* fixtures)
{
    fixtures->setHandler(tl::search::TLPSearchUsers::TypeId, [this](const DevServer::Call& call) {
        tl::search::TLPSearchUsers request;
        tl::server::read(*call.body, request);
        const QString query = request.query.toQString();
        const qint32 offset = request.offset.value;
        const qint32 limit = request.limit.value;
        const QString event = QStringLiteral("%1 %2 %3").arg(query).arg(offset).arg(limit);
        if (m_faultTimes > 0) {
            --m_faultTimes;
            m_events.append(QStringLiteral("failed ") + event);
            return DevServer::Reply::error(FixtureTable::errorObject(m_faultCode));
        }
        m_events.append(event);
        QList<QSharedPointer<tl::TLUser>> found;
        for (const Entry& entry : m_entries) {
            if (entry.names.contains(query, Qt::CaseInsensitive)) {
                found.append(entry.user);
            }
        }
        auto response = QSharedPointer<tl::search::TL_searchUsersResponse>::create();
        for (qint32 i = offset; i >= 0 && i < found.size() && i < offset + limit; ++i) {
            response->users.append(found[i]);
        }
        response->moreAvailable = offset + limit < found.size();
        return DevServer::Reply::result(response);
    });
}

void UserDirectory::add(const QString& names, QSharedPointer<tl::TLUser> user)
{
    m_entries.append({names, std::move(user)});
}

void UserDirectory::fail(qint32 errorCode, int times)
{
    m_faultCode = errorCode;
    m_faultTimes = times;
}

} // namespace cvd::devserver
