/*
 * Runs searches through the list models that a view would use and checks the rows, roles and texts
 * they give. One rig is started and filled once in initTestCase and shared by the slots after it,
 * so the ids and row counts expected there follow from that data. A search test makes its own
 * model, sets a text, cuts the searcher's pause short and lets the event loop run until the reply
 * has changed the row count; further pages come through fetchMore.
 */
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/history/historymessage.h"
#include "base/objects/cvbusinesscard.h"
#include "base/objects/cvuser.h"
#include "models/modelbusinesscategories.h"
#include "models/modelbusinesssearch.h"
#include "models/modellocationssuggestion.h"
#include "models/modelpeermessagessearch.h"
#include "tests/base/support/schemamessages.h"
#include "tests/search/searchrig.h"
#include "tl/generated/business.h"

#include <QAbstractItemModelTester>
#include <QtTest>

using cvd::ModelBusinessSearch;
using cvd::ModelPeerMessagesSearch;
using cvd::base::PeerId;
using cvd::search::BusinessSearchFilter;

namespace {

// Its number is spelled out again in the key "user 400" that initTestCase files the messages
// under, so the two have to change together.
constexpr qint32 ChatUser = 400;
constexpr qint32 QuietUser = 401;

tl::Ptr<tl::business::TL_businessCard> card(qint32 userId, const QString& name, qint64 category)
{
    auto object = tl::Ptr<tl::business::TL_businessCard>::create();
    object->userId = userId;
    object->name = name;
    object->categoryId = category;
    object->photo = tl::Ptr<tl::TL_photoEmpty>::create();
    object->availability = tl::Ptr<tl::business::TL_businessCurrentAvailabilityAvailable>::create();
    return object;
}

// "chat", "header" or the message id of each row.
QStringList rowsOf(const ModelPeerMessagesSearch& model)
{
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row);
        // On a message row ChatRowRole gives an invalid variant, which toBool() reads as false, so
        // the chain falls through to the id.
        if (index.data(ModelPeerMessagesSearch::ChatRowRole).toBool()) {
            rows.append(QStringLiteral("chat"));
        } else if (index.data(ModelPeerMessagesSearch::HeaderRowRole).toBool()) {
            rows.append(QStringLiteral("header"));
        } else {
            rows.append(QString::number(index.data(ModelPeerMessagesSearch::MessageIdRole).toInt()));
        }
    }
    return rows;
}

} // namespace

// The search models of a chat's messages, of businesses, places and business categories
// against the loopback back end, each watched by Qt's model tester.
class TestSearchModels : public QObject
{
    Q_OBJECT

private:
    SearchRig m_rig;

    cvd::base::Context* context() const { return m_rig.rig.active(); }

    cvd::base::CVPeerData* chat(qint32 user) const { return context()->model()->user(user); }

    // Ends the searcher's pause and waits for the rows.
    static bool runPause(cvd::search::AbstractSearcher& searcher, const QAbstractItemModel& model, int rows)
    {
        // The timer is stopped first because the wait below runs the event loop, in which it could
        // fire and ask for the search a second time.
        searcher.debounceTimer().stop();
        searcher.loadMore();
        // The count is the exact total, not the number of new rows, and a wrong total makes this
        // return false after WaitMs instead of hanging.
        return QTest::qWaitFor([&] { return model.rowCount() == rows; }, ApiRig::WaitMs);
    }

