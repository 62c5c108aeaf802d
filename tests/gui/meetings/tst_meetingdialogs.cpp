// The dialogs that start, schedule and share meetings and calls, against the loopback back end.
#include "base/api/apiwrapper.h"
#include "base/calls/callscontroller.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/objects/calendarexport.h"
#include "base/objects/cvchat.h"
#include "base/objects/cvuser.h"
#include "base/objects/invitationinfo.h"
#include "core/errorregistry.h"
#include "devserver/meetings/scheduledcallstore.h"
#include "devserver/meetings/scheduledmeetingstore.h"
#include "gui/calls/conferencecallparamswidget.h"
#include "gui/meetings/createscheduledcalldialog.h"
#include "gui/meetings/createscheduledmeetingdialog.h"
#include "gui/meetings/joinmeetingcalldialog.h"
#include "gui/meetings/joinquickcalldialog.h"
#include "gui/meetings/meetingsharedialog.h"
#include "gui/meetings/quickcallinfodialog.h"
#include "gui/meetings/startquickmeetingdialog.h"
#include "gui/screens/home/homescreenmenu.h"
#include "gui/screens/home/homescreenmenuitem.h"
#include "gui/screens/mainscreen.h"
#include "gui/screens/mainwindow.h"
#include "gui/screens/overlaylayer.h"
#include "gui/screens/programregistrations.h"
#include "gui/screens/uifacade.h"
#include "gui/screens/userslist.h"
#include "gui/widgets/calendar/datepicker.h"
#include "gui/widgets/calendar/datetimeinput.h"
#include "gui/widgets/dialogholder.h"
#include "gui/widgets/flatbutton.h"
#include "gui/widgets/label.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/messagebox.h"
#include "gui/widgets/radiobutton.h"
#include "gui/widgets/textbutton.h"
#include "models/installcontextmodels.h"
#include "platform/linux/xdgemailcomposer.h"
#include "platform/outlookmail.h"
#include "tests/base/context/controllerfixtures.h"
#include "tests/base/updates/userstreamrig.h"
#include "tests/gui/callpreferenceslayout.h"
#include "tests/gui/commandvalues.h"
#include "tests/gui/widgetfixture.h"
#include "tests/support/recordingcallsmanager.h"
#include "tl/generated/calls_conference.h"
#include "tl/generated/calls_scheduled.h"
#include "tl/generated/calls_scheduled_meeting.h"
#include "tl/generated/conversation.h"
#include "tl/generated/tl.h"
#include "tl/generated/updates.h"

#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QTest>
#include <QUrlQuery>

#include <optional>

using namespace cvd;
using namespace cvd::gui;

namespace {

namespace conference = tl::calls::conference;
namespace meeting = tl::calls::scheduled::meeting;

// A holder that has finished counts as no dialog here. Tests that wait for the next dialog would
// otherwise be handed the one that is just closing.
Dialog* shownDialog()
{
    auto* window = qobject_cast<MainWindow*>(UiFacade::instance()->mainWindow());
    OverlayLayer* layer = window != nullptr ? window->overlayLayer() : nullptr;
    DialogHolder* holder = layer != nullptr ? layer->openHolder() : nullptr;
    return holder != nullptr && !holder->isFinished() ? holder->dialog() : nullptr;
}

// Null when another kind of dialog is open as well as when there is none, so waiting for a
// non-null result waits until one dialog has given way to the next.
template <typename T> T* shown()
{
    return qobject_cast<T*>(shownDialog());
}

// An empty text means that no message box is open. meetingStartCheck relies on this: its valid row
// expects exactly that.
QString shownText()
{
    auto* box = shown<MessageBox>();
    return box != nullptr ? box->text() : QString();
}

// The server's answer to a new quick call. A chat id of 0 makes the answer without a chat that
// quickMeetingFailures needs.
tl::Ptr<conference::TL_createQuickCallResponse> quickCall(qint32 chatId, const QString& token)
{
    auto answer = tl::Ptr<conference::TL_createQuickCallResponse>::create();
    answer->chatId = chatId;
    answer->token = token;
    return answer;
}

void setStart(DateTimeInput* date, DateTimeInput* time, const QDateTime& start)
{
    date->setDate(start.date());
    time->setTime(start.time());
}

} // namespace

// Opens the dialogs through UiFacade or directly, fills them in and checks both sides: the
// requests that reach the loopback server and the calls that reach a recording calls manager. The
// rig, its model and the store live for the whole run, so users and chats added by one test are
// there for those after it. The main window is made anew for each test. apply() returning false
// means that the dialog is not finished: it went to its next step, showed an error or waits for
// the server.
class TestMeetingDialogs : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<UserStreamRig> m_rig;
    std::unique_ptr<devserver::ScheduledMeetingStore> m_store;
    // Writes down what the program asks of the calls manager as lines of text, such as "drop call
    // 1", in the order of the calls. No real call is started.
    std::unique_ptr<RecordingCallsManager> m_calls;
    QList<QUrl> m_opened;

    // Counts what the server has received of one request type since the rig came up, earlier tests
    // included. Callers therefore take the count before an action and compare the difference.
    int arrived(quint32 typeId) const
    {
        int count = 0;
        for (const auto& received : m_rig->fixtures()->received()) {
            count += received.typeId == typeId ? 1 : 0;
        }
        return count;
    }

