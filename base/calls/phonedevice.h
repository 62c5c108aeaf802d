#pragma once

#include <QList>
#include <QString>

namespace cvd::calls {

// A media device as the calls library lists it.
struct PhoneDevice
{
    enum Kind : qint32
    {
        VideoCapture = 1,
        AudioInput = 2,
        AudioPlayback = 3,
    };

    qint32 kind = 0;
    QString id;   // what the configuration stores and a selection matches
    QString name; // shown to the user

    friend bool operator==(const PhoneDevice&, const PhoneDevice&) = default;
};

size_t qHash(const PhoneDevice& device, size_t seed = 0);

} // namespace cvd::calls
