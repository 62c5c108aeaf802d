/*
 * Drives the two search models from a typed text to their rows and checks paging, emptying and the
 * roles they answer. initTestCase fills one back end that the cases share, while each case makes
 * its own model on the shared context. A case calls search(), then runPause stops the debounce
 * timer, loads the page and waits for a row count. Qt Test runs the slots in the order they are
 * declared, which matters because the two cleared cases empty the shared registry for whatever
 * follows, and nothing here adds user 300 to it again.
 */
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "devserver/meetings/meetingdirectory.h"
#include "models/dialogscomparator.h"
#include "models/dialogsroles.h"
#include "models/modelmeetingssearch.h"
#include "models/modelmessagessearch.h"
#include "search/globalmessagessearcher.h"
#include "search/meetingssearcher.h"
#include "tests/base/support/schemamessages.h"
#include "tests/models/scheduledevents.h"
#include "tests/search/searchrig.h"
#include "tl/core/tlptr.h"

#include <QAbstractItemModelTester>
#include <QtTest>

using cvd::BaseMeetingsModel;
using cvd::DialogsComparator;
using cvd::ModelMeetingsSearch;
using cvd::ModelMessagesSearch;
using cvd::base::PeerId;
namespace Roles = cvd::DialogsRoles;

namespace {

// The tester is a child of the model and dies with it, so nothing deletes it by hand. It repeats
// its checks as the model signals changes and reports a broken rule as a test failure.
void watch(QAbstractItemModel* model)
{
    new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::QtTest, model);
}

} // namespace

// The messages and meetings searches against the loopback back end; the pause in the typing is
// ended by hand.
class TestDialogSearchModels : public QObject
{
    Q_OBJECT

private:
    SearchRig m_rig;
    std::unique_ptr<cvd::devserver::MeetingDirectory> m_meetings;

    cvd::base::Context* context() const { return m_rig.rig.active(); }

