#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/history/draft.h"
#include "base/history/history.h"
#include "base/manager/accountmanager.h"
#include "base/manager/cvappmanager.h"
#include "base/objects/cvorganization.h"
#include "base/objects/peerchangeflags.h"
#include "core/serverconfig.h"
#include "devserver/demo/demoaccount.h"
#include "models/dialogscomparator.h"
#include "models/dialogsroles.h"
#include "models/modelbotssearch.h"
#include "models/modeldialogsproxy.h"
#include "models/modeloverallsearch.h"
#include "models/modeloverallsearchproxy.h"
#include "tests/base/support/contextfixture.h"
#include "tests/base/support/schemamessages.h"
#include "tests/models/conversations.h"
#include "tests/search/searchrig.h"
#include "tl/generated/business.h"
#include "tl/generated/organization.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using cvd::DialogsComparator;
using cvd::ModelOverallSearch;
using cvd::ModelOverallSearchProxy;
using cvd::base::PeerId;
namespace Roles = cvd::DialogsRoles;

namespace {

constexpr qint32 ListedUser = 300;

// "chat <title>" for a conversation, "<group> header", "<group> more" and "<group> <id>" for
// the section rows.
QStringList rowsOf(const QAbstractItemModel& model)
{
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row, 0);
        const auto key = index.data(Roles::ComparatorRole).value<DialogsComparator>();
        if (key.group == DialogsComparator::ConversationsGroup) {
            rows.append("chat " + key.title);
        } else if (key.value == DialogsComparator::HeaderValue) {
            rows.append(QStringLiteral("%1 header").arg(key.group));
        } else if (key.value == DialogsComparator::MoreValue) {
            rows.append(QStringLiteral("%1 more").arg(key.group));
        } else if (key.group == DialogsComparator::MessagesGroup) {
            rows.append(QStringLiteral("2 m%1").arg(index.data(Roles::MessageIdRole).toInt()));
        } else {
            rows.append(
                QStringLiteral("%1 %2").arg(key.group).arg(index.data(Roles::PeerIdRole).value<PeerId>().id));
        }
    }
    return rows;
}

// What a screen reader names each row.
QStringList namesOf(const QAbstractItemModel& model)
{
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row) {
        names.append(model.index(row, 0).data(Qt::AccessibleTextRole).toString());
    }
    return names;
}

tl::Ptr<tl::business::TL_businessCard> card(qint32 userId, const QString& name)
{
    auto object = tl::Ptr<tl::business::TL_businessCard>::create();
    object->userId = userId;
    object->name = name;
    object->photo = tl::Ptr<tl::TL_photoEmpty>::create();
    object->availability = tl::Ptr<tl::business::TL_businessCurrentAvailabilityAvailable>::create();
    return object;
}

} // namespace

// The chats page's searches against the loopback back end: the overall search (the chats, then
// three people, messages, businesses and bots at most, each under its header and with its "more"
// row) and the bots search.
class TestOverallSearch : public QObject
{
    Q_OBJECT

private:
    SearchRig m_rig;

    cvd::base::Context* context() const { return m_rig.rig.active(); }

    // Ends the pauses of the four searches and waits for the rows.
    static bool runPauses(ModelOverallSearch& model, int rows)
    {
        for (int section = 0; section < ModelOverallSearch::SectionCount; ++section) {
            auto& searcher = model.searcher(ModelOverallSearch::Section(section));
            if (searcher.debounceTimer().isActive()) {
                searcher.debounceTimer().stop();
                searcher.loadMore();
            }
        }
        return QTest::qWaitFor([&] { return model.rowCount() == rows; }, ApiRig::WaitMs);
    }

