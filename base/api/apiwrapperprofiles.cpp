// The profile operations of ApiWrapper: the own business profile, contacts and own info, full
// users and conversations, extended and business profiles, galleries and availability.

#include "base/api/apierrorcodes.h"
#include "base/api/apiui.h"
#include "base/api/apiwrapper.h"
#include "base/api/sharedresultcallback.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/context/phonewithplus.h"
#include "base/objects/availabilitystatus.h"
#include "base/objects/cvanonymouschat.h"
#include "base/objects/cvanonymoususer.h"
#include "base/objects/cvbusinessavailability.h"
#include "base/objects/cvbusinessinfo.h"
#include "base/objects/cvbusinessprofileowner.h"
#include "base/objects/cvchannel.h"
#include "base/objects/cvchat.h"
#include "base/objects/cvphotomediacollection.h"
#include "base/objects/cvuser.h"
#include "base/objects/cvuserinfo.h"
#include "base/objects/peerchangeflags.h"
#include "core/errorregistry.h"
#include "core/randomutils.h"
#include "rpc/rpccallbackex.h"
#include "tl/core/error.h"
#include "tl/generated/anonymous.h"
#include "tl/generated/business.h"
#include "tl/generated/contacts.h"
#include "tl/generated/conversation.h"
#include "tl/generated/photos.h"
#include "tl/generated/tl.h"
#include "tl/generated/users.h"
#include "tl/generated/users_availability.h"

