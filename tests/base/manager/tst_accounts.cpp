/*
 * Drives the account manager, its accounts, the organizations' contexts and the notification
 * settings against fakes, and checks them by what is left behind: the requests sent, the host's
 * messages, captured log output and a shared text log. A typical test prepares replies on the
 * backend, calls a manager or controller and then pumps, which lets the requests and their answers
 * run. Fake contexts and listeners append to the same list, so the order of its lines shows the
 * order of events. QtTest calls init and cleanup around each test function and each data row, so
 * every case starts with a new, connected rig.
 */
#include "base/context/contextmodel.h"
#include "base/manager/accountmanager.h"
#include "base/manager/accountnotificationscontroller.h"
#include "base/manager/accountpasswordsettings.h"
#include "base/manager/accountrole.h"
#include "base/manager/cvappmanager.h"
#include "base/manager/persistentaccount.h"
#include "base/manager/persistentaccountsubscriber.h"
#include "base/manager/tempaccount.h"
#include "base/manager/usernotificationscontroller.h"
#include "base/objects/cvanonymoususer.h"
#include "base/objects/cvorganization.h"
#include "base/objects/cvuser.h"
#include "base/objects/notificationssettings.h"
#include "base/objects/notificationssettingssubscriber.h"
#include "base/objects/temppermissions.h"
#include "contextfixture.h"
#include "core/clock.h"
#include "core/globalconfig.h"
#include "devserver/demo/demoaccount.h"
#include "managerfixture.h"
#include "managerrig.h"
#include "tests/support/logcapture.h"
#include "tl/core/error.h"
#include "tl/generated/account.h"
#include "tl/generated/acl.h"
#include "tl/generated/administration.h"
#include "tl/generated/anonymous.h"
#include "tl/generated/auth.h"
#include "tl/generated/business.h"
#include "tl/generated/organization.h"
#include "tl/generated/tl.h"
#include "tl/generated/users.h"

#include <QtTest>

using cvd::base::AccountManager;
using cvd::base::CVAppManager;
using cvd::base::NotifySettingState;
using cvd::base::PersistentAccount;
using cvd::devserver::DemoAccount;

namespace {

namespace adm = tl::administration;

// Sets the id and nothing else; callers append the organizations, roles or users they need.
// Written as ::account, it stays reachable where a local variable called account hides the name.
tl::Ptr<tl::TL_account> account(qint32 id)
{
    auto result = tl::Ptr<tl::TL_account>::create();
    result->id = id;
    return result;
}

// Wraps one role in a membership and keeps the permissions as given, duplicates included. An
// organizationId of 0 selects the global context and another number an organization context, so
// membership(12, ..., 0) is global and membership(11, ..., 3) belongs to organization 3.
tl::Ptr<adm::TL_membership> membership(qint64 roleId, const QList<tl::Ptr<adm::TLPermission>>& permissions,
                                       qint32 organizationId)
{
    auto role = tl::Ptr<adm::TL_accountRole>::create();
    role->id = roleId;
    role->name = QStringLiteral("role %1").arg(roleId);
    // The role type is global in both cases; what ties a role to an organization is the context
    // chosen below.
    role->roleType = tl::Ptr<adm::TL_accountRoleTypeGlobal>::create();
    for (const tl::Ptr<adm::TLPermission>& permission : permissions) {
        role->permissions.append(permission);
    }
    auto result = tl::Ptr<adm::TL_membership>::create();
    result->role = role;
    if (organizationId == 0) {
        result->context = tl::Ptr<adm::TL_roleContextGlobal>::create();
    } else {
        auto context = tl::Ptr<adm::TL_roleContextOrganization>::create();
        context->organizationId = organizationId;
        result->context = context;
    }
    return result;
}

// Writes down what it hears of its account.
class Listener : public cvd::base::PersistentAccountSubscriber
{
public:
    // The log is borrowed and has to outlive the listener. The name starts each line, so several
    // listeners can write to one list.
    Listener(cvd::base::Account* account, QStringList* log, QString name)
        : PersistentAccountSubscriber(account)
        , m_log(log)
        , m_name(std::move(name))
    {}

    void onAccountUpdated() override { m_log->append(m_name + QStringLiteral(" updated")); }
    void onAccountDestroyed() override
    {
        // The line ends in a question mark if account() still returns a pointer at this moment. An
        // exact match on "l destroyed" therefore also proves that the link was already cleared
        // when the call came.
        m_log->append(m_name +
                      (account() == nullptr ? QStringLiteral(" destroyed") : QStringLiteral(" destroyed?")));
    }
    void onOrganizationAdded(cvd::base::CVOrganization* o) override { note("added", o); }
    void onOrganizationUpdated(cvd::base::CVOrganization* o) override { note("updated", o); }
    void onOrganizationRemoved(cvd::base::CVOrganization* o) override { note("removed", o); }
    void onOrganizationJoined(cvd::base::CVOrganization* o) override { note("joined", o); }
    void onOrganizationLeft(cvd::base::CVOrganization* o) override { note("left", o); }

private:
    // Gives lines such as "l added 4". The id is read from the organization during the call, so
    // the object has to be alive still when its removal is announced.
    void note(const char* what, cvd::base::CVOrganization* organization)
    {
        m_log->append(QStringLiteral("%1 %2 %3").arg(m_name, QLatin1String(what)).arg(organization->id()));
    }

