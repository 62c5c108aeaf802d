/*
 * Puts users, chats and channels into a ContextModel and gives a peer a history with a chosen
 * date. user(), chat() and channel() each build a schema object, fill its nested parts such as the
 * photo, and return what the registry's add call returns. listed() takes such a peer, so the peer
 * has to be added first. It ends by running the pending events of the thread, which includes
 * events a test queued earlier.
 */
#pragma once

#include "base/context/contextmodel.h"
#include "base/history/history.h"
#include "base/objects/cvchannel.h"
#include "base/objects/cvchat.h"
#include "base/objects/cvuser.h"
#include "tl/generated/calls.h"
#include "tl/generated/contacts.h"
#include "tl/generated/messages.h"
#include "tl/generated/tl.h"

#include <QCoreApplication>

// Registry objects with histories, for the tests of the conversation lists and searches.
namespace conversations {

inline cvd::base::CVUser* user(cvd::base::ContextModel* model, qint32 id, const QString& name,
                               const QString& alias = QString(), bool contact = false)
{
    auto object = tl::Ptr<tl::TL_user>::create();
    object->id = id;
    object->firstName = name;
    object->username = alias;
    // The contact flag sits on a link object of its own, which is set for strangers too, with
    // myContact false.
    auto link = tl::Ptr<tl::contacts::TL_link>::create();
    link->myContact = contact;
    object->link = link;
    object->status = tl::Ptr<tl::TL_userStatusEmpty>::create();
    object->photo = tl::Ptr<tl::TL_photoEmpty>::create();
    return model->addUser(object, true);
}

inline cvd::base::CVChat* chat(cvd::base::ContextModel* model, qint32 id, const QString& title)
{
    auto object = tl::Ptr<tl::TL_chatPublic>::create();
    object->id = id;
    object->title = title;
    object->version = 1;
    object->role = tl::Ptr<tl::TL_roleRegular>::create();
    object->regularWritePolicy = tl::Ptr<tl::messages::TL_writePolicyAlwaysAllowed>::create();
    object->photo = tl::Ptr<tl::TL_photoEmpty>::create();
    object->callRingPolicy = tl::Ptr<tl::calls::TL_callRingPolicyRegular>::create();
    return model->addChat(object);
}

inline cvd::base::CVChannel* channel(cvd::base::ContextModel* model, qint32 id, const QString& title)
{
    auto object = tl::Ptr<tl::TL_channel>::create();
    object->id = id;
    object->title = title;
    object->role = tl::Ptr<tl::TL_roleRegular>::create();
    object->photo = tl::Ptr<tl::TL_photoEmpty>::create();
    return model->addChannel(object);
}

// The peer's history, listed among the dialogs with its newest message at the date.
inline cvd::base::History* listed(cvd::base::ContextModel* model, cvd::base::CVPeerData* peer, qint32 date,
                                  bool inDialogs = true)
{
    cvd::base::History* history = model->history(peer->peerId(), true);
    // The date comes before the listing, so the history already carries it when it enters the
    // dialogs.
    history->setTopMessageDate(date);
    // With inDialogs false the history gets its date but isn't added to the dialogs here.
    if (inDialogs) {
        history->addToDialogs();
    }
    // The peer changes of the new peer and of its listing reach the members.
    QCoreApplication::processEvents();
    return history;
}

} // namespace conversations
