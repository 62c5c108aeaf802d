#pragma once

#include "base/calls/phonedevice.h"

#include <QAbstractListModel>
#include <QList>

namespace cvd {

// The devices of one kind a chooser offers, as the calls engine lists them: each row shows the
// device's name and gives the id the configuration keeps.
class ModelPhoneDevices : public QAbstractListModel
{
public:
    enum Role
    {
        DeviceIdRole = Qt::UserRole,
        DeviceNameRole = Qt::UserRole + 1,
    };

    explicit ModelPhoneDevices(QObject* parent = nullptr);

    // Replaces every row at once: views see a reset.
    void setDevices(const QList<calls::PhoneDevice>& devices);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<calls::PhoneDevice> m_devices;
};

} // namespace cvd
