// The paging of CallVideoSurface: which participants its subscriptions show and which
// substream each receives.
#include "base/calls/callsmanager.h"
#include "base/objects/conferencecall.h"
#include "base/objects/conferencecallparticipant.h"
#include "gui/calls/callvideolayout.h"
#include "gui/calls/callvideosurface.h"
#include "gui/calls/videowidget.h"
#include "gui/widgets/iconbutton.h"

#include <QTimer>

namespace cvd::gui {

namespace {

constexpr int VisibleVideosToSwitch = 6;

} // namespace

void CallVideoSurface::switchSubscriptionTo(qint32 subscriptionId, const base::CallParticipantId& participant)
{
    if (calls::CallControl* control = calls::CallControl::instance()) {
        control->switchSubscriptionTo(subscriptionId, participant);
    }
}

void CallVideoSurface::switchSubscriptionSubstream(qint32 subscriptionId, CallVideoSubstream substream)
{
    calls::CallControl* control = calls::CallControl::instance();
    if (subscriptionId != 0 && control != nullptr) {
        control->switchSubscriptionSubstream(subscriptionId, substream);
    }
}

void CallVideoSurface::unsubscribeVideo(qint32 subscriptionId)
{
    if (calls::CallControl* control = calls::CallControl::instance()) {
        control->unsubscribeVideo(subscriptionId);
    }
}

bool CallVideoSurface::switchToAnotherVideo(qint32 subscriptionId)
{
    calls::CallControl* control = calls::CallControl::instance();
    return control != nullptr && control->switchToAnotherVideo(subscriptionId);
}

bool CallVideoSurface::hasMoreVideosThanTiles() const
{
    base::ConferenceCall* conference = conferenceCall();
    if (conference == nullptr) {
        return false;
    }
    const Participant self = conference->selfParticipant();
    const int others = conference->publishedVideoCount() - (self && self->isVideoPublished() ? 1 : 0);
    return m_remoteTiles.size() < others;
}

void CallVideoSurface::updateScrollButtons(bool central)
{
    const bool more = hasMoreVideosThanTiles();
    if (!m_remoteTiles.isEmpty() && more && !m_pagingButtonsSuppressed) {
        m_scrollLeft->show();
        m_scrollRight->show();
        return;
    }
    const bool follow = !more && central && m_layout;
    m_scrollLeft->setVisible(follow && m_layout->canScrollBack());
    m_scrollRight->setVisible(follow && m_layout->canScrollForward());
}

void CallVideoSurface::onButtonScrollVideosLeftClicked()
{
    scrollVideos(0);
    emit scrollVideosButtonClicked(0);
}

void CallVideoSurface::onButtonScrollVideosRightClicked()
{
    scrollVideos(1);
    emit scrollVideosButtonClicked(1);
}

void CallVideoSurface::scrollVideos(int direction)
{
    base::ConferenceCall* conference = conferenceCall();
    const calls::CallEntity* current = call();
    if (conference == nullptr || current == nullptr) {
        return;
    }
    VideoWidget* central = centralTile();
    if (central != nullptr && m_layout && (m_layout->canScrollBack() || m_layout->canScrollForward())) {
        if (direction == 1 && m_layout->canScrollForward()) {
            m_layout->scrollForward();
        } else if (direction == 0 && m_layout->canScrollBack()) {
            m_layout->scrollBack();
        }
        return;
    }
    if (m_subscriptions.isEmpty()) {
        return;
    }
    const base::CallParticipantId centralParticipant =
        central != nullptr ? central->participantId() : base::CallParticipantId();
    const auto add = [direction](auto& list, const auto& value) {
        if (direction == 1) {
            list.append(value);
        } else {
            list.prepend(value);
        }
    };
    QList<qint32> ids;
    QList<base::CallParticipantId> shown;
    for (const qint32 id : m_subscriptions.uniqueKeys()) {
        const base::CallParticipantId participant = current->subscriptionParticipant(id);
        if (participant.isNull() || (!centralParticipant.isNull() && participant == centralParticipant)) {
            continue;
        }
        add(ids, id);
        add(shown, participant);
    }
    QList<base::CallParticipantId> all = shown;
    QList<base::CallParticipantId> others;
    for (const Participant& p : conference->participants()) {
        if (!p->isSelf() && p->isVideoPublished() && !shown.contains(p->id()) &&
            p->id() != centralParticipant) {
            add(others, p->id());
        }
    }
    all.append(others);
    if (all.size() <= ids.size()) {
        return;
    }
    const qsizetype s = central != nullptr ? 1 : ids.size();
    for (qsizetype i = 0; i < ids.size(); ++i) {
        switchSubscriptionTo(ids.at(i), all.at((s + i) % all.size()));
    }
    adjustLayout();
}

void CallVideoSurface::adjustSubstreams(VideoWidget* tile, int role)
{
    const calls::CallEntity* current = call();
    if (tile == nullptr || tile == m_localTile || !m_roles.contains(tile) || current == nullptr) {
        return;
    }
    if (role == NoRole) {
        role = roleOf(tile);
    }
    const auto switchTo = [this, current](VideoWidget* t, CallVideoSubstream substream) {
        const qint32 id = t->subscriptionId();
        if (id != 0 && current->subscriptionSubstream(id) != substream) {
            switchSubscriptionSubstream(id, substream);
        }
    };
    if (role == Central) {
        switchTo(tile, CallVideoSubstream::High);
        for (VideoWidget* other : std::as_const(m_remoteTiles)) {
            if (other != tile) {
                switchTo(other, CallVideoSubstream::Low);
            }
        }
    } else if (role == Strip && (centralTile() == nullptr || m_remoteTiles.size() == 1)) {
        const CallVideoSubstream substream =
            current->subscriptionCount() <= 1 ? CallVideoSubstream::High : CallVideoSubstream::Low;
        for (VideoWidget* other : std::as_const(m_remoteTiles)) {
            switchTo(other, substream);
        }
    } else {
        switchTo(tile, CallVideoSubstream::Low);
    }
}

void CallVideoSurface::onTileVideoStarted(VideoWidget* tile)
{
    const qint32 id = tile->subscriptionId();
    if (tile->kind() != VideoWidget::Remote || id == 0) {
        return;
    }
    QTimer::singleShot(SubstreamDelayMs, this, [surface = QPointer<CallVideoSurface>(this), id] {
        if (surface != nullptr) {
            if (VideoWidget* t = surface->tileOf(id)) {
                surface->adjustSubstreams(t, NoRole);
            }
        }
    });
}

void CallVideoSurface::onTileVideoDisabled(VideoWidget* tile)
{
    base::ConferenceCall* conference = conferenceCall();
    const calls::CallEntity* current = call();
    const qint32 id = tile->subscriptionId();
    if (conference == nullptr || current == nullptr || id == 0) {
        return;
    }
    if (current->isSubscriptionVideoMuted(id) &&
        conference->remoteVisibleVideoCount() >= VisibleVideosToSwitch) {
        switchToAnotherVideo(id);
    } else {
        unsubscribeVideo(id);
    }
}

} // namespace cvd::gui
