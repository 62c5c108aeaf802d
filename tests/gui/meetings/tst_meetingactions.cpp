// The actions menu of a scheduled meeting, its invitees and the openers on the meeting lists.
#include "base/api/apiwrapper.h"
#include "base/calls/callscontroller.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/objects/calendarexport.h"
#include "base/objects/cvuser.h"
#include "base/objects/invitationinfo.h"
#include "devserver/meetings/scheduledmeetingstore.h"
#include "gui/calls/callsregistrations.h"
#include "gui/delegates/meetingdelegate.h"
#include "gui/meetings/meetingactionsmenu.h"
#include "gui/meetings/meetinginvitations.h"
#include "gui/meetings/meetinginvitedialog.h"
#include "gui/meetings/meetingparticipantsdelegate.h"
#include "gui/meetings/meetingparticipantsdialog.h"
#include "gui/meetings/meetingsregistrations.h"
#include "gui/meetings/scanscheduledmeetingqrdialog.h"
#include "gui/screens/home/upcomingmeetingspanel.h"
#include "gui/screens/mainscreen.h"
#include "gui/screens/mainwindow.h"
#include "gui/screens/overlaylayer.h"
#include "gui/screens/pages/calendarpage.h"
#include "gui/screens/pages/meetingspage.h"
#include "gui/screens/uifacade.h"
#include "gui/screens/userslist.h"
#include "gui/widgets/contextmenu.h"
#include "gui/widgets/contextmenuaction.h"
#include "gui/widgets/dialogholder.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/listview.h"
#include "gui/widgets/messagebox.h"
#include "models/basemeetingsmodel.h"
#include "models/installcontextmodels.h"
#include "models/modelcalendar.h"
#include "models/modelmeetingsproxy.h"
#include "platform/linux/xdgemailcomposer.h"
#include "platform/outlookmail.h"
#include "tests/base/support/contextfixture.h"
#include "tests/base/updates/userstreamrig.h"
#include "tests/gui/commandvalues.h"
#include "tests/gui/widgetfixture.h"
#include "tests/models/scheduledevents.h"
#include "tl/core/error.h"
#include "tl/generated/calls_scheduled_meeting.h"
#include "tl/generated/tl.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

using namespace cvd;
using namespace cvd::gui;

namespace {

namespace meeting = tl::calls::scheduled::meeting;

// The chat that meetings "with chat" point at. initTestCase registers its peer, and the data rows
// write 0 in its place for a meeting without a chat.
constexpr qint32 ChatId = 8;
constexpr qint64 MeetingId = 500;

// Local nine o'clock of the next day, in seconds since the epoch. Two calls on one day give the
// same second, so invitationLeavesWhole can work the start out again and look for it in the mail's
// text.
qint64 tomorrowAtNine()
{
    return QDateTime(QDate::currentDate().addDays(1), QTime(9, 0)).toSecsSinceEpoch();
}

// The wire object a test meeting starts from. Ownership is set twice, as the scheduler's id (the
// test's user or 5) and as the isOwn flag, so the two agree. The token follows from the id:
// meeting 400 gets "tok400", which the link tests look for at the end of the address.
tl::Ptr<meeting::TL_scheduledMeeting> meetingObject(qint64 id, const QString& title, bool own, qint32 chat)
{
    auto object = scheduledevents::meetingObject(id, tomorrowAtNine(), chat, own ? UserStreamRig::SelfId : 5);
    object->title = title;
    object->isOwn = own;
    object->invitationToken = QStringLiteral("tok%1").arg(id);
    return object;
}

// The texts in menu order. entries() compares the whole list, so an extra, missing or moved entry
// fails it, and choose() uses a text's position here as the row to activate.
QStringList entryTexts(const ContextMenu* menu)
{
    QStringList texts;
    for (const ContextMenuAction* action : menu->menuActions()) {
        texts.append(action->text());
    }
    return texts;
}

// Chooses the entry as a press does; its action runs once the menu has closed.
bool choose(ContextMenu* menu, const QString& text)
{
    // indexOf gives -1 for a text the menu lacks. The false returned for it makes the caller's
    // QVERIFY fail at the press, before any check of a dialog that could not have come.
    const int row = int(entryTexts(menu).indexOf(text));
    if (row < 0) {
        return false;
    }
    menu->activate(row);
    // Runs the action that waits for the menu to close. Callers look at shownDialog() or at the
    // recorded values right after this returns, so without it they would look too early.
    QCoreApplication::processEvents();
    return true;
}

// Goes from the main window over its overlay layer to the open holder's dialog, and gives null as
// soon as one of them is missing. It does not ask whether the holder has finished; tests that
// follow a closing dialog check that themselves.
Dialog* shownDialog()
{
    auto* window = qobject_cast<MainWindow*>(UiFacade::instance()->mainWindow());
    OverlayLayer* layer = window != nullptr ? window->overlayLayer() : nullptr;
    DialogHolder* holder = layer != nullptr ? layer->openHolder() : nullptr;
    return holder != nullptr ? holder->dialog() : nullptr;
}

// What a scanner reads in the picture: zbarimg (zbar-tools) decodes it.
QString decodedQr(const QPixmap& code)
{
    // The directory and the picture in it are deleted when the function returns, so the decoder
    // has to be done by then.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("code.png"));
    if (!code.save(path)) {
        return {};
    }
    QProcess zbar;
    // --raw leaves out the symbol type that zbarimg otherwise prints before the data, so the
    // output can be compared with a link directly.
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), QStringLiteral("--raw"), path});
    // False when the program cannot start as well as when it runs longer than 30 seconds. Both
    // give an empty string, which fails the caller's comparison with a link.
    if (!zbar.waitForFinished(30000)) {
        return {};
    }
    // zbarimg ends the decoded text with a line break, which would spoil an exact comparison.
    return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}

