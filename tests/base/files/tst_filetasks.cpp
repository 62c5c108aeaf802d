/*
 * Runs tasks through the shared FileTasksManager and checks which thread processes them, which one
 * announces them, in what order, and what stopping or idling does to the queue. A task notes its
 * worker thread in process() and copies it to the test's Journal in onReady(), so the lists are
 * touched just on the announcing thread. Two task kinds hold the worker at a known point and
 * report through a semaphore, so that a stop or an idle timeout meets a busy worker without
 * sleeps. The manager is deleted after each data row.
 */
#include "base/files/filetask.h"
#include "base/files/filetasksmanager.h"

#include <QAtomicInt>
#include <QList>
#include <QSemaphore>
#include <QThread>
#include <QtTest>

using cvd::FileTask;
using cvd::FileTaskPtr;
using cvd::FileTasksManager;

namespace {

// What the tasks of one test saw, in the order they saw it.
struct Journal
{
    // The lists run in parallel: entry i of each comes from the same onReady() call.
    QList<QThread*> processedOn;
    QList<QThread*> readyOn;
    QList<int> readyOrder;
    QList<int> readyStatus;
};

class RecordingTask : public FileTask
{
public:
    RecordingTask(Journal* journal, int number, int outcome)
        : FileTask(nullptr)
        , m_journal(journal)
        , m_number(number)
        , m_outcome(outcome)
    {}

    void process() override
    {
        // Written on the worker, read on the GUI thread once announced.
        m_processedOn = QThread::currentThread();
        // Kept in the task itself; reading status() in onReady() shows that the outcome came back
        // with it.
        setStatus(m_outcome);
    }

    void onReady() override
    {
        m_journal->processedOn.append(m_processedOn);
        m_journal->readyOn.append(QThread::currentThread());
        m_journal->readyOrder.append(m_number);
        m_journal->readyStatus.append(status());
    }

private:
    Journal* m_journal;
    int m_number;
    int m_outcome;
    QThread* m_processedOn = nullptr;
};

// Holds the worker until the worker is asked to stop.
class BlockingTask : public RecordingTask
{
public:
    BlockingTask(Journal* journal, QSemaphore* started)
        : RecordingTask(journal, 0, Ready)
        , m_started(started)
    {}

    void process() override
    {
        // Tells the test that the task has been taken; stopping earlier could drop it while still
        // queued.
        m_started->release();
        // Only an interruption request ends this loop, so a stop that merely waited for the thread
        // would hang here.
        while (!QThread::currentThread()->isInterruptionRequested()) {
            QThread::yieldCurrentThread();
        }
        RecordingTask::process();
        // Counted last, so a value of 1 means process() ran to its end.
        ++processed;
    }

    // Static, as the count is read after the manager may have let go of the task, and atomic, as
    // the worker writes it.
    static inline QAtomicInt processed;

private:
    QSemaphore* m_started;
};

// Holds the worker until the test opens the gate.
class GatedTask : public RecordingTask
{
public:
    GatedTask(Journal* journal, int number, QSemaphore* started, QSemaphore* gate)
        : RecordingTask(journal, number, Ready)
        , m_started(started)
        , m_gate(gate)
    {}

    void process() override
    {
        m_started->release();
        // Ignores interruption: one release of the gate lets exactly one such task go on.
        m_gate->acquire();
        RecordingTask::process();
    }

private:
    QSemaphore* m_started;
    QSemaphore* m_gate;
};

// Counts the processing of a task that must never be reached.
class CountingTask : public RecordingTask
{
public:
    using RecordingTask::RecordingTask;

    void process() override
    {
        ++processed;
        RecordingTask::process();
    }

    static inline QAtomicInt processed;
};

} // namespace

