/*
 * Keeps a planned meeting's chat id, token and participants, and spreads changes along two paths.
 * Changes to the meeting itself go to the context, while changes to the participant list go to the
 * subscribers. addParticipant refuses a user who is already listed, but setParticipants stores its
 * list as given, without looking for duplicates.
 */
#include "base/objects/scheduledmeeting.h"

#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/objects/calendarexport.h"
#include "base/objects/scheduledmeetingsubscriber.h"
#include "core/clock.h"
#include "tl/generated/calls_scheduled_meeting.h"

namespace cvd::base::meetings {

ScheduledMeeting::ScheduledMeeting(ContextModel* model,
                                   const tl::calls::scheduled::meeting::TLScheduledMeeting& meeting,
                                   bool request)
    : ScheduledEvent(model, meeting.title.toQString(), secondsOf(meeting.startAt), request)
    , m_id(meeting.id.value)
    , m_scheduledBy(meeting.scheduledBy.value)
    , m_invitationToken(meeting.invitationToken.toQString())
    , m_chatId(meeting.chatId.value)
    , m_isOwn(meeting.isOwn)
{
    // The id picks one colour index, used for both placeholder colours. A meeting titled "review"
    // shows "R".
    const int color = avatarColorIndex(m_id, true);
    setPlaceholderColors(color, color);
    setAvatarText(title().isEmpty() ? QStringLiteral("?") : title().left(1).toUpper());
}

ScheduledMeeting::~ScheduledMeeting()
{
    // Subscribers may outlive the meeting; clearing their pointer keeps their destructors from
    // calling unsubscribe on it.
    for (ScheduledMeetingSubscriber* subscriber : std::as_const(m_subscribers)) {
        subscriber->m_meeting = nullptr;
    }
}

CVChat* ScheduledMeeting::chat()
{
    // A lookup that finds nothing is not remembered, so the next call asks the registry again. Id
    // 0 means no chat and skips the lookup.
    if (m_chatCache == nullptr && m_chatId != 0) {
        m_chatCache = model()->chat(m_chatId);
    }
    return m_chatCache;
}

int ScheduledMeeting::status() const
{
    // A pending request wins over a chat: an unanswered invitation with a chat id answers
    // PendingRequest, and once closed it answers WithChat.
    if (isPendingRequest()) {
        return PendingRequest;
    }
    return hasChat() ? WithChat : Planned;
}

void ScheduledMeeting::setChatId(qint64 chatId)
{
    if (m_chatId == chatId) {
        return;
    }
    m_chatId = chatId;
    // The cached chat belongs to the old id and must go before the notifications, whose receivers
    // may call chat().
    m_chatCache = nullptr;
    Context* ctx = context();
    ctx->notifyScheduledMeetingsChanged();
    ctx->notifyScheduledMeetingUpdated(this);
}

void ScheduledMeeting::setInvitationToken(const QString& token)
{
    if (m_invitationToken == token) {
        return;
    }
    m_invitationToken = token;
    context()->notifyScheduledMeetingUpdated(this);
}

int ScheduledMeeting::indexOfParticipant(qint64 userId) const
{
    for (int i = 0; i < m_participants.size(); ++i) {
        if (m_participants.at(i).userId == userId) {
            return i;
        }
    }
    return -1;
}

void ScheduledMeeting::setParticipants(const QList<ScheduledMeetingParticipant>& participants)
{
    m_participants = participants;
    forEachSubscriber([](ScheduledMeetingSubscriber* s) { s->onParticipantsLoaded(); });
}

bool ScheduledMeeting::addParticipant(const ScheduledMeetingParticipant& participant)
{
    if (hasParticipant(participant.userId)) {
        return false;
    }
    m_participants.append(participant);
    forEachSubscriber([&participant](ScheduledMeetingSubscriber* s) { s->onParticipantAdded(participant); });
    return true;
}

bool ScheduledMeeting::updateParticipant(const ScheduledMeetingParticipant& participant)
{
    const int index = indexOfParticipant(participant.userId);
    if (index == -1) {
        return false;
    }
    // Replaces the whole entry, so its userCache becomes whatever the given participant carries.
    m_participants[index] = participant;
    forEachSubscriber(
        [&participant](ScheduledMeetingSubscriber* s) { s->onParticipantChanged(participant); });
    return true;
}

QString ScheduledMeeting::toVEvent() const
{
    return calendar::eventText(m_scheduledBy, startAt(), title(), Clock::instance().serverNow());
}

void ScheduledMeeting::notifyChanged()
{
    Context* ctx = context();
    ctx->notifyScheduledMeetingsChanged();
    ctx->notifyScheduledMeetingUpdated(this);
}

template <typename F> void ScheduledMeeting::forEachSubscriber(F f)
{
    // A callback may subscribe or unsubscribe, which would disturb a walk over the set itself. A
    // subscriber that joins during the walk is not called this time.
    const QList<ScheduledMeetingSubscriber*> snapshot(m_subscribers.cbegin(), m_subscribers.cend());
    for (ScheduledMeetingSubscriber* subscriber : snapshot) {
        // A subscriber deleted by an earlier callback has left the set, and its pointer in the
        // snapshot must not be used.
        if (m_subscribers.contains(subscriber)) {
            f(subscriber);
        }
    }
}

} // namespace cvd::base::meetings
