/*
 * Presses rows of a participants list and checks which menu actions appear and where a chosen one
 * ends up: in the record of calls kept by the surface calls manager, or as a request that arrived
 * at the API rig. The rig and its model live for the whole run, while the manager, the host widget
 * and the conference are made for a case and taken down in cleanup(). Simple cases put a list
 * straight into the host through conference(); those that need tiles, dialogs or closing screens
 * build the main window through openCallScreen() and take the list from there. Both ways share
 * call(), which fills the model and starts the call.
 */
#include "base/context/contextmodel.h"
#include "base/objects/conferencecall.h"
#include "base/objects/conferencecallparticipant.h"
#include "core/featureoverride.h"
#include "core/globalconfig.h"
#include "gui/calls/callchatpanel.h"
#include "gui/calls/callparticipantmenu.h"
#include "gui/calls/callparticipantslist.h"
#include "gui/calls/dialogs/callsnapshotdialog.h"
#include "gui/screens/callscreen.h"
#include "gui/screens/callsidepanel.h"
#include "gui/screens/mainwindow.h"
#include "gui/screens/overlaylayer.h"
#include "gui/screens/uifacade.h"
#include "gui/widgets/animationmanager.h"
#include "gui/widgets/dialogholder.h"
#include "gui/widgets/flatbutton.h"
#include "gui/widgets/label.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/listview.h"
#include "gui/widgets/menutoolboxitem.h"
#include "gui/widgets/searchfield.h"
#include "models/modelconferenceparticipants.h"
#include "tests/base/api/apirig.h"
#include "tests/base/support/schemaparticipants.h"
#include "tests/gui/animationclock.h"
#include "tests/gui/calls/framesource.h"
#include "tests/gui/calls/surfacecallsmanager.h"
#include "tests/gui/widgetfixture.h"
#include "tests/models/conversations.h"
#include "tl/generated/calls_conference.h"
#include "tl/generated/server/tlserver.h"

#include <QtTest>

using cvd::base::CallParticipantId;
using cvd::base::PeerId;
using cvd::gui::CallParticipantMenu;
using cvd::gui::CallParticipantsList;
using cvd::gui::UiFacade;
using P = cvd::base::ConferenceCallParticipant;
using Items = QList<int>;

namespace {

// The chat that holds the conference; the model finds the conference to remove by this id.
const PeerId Chat(PeerId::Chat, 2);
constexpr qint64 CallId = 99;
// User ids, named after the part each one plays. They show up in the expected texts too: "allow 10
// 1" is about Asking, and the model knows that user as "User 10".
constexpr qint32 Asking = 10;
constexpr qint32 Speaking = 11;
constexpr qint32 Listening = 12;

} // namespace

// What a moderator does with a participant of the conference: the rows open the participant's
// menu with the actions the call and the user's rights allow, each choice reaches the calls
// engine or the server, and "Mute All" mutes the others.
class TestCallParticipantMenu : public QObject
{
    Q_OBJECT

private:
    // Started once for all cases, so its model and the requests it has received carry over from
    // one case to the next.
    ApiRig m_rig;
    std::unique_ptr<SurfaceCallsManager> m_calls;
    std::unique_ptr<QWidget> m_host;
    // Not owned: it belongs to the host widget or, after openCallScreen(), to the main window, and
    // dangles once that is gone.
    CallParticipantsList* m_list = nullptr;
    // Made by the model and removed through it in cleanup(); null while the case has no
    // conference.
    cvd::base::ConferenceCall* m_conference = nullptr;

    // Valid only between start() and stop() of the rig.
    cvd::base::ContextModel* model() { return m_rig.active()->model(); }

    // A conference of the chat with the user and three others: one asks to speak, one may speak,
    // one listens. The user created it when creator is true; the chat gives the user its rights
    // when admin is true.
    void conference(int kind, bool creator, bool admin)
    {
        // The null pointer stands for a regular member; call() turns it into that role.
        call(kind, creator, admin ? tl::Ptr<tl::TLRole>(tl::Ptr<tl::TL_roleAdmin>::create()) : nullptr);
        m_list->setConferenceCall(m_conference);
        m_list->resize(300, 600);
    }