    // Ends the pauses and asks for pages as a view does, until every search has answered.
    static bool settle(ModelOverallSearch& model)
    {
        return QTest::qWaitFor(
            [&] {
                bool busy = false;
                for (int section = 0; section < ModelOverallSearch::SectionCount; ++section) {
                    auto& searcher = model.searcher(ModelOverallSearch::Section(section));
                    if (searcher.debounceTimer().isActive()) {
                        searcher.debounceTimer().stop();
                        searcher.loadMore();
                    }
                    busy = busy || searcher.hasPendingRequests();
                }
                model.fetchMore({});
                return !busy && !model.canFetchMore({});
            },
            ApiRig::WaitMs);
    }

private slots:
    void initTestCase()
    {
        using namespace conversations;
        QVERIFY(m_rig.start());
        cvd::base::ContextModel* model = context()->model();
        listed(model, user(model, ListedUser, "Nina"), 200);
        listed(model, user(model, 301, "Nils"), 300, false);
        listed(model, chat(model, 500, "Nordic team"), 100);
        listed(model, user(model, 302, "Olga"), 150);

        // The first person found already has a chat: the searcher leaves her out.
        m_rig.add(Person{ListedUser, "Nina", "", ""});
        for (qint32 id = 310; id < 314; ++id) {
            m_rig.add(Person{id, QStringLiteral("N%1").arg(id), "", ""});
        }
        const PeerId chatPeer(PeerId::User, ListedUser);
        for (qint32 id = 1; id <= 4; ++id) {
            m_rig.messages->add("user 300", QStringLiteral("north %1").arg(id),
                                schemaMessage(id, ListedUser, chatPeer, QStringLiteral("north %1").arg(id)));
        }
        m_rig.businesses->add("nobel", card(400, "Nobel"), Person{400, "Nobel", "", ""}.object());
        m_rig.directory->addBot("nbot", schemaBot(450, "nbot"));
        // A first page of people where bots are looked for delivers nothing.
        for (qint32 id = 460; id < 465; ++id) {
            m_rig.directory->addBot(QStringLiteral("xb%1").arg(id), Person{id, "Xb", "", ""}.object());
        }
        m_rig.directory->addBot("xbot1", schemaBot(470, "xbot1"));
        m_rig.directory->addBot("xbot2", schemaBot(471, "xbot2"));
    }

    void cleanupTestCase() { m_rig.stop(); }

    // Typing fills the sections: one person a page until three with a "more" row, three messages
    // with theirs, the bot; the chats are those listed or with a contact, holding the text.
    void sectionsFillUp()
    {
        ModelOverallSearchProxy proxy(context());
        ModelOverallSearch& model = *proxy.source();
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester proxyTester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const int chats = model.rowCount();
        QCOMPARE(rowsOf(proxy), (QStringList{"chat Nina", "chat Olga", "chat Nordic team"}));

        const int mark = int(m_rig.events().size());
        proxy.setFilterText(QStringLiteral("n"));
        QVERIFY(runPauses(model, chats + 2 + 5 + 2));
        // An empty page that promises more is followed at once by the next one.
        QCOMPARE(m_rig.events().mid(mark, 2), (QStringList{"n 0 1", "n 1 1"}));
        QCOMPARE(rowsOf(proxy).mid(0, 4),
                 (QStringList{"chat Nina", "chat Nordic team", "1 header", "1 310"}));

        // The view asks for more (so do the model testers) until the people section is full.
        QVERIFY(QTest::qWaitFor(
            [&] {
                model.fetchMore({});
                return model.rowCount() == chats + 12;
            },
            ApiRig::WaitMs));
        QCOMPARE(rowsOf(proxy),
                 (QStringList{"chat Nina", "chat Nordic team", "1 header", "1 310", "1 311", "1 312",
                              "1 more", "2 header", "2 m1", "2 m2", "2 m3", "2 more", "4 header", "4 450"}));
        QVERIFY(!model.canFetchMore({}));
        // A reader hears each row as it shows: headers and "more" rows by their texts, people and
        // bots by name, a message by its chat.
        QCOMPARE(namesOf(proxy), (QStringList{"Nina", "Nordic team", "Global search results", "N310", "N311",
                                              "N312", "See more..", "4 messages found", "Nina", "Nina",
                                              "Nina", "See more..", "Bots found", "nbot"}));
        // Only the first header row is disabled.
        QVERIFY(!model.flags(model.index(chats)).testFlag(Qt::ItemIsSelectable));
        QVERIFY(model.flags(model.index(chats + 5)).testFlag(Qt::ItemIsEnabled));
        const QModelIndex message = model.index(chats + 6);
        QVERIFY(message.data(Roles::MessagesSectionRole).toBool());
        QVERIFY(!message.data(Roles::PeopleSectionRole).toBool());
        QCOMPARE(message.data(Roles::MessagesTotalRole).toInt(), 4);
        QVERIFY(model.index(chats + 4).data(Roles::MoreRole).toBool());
        QVERIFY(model.index(chats + 4).data(Roles::PeopleSectionRole).toBool());
        QCOMPARE(m_rig.events().mid(mark).join(","),
                 QStringList({"n 0 1", "n 1 1", "n 2 1", "n 3 1"}).join(","));

        // Another text empties the sections; the chats are filtered again.
        proxy.setFilterText(QStringLiteral("no"));
        QCOMPARE(rowsOf(proxy), QStringList{"chat Nordic team"});
        // Without a registered membership no business is searched.
        QVERIFY(runPauses(model, chats + 5));
        QCOMPARE(rowsOf(proxy),
                 (QStringList{"chat Nordic team", "2 header", "2 m1", "2 m2", "2 m3", "2 more"}));
    }