    QStringList* m_log;
    QString m_name;
};

// Counts notices instead of logging them. It isn't tied to any settings when built; the test adds
// and removes it by hand.
class SettingsListener : public cvd::base::NotificationsSettingsSubscriber
{
public:
    void onNotificationsSettingsChanged() override { ++changes; }
    int changes = 0;
};

} // namespace

class TestAccounts : public QObject
{
    Q_OBJECT

private:
    ManagerRig m_rig;
    // Fake contexts and listeners hold pointers to this list. setUp empties it as its last step,
    // so lines from an earlier test don't reach the next one.
    QStringList m_log;

private slots:
    void init()
    {
        m_rig.setUp(&m_log);
        // Has to follow setUp, which makes a new service and leaves it stopped.
        m_rig.service->currentState = cvd::NetworkService::Connected;
    }

    void cleanup() { m_rig.tearDown(); }

    // Users 1 and 3 are the account's own identities; 2 and 4 are other people stored as business
    // accounts. An own identity takes its type from the signed-in account, while the others keep
    // the stored one, so a change of business profile must move 1 and 3 alone.
    void ownAccountTypeFollowsTheAccount()
    {
        FakeContext context(9, false, &m_log);
        cvd::base::ContextModel* model = context.model();
        auto self = tl::Ptr<tl::TL_userSelf>::create();
        self->id = 1;
        model->addUser(self, true);
        auto business = tl::Ptr<tl::TL_user>::create();
        business->id = 2;
        business->accountType = tl::Ptr<tl::TL_accountTypeBusiness>::create();
        model->addUser(business, true);
        auto ownIdentity = tl::Ptr<tl::anonymous::TL_anonymousUserSelf>::create();
        ownIdentity->id = 3;
        auto otherIdentity = tl::Ptr<tl::anonymous::TL_anonymousUser>::create();
        otherIdentity->id = 4;
        otherIdentity->accountType = tl::Ptr<tl::TL_accountTypeBusiness>::create();
        model->addAnonymousUsers({ownIdentity, otherIdentity});
        // Asks the model anew on each call, since the same stored users can give other types once
        // the account changes.
        const auto types = [model] {
            return QList<qint32>{model->user(1)->accountType(), model->user(2)->accountType(),
                                 model->anonymousUser(3)->accountType(),
                                 model->anonymousUser(4)->accountType()};
        };

        // Without a signed-in account the stored types hold.
        QCOMPARE(types(), (QList<qint32>{0, 1, 0, 1}));
        m_rig.accounts->setAccount(*::account(7));
        QCOMPARE(types(), (QList<qint32>{0, 1, 0, 1}));
        // Nothing is written to the model here. The first and third types turn from 0 to 1 because
        // they are worked out from the account when asked for; the second and fourth were 1 from
        // the start.
        m_rig.accounts->account()->asPersistent()->setBusinessProfileActive(true);
        QCOMPARE(types(), (QList<qint32>{1, 1, 1, 1}));
    }

    // Permission objects become a set of numbers, and roles are sorted by their context. Role 11
    // lists four permissions, one of them twice, which leaves the three numbers 8, 17 and 0.
    void rolesGrantPermissionNumbers()
    {
        // This account isn't installed in the account manager, so the result comes from update()
        // alone.
        PersistentAccount account(7);
        auto tlAccount = ::account(7);
        tlAccount->joinedOrganizations.append(DemoAccount::organization(3, QStringLiteral("A"), true));
        tlAccount->roles.append(membership(11,
                                           {tl::Ptr<adm::TL_permissionStartP2PCall>::create(),
                                            tl::Ptr<adm::TL_permissionEditSubscriptions>::create(),
                                            tl::Ptr<adm::TL_permissionUseIntegrationApi>::create(),
                                            tl::Ptr<adm::TL_permissionStartP2PCall>::create()},
                                           3));
        tlAccount->roles.append(membership(12, {tl::Ptr<adm::TL_permissionEditRole>::create()}, 0));
        // Names organization 99, which the account doesn't list. The role must not fall back to
        // the global ones, where 12 is the only key expected.
        tlAccount->roles.append(membership(13, {}, 99));
        account.update(*tlAccount);
        const cvd::base::CVOrganization* organization = account.organization(3);
        QVERIFY(organization->hasPermission(8));
        QVERIFY(organization->hasPermission(17));
        QVERIFY(organization->hasPermission(0));
        QVERIFY(!organization->hasPermission(1));
        QCOMPARE(organization->roles().value(11)->permissions, (QSet<int>{8, 17, 0}));
        QCOMPARE(account.globalRoles().keys(), QList<qint64>{12});
    }

    // An update with another id is refused as a whole: no organization is added, no subscriber is
    // told, and one critical line is logged. The listener is there to prove the silence, as it
    // would write to m_log.
    void refusesAnotherAccountsUpdate()
    {
        PersistentAccount account(7);
        Listener listener(&account, &m_log, QStringLiteral("l"));
        LogCapture log;
        auto other = ::account(8);
        other->joinedOrganizations.append(DemoAccount::organization(3, QStringLiteral("A"), true));
        account.update(*other);
        QVERIFY(account.organizations().isEmpty());
        QCOMPARE(log.count("CRITICAL", nullptr,
                           QStringLiteral("PersistentAccount::update() different account id")),
                 1);
        QVERIFY(m_log.isEmpty());
    }

