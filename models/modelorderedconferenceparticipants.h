#pragma once

#include <QSortFilterProxyModel>

namespace cvd {

// A conference's participants, the most important first (see the participants model's sort
// key), then by name ignoring case, then by id. It does not own its source.
class ModelOrderedConferenceParticipants : public QSortFilterProxyModel
{
public:
    explicit ModelOrderedConferenceParticipants(QAbstractItemModel* source, QObject* parent = nullptr);

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};

} // namespace cvd