    // A registered member finds businesses too.
    void businessesForMembers()
    {
        using namespace tl::organization;
        m_rig.rig.manager->setContextFactories(
            [](cvd::base::CVOrganization* joined) { return new TestContext(joined->id()); },
            [](qint32 id, const QString&) { return new TestContext(id); });
        cvd::base::AccountManager accounts(&m_rig.rig.host);
        auto account = tl::Ptr<tl::TL_account>::create();
        account->id = 70;
        auto organization = cvd::devserver::DemoAccount::organization(
            cvd::config::serverConfig().defaultOrganizationId, "Home", false);
        organization->registrationState = tl::Ptr<TL_registrationStateRegistered>::create();
        account->joinedOrganizations.append(organization);
        accounts.setAccount(*account);

        ModelOverallSearchProxy proxy(context());
        ModelOverallSearch& model = *proxy.source();
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const int chats = model.rowCount();
        proxy.setFilterText(QStringLiteral("nob"));
        QVERIFY(runPauses(model, chats + 2));
        const QModelIndex found = model.index(chats + 1);
        QCOMPARE(rowsOf(proxy), (QStringList{"3 header", "3 400"}));
        QCOMPARE(namesOf(proxy), (QStringList{"Businesses found", "Nobel"}));
        QCOMPARE(found.data(Roles::BusinessCardRole).value<void*>() != nullptr, true);
        QVERIFY(found.data(Roles::BusinessesSectionRole).toBool());
    }

    // Each keystroke shows the chats that hold the text at once, newest first, a tie by title
    // ignoring case and then by peer; the sections follow as the server answers. Narrowing,
    // widening and clearing the text give the same rows as typing it afresh.
    void keystrokesKeepTheRowsAndTheirOrder()
    {
        using namespace conversations;
        cvd::base::ContextModel* registry = context()->model();
        listed(registry, user(registry, 320, "Noah", "noa"), 150);
        listed(registry, chat(registry, 520, "nova"), 150);
        listed(registry, chat(registry, 522, "LENA"), 150);
        listed(registry, chat(registry, 521, "Lena"), 150);
        listed(registry, user(registry, 321, "Ida", "nix", true), 250, false);

        ModelOverallSearchProxy proxy(context());
        ModelOverallSearch& model = *proxy.source();
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester proxyTester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);

