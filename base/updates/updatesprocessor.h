#pragma once

#include "base/updates/updatesintervals.h"
#include "tl/core/tlptr.h"
#include "tl/core/tlptrvector.h"

#include <QSharedPointer>
#include <QTimer>

#include <map>
#include <memory>
#include <utility>

namespace cvd::base {

// Orders the updates of one stream by sequence number: parked updates are applied when they form
// an unbroken run after localSeq; a gap is waited on, then handed to onGapTimeout. Parking copies
// no update: keepers share the decoded objects.
template <typename T> class UpdatesProcessor
{
public:
    class AbstractUpdatesKeeper
    {
    public:
        virtual ~AbstractUpdatesKeeper() = default;
        virtual void apply(UpdatesProcessor& processor) = 0;
    };

    class SingleUpdate final : public AbstractUpdatesKeeper
    {
    public:
        explicit SingleUpdate(tl::Ptr<T> update)
            : m_update(std::move(update))
        {}
        void apply(UpdatesProcessor& processor) override { processor.processUpdate(m_update); }

    private:
        tl::Ptr<T> m_update;
    };

    class MultipleUpdates final : public AbstractUpdatesKeeper
    {
    public:
        explicit MultipleUpdates(tl::core::TLptrVector<T> updates)
            : m_updates(std::move(updates))
        {}
        void apply(UpdatesProcessor& processor) override
        {
            for (const tl::Ptr<T>& update : std::as_const(m_updates)) {
                processor.processUpdate(update);
            }
        }

    private:
        tl::core::TLptrVector<T> m_updates;
    };

    // How far a sequence number may lie from localSeq and still continue the stream as the server
    // keeps it; past this the two sides have parted, and the handlers start again rather than
    // adopt the number.
    static constexpr qint64 MaxSeqJump = 10000;

    virtual ~UpdatesProcessor() = default;

    UpdatesProcessor(const UpdatesProcessor&) = delete;
    UpdatesProcessor& operator=(const UpdatesProcessor&) = delete;

    qint32 localSeq() const { return m_localSeq; }
    bool isWaitingOnGap() const { return m_gapTimer.isActive(); }
    int pendingCount() const { return int(m_pending.size()); }

    virtual void processUpdate(const tl::Ptr<T>& update) = 0;
    virtual void onGapTimeout() = 0;

protected:
    UpdatesProcessor()
    {
        m_gapTimer.setSingleShot(true);
        m_gapTimer.setInterval(UpdatesIntervals::current().gapMs);
        QObject::connect(&m_gapTimer, &QTimer::timeout, &m_gapTimer, [this] { onGapTimeout(); });
    }

    void setLocalSeq(qint32 seq) { m_localSeq = seq; }

    // The later arrival under a sequence number replaces the earlier one.
    void park(qint32 seq, std::unique_ptr<AbstractUpdatesKeeper> keeper)
    {
        m_pending[seq] = std::move(keeper);
    }

    void park(const tl::Ptr<T>& update, qint32 seq) { park(seq, std::make_unique<SingleUpdate>(update)); }

    static bool isFarFrom(qint64 seq, qint64 reference) { return qAbs(seq - reference) > MaxSeqJump; }

    // A forced run applies across holes, but not across a jump past MaxSeqJump: it starts from
    // localSeq, or from the first parked number when there is none or that lies far ahead of it,
    // and what lies beyond a jump is dropped.
    void processPending(bool force)
    {
        m_pending.erase(m_pending.begin(), m_pending.upper_bound(m_localSeq));
        if (m_pending.empty()) {
            return;
        }
        const qint64 first = m_pending.begin()->first;
        const qint64 last = m_pending.rbegin()->first;
        const qint64 count = qint64(m_pending.size());
        if (force || (first == qint64(m_localSeq) + 1 && last - first == count - 1)) {
            m_gapTimer.stop();
            // Taken out first: an applied update may park or drop others.
            std::map<qint32, std::unique_ptr<AbstractUpdatesKeeper>> run = std::exchange(m_pending, {});
            qint64 previous =
                m_localSeq == -1 || first - m_localSeq > MaxSeqJump ? first : qint64(m_localSeq);
            auto end = run.begin();
            while (end != run.end() && end->first - previous <= MaxSeqJump) {
                previous = end->first;
                ++end;
            }
            run.erase(end, run.end());
            for (const auto& [seq, keeper] : run) {
                keeper->apply(*this);
            }
            m_localSeq = qint32(previous);
            return;
        }
        // Counted from the first update that found the gap.
        if (!m_gapTimer.isActive()) {
            m_gapTimer.start();
        }
    }

    // Every parked keeper deleted and the gap timer stopped.
    void dropPending()
    {
        m_pending.clear();
        m_gapTimer.stop();
    }

private:
    qint32 m_localSeq = -1;
    QTimer m_gapTimer;
    std::map<qint32, std::unique_ptr<AbstractUpdatesKeeper>> m_pending;
};

} // namespace cvd::base
