/*
 * Tests the chat view by opening chats in one real main window and driving them with simulated
 * clicks, keys, drags and accessibility calls. A test puts schema messages into a server-side
 * store, marks the newest as the chat's top message, opens the chat, and waits for the loaded rows
 * before it checks pixels, requests or draft state. The window, the view and the loopback back end
 * are shared by the whole run, so each test takes a fresh chat and undoes what it changed, with a
 * common cleanup after every case. Waiting has two forms: polling with a timeout for server
 * traffic, and settling the animation clock for anything that moves on screen.
 */
#include "app/applinkactions.h"
#include "app/appnotificationshost.h"
#include "base/context/contextmodel.h"
#include "base/files/filesloader.h"
#include "base/history/draft.h"
#include "base/history/historiesmanager.h"
#include "base/history/history.h"
#include "base/history/historymessage.h"
#include "base/manager/accountrole.h"
#include "base/objects/abstractphoto.h"
#include "base/objects/cvaudiomedia.h"
#include "base/objects/cvconversationpeer.h"
#include "base/objects/cvdocumentmedia.h"
#include "base/objects/cvgiphymedia.h"
#include "base/objects/cvorganization.h"
#include "base/objects/cvuser.h"
#include "base/objects/peerchangeflags.h"
#include "base/objects/photolocal.h"
#include "base/updates/userupdateshandler.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/featureoverride.h"
#include "core/globalconfig.h"
#include "devserver/dialogs/historystore.h"
#include "devserver/dialogs/messageindex.h"
#include "devserver/files/fileserver.h"
#include "devserver/files/uploadstore.h"
#include "gui/creation/creationregistrations.h"
#include "gui/creation/joinanonymouschatdialog.h"
#include "gui/dialogs/longmessagedialog.h"
#include "gui/dialogs/messagereadstatusdialog.h"
#include "gui/emoji/emojilist.h"
#include "gui/emoji/recentemoji.h"
#include "gui/history/emojicollectionwidget.h"
#include "gui/history/emojicontent.h"
#include "gui/history/emojiselector.h"
#include "gui/history/historycontent.h"
#include "gui/history/historylayout.h"
#include "gui/history/historytitlebar.h"
#include "gui/history/historyview.h"
#include "gui/history/items/historyitemcomponent.h"
#include "gui/history/items/historyitemview.h"
#include "gui/history/items/historymedia.h"
#include "gui/history/items/historymessageview.h"
#include "gui/history/items/mediatrack.h"
#include "gui/history/items/replyinfo.h"
#include "gui/history/jumptobottombutton.h"
#include "gui/history/messageinput.h"
#include "gui/history/receivedfilecheck.h"
#include "gui/history/reportspambar.h"
#include "gui/history/unreadcounterwidget.h"
#include "gui/screens/mainscreen.h"
#include "gui/screens/mainwindow.h"
#include "gui/screens/overlaylayer.h"
#include "gui/screens/pages/chatspage.h"
#include "gui/screens/pages/mainscreenpage.h"
#include "gui/screens/uifacade.h"
#include "gui/widgets/animationmanager.h"
#include "gui/widgets/contextmenu.h"
#include "gui/widgets/contextmenuaction.h"
#include "gui/widgets/dialogholder.h"
#include "gui/widgets/flatbutton.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/label.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/listview.h"
#include "gui/widgets/messagebox.h"
#include "gui/widgets/scrollarea.h"
#include "gui/widgets/searchfield.h"
#include "gui/widgets/textinput.h"
#include "mmedia/gifplayworker.h"
#include "mmedia/player.h"
#include "models/dialogsroles.h"
#include "models/modelmessagereadstatus.h"
#include "models/modelpeermessagessearch.h"
#include "platform/notifications/notificationsmanager.h"
#include "tests/base/api/apirig.h"
#include "tests/base/context/controllerfixtures.h"
#include "tests/base/support/contextfixture.h"
#include "tests/base/support/schemamessages.h"
#include "tests/gui/animationclock.h"
#include "tests/gui/history/schemamedia.h"
#include "tests/gui/history/twoframegif.h"
#include "tests/gui/widgetfixture.h"
#include "tests/mmedia/testtrack.h"
#include "tl/generated/abuse.h"
#include "tl/generated/alias.h"
#include "tl/generated/anonymous.h"
#include "tl/generated/bot.h"
#include "tl/generated/conversation.h"
#include "tl/generated/messages.h"
#include "tl/generated/reactions.h"
#include "tl/generated/storage.h"
#include "tl/generated/updates.h"

#include <QAccessible>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QScrollBar>
#include <QtTest>

using namespace cvd;
using namespace cvd::gui;
using base::History;
using base::HistoryMessage;
using base::PeerId;

namespace {

// Sender of the incoming messages. Own messages built here use sender 1, so this must be a
// different id. The user is registered once in initTestCase, so that rows, dialogs and accessible
// descriptions can show a name for it.
constexpr qint32 AuthorId = 5;

// What a widget painted since it was last asked.
class PaintRecorder : public QObject
{
public:
    // Qt drops an event filter when the filter object is destroyed, so a recorder on a test's
    // stack stops watching at the end of that test, although the widget lives on.
    explicit PaintRecorder(QWidget* widget) { widget->installEventFilter(this); }

    // Hands out the collected region and leaves an empty one behind, so two calls in a row split
    // the paints into before and after. Tests call it once just to throw away what was painted
    // before the step they examine.
    QRegion take() { return std::exchange(m_painted, QRegion()); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The region of a paint event is in the watched widget's own coordinates, which lets tests
        // compare it directly with the widget's visibleRegion() and with row bands computed in
        // content coordinates.
        if (event->type() == QEvent::Paint) {
            m_painted += static_cast<QPaintEvent*>(event)->region();
        }
        // False passes the event on, so the widget still paints; the recorder only looks.
        return false;
    }

private:
    // Union of the paint regions since the last take(). Several partial repaints add up, so a band
    // painted in two halves counts as painted.
    QRegion m_painted;
};

} // namespace

// The chat view opened through the facade, its rows loaded from the loopback back end's chats.
class TestHistoryView : public QObject
{
    Q_OBJECT

private:
    ApiRig m_rig;
    AnimationClock m_clock;
    // The three server-side helpers are built on the rig's fixtures, so they can only be created
    // after the rig has started. The file server also holds a plain pointer to the upload store,
    // which fixes their order at both ends of the run.
    std::unique_ptr<devserver::HistoryStore> m_store;
    std::unique_ptr<devserver::UploadStore> m_uploads;
    std::unique_ptr<devserver::FileServer> m_files;
    // Id of the next chat. It only grows, so no test sees the messages, the scroll position or the
    // read mark that another one left in the shared model and store.
    qint32 m_nextChat = 100;
    // The clock of the clicks where a test gives the content its own.
    qint64 m_clickNow = 1000;
    // The organization of the active context where a test grants it permissions.
    base::CVOrganization m_organization{nullptr, ApiRig::ActiveId, "org", {}, {}, {}, false, {}, {}, {}, 0};

    base::Context* context() { return m_rig.active(); }
    base::ContextModel* model() { return context()->model(); }

    // Name under which the server-side helpers file a chat, for instance "chat 100". The store
    // repeats it in its event log, so the tests that look for logged events build their expected
    // text with this same function.
    static QString key(qint64 chat) { return QStringLiteral("chat %1").arg(chat); }

    // A listed chat whose messages 1 to count the server holds, the newest known; those from
    // unreadFrom on are unread.
    History* chatWith(int count, const QString& text = QStringLiteral("Message %1"), qint32 unreadFrom = 0)
    {
        const qint32 chat = m_nextChat++;
        model()->addChat(fixtures::publicChat(chat));
        for (qint32 id = 1; id <= count; ++id) {
            auto message = schemaMessage(id, AuthorId, PeerId(PeerId::Chat, chat), text.arg(id));
            message->date = qint32(QDateTime(QDate(2026, 3, 1 + id / 20), QTime(9, 0)).toSecsSinceEpoch());
            message->isUnread = unreadFrom > 0 && id >= unreadFrom;
            m_store->add(key(chat), message);
        }
        History* history = model()->history(PeerId(PeerId::Chat, chat), true);
        history->addToDialogs();
        // The chat is told its newest id with nothing loaded, so the rows have to come from the
        // server once the view opens. A caller that stores further messages afterwards must raise
        // this id itself, or the view will not know of them.
        history->setTopMessage(count, 0);
        // For a chat of 40 with unreadFrom 40, the messages up to 39 count as read and only
        // message 40 is unread. The second argument stands for the user's own reading; the
        // delivery test passes false for the other side's.
        if (unreadFrom > 0) {
            history->markRead(unreadFrom - 1, true);
        }
        return history;
    }

    // The chat opened as a user opens it, in a shown main window.
    HistoryView* open(History* history)
    {
        // The window is created and shown on the first call only, at 900 by 640, and later calls
        // switch the chat in it. A test that resizes the window therefore has to put the old size
        // back. The result is null when the window, its main screen or the history view is absent,
        // and callers check for that.
        UiFacade* facade = UiFacade::instance();
        if (facade->mainWindow() == nullptr) {
            if (!facade->createMainWindow()) {
                return nullptr;
            }
            facade->mainWindow()->resize(900, 640);
            facade->mainWindow()->show();
        }
        facade->showPeerHistory(history->peer());
        // Showing a chat may start animations. They are brought to their end here, so that the
        // geometry a caller measures next is the final one.
        m_clock.settle();
        auto* window = qobject_cast<MainWindow*>(facade->mainWindow());
        if (window == nullptr || window->mainScreen() == nullptr) {
            return nullptr;
        }
        return qobject_cast<HistoryView*>(window->mainScreen()->view(ViewId::History));
    }

    // Ids in layout order, from the top row to the bottom one, including rows of height 0. Before
    // a layout exists the list is empty, which lets the waiting loops call this from the moment
    // the chat is opened.
    static QList<qint32> rowIds(const HistoryContent* content)
    {
        QList<qint32> ids;
        const HistoryLayout* rows = content->layout();
        for (int i = 0; rows != nullptr && i < rows->count(); ++i) {
            // The static cast relies on each row of these chats being a message; any other kind of
            // item in the layout would be misread here.
            ids.append(static_cast<const HistoryMessage*>(rows->itemAt(i))->id());
        }
        return ids;
    }

    // The centre of a row's bubble in the content's coordinates.
    static QPoint bubbleCentre(const HistoryContent* content, int index)
    {
        const HistoryLayout* rows = content->layout();
        const auto* view = dynamic_cast<const HistoryMessageView*>(rows->viewAt(index));
        // The bubble's rectangle starts below the row's components, such as the date above the
        // first message of a day. Three offsets are added to reach content coordinates: the row's
        // top within the rows, the place of the rows in the content, and the height of the
        // components. The index must name a message row, as the cast is not checked.
        const QRect bubble = view->bubbleRect().translated(0, rows->rowTop(index) + content->rowsTop() +
                                                                  view->componentsHeight());
        return bubble.center();
    }

    // Null when no dialog is shown, and also when the one shown is not a message box. Tests use
    // the null case to prove that no question was asked.
    static MessageBox* shownBox() { return shownDialog<MessageBox>(); }

    // Follows the chain from the window to its overlay, the open holder and the dialog inside, and
    // gives null as soon as one link is missing. The final cast also gives null for a dialog of
    // another class, so waiting for null means that this kind of dialog has gone.
    template <typename D> static D* shownDialog()
    {
        auto* window = qobject_cast<MainWindow*>(UiFacade::instance()->mainWindow());
        // The overlay exists only while it shows a dialog.
        OverlayLayer* overlay = window != nullptr ? window->overlayLayer() : nullptr;
        DialogHolder* holder = overlay != nullptr ? overlay->openHolder() : nullptr;
        return holder != nullptr ? qobject_cast<D*>(holder->dialog()) : nullptr;
    }

    // Presses the entry of the open message menu as a click does.
    static bool choose(HistoryContent* content, const QString& entry)
    {
        // menuTexts() keeps the order of the menu's actions, so a position in that list is the
        // index activate() expects. With no open menu the list is empty, the index is -1 and the
        // result is false.
        const qsizetype index = menuTexts(content).indexOf(entry);
        ContextMenu* menu = content->popupMenu();
        if (index < 0 || menu == nullptr) {
            return false;
        }
        menu->activate(int(index));
        return true;
    }

    // A point of the row, in the content's coordinates, over a link of the kind; (-1, -1) when none.
    static QPoint linkPoint(const HistoryContent* content, int index, base::LinkKind kind)
    {
        // Tries the row's own hit test on a grid of 2 pixels until it reports a link of the wanted
        // kind. The hit test takes coordinates without the row's components, so their height is
        // added only to the returned point. If the row is not a message view, the rectangle is a
        // default QRect, whose bottom is -1, and the loops do not run.
        const HistoryLayout* rows = content->layout();
        auto* row = dynamic_cast<HistoryMessageView*>(rows->viewAt(index));
        const QRect bubble = row != nullptr ? row->bubbleRect() : QRect();
        for (int y = bubble.top(); y <= bubble.bottom(); y += 2) {
            for (int x = bubble.left(); x <= bubble.right(); x += 2) {
                base::LinkPtr link;
                bool overText = false;
                if (row->hitTest(x, y, link, overText) && link && link->kind() == kind) {
                    return QPoint(x, y + rows->rowTop(index) + content->rowsTop() + row->componentsHeight());
                }
            }
        }
        return QPoint(-1, -1);
    }

    // A point of the row's bubble, in the content's coordinates, where the text cursor falls at
    // the position; (-1, -1) when none.
    static QPoint textPoint(const HistoryContent* content, int index, int position)
    {
        // Scans the bubble pixel by pixel, row after row, and returns the first point whose text
        // cursor equals the position. Unlike the hit test in linkPoint(), itemContains() and
        // itemTextCursorAt() are given coordinates that include the components, so that height is
        // already part of the rectangle and is not added again.
        const HistoryLayout* rows = content->layout();
        const auto* row = dynamic_cast<const HistoryMessageView*>(rows->viewAt(index));
        const QRect bubble =
            row != nullptr ? row->bubbleRect().translated(0, row->componentsHeight()) : QRect();
        for (int y = bubble.top(); y <= bubble.bottom(); ++y) {
            for (int x = bubble.left(); x <= bubble.right(); ++x) {
                if (row->itemContains(x, y) && row->itemTextCursorAt(x, y) == position) {
                    return QPoint(x, y + rows->rowTop(index) + content->rowsTop());
                }
            }
        }
        return QPoint(-1, -1);
    }

    // A user's double click: a click, then the second press and its release.
    static void doubleClick(QWidget* widget, const QPoint& at)
    {
        // The release ends the second press. Without it the content would still see the button
        // held when a test goes on to a third click.
        QTest::mouseClick(widget, Qt::LeftButton, {}, at);
        QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
        QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
    }

    // The clipboard is first filled with a marker, so a test can tell a copy that did nothing,
    // which still reads "before", from one that copied. The key goes straight to the content,
    // whichever widget has the focus.
    static void copyByKeyboard(HistoryContent* content)
    {
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        QTest::keyClick(content, Qt::Key_C, Qt::ControlModifier);
    }

    // The chat of a user who is no contact, listed among the chats; the active organization lets the
    // user report spam.
    History* strangersChat(qint32 stranger)
    {
        // The peer is a user without a contact link, which is what makes the chat want the report
        // bar; the role added below supplies the permission.
        model()->addUser(fixtures::user(stranger), true);
        History* history = model()->history(PeerId(PeerId::User, stranger), true);
        history->addToDialogs();
        // The organization object is shared by all tests, so the roles of an earlier call are
        // removed before the single role with the permission is added.
        m_organization.clearRoles();
        auto role = QSharedPointer<base::AccountRole>::create();
        role->id = 1;
        role->permissions = {HistoryView::ReportSpamPermission};
        m_organization.addRole(role);
        static_cast<TestContext*>(context())->setOrganization(&m_organization);
        return history;
    }

    // A chat with one message of the user's or of the author, opened and loaded.
    HistoryView* openWithOne(bool out, History** opened,
                             const tl::Ptr<tl::TLMessageMedia>& media = tl::Ptr<tl::TLMessageMedia>(),
                             const QString& text = QStringLiteral("Hello there"))
    {
        // Starts from an empty chat and adds message 1 by hand, because chatWith() writes only
        // plain incoming messages. The sender and the outgoing flag are set together, as an own
        // message needs both. The history goes out through the pointer before the view is opened,
        // so it is set even when the result is null.
        History* history = chatWith(0);
        auto message = schemaMessage(1, out ? 1 : AuthorId, history->peerId(), text);
        message->isOutgoing = out;
        // One minute old by the server's clock, so an own message is well inside the time in which
        // it can still be edited.
        message->date = Clock::instance().serverNow() - 60;
        if (media) {
            message->media = media;
        }
        m_store->add(key(history->peerId().id), message);
        history->setTopMessage(1, 0);
        *opened = history;
        return openLoaded(history, 1);
    }

    // Row index of a message, or -1 when it has no row. Tests call it again after each change,
    // because rows that arrive above or leave shift the indexes.
    static int rowOf(const HistoryContent* content, qint32 id) { return int(rowIds(content).indexOf(id)); }

    // The message leaves the chat and the registry, as a local copy does when the server's copy
    // came first.
    void dropMessage(History* history, qint32 id)
    {
        // The order matters: the history lets go of the message first, then the registry destroys
        // it, and only then is the layout marked stale. The pointer must not be used after
        // destroyMessage(). The message has to be cached, as there is no check for null.
        HistoryMessage* message = history->cachedMessage(id);
        history->removeItem(message);
        model()->destroyMessage(message);
        history->invalidateLayout();
    }