namespace cvd::base {

namespace {

// The error handler of the extended-profile loads: 135 is not logged; done(false) always.
std::function<void(const Error&)> extendedProfileError(const char* label, const ApiWrapper::Done& done)
{
    return [label, done](const Error& error) {
        if (error.code() != apierror::NotFoundSsoId) {
            logApiError(label, error);
        }
        if (done) {
            done(false);
        }
    };
}

// The gallery's new list, in the answer's order, without photos that yield no media.
QList<CVPhotoMedia*> galleryPhotos(ContextModel* model, const tl::photos::TLPhotos& answer)
{
    QList<CVPhotoMedia*> photos;
    for (const tl::Ptr<tl::TLPhoto>& photo : answer.photos) {
        if (CVPhotoMedia* media = model->addPhoto(photo)) {
            photos.append(media);
        }
    }
    return photos;
}

} // namespace

bool isBusinessInputError(const Error& error)
{
    return error.code() == errorCodeForTypeId(tl::business::TL_businessProfileErrorInputDataIsWrong::TypeId);
}

void ApiWrapper::editBusinessInfo(const CVBusinessInfo& info, std::function<void()> saved,
                                  ErrorHandler failed)
{
    sendSaved(tl::Ptr<tl::business::TLPEditBusinessInfo>::create(info.toInput()), "TLPEditBusinessInfo",
              std::move(saved), std::move(failed));
}

void ApiWrapper::upgradeToBusiness(const CVBusinessInfo& info, std::function<void()> saved,
                                   ErrorHandler failed)
{
    sendSaved(tl::Ptr<tl::business::TLPUpgradeToBusiness>::create(info.toInput()), "TLPUpgradeToBusiness",
              std::move(saved), std::move(failed));
}

void ApiWrapper::editBusinessProfilePhoto(const tl::Ptr<tl::TLInputPhoto>& photo)
{
    sendLogged(tl::Ptr<tl::business::TLPEditBusinessProfilePhoto>::create(photo, autoPhotoCrop()),
               "TLPEditBusinessProfilePhoto");
}

void ApiWrapper::editBusinessSchedule(const BusinessSchedule::Items& schedule, Done done)
{
    auto request = tl::Ptr<tl::business::TLPEditBusinessSchedule>::create();
    for (const auto& item : BusinessSchedule::toTL(schedule)) {
        request->schedule.append(item);
    }
    sendLogged(request, "TLPEditBusinessSchedule", std::move(done));
}

void ApiWrapper::deleteContacts(qint32 userId)
{
    auto request = tl::Ptr<tl::contacts::TLPDeleteContacts>::create();
    request->userIds.append(userId);
    sendLogged(request, "TLPDeleteContacts");
}

void ApiWrapper::editContact(qint32 userId, const QString& firstName, const QString& lastName, Done done)
{
    sendLogged(tl::Ptr<tl::contacts::TLPEditContact>::create(userId, firstName, lastName), "TLPEditContact",
               std::move(done));
}

void ApiWrapper::importContacts(const QString& firstName, const QString& lastName, const QString& phone,
                                const QString& email, Done done)
{
    qint64 clientId = 0;
    if (!randomBytes(&clientId, sizeof(clientId))) {
        logApiError("TLPImportContacts", Error(RpcCallFailedErrorCode));
        if (done) {
            done(false);
        }
        return;
    }
    auto contact =
        tl::Ptr<tl::TL_inputContact>::create(clientId, phoneWithPlus(phone), email, firstName, lastName);
    auto request = tl::Ptr<tl::contacts::TLPImportContacts>::create();
    request->contacts.append(contact);
    request->regionCode = "ZZ";
    sendRequest(request, rpc::RpcCallbackEx<tl::contacts::TLImportedContacts>::create(
                             [this, done](const tl::contacts::TLImportedContacts& answer) {
                                 if (answer.users.isEmpty()) {
                                     showMessageIfActive(tr("User not found."));
                                     if (done) {
                                         done(true);
                                     }
                                     return;
                                 }
                                 if (done) {
                                     done(true);
                                 }
                                 m_context->model()->addUsers(answer.users, true);
                                 const tl::Ptr<tl::TLUser>& first = answer.users.first();
                                 if (first && first->typeId() == tl::TL_user::TypeId && isActive()) {
                                     m_context->setCurrentPeer(PeerId(PeerId::User, first->id.value));
                                 }
                             },
                             [done](const Error& error) {
                                 logApiError("TLPImportContacts", error);
                                 if (done) {
                                     done(false);
                                 }
                             }));
}

void ApiWrapper::editUserInfo(const CVUserInfo& info, Done done)
{
    sendLogged(tl::Ptr<tl::users::TLPEditUserInfo>::create(info.toTL()), "TLPEditUserInfo", std::move(done));
}

AsyncOp ApiWrapper::getBlocked(Done done)
{
    return sendRequest(
        tl::Ptr<tl::users::TLPGetBlocked>::create(),
        rpc::RpcCallbackEx<tl::users::TLBlocked>::create(
            [this, done](const tl::users::TLBlocked& answer) {
                if (answer.typeId() == tl::users::TL_blocked::TypeId) {
                    for (const auto& entry : static_cast<const tl::users::TL_blocked&>(answer).users) {
                        if (entry && entry->typeId() == tl::users::TL_blockedUser::TypeId) {
                            m_context->model()->addUser(
                                static_cast<const tl::users::TL_blockedUser&>(*entry).user, true);
                        }
                    }
                }
                if (done) {
                    done(true);
                }
            },
            [done](const Error& error) {
                logApiError("TLPGetBlocked", error);
                if (done) {
                    done(false);
                }
            }));
}

AsyncOp ApiWrapper::getUsers(const QSet<qint64>& userIds, Done done)
{
    auto request = tl::Ptr<tl::users::TLPGetUsers>::create();
    QList<qint64> ids(userIds.cbegin(), userIds.cend());
    std::sort(ids.begin(), ids.end());
    for (const qint64 id : std::as_const(ids)) {
        auto input = tl::Ptr<tl::TL_inputUser>::create();
        input->userId = qint32(id);
        request->users.append(input);
    }
    return sendRequest(request, rpc::RpcCallbackEx<tl::users::TLUsers>::create(
                                    [this, done](const tl::users::TLUsers& answer) {
                                        m_context->model()->addUsers(answer.users, true);
                                        if (done) {
                                            done(true);
                                        }
                                    },
                                    [done](const Error& error) {
                                        logApiError("TLPGetUsers", error);
                                        if (done) {
                                            done(false);
                                        }
                                    }));
}

void ApiWrapper::getFullUser(CVUser* user)
{
    sendRequest(tl::Ptr<tl::users::TLPGetFullUser>::create(user->inputUser()),
                rpc::RpcCallbackEx<tl::TLUserFull>::create(
                    [this](const tl::TLUserFull& answer) {
                        if (answer.typeId() != tl::TL_userFull::TypeId || !answer.user) {
                            return;
                        }
                        CVUser* target = m_context->model()->user(answer.user->id.value);
                        if (target == nullptr) {
                            return;
                        }
                        if (answer.info && answer.info->typeId() == tl::TL_userInfo::TypeId) {
                            target->setUserInfo(
                                CVUserInfo(static_cast<const tl::TL_userInfo&>(*answer.info)));
                        } else if (!target->isBot()) {
                            target->clearExtendedInfo();
                        }
                        m_context->queueFullPeerUpdate(target);
                    },
                    [](const Error& error) { logApiError("TLPGetFullUser", error); }));
}

void ApiWrapper::getFullConversation(CVConversationPeer* peer)
{
    auto request =
        tl::Ptr<tl::conversation::TLPGetFullConversation>::create(peer->inputPeer(), peer->version());
    sendRequest(request, rpc::RpcCallbackEx<tl::conversation::TLConversationFull>::create(
                             [this](const tl::conversation::TLConversationFull& answer) {
                                 m_context->model()->applyConversationFull(answer);
                             },
                             [](const Error& error) { logApiError("TLPGetFullConversation", error); }));
}

AsyncOp ApiWrapper::loadChat(qint32 chatId, std::function<void(CVChat*)> loaded)
{
    auto input = tl::Ptr<tl::TL_inputPeerChat>::create();
    input->chatId = chatId;
    // Version -1: the chat was never loaded, so the answer is the whole chat.
    auto request = tl::Ptr<tl::conversation::TLPGetFullConversation>::create(input, -1);
    return sendRequest(request,
                       rpc::RpcCallbackEx<tl::conversation::TLConversationFull>::create(
                           [this, chatId, loaded](const tl::conversation::TLConversationFull& answer) {
                               ContextModel* model = m_context->model();
                               if (answer.typeId() == tl::conversation::TL_conversationFullChat::TypeId) {
                                   const auto& full =
                                       static_cast<const tl::conversation::TL_conversationFullChat&>(answer);
                                   if (full.basicInfo) {
                                       model->addChat(full.basicInfo);
                                   }
                               }
                               model->applyConversationFull(answer);
                               if (loaded) {
                                   loaded(model->chat(chatId));
                               }
                           },
                           [loaded](const Error& error) {
                               logApiError("TLPGetFullConversation", error);
                               if (loaded) {
                                   loaded(nullptr);
                               }
                           }));
}

AsyncOp ApiWrapper::getExtendedUserProfile(CVUser* user, Done done)
{
    const qint64 userId = user->peerId().id;
    return sendRequest(tl::Ptr<tl::business::TLPGetExtendedUserProfile>::create(user->inputUser()),
                       rpc::RpcCallbackEx<tl::business::TLExtendedUserProfile>::create(
                           [this, userId, done](const tl::business::TLExtendedUserProfile& answer) {
                               CVUser* target = m_context->model()->user(userId);
                               if (target == nullptr) {
                                   return;
                               }
                               target->setExtendedProfileJson(answer.json.toQString());
                               if (done) {
                                   done(true);
                               }
                               m_context->queuePeerUpdate(target, PeerChange::BusinessProfile);
                           },
                           extendedProfileError("TLPGetExtendedUserProfile", done)));
}

AsyncOp ApiWrapper::getExtendedUserProfileOfAnonUser(anonymous::CVAnonymousUser* user, Done done)
{
    const qint64 userId = user->id();
    return sendRequest(tl::Ptr<tl::business::TLPGetExtendedUserProfileOfAnonUser>::create(userId),
                       rpc::RpcCallbackEx<tl::business::TLExtendedUserProfile>::create(
                           [this, userId, done](const tl::business::TLExtendedUserProfile& answer) {
                               anonymous::CVAnonymousUser* target = m_context->model()->anonymousUser(userId);
                               if (target == nullptr) {
                                   return;
                               }
                               target->setExtendedProfileJson(answer.json.toQString());
                               if (done) {
                                   done(true);
                               }
                           },
                           extendedProfileError("TLPGetExtendedUserProfileOfAnonUser", done)));
}

AsyncOp ApiWrapper::getBusinessProfile(CVUser* user, Done done)
{
    const qint64 userId = user->peerId().id;
    return sendRequest(tl::Ptr<tl::business::TLPGetBusinessProfile>::create(user->inputUser()),
                       QSharedPointer<SharedResultCallback<tl::business::TLBusinessProfile>>::create(
                           [this, userId, done](const tl::Ptr<tl::business::TLBusinessProfile>& answer) {
                               CVUser* target = m_context->model()->user(userId);
                               if (target == nullptr) {
                                   return;
                               }
                               target->updateProfile(answer);
                               if (done) {
                                   done(true);
                               }
                               m_context->queuePeerUpdate(target, PeerChange::BusinessProfile);
                           },
                           [done](const Error&) {
                               if (done) {
                                   done(false);
                               }
                           }));
}

AsyncOp ApiWrapper::getBusinessProfileOfAnonUser(anonymous::CVAnonymousUser* user, Done done)
{
    const qint64 userId = user->id();
    return sendRequest(tl::Ptr<tl::business::TLPGetBusinessProfileOfAnonUser>::create(userId),
                       QSharedPointer<SharedResultCallback<tl::business::TLBusinessProfile>>::create(
                           [this, userId, done](const tl::Ptr<tl::business::TLBusinessProfile>& answer) {
                               anonymous::CVAnonymousUser* target = m_context->model()->anonymousUser(userId);
                               if (target == nullptr) {
                                   return;
                               }
                               target->updateProfile(answer);
                               if (done) {
                                   done(true);
                               }
                               m_context->notifyBusinessProfileLoaded(target);
                           },
                           [done](const Error&) {
                               if (done) {
                                   done(false);
                               }
                           }));
}

void ApiWrapper::getBusinessGallery(CVUser* user)
{
    const qint64 userId = user->peerId().id;
    sendRequest(tl::Ptr<tl::business::TLPGetBusinessGallery>::create(user->inputUser()),
                rpc::RpcCallbackEx<tl::photos::TLPhotos>::create(
                    [this, userId](const tl::photos::TLPhotos& answer) {
                        ContextModel* model = m_context->model();
                        if (CVUser* target = model->user(userId)) {
                            target->gallery()->setPhotos(galleryPhotos(model, answer));
                        }
                    },
                    [](const Error& error) { logApiError("TLPGetBusinessGallery", error); }));
}

void ApiWrapper::getBusinessGalleryOfAnonUser(anonymous::CVAnonymousUser* user)
{
    const qint64 userId = user->id();
    sendRequest(tl::Ptr<tl::business::TLPGetBusinessGalleryOfAnonUser>::create(userId),
                rpc::RpcCallbackEx<tl::photos::TLPhotos>::create(
                    [this, userId](const tl::photos::TLPhotos& answer) {
                        ContextModel* model = m_context->model();
                        if (anonymous::CVAnonymousUser* target = model->anonymousUser(userId)) {
                            target->gallery()->setPhotos(galleryPhotos(model, answer));
                        }
                    },
                    [](const Error& error) { logApiError("TLPGetBusinessGalleryOfAnonUser", error); }));
}

AsyncOp ApiWrapper::getBusinessCurrentAvailability(CVUser* user,
                                                   std::function<void(const CVBusinessAvailability&)> handler)
{
    return sendRequest(
        tl::Ptr<tl::business::TLPGetBusinessCurrentAvailability>::create(user->inputUser()),
        QSharedPointer<SharedResultCallback<tl::business::TLBusinessCurrentAvailability>>::create(
            [handler](const tl::Ptr<tl::business::TLBusinessCurrentAvailability>& answer) {
                if (handler) {
                    handler(CVBusinessAvailability::fromCurrentAvailability(answer));
                }
            },
            [](const Error& error) { logApiError("TLPGetBusinessCurrentAvailability", error); }));
}

AsyncOp ApiWrapper::getAvailabilityStatus(CVUser* user, Done done)
{
    const qint64 userId = user->peerId().id;
    return sendRequest(
        tl::Ptr<tl::users::availability::TLPGetAvailabilityStatus>::create(qint32(userId)),
        rpc::RpcCallbackEx<tl::users::availability::TLAvailabilityStatus>::create(
            [this, userId, done](const tl::users::availability::TLAvailabilityStatus& answer) {
                CVUser* target = m_context->model()->user(userId);
                if (target == nullptr) {
                    return;
                }
                if (answer.typeId() == tl::users::availability::TL_availabilityStatus::TypeId) {
                    target->setAvailabilityStatus(
                        static_cast<const tl::users::availability::TL_availabilityStatus&>(answer));
                }
                if (done) {
                    done(true);
                }
                m_context->queuePeerUpdate(target, PeerChange::BusinessProfile);
            },
            [done](const Error& error) {
                logApiError("TLPGetAvailabilityStatus", error);
                if (done) {
                    done(false);
                }
            }));
}

AsyncOp ApiWrapper::setAvailabilityStatus(const AvailabilityStatus& status)
{
    return sendRequest(tl::Ptr<tl::users::availability::TLPSetAvailabilityStatus>::create(status.toTL()),
                       rpc::RpcCallbackEx<tl::CVLVoid>::create(
                           [](const tl::CVLVoid&) {},
                           [](const Error& error) { logApiError("TLPSetAvailabilityStatus", error); }));
}

void ApiWrapper::setBusinessAvailability(const CVBusinessAvailability& availability, Done done)
{
    sendLogged(tl::Ptr<tl::business::TLPSetBusinessAvailability>::create(availability.toTL()),
               "TLPSetBusinessAvailability", std::move(done));
}

} // namespace cvd::base
