/*
 * Turns a service action into the line of text shown for it. serviceText resolves the sender once,
 * prepares small helpers for id lists and wording, and then picks a translated template by the
 * action's type id. Id lists become names through userNames or anonymousUserNames, while cancelled
 * calls and conference creators have rules of their own in callCancelText and creatorName. Values
 * are put in by fill after translation, so a translation can place them in another order. Display
 * names and titles go through escapeCommands before they are inserted.
 */
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/history/history.h"
#include "base/objects/cvanonymoususer.h"
#include "base/objects/cvorganization.h"
#include "base/objects/cvpeerdata.h"
#include "base/objects/cvsender.h"
#include "base/objects/cvuser.h"
#include "core/applog.h"
#include "core/datetimeutils.h"
#include "core/inlinecommands.h"
#include "tl/generated/anonymous.h"
#include "tl/generated/calls.h"
#include "tl/generated/calls_conference.h"
#include "tl/generated/tl.h"

#include <QCoreApplication>
#include <QDateTime>

namespace cvd::base {

namespace {

// Uses the "History" context, the same one HistoryMessage declares for its own strings. Templates
// come back with their placeholders, which fill replaces afterwards.
QString tr(const char* text)
{
    return QCoreApplication::translate("History", text);
}

// The date is in seconds since the epoch and is turned into local time, so the same message can
// read differently in another time zone.
QString clockTime(qint32 date)
{
    return formatDateTime(QDateTime::fromSecsSinceEpoch(date), QStringLiteral("hh:mm"));
}

// Hours appear from 3600 seconds on, without padding, while minutes and seconds have two digits.
// 75 gives "01:15" and 3725 gives "1:02:05": 3725 / 3600 is 1, 62 % 60 is 2 and 3725 % 60 is 5.
QString duration(qint32 seconds)
{
    const auto twoDigits = [](qint32 value) {
        return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
    };
    const QString minutes = twoDigits(seconds / 60 % 60) + QLatin1Char(':') + twoDigits(seconds % 60);
    if (seconds >= 3600) {
        return QString::number(seconds / 3600) + QLatin1Char(':') + minutes;
    }
    return twoDigits(seconds / 60) + QLatin1Char(':') + twoDigits(seconds % 60);
}

// Fills %0, %1 ... in one pass, so a value that holds a placeholder of its own stays as it is.
QString fill(const QString& text, const QStringList& values)
{
    QString result;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A placeholder has one digit, so "%10" means value 1 followed by a zero. One without a
        // matching value, or a percent sign at the end, is copied as it stands. With the values
        // "Ann" and "%0", "%0 added %1" becomes "Ann added %0".
        if (text.at(i) == QLatin1Char('%') && i + 1 < text.size() && text.at(i + 1).isDigit() &&
            text.at(i + 1).digitValue() < values.size()) {
            result.append(values.at(text.at(i + 1).digitValue()));
            ++i;
            continue;
        }
        result.append(text.at(i));
    }
    return result;
}

} // namespace

QString History::userNames(const QList<qint64>& ids) const
{
    QStringList names;
    for (qint64 id : ids) {
        // An id the registry does not hold still takes its place as "Unknown", so there are as
        // many names as ids. Names are escaped one by one before joining, which leaves the
        // separator alone.
        const CVUser* user = model()->user(id);
        names.append(user != nullptr ? escapeCommands(user->displayName()) : tr("Unknown"));
    }
    return names.join(QStringLiteral(", "));
}

QString History::anonymousUserNames(const QList<qint64>& ids) const
{
    QStringList names;
    for (qint64 id : ids) {
        // Works like userNames, but looks the ids up among the model's anonymous users.
        const anonymous::CVAnonymousUser* user = model()->anonymousUser(id);
        names.append(user != nullptr ? escapeCommands(user->displayName()) : tr("Unknown"));
    }
    return names.join(QStringLiteral(", "));
}

