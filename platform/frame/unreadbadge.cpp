#include "platform/frame/unreadbadge.h"

#include "core/unreadcount.h"

#include <QPainter>

namespace cvd::platform {

namespace {

constexpr int CountLimit = 100;

} // namespace

int UnreadBadge::fontPixelSize(int size)
{
    switch (size) {
    case 16:
        return 11;
    case 20:
        return 13;
    case 24:
        return 16;
    default:
        return 20;
    }
}

QImage UnreadBadge::image(int size, int count, const QColor& color, const QFont& font)
{
    QImage badge(size, size, QImage::Format_ARGB32);
    badge.fill(Qt::transparent);
    QPainter painter(&badge);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    const QRectF circle = QRectF(0, 0, size, size).adjusted(1, 1, -1, -1);
    painter.drawRoundedRect(circle, circle.width() / 2, circle.width() / 2);
    QFont text = font;
    text.setPixelSize(fontPixelSize(size));
    painter.setFont(text);
    painter.setPen(Qt::white);
    painter.drawText(circle, Qt::AlignCenter, formatUnreadCount(count, CountLimit));
    return badge;
}

QString UnreadBadge::description(int count)
{
    return count < 1 ? tr("No unread messages") : tr("%1 unread messages").arg(count);
}

} // namespace cvd::platform
