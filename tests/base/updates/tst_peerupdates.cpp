/*
 * Pushes single user updates through a stream rig and checks their effect on peers held in the
 * context model. Most tests are driven by tables: a row carries an update, a probe that reads one
 * value back from the model as text, and the flags expected for the peer. A shared helper pushes
 * the update, compares the probed value and then waits for the flags. The remaining tests look at
 * the log line written when an update is old or its target can't be found. Rig, model and flag
 * recorder are rebuilt around every row, so no state passes from one row to the next.
 */
#include "base/history/history.h"
#include "base/objects/cvanonymouschat.h"
#include "base/objects/cvbusinessavailability.h"
#include "base/objects/cvbusinessprofile.h"
#include "base/objects/cvchannel.h"
#include "base/objects/cvchat.h"
#include "base/objects/cvphotomediacollection.h"
#include "base/objects/cvuser.h"
#include "peerflags.h"
#include "tests/base/support/schemamessages.h"
#include "tests/base/support/schemausers.h"
#include "tests/support/logcapture.h"
#include "tl/generated/anonymous.h"
#include "tl/generated/business.h"
#include "tl/generated/calls_conference.h"
#include "userstreamrig.h"

#include <QtTest>

#include <functional>

using namespace cvd::base;

namespace {

// Flags are looked up by number alone, without the peer's kind, so the ids here differ across
// kinds. User 6 is a second known user, and id 99 is used in the rows where nothing must be found.
constexpr qint32 Friend = 5;
const PeerId FriendPeer(PeerId::User, Friend);
const PeerId ChatPeer(PeerId::Chat, 8);
const PeerId ChannelPeer(PeerId::Channel, 9);
const PeerId AnonymousPeer(PeerId::AnonymousChat, 11);

using Update = tl::Ptr<tl::updates::TLUserUpdate>;
// What a test reads back from the registry after the update.
using Probe = std::function<QString(ContextModel*)>;

// Creates an update and runs fill on it before returning, so the lambda may capture locals freely.
// T has to be named at the call, because it can't be deduced from a lambda passed as a
// std::function.
template <typename T> tl::Ptr<T> make(const std::function<void(T&)>& fill)
{
    auto update = tl::Ptr<T>::create();
    fill(*update);
    return update;
}

tl::Ptr<tl::TLRole> role(bool admin)
{
    if (admin) {
        return tl::Ptr<tl::TL_roleAdmin>::create();
    }
    return tl::Ptr<tl::TL_roleRegular>::create();
}

// Gives the empty date, not the current time. It fills date fields whose value these tests don't
// compare.
tl::Ptr<tl::TLDateTime> now()
{
    return tl::Ptr<tl::TL_dateTimeEmpty>::create();
}

// The cast is unchecked, so pass only a chat or an anonymous chat that is already in the model,
// such as those init() creates. A channel is a conversation too, but the channel token row below
// shows it isn't treated as a chat.
CVChatPeer* chatPeer(ContextModel* model, const PeerId& peer)
{
    return static_cast<CVChatPeer*>(model->peer(peer)->asConversation());
}

} // namespace

// QTest stores cells as meta types, so both column types must be declared. The macro specialises a
// global Qt template and therefore stands outside the unnamed namespace.
Q_DECLARE_METATYPE(Update)
Q_DECLARE_METATYPE(Probe)

// The conversation, user and business profile kinds as the server pushes them.
class TestPeerUpdates : public QObject
{
    Q_OBJECT

private:
    // The recorder is built from the rig's context, so the rig has to outlive it.
    std::unique_ptr<UserStreamRig> m_rig;
    std::unique_ptr<PeerFlags> m_flags;

    ContextModel* model() const { return m_rig->model(); }

    // Every row names the update, what to read back and the flags the peer gets.
    static void addColumns()
    {
        // Cell types must match these exactly. That is why rows wrap a concrete update in
        // Update(), cast the 32-bit Friend to qint64 and write flags with a u suffix.
        QTest::addColumn<Update>("update");
        QTest::addColumn<Probe>("probe");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<qint64>("peer");
        QTest::addColumn<quint32>("flags");
    }

