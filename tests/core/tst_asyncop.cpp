/*
 * Exercises AsyncOp, a handle several owners can share, and SingleQueuedCall, which folds repeated
 * requests into one later call. The handle tests give it operations that merely count cancels, so
 * each assignment or cancel shows up as a number. The queued-call tests send requests to an Owner
 * object, then run the event loop by hand and count how often its slot ran. Nothing is delivered
 * before events are processed, so checks made before and after that step mean different things.
 */
#include "core/asyncop.h"
#include "core/singlequeuedcall.h"

#include <QtTest>

using cvd::AsyncOp;

namespace {

class CountingOp : public cvd::AbstractAsyncOpImpl
{
public:
    // Only counts and leaves finished alone, so a test can tell a cancelled operation from a
    // finished one.
    void cancel() override { ++cancels; }
    bool isFinished() const override { return finished; }

    int cancels = 0;
    bool finished = false;
};

} // namespace

class Owner : public QObject
{
    Q_OBJECT

public:
    int calls = 0;
    // Points at an int outside the object, so the count can still be read after the Owner is
    // deleted.
    int* handled = nullptr; // counts calls beyond the owner's life
    cvd::SingleQueuedCall* call = nullptr;
    bool requestAgainOnce = false;

public slots:
    void handleUpdate()
    {
        ++calls;
        if (handled != nullptr) {
            ++*handled;
        }
        // The flag is cleared before the new request is made; otherwise each call would queue
        // another one without end.
        if (std::exchange(requestAgainOnce, false)) {
            call->request();
        }
    }
};

class TestAsyncOp : public QObject
{
    Q_OBJECT

private slots:
    void assignment_data()
    {
        // held/assigned: 0 null, 1 the first operation, 2 another one.
        QTest::addColumn<int>("held");
        QTest::addColumn<int>("assigned");
        QTest::addColumn<bool>("move");
        QTest::addColumn<int>("firstCancels");
        QTest::addColumn<int>("result");

        QTest::newRow("null over running") << 1 << 0 << false << 1 << 0;
        QTest::newRow("other over running") << 1 << 2 << false << 1 << 2;
        // Assigning a handle to the same operation must not cancel it, hence 0 cancels although a
        // running operation is being overwritten.
        QTest::newRow("shared over running") << 1 << 1 << false << 0 << 1;
        QTest::newRow("running over null") << 0 << 1 << false << 0 << 1;
        QTest::newRow("moved null over running") << 1 << 0 << true << 1 << 0;
        QTest::newRow("moved other over running") << 1 << 2 << true << 1 << 2;
        QTest::newRow("moved shared over running") << 1 << 1 << true << 0 << 1;
    }

    void assignment()
    {
        QFETCH(int, held);
        QFETCH(int, assigned);
        QFETCH(bool, move);
        QFETCH(int, firstCancels);
        QFETCH(int, result);

        const auto first = QSharedPointer<CountingOp>::create();
        const auto second = QSharedPointer<CountingOp>::create();
        const auto handleOf = [&](int which) {
            return which == 0 ? AsyncOp() : AsyncOp(which == 1 ? first : second);
        };
        AsyncOp handle = handleOf(held);
        AsyncOp other = handleOf(assigned);
        if (move) {
            handle = std::move(other);
        } else {
            handle = other;
        }
        // The cancel comes from the assignment itself: replacing the first operation with null or
        // the second one gives 1, and replacing it with itself gives 0.
        QCOMPARE(first->cancels, firstCancels);
        QCOMPARE(second->cancels, 0);
        QCOMPARE(handle.isNull(), result == 0);
        first->finished = true;
        // Null counts as finished and the first operation has just been finished, so only result
        // 2, the still running second one, yields false.
        QCOMPARE(handle.isFinished(), result != 2);
    }

    void selfAssignmentKeeps()
    {
        const auto op = QSharedPointer<CountingOp>::create();
        AsyncOp handle(op);
        // Going through a reference makes this a real self-assignment without writing handle =
        // handle, which compilers may warn about.
        AsyncOp& same = handle;
        handle = same;
        QCOMPARE(op->cancels, 0);
        QVERIFY(!handle.isNull());
    }

    void cancelAndFinish()
    {
        AsyncOp null;
        QVERIFY(null.isFinished());
        null.cancel();
        QVERIFY(null.isNull());

        const auto op = QSharedPointer<CountingOp>::create();
        AsyncOp handle(op);
        AsyncOp copy = handle;
        QVERIFY(!handle.isFinished());
        op->finished = true;
        QVERIFY(handle.isFinished());

        handle.cancel();
        QCOMPARE(op->cancels, 1);
        QVERIFY(handle.isNull());
        // cancel() left the handle null, so a second cancel no longer reaches the operation and
        // the count stays at 1.
        handle.cancel();
        QCOMPARE(op->cancels, 1);
        // The copy still shares the operation; dropping a handle cancels nothing.
        QVERIFY(!copy.isNull());
        // Assigning null over a non-null handle cancels, even though the operation was cancelled
        // before, so the count goes from 1 to 2.
        copy = AsyncOp();
        QCOMPARE(op->cancels, 2);
    }

    void coalescing_data()
    {
        QTest::addColumn<int>("requests");
        QTest::addColumn<bool>("requestFromOwner");
        QTest::addColumn<int>("calls");
        QTest::newRow("one request") << 1 << false << 1;
        QTest::newRow("ten requests") << 10 << false << 1;
        // Ten requests fold into the first call; the request made inside that call must not be
        // swallowed, which gives 2.
        QTest::newRow("request from the owner's method") << 10 << true << 2;
        QTest::newRow("no request") << 0 << false << 0;
    }

    void coalescing()
    {
        QFETCH(int, requests);
        QFETCH(bool, requestFromOwner);
        QFETCH(int, calls);
        Owner owner;
        // The slot is given by name as a string, so renaming handleUpdate without changing it here
        // would not be caught by the compiler.
        owner.call = new cvd::SingleQueuedCall(&owner, "handleUpdate");
        owner.requestAgainOnce = requestFromOwner;
        for (int i = 0; i < requests; ++i) {
            owner.call->request();
        }
        QCOMPARE(owner.calls, 0);
        QCOMPARE(owner.call->isPending(), requests > 0);
        // Several passes leave room for a call queued during an earlier pass, and would also
        // expose a surplus call.
        for (int pass = 0; pass < 5; ++pass) {
            QCoreApplication::processEvents();
        }
        QCOMPARE(owner.calls, calls);
        QVERIFY(!owner.call->isPending());
    }

    void nullMethodDoesNothing()
    {
        Owner owner;
        auto* call = new cvd::SingleQueuedCall(&owner, nullptr);
        call->request();
        // With no method to call, the request must not leave the object pending, or it would wait
        // for a delivery that never happens.
        QVERIFY(!call->isPending());
        QCoreApplication::processEvents();
        QCOMPARE(owner.calls, 0);
    }

    void destroyedOwnerDropsTheCall()
    {
        int handled = 0;
        auto* owner = new Owner;
        owner->handled = &handled;
        owner->call = new cvd::SingleQueuedCall(owner, "handleUpdate");
        owner->call->request();
        delete owner;
        QCoreApplication::processEvents();
        QCOMPARE(handled, 0);
    }
};

// This main creates a QCoreApplication, which the processEvents() calls need, but no GUI.
QTEST_GUILESS_MAIN(TestAsyncOp)
#include "tst_asyncop.moc"