QString History::serviceText(const tl::TLMessageAction& action, const tl::Ptr<tl::TLSenderId>& from,
                             qint32 date)
{
    // A sender that cannot be resolved is not an error: the name falls back to "Unknown", and the
    // tests below that compare ids with the sender fail.
    CVSender* sender = model()->sender(from, false);
    const QString senderName = sender != nullptr ? escapeCommands(sender->displayName()) : tr("Unknown");
    const CVUser* self = model()->selfUser();
    // Compares object pointers, so the sender's peer has to be the very object the model returns
    // as the own user. A missing sender or own user counts as someone else.
    const bool bySelf = sender != nullptr && self != nullptr && sender->asPeer() == self;

    const auto userIds = [](const auto& participants) {
        QList<qint64> ids;
        for (const auto& participant : participants) {
            // A null participant becomes id 0 instead of being dropped, because joining and
            // leaving decide by the list's size. Dropping one could make a list of two look like a
            // single join.
            ids.append(participant ? participant->userId.value : 0);
        }
        return ids;
    };
    const auto anonymousIds = [](const auto& participants) {
        QList<qint64> ids;
        for (const auto& participant : participants) {
            ids.append(
                participant && participant->participantId ? participant->participantId->anonUserId.value : 0);
        }
        return ids;
    };
    // Added: one participant who is the sender joined; otherwise the sender added the list.
    const auto joining = [&](const QList<qint64>& ids, const QString& names) {
        // With sender 7, the list [7] reads as joined, while [9] or [7, 9] reads as added.
        if (ids.size() == 1 && sender != nullptr && ids.first() == sender->id()) {
            return fill(tr("%0 joined group"), {senderName});
        }
        return fill(tr("%0 added %1"), {senderName, names});
    };
    // Removed: the sender left, or removed the others and left, or removed the list.
    const auto leaving = [&](const QList<qint64>& ids, const QString& names) {
        // With sender 7, [7] reads as left, [7, 9] as removed and left, and [9] as removed. An
        // unresolved sender gets the last wording, as there is no id to look for.
        if (sender != nullptr && ids.contains(sender->id())) {
            return ids.size() == 1 ? fill(tr("%0 left group"), {senderName})
                                   : fill(tr("%0 removed %1 and left group"), {senderName, names});
        }
        return fill(tr("%0 removed %1"), {senderName, names});
    };

    // Each static_cast relies on its case label alone, so a new case must cast to the class whose
    // type id it names.
    switch (action.typeId()) {
    case tl::TL_messageActionChatEditDemocracy::TypeId: {
        const auto& edit = static_cast<const tl::TL_messageActionChatEditDemocracy&>(action);
        return fill(tr("%0 made all members %1"),
                    {senderName, edit.democracy ? tr("admins") : tr("regular")});
    }
    case tl::TL_messageActionConferenceCallFinished::TypeId:
        return fill(
            tr("Conference ended (%0)"),
            {duration(static_cast<const tl::TL_messageActionConferenceCallFinished&>(action).duration)});
    case tl::TL_messageActionConversationEditPhoto::TypeId: {
        const auto& edit = static_cast<const tl::TL_messageActionConversationEditPhoto&>(action);
        // A missing photo and an explicit empty one both mean that the picture was taken away.
        const bool removed = !edit.photo || edit.photo->typeId() == tl::TL_photoEmpty::TypeId;
        return fill(m_peer->isChannel() ? tr("%0 %1 channel photo") : tr("%0 %1 group photo"),
                    {senderName, removed ? tr("removed") : tr("changed")});
    }
    case tl::TL_messageActionConferenceCallCancelled::TypeId:
        return tr("Conference canceled");
    case tl::TL_messageActionCallFinish::TypeId:
        return fill(
            tr("Call ended (%0) at %1"),
            {duration(static_cast<const tl::TL_messageActionCallFinish&>(action).duration), clockTime(date)});
    case tl::TL_messageActionAnonymousChatCreate::TypeId:
        return tr("Conversation created");
    case tl::TL_messageActionAnonymousConversationAddParticipants::TypeId: {
        const auto ids =
            anonymousIds(static_cast<const tl::TL_messageActionAnonymousConversationAddParticipants&>(action)
                             .participants);
        return joining(ids, anonymousUserNames(ids));
    }
    case tl::TL_messageActionConversationEditTitle::TypeId: {
        const QString title = escapeCommands(
            static_cast<const tl::TL_messageActionConversationEditTitle&>(action).title.toQString());
        return fill(m_peer->isChannel() ? tr("%0 changed channel name to \"%1\"")
                                        : tr("%0 changed group name to \"%1\""),
                    {senderName, title});
    }
    case tl::TL_messageActionAnonymousConversationDeleteAdmins::TypeId:
        return fill(
            tr("%0 revoked administrator permissions from %1"),
            {senderName, anonymousUserNames(anonymousIds(
                             static_cast<const tl::TL_messageActionAnonymousConversationDeleteAdmins&>(action)
                                 .participants))});
    case tl::TL_messageActionCallUpgraded::TypeId:
        return fill(tr("Call upgraded to conference at %0"), {clockTime(date)});
    case tl::TL_messageActionAnonymousConversationDeleteParticipants::TypeId: {
        const auto ids = anonymousIds(
            static_cast<const tl::TL_messageActionAnonymousConversationDeleteParticipants&>(action)
                .participants);
        return leaving(ids, anonymousUserNames(ids));
    }
    case tl::TL_messageActionAuthCode::TypeId:
        return fill(tr("Account verification code: %0"),
                    {QString::number(static_cast<const tl::TL_messageActionAuthCode&>(action).code.value)});
    case tl::TL_messageActionContactJoined::TypeId: {
        const CVOrganization* organization = context()->organization();
        return fill(tr("%0 just joined %1"),
                    {senderName, organization != nullptr ? escapeCommands(organization->name()) : QString()});
    }
    case tl::TL_messageActionChatCreate::TypeId:
        return fill(tr("%0 created the group"), {senderName});
    case tl::TL_messageActionCallCreate::TypeId:
        // The direction is seen from the current user: their own call is outgoing, and a call from
        // an unknown sender reads as incoming.
        return fill(tr("%0 call at %1"), {bySelf ? tr("Outgoing") : tr("Incoming"), clockTime(date)});
    case tl::TL_messageActionChatAddUsers::TypeId: {
        const auto ids = userIds(static_cast<const tl::TL_messageActionChatAddUsers&>(action).participants);
        return joining(ids, userNames(ids));
    }
    case tl::TL_messageActionAnonymousConversationAddAdmins::TypeId:
        return fill(
            tr("%0 granted administrator permissions to %1"),
            {senderName, anonymousUserNames(anonymousIds(
                             static_cast<const tl::TL_messageActionAnonymousConversationAddAdmins&>(action)
                                 .participants))});
    case tl::TL_messageActionCallParticipantDisconnected::TypeId:
        return tr("Call participant disconnected");
    case tl::TL_messageActionChannelCreate::TypeId:
        return fill(tr("%0 created the channel"), {senderName});
    case tl::TL_messageActionChatDeleteUsers::TypeId: {
        const auto ids =
            userIds(static_cast<const tl::TL_messageActionChatDeleteUsers&>(action).participants);
        return leaving(ids, userNames(ids));
    }
    case tl::TL_messageActionCallParticipantConnected::TypeId:
        return tr("Call participant connected");
    case tl::TL_messageActionCallCancel::TypeId:
        return fill(tr("%0 at %1"),
                    {callCancelText(static_cast<const tl::TL_messageActionCallCancel&>(action), bySelf),
                     clockTime(date)});
    case tl::TL_messageActionConversationAddAdmins::TypeId:
        return fill(
            tr("%0 granted administrator permissions to %1"),
            {senderName,
             userNames(userIds(
                 static_cast<const tl::TL_messageActionConversationAddAdmins&>(action).participants))});
    case tl::TL_messageActionConversationDeleteAdmins::TypeId:
        return fill(
            tr("%0 revoked administrator permissions from %1"),
            {senderName,
             userNames(userIds(
                 static_cast<const tl::TL_messageActionConversationDeleteAdmins&>(action).participants))});
    case tl::TL_messageActionConferenceCallCreated::TypeId:
        // The name comes from the action's createdBy and not from the message's sender, so
        // senderName is not used.
        return fill(tr("%0 started a conference"),
                    {creatorName(static_cast<const tl::TL_messageActionConferenceCallCreated&>(action))});
    default:
        // The id is logged with at least eight hex digits, so 0x1f appears as 0x0000001f. The
        // dashes returned keep the text from being empty, which previewText would take as a reason
        // to show the media text instead.
        log("chat::history", LogLevel::Warn, 0,
            QStringLiteral("unknown service message: 0x%1").arg(action.typeId(), 8, 16, QLatin1Char('0')));
        return QStringLiteral("---");
    }
}

