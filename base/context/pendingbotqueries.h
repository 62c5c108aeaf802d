#pragma once

#include <QHash>
#include <QObject>
#include <QTimer>

#include <functional>

namespace cvd::base {

// The bot queries of a context that wait for the bot's answer: each gets the next id of the
// counter and is forgotten when the answer names it or 30000 ms after it was made (swept every
// 2000 ms while any waits).
class PendingBotQueries : public QObject
{
    Q_OBJECT

public:
    static constexpr int SweepIntervalMs = 2000;
    static constexpr qint64 LifetimeMs = 30000;

    using Now = std::function<qint64()>;

    // The monotonic clock of the process unless another is given.
    explicit PendingBotQueries(Now now = {});

    qint64 add();
    // True when the id was waiting.
    bool remove(qint64 id);
    bool contains(qint64 id) const { return m_queries.contains(id); }
    void sweep();
    // Forgets every query; ids are never handed out twice.
    void clear();

private:
    Now m_now;
    qint64 m_counter = 0;
    QHash<qint64, qint64> m_queries;
    QTimer m_sweep;
};

} // namespace cvd::base