    // Takes organization 4 through its life: listed, joined, left, and removed together with the
    // account. The log is cleared before each stage, so a check sees the lines of its own stage.
    void tellsSubscribersOfOrganizations()
    {
        m_rig.accounts->setAccount(*::account(7));
        PersistentAccount* account = m_rig.accounts->account()->asPersistent();
        auto listener = std::make_unique<Listener>(account, &m_log, QStringLiteral("l"));
        auto tlAccount = ::account(7);
        // Organization 4 stands in both the joined and the invited list. The first listing adds it
        // and the second finds it present and updates it, so it is announced as added once, and
        // the account-wide notice closes the round.
        tlAccount->joinedOrganizations.append(DemoAccount::organization(4, QStringLiteral("B"), false));
        tlAccount->invitedOrganizations.append(DemoAccount::organization(4, QStringLiteral("B"), false));
        m_log.clear();
        account->update(*tlAccount);
        QCOMPARE(m_log, (QStringList{QStringLiteral("l added 4"), QStringLiteral("l updated 4"),
                                     QStringLiteral("l updated")}));
        // Being listed isn't enough for a context here; joinOrganization below brings one about
        // and passes its token on to it.
        QVERIFY(m_rig.manager->findContext(4) == nullptr);

        m_log.clear();
        account->joinOrganization(4, QStringLiteral("token4"));
        QCOMPARE(m_rig.manager->findContext(4)->organizationToken(), QStringLiteral("token4"));
        // The fake context may write lines of its own while it is set up, so the check looks at
        // the last entry: subscribers hear of the join after that.
        QVERIFY(m_log.endsWith(QStringLiteral("l joined 4")));
        account->setBusinessProfileActive(true);
        // Repeats the value already set and must stay silent. The log still holds the lines of the
        // join, so a count of 1 also shows that joining gave no account-wide notice.
        account->setBusinessProfileActive(true);
        QCOMPARE(m_log.count(QStringLiteral("l updated")), 1);

        m_log.clear();
        // Leaving drops the context and cleans up its data cache before subscribers are told. The
        // account keeps the organization itself, now with registration state 1, which is why it
        // can still be announced as removed later.
        account->leaveOrganization(4);
        QVERIFY(m_rig.manager->findContext(4) == nullptr);
        QVERIFY(m_log.contains(QStringLiteral("cleanupDataCache 4")));
        QVERIFY(m_log.endsWith(QStringLiteral("l left 4")));
        QCOMPARE(account->organization(4)->registrationState(), 1);

        m_log.clear();
        // The account goes while its listener still exists. The organizations it holds are
        // announced as removed first, then the account as destroyed, and the listener is left with
        // a null account().
        m_rig.accounts->clear();
        QCOMPARE(m_log, (QStringList{QStringLiteral("l removed 4"), QStringLiteral("l destroyed")}));
        QVERIFY(listener->account() == nullptr);
        listener.reset();
    }

    // One subscriber destroys another from inside its own callback, so the list of subscribers
    // changes while the account is walking through it. The final check accepts no line or one
    // line, which makes it hold whichever of the two is told first.
    void subscribersMayLeaveWhileTold()
    {
        PersistentAccount account(7);
        std::unique_ptr<Listener> second;
        struct Leaver : cvd::base::AccountSubscriber
        {
            using AccountSubscriber::AccountSubscriber;
            // Points to the owning pointer and not to the listener, so the reset leaves second
            // null for the check below, and a repeated call would do nothing. It has to be set
            // before the first notification.
            void onAccountUpdated() override { other->reset(); }
            std::unique_ptr<Listener>* other = nullptr;
        };
        Leaver first(&account);
        first.other = &second;
        second = std::make_unique<Listener>(&account, &m_log, QStringLiteral("second"));
        account.notifyAccountUpdated();
        QVERIFY(!second);
        // Told at most once, and never after it left.
        QVERIFY(m_log.count(QStringLiteral("second updated")) <= 1);
    }

    // Installing an account sends two requests, notification settings first and business profile
    // status second. Setting an account with the same id again updates the installed object in
    // place: the pointer stays the same and nothing more is sent.
    void followUpsOnlyForANewAccount()
    {
        m_rig.accounts->setAccount(*::account(7));
        // The condition pumps before sentTypeIds is read. If that round handled nothing, the list
        // stays empty and the comparison fails.
        const QList<quint32> first =
            m_rig.backend->pump().isEmpty() ? QList<quint32>() : m_rig.backend->sentTypeIds();
        QCOMPARE(first, (QList<quint32>{tl::account::TLPGetNotifySettings::TypeId,
                                        tl::business::TLPGetBusinessProfileStatus::TypeId}));
        const PersistentAccount* installed = m_rig.accounts->account()->asPersistent();
        m_rig.accounts->setAccount(*::account(7));
        QVERIFY(m_rig.backend->pump().isEmpty());
        QCOMPARE(m_rig.accounts->account()->asPersistent(), installed);
    }

    void answersForAReplacedAccountAreDropped()
    {
        auto status = tl::Ptr<tl::business::TL_businessProfileStatusActive>::create();
        m_rig.backend->answerWith(tl::business::TLPGetBusinessProfileStatus::TypeId, status);
        m_rig.accounts->setAccount(*::account(7));
        // Account 8 takes the place of 7 before anything has been pumped. The status request is
        // therefore counted once and not twice, and its answer marks account 8 as active.
        m_rig.accounts->setAccount(*::account(8));
        m_rig.backend->pump();
        QVERIFY(m_rig.accounts->account()->asPersistent()->isBusinessProfileActive());
        QCOMPARE(m_rig.backend->sentTypeIds().count(tl::business::TLPGetBusinessProfileStatus::TypeId), 1);
    }

