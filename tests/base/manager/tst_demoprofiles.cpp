/*
 * Checks profile, photo, availability and status changes from both ends: what the signed-in
 * program's model holds and what the demo back end tells the colleague. Each run of a test builds
 * its own back end and session on one shared platform, whose network starts before the first test
 * and is cleaned up after the last. Changes go out through the API wrapper or straight into the
 * back end's stores, and since answers arrive asynchronously, a test waits with a timeout before
 * it compares exact values. The seq of the colleague's update stream, noted before a change, shows
 * how many updates that change sent.
 */
#include "base/api/apiwrapper.h"
#include "base/context/contextmodel.h"
#include "base/objects/cvbusinessextendedprofile.h"
#include "base/objects/cvphotomedia.h"
#include "base/objects/cvuser.h"
#include "base/objects/cvuserinfo.h"
#include "core/asyncop.h"
#include "demorig.h"
#include "devserver/accounts/accountsettingsstore.h"
#include "devserver/dialogs/accountprofiles.h"
#include "tests/support/logcapture.h"
#include "tl/generated/account.h"
#include "tl/generated/contacts.h"
#include "tl/generated/users_availability.h"

using cvd::devserver::DemoAccount;

// The demo user's profile and statuses as the others see them.
class TestDemoProfiles : public QObject
{
    Q_OBJECT

    TestPlatform m_platform;

private slots:
    // Qt Test runs this before the first test and skips them all if it fails, so no back end is
    // built without a network.
    void initTestCase() { QVERIFY(startNetwork(m_platform)); }

    void cleanupTestCase() { cvd::net::cleanupNetwork(); }

    // Qt Test runs the test of the same name once for each row here; the column names and types
    // have to match its QFETCH lines.
    void theOwnNumberIsTheAccounts_data()
    {
        QTest::addColumn<qint32>("account");
        QTest::addColumn<qint32>("organization");
        QTest::addColumn<QString>("phone");
        QTest::newRow("the demo user") << DemoAccount::AccountId << DemoAccount::ClinicId << "15550100";
        QTest::newRow("the colleague") << DemoAccount::ColleagueId << DemoAccount::ClinicId << "15550101";
        QTest::newRow("the nurse") << DemoAccount::NurseId << DemoAccount::ClinicId << "15550103";
        // The account of an e-mail address alone, in the studio.
        QTest::newRow("the mail account") << qint32(1003) << qint32(4) << QString();
    }

    // Each demo account signed in is told its own user with the number it signs in by, which
    // Settings shows; an account of an e-mail address alone has none.
    void theOwnNumberIsTheAccounts()
    {
        QFETCH(qint32, account);
        QFETCH(qint32, organization);
        QFETCH(QString, phone);
        // The back end starts with nobody signed in, which leaves the choice of account to the
        // row. The binding has to be set before the session below is made, because it applies to
        // the first key agreed.
        DemoBackEnd backEnd(m_platform, DemoAccount::NoAutomaticSignIn);
        QVERIFY(backEnd.start());
        backEnd.demo.accounts()->bindFirstAgreedKeyTo(account);
        ClinicSession session(backEnd, ClinicSession::SignedOut);
        QVERIFY(session.started);
        // A key id other than 0 shows the binding has happened, so the account asked for next is
        // the row's.
        QVERIFY(QTest::qWaitFor([&] { return backEnd.demo.accounts()->keyOfAccount(account) != 0; }, WaitMs));
        session.accounts.getCurrentAccount();
        // Contexts exist only once the account with its organizations has arrived, and the
        // activation below needs the row's one.
        QVERIFY(
            QTest::qWaitFor([&] { return session.manager.findContext(organization) != nullptr; }, WaitMs));
        session.manager.activateContext(organization, cvd::base::PeerId(), false);
        cvd::base::Context* context = session.manager.findContext(organization);
        QVERIFY(QTest::qWaitFor([context] { return context->model()->selfUser() != nullptr; }, WaitMs));
        QCOMPARE(context->model()->selfUser()->phone(), phone);
    }

