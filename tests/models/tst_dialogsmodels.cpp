/*
 * Checks the conversation lists from the ordering rule up to paging. ModelDialogs has a row for
 * each history the registry holds in its category, placed by dialogsIndex(), and ModelDialogsProxy
 * sorts those rows newest first and leaves some out, so the cases often map between the two.
 * init() gives each case a fresh TestContext, which the helpers of the conversations namespace
 * fill. Changes are queued or made on the registry, and the cases then compare titles and recorded
 * signals. pagesConversationsIn works on its own ApiRig with prepared replies instead.
 */
#include "base/context/contextcontroller.h"
#include "base/objects/cvbookmarks.h"
#include "base/objects/peerchangeflags.h"
#include "models/dialogscomparator.h"
#include "models/dialogsroles.h"
#include "models/modeldialogs.h"
#include "models/modeldialogsproxy.h"
#include "tests/base/api/apirig.h"
#include "tests/models/conversations.h"
#include "tl/generated/conversation.h"

#include <QAbstractItemModelTester>
#include <QHash>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

using cvd::DialogsComparator;
using cvd::ModelDialogs;
using cvd::ModelDialogsProxy;
using cvd::base::PeerId;

namespace {

// Titles are read through ComparatorRole because these rows give no value for DisplayRole.
QStringList titles(const QAbstractItemModel& model)
{
    QStringList found;
    for (int row = 0; row < model.rowCount(); ++row) {
        found.append(
            model.index(row, 0).data(cvd::DialogsRoles::ComparatorRole).value<DialogsComparator>().title);
    }
    return found;
}

void watch(QAbstractItemModel* model)
{
    new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::QtTest, model);
}

// Flattens the dataChanged signals of a spy into row numbers, in the order they were sent and with
// repeats kept. A signal for rows 1 to 3 gives 1, 2, 3, and a row announced twice appears twice,
// so comparing with an exact list also catches needless refreshes.
QList<int> changedRows(const QSignalSpy& spy)
{
    QList<int> rows;
    for (const auto& signal : spy) {
        for (int row = signal[0].toModelIndex().row(); row <= signal[1].toModelIndex().row(); ++row) {
            rows.append(row);
        }
    }
    return rows;
}

// A page of the chats of the ids, each with its newest message at the date.
tl::Ptr<tl::conversation::TL_conversationsSlice> chatsPage(const QList<QPair<qint32, qint32>>& chats)
{
    // A slice tells the model that the server has more; pagesConversationsIn moves the same
    // content into a TL_conversations for the last page.
    auto answer = tl::Ptr<tl::conversation::TL_conversationsSlice>::create();
    auto entities = tl::Ptr<tl::TL_mentionedUserEntities>::create();
    for (const auto& [id, date] : chats) {
        auto peer = tl::Ptr<tl::TL_peerChat>::create();
        peer->chatId = id;
        auto conversation = tl::Ptr<tl::conversation::TL_conversation>::create();
        conversation->peer = peer;
        conversation->topMessage = 1;
        conversation->topMessageDate = date;
        conversation->displayMessageDate = date;
        conversation->draft = tl::Ptr<tl::messages::TL_messageDraftEmpty>::create();
        answer->conversations.append(conversation);
        // The conversation carries just the id of its chat, so the title the tests look for
        // travels in the entities.
        auto chat = tl::Ptr<tl::TL_chatPublic>::create();
        chat->id = id;
        chat->title = QStringLiteral("Chat %1").arg(id);
        chat->version = 1;
        chat->role = tl::Ptr<tl::TL_roleRegular>::create();
        chat->photo = tl::Ptr<tl::TL_photoEmpty>::create();
        chat->callRingPolicy = tl::Ptr<tl::calls::TL_callRingPolicyRegular>::create();
        chat->regularWritePolicy = tl::Ptr<tl::messages::TL_writePolicyAlwaysAllowed>::create();
        entities->chats.append(chat);
    }
    answer->mentionedUserEntities = entities;
    return answer;
}

} // namespace