    // The conference alone, with the user's role in the chat (none: a regular member).
    void call(int kind, bool creator, const tl::Ptr<tl::TLRole>& role,
              cvd::CallStates state = cvd::CallStates::ACTIVE)
    {
        // The chat is added again for every conference, so the role left by an earlier case does
        // not decide what this one may do.
        auto chat = tl::Ptr<tl::TL_chatPublic>::create();
        chat->id = Chat.id;
        chat->title = QStringLiteral("Ward");
        chat->version = 1;
        if (role != nullptr) {
            chat->role = role;
        } else {
            chat->role = tl::Ptr<tl::TL_roleRegular>::create();
        }
        chat->regularWritePolicy = tl::Ptr<tl::messages::TL_writePolicyAlwaysAllowed>::create();
        chat->photo = tl::Ptr<tl::TL_photoEmpty>::create();
        chat->callRingPolicy = tl::Ptr<tl::calls::TL_callRingPolicyRegular>::create();
        model()->addChat(chat);
        const qint64 self = model()->selfId();
        // When the user is not the creator, Listening is, so the call has a creator among its
        // participants either way.
        m_conference =
            model()->addConferenceCall(Chat, CallId, CallParticipantId::forUser(creator ? self : Listening),
                                       cvd::base::ConferenceCallType(kind, true, true));
        // The flags decide what the menu can offer: the user and Speaking may speak, Asking has
        // asked to, Listening has done neither. Asking and Listening start muted, which muteAll()
        // relies on.
        m_conference->addParticipant(schemaParticipant(qint32(self), P::IsConnected | P::IsAllowedToSpeak));
        m_conference->addParticipant(
            schemaParticipant(Asking, P::IsConnected | P::IsRequestedToSpeak | P::IsAudioMuted));
        m_conference->addParticipant(schemaParticipant(Speaking, P::IsConnected | P::IsAllowedToSpeak));
        m_conference->addParticipant(schemaParticipant(Listening, P::IsConnected | P::IsAudioMuted));
        // Comes after the conference is in the model, so whoever reacts to the new call can find
        // it there.
        m_calls->setCall(ApiRig::ActiveId, Chat, CallId, state);
        m_calls->record().setMultiparty(true);
    }

    // The program's main window with the call screen of the conference the user created, with the
    // user's role in the chat (its creator unless given); m_list is the screen's participants list,
    // in the first column beside the call's chat. Null m_list when the screen did not come.
    void openCallScreen(AnimationClock& clock,
                        const tl::Ptr<tl::TLRole>& role = tl::Ptr<tl::TL_roleCreator>::create())
    {
        // A failed QVERIFY leaves this helper but not the test that called it. The list is
        // therefore cleared first, and callers must check m_list before they go on.
        m_list = nullptr;
        QVERIFY(UiFacade::instance()->createMainWindow());
        UiFacade::instance()->showMainWindow();
        auto* main = qobject_cast<cvd::gui::MainWindow*>(UiFacade::instance()->mainWindow());
        QVERIFY(main != nullptr);
        // The call starts inactive so that its parameters and flags can be set in peace; the
        // change to active further down then finds a complete record.
        call(cvd::base::ConferenceCallType::Democracy, true, role, cvd::CallStates::INACTIVE);
        cvd::base::ConferenceCallParams params;
        params.type = cvd::base::ConferenceCallType(cvd::base::ConferenceCallType::Democracy, true, true);
        m_calls->record().setConferenceParams(params);
        // Clears every flag of the record first, so that Accepted is the only one set when the
        // call becomes active.
        m_calls->record().setFlag(0xffffffff, false);
        m_calls->record().setFlag(cvd::calls::CallEntity::Accepted, true);
        m_calls->setCallState(cvd::CallStates::ACTIVE);
        UiFacade::instance()->setCallGuiMode(cvd::CallGuiMode::Screen);
        cvd::gui::CallScreen* screen = main->callScreen();
        QVERIFY(screen != nullptr);
        // Moves the animations on before the width is read, because the columns may still be on
        // their way to their final size.
        clock.tick(1);
        clock.tick(400);
        CallParticipantsList* list = screen->sidePanel()->chatPanel()->participantsList();
        // At a width of 150 the list shows its rows alone, so the list has to be wider than that
        // to count as fully laid out.
        QVERIFY(list->isVisible() && list->width() > 150);
        m_list = list;
    }

