// The chat view's pop-ups in a shown main window against the loopback back end: the composer's
// attachments menu, emoji selector, GIF browser and completions, the title bar's members list and
// search, and their closing on a peer change and in the call screen's chat panel.
#include "base/context/contextmodel.h"
#include "base/context/filedialogs.h"
#include "base/files/filetasksmanager.h"
#include "base/history/history.h"
#include "base/objects/cvchat.h"
#include "base/objects/cvuser.h"
#include "devserver/files/uploadstore.h"
#include "gui/calls/callchatpanel.h"
#include "gui/drawing/painterwidget.h"
#include "gui/emoji/emojilist.h"
#include "gui/emoji/recentemoji.h"
#include "gui/history/attachmentsmenu.h"
#include "gui/history/autocompletelist.h"
#include "gui/history/chatmembersselector.h"
#include "gui/history/composerpopups.h"
#include "gui/history/emojicollectionwidget.h"
#include "gui/history/emojicontent.h"
#include "gui/history/emojiselector.h"
#include "gui/history/giphybrowser.h"
#include "gui/history/giphybrowsercontent.h"
#include "gui/history/historytitlebar.h"
#include "gui/history/historyview.h"
#include "gui/history/messageinput.h"
#include "gui/media/screenshoteditwindow.h"
#include "gui/media/screenshottimerpopup.h"
#include "gui/screens/mainscreen.h"
#include "gui/screens/mainwindow.h"
#include "gui/screens/pages/chatspage.h"
#include "gui/screens/uifacade.h"
#include "gui/screens/userslist.h"
#include "gui/widgets/flatbutton.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/listview.h"
#include "gui/widgets/textinput.h"
#include "models/installcontextmodels.h"
#include "tests/base/api/apirig.h"
#include "tests/base/context/controllerfixtures.h"
#include "tests/base/support/schemausers.h"
#include "tests/gui/accessibleevents.h"
#include "tests/gui/animationclock.h"
#include "tests/gui/widgetfixture.h"
#include "tl/generated/bot.h"
#include "tl/generated/gif.h"
#include "tl/generated/messages.h"
#include "tl/generated/tl.h"

#include <QAccessible>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace cvd;
using namespace cvd::gui;
using base::History;
using base::PeerId;

namespace {

// Both users are added once in initTestCase() and shared by the tests. The members that
// groupChat() adds have the ids 60 to 62 and so do not collide with them.
constexpr qint32 BotId = 50;
constexpr qint32 UserId = 51;

// The file picker keeps what it was asked and the callback, which the test answers.
class PickerDialogs : public base::FileDialogs
{
public:
    // Does not call back at once. A test can therefore change the open chat between the question
    // and the answer, and it notes the title and the filter as one string, such as "Select
    // photos|Photos (...)".
    void selectFiles(const QString& filter, std::function<void(const QStringList&)> chosen,
                     const QString& title) override
    {
        asked = title + QLatin1Char('|') + filter;
        pending = std::move(chosen);
    }
    // This and the next picker drop their callback unanswered, so a caller waits as if the dialog
    // were still open.
    void selectFile(const QString&, std::function<void(const QString&)>) override {}
    void selectSaveFile(const QString&, const QString&, std::function<void(const QString&)>) override {}

    QString asked;
    std::function<void(const QStringList&)> pending;
};

} // namespace

// All tests share one rig, one main window and one history view, and so also the composer's text
// and the pop-ups. Each test therefore starts with open(), and those that type clear the composer
// first.
class TestComposerPopups : public QObject
{
    Q_OBJECT

    ApiRig m_rig;
    AnimationClock m_clock;
    PickerDialogs m_picker;
    QTemporaryDir m_dir;
    std::unique_ptr<devserver::UploadStore> m_uploads;
    // Counts up from 300 so that each group chat has an id of its own. Opening a new one is then a
    // real change of peer, which the tests on closing boxes and dropping files rely on.
    qint32 m_nextChat = 300;

