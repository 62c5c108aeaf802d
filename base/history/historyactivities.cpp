/*
 * Handles who is typing or uploading in a chat, and the line of text that says so. Other users'
 * actions are stored one per user, while the account's own go straight to the server. Storing an
 * action does not touch the text: updateActivityText has to run afterwards to drop expired
 * entries, rebuild the line and queue a peer update when it differs.
 */
#include "base/api/apiwrapper.h"
#include "base/context/context.h"
#include "base/context/typingindicator.h"
#include "base/history/history.h"
#include "base/objects/cvpeerdata.h"
#include "base/objects/cvuser.h"
#include "base/objects/peerchangeflags.h"
#include "core/clock.h"
#include "core/globalconfig.h"

#include <QCoreApplication>

#include <algorithm>

namespace cvd::base {

void History::setUserAction(CVUser* user, const CVUserAction& action)
{
    if (user == nullptr || m_peer->isChannel() || m_peer->isExternalUser() || m_peer->isBookmarks() ||
        m_peer->isReadOnly()) {
        return;
    }
    if (user->isSelf()) {
        // Own actions are made without a time of their own: the throttle reads the clock.
        const qint32 now = Clock::instance().serverNow();
        // Types above Typing are held back, but any own action that is sent restarts the interval.
        // With an expiry of 6, one sent at 100 blocks these types until 103.
        if (action.type() > CVUserAction::Typing && m_ownActionTime &&
            now - *m_ownActionTime < config::serverConfig().typingExpireTimeout / 2) {
            return;
        }
        m_ownActionTime = now;
        context()->apiWrapper()->setTyping(m_peer, action);
        return;
    }
    if (action.type() == CVUserAction::Cancel) {
        m_userActions.remove(user);
    } else {
        m_userActions.insert(user, action);
    }
}

bool History::updateActivityText(qint32 now)
{
    const qint32 expiry = config::serverConfig().typingExpireTimeout;
    // An entry exactly as old as the expiry goes too: with expiry 6 at time 100, one from 94 is
    // dropped and one from 95 stays.
    m_userActions.removeIf([&](const auto& entry) { return entry.value().time() <= now - expiry; });
    QString text = buildActivityText();
    if (text == m_activityText) {
        return false;
    }
    m_activityText = std::move(text);
    context()->queuePeerUpdate(m_peer, PeerChange::Messages);
    return true;
}

QString History::activityTextAnimated() const
{
    // The dots are added only here, so their movement never counts as a changed text in
    // updateActivityText.
    const TypingIndicator* indicator = context()->existingTypingIndicator();
    return indicator != nullptr ? m_activityText + indicator->dotsText() : m_activityText;
}

QString History::buildActivityText() const
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("History", text); };
    const qsizetype count = m_userActions.size();
    if (count == 0) {
        return {};
    }
    const auto first = m_userActions.cbegin();
    const int type = first.value().type();
    if (count == 1) {
        // In a chat with a single user the name is left out, as the chat already identifies them.
        return m_peer->isUser() ? userActionText(type)
                                : tr("%0 is %1").arg(first.key()->firstName(), userActionText(type));
    }
    // Differing actions share the neutral word "acting"; from three users on, a count replaces the
    // names.
    const bool sameType = std::all_of(m_userActions.cbegin(), m_userActions.cend(),
                                      [type](const CVUserAction& action) { return action.type() == type; });
    const QString action = sameType ? userActionText(type) : tr("acting");
    if (count == 2) {
        return tr("%0, %1 are %2").arg(first.key()->firstName(), std::next(first).key()->firstName(), action);
    }
    return tr("%0 are %1").arg(QString::number(count), action);
}

} // namespace cvd::base