    // Asks for the next page through the model, as a view does, and not through its searcher. For
    // 10 more messages on top of 12 rows the caller passes 22.
    static bool fetch(QAbstractItemModel& model, int rows)
    {
        model.fetchMore(QModelIndex());
        return QTest::qWaitFor([&] { return model.rowCount() == rows; }, ApiRig::WaitMs);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_rig.start());
        cvd::base::ContextModel& model = *context()->model();
        model.addUser(Person{ChatUser, "Dora", "Bell", ""}.object(), false);
        model.addUser(Person{QuietUser, "Quiet", "One", ""}.object(), false);
        const PeerId peer(PeerId::User, ChatUser);
        for (qint32 id = 1; id <= 23; ++id) {
            // The text is given both as an argument of its own and inside the message. 23 messages
            // make pages of 10, 10 and 3.
            m_rig.messages->add("user 400", QStringLiteral("plan %1").arg(id),
                                schemaMessage(id, ChatUser, peer, QStringLiteral("plan %1").arg(id)));
        }
        for (qint32 id = 1; id <= 12; ++id) {
            // Users 411 to 422. The category alternates, 8 for odd ids and 7 for even ones: id 1
            // gives 1 % 2 + 7 = 8. Of the names that start with shop1 (1, 10, 11, 12) just 1 and
            // 11 are in category 8, the two rows that businessEmptyTexts expects.
            const qint32 user = 410 + id;
            m_rig.businesses->add(QStringLiteral("shop%1").arg(id),
                                  card(user, QStringLiteral("Shop%1").arg(id), id % 2 + 7),
                                  Person{user, QStringLiteral("Shop%1").arg(id), "", ""}.object());
        }
        m_rig.businesses->addLocation("Oslo", "Norway");
        m_rig.businesses->addLocation("Osaka", "Japan");
    }

    void cleanupTestCase() { m_rig.stop(); }

    // The chat, the header once messages come, the messages page by page up to the count.
    void peerMessagesPageByPage()
    {
        ModelPeerMessagesSearch model(context());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Without a chat there is nothing to search in, so the text alone brings no row, not even
        // the header.
        model.search(QStringLiteral("plan"));
        QCOMPARE(model.rowCount(), 0);

        model.setPeer(chat(ChatUser));
        model.search(QStringLiteral("plan"));
        QCOMPARE(rowsOf(model), QStringList{"chat"});
        const QModelIndex chatRow = model.index(0);
        QVERIFY(!(model.flags(chatRow) & (Qt::ItemIsSelectable | Qt::ItemIsEnabled)));
        QCOMPARE(chatRow.data(ModelPeerMessagesSearch::PeerIdRole).value<PeerId>(),
                 PeerId(PeerId::User, ChatUser));
        QCOMPARE(chatRow.data(ModelPeerMessagesSearch::PeerRole).value<void*>(),
                 static_cast<void*>(chat(ChatUser)));
        QVERIFY(!chatRow.data(ModelPeerMessagesSearch::MessageRole).isValid());

        QVERIFY(runPause(model.searcher(), model, 12));
        QCOMPARE(rowsOf(model).mid(0, 4), (QStringList{"chat", "header", "1", "2"}));
        QVERIFY(model.flags(model.index(1)) & Qt::ItemIsEnabled);
        const QModelIndex message = model.index(2);
        // The total is what the whole search found, 23, though 10 messages are loaded so far.
        QCOMPARE(message.data(ModelPeerMessagesSearch::TotalHitsRole).toInt(), 23);
        const auto* found = static_cast<const cvd::base::HistoryMessage*>(
            message.data(ModelPeerMessagesSearch::MessageRole).value<void*>());
        QVERIFY(found != nullptr);
        QCOMPARE(found->id(), 1);
        QCOMPARE(message.data(ModelPeerMessagesSearch::PeerRole).value<void*>(),
                 static_cast<void*>(chat(ChatUser)));
        QVERIFY(!message.data(ModelPeerMessagesSearch::ChatRowRole).isValid());
        // The delegate marks the searched text in the message's line.
        QCOMPARE(message.data(ModelPeerMessagesSearch::QueryRole).toString(), QStringLiteral("plan"));
        QVERIFY(!model.index(12).isValid());
        // A reader hears the chat, the header's count and each message found.
        QCOMPARE(chatRow.data(Qt::AccessibleTextRole).toString(), chat(ChatUser)->displayName());
        QCOMPARE(model.index(1).data(Qt::AccessibleTextRole).toString(), QStringLiteral("Found 23 messages"));
        QCOMPARE(message.data(Qt::AccessibleTextRole).toString(), chat(ChatUser)->displayName());
        QCOMPARE(message.data(Qt::AccessibleDescriptionRole).toString(), found->text());

        QVERIFY(model.canFetchMore(QModelIndex()));
        // The rows grow from 12 to 22 and then to 25, the last page holding messages 21 to 23.
        // With the 23rd hit loaded nothing is left to fetch.
        QVERIFY(fetch(model, 22));
        QVERIFY(fetch(model, 25));
        QVERIFY(!model.canFetchMore(QModelIndex()));
        QCOMPARE(rowsOf(model).last(), QStringLiteral("23"));

        // The same chat again keeps the rows; another text starts over.
        model.setPeer(chat(ChatUser));
        QCOMPARE(model.rowCount(), 25);
        model.search(QStringLiteral("plan 2"));
        QCOMPARE(rowsOf(model), QStringList{"chat"});
        // clear() drops the search but keeps the chat, hence its row stays; taking the chat away
        // empties the list.
        model.clear();
        QCOMPARE(rowsOf(model), QStringList{"chat"});
        model.setPeer(nullptr);
        QCOMPARE(model.rowCount(), 0);
    }

    // A search that finds nothing shows the chat and the header that says so.
    void peerMessagesNoneFound()
    {
        ModelPeerMessagesSearch model(context());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setPeer(chat(QuietUser));
        model.search(QStringLiteral("plan"));
        // The chat alone is one row, so the wait for 2 ends when the header arrives, and with it
        // the answer that there is nothing.
        QVERIFY(runPause(model.searcher(), model, 2));
        QCOMPARE(rowsOf(model), (QStringList{"chat", "header"}));
        QCOMPARE(model.index(1).data(ModelPeerMessagesSearch::TotalHitsRole).toInt(), 0);
        QCOMPARE(model.index(1).data(Qt::AccessibleTextRole).toString(), QStringLiteral("No messages found"));
        QVERIFY(!model.canFetchMore(QModelIndex()));
    }

    // A context that goes takes the rows with it; nothing of it is handed out afterwards.
    void peerMessagesContextGone()
    {
        constexpr qint32 GoneId = 9;
        // A context apart from the active one, so that removing it leaves the data of the other
        // slots intact.
        m_rig.rig.manager->createTempContext(GoneId, QStringLiteral("token9"));
        cvd::base::Context* gone = m_rig.rig.manager->findContext(GoneId);
        // chat() reads the active context, so the user has to be added to the registry of this
        // one. Neither gone nor user may be used after removeContext().
        cvd::base::CVUser* user =
            gone->model()->addUser(Person{ChatUser, "Dora", "Bell", ""}.object(), false);
        ModelPeerMessagesSearch model(gone);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setPeer(user);
        model.search(QStringLiteral("plan"));
        QVERIFY(runPause(model.searcher(), model, 12));
        // Proves that a message was being handed out before the context goes; otherwise the empty
        // list below would show little.
        QVERIFY(model.index(2).data(ModelPeerMessagesSearch::MessageRole).value<void*>() != nullptr);

        m_rig.rig.manager->removeContext(GoneId, false);
        // No event loop runs in between, so the rows have to be gone by the time removeContext()
        // returns.
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(!model.canFetchMore(QModelIndex()));
        model.search(QStringLiteral("other"));
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(!model.searcher().debounceTimer().isActive());
    }

    void peerMessagesFollowTheChat()
    {
        ModelPeerMessagesSearch model(context());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setPeer(chat(ChatUser));
        model.search(QStringLiteral("plan"));
        QVERIFY(runPause(model.searcher(), model, 12));
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.onPeerUpdated(chat(QuietUser), 0x1);
        QCOMPARE(changed.size(), 0);
        model.onPeerUpdated(chat(ChatUser), 0x1);
        // The model signals row by row. Of the 12 rows, 11 match the chat and its 10 messages,
        // which show the peer, and leave out the header, which shows a count.
        QCOMPARE(changed.size(), 11);
    }

    // The text a view shows while the list is empty, for a search of a text and of a filter alone.
    void businessEmptyTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("category");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("texts");

        // The texts are the signals in their order. A case with a category expects one empty text
        // more at the front than the case with category 0.
        QTest::newRow("text finding nothing")
            << "nobody" << qint64(0) << 0 << QStringList{"", "Searching...", "No businesses found"};
        QTest::newRow("filter alone finding nothing")
            << "" << qint64(99) << 0 << QStringList{"", "", "Searching...", "No businesses found"};
        // "No businesses found" is expected here too, even though two rows come: the model sends
        // it when the search ends, whatever was found.
        QTest::newRow("text and filter finding two")
            << "shop1" << qint64(8) << 2 << QStringList{"", "", "Searching...", "No businesses found"};
    }

    void businessEmptyTexts()
    {
        QFETCH(QString, text);
        QFETCH(qint64, category);
        QFETCH(int, rows);
        QFETCH(QStringList, texts);

        ModelBusinessSearch model(context());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Connected before setFilter(), so an empty text sent by the filter change is part of the
        // record.
        QSignalSpy emptyTexts(&model, &ModelBusinessSearch::newEmptyText);
        model.setFilter(BusinessSearchFilter{category, QString(), false});
        model.search(text);
        model.searcher().debounceTimer().stop();
        model.fetchMore(QModelIndex());
        // runPause() would not do here: two of the cases expect 0 rows, a count that is already
        // true before the reply. hasMore() turning false marks the end of the search instead.
        QVERIFY(QTest::qWaitFor([&] { return !model.searcher().hasMore(); }, ApiRig::WaitMs));
        QCOMPARE(model.rowCount(), rows);
        QStringList shown;
        for (const QList<QVariant>& emitted : emptyTexts) {
            shown.append(emitted.first().toString());
        }
        QCOMPARE(shown, texts);
    }

    void businessRows()
    {
        context()->model()->businessCategories().add(7, QStringLiteral("Dentist"));
        ModelBusinessSearch model(context());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.search(QStringLiteral("shop"));
        // This list has no chat or header row, so its counts are the cards alone: 12 shops come as
        // 10 and then 2.
        QVERIFY(runPause(model.searcher(), model, 10));
        QVERIFY(model.canFetchMore(QModelIndex()));
        QVERIFY(fetch(model, 12));
        QVERIFY(!model.canFetchMore(QModelIndex()));
        const auto* first = static_cast<const cvd::base::CVBusinessCard*>(
            model.index(0).data(ModelBusinessSearch::CardRole).value<void*>());
        QCOMPARE(first->name(), QStringLiteral("Shop1"));
        // Shop1 belongs to user 410 + 1 = 411. initTestCase gives that person to the rig's
        // businesses and not to the registry, so it is there because a search brought it.
        QCOMPARE(first->user(), context()->model()->user(411));
        // A screen reader hears a card by the business's name.
        QCOMPARE(model.index(0).data(Qt::AccessibleTextRole).toString(), QStringLiteral("Shop1"));
        // Shop1 is of category 8, which the registry does not list; Shop2 of 7.
        QVERIFY(!model.index(0).data(ModelBusinessSearch::CategoryNameRole).isValid());
        QCOMPARE(model.index(1).data(ModelBusinessSearch::CategoryNameRole).toString(),
                 QStringLiteral("Dentist"));
        QVERIFY(!model.index(12).data(ModelBusinessSearch::CardRole).isValid());

        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // User 412 owns Shop2, so the change of a user is traced to the one row, 1, that holds its
        // card.
        model.onPeerUpdated(context()->model()->user(412), 0x1);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().first().toModelIndex().row(), 1);

        model.search(QString());
        QCOMPARE(model.rowCount(), 0);
    }

    void businessContextGone()
    {
        constexpr qint32 GoneId = 10;
        m_rig.rig.manager->createTempContext(GoneId, QStringLiteral("token10"));
        ModelBusinessSearch model(m_rig.rig.manager->findContext(GoneId));
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.search(QStringLiteral("shop"));
        QVERIFY(runPause(model.searcher(), model, 10));
        m_rig.rig.manager->removeContext(GoneId, false);
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(!model.canFetchMore(QModelIndex()));
    }

    void locations()
    {
        cvd::ModelLocationsSuggestion model(context());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.search(QStringLiteral("os"));
        QVERIFY(runPause(model.searcher(), model, 2));
        const QModelIndex first = model.index(0);
        QCOMPARE(first.data(Qt::DisplayRole).toString(), QStringLiteral("Oslo, Norway"));
        QCOMPARE(first.data(cvd::ModelLocationsSuggestion::CityRole).toString(), QStringLiteral("Oslo"));
        QCOMPARE(first.data(cvd::ModelLocationsSuggestion::CountryRole).toString(), QStringLiteral("Norway"));
        QCOMPARE(model.index(1).data().toString(), QStringLiteral("Osaka, Japan"));
        QVERIFY(!model.index(2).data().isValid());
        QVERIFY(!model.canFetchMore(QModelIndex()));
        // Read without runPause(): a new text removes the old suggestions before there is an
        // answer to it.
        model.search(QStringLiteral("o"));
        QCOMPARE(model.rowCount(), 0);
    }

    void categories()
    {
        cvd::base::BusinessCategoryList list;
        list.add(7, QStringLiteral("Dentist"));
        // Wider than 32 bits, so an id cut to an int on its way through the model would fail the
        // comparison below.
        list.add(0x7fffffff12LL, QStringLiteral("Baker"));
        cvd::ModelBusinessCategories model(list);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The model keeps the list as it was when the model was made, so a category added
        // afterwards gives no third row.
        list.add(9, QStringLiteral("Later"));
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.index(1).data(cvd::ModelBusinessCategories::IdRole),
                 QVariant::fromValue(qulonglong(0x7fffffff12LL)));
        QCOMPARE(model.index(0).data(cvd::ModelBusinessCategories::NameRole).toString(),
                 QStringLiteral("Dentist"));
        QCOMPARE(model.index(0).data(Qt::AccessibleTextRole).toString(), QStringLiteral("Dentist"));
        QVERIFY(!model.index(0).data(Qt::DisplayRole).isValid());
        QVERIFY(!model.index(2).data(cvd::ModelBusinessCategories::IdRole).isValid());
    }
};

// Starts a QCoreApplication, which gives the waits their event loop and needs no display.
QTEST_GUILESS_MAIN(TestSearchModels)
#include "tst_searchmodels.moc"