    base::Context* context() { return m_rig.active(); }
    base::ContextModel* model() { return context()->model(); }

    // Also used again and again for the same person, so several tests work on one peer's history;
    // only group chats are new each time.
    History* listed(const PeerId& peer)
    {
        History* history = model()->history(peer, true);
        history->addToDialogs();
        return history;
    }

    // A group chat of the user with three members.
    History* groupChat()
    {
        const qint32 id = m_nextChat++;
        base::CVChat* chat = model()->addChat(fixtures::publicChat(id));
        for (qint32 user = 60; user < 63; ++user) {
            base::CVUser* member = model()->addUser(fixtures::user(user), true);
            // The aliases are ann60, ann61 and ann62, which share the start "ann6" that the
            // completion test types.
            member->setAlias(QStringLiteral("ann%1").arg(user));
            chat->addMember(member, 0, true);
        }
        return listed(PeerId(PeerId::Chat, id));
    }

    // Shows the chat in the main window and returns its view with no pop-up open. It returns null
    // on failure rather than using QVERIFY, whose plain return does not compile in a function with
    // a result; callers check the pointer.
    HistoryView* open(History* history)
    {
        UiFacade* facade = UiFacade::instance();
        // The first test that gets here creates the window and later ones reuse it, so the tests
        // can also run singly. cleanupTestCase() destroys it.
        if (facade->mainWindow() == nullptr) {
            if (!facade->createMainWindow()) {
                return nullptr;
            }
            facade->mainWindow()->resize(900, 640);
            facade->mainWindow()->show();
        }
        facade->showPeerHistory(history->peer());
        m_clock.settle();
        auto* window = qobject_cast<MainWindow*>(facade->mainWindow());
        auto* view = window != nullptr && window->mainScreen() != nullptr
                         ? qobject_cast<HistoryView*>(window->mainScreen()->view(ViewId::History))
                         : nullptr;
        // Comparing the history catches a view that exists but still shows the chat of the
        // previous test.
        if (view == nullptr || view->history() != history) {
            return nullptr;
        }
        // What an earlier test left open goes, as when the pointer moves on.
        view->hidePopups();
        // Closing may be animated, so the clock settles once more; otherwise a following check
        // that a box is hidden could see it on its way out.
        m_clock.settle();
        return view;
    }

    // The cast fits the composer made by the factory that initTestCase() sets, and would give null
    // for another kind of widget.
    static MessageInput* composer(HistoryView* view)
    {
        return qobject_cast<MessageInput*>(view->messageInput());
    }

    // A box's top-left corner in the view's coordinates.
    static QPoint inView(const HistoryView* view, const QWidget* box)
    {
        // Goes through global coordinates because a box need not be a child of the view: the emoji
        // selector and the attachments menu belong to the main screen.
        return view->mapFromGlobal(box->mapToGlobal(QPoint(0, 0)));
    }

    // The edit window is opened by the program and no accessor for it is used here, so it is
    // looked up among the top-level widgets. A hidden one is skipped, so null also means closed
    // but not yet deleted.
    static ScreenshotEditWindow* editWindow()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<ScreenshotEditWindow*>(widget);
                window != nullptr && window->isVisible()) {
                return window;
            }
        }
        return nullptr;
    }

    // A picture of the window for a person to look at, where CVD_SCREENSHOTS names a folder.
    static void shoot(QWidget* widget, const char* name)
    {
        const QString folder = qEnvironmentVariable("CVD_SCREENSHOTS");
        if (!folder.isEmpty()) {
            widget->window()->grab().save(folder + QStringLiteral("/%1.png").arg(QLatin1String(name)));
        }
    }