    // A profile photo the user uploads for itself is kept in the avatar sizes, shows on its own user
    // and reaches its dialog partner, who sees it with the user from then on; the empty photo takes
    // it away, and a photo kept before (one of a chat) serves as well.
    void theOwnProfilePhotoReachesThePartners()
    {
        // This test uploads a picture and fetches it back, so the file loader is in place before
        // the session starts.
        cvd::net::FilesLoader::install();
        DemoClinic signedIn(m_platform);
        cvd::base::Context* clinic = signedIn.clinic;
        QVERIFY(clinic != nullptr);
        DemoBackEnd& backEnd = signedIn.backEnd;
        QVERIFY(QTest::qWaitFor([&] { return clinic->model()->selfUser() != nullptr; }, WaitMs));
        cvd::base::CVUser* self = clinic->model()->selfUser();
        cvd::devserver::AccountDialogs* dialogs = backEnd.demo.dialogs();
        // The first argument is the viewer and the second the user described. A missing user,
        // another kind of user and a missing or empty photo all come out as 0, so 0 means the
        // colleague sees no photo. Each call asks the back end afresh.
        const auto seenByColleague = [&backEnd] {
            const tl::Ptr<tl::TLUser> user =
                backEnd.demo.describeUser(DemoAccount::ColleagueId, DemoAccount::AccountId);
            const auto* plain = user ? user->asUser() : nullptr;
            const auto* photo = plain != nullptr && plain->photo ? plain->photo->asPhoto() : nullptr;
            return photo != nullptr ? photo->id.value : qint64(0);
        };
        QCOMPARE(seenByColleague(), qint64(0));
        // The directory and its picture are deleted at the end of this scope, so it is declared
        // before the reader that uses the file.
        QTemporaryDir dir;
        const QSharedPointer<cvd::net::FileReader> file =
            preparedFile(writePicture(dir, "me.png", QSize(64, 64)));
        QVERIFY(file);
        // Taken before the upload, so the later comparisons count just the updates these changes
        // cause: from 7, say, the upload leads to 8 and the removal to 9.
        const qint32 toldBefore = dialogs->streams()->seq(DemoAccount::ColleagueId);

        clinic->uploadPeerPhoto(self->peerId(), file);
        // The back end holds no photo until the upload is complete; this wait is what allows the
        // id to be read through the pointers just below.
        QVERIFY(QTest::qWaitFor(
            [&] {
                const tl::Ptr<tl::TLPhoto> kept = dialogs->profiles()->profilePhotoOf(DemoAccount::AccountId);
                return kept && kept->asPhoto() != nullptr;
            },
            WaitMs));
        const qint64 id = dialogs->profiles()->profilePhotoOf(DemoAccount::AccountId)->asPhoto()->id.value;
        // The program's own user has to end up with the very id the back end keeps, not just with
        // some photo.
        QVERIFY(QTest::qWaitFor(
            [&] { return self->photoMedia() != nullptr && self->photoMedia()->id() == id; }, WaitMs));
        QCOMPARE(seenByColleague(), id);
        QCOMPARE(dialogs->streams()->seq(DemoAccount::ColleagueId), toldBefore + 1);
        // The avatar's picture comes down from the file server.
        QVERIFY(QTest::qWaitFor([&] { return !self->photo(0).isNull(); }, WaitMs));

        // An empty input photo stands for removal. The model's photo going back to null is also
        // what makes the later wait for a non-null one meaningful.
        clinic->apiWrapper()->editProfilePhoto(tl::Ptr<tl::TL_inputPhotoEmpty>::create());
        QVERIFY(QTest::qWaitFor([&] { return self->photoMedia() == nullptr; }, WaitMs));
        QCOMPARE(seenByColleague(), qint64(0));
        QCOMPARE(dialogs->streams()->seq(DemoAccount::ColleagueId), toldBefore + 2);

        QImage picture(QSize(300, 200), QImage::Format_RGB32);
        picture.fill(Qt::blue);
        // The picture goes straight into the back end's store of sent media, with no upload by the
        // program, so the edit below can name it only by its id and access hash.
        const tl::Ptr<tl::TLMessageMedia> shared = backEnd.demo.sentMedia()->keepPhoto(picture, 0);
        QVERIFY(shared && shared->asMessageMediaPhoto() != nullptr);
        const auto* sharedPhoto = shared->asMessageMediaPhoto()->photo->asPhoto();
        clinic->apiWrapper()->editProfilePhoto(
            tl::Ptr<tl::TL_inputPhoto>::create(sharedPhoto->id, sharedPhoto->accessHash));
        QVERIFY(QTest::qWaitFor([&] { return self->photoMedia() != nullptr; }, WaitMs));
        QVERIFY(QTest::qWaitFor([&] { return !self->photo(0).isNull(); }, WaitMs));
        // Compared with the id the program now holds and not with the shared photo's, so the test
        // does not demand that the profile photo keeps the id it had in the chat.
        QCOMPARE(seenByColleague(), self->photoMedia()->id());
    }

