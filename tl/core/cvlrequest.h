#pragma once

#include "tl/core/cvlobject.h"

namespace tl::core {

// The root of every request: written only, never read; its log text is its wire view.
class CVLRequest : public virtual CVLObject
{
public:
    bool isRequest() const override { return true; }
    void fromStream(TLstream& stream) override;
    QString toString() const override { return toHexString(); }

    virtual bool isAuthorizedRequest() const { return true; }
    virtual bool isAuthorizationRequest() const { return false; }
    virtual bool isUnauthorizedRequest() const { return false; }
    virtual bool isSomehowAuthorizedRequest() const { return false; }
    virtual bool isTempAuthorizationRequest() const { return false; }
    virtual bool isTempAuthorizedRequest() const { return false; }
};

} // namespace tl::core