class TestFileTasks : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { FileTasksManager::deleteInstance(); }

    void processesOnTheWorkerAndComesBackInOrder_data()
    {
        QTest::addColumn<QList<int>>("outcomes");
        QTest::newRow("one ready") << QList<int>{FileTask::Ready};
        QTest::newRow("a failure still comes back")
            << QList<int>{FileTask::Failed, FileTask::Ready, FileTask::Failed};
    }

    void processesOnTheWorkerAndComesBackInOrder()
    {
        QFETCH(QList<int>, outcomes);
        Journal journal;
        QList<int> order;
        // Numbers follow the order of adding: the outcomes Failed, Ready, Failed must come back as
        // 0, 1, 2 with those same statuses.
        for (int i = 0; i < outcomes.size(); ++i) {
            FileTasksManager::instance()->addTask(FileTaskPtr(new RecordingTask(&journal, i, outcomes[i])));
            order.append(i);
        }
        QTRY_COMPARE(journal.readyOrder, order);
        QCOMPARE(journal.readyStatus, outcomes);
        for (int i = 0; i < outcomes.size(); ++i) {
            QVERIFY(journal.processedOn[i] != nullptr);
            QVERIFY(journal.processedOn[i] != QThread::currentThread());
            // One worker serves the whole batch, not a thread for each task.
            QCOMPARE(journal.processedOn[i], journal.processedOn.first());
            QCOMPARE(journal.readyOn[i], QThread::currentThread());
        }
    }

    void stoppingEndsTheWorkerAndDropsItsTasks_data()
    {
        QTest::addColumn<bool>("deleted");
        QTest::newRow("the manager deleted") << true;
        QTest::newRow("the manager stopped") << false;
    }

    void stoppingEndsTheWorkerAndDropsItsTasks()
    {
        QFETCH(bool, deleted);
        BlockingTask::processed = 0;
        Journal journal;
        QSemaphore started;
        FileTasksManager::instance()->addTask(FileTaskPtr(new BlockingTask(&journal, &started)));
        FileTasksManager::instance()->addTask(FileTaskPtr(new CountingTask(&journal, 1, FileTask::Ready)));
        QVERIFY(started.tryAcquire(1, 15000));

        if (deleted) {
            FileTasksManager::deleteInstance();
        } else {
            FileTasksManager::instance()->stop();
        }
        // The running task finished, unannounced; the queued one was never taken.
        QCOMPARE(BlockingTask::processed.loadRelaxed(), 1);
        // Delivers what the worker may have posted to this thread; without it a wrong announcement
        // would go unnoticed.
        QCoreApplication::processEvents();
        QVERIFY(journal.readyOrder.isEmpty());
        QCOMPARE(CountingTask::processed.loadRelaxed(), 0);

        // The next use makes a new worker, and a new manager after a delete.
        FileTasksManager::instance()->addTask(FileTaskPtr(new RecordingTask(&journal, 2, FileTask::Ready)));
        QTRY_COMPARE(journal.readyOrder, QList<int>{2});
        QVERIFY(journal.processedOn.first() != QThread::currentThread());
    }

    void idleStopLeavesTheNextTaskWorking()
    {
        Journal journal;
        FileTasksManager::instance()->addTask(FileTaskPtr(new RecordingTask(&journal, 0, FileTask::Ready)));
        // Once the task is announced the queue is empty, so the stop below meets an idle worker.
        QTRY_COMPARE(journal.readyOrder.size(), 1);
        // What the idle timer does.
        FileTasksManager::instance()->stop();
        FileTasksManager::instance()->addTask(FileTaskPtr(new RecordingTask(&journal, 1, FileTask::Ready)));
        QTRY_COMPARE(journal.readyOrder, (QList<int>{0, 1}));
    }

    void idleTimeoutWaitsForABusyWorker()
    {
        Journal journal;
        QSemaphore started;
        QSemaphore gate;
        FileTasksManager* manager = FileTasksManager::instance();
        manager->addTask(FileTaskPtr(new GatedTask(&journal, 0, &started, &gate)));
        manager->addTask(FileTaskPtr(new RecordingTask(&journal, 1, FileTask::Ready)));
        QVERIFY(started.tryAcquire(1, 15000));

        // Found by object name, so renaming the timer in the manager breaks this test.
        auto* idle = manager->findChild<QTimer*>(QStringLiteral("fileTasksIdleTimer"));
        QVERIFY(idle != nullptr);
        // The idle period ends while the first task still runs.
        QMetaObject::invokeMethod(idle, "timeout");
        // A busy worker keeps the timer running, so that a later period can still end it.
        QVERIFY(idle->isActive());
        gate.release();
        // Task 1 was queued during the timeout; its arrival shows that the timeout dropped
        // nothing.
        QTRY_COMPARE(journal.readyOrder, (QList<int>{0, 1}));

        // Now idle, the next period ends the worker.
        QMetaObject::invokeMethod(idle, "timeout");
        QVERIFY(!idle->isActive());
        manager->addTask(FileTaskPtr(new RecordingTask(&journal, 2, FileTask::Ready)));
        QTRY_COMPARE(journal.readyOrder, (QList<int>{0, 1, 2}));
    }
};

QTEST_GUILESS_MAIN(TestFileTasks)
#include "tst_filetasks.moc"