    // Runs one row. A failing macro returns from this helper only, not from the calling slot, so a
    // test should call it last.
    void check()
    {
        QFETCH(Update, update);
        QFETCH(Probe, probe);
        QFETCH(QString, expected);
        QFETCH(qint64, peer);
        QFETCH(quint32, flags);
        QVERIFY(m_rig->push({update}));
        // The value is compared straight after the push, so the update must be applied by the time
        // push() returns.
        QCOMPARE(probe(model()), expected);
        // Flags may arrive later through the event loop, hence the retrying compare. A peer that
        // was never flagged reads as 0, which is what rows for ignored updates expect.
        QTRY_COMPARE(m_flags->flags.value(peer), flags);
    }

private slots:
    // Runs before every row, but after the data function has built the table. No rig exists while
    // rows are being made, which is why probes take the model as an argument instead of calling
    // model().
    void init()
    {
        m_rig = std::make_unique<UserStreamRig>();
        QVERIFY(m_rig->start());
        model()->addUser(schemaUser(Friend), true);
        model()->addUser(schemaUser(6), true);
        for (const PeerId& peer : {ChatPeer, ChannelPeer, AnonymousPeer}) {
            // Version 4 is the baseline for the tables: an update with version 5 is newer, while 4
            // or less counts as old.
            model()->peerOrCreate(peer)->asConversation()->setVersion(4);
        }
        // Delivers whatever the setup has queued before the recorder exists, so that those events
        // aren't counted among a row's flags.
        QCoreApplication::processEvents();
        m_flags = std::make_unique<PeerFlags>(m_rig->context());
    }

    void cleanup()
    {
        m_flags.reset();
        m_rig.reset();
    }

    void changesAConversation_data()
    {
        addColumns();
        // The peer is captured by value. The version matters for conversations only: the user row
        // below passes 0 and still expects the new alias.
        const auto alias = [](const PeerId& peer, qint32 version) {
            return make<tl::updates::TL_userUpdateAlias>([=](auto& u) {
                u.alias = QStringLiteral("name");
                u.peer = schemaPeer(peer);
                u.version = version;
            });
        };
        const Probe channelAlias = [](ContextModel* m) { return m->channel(ChannelPeer.id)->alias(); };
        QTest::newRow("a user's alias, any version")
            << Update(alias(FriendPeer, 0)) << Probe([](ContextModel* m) { return m->user(Friend)->alias(); })
            << "name" << qint64(Friend) << 0x8u;
        QTest::newRow("a channel's alias, newer")
            << Update(alias(ChannelPeer, 5)) << channelAlias << "name" << ChannelPeer.id << 0x8u;
        // Version 4 against a stored 4 is not newer, so the alias stays empty, yet flag 0x8 is
        // still expected. The old token and listing rows differ here: they expect no flags at all.
        QTest::newRow("a channel's alias, old: flagged all the same")
            << Update(alias(ChannelPeer, 4)) << channelAlias << "" << ChannelPeer.id << 0x8u;

        const auto token = [](const PeerId& peer, qint32 version) {
            return make<tl::updates::TL_userUpdateConversationToken>([=](auto& u) {
                u.peer = schemaPeer(peer);
                u.newToken = QStringLiteral("tok");
                u.version = version;
            });
        };
        const Probe chatToken = [](ContextModel* m) { return chatPeer(m, ChatPeer)->inviteToken(); };
        QTest::newRow("a chat's invitation token")
            << Update(token(ChatPeer, 5)) << chatToken << "tok" << ChatPeer.id << 0x4000u;
        QTest::newRow("an anonymous chat's invitation token")
            << Update(token(AnonymousPeer, 5))
            << Probe([](ContextModel* m) { return chatPeer(m, AnonymousPeer)->inviteToken(); }) << "tok"
            << AnonymousPeer.id << 0x4000u;
        QTest::newRow("an old invitation token")
            << Update(token(ChatPeer, 4)) << chatToken << "" << ChatPeer.id << 0u;

        const auto listed = [](qint32 version) {
            return make<tl::updates::TL_userUpdateChannelListed>([=](auto& u) {
                u.channelId = ChannelPeer.id;
                u.isListed = true;
                u.version = version;
            });
        };
        const Probe channelListed = [](ContextModel* m) {
            // A bool prints as "1" or "0", so the replayed row reads "0" when the channel has
            // stayed unlisted.
            return QString::number(m->channel(ChannelPeer.id)->isListed());
        };
        QTest::newRow("a channel listed")
            << Update(listed(5)) << channelListed << "1" << ChannelPeer.id << 0x40000u;
        QTest::newRow("a replayed old listing")
            << Update(listed(4)) << channelListed << "0" << ChannelPeer.id << 0u;

        // This update names its target with a conference peer holding a 32-bit chat id, not with
        // the schema peer used by the other conversation updates, hence the narrowing cast.
        auto callToken = make<tl::updates::TL_userUpdateCallToken>([](auto& u) {
            auto peer = tl::Ptr<tl::calls::conference::TL_conferencePeerChat>::create();
            peer->chatId = qint32(ChatPeer.id);
            u.peer = peer;
            u.newToken = QStringLiteral("call");
            u.version = 5;
        });
        QTest::newRow("a chat's call token") << Update(callToken) << Probe([](ContextModel* m) {
            return chatPeer(m, ChatPeer)->callInvitationToken();
        }) << "call" << ChatPeer.id << 0x800000u;

        auto role = make<tl::updates::TL_userUpdateConversationRole>([](auto& u) {
            u.peer = schemaPeer(ChannelPeer);
            // The leading colons are needed: the local variable being declared is also called role
            // and hides the helper function.
            u.role = ::role(true);
            u.version = 5;
        });
        QTest::newRow("the account's role") << Update(role) << Probe([](ContextModel* m) {
            // Roles are compared as numbers, and admin reads as 2, both here and for the chat
            // member below.
            return QString::number(m->channel(ChannelPeer.id)->role());
        }) << "2" << ChannelPeer.id << 0x1000u;

        auto members = make<tl::updates::TL_userUpdateConversationParticipants>([](auto& u) {
            u.peer = schemaPeer(ChatPeer);
            auto admin = tl::Ptr<tl::TL_chatParticipantAdmin>::create();
            admin->userId = Friend;
            u.participants.append(admin);
            u.version = 5;
        });
        QTest::newRow("a chat's members") << Update(members) << Probe([](ContextModel* m) {
            return QString::number(m->chat(ChatPeer.id)->memberRole(Friend));
        }) << "2" << ChatPeer.id << 0x800u;

        auto metadata = make<tl::updates::TL_userUpdateAnonymousChatMetadataChanged>([](auto& u) {
            u.anonChatId = AnonymousPeer.id;
            u.newMetaData.insert(QStringLiteral("topic"), QStringLiteral("help"));
            u.version = 5;
        });
        QTest::newRow("an anonymous chat's metadata") << Update(metadata) << Probe([](ContextModel* m) {
            return m->anonymousChat(AnonymousPeer.id)->metadataValue("topic");
        }) << "help" << AnonymousPeer.id << 0x200000u;

        auto suspended = make<tl::updates::TL_userUpdateAnonymousChatStateChanged>([](auto& u) {
            u.anonChatId = AnonymousPeer.id;
            u.newState = tl::Ptr<tl::anonymous::TL_anonymousChatStateSuspended>::create();
            u.version = 5;
        });
        QTest::newRow("an anonymous chat suspended") << Update(suspended) << Probe([](ContextModel* m) {
            return QString::number(m->anonymousChat(AnonymousPeer.id)->isSuspended());
        }) << "1" << AnonymousPeer.id << 0x100000u;
    }

