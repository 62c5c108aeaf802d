#pragma once

#include "base/manager/applinkopener.h"

namespace cvd::base {

class CVAppManager;

// The program's two kinds of context, made by the application manager: an organization context of
// the account and a guest's temporary one; and the link operations the manager asks of them, done
// by their API wrappers and the guest's meeting join. Installed into the manager for its lifetime.
class ContextKinds : public AppLinkOpener
{
public:
    explicit ContextKinds(CVAppManager* manager);
    ~ContextKinds() override;

    ContextKinds(const ContextKinds&) = delete;
    ContextKinds& operator=(const ContextKinds&) = delete;

    void getInvitationInfo(Context* context, bool isMeeting, const QString& token, InfoResult result,
                           ErrorResult error) override;
    void openChatInvitation(Context* context, const QString& token) override;
    void resolveAlias(Context* context, const QString& token) override;
    void startMeeting(Context* temporaryContext, bool isMeeting, const QString& token) override;

private:
    CVAppManager* m_manager;
};

} // namespace cvd::base