    // Each page that reports more makes the manager ask for the next one, 20 further on. Three
    // pages give the offsets 0, 20 and 40; the third reports no more and ends the chain, leaving
    // 20 + 20 + 5 = 45 organizations in the account.
    void pagesPublicOrganizations()
    {
        m_rig.accounts->setAccount(*::account(7));
        m_rig.backend->pump();
        QList<ReplyTable::Reply> pages;
        for (int page = 0; page < 3; ++page) {
            auto answer = tl::Ptr<tl::organization::TL_searchOrganizationsResponse>::create();
            for (int i = 0; i < (page < 2 ? 20 : 5); ++i) {
                // The ids run from 100 to 144 without a repeat: 100 to 119, 120 to 139 and 140 to
                // 144. With repeated ids the size of 45 would say nothing about the paging.
                answer->organizations.append(
                    DemoAccount::organization(100 + page * 20 + i, QStringLiteral("Public"), false));
            }
            answer->moreAvailable = page < 2;
            pages.append({answer, false});
        }
        m_rig.backend->setReplies(tl::organization::TLPGetPublicOrganizations::TypeId, pages);
        // Forgets the requests sent after setAccount. The loop below reads an offset from each
        // recorded request, so they all have to be paging requests.
        m_rig.backend->sent.clear();
        m_rig.accounts->getPublicOrganizations(0);
        // An answer can cause the next request, so one round isn't enough; the loop ends when a
        // round handles nothing.
        while (!m_rig.backend->pump().isEmpty()) {
        }
        QList<qint32> offsets;
        for (const ReplyTable::Sent& sent : std::as_const(m_rig.backend->sent)) {
            offsets.append(sent.request.dynamicCast<tl::organization::TLPGetPublicOrganizations>()->offset);
        }
        QCOMPARE(offsets, (QList<qint32>{0, 20, 40}));
        QCOMPARE(m_rig.accounts->account()->asPersistent()->organizations().size(), 45);
    }

    // Pairs each refusal with the line the host has to record. The two "not empty" errors lead to
    // the same confirmation, which carries the entered password along, and the two probation
    // errors to the same message. The last row stands for errors without a case of their own,
    // which end in the general failure box.
    void deletionLadder_data()
    {
        QTest::addColumn<tl::Ptr<tl::core::CVLObject>>("error");
        QTest::addColumn<QString>("shown");
        // QtTest needs the streamed value to have exactly the column's type, so each error is
        // converted to a pointer to the base object. A plain literal is accepted for a QString
        // column.
        QTest::newRow("password invalid")
            << tl::Ptr<tl::core::CVLObject>(tl::Ptr<tl::TL_errorBadRequestPasswordInvalid>::create())
            << "askPassword";
        QTest::newRow("chats not empty")
            << tl::Ptr<tl::core::CVLObject>(tl::Ptr<tl::TL_errorBadRequestChatNonEmpty>::create())
            << "confirmDelete 1|secret";
        QTest::newRow("channels not empty")
            << tl::Ptr<tl::core::CVLObject>(tl::Ptr<tl::TL_errorBadRequestChannelNonEmpty>::create())
            << "confirmDelete 1|secret";
        QTest::newRow("new key") << tl::Ptr<tl::core::CVLObject>(
                                        tl::Ptr<tl::TL_errorBadRequestAuthkeyProbationPeriod>::create())
                                 << "message Unable to delete account right now. Please repeat later|"
                                    "dlg_unable_delete_account";
        QTest::newRow("new password")
            << tl::Ptr<tl::core::CVLObject>(tl::Ptr<tl::TL_errorBadRequestPasswordProbationPeriod>::create())
            << "message Unable to delete account right now. Please repeat later|"
               "dlg_unable_delete_account";
        QTest::newRow("other") << tl::Ptr<tl::core::CVLObject>(
                                      tl::Ptr<tl::TL_errorBadRequestFloodWait20>::create())
                               << "error Failed to delete account|dlg_failed_delete_account";
    }

    // The deletion goes out with force false and the password "secret" and is refused. Exactly one
    // host line may follow, and a sent count of 1 shows that nothing is retried without the user.
    void deletionLadder()
    {
        QFETCH(tl::Ptr<tl::core::CVLObject>, error);
        QFETCH(QString, shown);
        m_rig.backend->failWith(tl::account::TLPDeleteAccount::TypeId, error);
        m_rig.accounts->deleteAccount(false, QStringLiteral("secret"));
        m_rig.backend->pump();
        QCOMPARE(m_rig.host->messages, QStringList{shown});
        QCOMPARE(m_rig.backend->sent.size(), 1);
        // Set when the host has been handed a callback for a password; other rows skip this block.
        // Calling it plays the user's entry and sends a second deletion, which is then read as the
        // last request.
        if (m_rig.host->passwordEntered) {
            // The entered password goes with the refused request's force flag.
            m_rig.host->passwordEntered(QStringLiteral("typed"));
            m_rig.backend->pump();
            const auto second =
                m_rig.backend->sent.last().request.dynamicCast<tl::account::TLPDeleteAccount>();
            QCOMPARE(bool(second->force), false);
            QCOMPARE(second->password.toQString(), QStringLiteral("typed"));
        }
    }