    // Finds the row by the participant's id, as the order of the rows can change. The index
    // returned is valid for the moment only: look it up again after anything that may sort the
    // list. An unknown user gives an invalid index.
    QModelIndex rowOf(qint64 user) const
    {
        const QAbstractItemModel* rows = m_list->listView()->model();
        for (int row = 0; row < rows->rowCount(); ++row) {
            // The model hands the participant out as void*, so the cast must name the type that
            // was stored; rows without a participant give null and are skipped.
            auto* p = static_cast<P*>(
                rows->index(row, 0).data(cvd::ModelConferenceParticipants::ParticipantRole).value<void*>());
            if (p != nullptr && p->id().id == user) {
                return rows->index(row, 0);
            }
        }
        return {};
    }

    // Presses the middle of the user's row, as a real click would. The row has to lie inside the
    // viewport, which the list heights used here allow for four participants. A missing row fails
    // the test, but the caller still runs on.
    void press(qint64 user)
    {
        cvd::gui::ListView* view = m_list->listView();
        const QModelIndex row = rowOf(user);
        QVERIFY(row.isValid());
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, view->visualRect(row).center());
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, view->visualRect(row).center());
    }

    // The ids of the active items in menu order, which the comparisons depend on. A menu that is
    // missing or hidden gives an empty list, the same as one with nothing active.
    Items offered() const
    {
        Items ids;
        CallParticipantMenu* menu = m_list->participantMenu();
        if (menu == nullptr || !menu->isVisible()) {
            return ids;
        }
        for (const cvd::gui::MenuToolBoxItem* item : menu->items()) {
            if (item->isActive()) {
                ids.append(item->id());
            }
        }
        return ids;
    }

