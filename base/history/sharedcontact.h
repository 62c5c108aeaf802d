#pragma once

#include <QString>

namespace cvd::base {

// A contact card a message shares, as it came.
struct SharedContact
{
    qint64 userId = 0;
    QString firstName;
    QString lastName;
    QString phoneNumber;
    QString email;
};

} // namespace cvd::base