    // The name the user saves with its personal info is the name it goes by: the user's own
    // program shows it at once, and its dialog partner sees the user by it from then on.
    void theSavedNameIsTheNameOthersSee()
    {
        DemoClinic signedIn(m_platform);
        QVERIFY(signedIn.clinic != nullptr);
        DemoBackEnd& backEnd = signedIn.backEnd;
        cvd::base::Context* clinic = signedIn.clinic;
        QVERIFY(QTest::qWaitFor([&] { return clinic->model()->selfUser() != nullptr; }, WaitMs));
        cvd::base::CVUser* self = clinic->model()->selfUser();
        cvd::devserver::AccountDialogs* dialogs = backEnd.demo.dialogs();
        const qint32 toldBefore = dialogs->streams()->seq(DemoAccount::ColleagueId);

        // The first two arguments are the first and last name, the only fields the checks below
        // read back.
        clinic->apiWrapper()->editUserInfo(cvd::base::CVUserInfo(
            QStringLiteral("Dana"), QStringLiteral("Rivers"), 0, QDate(), QString(), QStringLiteral("Clinic"),
            QString(), QStringLiteral("dana@example.org"), QString()));
        // Only the first name is waited for. The last name is compared right after it, so both
        // have to change in the model together.
        QVERIFY(QTest::qWaitFor([&] { return self->firstName() == QStringLiteral("Dana"); }, WaitMs));
        QCOMPARE(self->lastName(), QStringLiteral("Rivers"));
        const tl::Ptr<tl::TLUser> seen =
            backEnd.demo.describeUser(DemoAccount::ColleagueId, DemoAccount::AccountId);
        QVERIFY(seen && seen->asUser() != nullptr);
        QCOMPARE(seen->asUser()->firstName.toQString(), QStringLiteral("Dana"));
        QCOMPARE(seen->asUser()->lastName.toQString(), QStringLiteral("Rivers"));
        // Two fields changed in one save, and the colleague gets one update for it, not one for
        // each field.
        QCOMPARE(dialogs->streams()->seq(DemoAccount::ColleagueId), toldBefore + 1);
    }

    // The practitioner's profile comes from the person's business profile, named as the person
    // and specialised in its category; a person without one has none. The availability the
    // demo user sets is what anybody then reads.
    void thePractitionersProfileFollowsTheBusiness()
    {
        DemoClinic signedIn(m_platform);
        QVERIFY(signedIn.clinic != nullptr);
        DemoBackEnd& backEnd = signedIn.backEnd;
        cvd::base::Context* clinic = signedIn.clinic;
        // The people come with the context's start-up loads.
        QVERIFY(QTest::qWaitFor(
            [&] {
                // Both users have to be there before their raw pointers are taken and handed to
                // the loads below.
                return clinic->model()->selfUser() != nullptr &&
                       clinic->model()->user(DemoAccount::ColleagueId) != nullptr;
            },
            WaitMs));
        cvd::base::CVUser* self = clinic->model()->selfUser();
        cvd::base::CVUser* colleague = clinic->model()->user(DemoAccount::ColleagueId);
        // An empty optional means no answer yet, which keeps a load that failed apart from one
        // still under way. The callbacks write to these by reference, so they are declared before
        // the operations and outlive them.
        std::optional<bool> own;
        std::optional<bool> other;
        const cvd::AsyncOp ownLoad =
            clinic->apiWrapper()->getExtendedUserProfile(self, [&](bool ok) { own = ok; });
        const cvd::AsyncOp otherLoad =
            clinic->apiWrapper()->getExtendedUserProfile(colleague, [&](bool ok) { other = ok; });
        QVERIFY(QTest::qWaitFor([&] { return own.has_value() && other.has_value(); }, WaitMs));
        QVERIFY(*own);
        // For the colleague, who has no business profile, a load that ends in false is the
        // expected result.
        QVERIFY(!*other);
        const auto profile = self->extendedProfile();
        QVERIFY(profile);
        QCOMPARE(profile->name(), QStringLiteral("Demo User"));
        QCOMPARE(profile->specializations(), QStringList{QStringLiteral("Health")});
        QCOMPARE(profile->email(), QStringLiteral("demo@example.org"));
        QCOMPARE(profile->addressText(), QStringLiteral("1 Main Street, Springfield"));
        QCOMPARE(profile->bio(), QStringLiteral("Appointments on weekdays."));

        clinic->apiWrapper()->setAvailabilityStatus(
            cvd::base::AvailabilityStatus(cvd::base::AvailabilityStatus::AvailableAsBackup));
        QVERIFY(QTest::qWaitFor(
            [&] {
                // Looks in the back end's own store. The kind is kept as the available type with a
                // metadata text beside it, so both are checked; the type alone would not tell this
                // kind from plain availability.
                const auto kept = backEnd.demo.businessProfiles()->availabilityStatus(DemoAccount::AccountId);
                const auto* type = kept->type->asAvailabilityStatusTypeAvailable();
                return type != nullptr &&
                       type->customMetadata.toQString() == QLatin1String("availableAsBackup");
            },
            WaitMs));
        // Reads the status back through the program, so the last comparison covers the whole round
        // trip from kind to type and metadata and back to the kind.
        std::optional<bool> read;
        const cvd::AsyncOp statusLoad =
            clinic->apiWrapper()->getAvailabilityStatus(self, [&](bool ok) { read = ok; });
        QVERIFY(QTest::qWaitFor([&] { return read.has_value(); }, WaitMs));
        QVERIFY(*read);
        QCOMPARE(self->extendedProfile()->availabilityStatus().kind(),
                 qint32(cvd::base::AvailabilityStatus::AvailableAsBackup));
    }

