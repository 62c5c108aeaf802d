#pragma once

#include "base/updates/persistupdateshandler.h"
#include "base/updates/updatesprocessor.h"
#include "core/loglevel.h"
#include "tl/core/cvlobject.h"
#include "tl/core/tlptr.h"

#include <QList>
#include <QSharedPointer>
#include <QString>

namespace cvd::base {

// What the account and user handlers share above the persist frame: a container's updates parked
// under their own seqs, a difference applied slice by slice. Stream names the stream's schema
// types, its container of several updates (Updates) and of one (UpdatesShort), its difference
// and the difference's three shapes, its state, and with entities() the objects that come with
// the updates of a container or a difference.
template <typename Stream>
class PersistStreamHandler : public PersistUpdatesHandler, public UpdatesProcessor<typename Stream::Update>
{
public:
    using Update = typename Stream::Update;

    bool hasState() const override { return this->localSeq() != -1; }
    void onGapTimeout() override { requestDifference(); }

    bool handleUpdates(const tl::Ptr<tl::core::CVLObject>& container) override
    {
        switch (container->typeId()) {
        case Stream::Updates::TypeId: {
            const auto& updates = dynamic_cast<const typename Stream::Updates&>(*container);
            // Every object an update names is known before any update is applied.
            addEntities(Stream::entities(updates));
            QList<qint32> seqs;
            for (const tl::Ptr<Update>& update : updates.updates) {
                seqs.append(update->getSeq());
            }
            if (resyncsOnFarSeqs(seqs)) {
                return true;
            }
            for (const tl::Ptr<Update>& update : updates.updates) {
                this->park(update, update->getSeq());
            }
            break;
        }
        case Stream::UpdatesShort::TypeId: {
            const auto& updates = dynamic_cast<const typename Stream::UpdatesShort&>(*container);
            if (resyncsOnFarSeqs({updates.update->getSeq()})) {
                return true;
            }
            this->park(updates.update, updates.update->getSeq());
            break;
        }
        default:
            logUnknown("handleUpdates", container->typeId());
            return false;
        }
        this->processPending(false);
        return true;
    }

    void onUpdatesDifference(const typename Stream::Difference& difference)
    {
        switch (difference.typeId()) {
        case Stream::DifferenceSlice::TypeId: {
            const auto& slice = static_cast<const typename Stream::DifferenceSlice&>(difference);
            if (applyDifference(slice, static_cast<const typename Stream::State&>(
                                           *slice.intermediateState)) != Applied::Ignored) {
                requestDifference();
                return;
            }
            break;
        }
        case Stream::DifferenceFull::TypeId: {
            const auto& full = static_cast<const typename Stream::DifferenceFull&>(difference);
            if (applyDifference(full, static_cast<const typename Stream::State&>(*full.state)) ==
                Applied::Bounded) {
                requestDifference();
                return;
            }
            break;
        }
        case Stream::DifferenceEmpty::TypeId:
            noDifferences();
            break;
        default:
            logUnknown("onUpdatesDifference", difference.typeId());
            break;
        }
        finishDifference();
    }

    // A difference cut short by an update of a kind this build cannot read: the updates before it
    // are applied and the difference asked again from the last of them; when they take the stream
    // no further, it can go no further with this build.
    void onUnreadableDifference(const QList<tl::Ptr<Update>>& known)
    {
        const qint32 before = this->localSeq();
        qint32 last = before;
        for (const tl::Ptr<Update>& update : known) {
            this->processUpdate(update);
            last = qMax<qint32>(last, update->getSeq());
        }
        if (last == before) {
            stopAtNewerServer();
            return;
        }
        writeLog(LogLevel::Warn, 0,
                 QStringLiteral("difference cut by an unknown kind after %1 updates").arg(known.size()));
        this->setLocalSeq(last);
        requestDifference();
    }

protected:
    // The objects that come with a container's or a difference's updates.
    virtual void addEntities(const typename Stream::Entities& entities) = 0;
    // The state of a difference about to be applied, after its entities.
    virtual void takeDifferenceState(const typename Stream::State&) {}
    virtual void noDifferences() {}

private:
    using Processor = UpdatesProcessor<Update>;

    enum class Applied
    {
        Ignored,
        Taken,
        // The updates applied, but the state lay past them by more than the bound: localSeq moved
        // by the updates alone, and the difference is to be asked again from there.
        Bounded,
    };

    // Pushed numbers far from localSeq: one far below means ours went astray (everything pushed
    // would be dropped as old), one far ahead is no gap to wait on. Either way the difference is
    // asked for at once, from just before the lowest far-below number when there is one.
    bool resyncsOnFarSeqs(const QList<qint32>& seqs)
    {
        const qint64 local = this->localSeq();
        qint64 below = local;
        bool far = false;
        for (const qint32 seq : seqs) {
            if (Processor::isFarFrom(seq, local)) {
                far = true;
                below = qMin<qint64>(below, seq);
            }
        }
        if (!far) {
            return false;
        }
        writeLog(LogLevel::Warn, 0,
                 QStringLiteral("seq far from local seq(%1), asking for the difference").arg(local));
        if (below < local) {
            this->setLocalSeq(qint32(qMax<qint64>(below - 1, 0)));
        }
        requestDifference();
        return true;
    }

    // Entities, state, updates and seq of a difference newer than localSeq. The stream's numbers
    // follow one another, so a state far past the updates it comes with is not taken.
    template <typename Difference>
    Applied applyDifference(const Difference& difference, const typename Stream::State& state)
    {
        const qint64 local = this->localSeq();
        if (local >= state.seq) {
            return Applied::Ignored;
        }
        const qint64 carried = difference.updates.size();
        const bool far = state.seq - local - carried > Processor::MaxSeqJump;
        addEntities(Stream::entities(difference));
        if (!far) {
            takeDifferenceState(state);
        }
        for (const tl::Ptr<Update>& update : difference.updates) {
            this->processUpdate(update);
        }
        if (!far) {
            this->setLocalSeq(state.seq);
            return Applied::Taken;
        }
        writeLog(LogLevel::Warn, 0,
                 QStringLiteral("difference state seq(%1) far past local seq(%2) and %3 updates")
                     .arg(state.seq)
                     .arg(local)
                     .arg(carried));
        this->setLocalSeq(qint32(local + carried));
        return carried > 0 ? Applied::Bounded : Applied::Ignored;
    }

    void logUnknown(const char* operation, quint32 typeId) const
    {
        writeLog(LogLevel::Error, 0,
                 QStringLiteral("%1() unknown type id (0x%2)")
                     .arg(QLatin1String(operation))
                     .arg(typeId, 8, 16, QLatin1Char('0')));
    }
};

} // namespace cvd::base