// A menu popped up from a list is a window of its own, so it is looked for among the top-level
// widgets and not below the main window. Hidden menus are passed over, since one that has closed
// may still exist. The caller must have just one menu open, as the order of the widgets is not
// fixed.
ContextMenu* poppedMenu()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* menu = qobject_cast<ContextMenu*>(widget); menu != nullptr && menu->isVisible()) {
            return menu;
        }
    }
    return nullptr;
}

} // namespace

// Drives the menu the way a user would and checks what comes out at the far end. One rig, store
// and context serve the whole run, while each test and data row gets a new main window. A typical
// test adds a meeting with addMeeting(), presses an entry with choose(), takes the dialog from
// shownDialog() and waits for the store's actions() to name the request. Links, mails and export
// names end in the recording members, because the program's outlets are replaced by lambdas.
class TestMeetingActions : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<UserStreamRig> m_rig;
    // Built on the rig's fixtures, so it has to go before the rig. The order of the two members
    // gives that on destruction, and cleanupTestCase keeps to it.
    std::unique_ptr<devserver::ScheduledMeetingStore> m_store;
    QList<QUrl> m_opened;
    // What the mail program was started with: one entry for the command line and, if a file was
    // attached and could be read, a second one with the file's content.
    QStringList m_mails;
    QString m_proposedName;

    // Puts the same object into the back end's store and into the context's model. The menu works
    // on the model's meeting, while the requests it sends name an id that the store must know. The
    // request flag selects the list on both sides, so they agree on whether the meeting is still
    // an unanswered invitation.
    base::meetings::ScheduledMeeting* addMeeting(qint64 id, const QString& title, bool own, qint32 chat,
                                                 bool request)
    {
        const auto object = meetingObject(id, title, own, chat);
        m_store->add(request ? devserver::ScheduledMeetingStore::Requests
                             : devserver::ScheduledMeetingStore::Upcoming,
                     object);
        return m_rig->model()->addScheduledMeeting(*object, request);
    }

    // Replaces the mail composer by one that records its command and launches nothing. The flag
    // decides whether a mail program counts as present, which changes the menu's entries, so it
    // has to be called before the menu is built.
    void useMailProgram(bool available)
    {
        platform::setMailComposer(std::make_unique<platform::XdgEmailComposer>(
            available, [this](const QString& program, const QStringList& arguments) {
                // The arguments are joined with a bar so that a test can look for a whole one:
                // "|--subject|text|" matches just when the text is the complete argument.
                m_mails.append(program + QLatin1Char(' ') + arguments.join(QLatin1Char('|')));
                const qsizetype attach = arguments.indexOf(QStringLiteral("--attach"));
                if (attach >= 0) {
                    // The attachment is read during the call, as it need not exist any longer when
                    // the test looks. If nothing follows the flag, value() gives an empty name and
                    // the file does not open.
                    QFile file(arguments.value(attach + 1));
                    if (file.open(QIODevice::ReadOnly)) {
                        m_mails.append(QString::fromUtf8(file.readAll()));
                    }
                }
                return true;
            }));
    }

