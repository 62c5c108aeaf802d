/*
 * Sorts requests by the authorization they need, using marker base classes. The CVL classes
 * override the query methods to return true, and each TL class joins one of them to TLRequest.
 * Inheritance is virtual throughout these request markers, so a request reached by several paths
 * still has one CVLRequest base and one answer per query. A new marker needs the same virtual
 * bases, or conversions to the shared bases become ambiguous.
 */
#pragma once

#include "tl/core/tlobject.h"

namespace tl {

// Declarations are enough here, since the peers appear only as the Ptr type of pure virtual
// methods.
class TLInputPeer;
namespace calls::conference {
class TLInputConferencePeer;
}

// The core twins of the markers: they set the request kind queries.
class CVLAuthorizedRequest : public virtual core::CVLRequest
{
public:
    bool isAuthorizedRequest() const override { return true; }
};

// Adds no query of its own: it answers isAuthorizedRequest() with true by inheritance, and only
// its type tells it from other authorized requests.
class CVLOrganizationRequest : public virtual CVLAuthorizedRequest
{};

class CVLLogoutRequest : public virtual CVLAuthorizedRequest
{};

class CVLSomehowAuthorizedRequest : public virtual core::CVLRequest
{
public:
    bool isSomehowAuthorizedRequest() const override { return true; }
};

// Inherits the "somehow authorized" answer and does not derive from CVLAuthorizedRequest.
class CVLAnyAuthOrganizationRequest : public virtual CVLSomehowAuthorizedRequest
{};

class CVLUnauthorizedRequest : public virtual core::CVLRequest
{
public:
    bool isUnauthorizedRequest() const override { return true; }
};

class CVLAuthorizationRequest : public virtual core::CVLRequest
{
public:
    bool isAuthorizationRequest() const override { return true; }
};

class CVLTempAuthorizationRequest : public virtual core::CVLRequest
{
public:
    bool isTempAuthorizationRequest() const override { return true; }
};

class CVLTempAuthorizedRequest : public virtual core::CVLRequest
{
public:
    bool isTempAuthorizedRequest() const override { return true; }
};

class CVLTempAuthOrganizationRequest : public virtual CVLTempAuthorizedRequest
{};

// The markers the request classes derive from; the send path wraps the organization
// family (TLOrganizationRequest, TLAnyAuthOrganizationRequest, TLTempAuthOrganizationRequest).
class TLAuthorizedRequest : public virtual TLRequest, public virtual CVLAuthorizedRequest
{};

// Both bases lead to CVLAuthorizedRequest; virtual inheritance merges them into one.
class TLOrganizationRequest : public virtual TLAuthorizedRequest, public virtual CVLOrganizationRequest
{};

// A concrete request must implement conversationPeer(), and counts as an organization request and
// an authorized one through its bases.
class TLConversationRequest : public virtual TLOrganizationRequest
{
public:
    // The input peer of the conversation the request works in.
    virtual tl::Ptr<TLInputPeer> conversationPeer() const = 0;
};

class TLConferenceCallRequest : public virtual TLOrganizationRequest
{
public:
    // The input peer of the conference the request works in.
    virtual tl::Ptr<calls::conference::TLInputConferencePeer> conferencePeer() const = 0;
};

// Logging out is itself an authorized request, so it passes the same query.
class TLLogoutRequest : public virtual TLAuthorizedRequest, public virtual CVLLogoutRequest
{};

class TLSomehowAuthorizedRequest : public virtual TLRequest, public virtual CVLSomehowAuthorizedRequest
{};

// Not derived from TLOrganizationRequest, so a cast to that type does not find it; the same holds
// for TLTempAuthOrganizationRequest. Code that handles the organization family has to test for the
// three types separately.
class TLAnyAuthOrganizationRequest : public virtual TLSomehowAuthorizedRequest,
                                     public virtual CVLAnyAuthOrganizationRequest
{};

class TLUnauthorizedRequest : public virtual TLRequest, public virtual CVLUnauthorizedRequest
{};

class TLAuthorizationRequest : public virtual TLRequest, public virtual CVLAuthorizationRequest
{};

class TLTempAuthorizationRequest : public virtual TLRequest, public virtual CVLTempAuthorizationRequest
{};

class TLTempAuthorizedRequest : public virtual TLRequest, public virtual CVLTempAuthorizedRequest
{};

class TLTempAuthOrganizationRequest : public virtual TLTempAuthorizedRequest,
                                      public virtual CVLTempAuthOrganizationRequest
{};

namespace storage {

// Carried by the file-transfer requests.
class TLStorageRequest
{
public:
    // This marker has no base among the requests; the virtual destructor makes it polymorphic and
    // lets an object be deleted through it.
    virtual ~TLStorageRequest() = default;
};

} // namespace storage

} // namespace tl
