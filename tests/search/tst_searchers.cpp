/*
 * Runs the searchers against a loopback back end and compares the pages they deliver with the
 * requests the back end recorded. A test fills a directory of the rig, builds an Owner and then a
 * searcher with its callbacks, starts a search, ends the pause by hand and waits for the page. The
 * rig, its directories and their event lists are shared by the whole class and are mostly not
 * cleared, so tests take a mark before they ask and look at the events after it. Some tests use
 * entries added by earlier ones, so the order of the slots matters.
 */
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/history/history.h"
#include "base/history/historymessage.h"
#include "base/manager/accountmanager.h"
#include "base/manager/persistentaccount.h"
#include "base/objects/cvbusinesscard.h"
#include "base/objects/cvorganization.h"
#include "base/objects/cvuser.h"
#include "base/objects/scheduledmeeting.h"
#include "core/errorregistry.h"
#include "devserver/demo/demoaccount.h"
#include "search/botssearcher.h"
#include "search/businessessearcher.h"
#include "search/globalmessagessearcher.h"
#include "search/locationsearcher.h"
#include "search/logcategories.h"
#include "search/meetingssearcher.h"
#include "search/organizationssearcher.h"
#include "search/peermessagessearcher.h"
#include "searchrig.h"
#include "tests/base/support/schemamessages.h"
#include "tests/support/logcapture.h"
#include "tl/generated/bot.h"
#include "tl/generated/business.h"
#include "tl/generated/calls_scheduled_meeting.h"
#include "tl/generated/organization.h"
#include "tl/generated/search.h"

#include <QtTest>

using cvd::base::CVBusinessCard;
using cvd::base::CVOrganization;
using cvd::base::CVUser;
using cvd::base::HistoryMessage;
using cvd::base::PeerId;
using cvd::search::BusinessSearchFilter;

namespace {

// Derived from the schema type, so the refusals appear in the log as Error::BadRequest.
qint32 refusedCode()
{
    return cvd::errorCodeForTypeId(tl::TL_errorBadRequest::TypeId);
}

// What the owner of a searcher hears, each item written as a text.
template <typename Item> struct Owner
{
    explicit Owner(std::function<QString(const Item&)> text)
        : m_text(std::move(text))
    {}

    // The returned functions keep a pointer to this owner, so it must outlive the searcher and
    // must not be moved. The tests declare the owner before the searcher, which destroys them in
    // the right order.
    std::function<void(const QList<Item>&, bool)> results()
    {
        return [this](const QList<Item>& items, bool more) {
            QStringList texts;
            for (const Item& item : items) {
                // Pages are kept as text, so comparing them later does not depend on the items
                // still being alive.
                texts.append(m_text(item));
            }
            pages.append(texts);
            hasMore.append(more);
        };
    }
    std::function<void()> reset()
    {
        return [this] { ++resets; };
    }

    // One entry for each delivery, also for an empty one. The waits count these entries, so an
    // empty page ends a wait too.
    QList<QStringList> pages;
    // Grows in step with pages: the entry at an index tells whether more was expected after that
    // page.
    QList<bool> hasMore;
    int resets = 0;
    // Counted only where a test sets a finished callback; results() and reset() leave it alone.
    int finished = 0;

private:
    std::function<QString(const Item&)> m_text;
};

QString userName(const CVUser* user)
{
    return user->displayName();
}

tl::Ptr<tl::organization::TL_organization> organization(qint32 id, const QString& name,
                                                        tl::Ptr<tl::organization::TLRegistrationState> state)
{
    auto object = cvd::devserver::DemoAccount::organization(id, name, false);
    // Replaces the state the demo account gave the object, as the state is what the organization
    // test tells its entries apart by.
    object->registrationState = std::move(state);
    return object;
}

tl::Ptr<tl::business::TL_businessCard> card(qint32 userId, const QString& name, qint64 category,
                                            const QString& address, bool open)
{
    auto object = tl::Ptr<tl::business::TL_businessCard>::create();
    object->userId = userId;
    object->name = name;
    object->categoryId = category;
    object->address = address;
    object->photo = tl::Ptr<tl::TL_photoEmpty>::create();
    // The availability is always set; an open card reads back as kind 1 in
    // businessCardOfTheAnswer.
    if (open) {
        object->availability = tl::Ptr<tl::business::TL_businessCurrentAvailabilityAvailable>::create();
    } else {
        object->availability = tl::Ptr<tl::business::TL_businessCurrentAvailabilityUnavailable>::create();
    }
    return object;
}

tl::Ptr<tl::calls::scheduled::meeting::TL_scheduledMeeting> meeting(qint64 id, const QString& title,
                                                                    qint64 startAt)
{
    auto start = tl::Ptr<tl::TL_realDateTime>::create();
    start->timestamp = startAt;
    auto object = tl::Ptr<tl::calls::scheduled::meeting::TL_scheduledMeeting>::create();
    object->id = id;
    // User 300, not the rig's asker 310, so a meeting belongs to somebody else unless a test
    // changes this field.
    object->scheduledBy = 300;
    object->title = title;
    object->startAt = start;
    object->invitationToken = QStringLiteral("token-%1").arg(id);
    return object;
}

} // namespace

