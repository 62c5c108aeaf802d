/*
 * Runs two clocks over one set of chats: a pass each second that lets activities expire, and a
 * loop that moves the dots. Both start with the first activity and stop when the last chat leaves
 * the set. The activities and their texts live in the chats' histories; this class keeps only the
 * chats that have some.
 */
#include "base/context/typingindicator.h"

#include "base/context/context.h"
#include "base/context/dotsanimation.h"
#include "base/history/history.h"
#include "base/objects/cvpeerdata.h"
#include "base/objects/cvuser.h"
#include "base/objects/cvuseraction.h"
#include "base/objects/peerchangeflags.h"
#include "core/clock.h"

#include <algorithm>

namespace cvd::base {

namespace {

constexpr int DotsCount = 4;

} // namespace

TypingIndicator::TypingIndicator(Context* context, ServerNow now)
    : m_context(context)
    , m_now(now ? std::move(now) : [] { return Clock::instance().serverNow(); })
    , m_dots(DotsAnimation::create([this] { onDotsStep(); }))
{
    m_expiry.setInterval(ExpiryIntervalMs);
    connect(&m_expiry, &QTimer::timeout, this, &TypingIndicator::expire);
}

TypingIndicator::~TypingIndicator() = default;

void TypingIndicator::onUserAction(CVUser* user, const CVUserAction& action, CVPeerData* peer)
{
    History* history = peer != nullptr ? peer->history() : nullptr;
    // The own user's activity on another device is neither shown nor reported back.
    if (history == nullptr || user == nullptr || user->isSelf()) {
        return;
    }
    if (action.type() != CVUserAction::Cancel) {
        m_peers.insert(peer);
        history->setUserAction(user, action);
        history->updateActivityText(m_now());
        // The expiry timer stands for the whole running state, so the dots start only together
        // with it and further activities do not restart their loop.
        if (!m_expiry.isActive()) {
            m_expiry.start();
            if (m_dots && !m_dots->isRunning()) {
                m_dots->startLoop(0, DotsCount, DotsCycleMs);
            }
        }
        return;
    }
    history->setUserAction(user, CVUserAction(CVUserAction::Cancel, action.time()));
    history->updateActivityText(m_now());
    // The chat stays while its history still reports an activity, such as that of a second user
    // typing there.
    if (!history->hasUserActions()) {
        m_peers.remove(peer);
    }
    stopIfIdle();
}

void TypingIndicator::expire()
{
    const qint32 now = m_now();
    // Chats are erased during the walk, so it goes on from the iterator that erase() returns.
    for (auto it = m_peers.begin(); it != m_peers.end();) {
        History* history = (*it)->history();
        if (history != nullptr) {
            history->updateActivityText(now);
        }
        // A chat whose activities ended leaves even when its text was empty already.
        if (history == nullptr || !history->hasUserActions()) {
            it = m_peers.erase(it);
        } else {
            ++it;
        }
    }
    stopIfIdle();
}

void TypingIndicator::clear()
{
    // The chats first: the context has dropped its pending changes and is about to delete them.
    m_peers.clear();
    if (m_dots) {
        m_dots->stop();
    }
    m_expiry.stop();
}

QString TypingIndicator::dotsText() const
{
    // The loop is given 4 as its end value, and the clamp keeps that at three dots. Without an
    // animation the text is empty.
    const int dots = m_dots ? std::clamp(m_dots->value(), 0, DotsCount - 1) : 0;
    return QString(dots, QLatin1Char('.'));
}

void TypingIndicator::onDotsStep()
{
    for (CVPeerData* peer : std::as_const(m_peers)) {
        m_context->queuePeerUpdate(peer, PeerChange::Messages);
    }
}

void TypingIndicator::stopIfIdle()
{
    // With the timer already stopped this does nothing, so it can follow each cancel and each
    // pass.
    if (m_peers.isEmpty() && m_expiry.isActive()) {
        m_expiry.stop();
        if (m_dots) {
            m_dots->stop();
        }
    }
}

} // namespace cvd::base