    void changesAConversation() { check(); }

    // An old role update is still expected to have a side effect. Version 3 is below the stored 4
    // and is logged as old, yet the chat must enter the dialogs and its load state must drop from
    // 1 to 0.
    void listsAConversationTheAccountJoinedWhateverTheVersion()
    {
        History* history = model()->history(ChatPeer, true);
        QVERIFY(!history->isInDialogs());
        // Starts from a non-zero state, so that the later comparison with 0 proves a reset.
        history->setLoadState(1);
        auto role = make<tl::updates::TL_userUpdateConversationRole>([](auto& u) {
            u.peer = schemaPeer(ChatPeer);
            u.role = ::role(false);
            u.version = 3;
        });
        // Capture has to begin before the push, or the line would be missed.
        LogCapture log(1);
        QVERIFY(m_rig->push({role}));
        QVERIFY(history->isInDialogs());
        QCOMPARE(history->loadState(), 0);
        QVERIFY(log.contains("INFO", "updates::user", "<3> ConversationRole: old version"));
    }

    // Real and empty info expect the same mask, since either one replaces the whole info. 0x4807FF
    // includes 0x8, expected alone for an alias, and 0x80000, expected alone for business
    // availability.
    void replacesAUsersInfo_data()
    {
        addColumns();
        const Probe hasInfo = [](ContextModel* m) {
            return QString::number(m->user(Friend)->userInfo() != nullptr);
        };
        auto info = tl::Ptr<tl::TL_userInfo>::create();
        info->realFirstName = QStringLiteral("Ana");
        info->gender = tl::Ptr<tl::TL_genderNotSpecified>::create();
        info->birthday = now();
        QTest::newRow("info") << Update(make<tl::updates::TL_userUpdateUserInfo>([=](auto& u) {
            u.userId = Friend;
            u.info = info;
        })) << hasInfo << "1" << qint64(Friend)
                              << 0x4807FFu;
        QTest::newRow("no info") << Update(make<tl::updates::TL_userUpdateUserInfo>([](auto& u) {
            u.userId = Friend;
            u.info = tl::Ptr<tl::TL_userInfoEmpty>::create();
        })) << hasInfo << "0" << qint64(Friend)
                                 << 0x4807FFu;
    }

    void replacesAUsersInfo() { check(); }

