#pragma once

#include <QColor>
#include <QString>

namespace cvd::base {

class CVPeerData;

// A desktop notification of an event other than a message, with up to two buttons. The action
// codes are 1 activated, 2 the first button, 3 the second one.
struct EventNotification
{
    QString id;
    QString title;
    QString text;
    QString detail;
    QString firstButton;
    QString secondButton;
    QColor colour;
    const CVPeerData* peer = nullptr;
    // RequestKind: a request that waits for the user's answer and stays until the user acts;
    // 0: an event that hides itself.
    int kind = 0;
    static constexpr int RequestKind = 1;
};

} // namespace cvd::base