private slots:
    // The order matters: the rig runs before the upload store is built on its fixtures, and the
    // factories and the file picker are in place before the first open() creates the window that
    // uses them.
    void initTestCase()
    {
        widgetfixture::loadStyle();
        buildEmojiList();
        initRecentEmoji(QByteArray());
        QVERIFY(m_dir.isValid());
        installContextModels();
        QVERIFY(m_rig.start());
        m_uploads = std::make_unique<devserver::UploadStore>(m_rig.fixtures.get());
        m_uploads->checkSentMessages(m_rig.fixtures.get(), tl::Ptr<tl::CVL_void>::create());
        m_rig.fixtures->answer(tl::messages::TLPSetTyping::TypeId, tl::Ptr<tl::CVL_void>::create());
        // Both searches are answered with a result that has nothing filled in, so the GIF tests
        // can check the request, the box and the focus, but not pictures.
        for (const quint32 search :
             {tl::gif::TLPSearchGifs::TypeId, tl::gif::TLPSearchTrendingGifs::TypeId}) {
            m_rig.fixtures->answer(search, tl::Ptr<tl::gif::TL_foundGifs>::create());
        }
        // The picker is a member of this class and is handed over as a plain pointer, which
        // cleanupTestCase() takes back.
        base::FileDialogs::setInstance(&m_picker);
        MainScreen::setViewFactory(ViewId::History,
                                   [](MainScreen* screen) { return new HistoryView(screen); });
        // The title bar gets a function instead of a history, because the same view goes on to
        // show other chats; asking at each call yields the one shown then.
        HistoryView::setTitleBarFactory([](HistoryView* view) {
            return new HistoryTitleBar(view, view->context(), view->mainScreen() == nullptr,
                                       [view] { return view->history(); });
        });
        HistoryView::setMessageInputFactory(
            [](HistoryView* view) { return new MessageInput(view, view->context()); });
        MainScreen::setPageFactory(PageId::Chats,
                                   [](MainScreen* screen) { return new PageChats(screen, false); });
        model()->addUser(schemaStartedBot(BotId, {"stop", "start", "help"}), true);
        model()->addUser(fixtures::user(UserId), true);
    }

    // The windows go first, while the services, factories and the rig they use still exist. The
    // rig is then stopped before the upload store is released.
    void cleanupTestCase()
    {
        UiFacade::instance()->destroyWindows();
        FileTasksManager::deleteInstance();
        base::FileDialogs::setInstance(nullptr);
        MainScreen::setViewFactory(ViewId::History, {});
        HistoryView::setTitleBarFactory({});
        HistoryView::setMessageInputFactory({});
        MainScreen::setPageFactory(PageId::Chats, {});
        m_rig.stop();
        m_uploads.reset();
    }

    // Each box opens while the pointer is on its button, above the composer and on the window,
    // closes a moment after the pointer leaves, and closes at once when another chat opens.
    void boxesOpenAboveTheComposer_data()
    {
        QTest::addColumn<bool>("emoji");
        QTest::newRow("attachments") << false;
        QTest::newRow("emoji") << true;
    }

    void boxesOpenAboveTheComposer()
    {
        QFETCH(bool, emoji);
        HistoryView* view = open(groupChat());
        QVERIFY(view);
        MessageInput* input = composer(view);
        ComposerPopups* popups = input->popups();
        QVERIFY(popups);
        // The two boxes have different classes, and the conditional needs one common type, so one
        // side is cast to their base and the other converts by itself.
        ToolBox* box = emoji ? static_cast<ToolBox*>(popups->emojiSelector()) : popups->attachmentsMenu();
        QCOMPARE(box->parentWidget(), view->mainScreen());
        QVERIFY(!box->isVisible());

        // The button's signal is sent directly, which spares the test from moving a real pointer.
        emit(emoji ? input->emojiButtonEnter() : input->attachmentButtonEnter());
        m_clock.settle();
        QVERIFY(box->isVisible());
        // Both boxes reach a little over the composer's top edge. With the composer at y 500 and a
        // box 300 high, the emoji selector starts at 216 and ends 16 pixels into the composer,
        // flush with the view's right edge; the attachments menu starts at 208, overlaps by 8 and
        // stands 5 from the left.
        const QPoint expected = emoji ? QPoint(view->width() - box->width(), input->y() + 16 - box->height())
                                      : QPoint(5, input->y() + 8 - box->height());
        QCOMPARE(inView(view, box), expected);
        shoot(view, emoji ? "emoji_selector" : "attachments_menu");

        emit(emoji ? input->emojiButtonLeave() : input->attachmentButtonLeave());
        QVERIFY(box->isHideTimerActive());
        QCOMPARE(box->hideTimerInterval(), ComposerPopups::HideMs);
        // Entering again must cancel the pending hide. It also matters for the next step: with no
        // timer running, only the change of chat can close the box.
        emit(emoji ? input->emojiButtonEnter() : input->attachmentButtonEnter());
        QVERIFY(!box->isHideTimerActive());

        QVERIFY(open(groupChat()));
        m_clock.settle();
        QVERIFY(!box->isVisible());
    }

    // Pressing the emoji button (here as a screen reader does) opens the selector with the focus
    // in it; Escape closes it and gives the composer the focus back.
    void aPressOpensTheEmojis()
    {
        HistoryView* view = open(listed(PeerId(PeerId::User, UserId)));
        QVERIFY(view);
        // A widget has the focus only in an active window, so without this wait the hasFocus()
        // checks below would fail however the selector behaves.
        view->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(view->window()));
        MessageInput* input = composer(view);
        EmojiSelector* selector = input->popups()->emojiSelector();
        IconButton* button = nullptr;
        // The button is found by the name that assistive tools read, so the test also fails if
        // that name is lost or changed.
        for (IconButton* candidate : input->findChildren<IconButton*>()) {
            if (candidate->accessibleName() == QStringLiteral("Emoji")) {
                button = candidate;
            }
        }
        QVERIFY(button);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
        QVERIFY(accessible && accessible->actionInterface());
        // The press comes without any pointer entering the button, so the selector has to open
        // through the press alone and not through the hover signal the other tests send.
        accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        m_clock.settle();
        QVERIFY(selector->isVisible());
        QVERIFY(selector->hasFocus());
        QTest::keyClick(selector, Qt::Key_Escape);
        m_clock.settle();
        QVERIFY(!selector->isVisible());
        QVERIFY(input->textInput()->hasFocus());
    }

    // A click on an emoji of the selector types it into the composer.
    void aPickedEmojiIsTyped()
    {
        HistoryView* view = open(listed(PeerId(PeerId::User, UserId)));
        QVERIFY(view);
        MessageInput* input = composer(view);
        EmojiSelector* selector = input->popups()->emojiSelector();
        emit input->emojiButtonEnter();
        m_clock.settle();
        QSignalSpy picked(selector, &EmojiSelector::emojiSelected);
        // value(0) gives null for an empty list, so a selector without sections fails the next
        // check and does not crash the test.
        EmojiCollectionWidget* people = selector->content()->sections().value(0);
        QVERIFY(people);
        const int c = EmojiCollectionWidget::cellSize();
        // The point is the middle of the first column, one cell height further down than the
        // middle of the first row. With cells of 32 it is (16, 48).
        QTest::mouseClick(people, Qt::LeftButton, {}, QPoint(c / 2, c + c / 2));
        QCOMPARE(picked.size(), 1);
        const auto* entry = picked.first().first().value<const EmojiEntry*>();
        QVERIFY(entry);
        // The whole text is compared, so the composer has to be empty when this test starts.
        QCOMPARE(input->plainText(), entry->text);
    }

    // "@gif " and a query open the browser above the composer and search; the chat then ignores
    // the pointer; dropping the command lets the browser go.
    void theGifCommandOpensTheBrowser()
    {
        HistoryView* view = open(listed(PeerId(PeerId::User, UserId)));
        QVERIFY(view);
        MessageInput* input = composer(view);
        // The composer may still hold what another test typed, and the command is expected to
        // stand at its start.
        input->clear();
        GiphyBrowser* browser = input->popups()->giphyBrowser();
        QVERIFY(!view->isGiphyBrowserVisible());
        // Remembers how far the rig's traffic has come, so that the wait below counts only a
        // search sent by this typing and not one from another test.
        const int mark = m_rig.mark();
        QTest::keyClicks(input->textInput(), QStringLiteral("@gif cats"));
        m_clock.settle();
        QVERIFY(browser->isVisible());
        QVERIFY(view->isGiphyBrowserVisible());
        // The browser stands 10 from the view's left edge and, like the attachments menu, reaches
        // 8 pixels into the composer.
        QCOMPARE(inView(view, browser), QPoint(10, input->y() + 8 - browser->height()));
        QVERIFY(m_rig.waitFor(tl::gif::TLPSearchGifs::TypeId, 1, mark));
        shoot(view, "gif_browser");

        input->textInput()->selectAll();
        // Removing the text does not close the browser at once but starts the same delay as a
        // pointer that leaves. The test checks the timer and then closes the box itself instead of
        // waiting.
        QTest::keyClick(input->textInput(), Qt::Key_Backspace);
        QVERIFY(browser->isHideTimerActive());
        QCOMPARE(browser->hideTimerInterval(), ComposerPopups::HideMs);
        view->hidePopups();
        m_clock.settle();
        QVERIFY(!view->isGiphyBrowserVisible());
    }

    // After a GIF went from the browser and the focus left the composer (to a dialog, another
    // control), a click on the composer gives it back, as a user and a screen reader see it.
    void aClickGivesTheComposerTheFocus()
    {
        HistoryView* view = open(listed(PeerId(PeerId::User, UserId)));
        QVERIFY(view);
        MessageInput* input = composer(view);
        input->clear();
        QWidget* window = view->window();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        TextInput* text = input->textInput();
        QTest::keyClicks(text, QStringLiteral("@gif cats"));
        m_clock.settle();
        GiphyBrowser* browser = input->popups()->giphyBrowser();
        QVERIFY(browser->isVisible());
        QWidget* grid = browser->content();
        QTest::mouseClick(grid, Qt::LeftButton, {}, grid->rect().center());
        // Text, pop-ups and focus are all cleared before the click under test, so that nothing but
        // that click can bring the focus back.
        input->clear();
        view->hidePopups();
        m_clock.settle();
        text->clearFocus();

        // Made after the focus was cleared, so that the focus events looked at below come from the
        // click.
        AccessibleEvents events;
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(text);
        QVERIFY(a->state().focusable);
        // Mouse events of a scrolling text widget arrive at its viewport, while the focus belongs
        // to the widget itself; hence the click on one and the checks on the other.
        QTest::mouseClick(text->viewport(), Qt::LeftButton, {}, text->viewport()->rect().center());
        QVERIFY(text->hasFocus());
        QVERIFY(a->state().focused);
        const QList<AccessibleEvents::Sent> focus = events.of(QAccessible::Focus);
        QVERIFY(!focus.isEmpty());
        // More than one focus event may be sent on the way, and the last tells a screen reader
        // where the focus ended up.
        QCOMPARE(focus.last().object, text);
        QCOMPARE(focus.last().name, QStringLiteral("Message"));
    }

    // A bot's commands and a group chat's members are offered right above the composer as the
    // token is typed; Return picks the first and completes the token. A person's chat offers none.
    void tokensAreCompleted_data()
    {
        // 0 stands for the bot, 1 for the person and 2 for a new group chat. An empty completion
        // means that nothing is to be offered.
        QTest::addColumn<int>("chat");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("completed");
        // "/st" fits both "/start" and "/stop", and the first is taken. A space follows so that
        // typing can go on.
        QTest::newRow("bot command") << 0 << "/st"
                                     << "/start ";
        // Only the token is replaced: "hi " stays, and of the three members that fit "@ann6" the
        // first, ann60, is taken.
        QTest::newRow("member") << 2 << "hi @ann6"
                                << "hi @ann60 ";
        QTest::newRow("person") << 1 << "/st" << QString();
    }

    void tokensAreCompleted()
    {
        QFETCH(int, chat);
        QFETCH(QString, typed);
        QFETCH(QString, completed);
        History* history = chat == 2 ? groupChat() : listed(PeerId(PeerId::User, chat == 0 ? BotId : UserId));
        HistoryView* view = open(history);
        QVERIFY(view);
        MessageInput* input = composer(view);
        input->clear();
        AutocompleteList* list = input->popups()->autocompleteList();
        QCOMPARE(list->parentWidget(), view);
        QVERIFY(!list->isVisible());
        QTest::keyClicks(input->textInput(), typed);
        // The list is filled or left empty as soon as the token is typed, so this needs no wait.
        // Only its appearance is delayed, by its visibility timer.
        QCOMPARE(list->isEmpty(), completed.isEmpty());
        if (completed.isEmpty()) {
            return;
        }
        QVERIFY(QTest::qWaitFor([&] { return list->isVisible(); }, ApiRig::WaitMs));
        m_clock.settle();
        // The list leaves free the view's first pixel column and one row above the composer. In a
        // view 600 wide with the composer at 500 and a list 81 high, it is QRect(1, 418, 599, 81):
        // its last row is 498 and row 499 stays free.
        QCOMPARE(list->geometry(),
                 QRect(1, input->y() - list->height() - 1, view->width() - 1, list->height()));
        // The view's left edge runs on beside the list as beside the composer.
        const QImage drawn = view->grab().toImage();
        // Column 0 is the one the list leaves free, so its colour halfway down the list has to
        // match its colour beside the composer.
        QCOMPARE(drawn.pixelColor(0, list->y() + list->height() / 2), drawn.pixelColor(0, input->y() + 2));
        shoot(view, chat == 0 ? "commands" : "mentions");
        // Sent to the composer, which keeps the focus; the list takes the key from there, so no
        // line break ends up in the text.
        QTest::keyClick(input->textInput(), Qt::Key_Return);
        QCOMPARE(input->plainText(), completed);
        // The completed token is no longer being typed, so the list has to be empty again and a
        // further Return is not taken for a pick.
        QVERIFY(list->isEmpty());
    }

    // Resting on a group chat's status line drops its members below the title bar; a chat with one
    // person has none to show.
    void membersDropBelowTheTitleBar_data()
    {
        QTest::addColumn<bool>("group");
        QTest::newRow("group chat") << true;
        QTest::newRow("person") << false;
    }

    void membersDropBelowTheTitleBar()
    {
        QFETCH(bool, group);
        History* history = group ? groupChat() : listed(PeerId(PeerId::User, UserId));
        HistoryView* view = open(history);
        QVERIFY(view);
        ChatMembersSelector* members = view->membersList();
        // The signal stands for the pointer resting on the status line. For a person it is sent as
        // well, and the list then has to stay hidden.
        emit view->titleBar()->peerDetailsRequested();
        m_clock.settle();
        QCOMPARE(members->isVisible(), group);
        if (!group) {
            return;
        }
        // bottomLeft() of a QRect is the last row inside it. For a bar at the top with a height of
        // 50 it is y 49, so the list starts at 54 and 5 from the bar's left edge.
        QCOMPARE(members->pos(), view->titleBar()->geometry().bottomLeft() + QPoint(5, 5));
        QCOMPARE(members->conversation(), history->peer());
        QCOMPARE(members->contentHeight(), 3 * ChatMembersSelector::RowHeight);
        QCOMPARE(members->list()->listView()->model()->rowCount(), 3);
        shoot(view, "members");
        emit view->titleBar()->peerDetailsHidden();
        // As with the composer's boxes, leaving only starts a timer, but the delay is the view's
        // own and not ComposerPopups::HideMs.
        QVERIFY(members->isHideTimerActive());
        QCOMPARE(members->hideTimerInterval(), HistoryView::PeerDetailsHideMs);
    }

    // The title bar's search looks in the open chat's messages on the chats page; again, it ends.
    void theSearchLooksInTheOpenChat()
    {
        History* history = listed(PeerId(PeerId::User, UserId));
        HistoryView* view = open(history);
        QVERIFY(view);
        auto* chats = qobject_cast<PageChats*>(view->mainScreen()->chatsPage());
        QVERIFY(chats);
        auto* bar = qobject_cast<HistoryTitleBar*>(view->titleBar());
        // Only the signal is sent and the button itself is not clicked. Its checked state
        // therefore has to follow from the search being on or off, not from the click.
        emit bar->searchClicked();
        QCOMPARE(chats->searchMode(), int(PageChats::ChatMessagesSearch));
        QVERIFY(bar->button(HistoryTitleBar::Search)->isChecked());
        emit bar->searchClicked();
        QCOMPARE(chats->searchMode(), int(PageChats::NoSearch));
        QVERIFY(!bar->button(HistoryTitleBar::Search)->isChecked());
    }

    // The attach button and the menu's entries pick files that go up to the chat shown when the
    // picker opened; once another chat shows they are dropped.
    void pickedFilesGoToTheirChat_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<bool>("switchChat");
        const QString all = QStringLiteral("|All files (*.*)");
        // -1 means the attach button and no menu entry. It asks without a title, so nothing stands
        // before the first bar, and it offers photos as a second filter.
        QTest::newRow("attach button")
            << -1 << "|All files (*.*);;Photos (*.jpg *.jpeg *.png *.bmp)" << false;
        QTest::newRow("file") << int(AttachmentsMenu::File) << all << false;
        QTest::newRow("report") << int(AttachmentsMenu::Report) << all << false;
        // This row also changes the chat, so it checks the title and the filter but no upload.
        QTest::newRow("photo") << int(AttachmentsMenu::Photo)
                               << "Select photos|Photos (*.jpg *.jpeg *.png *.bmp)" << true;
        QTest::newRow("another chat meanwhile") << int(AttachmentsMenu::File) << all << true;
    }

    void pickedFilesGoToTheirChat()
    {
        QFETCH(int, entry);
        QFETCH(QString, asked);
        QFETCH(bool, switchChat);
        // The name is built from the row's tag, "attach button" giving "notes-attach-button.txt".
        // Each row thus has a name of its own, by which its message can be told from the others.
        const QString name = QStringLiteral("notes-%1.txt").arg(QTest::currentDataTag()).replace(' ', '-');
        const QString path = m_dir.filePath(name);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("minutes of the meeting") > 0);
        file.close();
        HistoryView* view = open(groupChat());
        QVERIFY(view);
        MessageInput* input = composer(view);
        // Clears the callback of the previous row, so that the check below proves that this row
        // asked for files.
        m_picker.pending = nullptr;
        if (entry < 0) {
            emit input->attachmentButtonClicked();
        } else {
            emit input->popups()->attachmentsMenu()->itemSelected(entry);
        }
        QCOMPARE(m_picker.asked, asked);
        QVERIFY(m_picker.pending);
        // The change comes after the picker was asked and before it answers, which is the moment
        // the rule about another chat is for.
        if (switchChat) {
            QVERIFY(open(groupChat()));
        }
        // Both the spy and the mark are set before the picker answers, so that they catch just
        // what this answer causes. The count is checked at once, with no wait, so the files have
        // to be queued within the callback.
        QSignalSpy queued(FileTasksManager::instance(), &FileTasksManager::havePendingTasks);
        const int mark = m_rig.mark();
        m_picker.pending({path});
        QCOMPARE(queued.size(), switchChat ? 0 : 1);
        if (switchChat) {
            return;
        }
        // The upload runs on its own, so the test waits until a message sent after the mark
        // contains the file's name in its bytes.
        QVERIFY(QTest::qWaitFor(
            [&] {
                for (const auto& sent : m_rig.arrived(tl::messages::TLPSendMessage::TypeId, mark)) {
                    if (ApiRig::bytesOf(sent, 4096).contains(name.toUtf8())) {
                        return true;
                    }
                }
                return false;
            },
            ApiRig::WaitMs));
    }

    // "Screenshot" counts down over the open chat with the main window hidden; the window comes
    // back after a cancelled countdown and after a cancelled capture.
    void theScreenshotEntryCountsDown_data()
    {
        QTest::addColumn<bool>("capture");
        QTest::newRow("cancelled countdown") << false;
        QTest::newRow("cancelled capture") << true;
    }

    void theScreenshotEntryCountsDown()
    {
        QFETCH(bool, capture);
        HistoryView* view = open(groupChat());
        QVERIFY(view);
        ComposerPopups* popups = composer(view)->popups();
        QWidget* main = UiFacade::instance()->mainWindow();
        emit popups->attachmentsMenu()->itemSelected(AttachmentsMenu::Screenshot);
        ScreenshotTimerPopup* timer = popups->screenshotTimer();
        QVERIFY(timer != nullptr);
        QVERIFY(timer->isVisible());
        QCOMPARE(timer->seconds(), ScreenshotTimerPopup::StartSeconds);
        // The main window has to be gone as soon as the countdown starts, not just at the capture.
        QVERIFY(!main->isVisible());
        if (!capture) {
            timer->cancelButton()->click();
            QVERIFY(!timer->isVisible());
            // The countdown closes at once, but the main window may come back only after more
            // events have run, so this check is repeated for a while.
            QTRY_VERIFY(main->isVisible());
            return;
        }
        timer->captureNowButton()->click();
        QVERIFY(!timer->isVisible());
        ScreenshotEditWindow* edit = nullptr;
        // The macro evaluates the expression again and again, and the assignment inside it leaves
        // the window in edit once it is found.
        QTRY_VERIFY((edit = editWindow()) != nullptr);
        // The main window stays hidden while the picture is edited and returns only after the edit
        // window is gone.
        QVERIFY(!main->isVisible());
        QCOMPARE(edit->geometry(), QGuiApplication::primaryScreen()->geometry());
        edit->canvas()->barButton(PainterWidget::CancelButton)->click();
        QTRY_VERIFY(editWindow() == nullptr);
        QTRY_VERIFY(main->isVisible());
    }

    // The call screen's chat panel closes its chat's pop-ups.
    void theCallChatPanelClosesItsPopups()
    {
        QWidget host;
        host.resize(400, 600);
        // The panel is a child of host, which lives on the stack and deletes it at the end of the
        // test. This view is separate from the main window's, so open() plays no part here.
        auto* panel = new CallChatPanel(&host, context());
        panel->resize(400, 600);
        host.show();
        panel->historyView()->resize(400, 560);
        panel->historyView()->setPeer(model()->peer(PeerId(PeerId::User, UserId)));
        auto* input = qobject_cast<MessageInput*>(panel->historyView()->messageInput());
        QVERIFY(input);
        // Neither button is left again, so both boxes are open together and no leave has asked
        // them to hide; closePopups() has to close the two of them by itself.
        emit input->emojiButtonEnter();
        emit input->attachmentButtonEnter();
        m_clock.settle();
        QVERIFY(input->popups()->emojiSelector()->isVisible());
        QVERIFY(input->popups()->attachmentsMenu()->isVisible());
        panel->closePopups();
        m_clock.settle();
        QVERIFY(!input->popups()->emojiSelector()->isVisible());
        QVERIFY(!input->popups()->attachmentsMenu()->isVisible());
    }
};

QTEST_MAIN(TestComposerPopups)
#include "tst_composerpopups.moc"