    // Captions in the order shown, from top to bottom. A closed menu gives an empty list, so a
    // test that compares the list also proves that the menu opened.
    static QStringList menuTexts(const HistoryContent* content)
    {
        QStringList texts;
        if (ContextMenu* menu = content->popupMenu()) {
            for (const ContextMenuAction* action : menu->menuActions()) {
                texts.append(action->text());
            }
        }
        return texts;
    }

    // The server keeps message `id` of the chat: "Answer", a reply to `quoted`.
    void storeReply(const PeerId& peer, qint32 id, qint32 quoted)
    {
        // Written to the server's store only; the caller raises the chat's top message afterwards.
        // The date of 8 March is later than that of message 100, which falls on 6 March, so
        // replies numbered from 101 are the newest by date as well as by id.
        auto reply = tl::Ptr<tl::TL_messageReply>::create();
        reply->id = id;
        reply->fromId = schemaSender(AuthorId);
        reply->toId = schemaPeer(peer);
        reply->replyTo = quoted;
        reply->message = schemaText(QStringLiteral("Answer"));
        reply->media = tl::Ptr<tl::TL_messageMediaEmpty>::create();
        reply->reactions = tl::Ptr<tl::reactions::TL_messageReactions>::create();
        reply->date = qint32(QDateTime(QDate(2026, 3, 8), QTime(9, 0)).toSecsSinceEpoch());
        m_store->add(key(peer.id), reply);
    }

    // The chat opened and its newest part loaded.
    HistoryView* openLoaded(History* history, qint32 newest)
    {
        // Succeeds only when the view exists, the newest message has a row and the history has
        // stopped loading. Any failure gives null, so a single check in the test covers all three.
        // The id must be the chat's newest, or the wait runs into its timeout.
        HistoryView* view = open(history);
        if (view == nullptr ||
            !QTest::qWaitFor([&] { return rowIds(view->content()).contains(newest); }, ApiRig::WaitMs) ||
            !settled(history)) {
            return nullptr;
        }
        return view;
    }

    // Waits until the manager reports no load for this history and then passes the rig's fence.
    // Tests call it before they count requests or compare scroll positions, because a page still
    // on its way could change either.
    bool settled(History* history)
    {
        base::HistoriesManager* manager = context()->historiesManager();
        return QTest::qWaitFor([&] { return !manager->isLoading(history); }, ApiRig::WaitMs) && m_rig.fence();
    }

    // A picture of the window for a person to look at, where CVD_SCREENSHOTS names a folder.
    static void shoot(QWidget* widget, const char* name)
    {
        // Does nothing when the variable is unset or empty, so ordinary runs write no files. The
        // folder has to exist, since saving a picture does not create it. The whole window is
        // taken, not only the widget passed in.
        const QString folder = qEnvironmentVariable("CVD_SCREENSHOTS");
        if (!folder.isEmpty()) {
            widget->window()->grab().save(folder + QStringLiteral("/%1.png").arg(QLatin1String(name)));
        }
    }

private slots:
    // Runs once before the first test. The style and the emoji lists are loaded before anything
    // creates widgets, and the rig starts before the helpers that use its fixtures and before the
    // model is touched. The factories have to be set before the first open(), because they supply
    // the history view, its title bar, the composer and the chats page.
    void initTestCase()
    {
        widgetfixture::loadStyle();
        buildEmojiList();
        initRecentEmoji(QByteArray());
        QVERIFY(m_rig.start());
        m_store = std::make_unique<devserver::HistoryStore>(m_rig.fixtures.get());
        m_uploads = std::make_unique<devserver::UploadStore>(m_rig.fixtures.get());
        m_files = std::make_unique<devserver::FileServer>(m_rig.fixtures.get(), m_uploads.get());
        model()->addUser(fixtures::user(AuthorId), true);
        MainScreen::setViewFactory(ViewId::History,
                                   [](MainScreen* screen) { return new HistoryView(screen); });
        // The title bar and the composer as the program joins them.
        HistoryView::setTitleBarFactory([](HistoryView* view) {
            // The bar receives a function instead of a history. The same view shows one chat after
            // another, so the current history has to be asked for each time.
            return new HistoryTitleBar(view, view->context(), false, [view] { return view->history(); });
        });
        HistoryView::setMessageInputFactory(
            [](HistoryView* view) { return new MessageInput(view, view->context()); });
        // Standing answer to every sent message. A test that replaces it with an error or with
        // silence has to set this one again, as the common cleanup does not.
        m_rig.fixtures->answer(tl::messages::TLPSendMessage::TypeId, tl::Ptr<tl::CVL_void>::create());
        // The chats page shares the screen with the chat.
        MainScreen::setPageFactory(PageId::Chats,
                                   [](MainScreen* screen) { return new PageChats(screen, false); });
        installCreationRegistrations();
    }

    // The windows go first, while the context and the back end they use still exist. The factories
    // are emptied next, then the rig stops and the helpers are freed, with the file server before
    // the upload store it points to.
    void cleanupTestCase()
    {
        UiFacade::instance()->destroyWindows();
        MainScreen::setViewFactory(ViewId::History, {});
        HistoryView::setTitleBarFactory({});
        HistoryView::setMessageInputFactory({});
        MainScreen::setPageFactory(PageId::Chats, {});
        m_rig.stop();
        m_store.reset();
        m_files.reset();
        m_uploads.reset();
    }

    // Qt Test calls this after every test function and every data row, also after a failed one.
    // Tests may therefore change the organization, the server's limits, the reactions switch and
    // the file loader without restoring them. Settings outside this list have to be put back by
    // the test itself.
    void cleanup()
    {
        static_cast<TestContext*>(context())->setOrganization(nullptr);
        config::setServerConfig(config::ServerConfig());
        config::overrideFeature(config::Feature::Reactions, std::nullopt);
        base::FilesLoader::setFactory({});
    }

