/*
 * Drives the professional profile through the real main window and checks its widgets against
 * answers from a test back end. A test puts a business profile in the rig's store or sets a
 * fixture's reply, opens the profile, waits for the reply to reach the labels, then compares
 * texts, visibility and the requests sent. The window, the rig and the back end are shared by the
 * whole run, so the rig is reset and the feature switch set again before each test. Replies come
 * asynchronously, so checks that depend on them poll with a timeout, and checks that something was
 * not sent follow a wait for something that was.
 */
#include "../animationclock.h"
#include "../widgetfixture.h"
#include "app/applinkactions.h"
#include "base/objects/cvanonymoususer.h"
#include "base/objects/cvbusinesscard.h"
#include "base/objects/cvbusinessextendedprofile.h"
#include "businessrig.h"
#include "core/featureoverride.h"
#include "gui/business/availabilitycombobox.h"
#include "gui/business/availabilitypopupdelegate.h"
#include "gui/business/availabilitypopuplist.h"
#include "gui/business/businessextendedinfosection.h"
#include "gui/business/businesshourssection.h"
#include "gui/business/businessinfosection.h"
#include "gui/business/businessprofiledialog.h"
#include "gui/business/businessprofileview.h"
#include "gui/business/businesssocialnetworkssection.h"
#include "gui/profile/infoitem.h"
#include "gui/profile/peerbuttonssection.h"
#include "gui/profile/profiletitlebar.h"
#include "gui/screens/mainscreen.h"
#include "gui/screens/pages/chatspage.h"
#include "gui/screens/programregistrations.h"
#include "gui/screens/searchmodepanel.h"
#include "gui/screens/uifacade.h"
#include "gui/text/anonymoususerlink.h"
#include "gui/widgets/flatbutton.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/label.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/listview.h"
#include "gui/widgets/rating.h"
#include "gui/widgets/scrollarea.h"
#include "gui/widgets/searchfield.h"
#include "gui/widgets/switchbar.h"
#include "gui/widgets/textbutton.h"
#include "models/modelbusinesssearch.h"
#include "tests/base/context/controllerfixtures.h"
#include "tl/generated/anonymous.h"
#include "tl/generated/tl.h"
#include "tl/generated/users.h"
#include "tl/generated/users_availability.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTest>

using namespace cvd;
using namespace cvd::gui;

namespace {

// The click lands on the widget's centre and is delivered before the call returns, so direct
// effects can be checked on the next line.
void click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// The practitioner's profile as the server's JSON carries it.
QString doctorJson(const QString& bio)
{
    // The same person, contacts and hours serve each test that uses this JSON; only the bio
    // varies, so a test can leave it empty and see the text shown instead.
    QJsonObject user{{"firstName", "Grace"}, {"lastName", "Hill"}, {"email", "grace@example.org"}};
    QJsonObject address{{"city", "Springfield"}, {"streetAddress1", "2 Elm Road"}};
    // Monday has two ranges with a gap between them, which makes the hours section write two lines
    // for one day. In the test's zone 09:00-12:00 reads 12:00 - 15:00 and 13:00-17:00 reads 16:00
    // - 20:00. The other six days are left out and count as closed.
    QJsonArray hours{QJsonObject{
        {"day", "Mon"},
        {"openTimeRanges", QJsonArray{QJsonObject{{"openTime", "09:00:00"}, {"closeTime", "12:00:00"}},
                                      QJsonObject{{"openTime", "13:00:00"}, {"closeTime", "17:00:00"}}}}}};
    QJsonObject doctor{{"specializations",
                        QJsonArray{QJsonObject{{"name", "Cardiology"}}, QJsonObject{{"name", "Surgery"}}}},
                       {"averageRating", 4.5},
                       {"totalRatings", 12},
                       {"mobile", "+1 555 0177"},
                       {"user", user},
                       {"address", address},
                       {"socialLinks", QJsonArray{"https://www.facebook.com/gracehill"}},
                       {"workingHours", hours},
                       {"bio", bio},
                       {"languages", QJsonArray{"en", "de"}}};
    // The practitioner sits two levels down, under "data" and then "doctor", the shape in which
    // the profile reply's json field carries it.
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{"data", QJsonObject{{"doctor", doctor}}}}).toJson(QJsonDocument::Compact));
}