    // The colleague's status reaches the program as its privacy lets it, in what the program loads
    // and pushed at each change; the program's own reports reach the back end, going offline at quit
    // too, which logs no error.
    void statusesFollowReportsAndPrivacy_data()
    {
        // The privacy values are 0, 1 and 2. The contacts row expects a visible status, so the
        // demo user has to count as a contact of the colleague.
        QTest::addColumn<qint32>("privacy");
        QTest::addColumn<bool>("shown");
        QTest::newRow("everybody") << 0 << true;
        QTest::newRow("contacts") << 1 << true;
        QTest::newRow("nobody") << 2 << false;
    }

    // Each row loads under its privacy, switches to the opposite visibility and back, and then
    // quits.
    void statusesFollowReportsAndPrivacy()
    {
        QFETCH(qint32, privacy);
        QFETCH(bool, shown);
        DemoBackEnd backEnd(m_platform);
        QVERIFY(backEnd.start());
        cvd::devserver::AccountSettingsStore* settings = backEnd.demo.settings();
        // Set before the session begins, so already the first load of statuses is answered under
        // this privacy.
        settings->setStatusPrivacy(DemoAccount::ColleagueId, DemoAccount::ClinicId, privacy);
        // Declared outside the block below, so it also catches what is logged while the session is
        // torn down.
        LogCapture log(1);
        {
            ClinicSession session(backEnd);
            cvd::base::Context* clinic = session.clinic;
            QVERIFY(clinic != nullptr);
            // Gives -1 while the colleague is not loaded. A status counts as shown only when its
            // time is above 0.
            const auto statusTime = [clinic] {
                const cvd::base::CVUser* colleague = clinic->model()->user(DemoAccount::ColleagueId);
                return colleague != nullptr ? colleague->presence().statusTime() : -1;
            };
            QVERIFY(QTest::qWaitFor(
                [&] {
                    // Without this wait the "nobody" row would pass at once, since the -1 of a
                    // missing colleague is not above 0 either.
                    return statusTime() != -1 &&
                           backEnd.fixtures.receivedTypeIds().contains(tl::contacts::TLPGetStatuses::TypeId);
                },
                WaitMs));
            QVERIFY(QTest::qWaitFor([&] { return (statusTime() > 0) == shown; }, WaitMs));

            // The opposite of the row: 0 and 1 turn to 2 and hide the status, 2 turns to 0 and
            // shows it. Going back to the row's value then tests the other direction.
            settings->setStatusPrivacy(DemoAccount::ColleagueId, DemoAccount::ClinicId, shown ? 2 : 0);
            QVERIFY(QTest::qWaitFor([&] { return (statusTime() > 0) != shown; }, WaitMs));
            settings->setStatusPrivacy(DemoAccount::ColleagueId, DemoAccount::ClinicId, privacy);
            QVERIFY(QTest::qWaitFor([&] { return (statusTime() > 0) == shown; }, WaitMs));

            QVERIFY(QTest::qWaitFor(
                [&] {
                    return backEnd.fixtures.receivedTypeIds().contains(tl::account::TLPUpdateStatus::TypeId);
                },
                WaitMs));
            // Not yet offline here, so the report awaited below can come only from the stop.
            QVERIFY(!settings->reportedOffline(DemoAccount::AccountId, DemoAccount::ClinicId));
            // The manager is stopped while the session still lives, which leaves time for the
            // offline report to reach the back end.
            session.manager.stop(cvd::AppExitReasons::UserQuit);
            QVERIFY(QTest::qWaitFor(
                [&] { return settings->reportedOffline(DemoAccount::AccountId, DemoAccount::ClinicId); },
                WaitMs));
        }
        // A line fails the test only if it holds both texts; errors of other requests pass.
        for (const QString& line : log.lines()) {
            QVERIFY2(!line.contains(QLatin1String("TLPUpdateStatus")) ||
                         !line.contains(QLatin1String("ERROR")),
                     qPrintable(line));
        }
    }
};

// Supplies a main function with a core application only, so the tests run without a display.
QTEST_GUILESS_MAIN(TestDemoProfiles)
#include "tst_demoprofiles.moc"
