#pragma once

#include "tl/core/cvlobject.h"

namespace tl::core {

// The root of every schema object with fields: the boxed form (id, then the bare fields)
// is written once here; constructors supply only their field operations.
class CVLModel : public virtual CVLObject
{
public:
    bool isModel() const override { return true; }
    qint32 byteSize() const override;
    void toStream(TLstream& stream) const override;
    void fromStream(TLstream& stream) override;
    QString toString() const override { return QString(); }
    QString toHexString() const override { return QString(); }

    virtual bool isError() const { return false; }
    virtual bool isAuthorizationResponse() const { return false; }
    virtual bool isTempAuthorizationResponse() const { return false; }
    virtual bool isLogoutResponse() const { return false; }
    virtual bool isTempPermission() const { return false; }
    virtual bool isTempPermissionSet() const { return false; }
    virtual bool isTempUserAuthorizationResponse() const { return false; }

    virtual void writeFields(TLstream& stream) const;
    virtual void readFields(TLstream& stream);
    virtual qint32 fieldsSize() const { return 0; }
};

} // namespace tl::core
