#pragma once

#include "base/updates/persistupdateshandler.h"
#include "base/updates/updatesprocessor.h"
#include "tl/core/cvlobject.h"
#include "tl/core/tlptr.h"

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
            for (const tl::Ptr<Update>& update : updates.updates) {
                this->park(update, update->getSeq());
            }
            break;
        }
        case Stream::UpdatesShort::TypeId: {
            const auto& updates = dynamic_cast<const typename Stream::UpdatesShort&>(*container);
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
            if (applyDifference(slice,
                                static_cast<const typename Stream::State&>(*slice.intermediateState))) {
                requestDifference();
                return;
            }
            break;
        }
        case Stream::DifferenceFull::TypeId: {
            const auto& full = static_cast<const typename Stream::DifferenceFull&>(difference);
            applyDifference(full, static_cast<const typename Stream::State&>(*full.state));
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

protected:
    // The objects that come with a container's or a difference's updates.
    virtual void addEntities(const typename Stream::Entities& entities) = 0;
    // The state of a difference about to be applied, after its entities.
    virtual void takeDifferenceState(const typename Stream::State&) {}
    virtual void noDifferences() {}

private:
    // Entities, state, updates and seq of a difference newer than localSeq.
    template <typename Difference>
    bool applyDifference(const Difference& difference, const typename Stream::State& state)
    {
        if (this->localSeq() >= state.seq) {
            return false;
        }
        addEntities(Stream::entities(difference));
        takeDifferenceState(state);
        for (const tl::Ptr<Update>& update : difference.updates) {
            this->processUpdate(update);
        }
        this->setLocalSeq(state.seq);
        return true;
    }

    void logUnknown(const char* operation, quint32 typeId) const
    {
        writeLog(3, 0,
                 QStringLiteral("%1() unknown type id (0x%2)")
                     .arg(QLatin1String(operation))
                     .arg(typeId, 8, 16, QLatin1Char('0')));
    }
};

} // namespace cvd::base
