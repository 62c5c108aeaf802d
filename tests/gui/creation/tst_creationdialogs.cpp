/*
 * Drives the creation and joining dialogs with simulated keys and clicks, and checks both what
 * they show and what they send. A case first sets the server's answer or failure in the rig's
 * fixtures, then opens a dialog, takes a mark, presses the accept button and looks at the requests
 * that arrived after that mark. The outcome is read from the open dialog or notice, from the model
 * and from the current peer. The rig and its model live through the whole run while the main
 * window is rebuilt for each case, so cases use distinct ids and fresh marks.
 */
#include "base/api/aliaschecker.h"
#include "base/context/contextmodel.h"
#include "base/manager/accountrole.h"
#include "base/objects/cvanonymouschat.h"
#include "base/objects/cvchannel.h"
#include "base/objects/cvchat.h"
#include "base/objects/cvorganization.h"
#include "base/objects/cvuser.h"
#include "base/objects/invitationinfo.h"
#include "devserver/readrequest.h"
#include "gui/creation/aliasfield.h"
#include "gui/creation/createanonymouschatdialog.h"
#include "gui/creation/createchanneldialog.h"
#include "gui/creation/createchatdialog.h"
#include "gui/creation/creationregistrations.h"
#include "gui/creation/joinanonymouscalldialog.h"
#include "gui/creation/joinanonymouschatdialog.h"
#include "gui/creation/listedchannelsdialog.h"
#include "gui/screens/mainscreen.h"
#include "gui/screens/mainwindow.h"
#include "gui/screens/overlaylayer.h"
#include "gui/screens/pages/channelspage.h"
#include "gui/screens/pages/chatspage.h"
#include "gui/screens/uifacade.h"
#include "gui/screens/userslist.h"
#include "gui/widgets/checkbox.h"
#include "gui/widgets/dialogholder.h"
#include "gui/widgets/flatbutton.h"
#include "gui/widgets/label.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/listview.h"
#include "gui/widgets/messagebox.h"
#include "gui/widgets/searchablelist.h"
#include "models/installcontextmodels.h"
#include "tests/base/api/apirig.h"
#include "tests/base/context/controllerfixtures.h"
#include "tests/gui/widgetfixture.h"
#include "tests/support/logcapture.h"
#include "tests/support/recordingcallsmanager.h"
#include "tl/generated/alias.h"
#include "tl/generated/anonymous.h"
#include "tl/generated/calls_conference.h"
#include "tl/generated/conversation.h"
#include "tl/generated/server/tlserver.h"

#include <QPointer>
#include <QTest>

using namespace cvd;
using namespace cvd::gui;

namespace {

constexpr qint32 FirstUser = 501;
constexpr qint32 SecondUser = 502;
// Wider than 32 bits on purpose of the checks below: cut to its low half it would be 7, and the
// joins and lookups by a 64-bit id would no longer match.
constexpr qint64 GroupId = 0x100000007LL;

// Null when there is no main window or when it is of another type, since qobject_cast gives null
// for both; openDialog() relies on that.
MainWindow* window()
{
    return qobject_cast<MainWindow*>(UiFacade::instance()->mainWindow());
}

// Walks from the window to its overlay layer to the open holder and gives null as soon as one of
// them is absent. A holder that has finished counts as no dialog, even while its objects still
// await deletion.
Dialog* openDialog()
{
    const OverlayLayer* layer = window() != nullptr ? window()->overlayLayer() : nullptr;
    const DialogHolder* holder = layer != nullptr ? layer->openHolder() : nullptr;
    return holder != nullptr && !holder->isFinished() ? holder->dialog() : nullptr;
}

void click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// Needs a dialog that has been shown, because the button belongs to its holder. The same press
// means "next step" or "send the request", depending on the step the dialog is at.
void accept(Dialog* dialog)
{
    click(dialog->holder()->acceptButton());
}

// The open notice's text; the notice is closed.
QString takeNotice()
{
    // Waits for a message box to become the open dialog, as notices follow an answer from the
    // server. On a timeout the result is a null string, so the caller's comparison with the
    // expected text fails there.
    if (!QTest::qWaitFor([] { return qobject_cast<MessageBox*>(openDialog()) != nullptr; }, ApiRig::WaitMs)) {
        return QString();
    }
    auto* box = qobject_cast<MessageBox*>(openDialog());
    if (box == nullptr) {
        return QString();
    }
    // The text is taken before finish(), because the box may not outlive the next two lines.
    // Flushing the deferred deletes removes what finish() left for the event loop, so the caller
    // next sees the dialog beneath.
    const QString text = box->text();
    box->finish();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return text;
}

// A closed dialog may be deleted, taken out of its holder, or still in a holder that has finished;
// each counts. The QPointer turns null on deletion, which makes the later tests in the chain skip
// a dead object.
bool closed(const QPointer<Dialog>& dialog)
{
    return dialog.isNull() || dialog->holder() == nullptr || dialog->holder()->isFinished();
}

// Lets the checker's pause pass at once.
void settleChecker(AliasChecker* checker)
{
    // The timer is stopped before its slot is called by hand, so that the same pause cannot end a
    // second time and ask again. With no pause running nothing happens.
    if (checker->timer()->isActive()) {
        checker->timer()->stop();
        checker->onTimerTimeout();
    }
}

// Answers every alias check for the alias asked about.
void answerAliasChecks(devserver::FixtureTable* table, bool available)
{
    // The handler runs later, when a check arrives, so it holds `available` by value. It echoes
    // the alias out of the request, which lets one handler serve whatever link a case types.
    table->setHandler(tl::alias::TLPCheckAlias::TypeId, [available](const devserver::DevServer::Call& call) {
        const auto request = devserver::readRequest<tl::alias::TLPCheckAlias>(call);
        auto answer = tl::Ptr<tl::alias::TL_checkAliasResponse>::create();
        answer->alias = request.alias;
        answer->available = available;
        return devserver::DevServer::Reply::result(answer);
    });
}

// The answer to a group's creation, with the user as its creator. It holds a public chat whichever
// kind was asked for: the private or public kind is checked in the request, and the answer only
// has to register a chat under `id`.
tl::Ptr<tl::conversation::TL_createChatResponse> chatCreated(qint32 id)
{
    auto answer = tl::Ptr<tl::conversation::TL_createChatResponse>::create();
    auto chat = fixtures::publicChat(id);
    chat->title = QStringLiteral("Ward");
    chat->role = tl::Ptr<tl::TL_roleCreator>::create();
    answer->chat = chat;
    return answer;
}

// The role decides what the join dialog does with the group: an outsider may join, while the
// creator is in it already and is refused without a request. The token is what a private group is
// joined by, and its 11 characters count in the byte comparisons.
tl::Ptr<tl::anonymous::TL_anonymousChatGroupPrivate> anonymousGroup(qint64 id, bool outsider)
{
    auto chat = tl::Ptr<tl::anonymous::TL_anonymousChatGroupPrivate>::create();
    chat->id = id;
    chat->title = QStringLiteral("Night shift");
    chat->version = 1;
    chat->photo = tl::Ptr<tl::TL_photoEmpty>::create();
    if (outsider) {
        chat->role = tl::Ptr<tl::TL_roleOutsider>::create();
    } else {
        chat->role = tl::Ptr<tl::TL_roleCreator>::create();
    }
    chat->state = tl::Ptr<tl::anonymous::TL_anonymousChatStateNormal>::create();
    chat->token = QStringLiteral("night-token");
    chat->regularWritePolicy = tl::Ptr<tl::messages::TL_writePolicyAlwaysAllowed>::create();
    return chat;
}

// The request as the back end read it.
template <typename T> T readSent(const devserver::FixtureTable::Received& received)
{
    // T must be the type of the request that arrived; callers get this by picking the record by
    // the same TypeId. Reading goes through a local stream made from the recorded body.
    T request;
    tl::core::TLstream body = *received.body;
    tl::server::read(body, request);
    return request;
}

// An organization context whose organization grants the permissions the test gives it.
class PermittedContext : public TestContext
{
public:
    // Starts with no role, so nothing is permitted until grant() is called.
    PermittedContext()
        : m_organization(nullptr, ApiRig::ActiveId, "org", {}, {}, {}, false, {}, {}, {}, 0)
    {}