    // A successful deletion is answered with a logout response. The app must then go to Restarting
    // and the stored authorization must be ended.
    void deletedAccountRestarts()
    {
        m_rig.backend->answerWith(tl::account::TLPDeleteAccount::TypeId,
                                  tl::Ptr<tl::auth::TL_logoutResponse>::create());
        m_rig.manager->activate();
        // Starts from an expiry an hour ahead, so the -1 at the end has to come from the deletion
        // and can't be a value that was there all along.
        cvd::config::currentAuthKey().expiresAt = cvd::Clock::instance().serverNow() + 3600;
        m_rig.accounts->deleteAccount(true, QString());
        m_rig.backend->pump();
        QCOMPARE(m_rig.manager->state(), CVAppManager::Restarting);
        // The deleted account's authorization goes with it.
        QCOMPARE(cvd::config::currentAuthKey().expiresAt, -1);
    }

    // A wrong password can show itself in two ways: as a normal response without isValid set, or
    // as one of the two password errors. Both must end in the invalid handler. Another error says
    // nothing about the password, so neither handler runs and the host shows a box.
    void verifiesPasswords_data()
    {
        QTest::addColumn<tl::Ptr<tl::core::CVLObject>>("reply");
        QTest::addColumn<bool>("isError");
        QTest::addColumn<QString>("result");
        auto valid = tl::Ptr<tl::account::TL_verifyTwoAuthPasswordResponse>::create();
        valid->isValid = true;
        auto wrong = tl::Ptr<tl::account::TL_verifyTwoAuthPasswordResponse>::create();
        QTest::newRow("valid") << tl::Ptr<tl::core::CVLObject>(valid) << false << "valid";
        QTest::newRow("wrong answer") << tl::Ptr<tl::core::CVLObject>(wrong) << false << "invalid";
        QTest::newRow("error 51") << tl::Ptr<tl::core::CVLObject>(
                                         tl::Ptr<tl::TL_errorBadRequestPasswordInvalid>::create())
                                  << true << "invalid";
        QTest::newRow("error 53") << tl::Ptr<tl::core::CVLObject>(
                                         tl::Ptr<tl::TL_errorBadRequestPasswordUnset>::create())
                                  << true << "invalid";
        QTest::newRow("other error") << tl::Ptr<tl::core::CVLObject>(
                                            tl::Ptr<tl::TL_errorBadRequestFloodWait20>::create())
                                     << true << "error Error happened|";
    }

    void verifiesPasswords()
    {
        QFETCH(tl::Ptr<tl::core::CVLObject>, reply);
        QFETCH(bool, isError);
        QFETCH(QString, result);
        // The flag decides whether the object arrives as an answer or as an error, which lets one
        // test body serve all rows.
        m_rig.backend->setReplies(tl::account::TLPVerifyTwoAuthPassword::TypeId, {{reply, isError}});
        QStringList results;
        m_rig.accounts->verifyPassword(
            QStringLiteral("pw"), [&results] { results.append(QStringLiteral("valid")); },
            [&results] { results.append(QStringLiteral("invalid")); });
        m_rig.backend->pump();
        // Joins the handlers' results and the host's messages into one list. A single comparison
        // then proves that exactly one outcome took place: a handler that ran together with a box
        // would give two entries.
        QCOMPARE(results + m_rig.host->messages, QStringList{result});
    }

    // Two calls with the same handlers take the two prepared replies in turn. Full settings go to
    // onSettings, the empty variant to onNone. The 1 at the end of the first result is
    // flagConfirmed, read back through emailConfirmed().
    void passwordSettingsOrNone()
    {
        auto settings = tl::Ptr<tl::account::TL_twoAuthPasswordSettings>::create();
        settings->hint = QStringLiteral("hint");
        settings->obfuscatedEmail = QStringLiteral("a***@example.org");
        settings->flagConfirmed = true;
        m_rig.backend->setReplies(
            tl::account::TLPGetTwoAuthPasswordSettings::TypeId,
            {{settings, false}, {tl::Ptr<tl::account::TL_twoAuthPasswordSettingsEmpty>::create(), false}});
        QStringList results;
        const auto onSettings = [&results](const cvd::base::AccountPasswordSettings& s) {
            results.append(
                QStringLiteral("%1 %2 %3").arg(s.hint(), s.obfuscatedEmail()).arg(s.emailConfirmed()));
        };
        const auto onNone = [&results] { results.append(QStringLiteral("none")); };
        m_rig.accounts->getPasswordSettings(onSettings, onNone);
        m_rig.backend->pump();
        m_rig.accounts->getPasswordSettings(onSettings, onNone);
        m_rig.backend->pump();
        QCOMPARE(results, (QStringList{QStringLiteral("hint a***@example.org 1"), QStringLiteral("none")}));
    }

    // The completion has to run once even when the server refuses the logout; otherwise a caller
    // that waits for it would never go on.
    void logoutCompletesOnFailureToo()
    {
        m_rig.backend->failWith(tl::auth::TLPLogOut::TypeId,
                                tl::Ptr<tl::TL_errorUnauthorizedAccount>::create());
        int completions = 0;
        m_rig.accounts->logout([&completions] { ++completions; });
        m_rig.backend->pump();
        QCOMPARE(completions, 1);
    }

