#pragma once

#include <QObject>
#include <QSet>
#include <QTimer>

#include <functional>
#include <memory>

namespace cvd::base {

class Context;
class CVPeerData;
class CVUser;
class CVUserAction;
class DotsAnimation;

// The chats of a context in which other users are typing, uploading or recording: it records
// their activities in the chats' histories, moves the dots after the activity texts and drops
// activities once they expire (a pass every second while any chat has one).
class TypingIndicator : public QObject
{
    Q_OBJECT

public:
    static constexpr int ExpiryIntervalMs = 1000;
    static constexpr qint64 DotsCycleMs = 600;

    using ServerNow = std::function<qint32()>;

    // The server clock of the process unless another is given.
    explicit TypingIndicator(Context* context, ServerNow now = {});
    ~TypingIndicator() override;

    // A user's activity arrived from the server for the peer's chat.
    void onUserAction(CVUser* user, const CVUserAction& action, CVPeerData* peer);
    void expire();
    // Stops the dots and the passes and forgets the chats.
    void clear();

    // "", ".", ".." or "..." as the dots stand.
    QString dotsText() const;
    bool isExpiring() const { return m_expiry.isActive(); }
    bool isActive(CVPeerData* peer) const { return m_peers.contains(peer); }

private:
    void onDotsStep();
    void stopIfIdle();

    Context* m_context;
    ServerNow m_now;
    std::unique_ptr<DotsAnimation> m_dots;
    QTimer m_expiry;
    QSet<CVPeerData*> m_peers;
};

} // namespace cvd::base