        const QStringList withN{"chat Ida",  "chat Nina", "chat Lena",       "chat LENA",
                                "chat Noah", "chat nova", "chat Nordic team"};
        const QStringList sectionsOfN{"1 header", "1 310", "1 311", "1 312",  "1 more",   "2 header",
                                      "2 m1",     "2 m2",  "2 m3",  "2 more", "4 header", "4 450"};
        const QStringList withNo{"chat Noah", "chat nova", "chat Nordic team"};
        const QStringList messagesSection{"2 header", "2 m1", "2 m2", "2 m3", "2 more"};
        const struct
        {
            QString text;
            QStringList atOnce;
            QStringList settled;
        } steps[] = {
            {"n", withN, withN + sectionsOfN},
            {"no", withNo, withNo + messagesSection},
            {"nx", {}, {}},
            {"n", withN, withN + sectionsOfN},
            {"nor", {"chat Nordic team"}, QStringList{"chat Nordic team"} + messagesSection},
            {"@noa", {"chat Noah"}, {"chat Noah"}},
            {"", {}, {}},
        };
        const QStringList all{"chat Ida",  "chat Nina", "chat Lena", "chat LENA",
                              "chat Noah", "chat nova", "chat Olga", "chat Nordic team"};
        QCOMPARE(rowsOf(proxy), all);
        for (const auto& step : steps) {
            proxy.setFilterText(step.text);
            QCOMPARE(rowsOf(proxy), step.text.isEmpty() ? all : step.atOnce);
            QVERIFY(settle(model));
            QCOMPARE(rowsOf(proxy), step.text.isEmpty() ? all : step.settled);
        }
    }

    // A keystroke changes only what it changes: the rows of the chats that still hold the text
    // stay what they were (a view's current row among them), nothing is reset, and the rows that
    // leave or come go as runs, each section's and each run of chats at once.
    void aKeystrokeKeepsTheRowsThatStay()
    {
        ModelOverallSearchProxy proxy(context());
        ModelOverallSearch& model = *proxy.source();
        QAbstractItemModelTester proxyTester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
        proxy.setFilterText(QStringLiteral("n"));
        QVERIFY(settle(model));
        // Ida, Nina, Lena and LENA lead the chats, then Noah, nova and Nordic team; then the
        // people's five rows, the messages' five and the bots' two.
        QCOMPARE(rowsOf(proxy).indexOf("chat Noah"), 4);
        QCOMPARE(proxy.rowCount(), 7 + 12);
        const QPersistentModelIndex noah = proxy.index(4, 0);
        QCOMPARE(noah.data(Qt::AccessibleTextRole).toString(), QStringLiteral("Noah"));
        QSignalSpy resets(&proxy, &QAbstractItemModel::modelAboutToBeReset);
        QSignalSpy removals(&proxy, &QAbstractItemModel::rowsRemoved);
        QSignalSpy insertions(&proxy, &QAbstractItemModel::rowsInserted);
        const auto runs = [](QSignalSpy& spy) {
            QList<QPair<int, int>> runs;
            for (const QList<QVariant>& signal : std::as_const(spy)) {
                runs.append({signal.at(1).toInt(), signal.at(2).toInt()});
            }
            spy.clear();
            return runs;
        };

        proxy.setFilterText(QStringLiteral("no"));
        QCOMPARE(runs(removals), (QList<QPair<int, int>>{{17, 18}, {12, 16}, {7, 11}, {0, 3}}));
        QVERIFY(insertions.isEmpty());
        QVERIFY(settle(model));
        QCOMPARE(resets.size(), 0);
        QVERIFY(noah.isValid());
        QCOMPARE(noah.row(), 0);
        QCOMPARE(noah.data(Qt::AccessibleTextRole).toString(), QStringLiteral("Noah"));

        // The chats that come back come as one run too.
        runs(insertions);
        proxy.setFilterText(QStringLiteral("n"));
        QCOMPARE(runs(removals), (QList<QPair<int, int>>{{3, 7}}));
        QCOMPARE(runs(insertions), (QList<QPair<int, int>>{{0, 3}}));
        QCOMPARE(resets.size(), 0);
        QCOMPARE(noah.row(), 4);
    }

    // While the text filters, a chat with a newer message moves to its place and a chat that
    // joins the list shows where it belongs if it holds the text; a wider or cleared text then
    // shows them where they are now.
    void changesWhileFilteredFindTheirPlaces()
    {
        using namespace conversations;
        cvd::base::ContextModel* registry = context()->model();
        ModelOverallSearchProxy proxy(context());
        QAbstractItemModelTester proxyTester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
        proxy.setFilterText(QStringLiteral("no"));
        QCOMPARE(rowsOf(proxy), (QStringList{"chat Noah", "chat nova", "chat Nordic team"}));

        registry->history(PeerId(PeerId::Chat, 500), false)->setTopMessageDate(400);
        QCoreApplication::processEvents();
        QCOMPARE(rowsOf(proxy), (QStringList{"chat Nordic team", "chat Noah", "chat nova"}));
        const QStringList withN{"chat Nordic team", "chat Ida",  "chat Nina", "chat Lena",
                                "chat LENA",        "chat Noah", "chat nova"};
        proxy.setFilterText(QStringLiteral("n"));
        QCOMPARE(rowsOf(proxy), withN);

        proxy.setFilterText(QStringLiteral("no"));
        listed(registry, chat(registry, 530, "Nook"), 120);
        listed(registry, chat(registry, 531, "Nest"), 500);
        QCOMPARE(rowsOf(proxy), (QStringList{"chat Nordic team", "chat Noah", "chat nova", "chat Nook"}));
        proxy.setFilterText(QStringLiteral("n"));
        QCOMPARE(rowsOf(proxy), QStringList{"chat Nest"} + withN + QStringList{"chat Nook"});

        // A contact's chat comes without a message, and so without a change of its row.
        proxy.setFilterText(QString());
        proxy.setFilterText(QStringLiteral("x"));
        listed(registry, user(registry, 322, "Zed", "", true), 0, false);
        proxy.setFilterText(QString());
        QCOMPARE(rowsOf(proxy).mid(8), (QStringList{"chat Olga", "chat Nook", "chat Zed"}));
    }

    // Whatever moves a chat in the conversations list moves it in the search: a cloud draft newer
    // than its last message, a new message.
    void aChatMovesInTheSearchAsInTheList_data()
    {
        QTest::addColumn<qint32>("id");
        QTest::addColumn<QString>("change");
        QTest::newRow("cloud draft") << 540 << "draft";
        QTest::newRow("new message") << 542 << "message";
    }

    void aChatMovesInTheSearchAsInTheList()
    {
        QFETCH(qint32, id);
        QFETCH(QString, change);
        using namespace conversations;
        // A history tells its changes while its context is the active one.
        m_rig.rig.manager->activateContext(ApiRig::ActiveId, PeerId(), false);
        QVERIFY(cvd::base::isActiveContext(context()));
        cvd::base::ContextModel* registry = context()->model();
        cvd::base::History* older = listed(registry, chat(registry, id, change + " older"), 100);
        listed(registry, chat(registry, id + 1, change + " newer"), 200);
        cvd::ModelDialogsProxy list(context(), 0);
        ModelOverallSearchProxy proxy(context());
        QAbstractItemModelTester proxyTester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
        proxy.setFilterText(change);
        const auto order = [&change](const QAbstractItemModel& model) {
            return namesOf(model).filter(change);
        };
        const QStringList before{change + " newer", change + " older"};
        QCOMPARE(order(list), before);
        QCOMPARE(order(proxy), before);

        if (change == "draft") {
            older->setCloudDraft(
                std::make_unique<cvd::base::Draft>(cvd::base::Draft::Message, QStringLiteral("later"), 300));
        } else {
            older->setTopMessageDate(300);
        }
        QCoreApplication::processEvents();
        const QStringList after{change + " older", change + " newer"};
        QCOMPARE(order(list), after);
        QCOMPARE(order(proxy), after);
    }

    // Histories of any category are appended after the chats; a peer's change refreshes its own
    // row, not the row of its place in its category.
    void peerChangesRefreshTheirRows()
    {
        using namespace conversations;
        ModelOverallSearch model(context());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const int chats = model.rowCount();
        cvd::base::History* news = listed(context()->model(), channel(context()->model(), 600, "News"), 100);
        QCOMPARE(model.rowCount(), chats + 1);
        QCOMPARE(news->dialogsIndex(), 0);

        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        context()->queuePeerUpdate(news->peer(), cvd::base::PeerChange::Name);
        QCoreApplication::processEvents();
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes.first().at(0).toModelIndex().row(), chats);
    }

    // The rows point into the registry, which the clearing empties.
    void contextClearedEmptiesTheModel()
    {
        ModelOverallSearch model(context());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.search(QStringLiteral("n"));
        QVERIFY(runPauses(model, model.rowCount() + 2 + 5 + 2));
        context()->clear();
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(!model.canFetchMore({}));
    }

    // A page without bots is followed at once by the next; "@" alone clears the rows, and so does
    // the context's clearing.
    void botsSearch()
    {
        cvd::ModelBotsSearch model(context());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const int mark = int(m_rig.directory->botEvents().size());
        model.search(QStringLiteral("@xb"));
        model.searcher().debounceTimer().stop();
        model.searcher().loadMore();
        QVERIFY(QTest::qWaitFor([&] { return model.rowCount() == 2; }, ApiRig::WaitMs));
        QCOMPARE(m_rig.directory->botEvents().mid(mark), (QStringList{"xb 0 5", "xb 5 5"}));
        const QModelIndex row = model.index(1);
        QCOMPARE(row.data(Roles::PeerIdRole).value<PeerId>(), PeerId(PeerId::User, 471));
        QVERIFY(row.data(Roles::BotRole).value<void*>() != nullptr);
        QVERIFY(row.data(Roles::BotsSectionRole).toBool());
        QVERIFY(!row.data(Roles::BotsHeaderRole).toBool());
        QVERIFY(!model.canFetchMore({}));

        model.search(QStringLiteral("@"));
        QCOMPARE(model.rowCount(), 0);
        model.search(QStringLiteral("xbot"));
        model.searcher().debounceTimer().stop();
        model.searcher().loadMore();
        QVERIFY(QTest::qWaitFor([&] { return model.rowCount() == 2; }, ApiRig::WaitMs));
        context()->clear();
        QCOMPARE(model.rowCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TestOverallSearch)
#include "tst_overallsearch.moc"
