/*
 * Turns the events of a conference call into notices and keeps the showing ones in a list, oldest
 * first. The event handlers choose who is named, the text and the icon, then pass them to
 * addNotification, which builds the widget, drops the oldest above the limit and lays the stack
 * out again. A notice leaves the list when it has faded out, when a newer one pushes it out, or
 * through clear. setArea must have given a valid rectangle before notices can appear.
 */
#include "gui/screens/calleventmanager.h"

#include "base/objects/conferencecall.h"
#include "base/objects/conferencecallparticipant.h"
#include "gui/screens/calleventnotification.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/scaledpx.h"

namespace cvd::gui {

namespace {

const StylePixmap* icon(IconSlot slot)
{
    return guiStyle().icon(slot);
}

} // namespace

CallEventManager::CallEventManager(QWidget* parent)
    : QObject(parent)
    , m_parent(parent)
{}

CallEventManager::~CallEventManager() = default;

void CallEventManager::setArea(const QRect& area)
{
    m_area = area;
    relayout();
}

void CallEventManager::addNotification(const Participant& participant, const QString& text,
                                       const StylePixmap* icon)
{
    // A notice that comes too early is dropped, not queued for later.
    if (!m_area.isValid() || conferenceCall() == nullptr || participant == nullptr) {
        return;
    }
    auto* notification = new CallEventNotification(m_parent, QSize(px(300), px(70)));
    // The signal comes from inside the notice's own fade step, so remove deletes it with
    // deleteLater rather than at once.
    connect(notification, &CallEventNotification::fadedOut, this,
            [this, notification] { remove(notification); });
    m_notifications.append(notification);
    // The new notice is already counted: with three showing, the fourth makes the size 4 and the
    // first one goes.
    if (m_notifications.size() > MaxShown) {
        CallEventNotification* oldest = m_notifications.takeFirst();
        oldest->hide();
        oldest->deleteLater();
    }
    notification->show(participant, text, icon);
    relayout();
}

void CallEventManager::remove(CallEventNotification* notification)
{
    // A notice already pushed out or cleared may still report its fade before it is deleted; it is
    // no longer in the list and is ignored.
    if (m_notifications.removeOne(notification)) {
        notification->hide();
        notification->deleteLater();
        relayout();
    }
}

void CallEventManager::clear()
{
    for (CallEventNotification* notification : std::as_const(m_notifications)) {
        notification->hide();
        notification->deleteLater();
    }
    m_notifications.clear();
}

void CallEventManager::relayout()
{
    const int n = int(m_notifications.size());
    for (int i = 0; i < n; ++i) {
        CallEventNotification* notification = m_notifications.at(i);
        // At scale 1 with an area of top 0 and height 400, three notices get the tops 170, 245 and
        // 320. Each is 70 high, so 5 pixels lie between them and the newest ends 10 above the
        // area's bottom.
        notification->move(m_area.left(), m_area.top() + m_area.height() - px(5) + px(75) * (i - n));
        // With three notices the opacities are about 0.67, 0.83 and 1; a single one gets 1. The
        // loop does not run for an empty list, so n is not zero here.
        notification->setOpacity(float(i + 1) * 0.5f / float(n) + 0.5f);
    }
}

void CallEventManager::onParticipantConnected(const Participant& participant)
{
    const base::ConferenceCall* call = conferenceCall();
    // The user's own joining is not announced.
    if (call != nullptr && !participant->isSelf()) {
        addNotification(participant,
                        call->isBroadcast() ? tr("Joined the broadcasting") : tr("Joined the conference"),
                        icon(IconSlot::ParticipantJoined));
    }
}

void CallEventManager::onParticipantDisconnected(const Participant& participant)
{
    const base::ConferenceCall* call = conferenceCall();
    if (call != nullptr && !participant->isSelf()) {
        addNotification(participant,
                        call->isBroadcast() ? tr("Left the broadcasting") : tr("Left the conference"),
                        icon(IconSlot::ParticipantLeft));
    }
}

void CallEventManager::onRequestedToSpeakChanged(const Participant& participant)
{
    const base::ConferenceCall* call = conferenceCall();
    if (call == nullptr || !call->isModerated()) {
        return;
    }
    if (participant->isRequestedToSpeak()) {
        // Requests of others are shown just to the user who created the conference.
        if (call->isCreatedBySelf() && !participant->isSelf()) {
            addNotification(participant, tr("Requested to speak"), icon(IconSlot::RaiseHandActiveLarge));
        }
        return;
    }
    addNotification(participant, tr("Request to speak canceled"), icon(IconSlot::CallAudioOffActiveLarge));
}

void CallEventManager::onAllowedToSpeakChanged(const Participant& participant)
{
    const base::ConferenceCall* call = conferenceCall();
    if (call == nullptr || !call->isModerated()) {
        return;
    }
    const bool self = participant->isSelf();
    const bool creatorIsSelf = call->isCreatedBySelf();
    const Participant creator = call->creator();
    if (participant->isAllowedToSpeak()) {
        if (self && !creatorIsSelf) {
            // The notice names the creator, who gave the permission, and not the user; without a
            // known creator there is none.
            if (creator) {
                addNotification(creator, tr("Allowed you to speak"), icon(IconSlot::SpeakerSmall));
            }
        } else if (!self && !participant->isCreator()) {
            addNotification(participant, tr("Allowed to speak"), icon(IconSlot::SpeakerSmall));
        }
        return;
    }
    // No pending request means a plain mute. If the request still stands, this is a refusal, which
    // is shown to the asker alone and under the creator's name.
    if (!participant->isRequestedToSpeak()) {
        if (!self || creatorIsSelf) {
            addNotification(participant, tr("Was muted"), icon(IconSlot::CallAudioOffActiveLarge));
        } else {
            addNotification(participant, tr("You were muted"), icon(IconSlot::CallAudioOffActiveLarge));
        }
    } else if (self && !creatorIsSelf && creator) {
        addNotification(creator, tr("Not allowed you to speak"), icon(IconSlot::CallAudioOffActiveLarge));
    }
}

void CallEventManager::onConferenceCallDestroyed()
{
    clear();
}

} // namespace cvd::gui