private slots:
    // The style, models and registrations are installed before the rig starts and the context
    // becomes active. Nothing here is repeated for a single test, so what a test changes in the
    // fixtures or the model lasts.
    void initTestCase()
    {
        widgetfixture::loadStyle();
        installContextModels();
        installProgramRegistrations();
        m_rig = std::make_unique<UserStreamRig>();
        QVERIFY(m_rig->start());
        m_rig->manager()->activateContext(UserStreamRig::Organization, base::PeerId(), false);
        QVERIFY(base::isActiveContext(m_rig->context()));
        auto self = tl::Ptr<tl::TL_userSelf>::create();
        self->id = UserStreamRig::SelfId;
        // The dialogs' default texts are made from this name, for example "Quick meeting with
        // Dana" and the host's field.
        self->firstName = QStringLiteral("Dana");
        m_rig->model()->addUser(self, true);
        m_store = std::make_unique<devserver::ScheduledMeetingStore>(m_rig->fixtures());
        m_calls = std::make_unique<RecordingCallsManager>();
        base::calendar::setUrlOpener([this](const QUrl& url) {
            m_opened.append(url);
            return true;
        });
    }

    // The opener captures this object and is global, so it goes first. The store uses the rig's
    // fixtures and has to be released before the rig.
    void cleanupTestCase()
    {
        base::calendar::setUrlOpener({});
        platform::setMailComposer(std::make_unique<platform::XdgEmailComposer>(false));
        m_calls.reset();
        m_store.reset();
        m_rig.reset();
    }

    void init()
    {
        QVERIFY(UiFacade::instance()->createMainWindow());
        UiFacade::instance()->mainWindow()->resize(1000, 800);
        UiFacade::instance()->mainWindow()->show();
        // Emptied so that the first entry is the first call of the running test; two tests look
        // for "drop call 1" there.
        m_calls->calls.clear();
        m_opened.clear();
    }

    void cleanup()
    {
        UiFacade::instance()->destroyWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The demo's quick call: a chat of its own whose link leads to it, and that a link's holder joins.
    void quickCallOfTheDemo()
    {
        // No fixed answer is set here for the quick call request. quickMeeting and
        // quickMeetingFailures set one for the same type, and since Qt Test runs the slots in the
        // order of their declaration, this test comes before them.
        UiFacade::instance()->showStartQuickMeeting();
        auto* dialog = shown<StartQuickMeetingDialog>();
        QVERIFY(dialog != nullptr);
        dialog->topicInput()->setText(QStringLiteral("Huddle"));
        // Goes straight to the preferences, the second step, from where apply() sends the request
        // instead of turning the page.
        dialog->setStep(1);
        QVERIFY(!dialog->apply());
        QTRY_VERIFY(shown<QuickCallInfoDialog>() != nullptr);
        const QString link = shown<QuickCallInfoDialog>()->linkLabel()->text();
        // The token is the last part of the link, and the digits after its last hyphen are the
        // chat's id: a token ending in "-12" leads to chat 12.
        const QString token = link.section(QLatin1Char('/'), -1);
        QVERIFY2(link.endsWith(QStringLiteral("/%1/calls/%2").arg(UserStreamRig::Organization).arg(token)),
                 qPrintable(link));
        base::CVChat* chat = m_rig->model()->chat(token.section(QLatin1Char('-'), -1).toInt());
        QVERIFY(chat != nullptr);
        QCOMPARE(chat->displayName(), QStringLiteral("Huddle"));

        // Runs the same two requests for the real token and for an unknown one, so that the server
        // is seen to refuse as well as to answer.
        for (const QString& asked : {token, QStringLiteral("quick-call-0")}) {
            base::InvitationInfo found;
            bool answered = false;
            bool joined = false;
            m_rig->context()->apiWrapper()->getCallInvitationInfo(
                false, asked,
                [&](const base::InvitationInfo& info) {
                    found = info;
                    answered = true;
                },
                [&](const Error&) { answered = true; });
            QTRY_VERIFY(answered);
            // Cleared between the requests. Left true from the first one, the second wait would
            // end before the join was answered.
            answered = false;
            m_rig->context()->apiWrapper()->joinConversationByToken(
                asked,
                [&] {
                    joined = true;
                    answered = true;
                },
                [&](const Error&) { answered = true; });
            QTRY_VERIFY(answered);
            // For the unknown token the info must still be the default one, without title or peer,
            // and the join must have failed.
            const bool known = asked == token;
            QCOMPARE(found.title(), known ? QStringLiteral("Huddle") : QString());
            QCOMPARE(found.peer(), known ? chat->peerId() : base::PeerId());
            QCOMPARE(joined, known);
        }
    }

    // "Meet Now" on the home screen: the topic, the preferences, the meeting's chat and its call.
    void quickMeeting()
    {
        // A fixed answer with chat 61 and token "qtok", so that the chat and the link can be
        // checked by known values.
        m_rig->fixtures()->answer(conference::TLPCreateQuickCall::TypeId,
                                  quickCall(61, QStringLiteral("qtok")));
        HomeScreenMenu menu(nullptr);
        const auto& actions = menu.item(HomeScreenMenu::MeetingsItem)->actions();
        QCOMPARE(actions.size(), 2);
        QCOMPARE(actions.first().text, QStringLiteral("Meet Now"));
        QCOMPARE(actions.last().text, QStringLiteral("Schedule"));
        // Calls the menu entry's function as a press on it would, which opens the dialog through
        // the program's own path.
        actions.first().callback();
        auto* dialog = shown<StartQuickMeetingDialog>();
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->topicInput()->text(), QStringLiteral("Quick meeting with Dana"));
        QVERIFY(dialog->validate());
        dialog->topicInput()->clear();
        QVERIFY(!dialog->validate());
        dialog->topicInput()->setText(QStringLiteral("R&D #1"));
        // The first apply() just turns to the preferences, and the second one below sends the
        // request. Both return false, so the step and the request count tell them apart.
        QVERIFY(!dialog->apply());
        QCOMPARE(dialog->step(), 1);
        QCOMPARE(dialog->acceptText(), QStringLiteral("Start"));
        QVERIFY(dialog->topicInput()->isHidden());
        QVERIFY(!dialog->preferences()->isHidden());

        const int before = arrived(conference::TLPCreateQuickCall::TypeId);
        QVERIFY(!dialog->apply());
        // A call of the user is left, not ended for everybody.
        QCOMPARE(m_calls->calls.value(0), QStringLiteral("drop call 1"));
        QTRY_VERIFY(shown<QuickCallInfoDialog>() != nullptr);
        QCOMPARE(arrived(conference::TLPCreateQuickCall::TypeId), before + 1);
        // The answer carries a chat id and a token but no title, so the name the chat shows has to
        // come from the topic typed in.
        base::CVChat* chat = m_rig->model()->chat(61);
        QVERIFY(chat != nullptr);
        QCOMPARE(chat->displayName(), QStringLiteral("R&D #1"));
        QVERIFY(m_calls->calls.filter(QStringLiteral("start quick call")).size() == 1);
        auto* info = shown<QuickCallInfoDialog>();
        QCOMPARE(info->meetingName(), QStringLiteral("R&D #1"));
        QVERIFY2(info->linkLabel()->text().endsWith(
                     QStringLiteral("/%1/calls/qtok").arg(UserStreamRig::Organization)),
                 qPrintable(info->linkLabel()->text()));
        QTest::mouseClick(info->shareButton(), Qt::LeftButton);
        QCOMPARE(m_opened.size(), 1);
        // The title comes back whole from the address, with the ampersand and the hash that would
        // split a query if they were not escaped.
        QCOMPARE(QUrlQuery(m_opened.first()).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
                 QStringLiteral("Meeting invitation (R&D #1)"));
    }

    // A refusal says so and keeps the dialog for another try; an answer without a chat says so too.
    void quickMeetingFailures_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("refused") << true;
        QTest::newRow("no chat") << false;
    }

    void quickMeetingFailures()
    {
        QFETCH(bool, refused);
        if (refused) {
            // Lets the server refuse the request with the registered code of a bad request. The
            // other row answers successfully but with chat 0, so that the failure is found by the
            // dialog and not by the server.
            m_rig->fixtures()->fail(conference::TLPCreateQuickCall::TypeId,
                                    errorCodeForTypeId(tl::TL_errorBadRequest::TypeId));
        } else {
            m_rig->fixtures()->answer(conference::TLPCreateQuickCall::TypeId,
                                      quickCall(0, QStringLiteral("t")));
        }
        UiFacade::instance()->showStartQuickMeeting();
        // Guarded, because the dialog's survival is part of the test. It is required just for the
        // refused row, where the user may try again; the other row does not look at it.
        QPointer<StartQuickMeetingDialog> dialog = shown<StartQuickMeetingDialog>();
        QVERIFY(dialog != nullptr);
        dialog->setStep(1);
        QVERIFY(!dialog->apply());
        QTRY_COMPARE(shownText(), QStringLiteral("Failed to setup a meeting."));
        QVERIFY(m_calls->calls.filter(QStringLiteral("start quick call")).isEmpty());
        if (refused) {
            QVERIFY(dialog != nullptr);
            QVERIFY(dialog->isEnabled());
        }
    }

    // The start must lie more than five seconds ahead; a wrong date or time is named and marked.
    void meetingStartCheck_data()
    {
        QTest::addColumn<int>("daysAhead");
        QTest::addColumn<int>("secondsAhead");
        QTest::addColumn<QString>("message");
        // Half an hour leaves ample distance to the limit. A minute ago lies on the right day and
        // is blamed on the time, while the same time yesterday is blamed on the date.
        QTest::newRow("half an hour ahead") << 0 << 1800 << QString();
        QTest::newRow("a minute ago") << 0 << -60 << "Please select correct time.";
        QTest::newRow("yesterday") << -1 << 0 << "Please select correct date.";
    }

    void meetingStartCheck()
    {
        QFETCH(int, daysAhead);
        QFETCH(int, secondsAhead);
        QFETCH(QString, message);
        const QDateTime now = QDateTime::currentDateTime();
        // Just after midnight a minute ago belongs to the day before: at 00:00:30 it is 23:59:30
        // yesterday, and the dialog would rightly name the date. The limit of 00:02 leaves some
        // room for the time the test takes.
        if (secondsAhead < 0 && now.time() < QTime(0, 2)) {
            QSKIP("a minute ago is yesterday");
        }
        CreateScheduledMeetingDialog dialog(m_rig->context());
        setStart(dialog.dateInput(), dialog.timeInput(), now.addDays(daysAhead).addSecs(secondsAhead));
        QCOMPARE(dialog.checkStartTime(), message.isEmpty());
        QCOMPARE(shownText(), message);
        // The word in the expected message tells which field must be marked. The empty message of
        // the valid row contains neither, so there both fields have to stay unmarked.
        QCOMPARE(dialog.dateInput()->isErrorShown(), message.contains(QLatin1String("date")));
        QCOMPARE(dialog.timeInput()->isErrorShown(), message.contains(QLatin1String("time")));
    }

    // "Schedule" with participants: one request while it runs, the meeting registered, its sharing.
    void scheduleMeeting()
    {
        // The invitees have to be in the model before the dialog opens its list. Later tests use
        // user 41 again.
        for (qint32 id : {41, 42}) {
            auto user = tl::Ptr<tl::TL_user>::create();
            user->id = id;
            user->firstName = QStringLiteral("U%1").arg(id);
            user->status = tl::Ptr<tl::TL_userStatusEmpty>::create();
            user->photo = tl::Ptr<tl::TL_photoEmpty>::create();
            m_rig->model()->addUser(user, true);
        }
        UiFacade::instance()->showCreateScheduledMeeting();
        auto* dialog = shown<CreateScheduledMeetingDialog>();
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->topicInput()->text(), QStringLiteral("Meeting with Dana"));
        QCOMPARE(dialog->hostInput()->text(), QStringLiteral("Dana"));
        dialog->topicInput()->setText(QStringLiteral("R&D #1"));
        const QDateTime start = QDateTime::currentDateTime().addDays(1);
        setStart(dialog->dateInput(), dialog->timeInput(), start);
        // Each apply() up to the participants' step moves one step on, provided the current one is
        // valid. The third sends the request.
        QVERIFY(!dialog->apply());
        QCOMPARE(dialog->step(), int(CreateScheduledMeetingDialog::CallStep));
        // The call's kinds show where they are seen.
        QTRY_VERIFY(dialog->callSettings()->moderatedButton()->isVisible());
        const QString fault = callpreferences::layoutFault(*dialog->callSettings(), *dialog);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QVERIFY(!dialog->apply());
        QCOMPARE(dialog->step(), int(CreateScheduledMeetingDialog::ParticipantsStep));
        QCOMPARE(dialog->title(), QStringLiteral("Participants"));
        QVERIFY(dialog->participants()->addToSelection(41));
        QVERIFY(dialog->participants()->addToSelection(42));
        // An id the wire cannot carry is left out, not cut to another user's.
        QVERIFY(dialog->participants()->addToSelection(qint64(1) << 32 | 41));
        // The selection was made from code, so the signal that refreshes the title is emitted by
        // hand. The title counts three, the id too large for the wire included.
        emit dialog->participants()->selectionChanged();
        QCOMPARE(dialog->title(), QStringLiteral("Participants (3)"));

        const qsizetype before = m_store->actions().size();
        // Put together before the last apply(), because the dialog that knows the start time gives
        // way to the share dialog.
        const QString expected = QStringLiteral("\"R&D #1\" at %1 with ").arg(dialog->startTime());
        QVERIFY(!dialog->apply());
        // Busy: a second press sends nothing more.
        QVERIFY(!dialog->isEnabled());
        // Pressed while the first request is still out. The count of one more action after the
        // share dialog has come shows that this press sent nothing.
        QTest::mouseClick(dialog->holder()->acceptButton(), Qt::LeftButton);
        QTRY_VERIFY(shown<MeetingShareDialog>() != nullptr);
        QCOMPARE(m_store->actions().size(), before + 1);
        QVERIFY2(m_store->actions().last().contains(expected), qPrintable(m_store->actions().last()));
        // The ids stand after " with ", separated by blanks. They are sorted before the
        // comparison, since their order in the request is of no importance.
        QStringList invited =
            m_store->actions().last().section(QLatin1String(" with "), 1).split(QLatin1Char(' '));
        invited.sort();
        // Three were selected and two arrive. The large id is 4294967337, whose lower 32 bits are
        // 41, so cutting it would show up as a second "41" in this list.
        QCOMPARE(invited, (QStringList{"41", "42"}));
        // The second word of the recorded action is the id the server gave the meeting; the dialog
        // itself does not know it beforehand.
        const qint64 id = m_store->actions().last().section(QLatin1Char(' '), 1, 1).toLongLong();
        base::meetings::ScheduledMeeting* created = m_rig->model()->scheduledMeeting(quint64(id));
        QVERIFY(created != nullptr);
        QVERIFY(created->isOwn());
        QCOMPARE(created->title(), QStringLiteral("R&D #1"));
        QCOMPARE(created->invitationToken(), QStringLiteral("token-%1-0").arg(id));
    }

    // The share dialog: its buttons by the mail program, the web calendar's half hour in UTC, and
    // it closes once its meeting is cancelled.
    void shareDialog()
    {
        // Without a mail program the dialog makes no button for the calendar of that program,
        // which is checked below as a null button.
        platform::setMailComposer(std::make_unique<platform::XdgEmailComposer>(false));
        const qint64 start = QDateTime::currentDateTime().addDays(2).toSecsSinceEpoch();
        meeting::TL_scheduledMeeting object;
        object.id = 77;
        object.title = QStringLiteral("R&D #1");
        object.startAt = tl::Ptr<tl::TL_realDateTime>::create();
        object.startAt->timestamp = start;
        object.invitationToken = QStringLiteral("tok77");
        object.isOwn = true;
        // The meeting is added to the model alone and not to the store. The dialog works on the
        // model's object, and the test sends no request about it.
        base::meetings::ScheduledMeeting* created = m_rig->model()->addScheduledMeeting(object, false);
        UiFacade::instance()->showMeetingShare(created);
        auto* dialog = shown<MeetingShareDialog>();
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->calendarButton(), nullptr);
        const int button = dialog->copyButton()->height();
        // Three buttons and three gaps of 8: with buttons 40 high this would be 3 * 40 + 24 = 144.
        QCOMPARE(dialog->minimumContentHeight(300, 0), 3 * button + 3 * 8);

        QTest::mouseClick(dialog->webCalendarButton(), Qt::LeftButton);
        QCOMPARE(m_opened.size(), 1);
        const QUrlQuery query(m_opened.first());
        QCOMPARE(query.queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded), QStringLiteral("R&D #1"));
        const QString utc = QStringLiteral("yyyyMMddThhmmssZ");
        const QDateTime from = QDateTime::fromSecsSinceEpoch(start, Qt::UTC);
        // Start and end in UTC with a slash between them, 1800 seconds apart. A meeting from 12:00
        // UTC must give "T120000Z" and "T123000Z", whatever time zone the test runs in.
        QCOMPARE(query.queryItemValue(QStringLiteral("dates"), QUrl::FullyDecoded),
                 from.toString(utc) + QLatin1Char('/') + from.addSecs(1800).toString(utc));
        // The calendar file lasts as long.
        QVERIFY(created->toVEvent().contains(QStringLiteral("\r\nDURATION:PT30M0S\r\n")));

        QTest::mouseClick(dialog->copyButton(), Qt::LeftButton);
        QVERIFY(QGuiApplication::clipboard()->text().endsWith(QStringLiteral("/joinmeeting/tok77")));

        // Closing the meeting makes the dialog go away, and it may be deleted during the wait, so
        // the plain pointer must not be used from here on.
        QPointer<MeetingShareDialog> watched = dialog;
        created->setClosed(true);
        QTRY_VERIFY(watched == nullptr || watched->holder() == nullptr || watched->holder()->isFinished());
    }

    // A scheduled call: a title, the start more than five seconds ahead, one request while it runs.
    void scheduleCall_data()
    {
        // The number of requests doubles as the expected outcome: with 0 the dialog has to stop at
        // its own check, with 1 it sends and closes.
        QTest::addColumn<int>("secondsAhead");
        QTest::addColumn<int>("requests");
        QTest::newRow("a minute ago") << -60 << 0;
        QTest::newRow("a day ahead") << 86400 << 1;
    }

    void scheduleCall()
    {
        QFETCH(int, secondsAhead);
        QFETCH(int, requests);
        auto answer = tl::Ptr<tl::calls::scheduled::TL_scheduleCallResponse>::create();
        auto peer = tl::Ptr<tl::TL_peerUser>::create();
        peer->userId = 41;
        answer->peer = peer;
        m_rig->fixtures()->answer(tl::calls::scheduled::TLPScheduleCall::TypeId, answer);
        // scheduleMeeting adds user 41 to the shared model and is declared earlier, so it has run
        // by now.
        base::CVPeerData* user = m_rig->model()->user(41);
        QVERIFY(user != nullptr);
        auto* dialog = new CreateScheduledCallDialog(user);
        UiFacade::instance()->showDialog(dialog, OutsideClick::Closes, OtherDialogs::Kept);
        QVERIFY(!dialog->validate());
        dialog->titleInput()->setText(QStringLiteral("Review"));
        QVERIFY(dialog->validate());
        const QDateTime start = QDateTime::currentDateTime().addSecs(secondsAhead);
        // Shortly after midnight the past start falls on yesterday, and the message would be about
        // the date instead of the time expected below.
        if (start.date() != QDate::currentDate() && secondsAhead < 0) {
            QSKIP("a minute ago is yesterday");
        }
        setStart(dialog->dateInput(), dialog->timeInput(), start);
        const int before = arrived(tl::calls::scheduled::TLPScheduleCall::TypeId);
        QVERIFY(!dialog->apply());
        if (requests == 0) {
            QCOMPARE(shownText(), QStringLiteral("Please select correct time."));
            QVERIFY(dialog->timeInput()->isErrorShown());
            // A rejected start leaves the dialog usable, so the user can correct the time, and
            // nothing has reached the server.
            QVERIFY(dialog->isEnabled());
            QCOMPARE(arrived(tl::calls::scheduled::TLPScheduleCall::TypeId), before);
            return;
        }
        QVERIFY(!dialog->isEnabled());
        // A second press while the request is out. The final count must still be one more than
        // before.
        QTest::mouseClick(dialog->holder()->acceptButton(), Qt::LeftButton);
        // Compares the pointers without following the old one, which may already be deleted.
        QTRY_VERIFY(shownDialog() != dialog);
        QCOMPARE(arrived(tl::calls::scheduled::TLPScheduleCall::TypeId), before + requests);
    }

    // An invitation's title with an inline command of its own stands in the question as it is.
    void anInvitationTitleShowsAsItStands_data() { commandvalues::addRows(); }

    void anInvitationTitleShowsAsItStands()
    {
        QFETCH(QString, value);
        QFETCH(QStringList, words);
        tl::calls::scheduled::meeting::TL_invitationInfo object;
        object.title = value;
        object.chatId = 90;
        // Built on the stack and not shown, as just its text is examined. The invitation is made
        // directly from a wire object, so no server takes part.
        const JoinQuickCallDialog dialog(
            base::InvitationInfo::fromMeetingInfo(QStringLiteral("qt90"), object), m_rig->context());
        commandvalues::verifyShownAsItStands(&dialog, words);
    }

    // Joining a quick meeting by its link: the call of the user is left, the chat opens once the
    // context knows it, at once when it did already; a chat that never comes ends the wait.
    void joinQuickCall_data()
    {
        // A chat is known when the context has its history, not merely its peer. The three rows
        // take the direct way, the wait that succeeds and the wait that runs out.
        QTest::addColumn<bool>("known");
        QTest::addColumn<bool>("arrives");
        QTest::newRow("chat known already") << true << false;
        QTest::newRow("chat arrives") << false << true;
        QTest::newRow("chat never comes") << false << false;
    }

    void joinQuickCall()
    {
        QFETCH(bool, known);
        QFETCH(bool, arrives);
        // Counts on over the rows, 71 to 73. The model keeps the histories made by earlier rows,
        // and with the same id the chat would be known already when it should still be awaited.
        static qint32 chatId = 70;
        ++chatId;
        const base::PeerId chat(base::PeerId::Chat, chatId);
        m_rig->fixtures()->answer(tl::conversation::TLPJoinConversation::TypeId,
                                  tl::Ptr<tl::CVL_void>::create());
        // An empty list of calls, so that joining gets an answer to this request as well and finds
        // no call running.
        m_rig->fixtures()->answer(conference::TLPGetConferenceCalls::TypeId,
                                  tl::Ptr<conference::TL_getConferenceCallsResponse>::create());
        // The chat's peer as the join's updates bring it.
        m_rig->model()->peerOrCreate(chat);
        m_rig->model()->peerOrCreate(base::PeerId(base::PeerId::Chat, chatId + 100));
        if (known) {
            QVERIFY(m_rig->model()->history(chat, true) != nullptr);
        }
        tl::calls::scheduled::meeting::TL_invitationInfo object;
        object.title = QStringLiteral("R&D #1");
        object.chatId = chatId;
        auto info = base::InvitationInfo::fromMeetingInfo(QStringLiteral("qt%1").arg(chatId), object);
        auto* dialog = new JoinQuickCallDialog(info, m_rig->context());
        QCOMPARE(dialog->text(), QStringLiteral("Do you want to join meeting 'R&D #1'?"));
        QPointer<JoinQuickCallDialog> watched = dialog;
        UiFacade::instance()->showDialog(dialog, OutsideClick::Closes, OtherDialogs::Kept);
        QVERIFY(!dialog->apply());
        QCOMPARE(m_calls->calls.value(0), QStringLiteral("drop call 1"));
        // Disabled while the join is under way, so that it cannot be confirmed twice.
        QVERIFY(!dialog->isEnabled());
        if (!known) {
            // The wait starts once the server has accepted the join, therefore this has to be
            // waited for too.
            QTRY_VERIFY(dialog->chatWait().isActive());
            // Another chat's history changes nothing.
            QVERIFY(m_rig->model()->history(base::PeerId(base::PeerId::Chat, chatId + 100), true) != nullptr);
            QVERIFY(dialog->chatWait().isActive());
        }
        if (arrives) {
            QVERIFY(m_rig->model()->history(chat, true) != nullptr);
        } else if (!known) {
            // Ends the wait without the real delay. The timer is stopped so that it cannot fire
            // again later, and the direct connection runs its handlers before the next line looks
            // for the message.
            dialog->chatWait().stop();
            QMetaObject::invokeMethod(&dialog->chatWait(), "timeout", Qt::DirectConnection);
            QCOMPARE(shownText(), QStringLiteral("Failed to join meeting"));
            QVERIFY(watched != nullptr);
            QVERIFY(watched->isEnabled());
            return;
        }
        // Both remaining rows end here, with the dialog gone by whichever way it takes and the
        // meeting's chat as the current one.
        QTRY_VERIFY(watched == nullptr || watched->holder() == nullptr || watched->holder()->isFinished());
        QCOMPARE(m_rig->context()->currentPeerId(), chat);
    }

    // A guest's name: "Join" hands it on; a click beside the dialog leaves it open.
    void guestName()
    {
        auto* dialog = new JoinMeetingCallDialog(m_rig->context());
        QStringList names;
        // The dialog does not return the name but emits it, so the list also shows that it came
        // exactly once.
        connect(dialog, &JoinMeetingCallDialog::finished, this,
                [&names](const QString& name) { names.append(name); });
        UiFacade::instance()->showDialog(dialog, OutsideClick::Ignored, OtherDialogs::Kept);
        QVERIFY(!dialog->validate());
        // 300 letters are typed and 255 are kept; the last check expects the same 255 to be handed
        // on.
        dialog->nameInput()->setText(QString(300, QLatin1Char('a')));
        QCOMPARE(dialog->nameInput()->text().size(), 255);
        QVERIFY(dialog->validate());
        QVERIFY(dialog->testFlags(Dialog::NotDismissable));
        auto* window = qobject_cast<MainWindow*>(UiFacade::instance()->mainWindow());
        // A point in the corner of the overlay, away from the dialog. In a dialog shown with
        // OutsideClick::Closes such a click would mean dismissal.
        QTest::mouseClick(window->overlayLayer(), Qt::LeftButton, {}, QPoint(2, 2));
        QCoreApplication::processEvents();
        QCOMPARE(shownDialog(), dialog);
        QVERIFY(dialog->apply());
        QCOMPARE(names, QStringList{QString(255, QLatin1Char('a'))});
    }

    // A meeting whose chat the registry lacks: the chat opens when the server's answer comes, unless
    // the user has gone somewhere else in the meantime.
    void aMeetingChatOpensWhereItWasAsked_data()
    {
        QTest::addColumn<int>("move");
        QTest::newRow("stayed") << 0;
        QTest::newRow("opened another chat") << 1;
        QTest::newRow("opened another page") << 2;
        QTest::newRow("a new window") << 3;
    }

    void aMeetingChatOpensWhereItWasAsked()
    {
        QFETCH(int, move);
        // A chat id for each row, 4300 to 4303, because a chat brought by one row stays in the
        // model and the next one needs a chat the registry lacks.
        const qint32 chatId = 4300 + move;
        QList<devserver::DevServer::Call> held;
        // Keeps the request and leaves it unanswered. The test can so let the user go elsewhere
        // first and reply at a moment of its own choosing.
        m_rig->fixtures()->setHandler(tl::conversation::TLPGetFullConversation::TypeId,
                                      [&held](const devserver::DevServer::Call& call) {
                                          held.append(call);
                                          return devserver::DevServer::Reply::silence();
                                      });
        // The handler refers to a local list. Declared after it, this guard runs before the list
        // is destroyed, also when a check ends the test early.
        const auto restore = qScopeGuard(
            [this] { m_rig->fixtures()->silence(tl::conversation::TLPGetFullConversation::TypeId); });
        base::Context* context = m_rig->context();
        context->resetCurrentPeer();
        // Another chat, at 50 above the meeting's, that the user can open in the meantime.
        m_rig->model()->addChat(fixtures::publicChat(chatId + 50));
        base::CVChat* other = m_rig->model()->chat(chatId + 50);
        QVERIFY(other != nullptr);
        UiFacade::instance()->showMainPage(PageId::Chats);

        meeting::TL_scheduledMeeting object;
        object.id = 800 + move;
        object.title = QStringLiteral("Board meeting");
        object.startAt = tl::Ptr<tl::TL_realDateTime>::create();
        object.startAt->timestamp = QDateTime::currentSecsSinceEpoch() - 3600;
        object.chatId = chatId;
        base::meetings::ScheduledMeeting* asked = m_rig->model()->addScheduledMeeting(object, false);
        QVERIFY(asked->chat() == nullptr);
        UiFacade::instance()->showMeeting(asked);
        QTRY_COMPARE(held.size(), 1);

        // Moves the user while the answer is pending. Row 0 stays, and row 3 ends on the same page
        // in a different window, which has to count as having gone away.
        switch (move) {
        case 1:
            UiFacade::instance()->showPeerHistory(other);
            break;
        case 2:
            UiFacade::instance()->showMainPage(PageId::Contacts);
            break;
        case 3:
            UiFacade::instance()->destroyWindows();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(UiFacade::instance()->createMainWindow());
            UiFacade::instance()->mainWindow()->show();
            UiFacade::instance()->showMainPage(PageId::Chats);
            break;
        default:
            break;
        }
        // Taken after the move, so the rows that moved are compared with where the user is now and
        // not with where the meeting was asked for.
        const base::PeerId before = context->currentPeerId();
        auto full = tl::Ptr<tl::conversation::TL_conversationFullChat>::create();
        auto chat = fixtures::publicChat(chatId);
        chat->title = QStringLiteral("Board meeting");
        full->basicInfo = chat;
        m_rig->server()->reply(held.first(), devserver::DevServer::Reply::result(full));
        QTRY_VERIFY(m_rig->model()->chat(chatId) != nullptr);
        // Gives a late opening the chance to happen. Without it the rows that expect no change
        // could pass before anything had been tried.
        QCoreApplication::processEvents();
        const base::PeerId meetingChat(base::PeerId::Chat, chatId);
        QCOMPARE(context->currentPeerId(), move == 0 ? meetingChat : before);
        if (move == 0) {
            QCOMPARE(UiFacade::instance()->window()->mainScreen()->currentViewId(), ViewId::History);
        }
        context->resetCurrentPeer();
    }

    // With the demo's accounts a meeting scheduled by one account is an invitation its invitee
    // hears of, not the invitee's own; its scheduler and invitees hear of its cancellation.
    void meetingsSeenByAccounts()
    {
        qint32 asker = UserStreamRig::SelfId;
        QList<QPair<qint32, tl::Ptr<tl::updates::TLUserUpdate>>> announced;
        // The store asks the first function which account sent a request and hands updates to the
        // second, which notes the account and the update instead of sending it. The number passed
        // to update() becomes the update's sequence number, checked as 7 further down.
        m_store->setAccounts(
            UserStreamRig::Organization, [&asker](const devserver::DevServer::Call&) { return asker; },
            [&announced](qint32 account,
                         const std::function<tl::Ptr<tl::updates::TLUserUpdate>(qint32)>& update) {
                announced.append({account, update(7)});
            });
        UiFacade::instance()->showCreateScheduledMeeting();
        auto* dialog = shown<CreateScheduledMeetingDialog>();
        QVERIFY(dialog != nullptr);
        setStart(dialog->dateInput(), dialog->timeInput(), QDateTime::currentDateTime().addDays(3));
        dialog->setStep(CreateScheduledMeetingDialog::ParticipantsStep);
        QVERIFY(dialog->participants()->addToSelection(41));
        QVERIFY(!dialog->apply());
        // One announcement, to invitee 41. The scheduler learns of the new meeting in its own
        // model, which is checked below.
        QTRY_COMPARE(announced.size(), 1);
        QCOMPARE(announced.first().first, 41);
        const auto* request = dynamic_cast<const tl::updates::TL_userUpdateRequestScheduledMeeting*>(
            announced.first().second.data());
        QVERIFY(request != nullptr);
        QCOMPARE(request->seq.value, 7);
        const auto* invitation =
            dynamic_cast<const meeting::TL_scheduledMeeting*>(request->scheduledMeeting.data());
        QVERIFY(invitation != nullptr);
        QCOMPARE(invitation->scheduledBy.value, UserStreamRig::SelfId);
        QVERIFY(!invitation->isOwn);

        QTRY_VERIFY(m_rig->model()->scheduledMeeting(quint64(invitation->id.value)) != nullptr);
        base::meetings::ScheduledMeeting* created =
            m_rig->model()->scheduledMeeting(quint64(invitation->id.value));
        m_rig->context()->callsController()->cancelMeeting(created);
        // The invitation from before and two cancellations, one for the scheduler and one for the
        // invitee. The two are sorted before the comparison, so their order does not matter.
        QTRY_COMPARE(announced.size(), 3);
        QList<qint32> told{announced.at(1).first, announced.at(2).first};
        std::sort(told.begin(), told.end());
        QCOMPARE(told, (QList<qint32>{UserStreamRig::SelfId, 41}));
        const auto* cancel = dynamic_cast<const tl::updates::TL_userUpdateCancelScheduledMeeting*>(
            announced.last().second.data());
        QVERIFY(cancel != nullptr);
        QCOMPARE(cancel->scheduledMeetingId.value, invitation->id.value);
        // The functions refer to locals of this test, so the store must let go of them before it
        // ends.
        m_store->setAccounts(0, {}, {});
    }

    // A call scheduled with a colleague is told to the scheduler and the colleague, each with the
    // other as its peer.
    void scheduledCallsSeenByAccounts()
    {
        // Held in an optional so that the guard below can destroy it at a chosen moment, before
        // fixed answers take the place of its handlers.
        std::optional<devserver::ScheduledCallStore> calls(std::in_place, m_rig->fixtures());
        // The table must not keep the store's handlers once it is gone.
        const auto restore = qScopeGuard([this, &calls] {
            calls.reset();
            auto none = tl::Ptr<tl::calls::scheduled::TL_getScheduledCallsResponse>::create();
            none->mentionedUserEntities = tl::Ptr<tl::TL_mentionedUserEntities>::create();
            m_rig->fixtures()->answer(tl::calls::scheduled::TLPGetScheduledCalls::TypeId, none);
            m_rig->fixtures()->answer(tl::calls::scheduled::TLPGetScheduledCallsRequests::TypeId, none);
            m_rig->fixtures()->fail(tl::calls::scheduled::TLPScheduleCall::TypeId,
                                    errorCodeForTypeId(tl::TL_errorBadRequest::TypeId));
        });
        qint32 asker = UserStreamRig::SelfId;
        QList<QPair<qint32, tl::Ptr<tl::updates::TLUserUpdate>>> announced;
        calls->setAccounts(
            UserStreamRig::Organization, [&asker](const devserver::DevServer::Call&) { return asker; },
            [&announced](qint32 account,
                         const std::function<tl::Ptr<tl::updates::TLUserUpdate>(qint32)>& update) {
                announced.append({account, update(9)});
            });
        auto* dialog = new CreateScheduledCallDialog(m_rig->model()->user(41));
        UiFacade::instance()->showDialog(dialog, OutsideClick::Closes, OtherDialogs::Kept);
        dialog->titleInput()->setText(QStringLiteral("R&D #1"));
        const QDateTime start = QDateTime::currentDateTime().addDays(2);
        setStart(dialog->dateInput(), dialog->timeInput(), start);
        QVERIFY(!dialog->apply());
        QTRY_COMPARE(announced.size(), 2);
        QCOMPARE(calls->actions().size(), 1);
        // Id 2000 is the first that a new store gives out. With the single action recorded this
        // shows that the dialog scheduled one call and no more.
        QVERIFY2(calls->actions().first().startsWith(QStringLiteral("schedule 2000 \"R&D #1\" at ")),
                 qPrintable(calls->actions().first()));
        QVERIFY(calls->actions().first().endsWith(QStringLiteral(" with 41")));
        for (const auto& [account, update] : std::as_const(announced)) {
            const auto* request =
                dynamic_cast<const tl::updates::TL_userUpdateRequestScheduledCall*>(update.data());
            QVERIFY(request != nullptr);
            const auto* call =
                dynamic_cast<const tl::calls::scheduled::TL_scheduledCall*>(request->scheduledCall.data());
            QVERIFY(call != nullptr);
            QCOMPARE(call->scheduledBy.value, UserStreamRig::SelfId);
            QCOMPARE(call->title.toQString(), QStringLiteral("R&D #1"));
            const auto* peer = dynamic_cast<const tl::TL_peerUser*>(call->peer.data());
            QVERIFY(peer != nullptr);
            // The peer is the other side as seen by the account told: colleague 41 gets the
            // scheduler, and the scheduler gets 41. The field scheduledBy is the same for both.
            QCOMPARE(peer->userId.value, account == 41 ? UserStreamRig::SelfId : 41);
        }
        // Compared unsorted, unlike the cancellations above: the scheduler is told first, then the
        // colleague.
        const QList<qint32> told{announced.at(0).first, announced.at(1).first};
        QCOMPARE(told, (QList<qint32>{UserStreamRig::SelfId, 41}));
    }
};

QTEST_MAIN(TestMeetingDialogs)
#include "tst_meetingdialogs.moc"
