#pragma once

#include "devserver/devserver.h"

#include <QList>

namespace tl {
class TLMessage;
class TL_mentionedUserEntities;
} // namespace tl

namespace cvd::devserver {

// The answer of a page of messages: a slice of count messages in all when more stand beyond the
// page, else the page as the whole list. Without entities the answer names nobody.
DevServer::Reply messagesReply(const QList<tl::Ptr<tl::TLMessage>>& page, bool more = false, qint32 count = 0,
                               const tl::Ptr<tl::TL_mentionedUserEntities>& entities = {});

} // namespace cvd::devserver
