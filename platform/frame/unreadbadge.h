#pragma once

#include <QColor>
#include <QCoreApplication>
#include <QFont>
#include <QImage>
#include <QString>

namespace cvd::platform {

// The unread count as the tray icon shows it: a round badge and the text that describes it.
class UnreadBadge
{
    Q_DECLARE_TR_FUNCTIONS(UnreadBadge)

public:
    // A size x size circle in the colour with the count (up to "99+") in white, in the font at the
    // badge's pixel size.
    static QImage image(int size, int count, const QColor& color, const QFont& font);
    static int fontPixelSize(int size);
    static QString description(int count);
};

} // namespace cvd::platform