// The expiry is the largest signed 32-bit number of seconds, a moment in 2038, so the status does
// not run out while the tests run.
tl::Ptr<tl::users::availability::TL_availabilityStatus> availableStatus()
{
    auto type = tl::Ptr<tl::users::availability::TL_availabilityStatusTypeAvailable>::create();
    type->customMetadata = QString();
    auto status = tl::Ptr<tl::users::availability::TL_availabilityStatus>::create();
    status->type = type;
    status->expiresAt = 0x7fffffff;
    return status;
}

} // namespace

// The business profile view of the main screen, as the program registers it, against the back
// end's business profiles: who opens it, what it shows and sends, and how it lays itself out.
class TestBusinessProfileView : public QObject
{
    Q_OBJECT

private:
    // One rig for the whole class: started once in initTestCase, reset in init before each test or
    // data row, and stopped at the end.
    BusinessRig m_rig;

    // Null means the profile is not the view on show, even if its object exists: the screen's
    // current view id is compared before the view is handed out. Tests therefore use it both for
    // "opened" and for "not opened".
    BusinessProfileView* shownView() const
    {
        auto* window = qobject_cast<MainWindow*>(UiFacade::instance()->mainWindow());
        MainScreen* screen = window != nullptr ? window->mainScreen() : nullptr;
        if (screen == nullptr || screen->currentViewId() != ViewId::BusinessProfile) {
            return nullptr;
        }
        return screen->businessProfileView();
    }

    // The other user as a business account with a profile and the practitioner's JSON.
    base::CVUser* businessUser(const QString& bio = QStringLiteral("Hearts first."))
    {
        // The stored profile is what the back end itself knows of the user; the two fixture
        // answers below take the place of its replies to the extended profile and status requests.
        // A test that needs a failure must set it after calling this, or the answer set here would
        // replace it.
        m_rig.store->add(BusinessRig::OtherId, BusinessRig::profile(QStringLiteral("Hill Practice"), 1,
                                                                    QStringLiteral("2 Elm Road")));
        auto extended = tl::Ptr<tl::business::TL_extendedUserProfile>::create();
        extended->json = doctorJson(bio);
        m_rig.rig.fixtures->answer(tl::business::TLPGetExtendedUserProfile::TypeId, extended);
        m_rig.rig.fixtures->answer(tl::users::availability::TLPGetAvailabilityStatus::TypeId,
                                   availableStatus());
        // The user must already be in the active account's model, since the pointer is used
        // without a check.
        base::CVUser* user = m_rig.rig.active()->model()->user(BusinessRig::OtherId);
        // Account type 1 is the business type that the opener looks for.
        user->setAccountType(1);
        return user;
    }

private slots:
    // The order matters: the zone is set before anything formats a time, and the program's
    // factories are installed before the main window that is built from them. The windows are
    // closed again at the end, so init shows them afresh for each test.
    void initTestCase()
    {
        // The hours are UTC times of day, shown in this zone three hours ahead all year.
        qputenv("TZ", "XST-3");
        widgetfixture::loadStyle();
        QVERIFY(m_rig.start());
        // The program's own factories of the main window's screens and views.
        installProgramRegistrations();
        QVERIFY(UiFacade::instance()->createMainWindow());
        m_rig.closeWindows();
    }

    // Qt Test runs this before each test function and each data row. The switch starts on, so only
    // tests about the switch need to override it. The fixed window size keeps layouts and click
    // positions the same from test to test.
    void init()
    {
        config::overrideFeature(config::Feature::BusinessProfileView, true);
        QVERIFY(m_rig.reset());
        UiFacade::instance()->mainWindow()->resize(1200, 800);
        UiFacade::instance()->mainWindow()->show();
        UiFacade::instance()->showScreen(ScreenId::Main);
    }

    // Runs even when a test stopped at a failed check, so neither an override nor an open window
    // reaches the next test. The empty optional removes the override instead of forcing the switch
    // off.
    void cleanup()
    {
        config::overrideFeature(config::Feature::BusinessProfileView, std::nullopt);
        m_rig.closeWindows();
    }

    void cleanupTestCase() { m_rig.stop(); }

