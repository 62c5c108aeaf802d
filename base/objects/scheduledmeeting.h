#pragma once

#include "base/objects/avatarowner.h"
#include "base/objects/scheduledevent.h"
#include "base/objects/scheduledmeetingparticipant.h"

#include <QList>
#include <QSet>

namespace tl::calls::scheduled::meeting {
class TLScheduledMeeting;
}

namespace cvd::base {
class CVChat;
}

namespace cvd::base::meetings {

class ScheduledMeetingSubscriber;

// A planned meeting: its join token, its invited participants and, once it has one, its chat.
class ScheduledMeeting final : public ScheduledEvent, public AvatarOwner
{
public:
    enum Status
    {
        PendingRequest = 0,
        Planned = 1,
        WithChat = 2,
    };

    ScheduledMeeting(ContextModel* model, const tl::calls::scheduled::meeting::TLScheduledMeeting& meeting,
                     bool request);
    ~ScheduledMeeting() override;

    int kind() const override { return Meeting; }
    ScheduledMeeting* asScheduledMeeting() override { return this; }

    qint64 id() const { return m_id; }
    qint64 scheduledBy() const { return m_scheduledBy; }
    const QString& invitationToken() const { return m_invitationToken; }
    qint64 chatId() const { return m_chatId; }
    bool isOwn() const { return m_isOwn; }
    const QList<ScheduledMeetingParticipant>& participants() const { return m_participants; }

    bool hasChat() const { return m_chatId != 0; }
    // The registry's chat of the meeting, kept once found.
    CVChat* chat();
    int status() const;

    void setChatId(qint64 chatId);
    void setInvitationToken(const QString& token);

    int indexOfParticipant(qint64 userId) const;
    bool hasParticipant(qint64 userId) const { return indexOfParticipant(userId) != -1; }
    void setParticipants(const QList<ScheduledMeetingParticipant>& participants);
    // False, telling nobody, when the user is listed already.
    bool addParticipant(const ScheduledMeetingParticipant& participant);
    // False, telling nobody, when the user is not listed.
    bool updateParticipant(const ScheduledMeetingParticipant& participant);

    void subscribe(ScheduledMeetingSubscriber* subscriber) { m_subscribers.insert(subscriber); }
    void unsubscribe(ScheduledMeetingSubscriber* subscriber) { m_subscribers.remove(subscriber); }

    // The meeting as an iCalendar event block.
    QString toVEvent() const;

    // Tells the context's members that the meeting changed.
    void notifyChanged() override;

private:
    // Calls f on a snapshot of the subscribers, skipping those that left during the walk.
    template <typename F> void forEachSubscriber(F f);

    qint64 m_id;
    qint64 m_scheduledBy;
    QString m_invitationToken;
    qint64 m_chatId;
    bool m_isOwn;
    QList<ScheduledMeetingParticipant> m_participants;
    QSet<ScheduledMeetingSubscriber*> m_subscribers;
    CVChat* m_chatCache = nullptr;
};

} // namespace cvd::base::meetings
