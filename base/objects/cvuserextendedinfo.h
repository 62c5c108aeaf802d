#pragma once

namespace cvd::base {

class CVBotInfo;
class CVUserInfo;

// The one piece of extended information a user carries: bot info or personal info.
class CVUserExtendedInfo
{
public:
    virtual ~CVUserExtendedInfo() = default;

    virtual bool isBotInfo() const { return false; }
    virtual const CVBotInfo* asBotInfo() const { return nullptr; }
    virtual CVBotInfo* asBotInfo() { return nullptr; }
    virtual bool isUserInfo() const { return false; }
    virtual const CVUserInfo* asUserInfo() const { return nullptr; }

protected:
    CVUserExtendedInfo() = default;
    CVUserExtendedInfo(const CVUserExtendedInfo&) = default;
    CVUserExtendedInfo& operator=(const CVUserExtendedInfo&) = default;
};

} // namespace cvd::base
