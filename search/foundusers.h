#pragma once

#include "tl/core/tlptr.h"

#include <QList>
#include <QSharedPointer>

namespace tl {
class TLUser;
} // namespace tl

namespace cvd::base {
class ContextModel;
class CVUser;
} // namespace cvd::base

namespace cvd::search {

// The user already has a chat the user sees: its history is listed among the dialogs or holds a
// message. No history is made by asking.
bool hasExistingChat(base::ContextModel& model, const base::CVUser& user);

enum class FoundKinds
{
    UsersAndBots,
    BotsOnly
};

// Registers the users of a found page and returns those to show: of the kinds asked for and, with
// excludeExistingChats, without a chat the user already sees.
QList<const base::CVUser*> registerFoundUsers(base::ContextModel& model,
                                              const QList<tl::Ptr<tl::TLUser>>& objects, FoundKinds kinds,
                                              bool excludeExistingChats);

} // namespace cvd::search