    // Uses open() instead of openLoaded(), so the scroll position is checked as soon as the newest
    // row is listed and not only after loading has finished.
    void opensAtTheNewestMessage()
    {
        History* history = chatWith(120);
        HistoryView* view = open(history);
        QVERIFY(view);
        QCOMPARE(view->peer(), history->peer());
        HistoryContent* content = view->content();
        QVERIFY(QTest::qWaitFor([&] { return rowIds(content).contains(120); }, ApiRig::WaitMs));
        QScrollBar* bar = view->scrollArea()->verticalScrollBar();
        // Without a scroll range both the value and the maximum would be 0, and the next
        // comparison would hold for a view that had not scrolled at all.
        QVERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), bar->maximum());
        const QList<qint32> ids = rowIds(content);
        QCOMPARE(ids.last(), 120);
        QVERIFY(std::is_sorted(ids.begin(), ids.end()));
        shoot(view, "opened");
    }

    // Only the combination of the open chat and an active window keeps quiet; changing either of
    // the two lets the message notify.
    void theChatInViewDoesNotNotify_data()
    {
        QTest::addColumn<bool>("sameChat");
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("notifies");
        QTest::newRow("the open chat") << true << true << false;
        QTest::newRow("the open chat, window inactive") << true << false << true;
        QTest::newRow("another chat") << false << true << true;
    }

    // A message of the chat the user looks at in the active window neither notifies nor sounds.
    void theChatInViewDoesNotNotify()
    {
        QFETCH(bool, sameChat);
        QFETCH(bool, active);
        QFETCH(bool, notifies);
        // Two chats are made and the second is opened, so the first can stand for a chat the user
        // is not looking at.
        History* other = chatWith(2);
        History* history = chatWith(2);
        HistoryView* view = open(history);
        QVERIFY(view);
        QWidget* window = view->window();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        if (!active) {
            // The window stays shown and keeps its chat; only the active state is taken away. This
            // separates "open" from "being looked at", and the check below confirms that the
            // history still counts as shown.
            QApplication::setActiveWindow(nullptr);
        }
        QVERIFY(UiFacade::instance()->isHistoryShown());
        QCOMPARE(view->callScreen(), nullptr);
        AppNotificationsHost host;
        platform::NotificationsManager notifications(&host, {});
        // Both settings are global to the program. Their old values are kept and written back
        // after the comparison, and desktop notifications are switched on so that the answer
        // depends only on the chat and the window.
        const bool desktop = config::appSettings().desktopNotifications();
        const bool sound = config::appSettings().playSound();
        config::appSettings().setDesktopNotifications(true);
        // The sound follows the answer: it plays only for a message that notifies.
        config::appSettings().setPlaySound(false);
        platform::NotificationMessage message;
        message.organizationId = context()->organizationId();
        message.peerId = (sameChat ? history : other)->peerId();
        // One past the two stored messages, so it is the id of a message that has just arrived.
        message.id = 3;
        QCOMPARE(notifications.notifyMessage(message, true, {}), notifies);
        config::appSettings().setDesktopNotifications(desktop);
        config::appSettings().setPlaySound(sound);
        // Later tests share this window, so its active state is given back before the test ends.
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
    }

    // A reply's header quotes its message: one loaded with it at once (as after a restart, when
    // the slice comes newest first), one not loaded once the server sent it.
    void aReplyQuotesItsMessage_data()
    {
        // Message 99 comes in the same slice as the replies, so no extra request is expected.
        // Message 1 lies far above the loaded part and has to be fetched.
        QTest::addColumn<qint32>("quoted");
        QTest::addColumn<bool>("asked");
        QTest::newRow("in the same slice") << 99 << false;
        QTest::newRow("older than the loaded part") << 1 << true;
    }

    void aReplyQuotesItsMessage()
    {
        QFETCH(qint32, quoted);
        QFETCH(bool, asked);
        History* history = chatWith(100);
        const PeerId peer = history->peerId();
        // Two replies quote it.
        for (qint32 id : {101, 102}) {
            storeReply(peer, id, quoted);
        }
        history->setTopMessage(102, 0);
        HistoryView* view = openLoaded(history, 102);
        QVERIFY(view);
        HistoryContent* content = view->content();
        // Checks the starting point as well: the quoted message has a row exactly when it did not
        // have to be asked for. If the slice size changed so that message 1 was loaded at once,
        // the second case would fail here and not pass for the wrong reason.
        QCOMPARE(rowIds(content).contains(quoted), !asked);
        for (qint32 id : {101, 102}) {
            const auto row = [&] {
                return dynamic_cast<const HistoryMessageView*>(content->layout()->viewAt(rowOf(content, id)));
            };
            // The lookup is repeated on each use, so no view pointer is kept across the event
            // loop, which may bring new rows.
            QVERIFY(row() != nullptr && row()->reply() != nullptr);
            QTRY_COMPARE(row()->reply()->text().text(), QStringLiteral("Message %1").arg(quoted));
        }
        QVERIFY(settled(history));
        // The store logs each fetch as "messages", the chat's key and the id. Two replies quote
        // the same message, yet a single fetch is allowed: the count has to be 1 and not 2.
        const QString fetched = QStringLiteral("messages %1 %2").arg(key(peer.id)).arg(quoted);
        QCOMPARE(m_store->events().count(fetched), asked ? 1 : 0);
    }

    // A message found on the chats page, in all chats or in the open chat, opens its chat at the
    // message: loaded around it, in view and highlighted.
    void aFoundMessageOpensItsChatThere_data()
    {
        QTest::addColumn<bool>("inTheChat");
        QTest::newRow("found in all chats") << false;
        QTest::newRow("found in the open chat") << true;
    }

    void aFoundMessageOpensItsChatThere()
    {
        // The search answer is prepared in an index of its own, which says that "needle" finds
        // message 7. The stored text of that message does not contain the word, so the result can
        // only come from the index.
        QFETCH(bool, inTheChat);
        History* history = chatWith(200);
        const PeerId peer = history->peerId();
        auto found = schemaMessage(7, AuthorId, peer, QStringLiteral("Message 7"));
        // Same date as chatWith() gives message 7 in the store, because 7 / 20 is 0 and the day
        // stays 1 March. The found copy and the stored one thus agree.
        found->date = qint32(QDateTime(QDate(2026, 3, 1), QTime(9, 0)).toSecsSinceEpoch());
        devserver::MessageIndex index(m_rig.fixtures.get());
        index.add(key(peer.id), QStringLiteral("needle"), found);
        HistoryView* view = openLoaded(history, 200);
        QVERIFY(view);
        HistoryContent* content = view->content();
        // Precondition: the message must lie outside the loaded part, or opening it would not have
        // to load anything.
        QVERIFY(!rowIds(content).contains(7));
        auto* chats = qobject_cast<PageChats*>(view->mainScreen()->chatsPage());
        QVERIFY(chats);
        chats->searchField()->input()->clear();
        if (inTheChat) {
            // The title bar's search button switches the chats page to searching in the open chat.
            // Without this step the same field searches all chats.
            emit qobject_cast<HistoryTitleBar*>(view->titleBar())->searchClicked();
            QCOMPARE(chats->searchMode(), int(PageChats::ChatMessagesSearch));
        }
        chats->searchField()->input()->setFocus();
        QTest::keyClicks(chats->searchField()->input(), QStringLiteral("needle"));
        // The two kinds of search fill the list with different models, so a result is recognized
        // in two ways. Inside a chat it is a row that carries a message pointer. Across all chats
        // it is a row of the messages section that is neither its header nor the row that offers
        // more. An invalid index means no result yet.
        const auto foundRow = [&] {
            const QAbstractItemModel* rows = chats->list()->model();
            for (int row = 0; rows != nullptr && row < rows->rowCount(); ++row) {
                const QModelIndex at = rows->index(row, 0);
                const bool message =
                    inTheChat ? at.data(ModelPeerMessagesSearch::MessageRole).value<void*>() != nullptr
                              : at.data(DialogsRoles::MessagesSectionRole).toBool() &&
                                    !at.data(DialogsRoles::MessagesHeaderRole).toBool() &&
                                    !at.data(DialogsRoles::MoreRole).toBool();
                if (message) {
                    return at;
                }
            }
            return QModelIndex();
        };
        QVERIFY(QTest::qWaitFor([&] { return foundRow().isValid(); }, ApiRig::WaitMs));
        // The click needs a point inside the viewport, and visualRect() of a row scrolled out of
        // view would lie outside it.
        chats->list()->scrollTo(foundRow());
        QTest::mouseClick(chats->list()->viewport(), Qt::LeftButton, {},
                          chats->list()->visualRect(foundRow()).center());
        QVERIFY(QTest::qWaitFor([&] { return rowIds(content).contains(7); }, ApiRig::WaitMs));
        QVERIFY(settled(history));
        m_clock.settle();
        QCOMPARE(view->history(), history);
        QCOMPARE(content->highlightId(), 7);
        QVERIFY(content->isMessageVisible(7));
        // The newest message is gone from the rows, which shows that the part around message 7
        // replaced the old one and that the pages between were not all loaded.
        QVERIFY(!rowIds(content).contains(200));
        chats->searchField()->input()->clear();
    }

    // The message a search in the open chat opened marks in its bubble what the query found, the
    // whole query else its earliest word there, until the search closes or another chat opens.
    void aFoundMessageMarksTheFoundText_data()
    {
        // The first query is found whole, with case ignored: "NEEDLE in" marks "needle in". The
        // second, "needle hay", does not occur as a whole, so its words are looked for one by one.
        // "Hay" stands at position 0 and "needle" at 14, so "Hay" is marked although it comes
        // second in the query.
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("marked");
        QTest::addColumn<bool>("otherChat");
        QTest::newRow("the whole query, the search closed") << "NEEDLE in"
                                                            << "needle in" << false;
        QTest::newRow("the earliest word, another chat opened") << "needle hay"
                                                                << "Hay" << true;
    }

    void aFoundMessageMarksTheFoundText()
    {
        QFETCH(QString, query);
        QFETCH(QString, marked);
        QFETCH(bool, otherChat);
        // Every message holds the words; only the opened one is marked.
        const QString text = QStringLiteral("Hay around, a needle in it, %1");
        History* history = chatWith(3, text);
        const PeerId peer = history->peerId();
        devserver::MessageIndex index(m_rig.fixtures.get());
        index.add(key(peer.id), query, schemaMessage(2, AuthorId, peer, text.arg(2)));
        HistoryView* view = openLoaded(history, 3);
        QVERIFY(view);
        HistoryContent* content = view->content();
        auto* chats = qobject_cast<PageChats*>(view->mainScreen()->chatsPage());
        QVERIFY(chats);
        // Leaves any search within a chat that is still on before the field is cleared, so that
        // the click on the title bar below opens the search and does not close one.
        chats->searchInChat(nullptr);
        chats->searchField()->input()->clear();
        auto* titleBar = qobject_cast<HistoryTitleBar*>(view->titleBar());
        emit titleBar->searchClicked();
        QCOMPARE(chats->searchMode(), int(PageChats::ChatMessagesSearch));
        QTest::keyClicks(chats->searchField()->input(), query);
        const auto foundRow = [&] {
            const QAbstractItemModel* rows = chats->list()->model();
            for (int row = 0; rows != nullptr && row < rows->rowCount(); ++row) {
                const QModelIndex at = rows->index(row, 0);
                if (at.data(ModelPeerMessagesSearch::MessageRole).value<void*>() != nullptr) {
                    return at;
                }
            }
            return QModelIndex();
        };
        QVERIFY(QTest::qWaitFor([&] { return foundRow().isValid(); }, ApiRig::WaitMs));
        QTest::mouseClick(chats->list()->viewport(), Qt::LeftButton, {},
                          chats->list()->visualRect(foundRow()).center());
        m_clock.settle();
        // The highlight proves that message 2 was opened from the result; the mark is then
        // expected in this bubble only.
        QCOMPARE(content->highlightId(), 2);
        const auto row = [&](qint32 id) { return content->layout()->viewAt(rowOf(content, id)); };
        const auto* bubble = dynamic_cast<const HistoryMessageView*>(row(2));
        QVERIFY(bubble);
        const TextRange range = content->foundRange(*bubble);
        // The range runs from the first marked character up to, but not including, the last
        // position. For "Hay" that is 0 to 3, and mid() gets the length 3.
        QCOMPARE(bubble->text().text().mid(range.from, range.to - range.from), marked);
        QVERIFY(content->foundRange(*row(1)) == TextRange{});
        QVERIFY(content->foundRange(*row(3)) == TextRange{});
        // The text as painted: marked, then plain once the mark went.
        const auto paintedText = [&] {
            // Grabs only the text's rectangle of row 2, moved into content coordinates. The
            // pointer to the bubble is captured by reference, so the function also works after the
            // pointer has been set to a new view below.
            const int at = rowOf(content, 2);
            return content->grab(bubble->textRect().translated(
                0, content->layout()->rowTop(at) + content->rowsTop() + bubble->componentsHeight()));
        };
        const QImage markedText = paintedText().toImage();
        shoot(view, "found-text-marked");
        // The other chat holds the same words under the same ids, so a mark that was kept by text
        // or by id alone would show up there.
        if (otherChat) {
            History* other = chatWith(3, text);
            HistoryView* shown = openLoaded(other, 3);
            QVERIFY(shown == view);
            QVERIFY(content->foundRange(*row(2)) == TextRange{});
            QVERIFY(openLoaded(history, 3) == view);
            // The views of a chat's rows are not assumed to survive leaving it, so the bubble is
            // looked up again before its range and its picture are checked.
            bubble = dynamic_cast<const HistoryMessageView*>(row(2));
            QVERIFY(bubble);
        } else {
            // A second click on the same button closes the search, which the mode confirms.
            emit titleBar->searchClicked();
            QCOMPARE(chats->searchMode(), int(PageChats::NoSearch));
        }
        m_clock.settle();
        QVERIFY(content->foundRange(*bubble) == TextRange{});
        // The range alone could be cleared without a repaint. Comparing the pixels proves that the
        // mark has left the screen too.
        QVERIFY(paintedText().toImage() != markedText);
        chats->searchInChat(nullptr);
        chats->searchField()->input()->clear();
    }

    // A click on a reply's header brings the quoted message into view, loaded around it when
    // needed, and highlights it.
    void aReplyHeaderLeadsToItsQuote_data()
    {
        // Message 90 is loaded along with the reply, so the click only has to scroll. Message 20
        // is not, so a new part has to be loaded around it first.
        QTest::addColumn<qint32>("quoted");
        QTest::newRow("loaded") << 90;
        QTest::newRow("older than the loaded part") << 20;
    }

    void aReplyHeaderLeadsToItsQuote()
    {
        QFETCH(qint32, quoted);
        AppLinkActions actions(nullptr);
        History* history = chatWith(100);
        const PeerId peer = history->peerId();
        storeReply(peer, 101, quoted);
        history->setTopMessage(101, 0);
        HistoryView* view = openLoaded(history, 101);
        QVERIFY(view);
        HistoryContent* content = view->content();
        const int index = rowOf(content, 101);
        auto* row = dynamic_cast<HistoryMessageView*>(content->layout()->viewAt(index));
        QVERIFY(row != nullptr && row->reply() != nullptr);
        // The header becomes clickable only when it has a link, which may come after the row
        // itself, so the test waits for it.
        QTRY_VERIFY(row->reply()->link() != nullptr);
        // The header's place in the bubble, found by the row's own hit test.
        const QRect bubble = row->bubbleRect();
        QPoint header(-1, -1);
        for (int y = bubble.top(); y <= bubble.bottom() && header.y() < 0; ++y) {
            base::LinkPtr link;
            bool overText = false;
            if (row->hitTest(bubble.left() + 20, y, link, overText) && link == row->reply()->link()) {
                header = QPoint(bubble.left() + 20, y);
            }
        }
        QVERIFY(header.y() >= 0);
        const QPoint at = header + QPoint(0, content->layout()->rowTop(index) + content->rowsTop() +
                                                 row->componentsHeight());
        // The pointer is first put elsewhere, so the second move is a real change of position and
        // the content notices the link under it before the click.
        QTest::mouseMove(content, QPoint(1, 1));
        QTest::mouseMove(content, at);
        QTest::mouseClick(content, Qt::LeftButton, {}, at);
        QVERIFY(QTest::qWaitFor([&] { return rowIds(content).contains(quoted); }, ApiRig::WaitMs));
        QVERIFY(settled(history));
        m_clock.settle();
        QCOMPARE(content->highlightId(), quoted);
        QVERIFY(content->isMessageVisible(quoted));
    }

    // The bar below the rows joins a public chat the user is not in, an anonymous group under the
    // name the user gives, or starts a bot not started yet; it leaves once the server tells that
    // the user joined or the bot started.
    void theJoinBarJoinsOrStarts_data()
    {
        // Each row names the request that its button has to send. The two kinds of chat share a
        // caption but not a request, so the text alone would not tell them apart.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<quint32>("request");
        QTest::newRow("a public chat")
            << "chat"
            << "JOIN CONVERSATION" << tl::conversation::TLPAddConversationUsers::TypeId;
        QTest::newRow("an anonymous group")
            << "anonymous"
            << "JOIN CONVERSATION" << tl::anonymous::TLPJoinAnonymousConversationByToken::TypeId;
        QTest::newRow("a bot") << "bot"
                               << "START" << tl::bot::TLPStartBot::TypeId;
    }

    void theJoinBarJoinsOrStarts()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(quint32, request);
        const bool bot = kind == QLatin1String("bot");
        const bool anonymous = kind == QLatin1String("anonymous");
        // The server accepts the request without sending any update. The change of state that
        // makes the bar leave is delivered by the test further down.
        m_rig.fixtures->answer(request, tl::Ptr<tl::CVL_void>::create());
        const qint32 botId = 88;
        // Builds the same user in one of two states. Adding it again under the same id with the
        // started state is how the model later learns that the bot runs.
        const auto botUser = [botId](bool started) {
            auto user = tl::Ptr<tl::TL_userBot>::create();
            user->id = botId;
            user->firstName = QStringLiteral("Helper");
            user->info = tl::Ptr<tl::bot::TL_botInfo>::create();
            if (started) {
                user->state = tl::Ptr<tl::bot::TL_botStateStarted>::create();
            } else {
                user->state = tl::Ptr<tl::bot::TL_botStateStopped>::create();
            }
            return user;
        };
        History* history = nullptr;
        if (bot) {
            model()->addUser(botUser(false), true);
            history = model()->history(PeerId(PeerId::User, botId), true);
            history->addToDialogs();
        } else if (anonymous) {
            auto group = tl::Ptr<tl::anonymous::TL_anonymousChatGroupPrivate>::create();
            // Larger than 32 bits can hold, so the test also covers ids of this kind of chat that
            // need the full 64 bits.
            group->id = 0x500000040LL;
            group->title = QStringLiteral("Night shift");
            group->photo = tl::Ptr<tl::TL_photoEmpty>::create();
            group->role = tl::Ptr<tl::TL_roleOutsider>::create();
            group->state = tl::Ptr<tl::anonymous::TL_anonymousChatStateNormal>::create();
            group->token = QStringLiteral("night-token");
            group->regularWritePolicy = tl::Ptr<tl::messages::TL_writePolicyAlwaysAllowed>::create();
            model()->addAnonymousChat(group);
            history = model()->history(PeerId(PeerId::AnonymousChat, group->id.value), true);
            history->addToDialogs();
        } else {
            history = chatWith(3);
            // The user is made an outsider before the chat is opened; chatWith() alone does not
            // set a role.
            history->peer()->asConversation()->setRole(base::CVConversationPeer::Outsider);
        }
        HistoryView* view = open(history);
        QVERIFY(view);
        m_clock.settle();
        FlatButton* join = view->joinButton();
        QVERIFY(join->isVisible());
        QCOMPARE(join->text(), text);
        // Above the composer, or at the bottom without one; the rows end above it.
        const QWidget* input = view->messageInput();
        // QRect::bottom() is the last pixel row inside the rectangle. With a composer at y 600 the
        // button has to end at 599, and without a composer it ends at the view's last row.
        const int below = input != nullptr && input->isVisible() ? input->y() : view->height();
        QCOMPARE(join->geometry().bottom(), below - 1);
        QVERIFY(view->scrollArea()->geometry().bottom() < join->y());

        // Taken just before the click, so waitFor() counts only requests that arrive after it.
        const int mark = m_rig.mark();
        QTest::mouseClick(join, Qt::LeftButton);
        if (anonymous) {
            // The group is joined under a name, asked first.
            auto* dialog = shownDialog<JoinAnonymousChatDialog>();
            QVERIFY(dialog);
            dialog->nameInput()->clear();
            QTest::keyClicks(dialog->nameInput(), QStringLiteral("Night nurse"));
            QTest::mouseClick(dialog->holder()->acceptButton(), Qt::LeftButton);
        }
        QVERIFY(m_rig.waitFor(request, 1, mark));
        if (bot) {
            // Stands in for the server's update. A bot is known by its user's state. For both
            // kinds of chat the user's own role changes, and the peer update has to be queued by
            // hand so that the view hears of it.
            model()->addUser(botUser(true), true);
        } else {
            history->peer()->asConversation()->setRole(base::CVConversationPeer::Regular);
            context()->queuePeerUpdate(history->peer(), base::PeerChange::OwnRole);
        }
        QTRY_VERIFY(!join->isVisible());
        // The name's dialog goes once the server took the join and its fading is over.
        const auto asked = [this] {
            // The clock is settled on each try, because the dialog may start to fade at any moment
            // during the wait and would otherwise stay in the middle of it.
            m_clock.settle();
            return shownDialog<JoinAnonymousChatDialog>() != nullptr;
        };
        QTRY_VERIFY_WITH_TIMEOUT(!asked(), ApiRig::WaitMs);
        // The rows take over the button's room. With a composer one pixel row stays free between
        // the two: rows that end at pixel 598 go with a composer that starts at 600. Without one,
        // the rows reach the bottom of the view.
        QCOMPARE(view->scrollArea()->geometry().bottom() + 1,
                 input != nullptr && input->isVisible() ? input->y() - 1 : view->height());
    }

    // The chat shows its peer above the rows and the composer below them; what is typed and sent
    // leaves the composer and becomes the newest row.
    void aTypedMessageIsSentAndListed()
    {
        History* history = chatWith(3);
        HistoryView* view = openLoaded(history, 3);
        QVERIFY(view);
        auto* bar = qobject_cast<HistoryTitleBar*>(view->titleBar());
        auto* input = qobject_cast<MessageInput*>(view->messageInput());
        QVERIFY(bar && input);
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->history(), history);
        QCOMPARE(bar->geometry(), view->titleRect());
        QVERIFY(input->isVisible());
        QCOMPARE(input->history(), history);
        const QRect rows = view->scrollArea()->geometry();
        QVERIFY(rows.top() > bar->geometry().bottom());
        QVERIFY(input->y() > rows.bottom());
        QCOMPARE(input->geometry().bottom(), view->height() - 1);
        // A chat just opened is ready for typing. The keys below are sent to the field directly,
        // so only this line checks the focus.
        QVERIFY(input->textInput()->hasFocus());

        const int mark = m_rig.mark();
        QTest::keyClicks(input->textInput(), QStringLiteral("Hello from the composer"));
        shoot(view, "composing");
        QTest::keyClick(input->textInput(), Qt::Key_Return);
        QVERIFY(m_rig.waitFor(tl::messages::TLPSendMessage::TypeId, 1, mark));
        // The raw request is searched for the text, which proves that the server received what was
        // typed, apart from what the view shows.
        const QByteArray sent =
            ApiRig::bytesOf(m_rig.arrived(tl::messages::TLPSendMessage::TypeId, mark).first(), 4096);
        QVERIFY(sent.contains("Hello from the composer"));
        QVERIFY(input->isEmpty());
        HistoryContent* content = view->content();
        // Three stored messages and the sent one. Indexes start at 0, so the new row is at 3.
        QVERIFY(QTest::qWaitFor([&] { return rowIds(content).size() == 4; }, ApiRig::WaitMs));
        const auto* newest = static_cast<const HistoryMessage*>(content->layout()->itemAt(3));
        QCOMPARE(newest->text(), QStringLiteral("Hello from the composer"));
        QVERIFY(newest->isOut());
        QScrollBar* scroll = view->scrollArea()->verticalScrollBar();
        QCOMPARE(scroll->value(), scroll->maximum());
        shoot(view, "sent");
    }

    // The rows are on the accessibility bus as a list of items named by their text, showing while
    // they are in view; the items of messages that leave the chat leave the list.
    void theRowsAreAccessible()
    {
        // Sixty messages are more than the view can show, so the newest row is in view and the
        // oldest loaded one is not; both states are needed below.
        History* history = chatWith(60);
        HistoryView* view = openLoaded(history, 60);
        QVERIFY(view);
        HistoryContent* content = view->content();
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(content);
        QVERIFY(list);
        QCOMPARE(list->role(), QAccessible::List);
        const QList<qint32> ids = rowIds(content);
        QCOMPARE(list->childCount(), ids.size());
        QAccessibleInterface* newest = list->child(int(ids.size()) - 1);
        QVERIFY(newest);
        QCOMPARE(newest->role(), QAccessible::ListItem);
        QCOMPARE(newest->text(QAccessible::Name), QStringLiteral("Message 60"));
        // Asking twice has to give the same interface, as a screen reader compares and keeps these
        // objects.
        QCOMPARE(list->child(int(ids.size()) - 1), newest);
        QCOMPARE(list->indexOfChild(newest), int(ids.size()) - 1);
        QCOMPARE(newest->parent(), list);
        QVERIFY(!newest->state().invisible);
        // The rectangles of accessible items are in screen coordinates, so the scroll area is
        // mapped to the screen before the two are compared.
        const QRect area(view->scrollArea()->mapToGlobal(QPoint()), view->scrollArea()->size());
        QVERIFY(area.intersects(newest->rect()));
        QCOMPARE(list->childAt(newest->rect().center().x(), newest->rect().center().y()), newest);
        QAccessibleInterface* oldest = list->child(0);
        QCOMPARE(oldest->text(QAccessible::Name), QStringLiteral("Message %1").arg(ids.first()));
        QVERIFY(oldest->state().invisible);

        // The id is taken while the item still exists. Afterwards only the id may be used, because
        // the interface goes together with its message.
        const QAccessible::Id gone = QAccessible::uniqueId(oldest);
        dropMessage(history, ids.first());
        QVERIFY(QTest::qWaitFor([&] { return !rowIds(content).contains(ids.first()); }, ApiRig::WaitMs));
        QCOMPARE(list->childCount(), ids.size() - 1);
        QCOMPARE(QAccessible::accessibleInterface(gone), nullptr);
        // The children move up by one: the former second row is now child 0.
        QCOMPARE(list->child(0)->text(QAccessible::Name), QStringLiteral("Message %1").arg(ids.at(1)));
    }

    // Between a message's leaving and the queued layout, the rows and what the view's timers read
    // of them follow the chat: nothing reads the freed message.
    void theRowsFollowAMessageThatLeftBeforeTheLayout()
    {
        History* history = chatWith(60);
        HistoryView* view = openLoaded(history, 60);
        QVERIFY(view);
        HistoryContent* content = view->content();
        QList<qint32> ids = rowIds(content);
        // The second newest message is in view and has a row on each side, so removing it leaves a
        // gap in the middle of what is shown.
        const qint32 gone = ids.at(ids.size() - 2);
        QVERIFY(content->isMessageVisible(gone));
        dropMessage(history, gone);
        ids.removeOne(gone);
        // No event has been processed since the message was destroyed, so these checks see the
        // rows before the queued layout runs.
        QCOMPARE(content->layout()->count(), ids.size());
        QCOMPARE(rowIds(content), ids);
        // These are called by hand inside that gap. Both walk the rows, so a row that still
        // pointed to the destroyed message would be read here.
        content->updateReactions();
        content->readHistory(true);
        QVERIFY(!content->isMessageVisible(gone));
        // Lets the queued layout run. The rows must come out the same as before it.
        QVERIFY(settled(history));
        QCOMPARE(rowIds(content), ids);
    }

    // A row's description tells the time the bubble shows and, for an own message, the mark
    // beside it: sending, sent, read by the other side or not sent; it follows the read mark. The
    // reactions under a bubble are told with their counts.
    void aRowTellsItsDelivery()
    {
        History* history = chatWith(2);
        const qint32 chat = history->peerId().id;
        // Built outside chatWith() because it has to be the user's own. It is outgoing and still
        // unread, which for an own message means that the other side has not seen it, so it is
        // told as "Sent".
        auto own = schemaMessage(3, qint32(model()->selfId()), history->peerId(), QStringLiteral("Mine"));
        own->date = qint32(QDateTime(QDate(2026, 3, 2), QTime(14, 5)).toSecsSinceEpoch());
        own->isOutgoing = true;
        own->isUnread = true;
        m_store->add(key(chat), own);
        history->setTopMessage(3, 0);
        HistoryView* view = openLoaded(history, 3);
        QVERIFY(view);
        HistoryContent* content = view->content();
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(content);
        QVERIFY(list);
        // The row is looked up for each call, and a missing one gives an empty string, so the
        // waiting loops can go on until the description appears.
        const auto describe = [&](qint32 id) {
            QAccessibleInterface* row = list->child(rowOf(content, id));
            return row != nullptr ? row->text(QAccessible::Description) : QString();
        };
        // In a group the sender of an incoming message is told too.
        QCOMPARE(describe(2), QStringLiteral("09:00, from Ann Lee"));
        QCOMPARE(describe(3), QStringLiteral("Sent, 14:05"));

        // False marks the reading by the other side, in contrast to the true in chatWith(). That
        // is what turns "Sent" into "Read".
        history->markRead(3, false);
        QVERIFY(
            QTest::qWaitFor([&] { return describe(3) == QStringLiteral("Read, 14:05"); }, ApiRig::WaitMs));
        // The reactions under the bubble, each with its count; one nobody chose any more is not told.
        HistoryMessage* incoming = history->cachedMessage(2);
        QVERIFY(incoming);
        incoming->setReactions({cvd::base::MessageReaction(QStringLiteral("\U0001F44D"), 2, 0),
                                cvd::base::MessageReaction(QStringLiteral("\u2764"), 1, 100),
                                cvd::base::MessageReaction(QStringLiteral("\U0001F602"), 0, 0)});
        QCOMPARE(describe(2), QStringLiteral("09:00, from Ann Lee, reactions: \U0001F44D 2, \u2764 1"));

        auto* input = qobject_cast<MessageInput*>(view->messageInput());
        QVERIFY(input);
        // Types into the composer, presses Return and waits until the last row has this text. The
        // wait ends at the row, not at the server's answer, so the delivery can still be open when
        // it returns.
        const auto sendText = [&](const QString& text) {
            QTest::keyClicks(input->textInput(), text);
            QTest::keyClick(input->textInput(), Qt::Key_Return);
            return QTest::qWaitFor(
                [&] {
                    const HistoryLayout* rows = content->layout();
                    return rows != nullptr && rows->count() > 0 &&
                           static_cast<const HistoryMessage*>(rows->itemAt(rows->count() - 1))->text() ==
                               text;
                },
                ApiRig::WaitMs);
        };
        // Pairs the last row's accessible item with its time. A message sent now has no fixed
        // date, so the expected text has to be built from the message itself.
        const auto newest = [&] {
            const HistoryLayout* rows = content->layout();
            const auto* message = static_cast<const HistoryMessage*>(rows->itemAt(rows->count() - 1));
            const QString time =
                QDateTime::fromSecsSinceEpoch(message->date()).toString(QStringLiteral("hh:mm"));
            return std::pair(list->child(rows->count() - 1), time);
        };

        // With an error as the answer the row is expected to end as "Not sent". This takes a round
        // trip, so the description is polled.
        m_rig.fixtures->fail(tl::messages::TLPSendMessage::TypeId,
                             fixtures::codeOf(tl::TL_errorBadRequest::TypeId));
        QVERIFY(sendText(QStringLiteral("Refused")));
        auto [failed, failedTime] = newest();
        QVERIFY(QTest::qWaitFor(
            [&] {
                return failed->text(QAccessible::Description) ==
                       QStringLiteral("Not sent, %1").arg(failedTime);
            },
            ApiRig::WaitMs));

        // The request is not answered at all, so the message stays on its way and "Sending" can be
        // compared without waiting.
        m_rig.fixtures->silence(tl::messages::TLPSendMessage::TypeId);
        QVERIFY(sendText(QStringLiteral("Still on its way")));
        auto [pending, pendingTime] = newest();
        QCOMPARE(pending->text(QAccessible::Description), QStringLiteral("Sending, %1").arg(pendingTime));
        // Puts back the answer set in initTestCase(), which the tests after this one expect.
        m_rig.fixtures->answer(tl::messages::TLPSendMessage::TypeId, tl::Ptr<tl::CVL_void>::create());
        shoot(view, "deliveryStates");
    }

    void aLongMessage_data()
    {
        QTest::addColumn<bool>("asDocument");
        QTest::newRow("as a document") << true;
        QTest::newRow("in parts") << false;
    }

    // A new message longer than the server takes is asked about: the composer empties at once and
    // the text goes as a document, or in parts of the server's length that never split a character.
    void aLongMessage()
    {
        // The limit is lowered to 10 units so that a short text is already too long; cleanup()
        // restores the configuration. The box's two answers lead to the two ways of sending:
        // accepting makes a document, cancelling sends parts.
        QFETCH(bool, asDocument);
        History* history = chatWith(1);
        HistoryView* view = openLoaded(history, 1);
        QVERIFY(view);
        auto* input = qobject_cast<MessageInput*>(view->messageInput());
        config::ServerConfig limits;
        limits.maxMessageLength = 10;
        config::setServerConfig(limits);
        // 21 units: the first boundary falls between the two halves of the emoji.
        const QString text = QStringLiteral("abcdefghi") + QString::fromUtf8("\xF0\x9F\x98\x80") +
                             QStringLiteral("jklmnopqrs");
        input->textInput()->setPlainText(text);
        const int mark = m_rig.mark();
        QTest::keyClick(input->textInput(), Qt::Key_Return);
        MessageBox* box = shownBox();
        QVERIFY(box);
        QCOMPARE(box->accessibleName(), QStringLiteral("Do you want to send long message as document?"));
        // Both are checked while the question is still open: the text has left the field and was
        // not kept as a draft either.
        QVERIFY(input->isEmpty());
        QCOMPARE(history->draft(), nullptr);
        if (asDocument) {
            box->holder()->accept();
            QVERIFY(m_rig.waitFor(tl::storage::TLPInitUpload::TypeId, 1, mark));
            // The fence comes before the count of 0, so a message request sent along with the
            // upload would have arrived by then.
            QVERIFY(m_rig.fence());
            QCOMPARE(m_rig.arrived(tl::messages::TLPSendMessage::TypeId, mark).size(), 0);
        } else {
            box->holder()->cancel();
            // The 21 units make three messages: 9 letters, since a tenth unit would cut the emoji
            // in half, then the emoji's 2 units with 8 letters, then the last 2 letters. With the
            // message stored before, that makes 4 rows.
            QVERIFY(m_rig.waitFor(tl::messages::TLPSendMessage::TypeId, 3, mark));
            QVERIFY(QTest::qWaitFor([&] { return rowIds(view->content()).size() == 4; }, ApiRig::WaitMs));
            const HistoryLayout* rows = view->content()->layout();
            QStringList parts;
            for (int i = rows->count() - 3; i < rows->count(); ++i) {
                parts.append(static_cast<const HistoryMessage*>(rows->itemAt(i))->text());
            }
            QCOMPARE(parts, (QStringList{QStringLiteral("abcdefghi"),
                                         QString::fromUtf8("\xF0\x9F\x98\x80") + QStringLiteral("jklmnopq"),
                                         QStringLiteral("rs")}));
        }
    }

    void olderRowsKeepTheViewInPlace()
    {
        History* history = chatWith(200);
        HistoryView* view = openLoaded(history, 200);
        QVERIFY(view);
        HistoryContent* content = view->content();
        QScrollBar* bar = view->scrollArea()->verticalScrollBar();
        // Distance of a row from the top edge of the view. Both the row's top and the bar's value
        // grow when rows are put above, and the difference must not change.
        const auto screenTop = [&](qint32 id) {
            return content->layout()->rowTop(rowOf(content, id)) - bar->value();
        };
        // At the top the first row is the anchor; the older rows put above it leave it on screen
        // where it was.
        const int loaded = int(rowIds(content).size());
        // Reaching the top is what makes the view ask for older messages; no other call is needed.
        bar->setValue(0);
        const qint32 anchored = rowIds(content).first();
        const int before = screenTop(anchored);
        // Waits for more rows than before and then for the load to end, so the position is
        // measured with the whole page in place.
        QVERIFY(QTest::qWaitFor([&] { return rowIds(content).size() > loaded; }, ApiRig::WaitMs));
        QVERIFY(settled(history));
        QVERIFY(rowIds(content).first() < anchored);
        QCOMPARE(screenTop(anchored), before);
        // A new message at the bottom leaves a scrolled-up chat where it is, and one at the end at
        // its end.
        const int value = bar->value();
        history->appendMessages({schemaMessage(201, AuthorId, history->peerId(), QStringLiteral("New"))});
        QVERIFY(QTest::qWaitFor([&] { return rowIds(content).contains(201); }, ApiRig::WaitMs));
        // The bar is compared as well as the row: a message added below must move neither.
        QCOMPARE(bar->value(), value);
        QCOMPARE(screenTop(anchored), before);
        // The same arrival is tried at the very end of the chat, where the value has to follow the
        // maximum as it grows.
        bar->setValue(bar->maximum());
        history->appendMessages({schemaMessage(202, AuthorId, history->peerId(), QStringLiteral("Newer"))});
        QVERIFY(QTest::qWaitFor([&] { return rowIds(content).contains(202); }, ApiRig::WaitMs));
        QCOMPARE(bar->value(), bar->maximum());
    }

    void theUpKeyEditsTheLastOwnMessage_data()
    {
        // Ages are in seconds. 31 * 86400 is 2,678,400, which is 31 days.
        QTest::addColumn<qint32>("age");
        QTest::addColumn<bool>("edits");
        QTest::newRow("within the edit window") << 60 << true;
        QTest::newRow("past the edit window") << 31 * 86400 << false;
    }

    // The up key in an empty composer edits the newest own message, behind newer incoming ones,
    // while the server still takes its edit; past the edit window it only scrolls.
    void theUpKeyEditsTheLastOwnMessage()
    {
        QFETCH(qint32, age);
        QFETCH(bool, edits);
        History* history = chatWith(0);
        const qint32 now = Clock::instance().serverNow();
        // The own message has the lower id and the older date, so it is not the last row. The key
        // has to look past the incoming one to find it.
        auto own = schemaMessage(1, 1, history->peerId(), QStringLiteral("Mine"));
        own->isOutgoing = true;
        own->date = now - age;
        auto theirs = schemaMessage(2, AuthorId, history->peerId(), QStringLiteral("Theirs"));
        theirs->date = now - 30;
        m_store->add(key(history->peerId().id), own);
        m_store->add(key(history->peerId().id), theirs);
        history->setTopMessage(2, 0);
        HistoryView* view = openLoaded(history, 2);
        QVERIFY(view);
        auto* input = qobject_cast<MessageInput*>(view->messageInput());
        QVERIFY(input && input->isEmpty());
        QTest::keyClick(input->textInput(), Qt::Key_Up);
        const base::Draft* draft = history->draft();
        if (!edits) {
            // Without an edit there is no draft at all, and the remaining checks would have
            // nothing to look at.
            QCOMPARE(draft, nullptr);
            return;
        }
        QVERIFY(draft);
        QCOMPARE(draft->kind(), base::Draft::Edit);
        QVERIFY(draft->target());
        QCOMPARE(draft->target()->id(), 1);
    }

    // The history keeps the place: the row at the top edge and how far into it. A narrower view
    // lays the rows out again and keeps that row where it was.
    void theHistoryKeepsThePlace()
    {
        History* history = chatWith(120);
        HistoryView* view = openLoaded(history, 120);
        QVERIFY(view);
        HistoryContent* content = view->content();
        QScrollBar* bar = view->scrollArea()->verticalScrollBar();
        // The middle of the range, so there is room on both sides and the view is held neither by
        // the top nor by the bottom.
        bar->setValue(bar->maximum() / 2);
        // The place is counted from the first row. The content's offset above the rows is
        // therefore taken off the scroll value, both here and in the comparison after the resize.
        const int y = bar->value() - content->topOffset();
        base::HistoryItem* anchor = history->scrollAnchor();
        QVERIFY(anchor);
        QCOMPARE(anchor, history->itemAt(y));
        const int offset = history->scrollAnchorOffset();
        QCOMPARE(offset, y - anchor->absoluteTop());
        const QSize size = view->window()->size();
        // At the smaller width texts may wrap differently and rows may change height, so the
        // anchor's top can move. What has to stay is the distance into the anchor row.
        view->window()->resize(size.width() - 240, size.height());
        m_clock.settle();
        QCOMPARE(history->layoutWidth(), view->scrollArea()->width());
        QCOMPARE(history->scrollAnchor(), anchor);
        QCOMPARE(bar->value() - content->topOffset(), anchor->absoluteTop() + offset);
        // The window is shared, so its size is restored for the tests that follow.
        view->window()->resize(size);
        m_clock.settle();
    }

    // The first shown row of each day carries the date; a hidden one hands it to the next row.
    void eachDayOpensWithItsDate()
    {
        // Message 40 is the first of 3 March, since 40 / 20 is 2, and message 41 is on the same
        // day. The topmost loaded row is dated too, whichever id it has.
        History* history = chatWith(60);
        HistoryView* view = openLoaded(history, 60);
        QVERIFY(view);
        HistoryContent* content = view->content();
        const HistoryLayout* rows = content->layout();
        const auto dated = [&](qint32 id) {
            return rows->viewAt(rowOf(content, id))->hasComponent(HistoryItemComponent::DaySeparator);
        };
        const QList<qint32> ids = rowIds(content);
        // The steps below need the day limit at 40 to be among the loaded rows.
        QVERIFY(ids.contains(40));
        for (const qint32 id : ids) {
            QCOMPARE(dated(id), id == ids.first() || id % 20 == 0);
        }
        auto* first = static_cast<HistoryMessage*>(rows->itemAt(rowOf(content, 40)));
        // The message is hidden but keeps its row, so the date has to pass to 41. Waiting is
        // needed because the update asks for a new layout, which comes later.
        first->setDeleted(true);
        first->requestUpdate(true);
        QVERIFY(QTest::qWaitFor([&] { return dated(41); }, ApiRig::WaitMs));
        QCOMPARE(first->height(), 0);
        // A hidden row takes no room, so the row after it starts at the same height.
        QCOMPARE(rows->rowTop(rowOf(content, 41)), first->absoluteTop());
    }

    // Leaving the chat, for another or for another view, stops what the player shows of it.
    void leavingTheChatReleasesTheAnimations_data()
    {
        QTest::addColumn<bool>("anotherChat");
        QTest::newRow("another chat") << true;
        QTest::newRow("the chat view left") << false;
    }

    void leavingTheChatReleasesTheAnimations()
    {
        QFETCH(bool, anotherChat);
        HistoryView* view = openLoaded(chatWith(1), 1);
        QVERIFY(view);
        mmedia::Player* player = mmedia::Player::instance();
        // The track is handed to the player directly, so no GIF message is needed; the test
        // concerns only what leaving the chat does to the player.
        const auto gif = QSharedPointer<TestTrack>::create(7, mmedia::MediaTrackBase::Gif, twoFrameGif(), 1);
        player->play(gif);
        // Without a running worker at the start, finding none at the end would prove nothing.
        QVERIFY(player->gifWorker());
        if (anotherChat) {
            QVERIFY(openLoaded(chatWith(1), 1));
        } else {
            view->mainScreen()->showView(ViewId::Placeholder, false, false);
        }
        QCOMPARE(player->gifWorker(), nullptr);
    }

    // A chat left while its rows' views are still released, then cleared: its messages go before
    // their views, which read nothing of them as they go (link previews with pictures among them).
    void aChatClearedWhileItsRowsAreReleased()
    {
        // Read before chatWith() takes the same number, so it is the id of the chat created on the
        // next line.
        const qint32 chat = m_nextChat;
        History* history = chatWith(20);
        for (qint32 id = 21; id <= 24; ++id) {
            auto schema =
                schemaMessage(id, AuthorId, history->peerId(), QStringLiteral("https://news.invalid"));
            // The previews carry a picture, so their views hold more than text when they are
            // released. The loop adds four of them, ids 21 to 24, one minute apart.
            schema->media = itemtesting::webpageMedia(QSize(80, 60));
            schema->date = qint32(QDateTime(QDate(2026, 3, 5), QTime(9, id)).toSecsSinceEpoch());
            m_store->add(key(chat), schema);
        }
        history->setTopMessage(24, 0);
        HistoryView* view = openLoaded(history, 24);
        QVERIFY(view);
        const auto* preview = dynamic_cast<const HistoryMessageView*>(
            view->content()->layout()->viewAt(rowOf(view->content(), 24)));
        QVERIFY(preview != nullptr && preview->media() != nullptr);
        QCOMPARE(preview->media()->type(), int(MediaWebpage));
        // Prepared before the chat is left, so that nothing has to be set up between leaving and
        // clearing. open() is not used for the switch either, because it settles the clock.
        History* other = chatWith(1);
        // Nothing runs between leaving and clearing: the release is still to come.
        UiFacade::instance()->showPeerHistory(other->peer());
        // Proves that the old rows are still waiting to be released when the history is cleared;
        // otherwise the order under test would not occur.
        QVERIFY(view->content()->isReleasing());
        history->clear();
        QVERIFY(QTest::qWaitFor([&] { return !view->content()->isReleasing(); }, ApiRig::WaitMs));
        QCOMPARE(view->peer(), other->peer());
    }

    // A chat opened again while it shows, as a click on its notification opens it, scrolls down
    // to its newest message.
    void aChatOpenedAgainShowsItsNewest()
    {
        History* history = chatWith(120);
        HistoryView* view = openLoaded(history, 120);
        QVERIFY(view);
        QScrollBar* bar = view->scrollArea()->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        // Moves away from the end first, since a freshly opened chat is already there.
        bar->setValue(bar->maximum() / 2);
        // Called directly and not through openLoaded(), as the chat is loaded and only the
        // scrolling is of interest.
        UiFacade::instance()->showPeerHistory(history->peer());
        m_clock.settle();
        QCOMPARE(bar->value(), bar->maximum());
    }

    // A GIF row that changes while in view plays; once scrolled away, its next change stops it.
    void aGifPlaysWhileInView()
    {
        History* history = chatWith(80);
        auto schema = schemaMessage(81, AuthorId, history->peerId());
        const auto gifMedia =
            qSharedPointerCast<tl::TL_messageMediaGiphy>(itemtesting::giphyMedia(120, 90, true));
        // The rendition a chat row shows.
        qSharedPointerCast<tl::TL_giphyResourceSize>(gifMedia->sizes.first())->type = "x";
        schema->media = gifMedia;
        schema->date = qint32(QDateTime(QDate(2026, 3, 5), QTime(9, 0)).toSecsSinceEpoch());
        m_store->add(key(history->peerId().id), schema);
        history->setTopMessage(81, 0);
        // The message enters the model before the view loads the chat, so its media object exists
        // and can be given the GIF's bytes. The row then has them from the start and no download
        // is involved.
        HistoryMessage* message = model()->addMessage(schema, true);
        QVERIFY(message);
        auto* gif = static_cast<base::CVGiphyMedia*>(message->media());
        QVERIFY(gif->selectedResource());
        gif->selectedResource()->data = twoFrameGif();
        HistoryView* view = openLoaded(history, 81);
        QVERIFY(view);
        HistoryContent* content = view->content();
        const auto* row = dynamic_cast<HistoryMessageView*>(content->layout()->viewAt(rowOf(content, 81)));
        QVERIFY(row && row->media());
        // Three things have to agree: the player has a worker, the worker plays this very track,
        // and the track says so itself.
        const auto animating = [](const QSharedPointer<mmedia::MediaTrack>& track) {
            const mmedia::GifPlayWorker* worker = mmedia::Player::instance()->gifWorker();
            return worker != nullptr && worker->isPlaying(track->id()) && track->isPlaying();
        };
        // A requested update is what starts or stops the playing, according to whether the row is
        // in view at that time. The false asks for it without a change of size.
        message->requestUpdate(false);
        const QSharedPointer<mmedia::MediaTrack> track = row->media()->mediaTrack();
        QVERIFY(QTest::qWaitFor([&] { return animating(track); }, ApiRig::WaitMs));
        // Frames go on in the same track.
        QVERIFY(QTest::qWaitFor([&] { return !track->currentFrame().isNull(); }, ApiRig::WaitMs));
        QVERIFY(m_rig.fence());
        // Playing on must not replace the track, or the animation would begin again with each
        // update.
        QCOMPARE(row->media()->mediaTrack(), track);
        QVERIFY(animating(track));
        // Out of view, the row's next change stops it; back in view it plays again.
        QScrollBar* bar = view->scrollArea()->verticalScrollBar();
        // Scrolling alone is not what the test relies on: the row has to be out of view when its
        // next update comes.
        bar->setValue(0);
        QVERIFY(!content->isMessageVisible(81));
        message->requestUpdate(false);
        QVERIFY(QTest::qWaitFor([&] { return !animating(track); }, ApiRig::WaitMs));
        // The jump to the top may have started a load of older rows. It has to end before the view
        // goes back, or the rows would still be shifting.
        QVERIFY(settled(history));
        bar->setValue(bar->maximum());
        QVERIFY(content->isMessageVisible(81));
        message->requestUpdate(false);
        QVERIFY(QTest::qWaitFor([&] { return animating(track); }, ApiRig::WaitMs));
        // A row that leaves stops its animation.
        dropMessage(history, 81);
        QVERIFY(QTest::qWaitFor([&] { return !animating(track); }, ApiRig::WaitMs));
    }

    // A GIF item rebuilt under a still pointer: the link kept from the hover acts on nothing.
    void aGifRebuiltUnderThePointerTakesAClick()
    {
        History* history = chatWith(10);
        auto schema = schemaMessage(11, AuthorId, history->peerId());
        schema->media = itemtesting::giphyMedia(120, 90, true);
        m_store->add(key(history->peerId().id), schema);
        history->setTopMessage(11, 0);
        HistoryMessage* message = model()->addMessage(schema, true);
        QVERIFY(message);
        HistoryView* view = openLoaded(history, 11);
        QVERIFY(view);
        HistoryContent* content = view->content();
        // Returns the media view that the row has at that moment, so that comparing it with the
        // first one shows when the item was rebuilt.
        const auto mediaOf = [&] {
            const auto* row =
                dynamic_cast<HistoryMessageView*>(content->layout()->viewAt(rowOf(content, 11)));
            return row != nullptr ? row->media() : nullptr;
        };
        const HistoryMedia* first = mediaOf();
        QVERIFY(first && first->type() == MediaGiphy);
        const QPoint at = bubbleCentre(content, rowOf(content, 11));
        QTest::mouseMove(content, at);
        // A shared pointer, so the link outlives the media view that offered it.
        const base::LinkPtr hovered = content->hoveredLink();
        QVERIFY(hovered && hovered->equals(first->link().data()));
        // Replaces the message's media while the pointer stays where it is. No mouse move follows,
        // so the content still holds the link of the old GIF.
        message->setMediaFromTL(itemtesting::giphyMedia(120, 90, true));
        message->requestUpdate(true);
        QVERIFY(QTest::qWaitFor([&] { return mediaOf() != first; }, ApiRig::WaitMs));
        // A link whose GIF has gone equals nothing, not even itself. This is how the content can
        // tell that the link is out of date.
        QVERIFY(!hovered->equals(hovered.data()));
        // The click is sent without a move before it. It must not start the download of the new
        // GIF.
        QTest::mouseClick(content, Qt::LeftButton, {}, at);
        auto* gif = static_cast<base::CVGiphyMedia*>(message->media());
        QVERIFY(!gif->isDownloading());
    }

    void aShortChatSitsAtTheBottom()
    {
        History* history = chatWith(3);
        HistoryView* view = openLoaded(history, 3);
        QVERIFY(view);
        HistoryContent* content = view->content();
        QCOMPARE(rowIds(content), (QList<qint32>{1, 2, 3}));
        const int area = view->scrollArea()->height();
        // The free height goes above the rows: with an area of 500 pixels and rows of 150 in all,
        // the first row starts at 350.
        QCOMPARE(content->topOffset(), area - content->layout()->height());
        QVERIFY(content->topOffset() > 0);
        // Nothing to scroll, so the offset alone puts the rows at the bottom.
        QCOMPARE(view->scrollArea()->verticalScrollBar()->maximum(), 0);
        // The whole chat is known: nothing older is asked for again.
        QVERIFY(history->isOldestLoaded());
        shoot(view, "short");
    }

    // Messages that arrive while the chat's first unread message stands under the unread bar
    // are listed: at the bottom the view follows them, else the jump button shows.
    void anArrivalUnderTheUnreadBarIsListed_data()
    {
        // Three messages leave free room above the rows and 40 do not, so arrivals are tried both
        // while the rows still fit and once the chat has to scroll.
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("active");
        QTest::newRow("short chat, window active") << 3 << true;
        QTest::newRow("short chat, window inactive") << 3 << false;
        QTest::newRow("long chat, window active") << 40 << true;
        QTest::newRow("long chat, window inactive") << 40 << false;
    }

    void anArrivalUnderTheUnreadBarIsListed()
    {
        QFETCH(int, count);
        QFETCH(bool, active);
        // Only the last message is unread, so the unread bar stands directly above it. An inactive
        // window has to be set up before the chat opens, or opening it could already read that
        // message.
        History* history = chatWith(count, QStringLiteral("Message %1"), count);
        const PeerId peer = history->peerId();
        if (!active) {
            QApplication::setActiveWindow(nullptr);
        }
        HistoryView* view = openLoaded(history, count);
        QVERIFY(view);
        QWidget* window = view->window();
        if (active) {
            window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(window));
        } else {
            QApplication::setActiveWindow(nullptr);
            // Away from the window the unread messages stay unread.
            QVERIFY(history->unreadBarItem() != nullptr);
        }
        HistoryContent* content = view->content();
        QScrollBar* bar = view->scrollArea()->verticalScrollBar();
        PaintRecorder painted(content);
        m_clock.settle();
        for (qint32 id = count + 1; id <= count + 4; ++id) {
            auto message =
                schemaMessage(id, AuthorId, peer, QStringLiteral("Arrival %1\nwith\nlines").arg(id));
            // Three lines each, so four arrivals add enough height to push a short chat towards
            // its limit. They are dated 3 March at 10:00, one hour after message 40.
            message->isUnread = true;
            message->date = qint32(QDateTime(QDate(2026, 3, 3), QTime(10, 0)).toSecsSinceEpoch());
            // Discards earlier paints, so what is collected below belongs to this arrival.
            painted.take();
            QVERIFY(model()->addMessage(message, false));
            history->updateUnreadCount();
            QVERIFY2(QTest::qWaitFor([&] { return rowOf(content, id) >= 0; }, ApiRig::WaitMs),
                     qPrintable(QStringLiteral("%1 not listed").arg(id)));
            m_clock.settle();
            const int row = rowOf(content, id);
            const QRect shown(0, content->layout()->rowTop(row) + content->rowsTop(), content->width(),
                              content->layout()->rowHeight(row));
            // Only the part of the row that can be seen has to be painted; the rest of a tall row
            // may lie outside the view.
            const QRegion seen = content->visibleRegion().intersected(shown);
            // Two outcomes are allowed. At the bottom the row must be in view and all of its
            // visible part painted, possibly over several paint events, whose regions are added
            // up. Anywhere else the button that leads down has to show.
            if (bar->value() == bar->maximum()) {
                QVERIFY(!seen.isEmpty());
                QRegion drawn;
                QVERIFY(QTest::qWaitFor(
                    [&] {
                        drawn += painted.take();
                        return seen.subtracted(drawn).isEmpty();
                    },
                    ApiRig::WaitMs));
            } else {
                QVERIFY(view->jumpToBottomButton()->isVisible());
            }
        }
        shoot(view, "arrivals");
        // Gives the active state back for the next test.
        window->activateWindow();
    }

    void aChatOpenedInTheActiveWindowIsRead_data()
    {
        QTest::addColumn<bool>("fromList");
        QTest::newRow("picked in the chats list") << true;
        QTest::newRow("opened through the facade") << false;
    }

    // Another chat is open, so the view shows already; the new chat's unread messages are read
    // once it is quiet, also when its first unread position needs no loading.
    void aChatOpenedInTheActiveWindowIsRead()
    {
        QFETCH(bool, fromList);
        // Another chat is opened first, so the switch below happens in a view that is already
        // shown.
        HistoryView* view = openLoaded(chatWith(3), 3);
        QVERIFY(view);
        // Also the widgets' active window, which a test before may have left unset.
        QApplication::setActiveWindow(view->window());
        QVERIFY(QTest::qWaitFor([] { return UiFacade::instance()->isMainWindowActive(); }, ApiRig::WaitMs));
        History* history = chatWith(2);
        // Overrides the counts from chatWith(): the newest id stays 2 and both messages are now
        // unread.
        history->setTopMessage(2, 2);
        // This is the case in which nothing has to be loaded to find the first unread message, so
        // reading cannot depend on the end of a load.
        QVERIFY(history->isUnreadBarLoaded());
        if (fromList) {
            // The chats list works by setting the context's current peer, the other way by calling
            // the facade. Both have to end in the same view with the messages read.
            context()->setCurrentPeer(history->peerId(), false);
        } else {
            UiFacade::instance()->showPeerHistory(history->peer());
        }
        QCOMPARE(view->history(), history);
        QVERIFY(QTest::qWaitFor([&] { return history->unreadCount() == 0; }, ApiRig::WaitMs));
        // The local count can drop before the server knows, so the store's read mark is waited for
        // as well; it has to reach the newest id.
        QVERIFY(QTest::qWaitFor([&] { return m_store->readMark(key(history->peerId().id)) == 2; },
                                ApiRig::WaitMs));
    }

    void menuEntries_data()
    {
        // The expected lists are derived from one another. From "own", an entry put at index 2
        // gives Reply, Edit, Copy Link Address, Copy Text and so on. A location cannot be edited,
        // so its list starts without "Edit" and takes the link entry at index 1.
        QTest::addColumn<bool>("out");
        QTest::addColumn<bool>("selectFirst");
        QTest::addColumn<bool>("reactions");
        QTest::addColumn<qint32>("age");
        QTest::addColumn<tl::Ptr<tl::TLMessageMedia>>("media");
        QTest::addColumn<QStringList>("entries");
        // An own message of a group chat tells who has seen it.
        const QStringList own{"Reply",          "Edit",           "Copy Text", "Forward Message",
                              "Delete Message", "Select Message", "Seen By..."};
        QStringList uneditable = own;
        uneditable.removeOne("Edit");
        // Both media have a link to copy.
        QStringList preview = own;
        preview.insert(2, "Copy Link Address");
        QStringList location = uneditable;
        location.insert(1, "Copy Link Address");
        const QStringList incoming{"Reply", "Copy Text", "Forward Message", "Delete Message",
                                   "Select Message"};
        // Taken from the configuration, so the limits below follow it. An age of the window less
        // 60 seconds still allows editing, with a minute to spare for the test to run. An age
        // equal to the whole window is already too old.
        const qint32 window = config::serverConfig().editMessageTimeout;
        const tl::Ptr<tl::TLMessageMedia> none;
        QTest::newRow("incoming") << false << false << false << 60 << none << incoming;
        QTest::newRow("incoming, reactions on")
            << false << false << true << 60 << none << (QStringList{"React"} + incoming);
        QTest::newRow("own and sent") << true << false << false << 60 << none << own;
        QTest::newRow("own, reactions on")
            << true << false << true << 60 << none << (QStringList{"React"} + own);
        QTest::newRow("own, edit window ending") << true << false << false << window - 60 << none << own;
        QTest::newRow("own, past the edit window") << true << false << false << window << none << uneditable;
        QTest::newRow("own with a link preview")
            << true << false << false << 60 << itemtesting::webpageMedia(QSize(80, 60)) << preview;
        QTest::newRow("own with a location")
            << true << false << false << 60 << itemtesting::geoMedia(52.5, 13.4) << location;
        QTest::newRow("selected") << false << true << false << 60 << none
                                  << QStringList{"Copy Text", "Forward Selected", "Delete Selected",
                                                 "Clear Selection"};
        // While messages are selected the menu is about the selection, so neither the sender nor
        // the reactions switch adds an entry.
        QTest::newRow("own and selected")
            << true << true << true << 60 << none
            << QStringList{"Copy Text", "Forward Selected", "Delete Selected", "Clear Selection"};
    }

    void menuEntries()
    {
        QFETCH(bool, out);
        QFETCH(bool, selectFirst);
        QFETCH(bool, reactions);
        QFETCH(qint32, age);
        QFETCH(tl::Ptr<tl::TLMessageMedia>, media);
        QFETCH(QStringList, entries);
        // Set for both values and not only for true, so the result does not depend on the default
        // of the feature.
        config::overrideFeature(config::Feature::Reactions, reactions);
        History* history = chatWith(0);
        auto message = schemaMessage(1, out ? 1 : AuthorId, history->peerId(), QStringLiteral("Hello there"));
        message->isOutgoing = out;
        message->date = Clock::instance().serverNow() - age;
        if (media) {
            message->media = media;
        }
        m_store->add(key(history->peerId().id), message);
        history->setTopMessage(1, 0);
        HistoryView* view = openLoaded(history, 1);
        QVERIFY(view);
        HistoryContent* content = view->content();
        const QPoint at = bubbleCentre(content, 0);
        // The first right click makes this message the menu's message, which selectAction() then
        // selects. The menu is opened again afterwards, as the first one was built without a
        // selection.
        if (selectFirst) {
            QTest::mouseClick(content, Qt::RightButton, {}, at);
            content->selectAction();
            QCOMPARE(content->selectedCount(), 1);
        }
        QTest::mouseClick(content, Qt::RightButton, {}, at);
        QCOMPARE(menuTexts(content), entries);
        QCOMPARE(content->popupMessage(), content->layout()->itemAt(0));
        // The view is shared, so the selection is dropped before the next row of data.
        content->deselectAction();
    }

    // Photos decoded past the budget while the chat stays open are let go of as the rows paint; the
    // rows in view decode theirs again.
    void decodedPhotosStayWithinTheBudget()
    {
        History* history = nullptr;
        HistoryView* view = openWithOne(false, &history);
        QVERIFY(view);
        // At 4 bytes a pixel one picture takes 3000 * 1600 * 4 = 19,200,000 bytes. Three come to
        // 57,600,000 and fit the limit of 72 * 1024 * 1024 = 75,497,472; the fourth brings the sum
        // to 76,800,000 and passes it.
        QPixmap large(3000, 1600);
        large.fill(Qt::darkCyan);
        for (qint32 id = 901; id <= 904; ++id) {
            model()
                ->addUser(fixtures::user(id), true)
                ->setAvatarPhoto(
                    QSharedPointer<base::PhotoLocal>::create(context()->organizationId(), large));
        }
        QVERIFY(base::AbstractPhoto::decodedBytes() > qint64(72) * 1024 * 1024);
        // repaint() paints at once, so the next line already sees what the painting let go of.
        view->content()->repaint();
        QVERIFY(base::AbstractPhoto::decodedBytes() <= qint64(72) * 1024 * 1024);
    }

    // A voice message that downloads offers to cancel the download, and the entry cancels it.
    void aVoiceDownloadIsCancelledFromTheMenu()
    {
        // The shown voice message starts downloading by itself; once cancelled, the next paints
        // leave it cancelled.
        config::appSettings().setAutoAudioDownload(true);
        // Turns on real downloads through the loopback server for this test. cleanup() removes the
        // loader again.
        net::FilesLoader::install();
        auto media = itemtesting::audioMedia(12).dynamicCast<tl::TL_messageMediaAudio>();
        auto* audio = static_cast<tl::TL_audio*>(media->audio.data());
        // The media has to carry the access hash that the server derives from the id, and the
        // stored file has to have the size the message announces, so that the request matches the
        // file.
        audio->accessHash = devserver::FileServer::accessHash(audio->id);
        m_files->add(audio->id, QByteArray(audio->size, 'a'));
        // The first part is never answered: the download stays running.
        m_files->misbehave(audio->id, 0, devserver::FileServer::Fault::Silence, 100);
        History* history = nullptr;
        HistoryView* view = openWithOne(false, &history, media, QString());
        QVERIFY(view);
        base::CVAudioMedia* held = model()->audio(audio->id);
        QVERIFY(held != nullptr);
        QTRY_VERIFY(held->isDownloading());
        HistoryContent* content = view->content();
        // The pointer has to be over the voice message itself, not merely inside the bubble, so
        // the point is searched for by the kind of link.
        const QPoint at = linkPoint(content, 0, base::LinkKind::HistoryAudio);
        QVERIFY(at.x() >= 0);
        QTest::mouseClick(content, Qt::RightButton, {}, at);
        QCOMPARE(menuTexts(content).value(0), QStringLiteral("Cancel Download"));
        QVERIFY(choose(content, QStringLiteral("Cancel Download")));
        QTRY_VERIFY(!held->isDownloading());
        // Painting is what starts the automatic download of a shown voice message. A forced paint
        // and a turn of the event loop give it the chance to start again, and it must not.
        content->repaint();
        QCoreApplication::processEvents();
        QVERIFY(!held->isDownloading());
        QVERIFY(!held->isDownloaded());
    }

    // "React" opens the emoji picker at the pointer; the emoji picked goes to the server as the
    // message's reaction and the picker closes.
    void aPickedReactionIsSent()
    {
        config::overrideFeature(config::Feature::Reactions, true);
        History* history = nullptr;
        HistoryView* view = openWithOne(false, &history);
        QVERIFY(view);
        HistoryContent* content = view->content();
        QTest::mouseClick(content, Qt::RightButton, {}, bubbleCentre(content, 0));
        QVERIFY(choose(content, QStringLiteral("React")));
        // The picker is waited for, because choosing the entry does not have to show it at once.
        QTRY_VERIFY(content->reactionPicker() != nullptr && content->reactionPicker()->isVisible());
        EmojiSelector* picker = content->reactionPicker();
        QVERIFY(picker->isEmojiOnly());
        EmojiCollectionWidget* people = picker->content()->sections().value(0);
        QVERIFY(people != nullptr);
        const int c = EmojiCollectionWidget::cellSize();
        const QString emoji = emojiListForSection(0)->at(1)->text;
        const int mark = m_rig.mark();
        // The point lies one cell and 3 pixels from the left, and one cell and 5 pixels from the
        // top. It is expected to hit the second emoji of the first section, the one read from
        // index 1 above.
        QTest::mouseClick(people, Qt::LeftButton, {}, QPoint(c + 3, c + 5));
        QVERIFY(m_rig.waitFor(tl::messages::TLPSendReaction::TypeId, 1, mark));
        // The request alone does not show which emoji was sent. The store's log names the chat,
        // message 1 and the emoji.
        QTRY_VERIFY(m_store->events().contains(
            QStringLiteral("react %1 1 %2").arg(key(history->peerId().id), emoji)));
        QTRY_COMPARE(content->reactionPicker(), nullptr);
        QCOMPARE(content->popupMessage(), nullptr);
    }

    // "Seen By..." lists who read an own message of a group chat, by name; a reader the chat does
    // not know is named by its id.
    void seenByListsTheReaders_data()
    {
        // The readers arrive as 602, 603, 601 and are expected sorted by name. Reader 677 is not
        // among the users sent with the answer, so it appears as "User #677", which sorts before
        // "Zoe Brook". A failed request leaves the list empty and is told by a text of its own.
        QTest::addColumn<QList<qint32>>("readers");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("emptyText");
        QTest::newRow("three readers, by name")
            << QList<qint32>{602, 603, 601} << false << QStringList{"Ann Lee", "Carl Diaz", "Zoe Brook"}
            << "Nobody read yet";
        QTest::newRow("a reader not known")
            << QList<qint32>{601, 677} << false << QStringList{"User #677", "Zoe Brook"} << "Nobody read yet";
        QTest::newRow("nobody yet") << QList<qint32>{} << false << QStringList{} << "Nobody read yet";
        QTest::newRow("the server fails")
            << QList<qint32>{601} << true << QStringList{} << "Failed to get read status";
    }

    void seenByListsTheReaders()
    {
        QFETCH(QList<qint32>, readers);
        QFETCH(bool, fails);
        QFETCH(QStringList, names);
        QFETCH(QString, emptyText);
        const auto named = [](qint32 id, const char* first, const char* last) {
            auto user = fixtures::user(id);
            user->firstName = QString::fromLatin1(first);
            user->lastName = QString::fromLatin1(last);
            return tl::Ptr<tl::TLUser>(user);
        };
        History* history = nullptr;
        HistoryView* view = openWithOne(true, &history);
        QVERIFY(view);
        const QString chat = key(history->peerId().id);
        // The readers' users travel with the answer.
        m_store->setReaders(
            chat, 1, readers,
            {named(601, "Zoe", "Brook"), named(602, "Ann", "Lee"), named(603, "Carl", "Diaz")});
        if (fails) {
            m_store->fail(chat, errorCodeForTypeId(tl::TL_errorBadRequest::TypeId));
        }
        HistoryContent* content = view->content();
        QTest::mouseClick(content, Qt::RightButton, {}, bubbleCentre(content, 0));
        const int mark = m_rig.mark();
        QVERIFY(choose(content, QStringLiteral("Seen By...")));
        QTRY_VERIFY(shownDialog<MessageReadStatusDialog>() != nullptr);
        auto* dialog = shownDialog<MessageReadStatusDialog>();
        QCOMPARE(dialog->title(), QStringLiteral("Seen by"));
        QVERIFY(m_rig.waitFor(tl::messages::TLPGetMessageReadStatus::TypeId, 1, mark));
        // This text is set when the answer or the error is in, also when there are readers to
        // list, so it serves as the sign that the dialog has finished loading.
        QTRY_COMPARE(dialog->listView()->emptyText(), emptyText);
        // Opening the dialog must ask the server once and not again for each reader.
        QCOMPARE(m_rig.arrived(tl::messages::TLPGetMessageReadStatus::TypeId, mark).size(), 1);
        QStringList shown;
        for (int row = 0; row < dialog->readers()->rowCount(); ++row) {
            shown.append(dialog->readers()->index(row, 0).data(ModelMessageReadStatus::NameRole).toString());
        }
        QCOMPARE(shown, names);
        shoot(view, "seenBy");
        dialog->holder()->cancel();
        m_clock.settle();
        QTRY_COMPARE(shownDialog<MessageReadStatusDialog>(), nullptr);
    }

    // A click on a long message shows its whole text, loaded from the server when not yet cached;
    // the dialog names the writer, and its menu copies the text once it is there.
    void aLongMessageShowsItsWholeText_data()
    {
        // The whole text has 16 * 255 + 8 = 4088 characters, while the message itself carries only
        // its beginning. What the dialog shows can therefore only come from the file.
        QTest::addColumn<bool>("cached");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("shown");
        const QString whole = QStringLiteral("The whole text. ").repeated(255) + QStringLiteral("The end.");
        QTest::newRow("loaded on the click") << false << false << whole;
        QTest::newRow("already cached") << true << false << whole;
        QTest::newRow("the download fails") << false << true << "Failed to load document";
    }

    void aLongMessageShowsItsWholeText()
    {
        QFETCH(bool, cached);
        QFETCH(bool, fails);
        QFETCH(QString, shown);
        net::FilesLoader::install();
        const QByteArray whole =
            (QStringLiteral("The whole text. ").repeated(255) + QStringLiteral("The end.")).toUtf8();
        auto media = itemtesting::documentMedia("text/plain", "long.txt", {}, QStringLiteral("The whole"))
                         .dynamicCast<tl::TL_messageMediaDocument>();
        auto* document = static_cast<tl::TL_document*>(media->document.data());
        // The announced size must equal the stored bytes. The text is plain ASCII, so its 4088
        // characters are also 4088 bytes.
        document->size = qint32(whole.size());
        document->accessHash = devserver::FileServer::accessHash(document->id);
        m_files->add(document->id, whole);
        if (fails) {
            m_files->misbehave(document->id, 0, devserver::FileServer::Fault::Error, 10,
                               errorCodeForTypeId(tl::TL_errorBadRequest::TypeId));
        }
        History* history = nullptr;
        HistoryView* view = openWithOne(false, &history, media, QString());
        QVERIFY(view);
        base::CVDocumentMedia* held = model()->document(document->id);
        QVERIFY(held != nullptr);
        // Downloading through the media object beforehand fills the cache, so the later click
        // finds the text there.
        if (cached) {
            held->download(QString());
            QTRY_VERIFY(held->isDownloaded());
        }
        HistoryContent* content = view->content();
        const QPoint at = bubbleCentre(content, 0);
        QTest::mouseMove(content, QPoint(1, 1));
        QTest::mouseMove(content, at);
        QTest::mouseClick(content, Qt::LeftButton, {}, at);
        QTRY_VERIFY(shownDialog<LongMessageDialog>() != nullptr);
        auto* dialog = shownDialog<LongMessageDialog>();
        QCOMPARE(dialog->title(), QStringLiteral("Message from Ann Lee"));
        // A cached text has to be there as soon as the dialog is; this comparison does not wait.
        // In the other cases the text, or the failure message, may come later.
        if (cached) {
            QCOMPARE(dialog->label()->text(), shown);
        }
        QTRY_COMPARE(dialog->label()->text(), shown);
        dialog->holder()->cancel();
        m_clock.settle();
        QTRY_COMPARE(shownDialog<LongMessageDialog>(), nullptr);
    }

    // Tab reaches the rows at the newest message; the arrows walk them a row at a time, the
    // menu key and Shift+F10 open the row's message menu, and a reader's row offers the same.
    void theRowsByKeyboard()
    {
        History* history = chatWith(20);
        HistoryView* view = openLoaded(history, 20);
        QVERIFY(view);
        HistoryContent* content = view->content();
        // The rows can be reached with Tab but do not take the focus on a click, which leaves it
        // with the composer.
        QCOMPARE(content->focusPolicy(), Qt::TabFocus);
        // The window of this test is never the active one: the focus arrives as Tab gives it.
        QFocusEvent tabbedIn(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(content, &tabbedIn);
        const QList<qint32> ids = rowIds(content);
        const int newest = int(ids.size()) - 1;
        QCOMPARE(content->keyboardRow(), newest);
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(content);
        QCOMPARE(list->text(QAccessible::Name), QStringLiteral("Messages"));
        QVERIFY(list->child(newest)->state().focusable);
        QTest::keyClick(content, Qt::Key_Up);
        QTest::keyClick(content, Qt::Key_Up);
        // Starting from the newest row, two steps up give the index less 2, one step down gives
        // less 1, and End returns to the last row.
        QCOMPARE(content->keyboardRow(), newest - 2);
        QTest::keyClick(content, Qt::Key_Down);
        QCOMPARE(content->keyboardRow(), newest - 1);
        QTest::keyClick(content, Qt::Key_End);
        QCOMPARE(content->keyboardRow(), newest);

        QTest::keyClick(content, Qt::Key_F10, Qt::ShiftModifier);
        QVERIFY(content->isPopupMenuOpen());
        QCOMPARE(content->popupMessage(), content->layout()->itemAt(newest));
        QVERIFY(menuTexts(content).contains(QStringLiteral("Reply")));
        // The menu's own keys take the reply.
        ContextMenu* menu = content->popupMenu();
        // With nothing chosen at first, Down goes to the first entry and Return takes it. The
        // draft of kind Reply confirms which entry that was.
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_VERIFY(history->draft() != nullptr);
        QCOMPARE(history->draft()->kind(), base::Draft::Reply);

        QTest::keyClick(content, Qt::Key_Up);
        // After the menu closed, the walk goes on from the newest row, so one step up and the menu
        // key open the menu of the row above it.
        QTest::keyClick(content, Qt::Key_Menu);
        QCOMPARE(content->popupMessage(), content->layout()->itemAt(newest - 1));
        QTest::keyClick(content->popupMenu(), Qt::Key_Escape);

        QAccessibleActionInterface* actions = list->child(newest - 3)->actionInterface();
        QVERIFY(actions != nullptr);
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
        actions->doAction(QAccessibleActionInterface::showMenuAction());
        // The reader's action works on its own row, wherever the keyboard was, and moves the
        // keyboard's row there as well.
        QCOMPARE(content->popupMessage(), content->layout()->itemAt(newest - 3));
        QCOMPARE(content->keyboardRow(), newest - 3);
    }

    // The links of a message's text are the row's children on the bus, links named by their
    // text; Right and Left walk them from the keyboard's row, Return performs the one it is on,
    // and a reader's press does the same.
    void theLinksOfARow_data()
    {
        QTest::addColumn<bool>("byKeyboard");
        QTest::newRow("keyboard") << true;
        QTest::newRow("reader") << false;
    }

    void theLinksOfARow()
    {
        // Both ways have to end in the same request, so the data row only selects how the second
        // link is pressed. The full stop after the second name belongs to the sentence and must
        // not be part of the link.
        QFETCH(bool, byKeyboard);
        AppLinkActions actions(nullptr);
        History* history = nullptr;
        HistoryView* view =
            openWithOne(false, &history, {}, QStringLiteral("Ask @frontdesk or the forum @healthforum."));
        QVERIFY(view);
        HistoryContent* content = view->content();
        QAccessibleInterface* row = QAccessible::queryAccessibleInterface(content)->child(0);
        QVERIFY(row);
        // Only the two names are links; the words between them are not children of the row.
        QCOMPARE(row->childCount(), 2);
        QAccessibleInterface* first = row->child(0);
        QAccessibleInterface* second = row->child(1);
        QVERIFY(first && second);
        QCOMPARE(first->role(), QAccessible::Link);
        QCOMPARE(first->text(QAccessible::Name), QStringLiteral("@frontdesk"));
        QCOMPARE(second->text(QAccessible::Name), QStringLiteral("@healthforum"));
        QCOMPARE(second->parent(), row);
        QCOMPARE(row->indexOfChild(second), 1);
        QVERIFY(row->rect().contains(second->rect()));

        const int mark = m_rig.mark();
        if (byKeyboard) {
            QFocusEvent tabbedIn(QEvent::FocusIn, Qt::TabFocusReason);
            QCoreApplication::sendEvent(content, &tabbedIn);
            QCOMPARE(content->keyboardRow(), 0);
            // -1 means that the keyboard is on the row itself and on none of its links.
            QCOMPARE(content->keyboardLink(), -1);
            QTest::keyClick(content, Qt::Key_Right);
            QCOMPARE(content->keyboardLink(), 0);
            QTest::keyClick(content, Qt::Key_Right);
            QTest::keyClick(content, Qt::Key_Right);
            // Three presses of Right with two links: the index goes 0, 1 and stays at 1, so the
            // walk stops at the last link. Two presses of Left then lead back through 0 to the
            // row.
            QCOMPARE(content->keyboardLink(), 1);
            QTest::keyClick(content, Qt::Key_Left);
            QTest::keyClick(content, Qt::Key_Left);
            QCOMPARE(content->keyboardLink(), -1);
            // A walk of the rows starts again at the row itself.
            QTest::keyClick(content, Qt::Key_Right);
            QTest::keyClick(content, Qt::Key_End);
            QCOMPARE(content->keyboardLink(), -1);
            QCOMPARE(content->keyboardLinkRange(), TextRange());
            QTest::keyClick(content, Qt::Key_Right);
            QTest::keyClick(content, Qt::Key_Right);
            const TextRange drawn = content->keyboardLinkRange();
            const auto* bubble = static_cast<const HistoryMessageView*>(content->layout()->viewAt(0));
            // The range is trimmed before the comparison, because it may hold blank space beside
            // the link's text.
            QCOMPARE(bubble->text().text().mid(drawn.from, drawn.to - drawn.from).trimmed(),
                     QStringLiteral("@healthforum"));
            QTest::keyClick(content, Qt::Key_Return);
        } else {
            QAccessibleActionInterface* press = second->actionInterface();
            QVERIFY(press != nullptr);
            QVERIFY(press->actionNames().contains(QAccessibleActionInterface::pressAction()));
            press->doAction(QAccessibleActionInterface::pressAction());
        }
        QVERIFY(m_rig.waitFor(tl::alias::TLPResolveAlias::TypeId, 1, mark));
        const auto asked = m_rig.arrived(tl::alias::TLPResolveAlias::TypeId, mark);
        // One request with the second name: the walk over the first link must not have performed
        // it.
        QCOMPARE(asked.size(), 1);
        QVERIFY(ApiRig::bytesOf(asked.first(), 256).contains("healthforum"));
    }

    void selectionBar()
    {
        History* history = chatWith(120);
        HistoryView* view = openLoaded(history, 120);
        QVERIFY(view);
        HistoryContent* content = view->content();
        // Index of the newest row. The rows counted back from it lie at the bottom of the view,
        // where the mouse can reach them.
        const int last = content->layout()->count() - 1;
        // A drag from one bubble to another selects the messages between.
        QTest::mousePress(content, Qt::LeftButton, {}, bubbleCentre(content, last - 4));
        // The drag goes through a point in the middle, as a hand would move, so the selection has
        // to grow while the button is held. From last - 4 to last it covers five rows.
        QTest::mouseMove(content, bubbleCentre(content, last - 2));
        QTest::mouseMove(content, bubbleCentre(content, last));
        QTest::mouseRelease(content, Qt::LeftButton, {}, bubbleCentre(content, last));
        QCOMPARE(content->selectedCount(), 5);
        QVERIFY(view->forwardButton()->isVisible());
        QCOMPARE(view->forwardButton()->text(), QStringLiteral("FORWARD 5"));
        QCOMPARE(view->deleteButton()->text(), QStringLiteral("DELETE 5"));
        shoot(view, "selected");
        // A click toggles a message while there is a selection.
        QTest::mouseClick(content, Qt::LeftButton, {}, bubbleCentre(content, last));
        QCOMPARE(content->selectedCount(), 4);
        // Messages cleared from the chat leave the selection.
        const qint32 firstSelected = rowIds(content).at(last - 4);
        // With the ids 116 to 120 selected, the click took 120 out and 116 to 119 remain. Clearing
        // up to 117 removes two of them, which leaves 118 and 119.
        history->clearUpTo(firstSelected + 1);
        QVERIFY(QTest::qWaitFor([&] { return content->selectedCount() == 2; }, ApiRig::WaitMs));
        for (HistoryMessage* message : content->selectedMessages()) {
            QVERIFY(message->id() > firstSelected + 1);
        }
        content->deselectAction();
        QVERIFY(!view->forwardButton()->isVisible());
    }

    void selectingText_data()
    {
        // Positions count from 0. In "Hello there world" the word "there" runs from 6 to 11, so
        // dragging from 11 back to 7 leaves out its first letter. In the second text the first
        // line and its line break take 11 characters, so position 15 lies in "second line".
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("selected");
        const QString words = QStringLiteral("Hello there world %1");
        const QString lines = QStringLiteral("first line\nsecond line\nthird line %1");
        QTest::newRow("characters, dragged forward") << words << "drag" << 6 << 11 << "there";
        QTest::newRow("characters, dragged back") << words << "drag" << 11 << 7 << "here";
        QTest::newRow("a word by a double click") << words << "double" << 8 << 8 << "there";
        QTest::newRow("a line by a triple click") << lines << "triple" << 15 << 15 << "second line";
    }

    // Text is selected inside a bubble by characters, words or lines, and Ctrl+C copies it; with
    // nothing selected Ctrl+C leaves the clipboard alone.
    void selectingText()
    {
        QFETCH(QString, text);
        QFETCH(QString, gesture);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, selected);
        History* history = chatWith(3, text);
        HistoryView* view = openLoaded(history, 3);
        QVERIFY(view);
        HistoryContent* content = view->content();
        // The content takes the time from the test, so the three clicks of a triple click are
        // close enough however long the test needs to send them.
        content->setClock([this] { return m_clickNow; });
        const int row = rowOf(content, 2);
        copyByKeyboard(content);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));

        const QPoint start = textPoint(content, row, from);
        const QPoint end = textPoint(content, row, to);
        // textPoint() returns (-1, -1) when no pixel gives the position; the drag would otherwise
        // start outside the bubble.
        QVERIFY(start.x() >= 0 && end.x() >= 0);
        if (gesture == "drag") {
            QTest::mousePress(content, Qt::LeftButton, {}, start);
            QTest::mouseMove(content, end);
            QTest::mouseRelease(content, Qt::LeftButton, {}, end);
        } else {
            doubleClick(content, start);
            if (gesture == "triple") {
                // One pixel away from the first two clicks, as a hand does not keep perfectly
                // still; the third click has to count all the same.
                QTest::mouseClick(content, Qt::LeftButton, {}, start + QPoint(1, 1));
            }
        }
        QCOMPARE(content->textSelectedMessage(), history->cachedMessage(2));
        // Selected text and selected messages are separate states: a range inside a bubble must
        // not count as a selected message.
        QCOMPARE(content->selectedCount(), 0);
        // The content takes the focus along with the text, so that Ctrl+C reaches it and not the
        // composer.
        QCOMPARE(content->window()->focusWidget(), content);
        copyByKeyboard(content);
        QCOMPARE(QGuiApplication::clipboard()->text(), selected);
        // A press elsewhere drops the range, and the keyboard goes back to the composer.
        m_clickNow += QApplication::doubleClickInterval() * 2;
        // By now more than a double-click interval has passed on the test's clock, so this is a
        // plain click. It is sent to another bubble.
        QTest::mouseClick(content, Qt::LeftButton, {}, textPoint(content, rowOf(content, 1), 3));
        QVERIFY(content->textSelection().from == content->textSelection().to);
        QVERIFY(content->window()->focusWidget() != content);
        copyByKeyboard(content);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
        // The content is used by later tests as well, so the test's clock is removed from it.
        content->setClock({});
    }

    // After a triple click the presses of the next 1.5 double-click intervals keep the line, and
    // a drag then extends it by whole lines; later presses, and one near a double click once its
    // pause ran out, select by characters again.
    void theTripleClickPause()
    {
        History* history = chatWith(2, QStringLiteral("first line\nsecond line\nthird line %1"));
        HistoryView* view = openLoaded(history, 2);
        QVERIFY(view);
        HistoryContent* content = view->content();
        content->setClock([this] { return m_clickNow; });
        // With a double-click interval of 400 ms the pause lasts 600 ms. Integer arithmetic is
        // enough, as the content compares whole milliseconds.
        const int pause = QApplication::doubleClickInterval() * 3 / 2;
        const int row = rowOf(content, 2);
        const QPoint second = textPoint(content, row, 15);
        const QPoint first = textPoint(content, row, 2);
        const QPoint firstEnd = textPoint(content, row, 5);
        doubleClick(content, second);
        QTest::mouseClick(content, Qt::LeftButton, {}, second);
        const TextRange line = content->textSelection();
        // "second line" has 11 characters, without its line break.
        QCOMPARE(line.to - line.from, 11);
        // Exactly the length of the pause, so the limit itself still belongs to it. The click on
        // the first line changes nothing.
        m_clickNow += pause;
        QTest::mouseClick(content, Qt::LeftButton, {}, first);
        QCOMPARE(content->textSelection(), line);
        QTest::mousePress(content, Qt::LeftButton, {}, second);
        QTest::mouseMove(content, firstEnd);
        QTest::mouseRelease(content, Qt::LeftButton, {}, firstEnd);
        // Dragging from the second line up into the first takes both lines whole: from 0, the
        // start of the first, to the end of the second.
        QCOMPARE(content->textSelection(), (TextRange{0, line.to}));
        // A single millisecond past the limit. The same points now give the characters from 2 to 5
        // and no longer whole lines.
        m_clickNow += 1;
        QTest::mousePress(content, Qt::LeftButton, {}, first);
        QTest::mouseMove(content, firstEnd);
        QTest::mouseRelease(content, Qt::LeftButton, {}, firstEnd);
        QCOMPARE(content->textSelection(), (TextRange{2, 5}));

        // The double click's own pause: once its timer ran out, a press at its point selects
        // from there.
        doubleClick(content, second);
        QVERIFY(content->tripleClickTimer().isActive());
        // Fires the timer's signal by hand, so the test does not have to wait for the real
        // interval.
        QMetaObject::invokeMethod(&content->tripleClickTimer(), "timeout");
        QTest::mouseClick(content, Qt::LeftButton, {}, second);
        // An empty range in message 2: the click has set a starting point there and selected no
        // word or line.
        QCOMPARE(content->textSelection().to - content->textSelection().from, 0);
        QCOMPARE(content->textSelectedMessage(), history->cachedMessage(2));
        content->setClock({});
    }

    // A drag that leaves the bubble whose text it selects turns into a message selection and drops
    // the text; a drag that starts on a selected message removes the messages it passes.
    void aDragOutOfTheTextSelectsMessages()
    {
        History* history = chatWith(10, QStringLiteral("Hello there world %1"));
        HistoryView* view = openLoaded(history, 10);
        QVERIFY(view);
        HistoryContent* content = view->content();
        const int last = content->layout()->count() - 1;
        // The chat has the ids 1 to 10, so the row last - 2 is message 8. The drag starts inside
        // its text and first selects characters 2 to 9.
        QTest::mousePress(content, Qt::LeftButton, {}, textPoint(content, last - 2, 2));
        QTest::mouseMove(content, textPoint(content, last - 2, 9));
        QCOMPARE(content->textSelection(), (TextRange{2, 9}));
        QCOMPARE(content->dragSelectionMode(), int(HistoryContent::NoDragSelection));
        // Leaving the bubble changes the kind of selection during the same drag. Message 8, where
        // it began, is included together with 9 and 10.
        QTest::mouseMove(content, bubbleCentre(content, last));
        QCOMPARE(content->dragSelectionMode(), int(HistoryContent::DragSelect));
        QCOMPARE(content->textSelectedMessage(), nullptr);
        QCOMPARE(content->textSelection(), TextRange());
        QTest::mouseRelease(content, Qt::LeftButton, {}, bubbleCentre(content, last));
        QCOMPARE(content->dragSelectionMode(), int(HistoryContent::NoDragSelection));
        QCOMPARE(content->selectedMessages(),
                 (QList<HistoryMessage*>{history->cachedMessage(8), history->cachedMessage(9),
                                         history->cachedMessage(10)}));
        // Selected messages are not copied by Ctrl+C, so the marker stays on the clipboard.
        copyByKeyboard(content);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));

        QTest::mousePress(content, Qt::LeftButton, {}, bubbleCentre(content, last - 1));
        QTest::mouseMove(content, bubbleCentre(content, last - 3));
        // The drag starts on message 9, which is selected, so it takes messages away. It passes 9,
        // 8 and 7, of which 7 was not selected, and only 10 remains.
        QCOMPARE(content->dragSelectionMode(), int(HistoryContent::DragDeselect));
        QTest::mouseRelease(content, Qt::LeftButton, {}, bubbleCentre(content, last - 3));
        QCOMPARE(content->selectedMessages(), QList<HistoryMessage*>{history->cachedMessage(10)});
        content->deselectAction();
    }

    void aDragPastTheEdgeScrolls_data()
    {
        // The step is the distance divided by 4, kept between 1 and 20 in size. One pixel gives 0
        // and is raised to 1, 40 pixels give 10, and 500 would give 125 and are cut to 20. Above
        // the view the sign is negative.
        QTest::addColumn<bool>("above");
        QTest::addColumn<int>("beyond");
        QTest::addColumn<int>("step");
        QTest::newRow("a pixel above") << true << 1 << -1;
        QTest::newRow("40 pixels above") << true << 40 << -10;
        QTest::newRow("far above") << true << 500 << -20;
        QTest::newRow("a pixel below") << false << 1 << 1;
        QTest::newRow("40 pixels below") << false << 40 << 10;
        QTest::newRow("far below") << false << 500 << 20;
    }

    // A message selection dragged past the visible part scrolls every tick by a pixel for every 4
    // the pointer is outside, at least 1 and at most 20, and selects what scrolls under it; back
    // inside, at the release or when the pointer leaves, the scrolling stops.
    void aDragPastTheEdgeScrolls()
    {
        QFETCH(bool, above);
        QFETCH(int, beyond);
        QFETCH(int, step);
        History* history = chatWith(120);
        HistoryView* view = openLoaded(history, 120);
        QVERIFY(view);
        HistoryContent* content = view->content();
        QScrollBar* bar = view->scrollArea()->verticalScrollBar();
        const int area = view->scrollArea()->height();
        if (!above) {
            // Rows stay under the pointer below the visible part while it scrolls.
            bar->setValue(bar->maximum() - 3 * area);
            QVERIFY(settled(history));
        }
        // A row in the middle of the view, so that its neighbour on either side is in view as well
        // and the drag starts without scrolling.
        const int middle = content->layout()->indexAt(bar->value() + area / 2 - content->topOffset());
        QVERIFY(middle > 0);
        const int next = above ? middle - 1 : middle + 1;
        QTest::mousePress(content, Qt::LeftButton, {}, bubbleCentre(content, middle));
        QTest::mouseMove(content, bubbleCentre(content, next));
        QCOMPARE(content->selectedCount(), 2);
        QVERIFY(!content->autoScrollTimer().isActive());

        const int x = bubbleCentre(content, middle).x();
        // Measured from the top of the visible part: a negative y is above it, and a y larger than
        // the area's height is below it.
        const QPoint outside(x, above ? -beyond : area + beyond);
        QTest::mouseMove(content, outside);
        QCOMPARE(content->autoScrollStep(), step);
        QVERIFY(content->autoScrollTimer().isActive());
        QCOMPARE(content->autoScrollTimer().interval(), 10);
        const int start = bar->value();
        // Chosen so that every case scrolls 200 pixels: 200 ticks of 1, 20 ticks of 10 or 10 ticks
        // of 20.
        const int ticks = 200 / std::abs(step);
        for (int tick = 0; tick < ticks; ++tick) {
            // The ticks are fired by hand, with no events processed between them, so their number
            // is exact and the position can be compared to the pixel.
            QMetaObject::invokeMethod(&content->autoScrollTimer(), "timeout");
        }
        QCOMPARE(bar->value(), start + ticks * step);
        // Two messages were selected before the scrolling. More than three show that the rows
        // passing under the still pointer were added.
        QVERIFY(content->selectedCount() > 3);

        const int inside = content->layout()->indexAt(bar->value() + area / 2 - content->topOffset());
        // The row in the middle is looked up again, because after the scrolling other rows are in
        // view.
        QTest::mouseMove(content, bubbleCentre(content, inside));
        QCOMPARE(content->autoScrollStep(), 0);
        QVERIFY(!content->autoScrollTimer().isActive());
        QTest::mouseMove(content, QPoint(x, above ? -beyond : area + beyond));
        QVERIFY(content->autoScrollTimer().isActive());
        QEvent left(QEvent::Leave);
        // Unlike coming back inside, a leave event ends the drag altogether, so the mode is
        // checked too. The release that follows only lets go of the button.
        QCoreApplication::sendEvent(content, &left);
        QCOMPARE(content->autoScrollStep(), 0);
        QVERIFY(!content->autoScrollTimer().isActive());
        QCOMPARE(content->dragSelectionMode(), int(HistoryContent::NoDragSelection));
        QTest::mouseRelease(content, Qt::LeftButton, {}, outside);

        // A second drag, for the third way to stop: the release while the pointer is still
        // outside.
        QTest::mousePress(content, Qt::LeftButton, {}, bubbleCentre(content, middle));
        QTest::mouseMove(content, bubbleCentre(content, next));
        QTest::mouseMove(content, QPoint(x, above ? -beyond : area + beyond));
        QVERIFY(content->autoScrollTimer().isActive());
        QTest::mouseRelease(content, Qt::LeftButton, {}, outside);
        QCOMPARE(content->autoScrollStep(), 0);
        QVERIFY(!content->autoScrollTimer().isActive());
        content->deselectAction();
    }

    void aMessageThatLeavesIsNoLongerTheMenusMessage()
    {
        History* history = chatWith(10);
        HistoryView* view = openLoaded(history, 10);
        QVERIFY(view);
        HistoryContent* content = view->content();
        QTest::mouseClick(content, Qt::RightButton, {}, bubbleCentre(content, rowOf(content, 5)));
        QVERIFY(content->popupMessage());
        // Clears up to and including message 5, the one the menu was opened for. The check follows
        // at once, so the menu's message must be dropped right away and not with the next layout.
        history->clearUpTo(5);
        QCOMPARE(content->popupMessage(), nullptr);
        // With no message left to act on, the action must not start an edit; an entry of the old
        // menu could still call it.
        content->editAction();
        QCOMPARE(history->draft(), nullptr);
        QTest::mouseClick(content, Qt::RightButton, {}, bubbleCentre(content, rowOf(content, 6)));
        QVERIFY(content->popupMessage());
        // The same for the other way a message can go: here it is destroyed, so a pointer kept by
        // the content would be left dangling.
        dropMessage(history, 6);
        QCOMPARE(content->popupMessage(), nullptr);
    }

    // Messages the server cleared keep no row to see, and the older pages loaded after them do
    // not list them again.
    void aClearedChatShowsWhatFollows()
    {
        History* history = chatWith(200);
        HistoryView* view = openLoaded(history, 200);
        QVERIFY(view);
        HistoryContent* content = view->content();
        const QList<qint32> loaded = rowIds(content);
        QVERIFY(loaded.size() > 3 && loaded.first() > 1);
        // Leaves only messages 199 and 200 visible. Message 198 is itself cleared.
        history->clearUpTo(198);
        QVERIFY(QTest::qWaitFor([&] { return content->layout()->rowHeight(rowOf(content, 198)) == 0; },
                                ApiRig::WaitMs));
        const HistoryLayout* rows = content->layout();
        for (int i = 0; i < rows->count(); ++i) {
            const qint32 id = static_cast<const HistoryMessage*>(rows->itemAt(i))->id();
            // Cleared messages stay in the layout with height 0. The list of ids therefore does
            // not change, and only the heights tell what is shown.
            QCOMPARE(rows->rowHeight(i) == 0, id <= 198);
        }
        QVERIFY(rows->height() < view->scrollArea()->height());
        // The short chat asks for the older pages, which hold only cleared messages.
        content->checkLoad(0);
        QVERIFY(QTest::qWaitFor([&] { return history->isOldestLoaded(); }, ApiRig::WaitMs));
        QVERIFY(settled(history));
        // The history has got as far as message 1, yet the rows are the same as before: the older
        // pages were received without adding a row.
        QCOMPARE(history->oldestLoadedId(), 1);
        QCOMPARE(rowIds(content), loaded);
        QCOMPARE(history->unreadCount(), 0);
        shoot(view, "cleared");
    }

    void aRemoteEditIsPainted_data()
    {
        // "Massage 60" differs from "Message 60" in one letter and has the same length, so the
        // bubble is unlikely to change its size and a repaint cannot come from a new layout alone.
        // The long text changes the height, and "M" makes the bubble smaller. The last column says
        // what happens between the edit and the moment the view hears of it.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("scrolledUp");
        QTest::addColumn<QString>("between");
        const QString same = QStringLiteral("Massage ");
        const QString lines = QStringLiteral("A changed text that wraps over several lines. ").repeated(8);
        QTest::newRow("same length, at the bottom") << same << false << QString();
        QTest::newRow("same length, scrolled up") << same << true << QString();
        QTest::newRow("several lines, at the bottom") << lines << false << QString();
        QTest::newRow("several lines, scrolled up") << lines << true << QString();
        QTest::newRow("shorter, rows read first") << QStringLiteral("M") << false << "read";
        QTest::newRow("same length, view resized first") << same << false << "resize";
        QTest::newRow("several lines, scrolled up, view resized first") << lines << true << "resize";
        QTest::newRow("same length, a message arrived and rows read first") << same << false << "arrival";
        QTest::newRow("several lines, scrolled up, a message arrived and rows read first")
            << lines << true << "arrival";
    }

    // An edit from another client reaches the open chat: the bubble takes the new text and its
    // band is painted again, wherever the message is and whatever read the rows before the view
    // was told.
    void aRemoteEditIsPainted()
    {
        QFETCH(QString, text);
        QFETCH(bool, scrolledUp);
        QFETCH(QString, between);
        History* history = chatWith(60);
        HistoryView* view = openLoaded(history, 60);
        QVERIFY(view);
        HistoryContent* content = view->content();
        QScrollBar* bar = view->scrollArea()->verticalScrollBar();
        const int area = view->scrollArea()->height();
        qint32 id = 60;
        if (scrolledUp) {
            // One view height above the end. The row in the middle is then taken as the edited
            // message, and it must be well above the newest ones.
            bar->setValue(bar->maximum() - area);
            QVERIFY(settled(history));
            m_clock.settle();
            const int middle = content->layout()->indexAt(bar->value() + area / 2 - content->topOffset());
            QVERIFY(middle >= 0);
            id = static_cast<const HistoryMessage*>(content->layout()->itemAt(middle))->id();
            QVERIFY(id < 55);
        }
        QVERIFY(content->isMessageVisible(id));
        HistoryMessage* message = history->cachedMessage(id);
        const QString edited = text + QString::number(id);
        PaintRecorder painted(content);
        // Finishes whatever was still moving, then empties the recorder, so that only paints
        // caused by the edit are counted.
        m_clock.settle();
        painted.take();

        auto update = tl::Ptr<tl::updates::TL_userUpdateEditMessage>::create();
        update->peer = schemaPeer(history->peerId());
        update->messageId = id;
        update->newText = schemaText(edited);
        update->newMedia = tl::Ptr<tl::TL_messageMediaEmpty>::create();
        base::UserUpdatesHandler handler(context());
        if (between == "arrival") {
            // The new message is added before the edit, so the rows are already out of date when
            // the edited text comes in.
            history->appendMessages({schemaMessage(61, AuthorId, history->peerId(), QStringLiteral("New"))});
        }
        handler.processUpdate(update);
        // Before the view is told of the change: a pointer move or an accessibility query reads the
        // rows, or the view's size changes.
        if (between == "read" || between == "arrival") {
            // Called for its side effect only: it reads the rows and so brings them up to date
            // early, before the view has been told which bubble changed.
            content->selectedCount();
        } else if (between == "resize") {
            // One pixel is enough to make the view lay out again ahead of the notice.
            view->resize(view->width(), view->height() - 1);
        }
        // The context tells its listeners on the next turn.
        QCoreApplication::processEvents();
        m_clock.settle();

        const HistoryLayout* rows = content->layout();
        const auto* row = dynamic_cast<const HistoryMessageView*>(rows->viewOf(message));
        QVERIFY(row);
        QCOMPARE(row->selectedText(AllTextRange), edited);
        QVERIFY(row->timeText().startsWith(QStringLiteral("edited ")));
        // Scrolled up, the edited row has to stay in view. At the bottom an arriving message may
        // push it, so there the test only asks for a part that can be seen, further down.
        QVERIFY(content->isMessageVisible(id) || !scrolledUp);
        const int index = rows->indexOf(message);
        const QRect band(0, rows->rowTop(index) + content->rowsTop(), content->width(),
                         rows->rowHeight(index));
        const QRect seen = band.intersected(content->visibleRegion().boundingRect());
        QVERIFY(!seen.isEmpty());
        QRegion repainted;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         repainted += painted.take();
                         // The paints are added up over time. The condition holds once no visible
                         // pixel of the row's band is missing from them.
                         return (QRegion(seen) - repainted).isEmpty();
                     },
                     ApiRig::WaitMs),
                 "the bubble's band was not painted again");
        shoot(view, "edited");
    }

    void droppedFiles()
    {
        const QString folder = QDir::tempPath() + QStringLiteral("/dropped");
        QVERIFY(QDir().mkpath(folder));
        QFile file(folder + QStringLiteral("/note.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
        // Closing writes the byte to disk, so the file is complete when it is looked at.
        file.close();
        QMimeData data;
        // Four addresses, of which only the first is an existing local file. A folder, a web
        // address and a path with nothing behind it have to be left out.
        data.setUrls({QUrl::fromLocalFile(file.fileName()), QUrl::fromLocalFile(folder),
                      QUrl(QStringLiteral("https://example.org/a.png")),
                      QUrl::fromLocalFile(folder + QStringLiteral("/missing.txt"))});
        QCOMPARE(HistoryView::droppedFiles(&data), QStringList{file.fileName()});
        QDir(folder).removeRecursively();
    }

    void receivedFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("verdict");
        QByteArray png;
        {
            // The block ends the buffer's life before the bytes are used, so the picture has been
            // written completely.
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            QImage image(4, 4, QImage::Format_RGB32);
            image.fill(Qt::red);
            image.save(&buffer, "PNG");
        }
        QTest::newRow("a picture") << png << "photo.png" << 1 << int(ReceivedFileVerdict::Open);
        QTest::newRow("a script sent as a picture")
            << QByteArray("#!/bin/sh\necho hi\n") << "photo.png" << 1 << int(ReceivedFileVerdict::Runnable);
        QTest::newRow("a launcher sent as a picture")
            << QByteArray("[Desktop Entry]\nType=Application\nExec=sh\n") << "photo.desktop" << 1
            << int(ReceivedFileVerdict::Runnable);
        // The literal is split after the first byte because a hex escape takes in every hex digit
        // that follows, and the E of "ELF" is one. The length is given as 7 to match the four
        // bytes of the mark and the three after it.
        QTest::newRow("a program sent as a video") << QByteArray("\x7f"
                                                                 "ELF\x02\x01\x01",
                                                                 7)
                                                   << "clip.mp4" << 3 << int(ReceivedFileVerdict::Runnable);
        QTest::newRow("text sent as a picture")
            << QByteArray("just words") << "photo.png" << 1 << int(ReceivedFileVerdict::KindMismatch);
        QTest::newRow("a picture named as text")
            << png << "notes.txt" << 1 << int(ReceivedFileVerdict::KindMismatch);
        QTest::newRow("a Java Web Start launcher sent as a video")
            << QByteArray("<jnlp spec=\"1.0+\" codebase=\"https://example.org\">") << "clip.mp4" << 3
            << int(ReceivedFileVerdict::Runnable);
        // The bytes are all zero and tell nothing, so the verdict has to come from the name's
        // ending. In the script row it is the other way round: the name is harmless and the
        // content decides.
        QTest::newRow("a disc image sent as a video")
            << QByteArray(64, '\0') << "clip.iso" << 3 << int(ReceivedFileVerdict::Runnable);
        // A file row's click declares no kind: only what the file runs is checked.
        QTest::newRow("a text of no declared kind")
            << QByteArray("just words") << "notes.txt" << 0 << int(ReceivedFileVerdict::Open);
        QTest::newRow("a software centre's reference of no declared kind")
            << QByteArray("[Flatpak Ref]\nUrl=https://example.org/repo\n") << "app.flatpakref" << 0
            << int(ReceivedFileVerdict::Runnable);
    }

    void receivedFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, name);
        QFETCH(int, kind);
        QFETCH(int, verdict);
        // The file gets the name from the data row, because the check uses the ending as well as
        // the content.
        const QString path = QDir::tempPath() + QLatin1Char('/') + name;
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        QCOMPARE(int(checkReceivedFile(path, kind)), verdict);
        // The same path is checked again once the file has been deleted, so a file that disappears
        // before it is opened has a verdict of its own.
        QFile::remove(path);
        QCOMPARE(int(checkReceivedFile(path, kind)), int(ReceivedFileVerdict::Missing));
    }

    void theSpamBarAsksBeforeReporting_data()
    {
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("confirmed") << true;
        QTest::newRow("declined") << false;
    }

    // A click on the bar asks first, and only the confirmation reports the user to the server.
    void theSpamBarAsksBeforeReporting()
    {
        QFETCH(bool, confirmed);
        // A different user for each row of data, so that a report made in one does not change what
        // the bar does in the other.
        const qint32 stranger = confirmed ? 81 : 82;
        History* history = strangersChat(stranger);
        // The chat has no messages, so there is no newest row to wait for and openLoaded() cannot
        // be used.
        HistoryView* view = open(history);
        QVERIFY(view);
        ReportSpamBar* bar = view->reportSpamBar();
        QVERIFY(bar->isVisible());
        // From top to bottom: the title, one pixel row, the bar, then the history directly below
        // the bar.
        QCOMPARE(view->scrollArea()->y(), view->titleRect().height() + 1 + ReportSpamBar::BarHeight);
        QCOMPARE(bar->geometry().bottom() + 1, view->scrollArea()->y());
        const int mark = m_rig.mark();
        // A point in the left part of the bar, so that the click goes to the bar itself and not to
        // its close button.
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 3, bar->height() / 2));
        MessageBox* box = shownBox();
        QVERIFY(box);
        QCOMPARE(box->text(), QStringLiteral("Are you sure, you want to delete conversation and report the "
                                             "content as inappropriate?"));
        if (confirmed) {
            box->holder()->accept();
            QVERIFY(m_rig.waitFor(tl::abuse::TLPReportSpam::TypeId, 1, mark));
            // The first 8 bytes of the request are the four that identify it and the user's id,
            // lowest byte first: 81 is sent as 51 00 00 00.
            QCOMPARE(ApiRig::bytesOf(m_rig.arrived(tl::abuse::TLPReportSpam::TypeId, mark).first(), 8),
                     wire::le32(0x3c9ce2a2) + wire::le32(quint32(stranger)));
        } else {
            box->holder()->cancel();
            // Only after the fence does a count of 0 mean that no report was sent.
            QVERIFY(m_rig.fence());
            QCOMPARE(m_rig.arrived(tl::abuse::TLPReportSpam::TypeId, mark).size(), 0);
        }
        m_clock.settle();
        QCOMPARE(shownBox(), nullptr);
    }

    // The bar's close button dismisses it for good, without the question or a report, and the
    // history takes its room.
    void theSpamBarsCloseButtonDismissesIt()
    {
        History* history = strangersChat(83);
        HistoryView* view = open(history);
        QVERIFY(view);
        ReportSpamBar* bar = view->reportSpamBar();
        // The context tells its members of changes on the next turn: those of the new user first.
        QCoreApplication::processEvents();
        QVERIFY(bar->isVisible());
        const int mark = m_rig.mark();
        QTest::mouseClick(bar->closeButton(), Qt::LeftButton);
        // Checked right after the click, before any event is processed: the button asks nothing.
        QCOMPARE(shownBox(), nullptr);
        QCoreApplication::processEvents();
        QVERIFY(!bar->isVisible());
        QCOMPARE(view->scrollArea()->y(), view->titleRect().height() + 1);
        // Another chat is shown and then this one again. The bar must stay away, so the dismissal
        // belongs to the chat and not just to the view's present state.
        QVERIFY(open(chatWith(1)));
        QCOMPARE(open(history), view);
        QVERIFY(!bar->isVisible());
        QCOMPARE(view->scrollArea()->y(), view->titleRect().height() + 1);
        QVERIFY(m_rig.fence());
        QCOMPARE(m_rig.arrived(tl::abuse::TLPReportSpam::TypeId, mark).size(), 0);
    }

    void theJumpButton_data()
    {
        // The limit is a percentage of the view's height, and "beyond" moves a few pixels to
        // either side of it, so each limit is tried just below and just above.
        QTest::addColumn<int>("unread");
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("beyond");
        QTest::addColumn<bool>("shown");
        QTest::newRow("nothing unread, up less than the view's height") << 0 << 100 << -10 << false;
        QTest::newRow("nothing unread, up more than the view's height") << 0 << 100 << 10 << true;
        QTest::newRow("unread, up less than 5 % of it") << 3 << 5 << -5 << false;
        QTest::newRow("unread, up more than 5 % of it") << 3 << 5 << 10 << true;
    }

    // The round button shows once the chat is scrolled up past a view's height, or past 5 % of it
    // with unread messages; a click brings the newest message back and the button goes.
    void theJumpButton()
    {
        QFETCH(int, unread);
        QFETCH(int, percent);
        QFETCH(int, beyond);
        QFETCH(bool, shown);
        History* history = chatWith(120);
        history->setTopMessage(120, unread);
        HistoryView* view = openLoaded(history, 120);
        QVERIFY(view);
        JumpToBottomButton* jump = view->jumpToBottomButton();
        QScrollBar* bar = view->scrollArea()->verticalScrollBar();
        m_clock.settle();
        // At the newest message there is no button, even when the chat has unread messages.
        QVERIFY(!jump->isVisible());
        const int area = view->scrollArea()->height();
        // For a view 500 pixels high with unread messages, 5 % are 25 pixels: the cases scroll up
        // by 20 and by 35. With nothing unread they scroll by 490 and 510.
        bar->setValue(bar->maximum() - (area * percent / 100 + beyond));
        QVERIFY(settled(history));
        m_clock.settle();
        QCOMPARE(jump->isVisible(), shown);
        if (!shown) {
            return;
        }
        QVERIFY(view->scrollArea()->geometry().contains(jump->geometry()));
        // What is left unread once the rows in view were read.
        QVERIFY(history->unreadCount() > 0 || unread == 0);
        // Compared with the history's current count and not with the 3 set at the start, since
        // showing the rows may have read some of them.
        QCOMPARE(jump->counter()->text(), unread > 0 ? QString::number(history->unreadCount()) : QString());
        // The click goes to the round button inside the widget, which also holds the counter.
        QTest::mouseClick(jump->button(), Qt::LeftButton);
        QVERIFY(settled(history));
        m_clock.settle();
        QCOMPARE(bar->value(), bar->maximum());
        QVERIFY(!jump->isVisible());
    }

    void theJumpButtonCountsTheUnread_data()
    {
        // 999 is the last number shown in full; 1000 already reads "999+", and larger counts look
        // the same.
        QTest::addColumn<int>("unread");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << 0 << "";
        QTest::newRow("one") << 1 << "1";
        QTest::newRow("999") << 999 << "999";
        QTest::newRow("1000") << 1000 << "999+";
        QTest::newRow("25000") << 25000 << "999+";
    }

    // The counter over the button reads the chat's unread count up to 999, then "999+", on a
    // green badge as wide as its text; with nothing unread it shows nothing.
    void theJumpButtonCountsTheUnread()
    {
        QFETCH(int, unread);
        QFETCH(QString, text);
        History* history = chatWith(120);
        // Only the count is set. The chat holds 120 messages, so a count of 25000 does not match
        // them, and the text depends on the number alone.
        history->setTopMessage(120, unread);
        HistoryView* view = openLoaded(history, 120);
        QVERIFY(view);
        JumpToBottomButton* jump = view->jumpToBottomButton();
        UnreadCounterWidget* counter = jump->counter();
        QCOMPARE(counter->text(), text);
        QVERIFY(counter->width() >= counter->height());
        // A difference of one pixel is allowed, because halving an odd width rounds.
        QVERIFY(std::abs(counter->geometry().center().x() - jump->width() / 2) <= 1);
        QCOMPARE(counter->y(), 0);
        const QImage badge = counter->grab().toImage();
        // The samples are taken at half the height and a quarter of the height in from each end:
        // for a badge 20 pixels high, 5 pixels from the left and from the right. This is inside
        // the rounded ends and beside the digits, so both have to show the plain badge colour.
        const QColor left = badge.pixelColor(counter->height() / 4, counter->height() / 2);
        const QColor right =
            badge.pixelColor(counter->width() - 1 - counter->height() / 4, counter->height() / 2);
        QCOMPARE(left == QColor(45, 180, 103) && right == QColor(45, 180, 103), unread > 0);
    }

    void aStrangersChatWithoutThePermissionKeepsNoRoomForTheSpamBar()
    {
        // Like strangersChat(), but without giving the context an organization, so the permission
        // is missing while the chat still asks for the panel.
        const qint32 stranger = 77;
        model()->addUser(fixtures::user(stranger), true);
        History* history = model()->history(PeerId(PeerId::User, stranger), true);
        history->addToDialogs();
        QVERIFY(history->needsContactPanel());
        HistoryView* view = open(history);
        QVERIFY(view);
        QVERIFY(!view->showsReportSpamBar());
        QVERIFY(!view->reportSpamBar()->isVisible());
        // The history starts directly below the title and its one pixel row, so the hidden bar
        // leaves no gap.
        QCOMPARE(view->scrollArea()->y(), view->titleRect().height() + 1);
    }
};

// Generates the main function that creates the application and runs the private slots in the order
// of their declaration. The moc output is included below because the class with Q_OBJECT is
// declared in a source file and not in a header.
QTEST_MAIN(TestHistoryView)
#include "tst_historyview.moc"
