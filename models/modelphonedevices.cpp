/*
 * Serves a list of devices as the rows of a flat list model.
 */
#include "models/modelphonedevices.h"

namespace cvd {

ModelPhoneDevices::ModelPhoneDevices(QObject* parent)
    : QAbstractListModel(parent)
{}

void ModelPhoneDevices::setDevices(const QList<calls::PhoneDevice>& devices)
{
    // The list is swapped between the two reset calls, so views let go of their old indexes before
    // they read the new rows.
    beginResetModel();
    m_devices = devices;
    endResetModel();
}

int ModelPhoneDevices::rowCount(const QModelIndex& parent) const
{
    // A device has no child rows, hence the zero.
    return parent.isValid() ? 0 : int(m_devices.size());
}

QVariant ModelPhoneDevices::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_devices.size()) {
        return {};
    }
    const calls::PhoneDevice& device = m_devices[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case DeviceNameRole:
        return device.name;
    case DeviceIdRole:
        return device.id;
    default:
        return {};
    }
}

} // namespace cvd