    // With the switch on a business account opens view 5; otherwise, or for another account
    // type, the loaded profile opens the dialog.
    void theOpenerFollowsTheSwitch_data()
    {
        QTest::addColumn<bool>("feature");
        QTest::addColumn<int>("accountType");
        QTest::addColumn<bool>("view");
        QTest::newRow("business, switch on") << true << 1 << true;
        QTest::newRow("business, switch off") << false << 1 << false;
        QTest::newRow("ordinary, switch on") << true << 0 << false;
    }

    void theOpenerFollowsTheSwitch()
    {
        QFETCH(bool, feature);
        QFETCH(int, accountType);
        QFETCH(bool, view);
        // Replaces the value init has set, so it has to come before the profile is opened.
        config::overrideFeature(config::Feature::BusinessProfileView, feature);
        base::CVUser* user = businessUser();
        // businessUser has made the account a business one; the row's type replaces that before
        // the opener reads it.
        user->setAccountType(accountType);
        // The profile is loaded beforehand so that the dialog can open within this test without a
        // wait on the back end.
        QVERIFY(m_rig.load(user));
        AnimationClock clock;
        UiFacade::instance()->showBusinessProfile(user);
        clock.settle();
        BusinessProfileView* shown = shownView();
        // Each row expects exactly one of the two: the second check uses the negated value, so
        // opening both or neither fails.
        QCOMPARE(shown != nullptr, view);
        QCOMPARE(BusinessRig::shown<BusinessProfileDialog>() != nullptr, !view);
        if (view) {
            QCOMPARE(shown->titlebar()->title(), QStringLiteral("Professional Profile"));
            QCOMPARE(shown->content()->user(), user);
            // The back button returns to the view before.
            click(shown->titlebar()->backButton());
            clock.settle();
            QVERIFY(shownView() == nullptr);
        }
    }

    // A business found through the chats page's search opens its profile: the view under the
    // switch, the dialog without it.
    void aFoundBusinessOpensItsProfile_data()
    {
        QTest::addColumn<bool>("feature");
        QTest::newRow("switch on") << true;
        QTest::newRow("switch off") << false;
    }

