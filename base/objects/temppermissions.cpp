/*
 * Flattens a list of schema permissions into pairs of kind and value, then answers whether a given
 * meeting or conversation is among them. Null entries and those of other types are dropped during
 * construction, so they grant nothing. The questions walk the list from the start and stop at the
 * first match.
 */
#include "base/objects/temppermissions.h"

#include "tl/generated/acl.h"
#include "tl/generated/calls_conference.h"

namespace cvd::base {

namespace {

qint64 conversationIdOf(const tl::Ptr<tl::calls::conference::TLConferencePeer>& peer)
{
    if (!peer) {
        return 0;
    }
    // The type id must be matched before the cast, since static_cast does not check the class
    // itself.
    switch (peer->typeId()) {
    case tl::calls::conference::TL_conferencePeerAnonymousChat::TypeId:
        return static_cast<const tl::calls::conference::TL_conferencePeerAnonymousChat&>(*peer).anonChatId;
    case tl::calls::conference::TL_conferencePeerChat::TypeId:
        return static_cast<const tl::calls::conference::TL_conferencePeerChat&>(*peer).chatId;
    default:
        return 0;
    }
}

} // namespace

TempPermissions::TempPermissions(qint32 organizationId, const QString& organizationToken,
                                 const QList<tl::Ptr<tl::acl::TLTempPermission>>& permissions)
    : m_organizationId(organizationId)
    , m_organizationToken(organizationToken)
{
    for (const tl::Ptr<tl::acl::TLTempPermission>& permission : permissions) {
        if (!permission) {
            continue;
        }
        if (permission->typeId() == tl::acl::TL_tempPermissionJoinMeeting::TypeId) {
            const auto& meeting = static_cast<const tl::acl::TL_tempPermissionJoinMeeting&>(*permission);
            // The signed schema id is stored as quint64 to match the argument of allowsMeeting: an
            // id of -1 is found as 18446744073709551615.
            m_permissions.append({JoinMeeting, QVariant::fromValue(quint64(qint64(meeting.meetingId)))});
        } else if (permission->typeId() == tl::acl::TL_tempPermissionJoinConferenceCall::TypeId) {
            const auto& call = static_cast<const tl::acl::TL_tempPermissionJoinConferenceCall&>(*permission);
            m_permissions.append({JoinConferenceCall, QVariant::fromValue(conversationIdOf(call.peer))});
        }
    }
}

bool TempPermissions::allowsMeeting(quint64 meetingId) const
{
    for (const Permission& permission : m_permissions) {
        // The kind must match as well as the number, so a permission for conversation 42 does not
        // open meeting 42.
        if (permission.kind == JoinMeeting && permission.value.toULongLong() == meetingId) {
            return true;
        }
    }
    return false;
}

bool TempPermissions::allowsConferenceCall(qint64 conversationId) const
{
    for (const Permission& permission : m_permissions) {
        if (permission.kind == JoinConferenceCall && permission.value.toLongLong() == conversationId) {
            return true;
        }
    }
    return false;
}

} // namespace cvd::base