// The conversation lists of the chats and channels pages.
class TestDialogsModels : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestContext> m_context;

    cvd::base::ContextModel* model() { return m_context->model(); }

    // Peer updates are queued and reach the models from the event loop, so without processEvents()
    // nothing would have changed yet when the case looks. A null peer stands for every peer.
    void deliver(cvd::base::CVPeerData* peer, quint32 flags)
    {
        m_context->queuePeerUpdate(peer, flags);
        QCoreApplication::processEvents();
    }

private slots:
    void init() { m_context = std::make_unique<TestContext>(); }
    void cleanup() { m_context.reset(); }

    // Each case: a, b and whether a sorts before b and b before a.
    void comparatorOrder_data()
    {
        // The braces hold peer id, value, title and group. In group 0, the conversations, the
        // value is a date and the larger one comes first; in the sections, from group 1 up, it is
        // a position and the smaller one comes first.
        QTest::addColumn<DialogsComparator>("a");
        QTest::addColumn<DialogsComparator>("b");
        QTest::addColumn<bool>("aFirst");
        QTest::addColumn<bool>("bFirst");
        const PeerId user(PeerId::User, 5);
        const PeerId chat(PeerId::Chat, 2);
        const PeerId none;
        QTest::newRow("newer conversation first")
            << DialogsComparator{user, 200, "b", 0} << DialogsComparator{chat, 100, "a", 0} << true << false;
        // Compared with case, "Bert" would come first, as capital letters precede small ones in
        // character order.
        QTest::newRow("same second: title ignoring case")
            << DialogsComparator{user, 100, "anna", 0} << DialogsComparator{chat, 100, "Bert", 0} << true
            << false;
        QTest::newRow("same title but case: kind")
            << DialogsComparator{user, 100, "Anna", 0} << DialogsComparator{chat, 100, "anna", 0} << true
            << false;
        QTest::newRow("kind none before user")
            << DialogsComparator{none, 100, "x", 0} << DialogsComparator{user, 100, "X", 0} << true << false;
        // Read as unsigned, -1 would be the largest id and sort last.
        QTest::newRow("same kind: id signed") << DialogsComparator{PeerId(PeerId::User, -1), 100, "x", 0}
                                              << DialogsComparator{user, 100, "x", 0} << true << false;
        QTest::newRow("equal keys") << DialogsComparator{user, 100, "x", 0}
                                    << DialogsComparator{user, 100, "x", 0} << false << false;
        // The group outranks the value: a conversation with date 0 still stands above the header
        // of group 1, whose value is -1.
        QTest::newRow("conversations before sections")
            << DialogsComparator{user, 0, "z", 0} << DialogsComparator{none, -1, {}, 1} << true << false;
        QTest::newRow("section by group") << DialogsComparator{none, 0x7FFFFFFF, {}, 1}
                                          << DialogsComparator{none, -1, {}, 2} << true << false;
        QTest::newRow("header before item")
            << DialogsComparator{none, -1, {}, 2} << DialogsComparator{chat, 0, "a", 2} << true << false;
        QTest::newRow("item by position, not title")
            << DialogsComparator{chat, 0, "z", 2} << DialogsComparator{user, 1, "a", 2} << true << false;
        // Title and peer do not break a tie within a section, unlike in group 0.
        QTest::newRow("same position in a section: equivalent")
            << DialogsComparator{chat, 1, "z", 3} << DialogsComparator{user, 1, "a", 3} << false << false;
        QTest::newRow("more row last") << DialogsComparator{chat, 2, "a", 1}
                                       << DialogsComparator{none, 0x7FFFFFFF, {}, 1} << true << false;
    }

    void comparatorOrder()
    {
        QFETCH(DialogsComparator, a);
        QFETCH(DialogsComparator, b);
        QFETCH(bool, aFirst);
        QFETCH(bool, bFirst);
        // Both directions are needed: one false alone cannot tell equal keys from reversed ones.
        QCOMPARE(a < b, aFirst);
        QCOMPARE(b < a, bFirst);
        // The models hand the comparator out inside a QVariant, so it has to survive the trip
        // unchanged.
        const QVariant va = QVariant::fromValue(a);
        QCOMPARE(va.value<DialogsComparator>(), a);
    }

    void listsTheCategoryNewestFirst()
    {
        using namespace conversations;
        listed(model(), user(model(), 1, "Zoe"), 300);
        listed(model(), chat(model(), 2, "team"), 100);
        listed(model(), user(model(), 3, "Anna"), 100);
        listed(model(), channel(model(), 4, "News"), 500);
        // With date 900 this chat would lead the list if it were shown. The false keeps it out of
        // the dialogs: the source still has a row for it, and the proxy leaves that row out.
        listed(model(), chat(model(), 5, "Hidden"), 900, false);

        // Category 0 takes users and chats, 1 takes channels; 2 finds nothing among these peers.
        ModelDialogsProxy chats(m_context.get(), 0);
        ModelDialogsProxy channels(m_context.get(), 1);
        ModelDialogsProxy anonymous(m_context.get(), 2);
        watch(&chats);
        watch(&channels);
        watch(chats.source());
        // Zoe, team, Anna and Hidden; News belongs to the channels.
        QCOMPARE(chats.source()->rowCount(), 4);
        // Anna and team share the date 100, so their titles put Anna first.
        QCOMPARE(titles(chats), (QStringList{"Zoe", "Anna", "team"}));
        QCOMPARE(titles(channels), QStringList{"News"});
        QCOMPARE(anonymous.rowCount(), 0);

        // The registry's index of a history names its row in the source.
        cvd::base::History* later = listed(model(), chat(model(), 6, "Later"), 400);
        QCOMPARE(chats.source()->rowCount(), 5);
        // Indexes count within the category: the four rows above hold 0 to 3 and Later gets 4,
        // with News not counted. The proxy still shows it in row 0, as its date 400 is the newest
        // on show.
        QCOMPARE(later->dialogsIndex(), 4);
        QCOMPARE(chats.mapFromSource(chats.sourceIndex(later->dialogsIndex())).row(), 0);
        QCOMPARE(titles(chats), (QStringList{"Later", "Zoe", "Anna", "team"}));
        listed(model(), channel(model(), 7, "Other news"), 100);
        QCOMPARE(chats.source()->rowCount(), 5);
        QCOMPARE(titles(channels), (QStringList{"News", "Other news"}));
    }

    void conversationRowRoles()
    {
        using namespace conversations;
        cvd::base::History* anna = listed(model(), user(model(), 1, "Anna", "anna"), 100);
        cvd::base::History* bob = listed(model(), user(model(), 2, "Bob"), 90);
        cvd::base::History* team = listed(model(), chat(model(), 3, "Team"), 80, false);
        m_context->setCurrentPeer(team->peerId());
        // The source model is used without the proxy, because Team is not in the dialogs and the
        // proxy would not show it.
        ModelDialogs dialogs(m_context.get(), 0);
        watch(&dialogs);

        const QModelIndex first = dialogs.index(anna->dialogsIndex());
        QCOMPARE(first.data(cvd::DialogsRoles::PeerIdRole).value<PeerId>(), anna->peerId());
        QCOMPARE(first.data(cvd::DialogsRoles::PeerRole).value<void*>(), static_cast<void*>(anna->peer()));
        QCOMPARE(first.data(cvd::DialogsRoles::FilterTextRole).toString(), QStringLiteral("Anna @anna"));
        QCOMPARE(first.data(cvd::DialogsRoles::PeerKindRole), QVariant(0));
        QCOMPARE(first.data(cvd::DialogsRoles::HasChatRole), QVariant(true));
        QCOMPARE(first.data(cvd::DialogsRoles::CurrentPeerRole), QVariant(false));
        QCOMPARE(first.data(cvd::DialogsRoles::ComparatorRole).value<DialogsComparator>(),
                 (DialogsComparator{anna->peerId(), 100, "Anna", 0}));
        QCOMPARE(first.data(cvd::DialogsRoles::CanJoinConferenceRole), QVariant(false));
        // Without an active call the duration has no value at all.
        QVERIFY(!first.data(cvd::DialogsRoles::CallDurationRole).isValid());
        // A conversation row answers the section roles with false, not with an empty value, which
        // QCOMPARE would tell apart.
        for (int role :
             {int(cvd::DialogsRoles::PeopleSectionRole), int(cvd::DialogsRoles::MessagesSectionRole),
              int(cvd::DialogsRoles::PeopleHeaderRole), int(cvd::DialogsRoles::MessagesHeaderRole)}) {
            QCOMPARE(first.data(role), QVariant(false));
        }
        QVERIFY(!first.data(Qt::DisplayRole).isValid());
        QVERIFY(!first.data(cvd::DialogsRoles::MessageRole).isValid());

        // A user without an alias still gets " @".
        QCOMPARE(dialogs.index(bob->dialogsIndex()).data(cvd::DialogsRoles::FilterTextRole).toString(),
                 QStringLiteral("Bob @"));
        const QModelIndex chatRow = dialogs.index(team->dialogsIndex());
        QCOMPARE(chatRow.data(cvd::DialogsRoles::FilterTextRole).toString(), QStringLiteral("Team"));
        QCOMPARE(chatRow.data(cvd::DialogsRoles::PeerKindRole), QVariant(1));
        QCOMPARE(chatRow.data(cvd::DialogsRoles::HasChatRole), QVariant(false));
        QCOMPARE(chatRow.data(cvd::DialogsRoles::CurrentPeerRole), QVariant(true));
        // A row one past the end must give an empty value instead of reaching beyond the list.
        QVERIFY(
            !dialogs.index(0).sibling(dialogs.rowCount(), 0).data(cvd::DialogsRoles::PeerIdRole).isValid());
    }

    void chooserModeOffersTheBookmarksFirst()
    {
        using namespace conversations;
        // Puts the bookmarks among the conversations; the proxy holds them back until chooser mode
        // is on, so 2 rows show first and 3 afterwards.
        model()->initSelf();
        listed(model(), user(model(), 1, "Anna"), 100);
        listed(model(), chat(model(), 2, "Team"), 200);
        ModelDialogsProxy chats(m_context.get(), 0);
        watch(&chats);
        QCOMPARE(chats.rowCount(), 2);
        chats.setChooserMode(true);
        QCOMPARE(chats.rowCount(), 3);
        QCOMPARE(chats.index(0, 0).data(cvd::DialogsRoles::PeerKindRole), QVariant(int(PeerId::Bookmarks)));
        QCOMPARE(titles(chats).mid(1), (QStringList{"Team", "Anna"}));
        chats.setChooserMode(false);
        QCOMPARE(titles(chats), (QStringList{"Team", "Anna"}));
    }

    // A changed conversation alone moves to its new place, one that joins the list is put in at
    // its place; no other row moves and the layout is not changed as a whole.
    void aChangedConversationMovesAlone_data()
    {
        // A date of 0 means that the conversation joins the list instead of getting a newer
        // message. The move column holds the old and the new row, empty when nothing moves, and
        // inserted is -1 when no row is added.
        QTest::addColumn<QString>("title");
        QTest::addColumn<qint32>("date");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<QList<int>>("move");
        QTest::addColumn<int>("inserted");
        // Before the change the rows are Bob 400, Zoe 300, Team 200, Anna 100.
        QTest::newRow("raised to the top")
            << "Anna" << 500 << QStringList{"Anna", "Bob", "Zoe", "Team"} << QList<int>{3, 0} << -1;
        // 250 falls between Zoe's 300 and Team's 200, so Anna goes from row 3 to row 2.
        QTest::newRow("raised past one")
            << "Anna" << 250 << QStringList{"Bob", "Zoe", "Anna", "Team"} << QList<int>{3, 2} << -1;
        // 350 is still below Bob's 400, so there is a refresh and no move.
        QTest::newRow("newer, same place")
            << "Zoe" << 350 << QStringList{"Bob", "Zoe", "Team", "Anna"} << QList<int>{} << -1;
        // Hidden has the date 320, between Bob's 400 and Zoe's 300, hence row 1.
        QTest::newRow("joins the list")
            << "Hidden" << 0 << QStringList{"Bob", "Hidden", "Zoe", "Team", "Anna"} << QList<int>{} << 1;
    }

    void aChangedConversationMovesAlone()
    {
        QFETCH(QString, title);
        QFETCH(qint32, date);
        QFETCH(QStringList, order);
        QFETCH(QList<int>, move);
        QFETCH(int, inserted);
        using namespace conversations;
        QHash<QString, cvd::base::History*> histories;
        histories.insert("Anna", listed(model(), user(model(), 1, "Anna"), 100));
        histories.insert("Team", listed(model(), chat(model(), 2, "Team"), 200));
        histories.insert("Zoe", listed(model(), user(model(), 3, "Zoe"), 300));
        histories.insert("Bob", listed(model(), user(model(), 4, "Bob"), 400));
        histories.insert("Hidden", listed(model(), chat(model(), 5, "Hidden"), 320, false));
        ModelDialogsProxy chats(m_context.get(), 0);
        watch(&chats);
        QCOMPARE(titles(chats), (QStringList{"Bob", "Zoe", "Team", "Anna"}));
        // The spies start after the rows are in place, so they count what the one change causes
        // and nothing of the filling.
        QSignalSpy moves(&chats, &QAbstractItemModel::rowsMoved);
        QSignalSpy insertions(&chats, &QAbstractItemModel::rowsInserted);
        QSignalSpy layouts(&chats, &QAbstractItemModel::layoutChanged);
        QSignalSpy changes(&chats, &QAbstractItemModel::dataChanged);
        cvd::base::History* history = histories.value(title);
        if (date != 0) {
            history->setTopMessageDate(date);
            deliver(history->peer(), cvd::base::PeerChange::Messages);
        } else {
            history->addToDialogs();
            QCoreApplication::processEvents();
        }
        QCOMPARE(titles(chats), order);
        QCOMPARE(layouts.count(), 0);
        QCOMPARE(moves.count(), move.isEmpty() ? 0 : 1);
        if (!move.isEmpty()) {
            // rowsMoved carries the source parent, first row, last row, destination parent and
            // destination row, so arguments 1 and 2 are equal when a single row moves. The
            // destination counts rows as they were before the move; for a move upwards, as here,
            // that is also the final row.
            QCOMPARE(moves.first().at(1).toInt(), move[0]);
            QCOMPARE(moves.first().at(2).toInt(), move[0]);
            QCOMPARE(moves.first().at(4).toInt(), move[1]);
        }
        QCOMPARE(insertions.count(), inserted < 0 ? 0 : 1);
        if (inserted >= 0) {
            QCOMPARE(insertions.first().at(1).toInt(), inserted);
        } else {
            // Exactly one refresh is expected, at the new place of the row. Indexes in the spy
            // keep the row they had when sent, so this also shows that the move came before the
            // refresh.
            QCOMPARE(changedRows(changes), QList<int>{int(order.indexOf(title))});
        }
        // Moving in the proxy leaves the source row at dialogsIndex(); the mapping has to agree
        // with it in both directions.
        const QModelIndex row = chats.mapFromSource(chats.sourceIndex(history->dialogsIndex()));
        QCOMPARE(row.row(), order.indexOf(title));
        QCOMPARE(chats.mapToSource(row).row(), history->dialogsIndex());
    }

    // Which rows a peer change refreshes, in the chats and the channels list.
    void peerChangesRefreshTheirRow_data()
    {
        // The peer column is a position in the list that the test builds, where 0 is the null
        // pointer for every peer. The row lists are source rows: in the chats 0 is the bookmarks,
        // 1 Anna and 2 Team, while News is row 0 of the channels.
        QTest::addColumn<int>("peer");
        QTest::addColumn<quint32>("flags");
        QTest::addColumn<QList<int>>("chatRows");
        QTest::addColumn<QList<int>>("channelRows");
        using namespace cvd::base::PeerChange;
        QTest::newRow("user renamed") << 1 << Name << QList<int>{1} << QList<int>{};
        QTest::newRow("new message") << 2 << Messages << QList<int>{2} << QList<int>{};
        QTest::newRow("channel online status") << 3 << OnlineStatus << QList<int>{} << QList<int>{0};
        QTest::newRow("flag not shown") << 1 << Blocked << QList<int>{} << QList<int>{};
        // Nobody exists as a user but was never listed, so there is no row to find for the peer.
        QTest::newRow("user without history") << 4 << Name << QList<int>{} << QList<int>{};
        // The change for every peer reaches the whole chats list, the bookmarks included, while
        // the channels list stays silent even though News is in it.
        QTest::newRow("every peer") << 0 << Photo << QList<int>{0, 1, 2} << QList<int>{};
    }

    void peerChangesRefreshTheirRow()
    {
        QFETCH(int, peer);
        QFETCH(quint32, flags);
        QFETCH(QList<int>, chatRows);
        QFETCH(QList<int>, channelRows);
        using namespace conversations;
        QList<cvd::base::CVPeerData*> peers{nullptr};
        model()->initSelf();
        peers.append(listed(model(), user(model(), 1, "Anna"), 100)->peer());
        peers.append(listed(model(), chat(model(), 2, "Team"), 100)->peer());
        peers.append(listed(model(), channel(model(), 3, "News"), 100)->peer());
        peers.append(user(model(), 4, "Nobody"));
        ModelDialogs chats(m_context.get(), 0);
        ModelDialogs channels(m_context.get(), 1);
        // Flushes what the setup may have queued, so that the spies below do not count it.
        QCoreApplication::processEvents();
        QSignalSpy chatChanges(&chats, &QAbstractItemModel::dataChanged);
        QSignalSpy channelChanges(&channels, &QAbstractItemModel::dataChanged);
        deliver(peers[peer], flags);
        QCOMPARE(changedRows(chatChanges), chatRows);
        QCOMPARE(changedRows(channelChanges), channelRows);
    }

    void cloudDraftChangeRefreshesTheRow()
    {
        using namespace conversations;
        listed(model(), user(model(), 1, "Anna"), 100);
        cvd::base::History* team = listed(model(), chat(model(), 2, "Team"), 100);
        cvd::base::History* news = listed(model(), channel(model(), 3, "News"), 100);
        ModelDialogs chats(m_context.get(), 0);
        QSignalSpy changes(&chats, &QAbstractItemModel::dataChanged);
        // Two calls that must do nothing: a draft change that is not the cloud draft, and a cloud
        // draft in a channel, which this model does not list.
        chats.onHistoryUpdated(team, cvd::base::HistoryChange::Draft);
        chats.onHistoryUpdated(news, cvd::base::HistoryChange::CloudDraft);
        QVERIFY(changes.isEmpty());
        chats.onHistoryUpdated(team, cvd::base::HistoryChange::CloudDraft);
        QCOMPARE(changedRows(changes), QList<int>{1});
    }

    // The registry is emptied after its members heard of the clearing; the model must hold none of it.
    void contextClearedEmptiesTheModel()
    {
        using namespace conversations;
        listed(model(), user(model(), 1, "Anna"), 100);
        listed(model(), chat(model(), 2, "Team"), 100);
        auto chats = std::make_unique<ModelDialogsProxy>(m_context.get(), 0);
        watch(chats.get());
        watch(chats->source());
        QSignalSpy reset(chats->source(), &QAbstractItemModel::modelReset);
        m_context->clear();
        // The rows go in one reset, and they are gone as soon as clear() returns.
        QCOMPARE(reset.size(), 1);
        QCOMPARE(chats->rowCount(), 0);
        QCOMPARE(chats->source()->rowCount(), 0);
        // A change for every peer would touch any row the model still held, whose history is gone
        // by now.
        deliver(nullptr, cvd::base::PeerChange::Name);

        // After a new sign-in the rows follow the registry's new list again.
        cvd::base::History* again = listed(model(), chat(model(), 9, "Again"), 100);
        QCOMPARE(again->dialogsIndex(), 0);
        QCOMPARE(titles(*chats), QStringList{"Again"});
        QSignalSpy changes(chats->source(), &QAbstractItemModel::dataChanged);
        deliver(again->peer(), cvd::base::PeerChange::Name);
        QCOMPARE(changedRows(changes), QList<int>{0});
    }

    void contextDestroyedLeavesAnEmptyModel()
    {
        using namespace conversations;
        listed(model(), user(model(), 1, "Anna"), 100);
        ModelDialogsProxy chats(m_context.get(), 0);
        watch(&chats);
        // The context goes before the models, which must then hold no rows and no pointer to it.
        // The reset in cleanup() finds an empty pointer and does nothing.
        m_context.reset();
        QCOMPARE(chats.rowCount(), 0);
        QVERIFY(chats.source()->context() == nullptr);
        QVERIFY(!chats.source()->canFetchMore({}));
        chats.source()->fetchMore({});
    }

    // Paging against the back end: 30 a page while the server has more.
    void pagesConversationsIn()
    {
        ApiRig rig;
        // A failing QVERIFY leaves the function at once, so the guard is set before the first one.
        // Locals are destroyed in reverse order: the models go first, then the guard stops the
        // rig, and the rig itself is last.
        const auto stop = qScopeGuard([&rig] { rig.stop(); });
        QVERIFY(rig.start());
        cvd::base::Context* context = rig.active();
        // The plain TL_conversations, unlike a slice, says that nothing follows. Its content is
        // taken from a slice so that one helper builds both.
        auto last = tl::Ptr<tl::conversation::TL_conversations>::create();
        last->conversations = chatsPage({{12, 700}})->conversations;
        last->mentionedUserEntities = chatsPage({{12, 700}})->mentionedUserEntities;
        rig.fixtures->setReplies(tl::conversation::TLPGetConversations::TypeId,
                                 {cvd::devserver::DevServer::Reply::result(chatsPage({{10, 900}, {11, 800}})),
                                  cvd::devserver::DevServer::Reply::result(last)});
        const int mark = rig.mark();
        auto dialogs = std::make_unique<ModelDialogsProxy>(context, 0);
        ModelDialogs* source = dialogs->source();
        QCOMPARE(source->rowCount(), 0);
        QVERIFY(source->canFetchMore({}));
        // The view asks for the first page; asking again while it is in flight sends nothing.
        source->fetchMore({});
        // The testers call fetchMore() themselves when they are created, which is the repeated
        // asking that must not send a second request.
        watch(dialogs.get());
        watch(source);
        QVERIFY(QTest::qWaitFor([&] { return dialogs->rowCount() == 2; }, ApiRig::WaitMs));
        QCOMPARE(titles(*dialogs), (QStringList{"Chat 10", "Chat 11"}));
        // Two conversations are fewer than the 30 asked for, yet paging goes on: the kind of
        // answer decides, not its size.
        QVERIFY(source->canFetchMore({}));
        source->fetchMore({});
        QVERIFY(QTest::qWaitFor([&] { return dialogs->rowCount() == 3; }, ApiRig::WaitMs));
        QVERIFY(!source->canFetchMore({}));
        source->fetchMore({});
        QVERIFY(rig.fence());
        const auto sent = rig.arrived(tl::conversation::TLPGetConversations::TypeId, mark);
        QCOMPARE(sent.size(), 2);
        for (const auto& request : sent) {
            // The id, the offset date, then the limit.
            QCOMPARE(ApiRig::bytesOf(request, 12).mid(8, 4), wire::le32(30));
        }
        dialogs.reset();
    }
};

QTEST_MAIN(TestDialogsModels)
#include "tst_dialogsmodels.moc"
