/*
 * Keeps only the source rows whose camera role reads true; order and everything else come from the
 * ordered base model.
 */
#include "models/modelvideoactiveconferenceparticipants.h"

#include "models/modelconferenceparticipants.h"

namespace cvd {

ModelVideoActiveConferenceParticipants::ModelVideoActiveConferenceParticipants(QAbstractItemModel* source,
                                                                               QObject* parent)
    : ModelOrderedConferenceParticipants(source, parent)
{
    setFilterRole(ModelConferenceParticipants::CameraVideoRole);
}

bool ModelVideoActiveConferenceParticipants::filterAcceptsRow(int sourceRow,
                                                              const QModelIndex& sourceParent) const
{
    // The role is read directly, without the base class's filter; a row lacking it gives an
    // invalid variant, which toBool() reads as false.
    return sourceModel()
        ->index(sourceRow, 0, sourceParent)
        .data(ModelConferenceParticipants::CameraVideoRole)
        .toBool();
}

} // namespace cvd