private slots:
    // Sets up what the whole run shares. The rig must be started before its context can be
    // activated, and the store needs the rig's fixtures. The three calendar hooks are global, so
    // they are set once here and taken back in cleanupTestCase.
    void initTestCase()
    {
        widgetfixture::loadStyle();
        installContextModels();
        m_rig = std::make_unique<UserStreamRig>();
        QVERIFY(m_rig->start());
        m_rig->manager()->activateContext(UserStreamRig::Organization, base::PeerId(), false);
        QVERIFY(base::isActiveContext(m_rig->context()));
        m_store = std::make_unique<devserver::ScheduledMeetingStore>(m_rig->fixtures());
        // Registers the chat's peer up front, so that a meeting made with ChatId refers to a peer
        // the model has.
        m_rig->model()->peerOrCreate(base::PeerId(base::PeerId::Chat, ChatId));
        base::calendar::setUrlOpener([this](const QUrl& url) {
            m_opened.append(url);
            return true;
        });
        // Keeps the proposed name and drops the callback that would take the chosen path, so an
        // export stops here and no file is written.
        base::calendar::setSaveFileChooser(
            [this](const QString& name, const QString&, std::function<void(const QString&)>) {
                m_proposedName = name;
            });
        // As the program hands meetings to the mail program.
        base::calendar::setMailComposer(&platform::sendMailWithOutlook);
        installCallsRegistrations();
        installMeetingsRegistrations();
    }

    // The hooks and the mail composer hold lambdas that capture this object, and they are global,
    // so they are replaced before it goes. The store is released before the rig whose fixtures it
    // uses.
    void cleanupTestCase()
    {
        base::calendar::setUrlOpener({});
        base::calendar::setSaveFileChooser({});
        base::calendar::setMailComposer({});
        platform::setMailComposer(std::make_unique<platform::XdgEmailComposer>(false));
        m_store.reset();
        m_rig.reset();
    }

    // Runs before each data row too. The recorded values are emptied so that a check such as one
    // opened address counts this row alone, and the mail program is absent unless a test asks for
    // it.
    void init()
    {
        QVERIFY(UiFacade::instance()->createMainWindow());
        UiFacade::instance()->mainWindow()->resize(1000, 800);
        UiFacade::instance()->mainWindow()->show();
        useMailProgram(false);
        m_opened.clear();
        m_mails.clear();
        m_proposedName.clear();
    }

    void cleanup()
    {
        UiFacade::instance()->destroyWindows();
        // Objects released with deleteLater() would otherwise wait for the event loop and could
        // still be alive when the next row builds its window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // What the menu offers by ownership, chat, invitation and the mail program.
    void entries_data()
    {
        QTest::addColumn<bool>("own");
        QTest::addColumn<qint32>("chat");
        QTest::addColumn<bool>("request");
        QTest::addColumn<bool>("mail");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("own with chat, mail program")
            << true << ChatId << false << true
            << QStringList{"Open Meeting Chat",      "Copy Invitation Link",
                           "Share Link by Email",    "Share by QR Code",
                           "Share Event by Outlook", "Export Meeting",
                           "Add to Calendar",        "Revoke Link"};
        // Without a chat the owner gets "Cancel meeting" and "Show invitees" where the row above
        // has "Open Meeting Chat". The two entries that go through the mail program, "Share Event
        // by Outlook" and "Add to Calendar", are absent as there is none.
        QTest::newRow("own without chat")
            << true << 0 << false << false
            << QStringList{"Cancel meeting",      "Show invitees",    "Copy Invitation Link",
                           "Share Link by Email", "Share by QR Code", "Export Meeting",
                           "Revoke Link"};
        // The mail program is present here and still adds nothing: sharing entries belong to the
        // owner's menu.
        QTest::newRow("invitation with chat")
            << false << ChatId << true << true << QStringList{"Open Meeting Chat", "Decline invitation"};
        QTest::newRow("invitation without chat")
            << false << 0 << true << false << QStringList{"Decline invitation"};
        // Only the owner ends a meeting; an invitee who accepted may still decline.
        QTest::newRow("accepted, someone else's")
            << false << 0 << false << false << QStringList{"Decline invitation"};
        QTest::newRow("someone else's with chat")
            << false << ChatId << false << true << QStringList{"Open Meeting Chat"};
    }

    void entries()
    {
        QFETCH(bool, own);
        QFETCH(qint32, chat);
        QFETCH(bool, request);
        QFETCH(bool, mail);
        QFETCH(QStringList, expected);
        useMailProgram(mail);
        // Static, so it counts on over the rows, from 101 to 106. The store and the model outlive
        // a row, and a repeated id would meet the meeting of an earlier one.
        static qint64 id = 100;
        auto* meeting = addMeeting(++id, QStringLiteral("Weekly"), own, chat, request);
        MeetingActionsMenu actions(meeting, nullptr);
        QVERIFY(actions.menu() != nullptr);
        QCOMPARE(entryTexts(actions.menu()), expected);
        QVERIFY(!actions.isEmpty());
    }

    // Declining and cancelling ask first, naming the meeting; "No" sends nothing.
    void askFirst_data()
    {
        // The two decline rows differ in the list the meeting is on, invitations or upcoming ones,
        // and must lead to the same question and the same request.
        QTest::addColumn<bool>("own");
        QTest::addColumn<bool>("request");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("action");
        QTest::newRow("decline an invitation")
            << false << true << "Decline invitation"
            << "Are you sure want decline invitation to meeting \"R&D #1\"?"
            << "decline";
        QTest::newRow("decline an accepted meeting")
            << false << false << "Decline invitation"
            << "Are you sure want decline invitation to meeting \"R&D #1\"?"
            << "decline";
        QTest::newRow("cancel an own meeting") << true << false << "Cancel meeting"
                                               << "Are you sure want to cancel meeting \"R&D #1\"?"
                                               << "cancel";
    }

    // Goes through the question twice for one meeting: first closed without an answer, then
    // accepted. The ampersand and the hash in the title show whether the text is taken literally,
    // since Qt can read an ampersand as a shortcut mark.
    void askFirst()
    {
        QFETCH(bool, own);
        QFETCH(bool, request);
        QFETCH(QString, entry);
        QFETCH(QString, question);
        QFETCH(QString, action);
        static qint64 id = 200;
        auto* meeting = addMeeting(++id, QStringLiteral("R&D #1"), own, 0, request);
        // Counted before the first round. The final count of one more therefore also proves that
        // the dismissed question sent nothing.
        const qsizetype before = m_store->actions().size();
        auto* first = new MeetingActionsMenu(meeting, nullptr);
        QVERIFY(choose(first->menu(), entry));
        auto* box = qobject_cast<MessageBox*>(shownDialog());
        QVERIFY(box != nullptr);
        QCOMPARE(box->text(), question);
        QVERIFY(box->canClose());
        box->finish();
        // Deletes the dismissed box now, so that the lookup after the second press cannot find it
        // again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        auto* second = new MeetingActionsMenu(meeting, nullptr);
        QVERIFY(choose(second->menu(), entry));
        box = qobject_cast<MessageBox*>(shownDialog());
        QVERIFY(box != nullptr);
        QVERIFY(box->apply());
        // The request travels to the loopback server and back through the event loop, hence the
        // wait. The first row then reads "decline 201".
        QTRY_COMPARE(m_store->actions().size(), before + 1);
        QCOMPARE(m_store->actions().last(), QStringLiteral("%1 %2").arg(action).arg(id));
    }

    // A title with an inline command of its own stands in the question as it is.
    void aTitleShowsAsItStands_data() { commandvalues::addRows(); }

    void aTitleShowsAsItStands()
    {
        QFETCH(QString, value);
        QFETCH(QStringList, words);
        static qint64 id = 250;
        auto* meeting = addMeeting(++id, value, true, 0, false);
        QVERIFY(choose((new MeetingActionsMenu(meeting, nullptr))->menu(), QStringLiteral("Cancel meeting")));
        auto* box = qobject_cast<MessageBox*>(shownDialog());
        QVERIFY(box != nullptr);
        commandvalues::verifyShownAsItStands(box, words);
        box->finish();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // An entry chosen after the meeting's context went does nothing.
    void anEntryOfAMeetingThatWent()
    {
        // A context of its own, since the test destroys it and the other tests still need the
        // rig's.
        auto context = std::make_unique<TestContext>(9, false);
        auto object = meetingObject(300, QStringLiteral("Gone"), true, 0);
        auto* meeting = context->model()->addScheduledMeeting(*object, false);
        auto* actions = new MeetingActionsMenu(meeting, nullptr);
        QPointer<ContextMenu> menu = actions->menu();
        context.reset();
        // True tells just that the entry was still there and was activated. That it did nothing is
        // shown by the next line, where no question about the vanished meeting may be open.
        QVERIFY(choose(menu, QStringLiteral("Cancel meeting")));
        QCOMPARE(shownDialog(), nullptr);
    }

    // The invitation's link and mail keep the title whole, whatever it holds.
    void invitationLeavesWhole()
    {
        // Needed for "Share Event by Outlook", which the menu offers with a mail program. "Share
        // Link by Email" goes another way, through the address opener.
        useMailProgram(true);
        auto* meeting = addMeeting(400, QStringLiteral("R&D #1 = C++"), true, 0, false);
        const QString link = QStringLiteral("https://");
        QVERIFY(choose((new MeetingActionsMenu(meeting, nullptr))->menu(),
                       QStringLiteral("Copy Invitation Link")));
        const QString copied = QGuiApplication::clipboard()->text();
        QVERIFY2(copied.endsWith(QStringLiteral("/%1/joinmeeting/tok400").arg(UserStreamRig::Organization)),
                 qPrintable(copied));
        QVERIFY(copied.startsWith(link));

        QVERIFY(choose((new MeetingActionsMenu(meeting, nullptr))->menu(),
                       QStringLiteral("Share Link by Email")));
        QCOMPARE(m_opened.size(), 1);
        const QUrlQuery query(m_opened.first());
        // An ampersand left unescaped in the address would end the subject at "Meeting invitation
        // (R", and a hash would cut off the rest as a fragment. Reading the title back complete
        // shows that both were escaped.
        QCOMPARE(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
                 QStringLiteral("Meeting invitation (R&D #1 = C++)"));
        const QString body = query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded);
        QVERIFY2(body.contains(copied), qPrintable(body));
        QVERIFY(body.contains(QDateTime::fromSecsSinceEpoch(tomorrowAtNine()).toString("dd.MM.yyyy hh:mm")));

        QVERIFY(choose((new MeetingActionsMenu(meeting, nullptr))->menu(),
                       QStringLiteral("Share Event by Outlook")));
        // The command line and the attached calendar file. The file's line is checked up to its
        // line break, so a title cut short or continued would not match.
        QCOMPARE(m_mails.size(), 2);
        QVERIFY2(m_mails.first().contains(QStringLiteral("|--subject|Meeting invitation (R&D #1 = C++)|")),
                 qPrintable(m_mails.first()));
        QVERIFY2(m_mails.last().contains(QStringLiteral("SUMMARY:R&D #1 = C++\r\n")),
                 qPrintable(m_mails.last()));
    }

    // The proposed export name holds no folder and nothing a file system refuses.
    void exportName_data()
    {
        // Each refused character turns into one underscore and none is dropped: the question mark
        // and the quote next to each other in "c?\"d" give "c__d". Dots and the ampersand stay, so
        // "../../etc/R&D" becomes one name without a separator.
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "Weekly"
                               << "Meeting-Weekly";
        QTest::newRow("folders") << "../../etc/R&D"
                                 << "Meeting-.._.._etc_R&D";
        QTest::newRow("refused characters") << "a:b*c?\"d<e>f|g\\h"
                                            << "Meeting-a_b_c__d_e_f_g_h";
        QTest::newRow("line break") << "two\nlines"
                                    << "Meeting-two_lines";
        // U+202E makes the text after it display from right to left, so "slq.exe" would appear as
        // "exe.qls" and hide the real ending.
        QTest::newRow("right-to-left override")
            << QStringLiteral("Weekly\u202Eslq.exe") << "Meeting-Weekly_slq.exe";
        QTest::newRow("hidden characters")
            << QStringLiteral("a\u200Bb\u2028c\u0085d\u2066e") << "Meeting-a_b_c_d_e";
    }

    void exportName()
    {
        QFETCH(QString, title);
        QFETCH(QString, name);
        static qint64 id = 600;
        auto* meeting = addMeeting(++id, title, true, 0, false);
        QVERIFY(choose((new MeetingActionsMenu(meeting, nullptr))->menu(), QStringLiteral("Export Meeting")));
        QCOMPARE(m_proposedName, name);
    }

    // Revoking asks with its own buttons and gets the meeting a new token from the server.
    void revokeLink()
    {
        auto* meeting = addMeeting(700, QStringLiteral("Weekly"), true, 0, false);
        QVERIFY(choose((new MeetingActionsMenu(meeting, nullptr))->menu(), QStringLiteral("Revoke Link")));
        auto* box = qobject_cast<MessageBox*>(shownDialog());
        QVERIFY(box != nullptr);
        QCOMPARE(box->text(),
                 QStringLiteral("Current link will be deactivated, and a new one will be generated"));
        QCOMPARE(box->acceptText(), QStringLiteral("Revoke"));
        QCOMPARE(box->cancelText(), QStringLiteral("Cancel"));
        QVERIFY(box->apply());
        // The store's new token carries the meeting's id and a count, and the meeting in the model
        // has to take it over from the server's answer.
        QTRY_COMPARE(meeting->invitationToken(), QStringLiteral("token-700-1"));

        // The old link leads nowhere now, the new one to the meeting.
        for (const QString& token : {QStringLiteral("tok700"), QStringLiteral("token-700-1")}) {
            QString title;
            qint32 refused = 0;
            bool answered = false;
            // The first argument tells a scheduled meeting's token from a quick call's, for which
            // the dialogs' test passes false. The callbacks write to locals by reference, so the
            // loop waits for the answer before they go out of scope.
            m_rig->context()->apiWrapper()->getCallInvitationInfo(
                true, token,
                [&](const base::InvitationInfo& info) {
                    title = info.title();
                    answered = true;
                },
                [&](const Error& error) {
                    refused = error.code();
                    answered = true;
                });
            QTRY_VERIFY(answered);
            QCOMPARE(title, token == QLatin1String("tok700") ? QString() : QStringLiteral("Weekly"));
            QCOMPARE(refused, token == QLatin1String("tok700") ? 129 : 0);
        }
    }

    // The QR code reads back as the meeting's join link and follows a link revoked on the server.
    void qrCodeOfTheMeetingLink()
    {
        auto* meeting = addMeeting(1000, QStringLiteral("Weekly"), true, 0, false);
        QVERIFY(
            choose((new MeetingActionsMenu(meeting, nullptr))->menu(), QStringLiteral("Share by QR Code")));
        auto* dialog = qobject_cast<ScanScheduledMeetingQrDialog*>(shownDialog());
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->code().size(), QSize(240, 240));
        const QString link = decodedQr(dialog->code());
        QVERIFY2(
            link.startsWith(QStringLiteral("https://")) &&
                link.endsWith(QStringLiteral("/%1/joinmeeting/tok1000").arg(UserStreamRig::Organization)),
            qPrintable(link));
        // The code and the link function must agree to the letter, so what is scanned is what the
        // other entries share.
        QCOMPARE(link, meetingJoinLink(meeting));

        // Renews the token past the dialog, which therefore has to hear of it from the meeting.
        // Once the new token is in the model the picture must already show it; the check after the
        // wait does not wait again.
        m_rig->context()->callsController()->updateInvitationToken(meeting);
        QTRY_COMPARE(meeting->invitationToken(), QStringLiteral("token-1000-1"));
        QCOMPARE(decodedQr(dialog->code()), meetingJoinLink(meeting));
        QVERIFY(!dialog->holder()->isFinished());
    }

    // Cancelled or without a link, the meeting takes its code away; another meeting's change does not.
    void qrCodeGoesWithTheLink_data()
    {
        QTest::addColumn<bool>("cancelled");
        QTest::newRow("cancelled") << true;
        QTest::newRow("link gone") << false;
    }

    void qrCodeGoesWithTheLink()
    {
        QFETCH(bool, cancelled);
        static qint64 id = 1100;
        // Two ids go to each row, 1101 and 1102, then 1103 and 1104, since the rows before have
        // closed their meetings or taken the links away.
        auto* meeting = addMeeting(++id, QStringLiteral("Weekly"), true, 0, false);
        auto* other = addMeeting(++id, QStringLiteral("Other"), true, 0, false);
        QVERIFY(
            choose((new MeetingActionsMenu(meeting, nullptr))->menu(), QStringLiteral("Share by QR Code")));
        const QPointer<ScanScheduledMeetingQrDialog> dialog(
            qobject_cast<ScanScheduledMeetingQrDialog*>(shownDialog()));
        QVERIFY(dialog != nullptr);
        // The other meeting closes first, while the dialog must still be open. Done in the other
        // order, a dialog that reacts to any meeting's change would pass unnoticed.
        other->setClosed(true);
        QCoreApplication::processEvents();
        QVERIFY(dialog != nullptr && !dialog->holder()->isFinished());
        if (cancelled) {
            meeting->setClosed(true);
        } else {
            meeting->setInvitationToken(QString());
        }
        // The dialog may be deleted, detached from its holder or merely finished when this looks.
        // The tests stand in this order because each one dereferences what the one before has
        // found to exist.
        QTRY_VERIFY(dialog.isNull() || dialog->holder() == nullptr || dialog->holder()->isFinished());
    }

    // The invitees as the server lists them, sorted, with their answers; the button invites more.
    void invitees()
    {
        auto* meeting = addMeeting(800, QStringLiteral("Weekly"), true, 0, false);
        // Added out of alphabetical order. User 34 is left out on purpose of the shown names: it
        // is among the participants set below, and its row must appear although no name was added
        // for it.
        for (const auto& [id, name] : {std::pair{31, "Zoe"}, std::pair{32, "Adam"}, std::pair{33, "Mia"}}) {
            auto user = tl::Ptr<tl::TL_user>::create();
            user->id = id;
            user->firstName = QString::fromLatin1(name);
            user->status = tl::Ptr<tl::TL_userStatusEmpty>::create();
            user->photo = tl::Ptr<tl::TL_photoEmpty>::create();
            m_rig->model()->addUser(user, true);
        }
        auto participant = [](qint32 id, tl::Ptr<meeting::TLInvitationStatus> status) {
            auto p = tl::Ptr<meeting::TL_scheduledMeetingParticipant>::create();
            p->userId = id;
            p->role = tl::Ptr<tl::TL_roleRegular>::create();
            p->invitationStatus = status;
            return p;
        };
        m_store->setParticipants(800,
                                 {participant(31, tl::Ptr<meeting::TL_invitationStatusPending>::create()),
                                  participant(32, tl::Ptr<meeting::TL_invitationStatusDeclined>::create()),
                                  participant(33, tl::Ptr<meeting::TL_invitationStatusAccepted>::create()),
                                  participant(34, tl::Ptr<meeting::TL_invitationStatusPending>::create())});
        QVERIFY(choose((new MeetingActionsMenu(meeting, nullptr))->menu(), QStringLiteral("Show invitees")));
        auto* dialog = qobject_cast<MeetingParticipantsDialog*>(shownDialog());
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->title(), QStringLiteral("Weekly"));
        // Two rows are kept free while the list is empty.
        const int empty = dialog->contentHeight();
        QTRY_COMPARE(dialog->list()->model()->rowCount(), 4);
        // Four rows less the two kept free leave two rows of 55 to add, so the dialog grows by
        // 110.
        QCOMPARE(dialog->contentHeight(), empty + 2 * 55);
        QStringList statuses;
        for (int row = 0; row < 4; ++row) {
            const QModelIndex index = dialog->list()->model()->index(row, 0);
            auto* p = static_cast<base::meetings::ScheduledMeetingParticipant*>(
                index.data(Qt::UserRole + 35).value<void*>());
            statuses.append(MeetingParticipantsDelegate::statusText(p->invitationStatus));
        }
        // Sorted by answer, not by name: Mia accepted, Adam declined, and Zoe and user 34 are
        // pending. By name, Adam's "Declined" would come first.
        QCOMPARE(statuses, (QStringList{"Accepted", "Declined", "Pending", "Pending"}));

        QTest::mouseClick(dialog->inviteButton(), Qt::LeftButton);
        auto* invite = qobject_cast<MeetingInviteDialog*>(shownDialog());
        QVERIFY(invite != nullptr);
        QVERIFY(!invite->validate());
        QVERIFY(invite->list()->addToSelection(32));
        // The selection was changed from code, so the test emits the signal itself to have the
        // title count the one invitee.
        emit invite->list()->selectionChanged();
        QCOMPARE(invite->title(), QStringLiteral("Add invitees (1)"));
        QVERIFY(invite->validate());
        QVERIFY(invite->apply());
        QTRY_COMPARE(m_store->actions().last(), QStringLiteral("invite 800 32"));
    }

    // The invitees of a meeting that is cancelled: the dialog closes rather than list nobody.
    void inviteesOfACancelledMeetingClose()
    {
        auto* meeting = addMeeting(810, QStringLiteral("Retro"), true, 0, false);
        QVERIFY(choose((new MeetingActionsMenu(meeting, nullptr))->menu(), QStringLiteral("Show invitees")));
        QPointer<Dialog> dialog = qobject_cast<MeetingParticipantsDialog*>(shownDialog());
        QVERIFY(dialog);
        auto cancelled = tl::Ptr<tl::updates::TL_userUpdateCancelScheduledMeeting>::create();
        cancelled->scheduledMeetingId = 810;
        cancelled->userId = UserStreamRig::SelfId;
        cancelled->title = QStringLiteral("Retro");
        // The cancellation arrives as an update from the server, not through the menu. It closes
        // the meeting in the model, and the dialog has to follow from there.
        QVERIFY(m_rig->push({cancelled}));
        QVERIFY(meeting->isClosed());
        QTRY_VERIFY(dialog.isNull() || dialog->holder() == nullptr || dialog->holder()->isFinished());
    }

    // The lists' rows: "more" pops the menu up, the button starts an own meeting, a click on one
    // without chat opens its waiting room.
    void meetingsPageRows()
    {
        auto* meeting = addMeeting(900, QStringLiteral("Standup"), true, 0, false);
        auto* window = qobject_cast<MainWindow*>(UiFacade::instance()->mainWindow());
        MainScreen screen(nullptr, m_rig->context());
        PageMeetings page(&screen);
        ModelMeetingsProxy* rows = page.meetings();
        QModelIndex row;
        // The page fills its list asynchronously, so each try of the wait searches all rows again
        // and keeps the index once meeting 900 is found.
        QTRY_VERIFY([&] {
            for (int i = 0; i < rows->rowCount(); ++i) {
                if (rows->index(i, 0).data(BaseMeetingsModel::IdRole).toULongLong() == 900) {
                    row = rows->index(i, 0);
                    return true;
                }
            }
            return false;
        }());
        // The delegate's signals stand in for presses on parts of a row, so the test does not
        // depend on where the row paints its buttons.
        emit page.delegate()->more(row);
        ContextMenu* menu = poppedMenu();
        QVERIFY(menu != nullptr);
        QCOMPARE(entryTexts(menu).first(), QStringLiteral("Cancel meeting"));
        menu->close();

        const qsizetype before = m_store->actions().size();
        emit page.delegate()->accepted(row);
        QTRY_COMPARE(m_store->actions().size(), before + 1);
        QCOMPARE(m_store->actions().last(), QStringLiteral("start 900"));

        emit page.delegate()->clicked(row);
        QCOMPARE(window->currentScreenId(), ScreenId::WaitingRoom);
        Q_UNUSED(meeting);
    }
};

QTEST_MAIN(TestMeetingActions)
#include "tst_meetingactions.moc"