    // The organization stays a member of this context, so the pointer is good only as long as the
    // context lives. The cast is needed because the member is const inside a const method, while
    // the interface hands out a mutable pointer.
    base::CVOrganization* organization() const override
    {
        return const_cast<base::CVOrganization*>(&m_organization);
    }

    // Replaces the permissions instead of adding to them, since the old roles are cleared first:
    // after grant({4}) and then grant({3}) only 3 is left. The test tells the page about the
    // change itself, through onRolesChanged().
    void grant(const QSet<int>& permissions)
    {
        m_organization.clearRoles();
        auto role = QSharedPointer<base::AccountRole>::create();
        role->id = 1;
        role->permissions = permissions;
        m_organization.addRole(role);
    }

private:
    base::CVOrganization m_organization;
};

// Keeps the order of the actions, so comparing the result also checks which action comes first.
QStringList actionTexts(const QList<PageAction>& actions)
{
    QStringList texts;
    for (const PageAction& action : actions) {
        texts.append(action.text);
    }
    return texts;
}

} // namespace

// The creation and joining dialogs of a context against the loopback back end: their steps, the
// link checked as it is typed, one request however often the user presses, and a refusal that
// keeps the dialog with what was typed.
class TestCreationDialogs : public QObject
{
    Q_OBJECT

private:
    // One back end and one model for the whole run. Requests and chats of earlier cases are still
    // there, which is why counts start from a mark and created objects have their own ids.
    ApiRig m_rig;

    base::ContextModel* model() const { return m_rig.active()->model(); }

    // Opens the dialog over whatever is open and checks that it became the front one. A failed
    // check returns from this helper only, not from the test that called it.
    void show(Dialog* dialog)
    {
        UiFacade::instance()->showDialog(dialog, OutsideClick::Closes, OtherDialogs::Kept);
        QCOMPARE(openDialog(), dialog);
    }

    // Types the alias and waits for the checker's verdict.
    void typeAlias(LineInput* input, AliasChecker* checker, const QString& alias)
    {
        // Real key events are used so that the field's own filter sees each character. Settling
        // the checker skips its pause, and the wait then lasts until the state leaves Checking; a
        // link judged without the server has nothing to wait for.
        input->clear();
        QTest::keyClicks(input, alias);
        settleChecker(checker);
        QVERIFY(QTest::qWaitFor([checker] { return checker->state() != AliasChecker::Checking; },
                                ApiRig::WaitMs));
    }

private slots:
    // Runs once before the first case; if a check fails here, QtTest runs none of the cases. The
    // two users registered at the end are the two rows the member list of a new group is expected
    // to show.
    void initTestCase()
    {
        widgetfixture::loadStyle();
        installContextModels();
        installCreationRegistrations();
        QVERIFY(m_rig.start());
        model()->addUser(fixtures::user(FirstUser, true), true);
        auto second = fixtures::user(SecondUser, true);
        second->firstName = QStringLiteral("Bo");
        model()->addUser(second, true);
    }

    // QtTest calls this before each data row as well, so each row gets its own window. It is sized
    // and shown because the simulated clicks aim at the centres of laid out widgets.
    void init()
    {
        QVERIFY(UiFacade::instance()->createMainWindow());
        window()->resize(1000, 800);
        window()->show();
    }

