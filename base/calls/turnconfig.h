#pragma once

#include <QString>

namespace cvd::calls {

// A TURN server of a call's connection.
struct TurnConfig
{
    QString url;
    QString username;
    QString credential;
};

} // namespace cvd::calls