// The searchers of organizations, messages, places, businesses and bots against the loopback
// back end. Their timers are ended by hand, so nothing waits for them.
class TestSearchers : public QObject
{
    Q_OBJECT

private:
    // Started once for all tests. Qt runs the slots in the order of their declaration, so what one
    // test adds is there for the later ones.
    SearchRig m_rig;
    // Empty until the last test signs in. It holds a pointer to the rig's host, so it must go
    // before the rig stops.
    std::unique_ptr<cvd::base::AccountManager> m_accounts;

    cvd::base::Context* context() const { return m_rig.rig.active(); }

    // Ends the pause of the search and waits for the page count.
    template <typename Item>
    bool runPause(cvd::search::AbstractSearcher& searcher, const Owner<Item>& owner, int pages)
    {
        // The timer is stopped before loading, so it cannot fire during the wait and interfere
        // with the requests being counted.
        searcher.debounceTimer().stop();
        searcher.loadMore();
        // The count covers the owner's whole life, not one search: a second search with the same
        // owner waits for 2, a third for 3. Passing 1 again would return at once with the old
        // page.
        return QTest::qWaitFor([&] { return owner.pages.size() >= pages; }, ApiRig::WaitMs);
    }

    template <typename Item> bool nextPage(cvd::search::AbstractSearcher& searcher, const Owner<Item>& owner)
    {
        // The count is taken before loading, so a page that arrives at once is still seen as new.
        // When nothing more comes, the wait runs out and the result is false.
        const qsizetype pages = owner.pages.size();
        searcher.loadMore();
        return QTest::qWaitFor([&] { return owner.pages.size() > pages; }, ApiRig::WaitMs);
    }

