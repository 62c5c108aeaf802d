#pragma once

#include <QColor>
#include <QString>

namespace cvd::base {

// The status line under a peer's name; views redraw it after refreshMs (0: it does not age).
struct PeerStatusLine
{
    QString text;
    QColor color;
    qint64 refreshMs = 0;

    static QColor grey() { return QColor(153, 153, 153); }
    static QColor red() { return QColor(192, 47, 29); }
    static QColor green() { return QColor(0, 183, 0); }
};

} // namespace cvd::base