    // An ordinary failure shows its box the first time and stays quiet the second, and the app
    // remains active. An unauthorized error is different: it restarts the app. Once the key is
    // marked as temporary, a further call sends nothing.
    void accountFailureBoxShownOnce()
    {
        // Makes the manager active first, so that the check for Active below shows an unchanged
        // state and Restarting a real change.
        m_rig.manager->activate();
        m_rig.backend->failWith(tl::account::TLPGetCurrentAccount::TypeId,
                                tl::Ptr<tl::TL_errorBadRequestFloodWait20>::create());
        m_rig.accounts->getCurrentAccount();
        m_rig.backend->pump();
        m_rig.accounts->getCurrentAccount();
        m_rig.backend->pump();
        QCOMPARE(m_rig.host->messages,
                 QStringList{QStringLiteral("error Failed to retrieve the account|dlg_failed_getaccount")});
        QCOMPARE(m_rig.manager->state(), CVAppManager::Active);

        m_rig.backend->failWith(tl::account::TLPGetCurrentAccount::TypeId,
                                tl::Ptr<tl::TL_errorUnauthorizedAccount>::create());
        m_rig.accounts->getCurrentAccount();
        m_rig.backend->pump();
        QCOMPARE(m_rig.manager->state(), CVAppManager::Restarting);

        cvd::config::currentAuthKey().kind = cvd::config::CurrentAuthKey::TemporaryKind;
        m_rig.backend->sent.clear();
        m_rig.accounts->getCurrentAccount();
        QVERIFY(m_rig.backend->pump().isEmpty());
    }

    // A guest signs in twice. The first authorization covers organizations 3 and 4 and makes a
    // temporary context for each; the second covers 4 alone with a new token, so context 3 has to
    // go and context 4 is built again.
    void guestAuthorizationsMakeTemporaryContexts()
    {
        const auto set = [](qint32 organizationId, const QString& token) {
            auto result = tl::Ptr<tl::acl::TL_tempPermissionSet>::create();
            result->organizationId = organizationId;
            result->organizationToken = token;
            auto meeting = tl::Ptr<tl::acl::TL_tempPermissionJoinMeeting>::create();
            // The meeting id is ten times the organization's id. Organization 3 thus allows
            // meeting 30, while 40 belongs to organization 4 and must be refused by the set for 3.
            meeting->meetingId = organizationId * 10;
            result->permissions.append(meeting);
            return result;
        };
        auto first = tl::Ptr<tl::auth::TL_tempAuthorization>::create();
        first->expires = m_rig.clock->server + 60;
        first->tempAccountId = 55;
        first->permissions.append(set(3, QStringLiteral("t3")));
        first->permissions.append(set(4, QStringLiteral("t4")));
        auto second = tl::Ptr<tl::auth::TL_tempAuthorization>::create();
        second->tempAccountId = 56;
        second->permissions.append(set(4, QStringLiteral("u4")));
        // Replies are taken in order: the first call below receives account 55 and the second 56.
        m_rig.backend->setReplies(tl::auth::TLPAuthorizeTempAccount::TypeId,
                                  {{first, false}, {second, false}});

        m_rig.accounts->authorizeTempAccount(QStringLiteral("link"), {});
        m_rig.backend->pump();
        const cvd::base::TempAccount* guest = m_rig.accounts->account()->asTemporary();
        QVERIFY(guest != nullptr);
        QCOMPARE(guest->id(), 55);
        QVERIFY(guest->permissionSet(3)->allowsMeeting(30));
        QVERIFY(!guest->permissionSet(3)->allowsMeeting(40));
        QCOMPARE(m_rig.manager->findContext(4)->organizationToken(), QStringLiteral("t4"));
        QVERIFY(m_rig.manager->findContext(4)->isTemporary());
        QCOMPARE(cvd::config::currentAuthKey().kind, cvd::config::CurrentAuthKey::TemporaryKind);

        m_log.clear();
        m_rig.accounts->authorizeTempAccount(QStringLiteral("link"), {});
        m_rig.backend->pump();
        QVERIFY(m_rig.manager->findContext(3) == nullptr);
        QCOMPARE(m_rig.manager->findContext(4)->organizationToken(), QStringLiteral("u4"));
        // The old context 4 is destroyed before its successor with the same id is initialized, so
        // the two don't exist side by side under one id.
        QVERIFY(m_log.indexOf(QStringLiteral("destroyed 4")) < m_log.indexOf(QStringLiteral("initialize 4")));

        QStringList errors;
        m_rig.backend->failWith(tl::auth::TLPAuthorizeTempUser::TypeId,
                                tl::Ptr<tl::TL_errorBadRequestFloodWait20>::create());
        // Here the failure goes to the caller's own callback. The lambda holds errors by
        // reference, so the list has to live until pump has delivered the error.
        m_rig.accounts->authorizeTempUser(9, QStringLiteral("link"), [&errors](const cvd::Error& error) {
            errors.append(error.toString());
        });
        m_rig.backend->pump();
        QCOMPARE(errors, QStringList{QStringLiteral("Error::BadRequestFloodWait20")});
    }

