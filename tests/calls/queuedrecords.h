#pragma once

#include "mmedia/callrecord/callsrecorder.h"

#include <QList>
#include <QObject>

#include <array>
#include <atomic>
#include <memory>

// Counts the records each call recorder queues while this lives (sound blocks or pictures): a test
// records until the recorders have had enough, since the instrumented build hands them only a
// fraction of what a call shows.
class QueuedRecords
{
public:
    QueuedRecords()
    {
        using cvd::calls::CallsRecorder;
        for (int index = 0; index < CallsRecorder::Count; ++index) {
            m_connections.append(
                QObject::connect(CallsRecorder::instance(index), &CallsRecorder::recordAdded,
                                 [counts = m_counts, index] { ++(*counts)[size_t(index)]; }));
        }
    }
    ~QueuedRecords()
    {
        for (const QMetaObject::Connection& connection : m_connections) {
            QObject::disconnect(connection);
        }
    }
    QueuedRecords(const QueuedRecords&) = delete;
    QueuedRecords& operator=(const QueuedRecords&) = delete;

    int count(int recorder) const { return (*m_counts)[size_t(recorder)].load(); }

private:
    // Shared with the connections, which a recorder's thread may still be in when this goes.
    const std::shared_ptr<std::array<std::atomic<int>, cvd::calls::CallsRecorder::Count>> m_counts =
        std::make_shared<std::array<std::atomic<int>, cvd::calls::CallsRecorder::Count>>();
    QList<QMetaObject::Connection> m_connections;
};
