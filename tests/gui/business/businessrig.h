#pragma once

#include "base/api/apiwrapper.h"
#include "base/manager/accountmanager.h"
#include "base/manager/persistentaccount.h"
#include "base/objects/cvuser.h"
#include "devserver/business/businessprofilestore.h"
#include "gui/screens/mainwindow.h"
#include "gui/screens/overlaylayer.h"
#include "gui/screens/uifacade.h"
#include "gui/widgets/dialog.h"
#include "gui/widgets/dialogholder.h"
#include "tests/base/api/apirig.h"
#include "tl/generated/account.h"
#include "tl/generated/business.h"
#include "tl/generated/contacts.h"

#include <memory>

// The client signed in as account 42, the self user of the active context, against business
// profiles kept by the back end; the back end's switch of the account's profile reaches the
// account as its update would. The context knows the categories "Cardiology" (1), "Dentistry" (2)
// and "Pediatrics" (3).
class BusinessRig
{
public:
    static constexpr qint32 SelfId = 42;
    // Another user of the organization, with a business of its own.
    static constexpr qint32 OtherId = 77;

    // Every object field is set: the back end writes the user into the answers of searches.
    static tl::Ptr<tl::TL_user> otherUser()
    {
        auto user = tl::Ptr<tl::TL_user>::create();
        user->id = OtherId;
        user->organizationId = ApiRig::ActiveId;
        user->firstName = QStringLiteral("Grace");
        user->lastName = QStringLiteral("Hill");
        user->photo = tl::Ptr<tl::TL_photoEmpty>::create();
        user->status = tl::Ptr<tl::TL_userStatusEmpty>::create();
        user->link = tl::Ptr<tl::contacts::TL_link>::create();
        user->accountType = tl::Ptr<tl::TL_accountTypeBusiness>::create();
        return user;
    }

    // A switched-on profile with the name, category and address; searchable.
    static tl::Ptr<tl::business::TL_businessProfile> profile(const QString& name, qint64 category,
                                                             const QString& address)
    {
        auto privacy = tl::Ptr<tl::business::TL_businessProfilePrivacy>::create();
        privacy->searchable = true;
        auto info = tl::Ptr<tl::business::TL_businessInfo>::create();
        info->name = name;
        info->description = QStringLiteral("Hearts and vessels.");
        info->address = address;
        info->email = QStringLiteral("desk@example.org");
        info->contactInfo = QStringLiteral("+1 555 0100");
        info->site = QStringLiteral("example.org");
        info->categoryId = category;
        info->tags.append(QStringLiteral("heart"));
        info->privacy = privacy;
        info->updatedAt = tl::Ptr<tl::TL_dateTimeEmpty>::create();
        auto profile = tl::Ptr<tl::business::TL_businessProfile>::create();
        profile->info = info;
        profile->photo = tl::Ptr<tl::TL_photoEmpty>::create();
        profile->schedule = tl::Ptr<tl::business::TL_businessSchedule>::create();
        profile->availability = tl::Ptr<tl::business::TL_businessAvailabilityAvailable>::create();
        profile->status = tl::Ptr<tl::business::TL_businessProfileStatusActive>::create();
        profile->updatedAt = tl::Ptr<tl::TL_dateTimeEmpty>::create();
        return profile;
    }

    // The user's profile as the client loads it from the back end; false when it did not come.
    bool load(cvd::base::CVUser* user)
    {
        bool done = false;
        bool loaded = false;
        const cvd::AsyncOp request = rig.active()->apiWrapper()->getBusinessProfile(user, [&](bool ok) {
            done = true;
            loaded = ok;
        });
        return QTest::qWaitFor([&] { return done; }, ApiRig::WaitMs) && loaded;
    }

    bool start()
    {
        if (!rig.start()) {
            return false;
        }
        rig.fixtures->silence(tl::account::TLPGetNotifySettings::TypeId);
        rig.fixtures->silence(tl::business::TLPGetBusinessProfileStatus::TypeId);
        accounts = std::make_unique<cvd::base::AccountManager>(&rig.host);
        auto object = tl::Ptr<tl::TL_account>::create();
        object->id = SelfId;
        accounts->setAccount(*object);
        // The new account's start leaves no context active.
        rig.manager->activateContext(ApiRig::ActiveId, cvd::base::PeerId(), false);
        auto self = tl::Ptr<tl::TL_userSelf>::create();
        self->id = SelfId;
        self->firstName = QStringLiteral("Dana");
        rig.active()->model()->addUser(self, true);
        rig.active()->model()->addUser(otherUser(), false);
        auto& categories = rig.active()->model()->businessCategories();
        categories.add(1, QStringLiteral("Cardiology"));
        categories.add(2, QStringLiteral("Dentistry"));
        categories.add(3, QStringLiteral("Pediatrics"));
        return true;
    }

    // A fresh back end of the categories given, an ordinary account and a new main window.
    bool reset(const QList<qint64>& categories = {1, 2, 3})
    {
        cvd::devserver::BusinessProfileStore::Hooks hooks;
        hooks.accountOf = [](const cvd::devserver::DevServer::Call&) { return SelfId; };
        hooks.statusChanged = [this](qint32, bool active) { pendingStatus = active; };
        hooks.userOf = [this](qint32 userId, qint32) -> tl::Ptr<tl::TLUser> {
            return userId == OtherId ? otherUser() : tl::Ptr<tl::TLUser>();
        };
        hooks.personOf = [](qint32 userId) -> tl::Ptr<tl::TLUser> {
            if (userId == SelfId) {
                auto self = tl::Ptr<tl::TL_user>::create();
                self->id = SelfId;
                self->firstName = QStringLiteral("Dana");
                return self;
            }
            return userId == OtherId ? otherUser() : tl::Ptr<tl::TLUser>();
        };
        hooks.categoryName = [](qint64 categoryId) {
            const QStringList names{QStringLiteral("Cardiology"), QStringLiteral("Dentistry"),
                                    QStringLiteral("Pediatrics")};
            return names.value(int(categoryId) - 1);
        };
        store = std::make_unique<cvd::devserver::BusinessProfileStore>(rig.fixtures.get(), categories, hooks);
        pendingStatus.reset();
        account()->setBusinessProfileActive(false);
        return cvd::gui::UiFacade::instance()->createMainWindow();
    }

    void closeWindows()
    {
        cvd::gui::UiFacade::instance()->destroyWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void stop()
    {
        closeWindows();
        accounts.reset();
        rig.stop();
    }

    cvd::base::PersistentAccount* account() const { return accounts->account()->asPersistent(); }
    cvd::base::CVUser* self() const { return rig.active()->model()->selfUser(); }

    // The account hears the status switch the back end made.
    void deliverStatus()
    {
        if (pendingStatus.has_value()) {
            account()->setBusinessProfileActive(*pendingStatus);
            pendingStatus.reset();
        }
    }

    static cvd::gui::Dialog* shownDialog()
    {
        auto* window = qobject_cast<cvd::gui::MainWindow*>(cvd::gui::UiFacade::instance()->mainWindow());
        cvd::gui::OverlayLayer* overlay = window != nullptr ? window->overlayLayer() : nullptr;
        cvd::gui::DialogHolder* holder = overlay != nullptr ? overlay->openHolder() : nullptr;
        return holder != nullptr ? holder->dialog() : nullptr;
    }

    template <typename T> static T* shown() { return qobject_cast<T*>(shownDialog()); }

    ApiRig rig;
    std::unique_ptr<cvd::devserver::BusinessProfileStore> store;
    std::unique_ptr<cvd::base::AccountManager> accounts;
    std::optional<bool> pendingStatus;
};