    // muteUntil alone selects the wire type: 0 means enabled, the Disabled constant means
    // disabled, and a time such as 1700000100 means muted until then.
    void notifySettingStates_data()
    {
        QTest::addColumn<qint32>("muteUntil");
        QTest::addColumn<bool>("previews");
        QTest::addColumn<quint32>("typeId");
        QTest::newRow("enabled") << 0 << true << quint32(tl::TL_notifySettingStateEnabled::TypeId);
        QTest::newRow("disabled") << NotifySettingState::Disabled << false
                                  << quint32(tl::TL_notifySettingStateDisabled::TypeId);
        QTest::newRow("muted") << 1700000100 << true << quint32(tl::TL_notifySettingStateMuted::TypeId);
    }

    // Sends a state through its wire form and back: toTL, bytes in a stream, an object read from
    // those bytes, fromTL. Nothing may be lost on the way, neither the end time nor the previews
    // flag.
    void notifySettingStates()
    {
        QFETCH(qint32, muteUntil);
        QFETCH(bool, previews);
        QFETCH(quint32, typeId);
        const NotifySettingState state = NotifySettingState::muted(muteUntil, previews);
        const tl::Ptr<tl::TLNotifySettingState> wire = state.toTL();
        QCOMPARE(wire->typeId(), typeId);
        tl::core::TLstream stream;
        wire->toStream(stream);
        // Reading has to begin at the first byte, where the type id that create() needs is found.
        stream.moveReadCursor(0);
        const NotifySettingState back = NotifySettingState::fromTL(*tl::TLNotifySettingState::create(stream));
        QVERIFY(!back.differs(state));
    }

    // What a toggle does depends on the time passed in. Muted until t + 60 is still silent at t,
    // so it is switched on and muteUntil becomes 0; muted until t - 60 has run out, counts as on
    // and is switched off. The previews flag keeps its value either way.
    void togglesAtAServerTime()
    {
        const qint32 t = 1700000000;
        QVERIFY(!NotifySettingState::muted(t + 60, false)
                     .toggled(t)
                     .differs(NotifySettingState::muted(0, false)));
        QVERIFY(!NotifySettingState::muted(t - 60, true).toggled(t).differs(NotifySettingState(false, true)));
        QVERIFY(!NotifySettingState().toggled(t).differs(NotifySettingState(false, true)));
        // The end time itself still counts as muted: until t is muted at t, until t - 1 is enabled
        // at t.
        QVERIFY(NotifySettingState::muted(t, true).isMutedAt(t));
        QVERIFY(NotifySettingState::muted(t - 1, true).isEnabledAt(t));
    }

    void settingsTellTheirSubscribers()
    {
        PersistentAccount account(7);
        cvd::base::NotificationsSettings& settings = *account.notifySettings();
        SettingsListener listener;
        settings.addSubscriber(&listener);
        // Runs from -1 to 5 so that numbers outside the kinds are asked for too; they give the
        // default state like the rest.
        for (qint8 kind = -1; kind < 6; ++kind) {
            QVERIFY(!settings.settingsFor(kind).differs(NotifySettingState()));
        }
        // Storing a state equal to the present one gives no notice. reset() differs: it tells
        // subscribers on each call, even when there is nothing left to reset, so the count goes
        // from 0 to 1 and then to 1 + 2 = 3.
        settings.setSettingsFor(1, NotifySettingState());
        QCOMPARE(listener.changes, 0);
        settings.setSettingsFor(1, NotifySettingState(true, false));
        QCOMPARE(listener.changes, 1);
        settings.reset();
        settings.reset();
        QCOMPARE(listener.changes, 3);

        tl::TL_accountNotifySettingsChannels channels;
        // Settings for channels are filed under kind 2, and a state that is off is stored as the
        // Disabled constant in muteUntil.
        channels.state = NotifySettingState(false, true).toTL();
        account.applyNotifySettings(channels);
        QCOMPARE(settings.settingsFor(2).muteUntil, NotifySettingState::Disabled);
        // The listener was declared after the account and is destroyed before it, so it is taken
        // off the list while both exist.
        settings.removeSubscriber(&listener);
    }

    // Kind 5 is unknown: it is logged and dropped, so two calls leave one request. Kind 2 becomes
    // settings for channels, and the state travels inside them in its muted form.
    void accountControllerSendsKnownKinds()
    {
        cvd::base::AccountNotificationsController controller;
        LogCapture log;
        controller.updateState(5, NotifySettingState());
        QVERIFY(
            log.contains("ERROR", nullptr,
                         QStringLiteral("AccountNotificationsController::updateState() unknown peer type")));
        controller.updateState(2, NotifySettingState::muted(1700000100, false));
        m_rig.backend->pump();
        QCOMPARE(m_rig.backend->sent.size(), 1);
        const auto request =
            m_rig.backend->sent.first().request.dynamicCast<tl::account::TLPUpdateAccountNotifySettings>();
        QCOMPARE(request->settings->typeId(), tl::TL_accountNotifySettingsChannels::TypeId);
        QCOMPARE(request->settings->state->typeId(), tl::TL_notifySettingStateMuted::TypeId);
    }

