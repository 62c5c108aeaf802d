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
    int kind = 0;
};

} // namespace cvd::base