QString History::callCancelText(const tl::TL_messageActionCallCancel& action, bool bySelf) const
{
    // Who cancelled is tested before who created, so an own cancel reads the same whoever started
    // the call. After that the creator decides: a call the current user started and someone else
    // cancelled was rejected, and one started by another was missed.
    if (bySelf) {
        return tr("Call cancelled");
    }
    const CVUser* self = model()->selfUser();
    const auto* creator = action.creatorParticipant.get();
    if (creator == nullptr) {
        return tr("Call missed");
    }
    if (const auto* anonymousUser =
            dynamic_cast<const tl::calls::TL_callParticipantAnonymousUser*>(creator)) {
        // An anonymous creator is recognised by the type of its id object rather than by a number;
        // a missing id counts as someone else.
        const bool own = anonymousUser->participantId &&
                         anonymousUser->participantId->typeId() == tl::TL_anonymousParticipantIdSelf::TypeId;
        return own ? tr("Call rejected") : tr("Call missed");
    }
    if (const auto* user = dynamic_cast<const tl::calls::TL_callParticipantUser*>(creator)) {
        return self != nullptr && user->userId.value == self->peerId().id ? tr("Call rejected")
                                                                          : tr("Call missed");
    }
    return tr("Call missed");
}

QString History::creatorName(const tl::TL_messageActionConferenceCallCreated& action) const
{
    // A dynamic_cast of a null pointer gives null, so a missing creator passes both branches and
    // ends at the question marks.
    const auto* creator = action.createdBy.get();
    if (const auto* user = dynamic_cast<const tl::calls::conference::TL_conferenceParticipantId*>(creator)) {
        const CVUser* found = model()->user(user->userId.value);
        if (found == nullptr) {
            return QStringLiteral("???");
        }
        return found->isSelf() ? tr("You") : escapeCommands(found->displayName());
    }
    if (const auto* anonymousId =
            dynamic_cast<const tl::calls::conference::TL_conferenceParticipantIdAnonymous*>(creator)) {
        // The self marker is answered before any lookup, as its type alone tells who it is.
        if (anonymousId->participantId &&
            anonymousId->participantId->typeId() == tl::TL_anonymousParticipantIdSelf::TypeId) {
            return tr("You");
        }
        const anonymous::CVAnonymousUser* found =
            anonymousId->participantId ? model()->anonymousUser(anonymousId->participantId->anonUserId.value)
                                       : nullptr;
        if (found == nullptr) {
            return QStringLiteral("???");
        }
        return found->isSelf() ? tr("You") : escapeCommands(found->displayName());
    }
    return QStringLiteral("???");
}

} // namespace cvd::base
