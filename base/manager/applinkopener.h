#pragma once

#include <QString>

#include <functional>

namespace cvd {
class Error;
}

namespace cvd::base {

class Context;
class InvitationInfo;

// What opening a link asks of an organization context: the invitation look-ups and the alias
// resolution of its API wrapper, and the meeting start of a temporary context. The context kinds
// give the application manager one.
class AppLinkOpener
{
public:
    using InfoResult = std::function<void(const InvitationInfo&)>;
    using ErrorResult = std::function<void(const Error&)>;

    virtual ~AppLinkOpener() = default;

    // A meeting's invitation when isMeeting, else a conference call's invitation token.
    virtual void getInvitationInfo(Context* context, bool isMeeting, const QString& token, InfoResult result,
                                   ErrorResult error) = 0;
    // Opens the chat of the invitation or offers to join it.
    virtual void openChatInvitation(Context* context, const QString& token) = 0;
    // Opens the peer of the alias.
    virtual void resolveAlias(Context* context, const QString& token) = 0;
    // A temporary context replaces its meeting by one for the link and starts it.
    virtual void startMeeting(Context* temporaryContext, bool isMeeting, const QString& token) = 0;

protected:
    AppLinkOpener() = default;
    AppLinkOpener(const AppLinkOpener&) = default;
    AppLinkOpener& operator=(const AppLinkOpener&) = default;
};

} // namespace cvd::base