    // Without the flush, widgets set aside for deletion would wait for an event loop and could
    // live on into the next case.
    void cleanup()
    {
        UiFacade::instance()->destroyWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void cleanupTestCase() { m_rig.stop(); }

    // The chats page offers the two groups, the channels page the channel while the organization
    // lets the user create channels; each action opens its dialog.
    void pagesOpenTheDialogs()
    {
        // The page is declared after the screen it is given, so it is destroyed before it. The
        // same order is kept for the context, screen and page below.
        MainScreen screen(nullptr, m_rig.active());
        PageChats chats(&screen, false);
        QCOMPARE(actionTexts(chats.actions()), (QStringList{"New Group", "New Anonymous Group"}));
        chats.actions().at(0).callback();
        QVERIFY(qobject_cast<CreateChatDialog*>(openDialog()) != nullptr);
        // Called while the first dialog is still up: the newer one has to become the open dialog.
        chats.actions().at(1).callback();
        QVERIFY(qobject_cast<CreateAnonymousChatDialog*>(openDialog()) != nullptr);

        PermittedContext permitted;
        MainScreen channelsScreen(nullptr, &permitted);
        PageChannels channels(&channelsScreen);
        // The context has no role yet, so there is nothing to offer.
        QVERIFY(channels.actions().isEmpty());
        permitted.grant({4});
        // grant() changes the organization only, so the page is told by hand, through its
        // ContextMember base. Permission 4 brings the action; replacing it with 3 must take it
        // away again.
        static_cast<base::ContextMember&>(channels).onRolesChanged();
        QCOMPARE(actionTexts(channels.actions()), QStringList{"New Channel"});
        channels.actions().at(0).callback();
        QVERIFY(qobject_cast<CreateChannelDialog*>(openDialog()) != nullptr);
        permitted.grant({3});
        static_cast<base::ContextMember&>(channels).onRolesChanged();
        QVERIFY(channels.actions().isEmpty());
    }

    // The link field takes letters, digits and underscores only, behind the organization's link
    // base; the word under it follows the checker: too short locally, then the server's verdict.
    void aliasIsCheckedAsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("available");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("state");
        // The server would call this link available, yet TooShort is expected: the four letters
        // are judged locally and the server's word must not show. The five letters of "wards"
        // below do reach the server.
        QTest::newRow("too short") << "ward" << true << "ward" << int(AliasChecker::TooShort);
        // The hyphen and the space are dropped as they are typed, so "ward-1 b" becomes the six
        // characters "ward1b", and that is the link the server is asked about.
        QTest::newRow("not a pattern") << "ward-1 b" << true << "ward1b" << int(AliasChecker::Available);
        QTest::newRow("taken") << "wards" << false << "wards" << int(AliasChecker::Occupied);
    }

