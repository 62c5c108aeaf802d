#pragma once

#include "gui/style/stylecolor.h"
#include "gui/style/stylefont.h"

#include <QPixmap>
#include <QRect>
#include <QString>

class QPainter;

namespace cvd::base {
class AvatarOwner;
class AvatarProvider;
class CallerUser;
class CVChatPeer;
class CVOrganization;
class CVPeerData;
class CVPhotoMedia;
} // namespace cvd::base

namespace cvd::gui {

class StylePixmap;

// A photo media shown as an avatar, with the owner whose placeholder stands in for it; either may be null.
struct MediaAvatar
{
    base::AvatarOwner* owner = nullptr;
    base::CVPhotoMedia* media = nullptr;
};

// Shapes of an avatar.
enum class AvatarShape : int
{
    Circle = 0,
    RoundedRect = 1,
    Rect = 2,
};

// The status part of a name line.
struct NameLineStatus
{
    QString text;
    StyleFont font;
    StyleColor color;
    const StylePixmap* icon = nullptr;
};

// Flags of the name line painters.
enum NameLineFlag : int
{
    NameLineAvatar = 1,
    NameLineAvatarBorder = 2,
    NameLineCentered = 4,
    NameLineTwoLines = 8,
};

// What nameLineHitTest finds under a point.
enum class NameLinePart : int
{
    Nothing = 0,
    Avatar = 1,
    Name = 2,
    Status = 3,
};

void paintInitialsPlaceholder(QPainter& painter, const QRect& rect, const StyleColor& fill,
                              const QString& text, const StyleFont& font, int borderWidth, int shape);
// The provider's photo once it is loaded (asking starts the load), else its initials placeholder.
void paintAvatar(QPainter& painter, base::AvatarProvider& provider, const QRect& rect, const StyleFont& font,
                 int borderWidth, int shape);
// Saved messages and the system user have their own pictures; every other peer its avatar.
void paintPeerAvatar(QPainter& painter, base::CVPeerData& peer, const QRect& rect, const StyleFont& font,
                     int borderWidth, int shape);
// The media's picture for the rect width once it is loaded (asking starts the load), else the owner's
// initials.
void paintMediaAvatar(QPainter& painter, const MediaAvatar& avatar, const QRect& rect, const StyleFont& font,
                      int borderWidth, int shape);
// The logo as a circle centred in the rect once it is loaded, else the name's first letter on a circle.
void paintOrganizationLogo(QPainter& painter, const base::CVOrganization& organization, const QRect& rect,
                           const StyleFont& font);
void paintUnknownAvatar(QPainter& painter, const QRect& rect, const StyleFont& font);
// The avatar in a pixmap of the size; black without a provider.
QPixmap renderAvatarPixmap(base::AvatarProvider* provider, const QSize& size, int shape,
                           const StyleFont& font);

// An optional avatar, the name and the status on one line, or on two when the status does not fit.
void paintNameLine(QPainter& painter, const QString& name, base::AvatarProvider* provider, const QRect& rect,
                   const StyleFont& nameFont, const StyleColor& nameColor, const NameLineStatus& status,
                   int flags);
void paintCallerNameLine(QPainter& painter, base::CallerUser& caller, const QRect& rect,
                         const StyleFont& nameFont, const StyleColor& nameColor, const NameLineStatus& status,
                         int flags);
void paintPeerNameLine(QPainter& painter, base::CVChatPeer& peer, const QRect& rect,
                       const StyleFont& nameFont, const StyleColor& nameColor, const NameLineStatus& status,
                       int flags);
NameLinePart nameLineHitTest(const QPoint& point, const QRect& rect, const base::CVPeerData& peer,
                             const QString& statusText, bool withAvatar);

} // namespace cvd::gui
