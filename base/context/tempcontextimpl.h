#pragma once

#include "base/context/context.h"

#include <memory>

namespace cvd::base {

class TempMeetingManager;

// The context of a guest in one organization: it loads nothing of its own and hosts the guest's
// way into a meeting or call from a link.
class TempContextImpl : public Context
{
    Q_OBJECT

public:
    TempContextImpl(qint32 organizationId, const QString& organizationToken);
    ~TempContextImpl() override;

    qint32 organizationId() const override { return m_organizationId; }

    // Replaces the meeting of an earlier link by one for this link and starts it.
    void startMeeting(bool isMeetingLink, const QString& token);
    // Null until a link was opened, and after the context was cleared.
    TempMeetingManager* meetingManager() const { return m_meetingManager.get(); }

    bool isTemporary() const override { return true; }
    void reload() override { startUpdates(); }
    void cancelRequests() override;
    bool acceptsUpdates(const tl::core::CVLObject&) const override { return true; }
    bool knowsPeer(const PeerId& peer) const override;

private:
    qint32 m_organizationId;
    std::unique_ptr<TempMeetingManager> m_meetingManager;
};

} // namespace cvd::base