    // Ends the pause of the search and waits for the rows.
    bool runPause(cvd::search::AbstractSearcher& searcher, const QAbstractItemModel& model, int rows)
    {
        // With the timer stopped, the load below is the one that starts the search, so the test
        // does not depend on the length of the pause.
        searcher.debounceTimer().stop();
        searcher.loadMore();
        return QTest::qWaitFor([&] { return model.rowCount() == rows; }, ApiRig::WaitMs);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_rig.start());
        m_meetings = std::make_unique<cvd::devserver::MeetingDirectory>(m_rig.rig.fixtures.get());
        const PeerId chat(PeerId::User, 300);
        auto user = tl::Ptr<tl::TL_user>::create();
        user->id = 300;
        user->firstName = QStringLiteral("Carl");
        user->photo = tl::Ptr<tl::TL_photoEmpty>::create();
        user->status = tl::Ptr<tl::TL_userStatusEmpty>::create();
        context()->model()->addUser(user, true);
        // Fifteen matches split into a page of 10 and a page of 5, which with the header row gives
        // 11 and then 16 rows.
        for (qint32 id = 1; id <= 15; ++id) {
            m_rig.messages->add("user 300", QStringLiteral("note %1").arg(id),
                                schemaMessage(id, 300, chat, QStringLiteral("note %1").arg(id)));
        }
        // Twelve matches give 10 and then 2 more, with no header row.
        for (qint64 id = 1; id <= 12; ++id) {
            m_meetings->add(QStringLiteral("review %1").arg(id),
                            scheduledevents::meetingObject(id, 1000 + id));
        }
        // Id 3 a second time, under another text, gives the duplicate that
        // meetingsKeepEarlierResults looks for.
        m_meetings->add(QStringLiteral("planning"), scheduledevents::meetingObject(3, 1003));
    }

    void cleanupTestCase()
    {
        // The directory was built on a raw pointer to the rig's fixtures, so it goes before the
        // rig stops.
        m_meetings.reset();
        m_rig.stop();
    }

    void messagesPageIn()
    {
        ModelMessagesSearch found(context(), 0);
        watch(&found);
        QVERIFY(found.data(QModelIndex(), Roles::MessagesSectionRole).toBool());
        QCOMPARE(found.data(QModelIndex(), Roles::MessagesTotalRole), QVariant(0));
        found.search(QStringLiteral("note"));
        QCOMPARE(found.rowCount(), 0);
        QVERIFY(runPause(*found.searcher(), found, 11));
        QCOMPARE(found.data(QModelIndex(), Roles::MessagesTotalRole), QVariant(15));

        const QModelIndex header = found.index(0);
        // The header takes the value -1 so that it sorts ahead of the first message, whose value
        // is 0.
        QCOMPARE(header.data(Roles::ComparatorRole).value<DialogsComparator>(),
                 (DialogsComparator{PeerId(), -1, QString(), 2}));
        QVERIFY(header.data(Roles::MessagesHeaderRole).toBool());
        QVERIFY(!header.data(Roles::MessageIdRole).isValid());
        QVERIFY(!found.flags(header).testFlag(Qt::ItemIsSelectable));
        QVERIFY(found.flags(found.index(1)).testFlag(Qt::ItemIsEnabled));
        for (int row = 1; row <= 10; ++row) {
            const QModelIndex message = found.index(row);
            QCOMPARE(message.data(Roles::MessageIdRole), QVariant(row));
            // The value counts messages from 0 and leaves the header out: row 1 has 0, row 10 has
            // 9.
            QCOMPARE(message.data(Roles::ComparatorRole).value<DialogsComparator>().value, row - 1);
            QCOMPARE(message.data(Roles::PeerIdRole).value<PeerId>(), PeerId(PeerId::User, 300));
            QCOMPARE(message.data(Roles::PeerKindRole), QVariant(0));
            QVERIFY(message.data(Roles::HasChatRole).toBool());
            QVERIFY(message.data(Roles::MessageRole).value<void*>() != nullptr);
            QCOMPARE(message.data(Qt::AccessibleTextRole), QVariant(QStringLiteral("Carl")));
            QCOMPARE(message.data(Qt::AccessibleDescriptionRole),
                     QVariant(QStringLiteral("note %1").arg(row)));
        }
        QVERIFY(found.canFetchMore({}));
        found.fetchMore({});
        QVERIFY(QTest::qWaitFor([&] { return found.rowCount() == 16; }, ApiRig::WaitMs));
        QVERIFY(!found.canFetchMore({}));

        // A new text empties the list at once, before its first page.
        found.search(QStringLiteral("nothing"));
        QCOMPARE(found.rowCount(), 0);
        QVERIFY(runPause(*found.searcher(), found, 0));
        // Zero rows were there before the answer, so the wait in runPause ends at once; the count
        // is taken again after the fence.
        QVERIFY(m_rig.rig.fence());
        QCOMPARE(found.rowCount(), 0);
    }

    // The found messages belong to the registry, which a clearing empties.
    void messagesContextCleared()
    {
        ModelMessagesSearch found(context(), 0);
        watch(&found);
        found.search(QStringLiteral("note"));
        QVERIFY(runPause(*found.searcher(), found, 11));
        context()->clear();
        // The header goes too, so the count is 0 and not 1, and the 5 matches not yet fetched no
        // longer offer a further page.
        QCOMPARE(found.rowCount(), 0);
        QCOMPARE(found.data(QModelIndex(), Roles::MessagesTotalRole), QVariant(0));
        QVERIFY(!found.canFetchMore({}));
    }

    void meetingsKeepEarlierResults()
    {
        ModelMeetingsSearch found(context());
        watch(&found);
        found.search(QStringLiteral("review"));
        QVERIFY(runPause(*found.searcher(), found, 10));
        QCOMPARE(found.index(0).data(BaseMeetingsModel::TitleRole), QVariant("M1"));
        QVERIFY(found.canFetchMore({}));
        found.fetchMore({});
        QVERIFY(QTest::qWaitFor([&] { return found.rowCount() == 12; }, ApiRig::WaitMs));
        QVERIFY(!found.canFetchMore({}));
        QVERIFY(context()->model()->scheduledMeeting(12) != nullptr);

        // Another text keeps the rows; meeting 3, found again, keeps its one row.
        found.search(QStringLiteral("planning"));
        QCOMPARE(found.rowCount(), 12);
        // runPause is no use here, as 12 rows are there before and after; hasMore() turning false
        // marks the end of the search.
        found.searcher()->debounceTimer().stop();
        found.searcher()->loadMore();
        QVERIFY(m_rig.rig.fence());
        QVERIFY(QTest::qWaitFor([&] { return !found.searcher()->hasMore(); }, ApiRig::WaitMs));
        QCOMPARE(found.rowCount(), 12);
        // The second request starts at 10, the number of rows already loaded, and the new text
        // starts again at 0 although 12 rows are kept.
        QCOMPARE(m_meetings->events().mid(m_meetings->events().size() - 3),
                 (QStringList{"review 0 10", "review 10 10", "planning 0 10"}));

        // clear() drops the rows that a new text would keep, and the text with them.
        found.clear();
        QCOMPARE(found.rowCount(), 0);
        QVERIFY(found.searcher()->query().isEmpty());
    }

    void meetingsContextCleared()
    {
        ModelMeetingsSearch found(context());
        watch(&found);
        found.search(QStringLiteral("review"));
        QVERIFY(runPause(*found.searcher(), found, 10));
        context()->clear();
        QCOMPARE(found.rowCount(), 0);
        QVERIFY(!found.canFetchMore({}));
    }
};

QTEST_MAIN(TestDialogSearchModels)
#include "tst_dialogsearchmodels.moc"