    // Data that comes in for an account is filed by organization. The account has joined 5 but not
    // 9, so user 3 and the settings for 5 must reach that organization's context, while user 4 and
    // the settings for 9 must not end up there.
    void organizationSettingsAndUsersReachTheRegistries()
    {
        auto tlAccount = ::account(7);
        tlAccount->joinedOrganizations.append(DemoAccount::organization(5, QStringLiteral("E"), true));
        for (const qint32 organizationId : {5, 9}) {
            auto user = tl::Ptr<tl::TL_user>::create();
            // Organization 5 gets user 3 and organization 9 gets user 4. The peer entry below
            // refers to user 3, so the two ids have to agree.
            user->id = organizationId == 5 ? 3 : 4;
            user->organizationId = organizationId;
            user->firstName = QStringLiteral("User");
            tlAccount->users.append(user);
        }

        // Each entry is given an end time of its own, ending in 100, 200 or 300, so a state that
        // lands in the wrong place can be told from the right one.
        const auto setting = [](qint32 organizationId, tl::Ptr<tl::TLNotifyPeer> peer, qint32 until) {
            auto entry = tl::Ptr<tl::TL_userNotifySettings>::create();
            entry->organizationId = organizationId;
            entry->peer = std::move(peer);
            entry->state = NotifySettingState::muted(until, false).toTL();
            return entry;
        };
        auto userPeer = tl::Ptr<tl::TL_notifyPeer>::create();
        auto peerUser = tl::Ptr<tl::TL_peerUser>::create();
        peerUser->userId = 3;
        userPeer->peer = peerUser;
        auto answer = tl::Ptr<tl::account::TL_getNotifySettingsResponse>::create();
        answer->userSettings.append(setting(5, tl::Ptr<tl::TL_notifyPeerChats>::create(), 1700000100));
        answer->userSettings.append(setting(5, userPeer, 1700000200));
        answer->userSettings.append(setting(9, tl::Ptr<tl::TL_notifyPeerUsers>::create(), 1700000300));
        // Served to the settings request that setAccount sends by itself; the test doesn't ask for
        // the settings directly.
        m_rig.backend->answerWith(tl::account::TLPGetNotifySettings::TypeId, answer);

        m_rig.accounts->setAccount(*tlAccount);
        cvd::base::Context* context = m_rig.manager->findContext(5);
        QVERIFY(context != nullptr);
        cvd::base::CVUser* user = context->model()->user(3);
        QVERIFY(user != nullptr);
        QVERIFY(context->model()->user(4) == nullptr);
        // The users came with the account and are in the model already. The settings arrive with
        // this answer and are applied to a user who is present by then.
        m_rig.backend->pump();
        QCOMPARE(context->model()->notificationsSettings().settingsFor(1),
                 NotifySettingState::muted(1700000100, false));
        // The entry for organization 9 leaves no trace in this context: kind 0 is still at its
        // default.
        QCOMPARE(context->model()->notificationsSettings().settingsFor(0), NotifySettingState());
        QCOMPARE(user->notifySettings(), NotifySettingState::muted(1700000200, false));
    }

    // The controller sends in the organization of its context, 5 here. Kind 4 is unknown, so it is
    // logged and sends nothing, which leaves two requests: the update and the reset.
    void userControllerSendsInTheOrganization()
    {
        FakeContext context(5, false, &m_log);
        cvd::base::UserNotificationsController controller(&context);
        LogCapture log;
        controller.updateState(4, NotifySettingState());
        QVERIFY(log.contains("ERROR", nullptr,
                             QStringLiteral("UserNotificationsController::updateState() unknown peer type")));
        m_rig.backend->failWith(tl::users::TLPResetUserNotifySettings::TypeId,
                                tl::Ptr<tl::TL_errorBadRequestTokenExpired>::create());
        controller.updateState(1, NotifySettingState(false, true));
        controller.reset();
        m_rig.backend->pump();
        QCOMPARE(m_rig.backend->sent.size(), 2);
        const ReplyTable::Sent update = m_rig.backend->sent.at(0);
        QCOMPARE(update.typeId, tl::users::TLPUpdateUserNotifySettings::TypeId);
        QCOMPARE(update.organizationId, 5);
        const auto request = update.request.dynamicCast<tl::users::TLPUpdateUserNotifySettings>();
        QCOMPARE(request->peer->typeId(), tl::TL_notifyPeerChats::TypeId);
        QCOMPARE(request->state->typeId(), tl::TL_notifySettingStateDisabled::TypeId);
        QCOMPARE(m_rig.backend->sent.at(1).typeId, tl::users::TLPResetUserNotifySettings::TypeId);
        QCOMPARE(m_rig.backend->sent.at(1).organizationId, 5);
        // The refused reset surfaces as a log line that names the request. The match stops at
        // "Error::", so the test doesn't depend on how the error itself is written.
        QVERIFY(std::any_of(log.lines().cbegin(), log.lines().cend(), [](const QString& line) {
            return line.contains(QLatin1String("ERROR - api - TLPResetUserNotifySettings Error::"));
        }));
        // The stored settings wait for the server's update.
        QCOMPARE(context.model()->notificationsSettings().settingsFor(1), NotifySettingState());

        // Without a context there is no organization to send in. Both calls must return quietly,
        // and the count stays at 2 after another pump.
        cvd::base::UserNotificationsController orphan(nullptr);
        orphan.updateState(1, NotifySettingState());
        orphan.reset();
        m_rig.backend->pump();
        QCOMPARE(m_rig.backend->sent.size(), 2);
    }
};

// Provides a main() with a core application and no GUI, so the tests run without a display.
QTEST_GUILESS_MAIN(TestAccounts)
#include "tst_accounts.moc"
