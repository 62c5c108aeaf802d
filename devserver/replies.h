#pragma once

#include "devserver/devserver.h"

namespace cvd::devserver {

// The answers the handlers share. done: the request did what it asked, answered with void.
DevServer::Reply done();

// The error of the schema's table for the error class of that type id, with its code.
DevServer::Reply refused(quint32 errorTypeId);

// The bare error object of the class T, as the handlers of the account's own requests answer.
template <typename T> DevServer::Reply fault()
{
    return DevServer::Reply::error(tl::Ptr<T>::create());
}

// The request needs a signed-in account and the key has none.
DevServer::Reply unauthorized();

} // namespace cvd::devserver