    void followsALoadedBusinessProfile_data()
    {
        addColumns();
        // Returns "none" for a user without a profile, so the probe never dereferences a null one
        // and the row can expect that state.
        const auto availability = [](qint32 user) {
            return Probe([user](ContextModel* m) {
                const auto profile = m->user(user)->businessProfile();
                return profile.isNull() ? QStringLiteral("none")
                                        : QString::number(profile->availability().kind());
            });
        };
        const auto busy = [](qint32 user) {
            return Update(make<tl::updates::TL_userUpdateBusinessAvailabilityChanged>([=](auto& u) {
                u.userId = user;
                u.availability = tl::Ptr<tl::business::TL_businessAvailabilityBusy>::create();
                u.updatedAt = now();
            }));
        };
        QTest::newRow("availability")
            << busy(Friend) << availability(Friend) << QString::number(CVBusinessAvailability::Busy)
            << qint64(Friend) << 0x80000u;
        // User 6 is in the model but gets no profile, so the update must neither create one nor
        // raise a flag.
        QTest::newRow("a profile never opened") << busy(6) << availability(6) << "none" << qint64(6) << 0u;
    }

    void followsALoadedBusinessProfile()
    {
        auto profile = tl::Ptr<tl::business::TL_businessProfile>::create();
        profile->info = tl::Ptr<tl::business::TL_businessInfo>::create();
        // Only Friend is given a profile, and it must be there before check() pushes the update.
        model()->user(Friend)->updateProfile(profile);
        check();
    }

    // Two levels are expected. A peer, user or profile that is absent gives ERROR, while a known
    // conversation of a kind the update doesn't serve gives INFO.
    void reportsWhatIsMissing_data()
    {
        QTest::addColumn<Update>("update");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("line");
        QTest::newRow("alias") << Update(make<tl::updates::TL_userUpdateAlias>([](auto& u) {
            u.peer = schemaPeer(PeerId(PeerId::Chat, 99));
        })) << "ERROR"
                               << "<3> UpdateAlias: peer not found";
        QTest::newRow("a channel's invitation token")
            << Update(make<tl::updates::TL_userUpdateConversationToken>([](auto& u) {
                   u.peer = schemaPeer(ChannelPeer);
                   // Version 5 is newer than the stored 4, so the update is turned down for the
                   // channel's kind and not for its age.
                   u.version = 5;
               }))
            << "INFO"
            << "<3> ConversationToken: peer isn't chat conversation";
        QTest::newRow("an anonymous chat's call token")
            << Update(make<tl::updates::TL_userUpdateCallToken>([](auto& u) {
                   auto peer = tl::Ptr<tl::calls::conference::TL_conferencePeerAnonymousChat>::create();
                   // This anonymous chat does exist in the model, unlike id 99 in the next row,
                   // and the expected level is INFO accordingly.
                   peer->anonChatId = AnonymousPeer.id;
                   u.peer = peer;
                   u.version = 5;
               }))
            << "INFO"
            << "<3> CallToken: chat not found";
        QTest::newRow("anonymous members")
            << Update(make<tl::updates::TL_userUpdateAnonymousConversationParticipants>(
                   [](auto& u) { u.peer = schemaPeer(PeerId(PeerId::AnonymousChat, 99)); }))
            << "ERROR"
            << "<3> AnonymousConversationParticipants: anonymous chat not found";
        QTest::newRow("user info") << Update(make<tl::updates::TL_userUpdateUserInfo>([](auto& u) {
            u.userId = 99;
            u.info = tl::Ptr<tl::TL_userInfoEmpty>::create();
        })) << "ERROR"
                                   << "<3> UserInfo: user not found";
        QTest::newRow("a profile photo without a profile")
            << Update(make<tl::updates::TL_userUpdateBusinessProfilePhotoChanged>([](auto& u) {
                   // Friend is known but has no profile loaded in this test, so the lookup passes
                   // the user and stops at the profile.
                   u.userId = Friend;
                   u.photo = tl::Ptr<tl::TL_photoEmpty>::create();
                   u.updatedAt = now();
               }))
            << "ERROR"
            << "<3> BusinessProfilePhotoChanged: profile not found";
        QTest::newRow("a gallery photo of nobody")
            << Update(make<tl::updates::TL_userUpdateBusinessProfileGalleryPhotoRemoved>([](auto& u) {
                   u.userId = 99;
                   u.updatedAt = now();
               }))
            << "ERROR"
            << "<3> BusinessProfileGalleryPhotoRemoved: user not found";
    }

    void reportsWhatIsMissing()
    {
        QFETCH(Update, update);
        QFETCH(QString, level);
        QFETCH(QString, line);
        LogCapture log(1);
        // The push must succeed even though the update can't be applied: a missing target is
        // logged and doesn't fail the stream.
        QVERIFY(m_rig->push({update}));
        QVERIFY(log.contains(level.toLatin1(), "updates::user", line));
    }
};

// Runs under a QCoreApplication without a GUI. The moc output is included below because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestPeerUpdates)
#include "tst_peerupdates.moc"
