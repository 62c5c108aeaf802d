/*
 * Builds the handlers' shared replies: a void result, a table error found through the code
 * registered for an error class's type id, and a bare unauthorized-account error.
 */
#include "devserver/replies.h"

#include "core/errorregistry.h"
#include "devserver/fixturetable.h"
#include "tl/generated/tl.h"

namespace cvd::devserver {

DevServer::Reply done()
{
    return DevServer::Reply::result(tl::Ptr<tl::CVL_void>::create());
}

DevServer::Reply refused(quint32 errorTypeId)
{
    return DevServer::Reply::error(FixtureTable::errorObject(errorCodeForTypeId(errorTypeId)));
}

DevServer::Reply unauthorized()
{
    return fault<tl::TL_errorUnauthorizedAccount>();
}

} // namespace cvd::devserver