private slots:
    void initTestCase()
    {
        widgetfixture::loadStyle();
        QVERIFY(m_rig.start());
        // The names matter to the search case, which types "user 10" or the like.
        for (const qint32 user : {Asking, Speaking, Listening}) {
            conversations::user(model(), user, QStringLiteral("User %1").arg(user));
        }
        // The removal gets an empty success as its answer, so the request completes.
        m_rig.fixtures->answer(tl::calls::conference::TLPDeleteParticipant::TypeId,
                               tl::Ptr<tl::CVL_void>::create());
    }

    // Comes after the last cleanup(), which still needs the model.
    void cleanupTestCase() { m_rig.stop(); }

    void init()
    {
        // The manager is there before the list, so the list finds a calls manager from its
        // construction on.
        m_calls = std::make_unique<SurfaceCallsManager>();
        m_host = std::make_unique<QWidget>();
        m_host->resize(800, 700);
        m_list = new CallParticipantsList(m_host.get());
        // In the 800 wide host a list of 300 at x 400 ends at 700 and leaves room on both sides.
        m_list->move(400, 0);
        m_host->show();
    }

    void cleanup()
    {
        // The widgets go first, because their rows hand out pointers to participants of the
        // conference removed next. The manager follows once neither is left.
        m_host.reset();
        m_list = nullptr;
        // A case that failed before call() has no conference to remove.
        if (m_conference != nullptr) {
            model()->removeConferenceCall(Chat);
            m_conference = nullptr;
        }
        m_calls.reset();
        cvd::AnimationManager::instance()->stopAll();
    }

    void offeredByRights_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("creator");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<qint64>("user");
        QTest::addColumn<Items>("items");
        // Kept as int, because a data column accepts exactly its declared type; an enumerator
        // streamed directly would not match. For the same reason the user ids below are cast to
        // qint64.
        const int moderated = cvd::base::ConferenceCallType::Moderated;
        const int democracy = cvd::base::ConferenceCallType::Democracy;
        const int allow = CallParticipantMenu::AllowToSpeak;
        const int decline = CallParticipantMenu::DeclineRequest;
        const int mute = CallParticipantMenu::Mute;
        const int remove = CallParticipantMenu::Remove;
        // Creating a moderated call gives the right to allow and decline, and the role in the chat
        // gives the right to remove; with both, all three are offered.
        QTest::newRow("a raised hand")
            << moderated << true << true << qint64(Asking) << Items{allow, decline, remove};
        // Someone who may already speak has no request to answer, so muting takes the place of
        // allowing and declining.
        QTest::newRow("one who may speak")
            << moderated << true << true << qint64(Speaking) << Items{mute, remove};
        QTest::newRow("one who listens") << moderated << true << true << qint64(Listening) << Items{remove};
        QTest::newRow("not the moderator: nothing to decide")
            << moderated << false << false << qint64(Asking) << Items{};
        // The creator still decides who speaks, but without the administrator's role the removal
        // is missing.
        QTest::newRow("no rights in the chat")
            << moderated << true << false << qint64(Asking) << Items{allow, decline};
        // The hand is raised here as well, yet outside a moderated call there is nothing to allow.
        QTest::newRow("not moderated: removal only")
            << democracy << true << true << qint64(Asking) << Items{remove};
    }

    // The menu opens on a row with what the user may do there and stays shut otherwise; the
    // user's own row opens nothing.
    void offeredByRights()
    {
        QFETCH(int, kind);
        QFETCH(bool, creator);
        QFETCH(bool, admin);
        QFETCH(qint64, user);
        QFETCH(Items, items);
        conference(kind, creator, admin);
        // The user's own row comes first, while no menu has been opened yet, so the empty result
        // cannot come from a menu closed by the press.
        press(model()->selfId());
        QCOMPARE(offered(), Items{});
        press(user);
        QCOMPARE(offered(), items);
    }

    void choices_data()
    {
        QTest::addColumn<qint64>("user");
        QTest::addColumn<int>("item");
        // What the manager is expected to record, as "allow", the user and 1 or 0. Declining and
        // muting are the same call with 0: "allow 10 0" for Asking, "allow 11 0" for Speaking. An
        // empty text means that the choice goes to the server instead.
        QTest::addColumn<QString>("call");
        QTest::newRow("allow to speak") << qint64(Asking) << int(CallParticipantMenu::AllowToSpeak)
                                        << QStringLiteral("allow %1 1").arg(Asking);
        QTest::newRow("decline") << qint64(Asking) << int(CallParticipantMenu::DeclineRequest)
                                 << QStringLiteral("allow %1 0").arg(Asking);
        QTest::newRow("mute") << qint64(Speaking) << int(CallParticipantMenu::Mute)
                              << QStringLiteral("allow %1 0").arg(Speaking);
        QTest::newRow("remove") << qint64(Listening) << int(CallParticipantMenu::Remove) << QString();
    }

    // Each choice reaches the calls engine, the removal the server; the menu closes after it.
    void choices()
    {
        QFETCH(qint64, user);
        QFETCH(int, item);
        QFETCH(QString, call);
        conference(cvd::base::ConferenceCallType::Moderated, true, true);
        // Taken before the press, so that requests that arrived in earlier cases are not counted.
        const int mark = m_rig.mark();
        press(user);
        QVERIFY(offered().contains(item));
        CallParticipantMenu* menu = m_list->participantMenu();
        for (cvd::gui::MenuToolBoxItem* row : menu->items()) {
            if (row->id() == item) {
                QTest::mouseClick(row, Qt::LeftButton);
            }
        }
        // The menu forgets its participant when it closes, which may happen after the click has
        // returned.
        QTRY_VERIFY(menu->participantId().isNull());
        if (!call.isEmpty()) {
            QCOMPARE(m_calls->calls, QStringList{call});
            return;
        }
        QVERIFY(m_rig.waitFor(tl::calls::conference::TLPDeleteParticipant::TypeId, 1, mark));
        tl::calls::conference::TLPDeleteParticipant request;
        // The request is read back from the bytes that arrived, so its fields are checked as the
        // server would see them.
        tl::server::read(
            *m_rig.arrived(tl::calls::conference::TLPDeleteParticipant::TypeId, mark).first().body, request);
        QCOMPARE(qint64(request.callId), CallId);
        // Null when the participant was sent as some other kind of peer.
        const auto* removed = request.participant->asInputConferenceParticipant();
        QVERIFY(removed != nullptr);
        QCOMPARE(qint32(removed->userId), Listening);
        // A removal must not touch the calls engine as well.
        QVERIFY(m_calls->calls.isEmpty());
    }

    // The search brings the participants whose name holds the text to the top; a narrow list is
    // its rows alone, from the top.
    void searchBringsMatchesToTheTop()
    {
        // The user has no rights here: searching does not depend on them.
        conference(cvd::base::ConferenceCallType::Democracy, false, false);
        cvd::gui::SearchField* search = m_list->searchField();
        QVERIFY(search->isVisible());
        QVERIFY(m_list->listView()->y() >= search->geometry().bottom());
        const QAbstractItemModel* rows = m_list->listView()->model();
        // The user and the three others added by call().
        QCOMPARE(rows->rowCount(), 4);
        // Whoever the list shows last is searched for.
        auto* last = static_cast<P*>(
            rows->index(3, 0).data(cvd::ModelConferenceParticipants::ParticipantRole).value<void*>());
        // The user's own name is not set by this test, so the text typed below would not find that
        // row.
        QVERIFY(last != nullptr && !last->isSelf());
        const qint64 found = last->id().id;
        // Typed in lower case while the names begin with "User", so the match must ignore case.
        QTest::keyClicks(search->input(), QStringLiteral("user %1").arg(found));
        // Waited for, since the list may sort itself some time after the typing. Clearing the
        // field has to bring the old order back, with the same participant last.
        QTRY_COMPARE(rowOf(found).row(), 0);
        search->input()->clear();
        QTRY_COMPARE(rowOf(found).row(), 3);
        // At 150 the search field and the title are hidden and the rows move up into their place.
        m_list->resize(150, 600);
        QVERIFY(!search->isVisible());
        QVERIFY(!m_list->title()->isVisible());
        QCOMPARE(m_list->listView()->y(), 0);
    }

    // The menu is the call screen's and goes with it: once the screens are closed (a context
    // switch, a sign-out), a change of the video of the participant it was shown for, with
    // snapshots on, reaches no list or screen that has gone.
    void menuGoesWithTheCallScreen()
    {
        // Declared before the guard and so destroyed after it: the windows are taken down while
        // the clock still exists.
        AnimationClock clock;
        cvd::config::overrideFeature(cvd::config::Feature::CallSnapshots, true);
        const auto restore = qScopeGuard([] {
            cvd::config::overrideFeature(cvd::config::Feature::CallSnapshots, std::nullopt);
            UiFacade::instance()->setCallGuiMode(cvd::CallGuiMode::Hidden);
            UiFacade::instance()->destroyWindows();
        });
        openCallScreen(clock);
        QVERIFY(m_list != nullptr);
        CallParticipantsList* list = m_list;
        auto* main = qobject_cast<cvd::gui::MainWindow*>(UiFacade::instance()->mainWindow());
        press(Listening);
        // The video is off, so even the chat's creator sees no "Snapshot" here.
        QCOMPARE(offered(), Items{int(CallParticipantMenu::Remove)});
        // Turns null by itself when the menu is deleted, which the last check reads.
        QPointer<CallParticipantMenu> menu = list->participantMenu();

        main->closeAllScreens();
        // Objects given to deleteLater() go when their event is handled. No event loop runs here,
        // so the events are sent by hand; without this the screen would still exist during the
        // changes below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_list = nullptr;
        QVERIFY(main->callScreen() == nullptr);
        const auto listening = m_conference->participant(CallParticipantId::forUser(Listening));
        // The video is switched on and off again, so a listener left behind would be called for
        // both changes.
        listening->setFlag(P::IsVideoPublished, true);
        listening->setFlag(P::IsVideoPublished, false);
        QVERIFY(menu == nullptr);
    }

    void snapshotOfAParticipantsVideo_data()
    {
        QTest::addColumn<bool>("videoOn");
        QTest::addColumn<bool>("chatCreator");
        QTest::addColumn<bool>("tileShown");
        // The first row meets every condition, and each of the others drops exactly one of them.
        QTest::newRow("video on") << true << true << true;
        QTest::newRow("video off") << false << true << true;
        QTest::newRow("the chat's administrator, not its creator") << true << false << true;
        QTest::newRow("no tile shows the participant") << true << true << false;
    }

    // With snapshots switched on, the chat's creator is offered "Snapshot" for a participant whose
    // video is on and shown in a tile, which opens the snapshot dialog with that participant's
    // video; without the participant's video, the creator's role or the tile there is none.
    void snapshotOfAParticipantsVideo()
    {
        QFETCH(bool, videoOn);
        QFETCH(bool, chatCreator);
        QFETCH(bool, tileShown);
        const bool offeredSnapshot = videoOn && chatCreator && tileShown;
        AnimationClock clock;
        cvd::config::overrideFeature(cvd::config::Feature::CallSnapshots, true);
        // Held by the test and shared with whoever receives the renderer, so frames can still be
        // pushed after it has been announced.
        std::shared_ptr<FrameSource> source = FrameSource::make();
        const auto restore = qScopeGuard([] {
            cvd::config::overrideFeature(cvd::config::Feature::CallSnapshots, std::nullopt);
            UiFacade::instance()->setCallGuiMode(cvd::CallGuiMode::Hidden);
            UiFacade::instance()->destroyWindows();
        });
        openCallScreen(clock, chatCreator ? tl::Ptr<tl::TLRole>(tl::Ptr<tl::TL_roleCreator>::create())
                                          : tl::Ptr<tl::TLRole>(tl::Ptr<tl::TL_roleAdmin>::create()));
        QVERIFY(m_list != nullptr);
        const auto speaking = m_conference->participant(CallParticipantId::forUser(Speaking));
        speaking->setFlag(P::IsVideoPublished, videoOn);
        // Without a tile of its own the participant's video is not shown; another's tile is.
        m_calls->record().setSubscriptionParticipant(
            1, CallParticipantId::forUser(tileShown ? Speaking : Listening));
        // Sent after slot 1 has its participant, so the receiver can tell whose video it is. The
        // frame follows last, when there may be someone to receive it.
        emit m_calls->subscriptionRendererChanged(1, source, cvd::rtclib::RemoteVideoRenderer);
        source->push(QSize(640, 480));
        press(Speaking);
        const int snapshot = CallParticipantMenu::Snapshot;
        QCOMPARE(offered().contains(snapshot), offeredSnapshot);
        // Closes the menu at once, so that the next press opens it afresh instead of meeting one
        // that is still open.
        m_list->participantMenu()->hideAfter(0);
        if (!offeredSnapshot) {
            return;
        }
        press(Speaking);
        for (cvd::gui::MenuToolBoxItem* row : m_list->participantMenu()->items()) {
            if (row->id() == snapshot) {
                QTest::mouseClick(row, Qt::LeftButton);
            }
        }
        auto* main = qobject_cast<cvd::gui::MainWindow*>(UiFacade::instance()->mainWindow());
        const cvd::gui::OverlayLayer* layer = main->overlayLayer();
        // The overlay layer may not exist before the first dialog, hence the check for null.
        const cvd::gui::DialogHolder* holder = layer != nullptr ? layer->openHolder() : nullptr;
        QVERIFY(holder != nullptr);
        auto* dialog = qobject_cast<cvd::gui::CallSnapshotDialog*>(holder->dialog());
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->participant(), CallParticipantId::forUser(Speaking));
        // The dialog must take the slot the renderer was announced for, not merely the right
        // participant.
        QCOMPARE(dialog->videoSlot(), 1);
        // Ends the dialog before the guard destroys the window it lies in.
        dialog->finish();
    }

    // The moderator who created the call mutes the others with "Mute All"; it then offers to
    // unmute them.
    void muteAll()
    {
        conference(cvd::base::ConferenceCallType::Moderated, true, true);
        cvd::gui::FlatButton* all = m_list->muteAllButton();
        QVERIFY(all->isVisible());
        QCOMPARE(all->accessibleName(), QStringLiteral("Mute All"));
        QTest::mouseClick(all, Qt::LeftButton);
        // The trailing 1 means mute. This is the one call expected, not one for each participant.
        QCOMPARE(m_calls->calls, QStringList{QStringLiteral("mute all 1")});
        // Speaking is the only one of the others not yet muted. The test sets the flag itself,
        // since the click is checked only by what the manager recorded.
        for (const qint32 user : {Speaking}) {
            m_conference->participant(CallParticipantId::forUser(user))->setFlag(P::IsAudioMuted, true);
        }
        // The user's own microphone is still on and yet the button changes, so the user does not
        // count among those to be muted.
        m_list->updateMuteAllButton();
        QCOMPARE(all->accessibleName(), QStringLiteral("Unmute All"));
        m_list->resize(150, 600);
        QVERIFY(!all->isVisible());
    }
};

// Runs the slots in order of declaration, with init() and cleanup() around every case and every
// data row.
QTEST_MAIN(TestCallParticipantMenu)
#include "tst_callparticipantmenu.moc"