    // The requests of the list after the mark, once the answers before the fence are in.
    QStringList since(const QStringList& events, int mark)
    {
        m_rig.rig.fence();
        // A mark equal to the size of the list gives an empty list, which is how a test shows that
        // nothing was asked for.
        return events.mid(mark);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_rig.start());
        cvd::base::ContextModel& model = *context()->model();
        // Users 300 to 302 are known to the model from the start; the message tests look up 300
        // and 301 as peers.
        for (qint32 id = 300; id < 303; ++id) {
            model.addUser(
                Person{id, QStringLiteral("Carl%1").arg(id), QStringLiteral("Ray"), QString()}.object(),
                false);
        }
    }

    void cleanupTestCase()
    {
        // The account manager goes first, while the host it points to still exists.
        m_accounts.reset();
        m_rig.stop();
    }

    // The count of hits decides the paging; the first page is the only one with fewer messages
    // delivered than received, and a reset forgets the count.
    void messagesPageByTheirCount()
    {
        const PeerId chat(PeerId::User, 300);
        for (qint32 id = 1; id <= 25; ++id) {
            // Messages 4 and 7 are filed under a matching text but are empty. The back end counts
            // them as hits, while the searcher has nothing to show for them.
            if (id == 4 || id == 7) {
                auto empty = tl::Ptr<tl::TL_messageEmpty>::create();
                empty->id = id;
                empty->fromId = schemaSender(300);
                empty->toId = schemaPeer(chat);
                m_rig.messages->add("user 300", QStringLiteral("note %1").arg(id), empty);
            } else {
                m_rig.messages->add("user 300", QStringLiteral("note %1").arg(id),
                                    schemaMessage(id, 300, chat, QStringLiteral("note %1").arg(id)));
            }
        }
        Owner<const HistoryMessage*> owner(
            [](const HistoryMessage* message) { return QString::number(message->id()); });
        cvd::search::GlobalMessagesSearcher searcher(context(), 0, owner.results(), owner.reset());
        searcher.setFinishedCallback([&owner] { ++owner.finished; });
        const int mark = int(m_rig.messages->events().size());
        searcher.search(QStringLiteral("note"));
        QVERIFY(runPause(searcher, owner, 1));
        // Ten hits were received and eight delivered, as 4 and 7 are dropped.
        QCOMPARE(owner.pages.last(), (QStringList{"1", "2", "3", "5", "6", "8", "9", "10"}));
        QCOMPARE(searcher.totalHits(), 25);
        // The offset counts what was received, 10, not the 8 delivered. Counting the delivered
        // ones would ask for 9 and 10 again.
        QCOMPARE(searcher.offset(), 10);
        QVERIFY(nextPage(searcher, owner));
        QCOMPARE(owner.pages.last().size(), 10);
        // After two pages 20 of 25 hits are in, so the search is not finished.
        QCOMPARE(owner.finished, 0);
        QVERIFY(nextPage(searcher, owner));
        // The last five bring the offset to the total of 25, which ends the search.
        QCOMPARE(owner.pages.last(), (QStringList{"21", "22", "23", "24", "25"}));
        QCOMPARE(owner.hasMore.last(), false);
        QCOMPARE(owner.finished, 1);
        QCOMPARE(searcher.offset(), 25);
        // Each event ends with offset, limit and filters. There is no fourth request, since the
        // count already showed the end.
        QCOMPARE(since(m_rig.messages->events(), mark),
                 (QStringList{"all note 0 10 dialogs,regular,anonymous",
                              "all note 10 10 dialogs,regular,anonymous",
                              "all note 20 10 dialogs,regular,anonymous"}));
        // The messages are filed under their chat but not shown in its history.
        const HistoryMessage* first = context()->model()->message({chat, 1});
        QVERIFY(first != nullptr);
        // The cast only fits the pointer to the element type of the list; the message is not
        // changed.
        QVERIFY(!first->history()->items().contains(const_cast<HistoryMessage*>(first)));

        searcher.reset();
        QCOMPARE(searcher.totalHits(), 0);
    }

    // Each row pairs a scope number with the filters the request must carry. Scope 0 asks for
    // three kinds of chat at once, the others for one.
    void messageScopes_data()
    {
        QTest::addColumn<int>("scope");
        QTest::addColumn<QString>("filters");

        QTest::newRow("chats") << 0 << "dialogs,regular,anonymous";
        QTest::newRow("channels") << 1 << "channels";
        QTest::newRow("anonymous chats") << 2 << "anonymous";
    }

    void messageScopes()
    {
        QFETCH(int, scope);
        QFETCH(QString, filters);

        Owner<const HistoryMessage*> owner(
            [](const HistoryMessage* message) { return QString::number(message->id()); });
        cvd::search::GlobalMessagesSearcher searcher(context(), scope, owner.results(), owner.reset());
        const int mark = int(m_rig.messages->events().size());
        // No message matches this text. The empty answer is still delivered as a page, which ends
        // the wait, and leaves the searcher complete.
        searcher.search(QStringLiteral("nothing"));
        QVERIFY(runPause(searcher, owner, 1));
        QCOMPARE(since(m_rig.messages->events(), mark), QStringList{"all nothing 0 10 " + filters});
        QVERIFY(searcher.isComplete());
    }

    // One chat's search asks for that chat, and a new chat is a new search; without a chat
    // nothing is asked for.
    void messagesOfOneChat()
    {
        const PeerId other(PeerId::User, 301);
        m_rig.messages->add("user 301", "memo", schemaMessage(40, 301, other, "memo"));
        Owner<const HistoryMessage*> owner(
            [](const HistoryMessage* message) { return QString::number(message->id()); });
        cvd::search::PeerMessagesSearcher searcher(context(), owner.results(), owner.reset());
        const int mark = int(m_rig.messages->events().size());
        searcher.search(QStringLiteral("memo"));
        // Without a chat the search does not even start its pause. The loadMore below must stay
        // silent as well, which the event list at the end proves: its first entry is the search in
        // chat 301.
        QVERIFY(!searcher.debounceTimer().isActive());
        searcher.loadMore();

        searcher.setPeer(context()->model()->peer(other)->inputPeer());
        // Counted since the searcher was made, so it covers the search without a chat as well as
        // the change of chat.
        QCOMPARE(owner.resets, 2);
        // The text has to be given again, because a change of chat also clears the query, as the
        // check further down shows.
        searcher.search(QStringLiteral("memo"));
        QVERIFY(runPause(searcher, owner, 1));
        QCOMPARE(owner.pages.last(), QStringList{"40"});
        QCOMPARE(searcher.totalHits(), 1);

        searcher.setPeer(context()->model()->peer(PeerId(PeerId::User, 300))->inputPeer());
        QCOMPARE(searcher.totalHits(), 0);
        QVERIFY(searcher.query().isEmpty());
        searcher.search(QStringLiteral("memo"));
        QVERIFY(runPause(searcher, owner, 2));
        // Chat 300 holds the notes of an earlier test but no memo, so an empty page here shows
        // that the search did not stay with chat 301.
        QCOMPARE(owner.pages.last(), QStringList());
        QCOMPARE(since(m_rig.messages->events(), mark),
                 (QStringList{"chat user 301 memo 0 10", "chat user 300 memo 0 10"}));
    }

    void locationsPageByFifteen()
    {
        // Seventeen places are two more than a page, so the first page is full and the second
        // holds Berg16 and Berg17.
        for (int i = 1; i <= 17; ++i) {
            m_rig.businesses->addLocation(QStringLiteral("Berg%1").arg(i), QStringLiteral("Norway"));
        }
        Owner<cvd::search::Location> owner(
            [](const cvd::search::Location& place) { return place.city + QLatin1Char('/') + place.country; });
        cvd::search::LocationSearcher searcher(context(), owner.results(), owner.reset());
        // The lower-case text finds places written with a capital.
        searcher.search(QStringLiteral("berg"));
        QVERIFY(runPause(searcher, owner, 1));
        QCOMPARE(owner.pages.last().size(), 15);
        QCOMPARE(owner.pages.last().first(), QStringLiteral("Berg1/Norway"));
        QCOMPARE(owner.hasMore.last(), true);
        QCOMPARE(searcher.offset(), 15);
        QVERIFY(nextPage(searcher, owner));
        QCOMPARE(owner.pages.last(), (QStringList{"Berg16/Norway", "Berg17/Norway"}));
        // Counted from the start of the list, not from a mark, so no earlier test may ask for
        // locations.
        QCOMPARE(since(m_rig.businesses->locationEvents(), 0), (QStringList{"berg 0 15", "berg 15 15"}));
    }

    // A filter alone searches; the same filter again changes nothing, another one starts over.
    void businessFilter()
    {
        m_rig.businesses->add("Dent Care", card(310, "Dent Care", 7, "Oslo, Main 1", true),
                              Person{310, "Dent", "Care", ""}.object());
        // This card comes without its user. It matches the category but cannot be shown, which
        // separates the cards received from those delivered.
        m_rig.businesses->add("Dent Lost", card(399, "Dent Lost", 7, "Oslo", true), nullptr);
        m_rig.businesses->add("Bakery", card(311, "Bakery", 8, "Bergen", false),
                              Person{311, "Bak", "Ery", ""}.object());

        Owner<QSharedPointer<CVBusinessCard>> owner(
            [](const QSharedPointer<CVBusinessCard>& found) { return found->name(); });
        cvd::search::BusinessesSearcher searcher(context(), owner.results(), owner.reset());
        searcher.setFinishedCallback([&owner] { ++owner.finished; });
        const int mark = int(m_rig.businesses->events().size());

        searcher.setFilter(BusinessSearchFilter{7, QString(), false});
        QCOMPARE(owner.resets, 1);
        // An empty text is enough here, because the filter names category 7; the pause therefore
        // starts.
        searcher.search(QString());
        QVERIFY(searcher.debounceTimer().isActive());
        QVERIFY(runPause(searcher, owner, 1));
        QCOMPARE(owner.pages.last(), QStringList{"Dent Care"});
        // Two cards were received, Dent Care and Dent Lost, though only one was delivered.
        QCOMPARE(searcher.offset(), 2);
        // The finished callback has been called while isComplete() is still false, so the one must
        // not be taken for the other.
        QVERIFY(!searcher.isComplete());
        QCOMPARE(owner.finished, 1);

        const int resets = owner.resets;
        // Equal filter and equal text: no reset and no new pause, so the page already delivered
        // stays valid.
        searcher.setFilter(BusinessSearchFilter{7, QString(), false});
        searcher.search(QString());
        QCOMPARE(owner.resets, resets);
        QVERIFY(!searcher.debounceTimer().isActive());

        // Only the last field differs, and that is enough for a new search. It shows in the
        // request as 1 in place of 0.
        searcher.setFilter(BusinessSearchFilter{7, QString(), true});
        QCOMPARE(owner.resets, resets + 1);
        searcher.search(QString());
        QVERIFY(runPause(searcher, owner, 2));

        // Category 0 stands for no category and is sent as an empty list. The place is sent along
        // with the text and finds "Bergen" in the address.
        searcher.setFilter(BusinessSearchFilter{0, QStringLiteral("bergen"), false});
        searcher.search(QStringLiteral("bak"));
        QVERIFY(runPause(searcher, owner, 3));
        QCOMPARE(owner.pages.last(), QStringList{"Bakery"});

        // An empty filter with an empty text has nothing to look for, so no pause starts.
        searcher.setFilter(BusinessSearchFilter{});
        searcher.search(QString());
        QVERIFY(!searcher.debounceTimer().isActive());
        // With a text but no filter the searcher uses the plain request instead of the advanced
        // one.
        searcher.search(QStringLiteral("dent"));
        QVERIFY(runPause(searcher, owner, 4));
        QCOMPARE(owner.pages.last(), QStringList{"Dent Care"});
        // An advanced event lists text, categories, place, the open flag, offset and limit. The
        // double spaces come from an empty text and an empty place.
        QCOMPARE(since(m_rig.businesses->events(), mark),
                 (QStringList{"advanced  [7]  0 0 10", "advanced  [7]  1 0 10",
                              "advanced bak [] bergen 0 0 10", "plain dent 0 10"}));
    }

    // The card shares the registry's user and keeps its own texts.
    void businessCardOfTheAnswer()
    {
        Owner<QSharedPointer<CVBusinessCard>> owner([](const QSharedPointer<CVBusinessCard>& found) {
            return QStringLiteral("%1|%2|%3|%4")
                .arg(found->name(), found->address())
                .arg(found->categoryId())
                .arg(found->availability().kind());
        });
        cvd::search::BusinessesSearcher searcher(context(), owner.results(), owner.reset());
        // Finds the card businessFilter added, so this test has to run after it. "Dent Lost" does
        // not contain the text.
        searcher.search(QStringLiteral("care"));
        QVERIFY(runPause(searcher, owner, 1));
        QCOMPARE(owner.pages.last(), QStringList{"Dent Care|Oslo, Main 1|7|1"});
        QVERIFY(context()->model()->user(310) != nullptr);
    }

    void botsPageByTheirCount_data()
    {
        QTest::addColumn<int>("bots");
        QTest::addColumn<QStringList>("requests");

        // The page size is 5. Five bots fill the first page exactly, and the count alone must tell
        // that no second request is needed; a rule of "a full page means more" would fail this
        // row.
        QTest::newRow("as many as a page") << 5 << QStringList{"helper 0 5"};
        QTest::newRow("more than a page") << 7 << QStringList{"helper 0 5", "helper 5 5"};
    }

    void botsPageByTheirCount()
    {
        QFETCH(int, bots);
        QFETCH(QStringList, requests);

        // The second row would otherwise find the bots of the first one as well.
        m_rig.directory->clear();
        for (int i = 1; i <= bots; ++i) {
            m_rig.directory->addBot(QStringLiteral("helper%1").arg(i),
                                    schemaBot(500 + i, QStringLiteral("Helper%1").arg(i)));
        }
        Owner<const CVUser*> owner(userName);
        cvd::search::BotsSearcher searcher(context(), owner.results(), owner.reset(), false);
        searcher.setFinishedCallback([&owner] { ++owner.finished; });
        const int mark = int(m_rig.directory->botEvents().size());
        // The leading @ is not part of what is asked for: the requests say "helper".
        searcher.search(QStringLiteral("@helper"));
        QVERIFY(runPause(searcher, owner, 1));
        QCOMPARE(owner.pages.last().size(), 5);
        QCOMPARE(owner.hasMore.last(), bots > 5);
        if (bots > 5) {
            QVERIFY(nextPage(searcher, owner));
            QCOMPARE(owner.pages.last(), (QStringList{"Helper6", "Helper7"}));
        }
        QCOMPARE(owner.finished, 1);
        // The search is finished, so this call must not reach the back end; the comparison below
        // would show an extra request.
        searcher.loadMore();
        QCOMPARE(since(m_rig.directory->botEvents(), mark), requests);
    }

    // Only bots, and with the exclusion asked for only those without a chat; the others count.
    void botsLeaveOutOthers()
    {
        m_rig.directory->clear();
        m_rig.directory->addBot("robo one", schemaBot(601, "Robo1"));
        // Matches the text but is a person, so a search for bots must leave it out.
        m_rig.directory->addBot("robo person", Person{602, "Robo", "Person", ""}.object());
        m_rig.directory->addBot("robo two", schemaBot(603, "Robo2"));
        cvd::base::ContextModel& model = *context()->model();
        // Gives the third hit a chat in the dialogs before the search, which is what the
        // exclusion, the searcher's last argument, looks for.
        model.history(model.addUser(schemaBot(603, "Robo2"), false)->peerId(), true)->addToDialogs();

        Owner<const CVUser*> owner(userName);
        cvd::search::BotsSearcher searcher(context(), owner.results(), owner.reset(), true);
        searcher.search(QStringLiteral("robo"));
        QVERIFY(runPause(searcher, owner, 1));
        QCOMPARE(owner.pages.last(), QStringList{"Robo1"});
        // All three hits count although one was delivered, so a next page would start behind them.
        QCOMPARE(searcher.offset(), 3);
        // The person is not merely hidden from the page; it never enters the model.
        QVERIFY(model.user(602) == nullptr);
    }

    // The back end's meetings store finds meetings by their titles in every list, ten a page.
    void meetingsByTheirTitles()
    {
        using Store = cvd::devserver::ScheduledMeetingStore;
        // Times are relative to now, so the upcoming meetings stay in the future whenever the test
        // runs.
        const qint64 tomorrow = QDateTime::currentSecsSinceEpoch() + 24 * 3600;
        for (qint64 i = 1; i <= 12; ++i) {
            // Ids 101 to 112, starting an hour apart, so the order by time is also the order by
            // number.
            m_rig.meetings->add(Store::Upcoming, meeting(100 + i, QStringLiteral("Ward round %1").arg(i),
                                                         tomorrow + i * 3600));
        }
        // Three days before tomorrow is two days ago, which suits the list of previous meetings.
        m_rig.meetings->add(Store::Previous,
                            meeting(200, QStringLiteral("Ward round review"), tomorrow - 86400 * 3));
        m_rig.meetings->add(Store::Requests, meeting(300, QStringLiteral("Training"), tomorrow));
        Owner<cvd::base::meetings::ScheduledMeeting*> owner(
            [](cvd::base::meetings::ScheduledMeeting* const& item) { return item->title(); });
        cvd::search::MeetingsSearcher searcher(context(), owner.results(), owner.reset());
        // The case of the text does not matter: "ROUND" finds "Ward round 1".
        searcher.search(QStringLiteral("ROUND"));
        QVERIFY(runPause(searcher, owner, 1));
        QCOMPARE(owner.pages.last().size(), 10);
        QCOMPARE(owner.pages.last().first(), QStringLiteral("Ward round 1"));
        QVERIFY(owner.hasMore.last());
        QVERIFY(nextPage(searcher, owner));
        // Twelve upcoming and one previous meeting make 13 hits: ten on the first page and three
        // here, the previous one last.
        QCOMPARE(owner.pages.last(), (QStringList{"Ward round 11", "Ward round 12", "Ward round review"}));
        QVERIFY(!owner.hasMore.last());

        // This meeting is in the requests list, the third one, so a hit shows that it is searched
        // too. The page count goes on from the two pages above.
        searcher.search(QStringLiteral("training"));
        QVERIFY(runPause(searcher, owner, 3));
        QCOMPARE(owner.pages.last(), QStringList{"Training"});
    }

    // The meetings search answers from what the asker sees: its own meetings, those it accepted or is
    // invited to, never another account's meeting it is not invited to.
    void meetingsOfTheAskerOnly()
    {
        using Store = cvd::devserver::ScheduledMeetingStore;
        namespace scheduled = tl::calls::scheduled::meeting;
        // Builds a participant list of one person, whose invitation is either accepted or still
        // pending.
        const auto invited = [](qint32 userId, bool accepted) {
            auto item = tl::Ptr<scheduled::TL_scheduledMeetingParticipant>::create();
            item->userId = userId;
            item->role = tl::Ptr<tl::TL_roleRegular>::create();
            if (accepted) {
                item->invitationStatus = tl::Ptr<scheduled::TL_invitationStatusAccepted>::create();
            } else {
                item->invitationStatus = tl::Ptr<scheduled::TL_invitationStatusPending>::create();
            }
            return QList<tl::Ptr<scheduled::TLScheduledMeetingParticipant>>{item};
        };
        const qint64 tomorrow = QDateTime::currentSecsSinceEpoch() + 24 * 3600;
        // Account 311, which takes part in meetings but never searches.
        const qint32 other = SearchRig::Asker + 1;
        auto own = meeting(401, QStringLiteral("Budget of the ward"), tomorrow);
        own->scheduledBy = SearchRig::Asker;
        m_rig.meetings->add(Store::Upcoming, own);
        // The asker is not among the participants of its own meeting, so this one can be found
        // only because the asker scheduled it.
        m_rig.meetings->setParticipants(401, invited(other, true));
        m_rig.meetings->add(Store::Upcoming, meeting(402, QStringLiteral("Budget accepted"), tomorrow + 60));
        m_rig.meetings->setParticipants(402, invited(SearchRig::Asker, true));
        m_rig.meetings->add(Store::Upcoming,
                            meeting(403, QStringLiteral("Budget of others"), tomorrow + 120));
        // Scheduled by user 300 with only 311 taking part, so the asker 310 has no link to it and
        // must not find it.
        m_rig.meetings->setParticipants(403, invited(other, true));
        m_rig.meetings->add(Store::Upcoming,
                            meeting(404, QStringLiteral("Budget invitation"), tomorrow + 180));
        // A pending invitation is enough to see the meeting; it need not be accepted.
        m_rig.meetings->setParticipants(404, invited(SearchRig::Asker, false));

        Owner<cvd::base::meetings::ScheduledMeeting*> owner(
            [](cvd::base::meetings::ScheduledMeeting* const& item) { return item->title(); });
        cvd::search::MeetingsSearcher searcher(context(), owner.results(), owner.reset());
        searcher.search(QStringLiteral("budget"));
        QVERIFY(runPause(searcher, owner, 1));
        // The three hits come in order of their start, 0, 60 and 180 seconds after the first; 403,
        // at 120, is absent.
        QCOMPARE(owner.pages.last(),
                 (QStringList{"Budget of the ward", "Budget accepted", "Budget invitation"}));
        QVERIFY(!owner.hasMore.last());
    }

    void refusalsAreLogged()
    {
        // Created before the searches, so it is listening when the refusals are logged.
        LogCapture log;
        Owner<cvd::search::Location> places([](const cvd::search::Location& place) { return place.city; });
        cvd::search::LocationSearcher locations(context(), places.results(), places.reset());
        // The refusal is set up before the request goes out. runPause does not fit here, since it
        // waits for a page and a refused search delivers none.
        m_rig.businesses->failLocations(refusedCode());
        locations.search(QStringLiteral("berg"));
        locations.debounceTimer().stop();
        locations.loadMore();

        Owner<QSharedPointer<CVBusinessCard>> cards(
            [](const QSharedPointer<CVBusinessCard>& found) { return found->name(); });
        cvd::search::BusinessesSearcher businesses(context(), cards.results(), cards.reset());
        m_rig.businesses->fail(refusedCode());
        businesses.search(QStringLiteral("dent"));
        businesses.debounceTimer().stop();
        businesses.loadMore();

        Owner<const HistoryMessage*> found(
            [](const HistoryMessage* message) { return QString::number(message->id()); });
        cvd::search::GlobalMessagesSearcher messages(context(), 0, found.results(), found.reset());
        m_rig.messages->fail(refusedCode());
        messages.search(QStringLiteral("note"));
        messages.debounceTimer().stop();
        messages.loadMore();

        // The three searches run side by side. A refusal leaves its searcher complete, which is
        // the sign to wait for in place of a page.
        QVERIFY(QTest::qWaitFor(
            [&] { return locations.isComplete() && businesses.isComplete() && messages.isComplete(); },
            ApiRig::WaitMs));
        QVERIFY(
            log.contains("ERROR", cvd::search::logcat::Locations, "TLPSuggestLocation Error::BadRequest"));
        QVERIFY(log.contains("ERROR", cvd::search::logcat::Businesses,
                             "BusinessesSearcher error: Error::BadRequest"));
        QVERIFY(log.contains("ERROR", cvd::search::logcat::Messages, "TLPSearchMessages Error::BadRequest"));
        // An owner hears no page at all after a refusal, not even an empty one; the log is where
        // the error shows.
        QVERIFY(places.pages.isEmpty() && cards.pages.isEmpty() && found.pages.isEmpty());
    }

    // A searcher whose context has gone asks for nothing more.
    void contextGone()
    {
        constexpr qint32 GoneId = 9;
        m_rig.rig.manager->createTempContext(GoneId, QStringLiteral("token9"));
        cvd::base::Context* gone = m_rig.rig.manager->findContext(GoneId);
        QVERIFY(gone != nullptr);
        Owner<const CVUser*> owner(userName);
        cvd::search::BotsSearcher searcher(gone, owner.results(), owner.reset(), false);
        // The search starts while the context still exists, so the searcher has a text waiting
        // when the context is removed.
        searcher.search(QStringLiteral("robo"));
        searcher.debounceTimer().stop();
        // The pointer gone must not be used from here on; the searcher has to notice the removal
        // by itself.
        m_rig.rig.manager->removeContext(GoneId, false);
        QVERIFY(m_rig.rig.manager->findContext(GoneId) == nullptr);
        const int mark = int(m_rig.directory->botEvents().size());
        searcher.loadMore();
        // Checked on both sides: the searcher waits for no answer, and the back end has seen no
        // request.
        QVERIFY(!searcher.hasPendingRequests());
        QCOMPARE(since(m_rig.directory->botEvents(), mark), QStringList());
    }

    // Only organizations the account does not have yet, and none without a signed-in account;
    // the search goes out at account level, not inside an organization. Last, as it signs in.
    void organizationsNotYetJoined()
    {
        using namespace tl::organization;
        // All four names contain "alp", but only Alpha is registered, so it is the one the
        // signed-in search has to drop.
        m_rig.organizations->add("Alpha",
                                 organization(3, "Alpha", tl::Ptr<TL_registrationStateRegistered>::create()));
        m_rig.organizations->add(
            "Alps", organization(11, "Alps", tl::Ptr<TL_registrationStateRegistrationOpen>::create()));
        m_rig.organizations->add(
            "Alpine", organization(12, "Alpine", tl::Ptr<TL_registrationStateRegistrationInvited>::create()));
        m_rig.organizations->add(
            "Alpaca",
            organization(13, "Alpaca", tl::Ptr<TL_registrationStateRegistrationNotAllowed>::create()));

        Owner<QSharedPointer<CVOrganization>> owner([](const QSharedPointer<CVOrganization>& found) {
            return QStringLiteral("%1:%2").arg(found->name()).arg(found->registrationState());
        });
        // This searcher takes no context, unlike the others. That is why its request arrives with
        // organization 0.
        cvd::search::OrganizationsSearcher searcher(owner.results(), owner.reset());
        const int mark = m_rig.rig.mark();
        searcher.search(QStringLiteral("alp"));
        QVERIFY(runPause(searcher, owner, 1));
        // Four organizations were received and none delivered, because nobody is signed in yet.
        // The offset still moves to 4.
        QCOMPARE(owner.pages.last(), QStringList());
        QCOMPARE(searcher.offset(), 4);
        const auto arrived = m_rig.rig.arrived(TLPSearchOrganizations::TypeId, mark);
        QCOMPARE(arrived.size(), 1);
        QCOMPARE(arrived.first().organizationId, 0);

        // Set before the account is, so that contexts for its joined organizations are made as
        // test contexts.
        m_rig.rig.manager->setContextFactories(
            [](CVOrganization* joined) { return new TestContext(joined->id()); },
            [](qint32 id, const QString&) { return new TestContext(id); });
        // Kept in the class rather than here, so the account stays until cleanupTestCase.
        m_accounts = std::make_unique<cvd::base::AccountManager>(&m_rig.rig.host);
        auto account = tl::Ptr<tl::TL_account>::create();
        account->id = 70;
        account->joinedOrganizations.append(
            organization(3, "Alpha", tl::Ptr<TL_registrationStateRegistered>::create()));
        m_accounts->setAccount(*account);
        QVERIFY(m_accounts->account()->asPersistent()->organization(3) != nullptr);

        // The text is the same as before and would not start a new search by itself; what changed
        // is the account, which the searcher is not told about.
        searcher.forceNextSearch();
        searcher.search(QStringLiteral("alp"));
        QVERIFY(runPause(searcher, owner, 2));
        // The numbers are the registration states: 1 open, 2 invited, 0 not allowed. An
        // organization that cannot be joined is still listed; Alpha is missing because the account
        // has it.
        QCOMPARE(owner.pages.last(), (QStringList{"Alps:1", "Alpine:2", "Alpaca:0"}));
        QCOMPARE(owner.hasMore.last(), false);
        // The two requests are identical, so leaving organizations out happens in the searcher,
        // after the answer. The list is read without a mark, so no earlier test may search for
        // organizations.
        QCOMPARE(m_rig.organizations->events(), (QStringList{"alp 0 5", "alp 0 5"}));
    }
};

QTEST_GUILESS_MAIN(TestSearchers)
#include "tst_searchers.moc"
