#pragma once

#include "tl/core/cvlmodel.h"
#include "tl/core/cvlrequest.h"
#include "tl/core/tlptr.h"

#include <QSharedPointer>

namespace tl {

// The schema-side roots of the application schema's objects and requests.
class TLObject : public virtual core::CVLObject
{};

class TLModel : public virtual TLObject, public virtual core::CVLModel
{};

class TLRequest : public virtual TLObject, public virtual core::CVLRequest
{
public:
    // Requests are never read: always throws.
    static tl::Ptr<TLRequest> create(core::TLstream& stream);
};

// The parallel roots of the transport schema.
class MTObject : public virtual core::CVLObject
{};

class MTModel : public virtual MTObject, public virtual core::CVLModel
{};

class MTRequest : public virtual MTObject, public virtual core::CVLRequest
{};

} // namespace tl
