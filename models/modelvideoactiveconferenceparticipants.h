#pragma once

#include "models/modelorderedconferenceparticipants.h"

namespace cvd {

// The participants whose camera is on, in the order of the ordered participants.
class ModelVideoActiveConferenceParticipants : public ModelOrderedConferenceParticipants
{
public:
    explicit ModelVideoActiveConferenceParticipants(QAbstractItemModel* source, QObject* parent = nullptr);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
};

} // namespace cvd