    void aliasIsCheckedAsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(bool, available);
        QFETCH(QString, shown);
        QFETCH(int, state);
        // Set before anything is typed, so that the answer is in place when the first check goes
        // out.
        answerAliasChecks(m_rig.fixtures.get(), available);
        auto* dialog = new CreateChannelDialog();
        show(dialog);
        QTest::keyClicks(dialog->titleInput(), QStringLiteral("News"));
        // Ticking the public box puts the link step after the title; the first accept therefore
        // leads to step 1 and creates nothing yet.
        click(dialog->publicBox());
        accept(dialog);
        QCOMPARE(dialog->step(), 1);
        QCOMPARE(dialog->title(), QStringLiteral("Channel Link"));
        QCOMPARE(dialog->acceptText(), QStringLiteral("Create Channel"));
        // An untouched link is valid: the channel may be made without one.
        QCOMPARE(dialog->checker()->state(), qint32(AliasChecker::Cleared));
        QVERIFY(dialog->holder()->acceptButton()->isActive());
        // From here the untouched state is gone: a link that was typed has to be available before
        // the channel can be created.
        typeAlias(dialog->linkInput(), dialog->checker(), typed);
        QCOMPARE(dialog->linkInput()->text(), shown);
        QCOMPARE(dialog->checker()->state(), state);
        QCOMPARE(aliasStatusText(state), state == AliasChecker::Available  ? QStringLiteral("Available")
                                         : state == AliasChecker::Occupied ? QStringLiteral("Occupied")
                                                                           : QStringLiteral("Too short"));
        // A screen reader hears the word too.
        QCOMPARE(dialog->linkInput()->accessibleDescription(), aliasStatusText(state));
        // The rows "ward" and "wards" must switch off the button that was active a moment ago with
        // the empty link; only "ward1b" keeps it on.
        QCOMPARE(dialog->holder()->acceptButton()->isActive(), state == AliasChecker::Available);
    }

    // A private group goes from its title straight to its members; "Next" waits for one; the
    // request carries the picked users and the title; the answer registers the chat, closes the
    // dialog and opens the chat.
    // A public group passes its link step and sends its alias.
    void groupChatIsCreated_data()
    {
        QTest::addColumn<bool>("isPublic");
        QTest::newRow("private") << false;
        QTest::newRow("public") << true;
    }

    void groupChatIsCreated()
    {
        QFETCH(bool, isPublic);
        // Each row has its own id because the model keeps the chat of the row before. With a
        // shared id the final lookup could find the earlier chat and pass without a new one.
        const qint32 chatId = isPublic ? 71 : 70;
        answerAliasChecks(m_rig.fixtures.get(), true);
        m_rig.fixtures->answer(tl::conversation::TLPCreateChat::TypeId, chatCreated(chatId));
        auto* dialog = new CreateChatDialog();
        // Watches the dialog past its closing, when the raw pointer may be dangling. After the
        // last accept only `alive` is used.
        QPointer<Dialog> alive(dialog);
        show(dialog);
        QCOMPARE(dialog->title(), QStringLiteral("Create Group"));
        QVERIFY(!dialog->holder()->acceptButton()->isActive());
        QTest::keyClicks(dialog->titleInput(), QStringLiteral("Ward"));
        if (isPublic) {
            click(dialog->publicBox());
        }
        // For a private group this jumps from step 0 to step 2; for a public one it stops at the
        // link, and the accept inside the branch below goes on. Both rows meet again at the
        // members.
        accept(dialog);
        if (isPublic) {
            QCOMPARE(dialog->title(), QStringLiteral("Group Link"));
            typeAlias(dialog->linkInput(), dialog->checker(), QStringLiteral("ward_two"));
            accept(dialog);
        }
        QCOMPARE(dialog->step(), 2);
        QCOMPARE(dialog->title(), QStringLiteral("Group Members"));
        QCOMPARE(dialog->acceptText(), QStringLiteral("Next"));
        QVERIFY(!dialog->holder()->acceptButton()->isActive());
        ListView* view = dialog->membersList()->listView();
        QTRY_COMPARE(view->model()->rowCount(), 2);
        // Laid out now, as visualRect() must give real row positions for the clicks that follow.
        view->doItemsLayout();
        // The list ignores a click unless the pointer is over it, and simulated clicks do not set
        // that by themselves. Without this attribute the selection would stay empty.
        view->setAttribute(Qt::WA_UnderMouse, true);
        for (int row = 0; row < 2; ++row) {
            const QModelIndex index = view->model()->index(row, 0);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
        }
        // Compared as a set, so the order in which the list shows the two users does not matter.
        QCOMPARE(dialog->membersList()->selection(), (QSet<qint64>{FirstUser, SecondUser}));
        QCOMPARE(dialog->membersLabel()->text(), QStringLiteral("ADD MEMBERS (2)"));
        QVERIFY(dialog->holder()->acceptButton()->isActive());
        // Taken right before the accept that sends, so the creation request of the other row is
        // not counted here.
        const int mark = m_rig.mark();
        accept(dialog);
        QVERIFY(m_rig.waitFor(tl::conversation::TLPCreateChat::TypeId, 1, mark));
        const auto sent = m_rig.arrived(tl::conversation::TLPCreateChat::TypeId, mark).first();
        const auto request = readSent<tl::conversation::TLPCreateChat>(sent);
        if (isPublic) {
            // The cast gives null if the dialog sent the other kind of chat, so the check after it
            // tells public from private before any field is read.
            const auto* chat = dynamic_cast<const tl::conversation::TL_inputChatPublic*>(request.chat.data());
            QVERIFY(chat);
            QCOMPARE(chat->alias.toQString(), QStringLiteral("ward_two"));
            QCOMPARE(chat->users.size(), 2);
        } else {
            const auto* chat =
                dynamic_cast<const tl::conversation::TL_inputChatPrivate*>(request.chat.data());
            QVERIFY(chat);
            QCOMPARE(chat->title.toQString(), QStringLiteral("Ward"));
            QVERIFY(bool(chat->democracy));
            QCOMPARE(chat->users.size(), 2);
        }
        QTRY_VERIFY_WITH_TIMEOUT(closed(alive), ApiRig::WaitMs);
        // The id comes from the server's answer, so finding the chat shows that the answer was
        // registered, and the current peer shows that it was opened.
        QVERIFY(model()->chat(chatId) != nullptr);
        QCOMPARE(m_rig.active()->currentPeerId(), model()->chat(chatId)->peerId());
    }

    // While the server works the dialogs are busy, and pressing again sends nothing more; a
    // refusal shows an error (the anonymous group's is only logged), keeps the dialog and its
    // input and lets the user try again.
    void oneRequestThenARefusalKeepsTheDialog_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("group") << "group";
        QTest::newRow("channel") << "channel";
        QTest::newRow("anonymous group") << "anonymous";
    }

    void oneRequestThenARefusalKeepsTheDialog()
    {
        QFETCH(QString, kind);
        // The three branches bring their dialogs to the same point: filled in, with the next
        // accept sending `request`. The rest of the test is then the same for all kinds.
        quint32 request = 0;
        Dialog* dialog = nullptr;
        LineInput* title = nullptr;
        if (kind == QLatin1String("group")) {
            request = tl::conversation::TLPCreateChat::TypeId;
            auto* chat = new CreateChatDialog();
            show(chat);
            QTest::keyClicks(chat->titleInput(), QStringLiteral("Ward"));
            // Passes the title step; the public box is left alone, so the members come next.
            accept(chat);
            chat->membersList()->addToSelection(FirstUser);
            // The selection was set by code instead of by clicks, so the button is brought up to
            // date by hand.
            chat->updateAcceptButton();
            dialog = chat;
            title = chat->titleInput();
        } else if (kind == QLatin1String("channel")) {
            request = tl::conversation::TLPCreateChannel::TypeId;
            // No accept is needed in this branch: with the public box unticked a channel has no
            // link step, and the first accept already sends.
            auto* channel = new CreateChannelDialog();
            show(channel);
            QTest::keyClicks(channel->titleInput(), QStringLiteral("Ward"));
            dialog = channel;
            title = channel->titleInput();
        } else {
            request = tl::anonymous::TLPCreateGroupAnonymousChat::TypeId;
            auto* anonymous = new CreateAnonymousChatDialog();
            show(anonymous);
            QTest::keyClicks(anonymous->titleInput(), QStringLiteral("Ward"));
            // This dialog asks for the owner's name besides the title, and its button stays off
            // until both are given.
            QTest::keyClicks(anonymous->ownerNameInput(), QStringLiteral("Host"));
            dialog = anonymous;
            title = anonymous->titleInput();
        }
        m_rig.fixtures->fail(request, fixtures::codeOf(tl::TL_errorBadRequest::TypeId));
        const int mark = m_rig.mark();
        // The presses come before any answer can: the first one makes the dialog busy.
        accept(dialog);
        QVERIFY(!dialog->isEnabled());
        // validate() is false as long as the request runs, so a press that reaches the dialog some
        // other way than the button, such as Return below, has nothing to pass with.
        QVERIFY(!dialog->validate());
        accept(dialog);
        QTest::keyClick(dialog->holder(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(dialog->isEnabled(), ApiRig::WaitMs);
        // The fence comes before the count. A second request still on its way would otherwise be
        // missed, and the count of 1 would prove nothing.
        QVERIFY(m_rig.fence());
        QCOMPARE(m_rig.arrived(request, mark).size(), 1);
        if (kind != QLatin1String("anonymous")) {
            QCOMPARE(takeNotice(), QStringLiteral("Error happened"));
        }
        // With the notice gone, the same dialog object must be in front again, holding the title
        // as it was typed.
        QTRY_COMPARE(openDialog(), dialog);
        QCOMPARE(title->text(), QStringLiteral("Ward"));
        QVERIFY(dialog->validate());
        // A new mark leaves the refused request out, so the wait can be met only by the second
        // try.
        const int again = m_rig.mark();
        accept(dialog);
        QVERIFY(m_rig.waitFor(request, 1, again));
    }

    // The anonymous group: a private one from the first step, a public one with its link; the
    // answer registers the group and closes the dialog.
    void anonymousGroupIsCreated_data()
    {
        QTest::addColumn<bool>("isPublic");
        QTest::newRow("private") << false;
        QTest::newRow("public") << true;
    }

    void anonymousGroupIsCreated()
    {
        QFETCH(bool, isPublic);
        // The rows register 0x100000007 and 0x100000008, so the lookup at the end cannot find the
        // group of the row before.
        const qint64 id = isPublic ? GroupId + 1 : GroupId;
        auto answer = tl::Ptr<tl::anonymous::TL_createGroupAnonymousChatResponse>::create();
        // The answer holds a private group in both rows. What makes the public row public is
        // checked in the request alone.
        answer->anonChat = anonymousGroup(id, false);
        auto owner = tl::Ptr<tl::anonymous::TL_anonymousConversationParticipant>::create();
        auto participant = tl::Ptr<tl::TL_anonymousParticipantIdSelf>::create();
        participant->anonUserId = 77;
        owner->participantId = participant;
        owner->role = tl::Ptr<tl::TL_roleCreator>::create();
        answer->owner = owner;
        m_rig.fixtures->answer(tl::anonymous::TLPCreateGroupAnonymousChat::TypeId, answer);
        answerAliasChecks(m_rig.fixtures.get(), true);
        auto* dialog = new CreateAnonymousChatDialog();
        QPointer<Dialog> alive(dialog);
        show(dialog);
        QCOMPARE(dialog->title(), QStringLiteral("Create Anonymous Group"));
        QTest::keyClicks(dialog->titleInput(), QStringLiteral("Night shift"));
        // A title without the owner's name is not enough to go on.
        QVERIFY(!dialog->holder()->acceptButton()->isActive());
        QTest::keyClicks(dialog->ownerNameInput(), QStringLiteral("Host"));
        click(dialog->temporaryUsersBox());
        // Taken before the link step so that it covers both accepts of the public row: after the
        // first the count is still 0, after the second one request is awaited.
        const int mark = m_rig.mark();
        if (isPublic) {
            click(dialog->publicBox());
            accept(dialog);
            QCOMPARE(dialog->title(), QStringLiteral("Group Link"));
            QCOMPARE(m_rig.arrived(tl::anonymous::TLPCreateGroupAnonymousChat::TypeId, mark).size(), 0);
            typeAlias(dialog->linkInput(), dialog->checker(), QStringLiteral("night_shift"));
        }
        accept(dialog);
        QVERIFY(m_rig.waitFor(tl::anonymous::TLPCreateGroupAnonymousChat::TypeId, 1, mark));
        const auto sent = m_rig.arrived(tl::anonymous::TLPCreateGroupAnonymousChat::TypeId, mark).first();
        const auto request = readSent<tl::anonymous::TLPCreateGroupAnonymousChat>(sent);
        QVERIFY(bool(request.allowTempUsers));
        if (isPublic) {
            const auto* group =
                dynamic_cast<const tl::anonymous::TL_inputGroupAnonymousChatPublic*>(request.chat.data());
            QVERIFY(group);
            QCOMPARE(group->alias.toQString(), QStringLiteral("night_shift"));
            QCOMPARE(group->ownerName.toQString(), QStringLiteral("Host"));
        } else {
            QVERIFY(
                dynamic_cast<const tl::anonymous::TL_inputGroupAnonymousChatPrivate*>(request.chat.data()));
        }
        QTRY_VERIFY_WITH_TIMEOUT(closed(alive), ApiRig::WaitMs);
        QVERIFY(model()->anonymousChat(id) != nullptr);
    }

    // The listed channels load when the dialog shows; one listed twice shows once, and a click
    // opens its history. A flood wait is asked again only after the shared back-off, a few times,
    // and then said.
    void listedChannels()
    {
        auto answer = tl::Ptr<tl::conversation::TL_getListedChannelsResponse>::create();
        answer->channels.append(fixtures::readOnlyChannel(90));
        // The same channel a second time, to be folded into the single row expected below.
        answer->channels.append(fixtures::readOnlyChannel(90));
        m_rig.fixtures->answer(tl::conversation::TLPGetListedChannels::TypeId, answer);
        auto* dialog = new ListedChannelsDialog();
        QPointer<Dialog> alive(dialog);
        // Taken before show(), because showing the dialog is what starts the loading.
        int mark = m_rig.mark();
        show(dialog);
        QCOMPARE(dialog->title(), QStringLiteral("Listed Channels"));
        QVERIFY(m_rig.waitFor(tl::conversation::TLPGetListedChannels::TypeId, 1, mark));
        // waitFor() tells only that the request reached the server. The fence adds a round trip,
        // so that the channels have come back before the rows are counted without a further wait.
        QVERIFY(m_rig.fence());
        ListView* view = dialog->list()->listView();
        QCOMPARE(view->model()->rowCount(), 1);
        QCOMPARE(view->emptyText(), QStringLiteral("No channels found"));
        view->doItemsLayout();
        const QModelIndex row = view->model()->index(0, 0);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(row).center());
        // Only a click of the pointer over the list counts.
        QVERIFY(!closed(alive));
        view->setAttribute(Qt::WA_UnderMouse, true);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(row).center());
        QVERIFY(closed(alive));
        QCOMPARE(m_rig.active()->currentPeerId(), model()->channel(90)->peerId());

        auto* retrying = new ListedChannelsDialog();
        // Replaces the good answer before the second dialog shows, so that its first load fails
        // already.
        m_rig.fixtures->fail(tl::conversation::TLPGetListedChannels::TypeId,
                             fixtures::codeOf(tl::TL_errorBadRequestFloodWait20::TypeId));
        mark = m_rig.mark();
        show(retrying);
        // Each turn finds one more request and a running back-off: in turn 1 the first load has
        // failed, in turn 2 the first retry has. Stopping the timer and loading by hand takes the
        // place of the timeout, so the test need not sit through the waits.
        for (int attempt = 1; attempt <= ListedChannelsDialog::MaxRetries; ++attempt) {
            QVERIFY(
                QTest::qWaitFor([retrying] { return retrying->retryTimer()->isActive(); }, ApiRig::WaitMs));
            // Plenty of the wait must be left just after it began, which rules out a retry that
            // follows at once.
            QVERIFY(retrying->retryTimer()->remainingTime() > 15000);
            QCOMPARE(m_rig.arrived(tl::conversation::TLPGetListedChannels::TypeId, mark).size(), attempt);
            retrying->retryTimer()->stop();
            retrying->loadChannels();
        }
        QCOMPARE(takeNotice(), QStringLiteral("Failed to get listed channels"));
        // The first load plus one for each retry: if MaxRetries were 3, the loop would see 1, 2
        // and 3 requests, and its last loadChannels() would make the fourth. That failure brings
        // the notice and no new timer.
        QCOMPARE(m_rig.arrived(tl::conversation::TLPGetListedChannels::TypeId, mark).size(),
                 ListedChannelsDialog::MaxRetries + 1);
        QVERIFY(!retrying->retryTimer()->isActive());
    }

    // The name is the user's own at first; a public group is joined by its id, a private one by
    // its token.
    void joiningAnAnonymousGroup_data()
    {
        QTest::addColumn<bool>("isPublic");
        QTest::newRow("private, by token") << false;
        QTest::newRow("public, by id") << true;
    }

    void joiningAnAnonymousGroup()
    {
        QFETCH(bool, isPublic);
        const quint32 request = isPublic ? tl::anonymous::TLPJoinPublicAnonymousConversation::TypeId
                                         : tl::anonymous::TLPJoinAnonymousConversationByToken::TypeId;
        // The letter keeps this group apart from those of the other join tests, which add 'a' and
        // 'r'. With 'p' being 112 the id is 0x100000007 + 122 = 0x100000081, still wider than 32
        // bits.
        const qint64 id = GroupId + 10 + 'p';
        m_rig.fixtures->answer(request, tl::Ptr<tl::CVL_void>::create());
        QPointer<Dialog> alive;
        int mark = 0;
        acceptJoinAnonymousGroup(isPublic ? publicAnonymousGroup(id) : anonymousGroup(id, true), alive, mark);
        // A failed check inside the helper ends the helper only. Without this return the test
        // would go on with a null `alive` or a mark that was never taken.
        if (QTest::currentTestFailed()) {
            return;
        }
        QVERIFY(m_rig.waitFor(request, 1, mark));
        // The public request has 4 bytes of type, 8 of id and 8 of name, 20 in all; the private
        // one has 12 for the token in place of the id, 24 in all. A string takes a length byte and
        // padding to a multiple of four: "Nurse" is 1 + 5, padded to 8, and "night-token" is 1 +
        // 11 = 12.
        QCOMPARE(ApiRig::bytesOf(m_rig.arrived(request, mark).first(), isPublic ? 4 + 8 + 8 : 4 + 12 + 8),
                 wire::le32(request) + (isPublic ? wire::le64(quint64(id)) : wire::str("night-token")) +
                     wire::str("Nurse"));
        QTRY_VERIFY_WITH_TIMEOUT(closed(alive), ApiRig::WaitMs);
    }

    // A group the user cannot join is not asked for at all.
    void anAnonymousGroupOneIsInIsNotJoinedAgain()
    {
        QPointer<Dialog> alive;
        int mark = 0;
        // Here the user is the group's creator, so "Join" has to end in a notice.
        acceptJoinAnonymousGroup(anonymousGroup(GroupId + 10 + 'a', false), alive, mark);
        if (QTest::currentTestFailed()) {
            return;
        }
        QCOMPARE(takeNotice(), QStringLiteral("Unable to join this group"));
        QVERIFY(m_rig.fence());
        // The fence itself is the one request since the mark; a join sent by mistake would make it
        // two.
        QCOMPARE(m_rig.mark(), mark + 1);
    }

    // A refusal keeps the dialog.
    void aRefusedJoinKeepsTheAnonymousGroupsDialog()
    {
        const quint32 request = tl::anonymous::TLPJoinAnonymousConversationByToken::TypeId;
        m_rig.fixtures->fail(request, fixtures::codeOf(tl::TL_errorBadRequest::TypeId));
        QPointer<Dialog> alive;
        int mark = 0;
        acceptJoinAnonymousGroup(anonymousGroup(GroupId + 10 + 'r', true), alive, mark);
        if (QTest::currentTestFailed()) {
            return;
        }
        QVERIFY(m_rig.waitFor(request, 1, mark));
        QCOMPARE(ApiRig::bytesOf(m_rig.arrived(request, mark).first(), 4 + 12 + 8),
                 wire::le32(request) + wire::str("night-token") + wire::str("Nurse"));
        QCOMPARE(takeNotice(), QStringLiteral("An error occured. Please try again."));
        // The notice had been in front of the dialog; once it is closed the join dialog must be
        // back, enabled for another try.
        QTRY_COMPARE(openDialog(), alive.data());
        QVERIFY(alive->isEnabled());
    }

    // A call's invitation to an anonymous group: "Join" ends the current call and joins by the
    // token; the group's chat then opens, only the awaited chat counting, before and after "Join".
    void anAnonymousCallOpensItsChatOnceItArrives()
    {
        // Records what is asked of the calls as text; expectJoinSent() reads its first entry after
        // "Join". It must exist before the dialog is accepted.
        RecordingCallsManager calls;
        JoinAnonymousCallDialog* dialog = nullptr;
        QPointer<Dialog> alive;
        joinAnonymousCall(calls, 1, false, false, dialog, alive);
        if (QTest::currentTestFailed()) {
            return;
        }
        expectWaitingForTheChat(dialog, 1);
        if (QTest::currentTestFailed()) {
            return;
        }
        // Asking for the group's history with `true` plays the arrival of the awaited chat, as
        // anotherChatArrives() does for a foreign one. The dialog must close on this one.
        QVERIFY(model()->history(callGroup(1), true) != nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(closed(alive), ApiRig::WaitMs);
        QCOMPARE(m_rig.active()->currentPeerId(), callGroup(1));
    }

    // The group's history exists before the dialog opens, so no arrival is played here: the dialog
    // has to find the chat by itself once the join is answered.
    void anAnonymousCallOpensItsKnownChat()
    {
        RecordingCallsManager calls;
        JoinAnonymousCallDialog* dialog = nullptr;
        QPointer<Dialog> alive;
        joinAnonymousCall(calls, 2, true, false, dialog, alive);
        if (QTest::currentTestFailed()) {
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(closed(alive), ApiRig::WaitMs);
        QCOMPARE(m_rig.active()->currentPeerId(), callGroup(2));
    }

    // The join itself succeeds, but the chat never comes. Unlike after a refused join, the dialog
    // closes once the notice has been shown.
    void anAnonymousCallWhoseChatIsLateIsNotJoined()
    {
        RecordingCallsManager calls;
        JoinAnonymousCallDialog* dialog = nullptr;
        QPointer<Dialog> alive;
        joinAnonymousCall(calls, 3, false, false, dialog, alive);
        if (QTest::currentTestFailed()) {
            return;
        }
        expectWaitingForTheChat(dialog, 3);
        if (QTest::currentTestFailed()) {
            return;
        }
        dialog->chatWait().stop();
        // The timeout signal is called by name and directly, so whatever is connected to it has
        // run when the call returns. The timer was stopped first, so the real timeout cannot
        // follow.
        QMetaObject::invokeMethod(&dialog->chatWait(), "timeout", Qt::DirectConnection);
        QCOMPARE(takeNotice(), QStringLiteral("Unable to join meeting call"));
        QTRY_VERIFY(closed(alive));
    }

    // The server refuses the join, so there is no chat to wait for: the dialog stays and is
    // enabled again.
    void aRefusedAnonymousCallKeepsTheDialog()
    {
        RecordingCallsManager calls;
        JoinAnonymousCallDialog* dialog = nullptr;
        QPointer<Dialog> alive;
        joinAnonymousCall(calls, 4, false, true, dialog, alive);
        if (QTest::currentTestFailed()) {
            return;
        }
        QCOMPARE(takeNotice(), QStringLiteral("An error occured. Please try again."));
        QTRY_COMPARE(openDialog(), dialog);
        QVERIFY(dialog->isEnabled());
    }

private:
    // A public anonymous group the user is outside of.
    static tl::Ptr<tl::anonymous::TLAnonymousChat> publicAnonymousGroup(qint64 id)
    {
        auto chat = tl::Ptr<tl::anonymous::TL_anonymousChatGroupPublic>::create();
        chat->id = id;
        chat->title = QStringLiteral("Open night");
        chat->version = 1;
        chat->photo = tl::Ptr<tl::TL_photoEmpty>::create();
        chat->role = tl::Ptr<tl::TL_roleOutsider>::create();
        chat->state = tl::Ptr<tl::anonymous::TL_anonymousChatStateNormal>::create();
        // A public group has an alias where the private one has a token, so the join has to go by
        // the id.
        chat->alias = QStringLiteral("open_night");
        chat->regularWritePolicy = tl::Ptr<tl::messages::TL_writePolicyAlwaysAllowed>::create();
        return chat;
    }

    // The group registered and its join dialog opened, which starts with the user's own name and
    // is accepted under another: the dialog in `alive`, the rig's mark before "Join" in `mark`.
    void acceptJoinAnonymousGroup(const tl::Ptr<tl::anonymous::TLAnonymousChat>& object,
                                  QPointer<Dialog>& alive, int& mark)
    {
        // The user is registered anew with a first name only. The model outlives the cases, and
        // joinAnonymousCall() gives the same id 42 a last name, which would otherwise show up in
        // the expected "Dana".
        auto self = tl::Ptr<tl::TL_userSelf>::create();
        self->id = 42;
        self->firstName = QStringLiteral("Dana");
        model()->addUser(self, true);
        base::anonymous::CVAnonymousChat* chat = model()->addAnonymousChat(object);
        QVERIFY(chat);
        UiFacade::instance()->showJoinAnonymousChatDialog(chat);
        auto* dialog = qobject_cast<JoinAnonymousChatDialog*>(openDialog());
        QVERIFY(dialog);
        // Handed out as soon as the dialog is known, since the caller watches its closing after
        // this helper has returned.
        alive = dialog;
        QCOMPARE(dialog->title(), QStringLiteral("Join the anonymous group"));
        QCOMPARE(dialog->nameInput()->text(), QStringLiteral("Dana"));
        // Emptying the field checks that a name is required, and also clears the way for the new
        // one, which would otherwise be typed after "Dana".
        dialog->nameInput()->clear();
        QVERIFY(!dialog->holder()->acceptButton()->isActive());
        QTest::keyClicks(dialog->nameInput(), QStringLiteral("Nurse"));
        // Nothing is awaited after this accept: the callers expect different outcomes and do their
        // own waiting from this mark.
        mark = m_rig.mark();
        accept(dialog);
    }

    // Another chat that arrives while a dialog waits for its own.
    bool anotherChatArrives(qint32 chatId)
    {
        // Registering the chat is not enough for an arrival; asking for its history with `true` is
        // the second half. The result is returned so that the caller's own check can fail.
        model()->addChat(fixtures::publicChat(chatId));
        return model()->history(base::PeerId(base::PeerId::Chat, chatId), true) != nullptr;
    }

    // The anonymous group of case `n`: each case its own group and chats, as the registry lives
    // across the cases.
    static base::PeerId callGroup(int n)
    {
        // Cases 1 to 4 give GroupId + 41 to GroupId + 44, clear of the ids the creation and join
        // tests use.
        return base::PeerId(base::PeerId::AnonymousChat, GroupId + 40 + n);
    }

    // The invitation to the call of the group of case `n`, whose chat is open already when
    // `known`, accepted in its dialog under a typed name after another chat arrived: a running
    // call is left and the join is sent, refused when `refused`. The dialog in `dialog`, guarded
    // by `alive`.
    void joinAnonymousCall(RecordingCallsManager& calls, int n, bool known, bool refused,
                           JoinAnonymousCallDialog*& dialog, QPointer<Dialog>& alive)
    {
        // A last name is given here, so the dialog must offer the full "Dana Reyes".
        auto self = tl::Ptr<tl::TL_userSelf>::create();
        self->id = 42;
        self->firstName = QStringLiteral("Dana");
        self->lastName = QStringLiteral("Reyes");
        model()->addUser(self, true);
        const base::PeerId group = callGroup(n);
        const qint64 id = group.id;
        // The group is known to the model in each case; what `known` adds is its history, the sign
        // that its chat is open.
        model()->addAnonymousChat(anonymousGroup(id, true));
        if (known) {
            QVERIFY(model()->history(group, true) != nullptr);
        }
        tl::conversation::TL_conferenceCallInvitationTokenInfo object;
        auto peer = tl::Ptr<tl::calls::conference::TL_conferencePeerAnonymousChat>::create();
        peer->anonChatId = id;
        object.peer = peer;
        object.chatTitle = QStringLiteral("Night shift");
        // The invitation's token differs from the group's own "night-token", so the bytes checked
        // later show which of the two was sent.
        const auto invitation = base::InvitationInfo::fromTokenInfo(QStringLiteral("call-token"), object);
        const quint32 join = tl::anonymous::TLPJoinAnonymousConversationByToken::TypeId;
        if (refused) {
            m_rig.fixtures->fail(join, fixtures::codeOf(tl::TL_errorBadRequest::TypeId));
        } else {
            m_rig.fixtures->answer(join, tl::Ptr<tl::CVL_void>::create());
        }
        // An empty list of conference calls, for a dialog or model that asks for them.
        m_rig.fixtures->answer(tl::calls::conference::TLPGetConferenceCalls::TypeId,
                               tl::Ptr<tl::calls::conference::TL_getConferenceCallsResponse>::create());
        dialog = new JoinAnonymousCallDialog(invitation, m_rig.active());
        // Set before the dialog is shown, so the caller can follow it from then on.
        alive = dialog;
        show(dialog);
        // Gives chats 901 to 904 for the arrival before "Join"; the one after it uses 950 + n, so
        // the second arrival is a new chat and not one already registered.
        expectJoinSent(calls, dialog, 900 + n);
    }

    // Checks the dialog's first state, then presses "Join" and checks what that set off, up to the
    // request's arrival. How the answer is taken is left to the test.
    void expectJoinSent(RecordingCallsManager& calls, JoinAnonymousCallDialog* dialog, qint32 otherChat)
    {
        QCOMPARE(dialog->title(), QStringLiteral("Join the anonymous call"));
        QCOMPARE(dialog->acceptText(), QStringLiteral("Join"));
        QCOMPARE(dialog->nameInput()->text(), QStringLiteral("Dana Reyes"));
        // Another chat arriving before "Join" leaves the dialog alone.
        QVERIFY(anotherChatArrives(otherChat));
        QCOMPARE(openDialog(), dialog);
        dialog->nameInput()->clear();
        QVERIFY(!dialog->holder()->acceptButton()->isActive());
        QTest::keyClicks(dialog->nameInput(), QStringLiteral("Night nurse"));
        const quint32 join = tl::anonymous::TLPJoinAnonymousConversationByToken::TypeId;
        const int mark = m_rig.mark();
        accept(dialog);
        // A running call is left, not ended for everybody: it may be a meeting of others.
        QCOMPARE(calls.calls.value(0), QStringLiteral("drop call 1"));
        QVERIFY(m_rig.waitFor(join, 1, mark));
        // 4 bytes of type, then 12 for each string: "call-token" is 1 + 10, padded to 12, and
        // "Night nurse" is 1 + 11 = 12.
        QCOMPARE(ApiRig::bytesOf(m_rig.arrived(join, mark).first(), 4 + 12 + 12),
                 wire::le32(join) + wire::str("call-token") + wire::str("Night nurse"));
    }

    // After "Join" the dialog waits, disabled, for the group's chat; another chat does not end it.
    void expectWaitingForTheChat(JoinAnonymousCallDialog* dialog, int n)
    {
        // The wait begins only after the join has been answered, hence the retrying check. Once it
        // runs, a foreign chat must leave the timer going and the dialog in front.
        QTRY_VERIFY_WITH_TIMEOUT(dialog->chatWait().isActive(), ApiRig::WaitMs);
        QVERIFY(anotherChatArrives(950 + n));
        QVERIFY(dialog->chatWait().isActive());
        QCOMPARE(openDialog(), dialog);
        QVERIFY(!dialog->isEnabled());
    }
};

// Supplies main() with a QApplication and runs the private slots above. The moc output is included
// after it because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TestCreationDialogs)
#include "tst_creationdialogs.moc"