    void aFoundBusinessOpensItsProfile()
    {
        QFETCH(bool, feature);
        config::overrideFeature(config::Feature::BusinessProfileView, feature);
        // The returned user is not needed here; the call is made for its effects, the stored
        // profile that the search finds and the business account type.
        businessUser();
        auto* window = qobject_cast<MainWindow*>(UiFacade::instance()->mainWindow());
        QVERIFY(window != nullptr && window->mainScreen() != nullptr);
        auto* page = qobject_cast<PageChats*>(window->mainScreen()->chatsPage());
        QVERIFY(page != nullptr);
        // Key clicks go to the line input inside the search field. The text is entered before the
        // mode is chosen, so switching to business search has to take up a text already there.
        page->searchField()->input()->setFocus();
        QTest::keyClicks(page->searchField()->input(), QStringLiteral("Hill"));
        page->searchModePanel()->selectMode(PageChats::BusinessSearch);
        QCOMPARE(page->searchMode(), int(PageChats::BusinessSearch));
        ListView* list = page->list();
        // A row alone is not enough: the first one must also carry a card, as its card pointer can
        // be null. The click below would otherwise hit a row with no business behind it.
        QTRY_VERIFY_WITH_TIMEOUT(
            list->model()->rowCount() > 0 &&
                list->model()->index(0, 0).data(ModelBusinessSearch::CardRole).value<void*>() != nullptr,
            ApiRig::WaitMs);
        const QModelIndex found = list->model()->index(0, 0);
        // visualRect gives viewport coordinates, so the row is scrolled into sight first and the
        // click is sent to the viewport, where item views take their mouse input.
        list->scrollTo(found);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(found).center());
        if (feature) {
            // The profile is polled for, not expected straight after the click.
            QTRY_VERIFY_WITH_TIMEOUT(shownView() != nullptr, ApiRig::WaitMs);
            QCOMPARE(shownView()->content()->user(), m_rig.rig.active()->model()->user(BusinessRig::OtherId));
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(BusinessRig::shown<BusinessProfileDialog>() != nullptr, ApiRig::WaitMs);
        }
    }

    // A click on an anonymous participant with a business account, through the program's link
    // actions, opens the view under the switch; without it, or for a participant of a context
    // that is not the active one, nothing opens.
    void anAnonymousBusinessOpensTheView_data()
    {
        QTest::addColumn<bool>("feature");
        QTest::addColumn<bool>("activeContext");
        QTest::newRow("switch on") << true << true;
        QTest::newRow("switch off") << false << true;
        QTest::newRow("another context") << true << false;
    }

    void anAnonymousBusinessOpensTheView()
    {
        QFETCH(bool, feature);
        QFETCH(bool, activeContext);
        config::overrideFeature(config::Feature::BusinessProfileView, feature);
        auto participant = tl::Ptr<tl::anonymous::TL_anonymousUser>::create();
        participant->id = 9001;
        participant->name = QStringLiteral("Guest Doctor");
        participant->accountType = tl::Ptr<tl::TL_accountTypeBusiness>::create();
        // The participant is added to the chosen context's model and looked up there again, so the
        // link carries a user that belongs to that context. In the third row this is the inactive
        // one.
        base::Context* context = activeContext ? m_rig.rig.active() : m_rig.rig.other();
        context->model()->addAnonymousUsers({participant});
        base::anonymous::CVAnonymousUser* user = context->model()->anonymousUser(9001);
        QVERIFY(user != nullptr);
        auto extended = tl::Ptr<tl::business::TL_extendedUserProfile>::create();
        extended->json = doctorJson(QStringLiteral("Visiting."));
        m_rig.rig.fixtures->answer(tl::business::TLPGetExtendedUserProfileOfAnonUser::TypeId, extended);
        // Requests are counted from this mark on, so those sent while the window was being set up
        // do not disturb the checks that nothing was sent.
        const int mark = m_rig.rig.mark();
        // Kept in scope for the whole test, because the link's click is handled through it.
        AppLinkActions actions(nullptr);
        base::AnonymousUserLink(user).onClick();
        BusinessProfileView* view = shownView();
        // Only the row with both values true expects a view; "another context" gives true &&
        // false, so nothing may open even with the switch on.
        QCOMPARE(view != nullptr, feature && activeContext);
        if (view == nullptr) {
            return;
        }
        BusinessProfileView::Content* content = view->content();
        QTRY_COMPARE_WITH_TIMEOUT(content->nameLabel()->text(), QStringLiteral("Grace Hill"), ApiRig::WaitMs);
        // An anonymous participant has no ordinary user behind it, so the content shows the name
        // from the JSON while user() stays null. Chat, status and navigation depend on such a user
        // and are left out. This is checked after the name has come, when the profile's reply has
        // been handled.
        QVERIFY(content->user() == nullptr);
        QVERIFY(!content->chatButton()->isVisibleTo(content));
        QVERIFY(m_rig.rig.arrived(tl::users::availability::TLPGetAvailabilityStatus::TypeId, mark).isEmpty());
        QVERIFY(m_rig.rig.arrived(tl::account::TLPUpdateNavigationState::TypeId, mark).isEmpty());
    }

    // Another user's professional profile: name, specializations, rating, the contact rows
    // without editors, the hours line by line, the texts under their tabs and the actions.
    void anotherUsersProfileIsShown()
    {
        AnimationClock clock;
        // The empty bio is what the text section must turn into "not set" further down.
        base::CVUser* user = businessUser(QString());
        const int mark = m_rig.rig.mark();
        UiFacade::instance()->showBusinessProfile(user);
        BusinessProfileView* view = shownView();
        QVERIFY(view != nullptr);
        BusinessProfileView::Content* content = view->content();
        // The status is asked once this showing's profile came; an earlier one may show before.
        QVERIFY(m_rig.rig.waitFor(tl::users::availability::TLPGetAvailabilityStatus::TypeId, 1, mark));
        QTRY_COMPARE_WITH_TIMEOUT(content->nameLabel()->text(), QStringLiteral("Grace Hill"), ApiRig::WaitMs);
        QCOMPARE(content->specializationsLabel()->text(), QStringLiteral("Cardiology, Surgery"));
        // isVisibleTo asks whether the widget would show if the content did, so the result does
        // not depend on the window's own state.
        QVERIFY(content->rating()->isVisibleTo(content));
        QCOMPARE(content->rating()->value(), 4.5f);
        QCOMPARE(content->rating()->count(), 12);
        QVERIFY(content->availabilityBox()->isVisibleTo(content));
        // The status asked after the profile shows once it comes.
        QTRY_COMPARE_WITH_TIMEOUT(content->availabilityBox()->text(), QStringLiteral("Available"),
                                  ApiRig::WaitMs);
        QVERIFY(!content->availabilityBox()->isActive());
        QVERIFY(content->chatButton()->isVisibleTo(content));

        // The rows have fixed places: 0 is the phone, 2 the mail address and 3 the street address.
        // The address is only searched for the street, as the row holds more than that.
        const QList<InfoItem>& rows = content->infoSection()->items();
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[0].value->text(), QStringLiteral("+1 555 0177"));
        QCOMPARE(rows[2].value->text(), QStringLiteral("grace@example.org"));
        QVERIFY(rows[3].value->text().contains(QStringLiteral("2 Elm Road")));
        for (const InfoItem& row : rows) {
            QVERIFY(!row.value->isActive());
        }
        QVERIFY(content->socialNetworksSection()->isVisibleTo(content));

        // Days and hours are two labels whose lines belong together by index, so both must have
        // the same number of lines or the hours would stand beside the wrong day.
        const QStringList days = content->hoursSection()->daysLabel()->text().split(QLatin1Char('\n'));
        const QStringList hours = content->hoursSection()->hoursLabel()->text().split(QLatin1Char('\n'));
        QCOMPARE(days.size(), hours.size());
        // Qt counts Monday as day 1. If Monday is line n, line n holds its name and first range,
        // and line n + 1 has an empty day and the second range. The name comes from the default
        // locale, so the test does not depend on the language.
        const int monday = int(days.indexOf(QLocale().dayName(1, QLocale::LongFormat)));
        QVERIFY(monday >= 0);
        QCOMPARE(days.value(monday + 1), QString());
        QCOMPARE(hours.value(monday), QStringLiteral("12:00 - 15:00"));
        QCOMPARE(hours.value(monday + 1), QStringLiteral("16:00 - 20:00"));
        QVERIFY(hours.contains(QStringLiteral("CLOSED")));

        // An empty bio reads "not set"; the languages tab lists one a line.
        BusinessExtendedInfoSection* texts = content->extendedInfoSection();
        clock.settle();
        QCOMPARE(texts->textLabel()->text(), QStringLiteral("not set"));
        // The spy is set up after the first text was checked and counts only the switch to the
        // third tab. Two languages in the JSON make two lines.
        QSignalSpy selected(texts, &BusinessExtendedInfoSection::itemSelected);
        texts->tabs()->selectItem(2, false);
        clock.settle();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(texts->textLabel()->text().split(QLatin1Char('\n')).size(), 2);
    }

    // With nothing but the back end's business profiles, a business account's view shows the
    // practitioner's profile the server makes of it: names, category, contacts, hours, status.
    void theServersProfileIsShown()
    {
        AnimationClock clock;
        // No fixture answer is set for the profile or the status here, unlike in businessUser, so
        // what the view shows has to come from the store's profile.
        tl::Ptr<tl::business::TL_businessProfile> profile =
            BusinessRig::profile(QStringLiteral("Hill Practice"), 2, QStringLiteral("2 Elm Road"));
        auto from = tl::Ptr<tl::TL_time>::create();
        from->hours = 9;
        auto to = tl::Ptr<tl::TL_time>::create();
        to->hours = 12;
        // Only the end has minutes. The range 9:00 to 12:30 UTC, repeated on Tuesday, shows as
        // 12:00 - 15:30 three hours ahead.
        to->minutes = 30;
        auto range = tl::Ptr<tl::TL_timeInterval>::create();
        range->from = from;
        range->to = to;
        auto item = tl::Ptr<tl::business::TL_businessScheduleItem>::create();
        item->interval = range;
        item->repeatOn.append(tl::Ptr<tl::TL_dayOfWeekTuesday>::create());
        auto schedule = tl::Ptr<tl::business::TL_businessSchedule>::create();
        schedule->items.append(item);
        profile->schedule = schedule;
        m_rig.store->add(BusinessRig::OtherId, profile);
        base::CVUser* user = m_rig.rig.active()->model()->user(BusinessRig::OtherId);
        user->setAccountType(1);

        UiFacade::instance()->showBusinessProfile(user);
        BusinessProfileView* view = shownView();
        QVERIFY(view != nullptr);
        BusinessProfileView::Content* content = view->content();
        QTRY_COMPARE_WITH_TIMEOUT(content->specializationsLabel()->text(), QStringLiteral("Dentistry"),
                                  ApiRig::WaitMs);
        QCOMPARE(content->nameLabel()->text(), QStringLiteral("Grace Hill"));
        QTRY_COMPARE_WITH_TIMEOUT(content->availabilityBox()->text(), QStringLiteral("Available"),
                                  ApiRig::WaitMs);
        const QList<InfoItem>& rows = content->infoSection()->items();
        QCOMPARE(rows[0].value->text(), QStringLiteral("+1 555 0100"));
        QCOMPARE(rows[2].value->text(), QStringLiteral("desk@example.org"));
        QVERIFY(rows[3].value->text().contains(QStringLiteral("2 Elm Road")));
        const QStringList days = content->hoursSection()->daysLabel()->text().split(QLatin1Char('\n'));
        const QStringList hours = content->hoursSection()->hoursLabel()->text().split(QLatin1Char('\n'));
        const int tuesday = int(days.indexOf(QLocale().dayName(2, QLocale::LongFormat)));
        QVERIFY(tuesday >= 0);
        QCOMPARE(hours.value(tuesday), QStringLiteral("12:00 - 15:30"));
        clock.settle();
        QCOMPARE(content->extendedInfoSection()->textLabel()->text(), QStringLiteral("Hearts and vessels."));

        // A person without a business profile has no practitioner's profile either.
        auto plain = BusinessRig::otherUser();
        // An id of its own, for which the store has no profile. The model gets the user, so the
        // view can open, but the request for the profile fails.
        plain->id = BusinessRig::OtherId + 2;
        m_rig.rig.active()->model()->addUser(plain, false);
        base::CVUser* other = m_rig.rig.active()->model()->user(plain->id);
        other->setAccountType(1);
        // The view is reused: the content pointer taken for the first user stays valid, and its
        // name label must go from the first user's name to the failure text.
        UiFacade::instance()->showBusinessProfile(other);
        QTRY_COMPARE_WITH_TIMEOUT(content->nameLabel()->text(), QStringLiteral("Failed to get profile"),
                                  ApiRig::WaitMs);
    }

    // A failed profile request says so and shows nothing else; a blocked user is asked nothing
    // but the navigation is still told.
    void failedAndBlockedProfiles()
    {
        base::CVUser* user = businessUser();
        // Set after businessUser, whose answer for the same request it replaces.
        m_rig.rig.fixtures->fail(tl::business::TLPGetExtendedUserProfile::TypeId,
                                 fixtures::codeOf(tl::TL_errorBadRequest::TypeId));
        UiFacade::instance()->showBusinessProfile(user);
        BusinessProfileView* view = shownView();
        QVERIFY(view != nullptr);
        BusinessProfileView::Content* content = view->content();
        QTRY_COMPARE_WITH_TIMEOUT(content->nameLabel()->text(), QStringLiteral("Failed to get profile"),
                                  ApiRig::WaitMs);
        // The list's type is spelled out because the pointers are of different widget classes and
        // no common type could be deduced.
        for (QWidget* widget : std::initializer_list<QWidget*>{
                 content->specializationsLabel(), content->availabilityBox(), content->rating(),
                 content->chatButton(), content->infoSection(), content->hoursSection()}) {
            QVERIFY(!widget->isVisibleTo(content));
        }

        auto blocked = BusinessRig::otherUser();
        blocked->id = BusinessRig::OtherId + 1;
        m_rig.rig.active()->model()->addUser(blocked, false);
        base::CVUser* other = m_rig.rig.active()->model()->user(blocked->id);
        other->setAccountType(1);
        other->setBlocked(true);
        // Taken after the first user's requests, which would otherwise count as sent for the
        // blocked one.
        const int mark = m_rig.rig.mark();
        UiFacade::instance()->showBusinessProfile(other);
        // The navigation request is waited for first. Once it has arrived the showing has been
        // handled, so the empty lists below mean that no profile was asked for and not that it was
        // too early to tell.
        QVERIFY(m_rig.rig.waitFor(tl::account::TLPUpdateNavigationState::TypeId, 1, mark));
        QVERIFY(m_rig.rig.arrived(tl::business::TLPGetExtendedUserProfile::TypeId, mark).isEmpty());
        QVERIFY(m_rig.rig.arrived(tl::business::TLPGetBusinessProfile::TypeId, mark).isEmpty());
        // The failure text of the user before must be gone; with no request there is no reply, so
        // the name stays at the loading text.
        QCOMPARE(content->nameLabel()->text(), QStringLiteral("Loading..."));
    }

    // Below 400 pixels the header is centred, from 400 on the texts stand right of the avatar; the
    // content is never shorter than it is given.
    void wideAndNarrowLayouts_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        // The two widths on either side of the limit: 399 is still narrow, 400 is already wide.
        QTest::newRow("399") << 399 << false;
        QTest::newRow("400") << 400 << true;
    }

    void wideAndNarrowLayouts()
    {
        QFETCH(int, width);
        QFETCH(bool, wide);
        base::CVUser* user = businessUser();
        UiFacade::instance()->showBusinessProfile(user);
        BusinessProfileView* view = shownView();
        QVERIFY(view != nullptr);
        BusinessProfileView::Content* content = view->content();
        // The name must be in place before the layout, since its width enters the centring check
        // below.
        QTRY_COMPARE_WITH_TIMEOUT(content->nameLabel()->text(), QStringLiteral("Grace Hill"), ApiRig::WaitMs);
        // The layout is called directly with the row's width, so the 1200 pixel window does not
        // matter. The height is far more than the content needs and must be kept in full.
        content->layoutContent(width, 3000);
        QCOMPARE(content->isWide(), wide);
        const QRect avatar = content->avatarRect();
        if (wide) {
            QCOMPARE(avatar.left(), 25);
            // QRect::right() is the last pixel inside, left + width - 1, hence the added 1 before
            // the gap of 25. An avatar w pixels wide starting at 25 puts the name at 50 + w.
            QCOMPARE(content->nameLabel()->x(), avatar.right() + 1 + 25);
        } else {
            // Integer division rounds down: at 399 the avatar, 150 wide, starts at (399 - 150) / 2
            // = 124.
            QCOMPARE(avatar.left(), (width - 150) / 2);
            QCOMPARE(content->nameLabel()->x(), (width - content->nameLabel()->width()) / 2);
            QVERIFY(content->nameLabel()->y() > avatar.bottom());
        }
        QCOMPARE(content->height(), 3000);
    }

    // The owner's box: active once the status came; "Available for" sends nothing until an hour
    // button, which sends the expiry that many hours on and shows it.
    void theOwnerSetsTheAvailability()
    {
        m_rig.store->add(BusinessRig::SelfId,
                         BusinessRig::profile(QStringLiteral("Dana's"), 1, QStringLiteral("Main")));
        // The own account type is the account's business status.
        m_rig.account()->setBusinessProfileActive(true);
        base::CVUser* self = m_rig.self();
        UiFacade::instance()->showBusinessProfile(self);
        BusinessProfileView* view = shownView();
        QVERIFY(view != nullptr);
        BusinessProfileView::Content* content = view->content();
        AvailabilityComboBox* box = content->availabilityBox();
        // The box becomes active only once the status has come, so choosing earlier would not test
        // the owner's case.
        QTRY_VERIFY_WITH_TIMEOUT(box->isActive(), ApiRig::WaitMs);
        QVERIFY(!content->chatButton()->isVisibleTo(content));
        QVERIFY(!content->sharedMediaSection()->isVisibleTo(content));
        QVERIFY(!content->settingsSection()->isVisibleTo(content));

        // Set before both clicks, so the single request found later also shows that the "Available
        // for" row sent none.
        const int mark = m_rig.rig.mark();
        // Lays out the popup's rows at once instead of leaving it to the event loop.
        box->popup()->view()->doItemsLayout();
        const QModelIndex availableFor = box->model()->index(1, 0);
        // The popup's signal is emitted directly in place of a mouse click on the row. The popup
        // has to stay open, as the choice is complete only with an hour button.
        emit box->popup()->clicked(availableFor);
        QCOMPARE(box->text(), QStringLiteral("Available till ..."));
        QVERIFY(box->popup()->isVisible());
        // Read before the click, so the expected expiry is this time plus 4 * 3600 = 14400
        // seconds. The two seconds of tolerance cover a clock that ticks on between here and the
        // button's handler.
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        click(box->availabilityPopup()->hourButtons().at(1));
        QVERIFY(!box->popup()->isVisible());
        QVERIFY(m_rig.rig.waitFor(tl::users::availability::TLPSetAvailabilityStatus::TypeId, 1, mark));
        const auto sent = m_rig.rig.arrived(tl::users::availability::TLPSetAvailabilityStatus::TypeId, mark);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(box->availability().kind(), int(base::AvailabilityStatus::AvailableUntil));
        QVERIFY(qAbs(box->availability().expiresAt() - (before + 4 * 3600)) <= 2);
        QCOMPARE(box->text(), box->availability().text());
        QVERIFY(box->text().startsWith(QStringLiteral("Available till ")));
        // The back end keeps the choice and answers it when the profile is shown again.
        QCOMPARE(m_rig.store->availabilityStatus(BusinessRig::SelfId)->expiresAt.value,
                 box->availability().expiresAt());
        const QString chosen = box->text();
        // The box is put back to another status first; without this the old text would still be
        // there and the comparison would pass before any reply came.
        box->setAvailability(base::AvailabilityStatus(base::AvailabilityStatus::Available));
        UiFacade::instance()->showBusinessProfile(self);
        QTRY_COMPARE_WITH_TIMEOUT(content->availabilityBox()->text(), chosen, ApiRig::WaitMs);
    }

    // The box shows a status without telling a choice; the hour buttons tell their hours through
    // the list and the box; the "Available for" row is never shaded under the mouse.
    void availabilityBox()
    {
        // One row for each kind, in the order of the kind numbers, so a row's index is its kind.
        // The model is declared before the box and so outlives it.
        QStringListModel kinds({availabilityKindText(0), availabilityKindText(1), availabilityKindText(2),
                                availabilityKindText(3)});
        AvailabilityComboBox box(nullptr);
        box.setModel(&kinds);
        // Watches from before the first status is set, so the count of 0 covers both calls of
        // setAvailability.
        QSignalSpy chosen(&box, &ComboBox::selectionChanged);
        box.setAvailability(base::AvailabilityStatus());
        QCOMPARE(box.text(), QStringLiteral("Unavailable"));
        base::AvailabilityStatus until(base::AvailabilityStatus::AvailableUntil);
        // Built from a date and time without a zone, so it is local time and reads back as 14:05
        // whatever zone is set.
        until.setExpiresAt(QDateTime(QDate(2024, 3, 3), QTime(14, 5)));
        box.setAvailability(until);
        QCOMPARE(box.text(), QStringLiteral("Available till 14:05 03.03.2024"));
        QCOMPARE(chosen.size(), 0);

        QSignalSpy fromList(box.availabilityPopup(), &AvailabilityPopupList::hoursClicked);
        QSignalSpy fromBox(&box, &AvailabilityComboBox::hoursClicked);
        // The third button stands for 6 hours. One click must give one signal from the list and
        // one from the box, both with the same number.
        click(box.availabilityPopup()->hourButtons().at(2));
        QCOMPARE(fromList.size(), 1);
        QCOMPARE(fromList.first().first().toInt(), 6);
        QCOMPARE(fromBox.size(), 1);
        QCOMPARE(fromBox.first().first().toInt(), 6);

        // With the flags (false, true) row 1 gets no colour while row 0 gets one; with the first
        // flag set, row 1 is coloured too.
        QVERIFY(!AvailabilityPopupDelegate::background(1, false, true).isValid());
        QCOMPARE(AvailabilityPopupDelegate::background(1, true, true), QColor(220, 239, 230));
        QCOMPARE(AvailabilityPopupDelegate::background(0, false, true), QColor(232, 237, 242));
        // Kinds run from 0 to 3 here; a number outside them gets a text of its own instead of an
        // empty one.
        QCOMPARE(availabilityKindText(7), QStringLiteral("Undefined"));
    }
};

// Creates the application object the widgets need and runs the test slots. The moc file is
// included below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestBusinessProfileView)
#include "tst_businessprofileview.moc"
