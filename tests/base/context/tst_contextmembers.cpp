/*
 * Checks how context members follow their Context: changing to another, outliving it, hearing peer
 * changes and being told of a clear. Peer changes are queued and handed out later, with the flags
 * for one peer merged into a single update. The tests therefore run the queue after a change,
 * through takeUpdates() or processEvents(), before they look at the result. Some members act from
 * inside the hook, deleting another member or queueing a further change, to test the walk over the
 * members.
 */
#include "base/context/pendingbotqueries.h"
#include "base/objects/cvuser.h"

#include "tests/base/support/contextfixture.h"
#include "tl/generated/tl.h"

#include <QTest>

using namespace cvd::base;

namespace {

class ChangeWatcher : public RecordingMember
{
public:
    using RecordingMember::RecordingMember;
    // Keeps the context that was left; the new one is available from context().
    void onContextChanged(Context* previous) override { changes.append(previous); }
    QList<Context*> changes;
};

// Leaves its context while it hears a peer change, as a dialog that closes itself does.
class LeavingMember : public RecordingMember
{
public:
    using RecordingMember::RecordingMember;
    // Deletes its partner in the middle of the walk and reports itself as the survivor, which the
    // test then has to delete. The pointers to the test's variables must be set before a change is
    // delivered, since heard is used without a null check.
    void onPeerUpdated(CVPeerData* peer, quint32 flags) override
    {
        RecordingMember::onPeerUpdated(peer, flags);
        ++*heard;
        if (other != nullptr) {
            delete other;
            other = nullptr;
            *survivor = this;
        }
    }
    RecordingMember* other = nullptr;
    LeavingMember** survivor = nullptr;
    int* heard = nullptr;
};

CVUser* addUser(ContextModel* model, qint32 id)
{
    auto user = tl::Ptr<tl::TL_user>::create();
    user->id = id;
    return model->addUser(user, true);
}

} // namespace

class TestContextMembers : public QObject
{
    Q_OBJECT

private slots:
    void setContext();
    void nullContext();
    void contextDestroyedFirst();
    void coalescedPeerChanges();
    void memberLeavingDuringWalk();
    void changesQueuedByAHook();
    void clearTellsMembers();
    void clearForgetsBotQueries();
};

void TestContextMembers::setContext()
{
    TestContext first;
    TestContext second(8);
    ChangeWatcher member(&first);
    // Setting the context it already has is no change, so the hook must stay silent.
    member.setContext(&first);
    QVERIFY(member.changes.isEmpty());
    member.setContext(&second);
    QCOMPARE(member.changes, QList<Context*>{&first});
    QCOMPARE(member.context(), &second);
    QCOMPARE(member.model(), second.model());
    // The member has moved on, so a user added to its former context must not reach it.
    addUser(first.model(), 1);
    QVERIFY(member.takeUpdates().isEmpty());
    member.setContext(nullptr);
    QCOMPARE(member.changes.size(), 2);
    QCOMPARE(member.changes.last(), &second);
    addUser(second.model(), 1);
    QVERIFY(member.takeUpdates().isEmpty());
    QVERIFY(member.added.isEmpty());
}

void TestContextMembers::nullContext()
{
    TestContext context;
    {
        // A member may live and die without a context; the inner scope ends it before the other
        // context handles its events.
        RecordingMember member(nullptr);
        QVERIFY(member.context() == nullptr);
    }
    addUser(context.model(), 1);
    QCoreApplication::processEvents();
}

void TestContextMembers::contextDestroyedFirst()
{
    auto context = std::make_unique<TestContext>();
    RecordingMember member(context.get());
    // The member outlives its context here, so the context has to clear the member's pointer as it
    // goes.
    context.reset();
    QVERIFY(member.context() == nullptr);
}

void TestContextMembers::coalescedPeerChanges()
{
    ContextFixture f;
    CVUser* user = addUser(f.model(), 1);
    // Drops what adding the user has queued, so that the changes below are the only ones counted.
    f.member.takeUpdates();
    f.context.queuePeerUpdate(user, 0x1);
    f.context.queuePeerUpdate(user, 0x40);
    // The repeated flag adds nothing: 0x1 | 0x40 | 0x1 gives 0x41 in one update.
    f.context.queuePeerUpdate(user, 0x1);
    const auto updates = f.member.takeUpdates();
    QCOMPARE(updates.size(), 1);
    QCOMPARE(updates.first().second, quint32(0x41));
}

void TestContextMembers::memberLeavingDuringWalk()
{
    TestContext context;
    CVUser* user = addUser(context.model(), 1);
    // Runs the queue before the two members exist, so that they do not hear of the added user and
    // delete each other too early.
    QCoreApplication::processEvents();
    auto* a = new LeavingMember(&context);
    auto* b = new LeavingMember(&context);
    // Whichever hears the change first deletes the other: the walk must skip the deleted one.
    LeavingMember* survivor = nullptr;
    int heard = 0;
    a->other = b;
    b->other = a;
    for (LeavingMember* member : {a, b}) {
        member->survivor = &survivor;
        member->heard = &heard;
    }
    context.queuePeerUpdate(user, 0x2);
    QCoreApplication::processEvents();
    QCOMPARE(heard, 1);
    QVERIFY(survivor != nullptr);
    delete survivor;
}

void TestContextMembers::changesQueuedByAHook()
{
    class Requeuer : public RecordingMember
    {
    public:
        using RecordingMember::RecordingMember;
        void onPeerUpdated(CVPeerData* peer, quint32 flags) override
        {
            RecordingMember::onPeerUpdated(peer, flags);
            // The flag check ends the chain: the follow-up arrives with 0x8 and queues nothing
            // more.
            if (flags == 0x1) {
                context()->queuePeerUpdate(peer, 0x8);
            }
        }
    };
    TestContext context;
    CVUser* user = addUser(context.model(), 1);
    QCoreApplication::processEvents();
    Requeuer member(&context);
    context.queuePeerUpdate(user, 0x1);
    // The follow-up must wait for the next delivery. Merged into the first it would give 0x9, and
    // lost it would leave the second list empty.
    QCOMPARE(member.takeUpdates().size(), 1);
    const auto next = member.takeUpdates();
    QCOMPARE(next.size(), 1);
    QCOMPARE(next.first().second, quint32(0x8));
}

void TestContextMembers::clearTellsMembers()
{
    ContextFixture f;
    addUser(f.model(), 1);
    f.context.clear();
    QCOMPARE(f.member.cleared, 1);
    QVERIFY(f.model()->user(1) == nullptr);
}

void TestContextMembers::clearForgetsBotQueries()
{
    TestContext context;
    PendingBotQueries* queries = context.pendingBotQueries();
    QCOMPARE(context.pendingBotQueries(), queries);
    queries->add();
    const qint64 second = queries->add();
    context.clear();
    QVERIFY(!queries->contains(second));
    // A late answer to an old query never matches a new one.
    const qint64 next = queries->add();
    // Clearing drops the pending entries but not the counter, so ids are not handed out twice.
    QCOMPARE(next, second + 1);
    QVERIFY(!queries->remove(second));
    QVERIFY(queries->remove(next));
}

QTEST_GUILESS_MAIN(TestContextMembers)
#include "tst_contextmembers.moc"
