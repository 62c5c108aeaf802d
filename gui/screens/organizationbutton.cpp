/*
 * Paints the logo of the context's organization with a hover ring and a counter badge. Nothing is
 * cached here: each paint asks the context again, so a changed organization needs just a repaint,
 * and a missing context or organization leaves the logo out.
 */
#include "gui/screens/organizationbutton.h"

#include "base/context/context.h"
#include "base/objects/cvorganization.h"
#include "gui/style/avatarpainting.h"
#include "gui/style/guistyle.h"
#include "gui/style/shapepainting.h"
#include "gui/style/stylecolor.h"
#include "gui/style/stylefont.h"
#include "gui/widgets/scaledpx.h"

#include <QPainter>

namespace cvd::gui {

OrganizationButton::OrganizationButton(QWidget* parent, base::Context* context)
    : AbstractButton(parent)
    , ContextMember(context)
{
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(tr("Community"));
}

void OrganizationButton::setBadgeText(const QString& text)
{
    m_badgeText = text;
    update();
}

// The id is ignored, so any peer's update leads here. The photo is requested at the width
// paintEvent() gives the logo, 2 scaled pixels less on each side, and a repaint follows only if
// there is one.
void OrganizationButton::onPeerInfoUpdated(quint64)
{
    const base::CVOrganization* organization = context() != nullptr ? context()->organization() : nullptr;
    if (organization != nullptr && organization->photo(width() - 2 * px(2))) {
        update();
    }
}

void OrganizationButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const base::CVOrganization* organization = context() != nullptr ? context()->organization() : nullptr;
    if (organization != nullptr) {
        if (isHovered()) {
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(guiStyle().color(ColorSlot::Separator).darker(105).brush());
            // The circle fills the whole button and the logo drawn next is smaller, so it remains
            // visible as a ring.
            painter.drawEllipse(rect());
            painter.restore();
        }
        paintOrganizationLogo(painter, *organization, rect().adjusted(px(2), px(2), -px(2), -px(2)),
                              StyleFont(px(14), StyleFontData::Bold, 0));
    }
    if (!m_badgeText.isEmpty()) {
        const float scale = guiStyle().scale();
        // Sizes are truncated, not rounded: at scale 1.25 the 15 becomes 18. The badge is drawn
        // even without an organization.
        paintCounterBadge(painter, rect().topRight(), int(scale * 8), int(scale * 15), int(scale * 15),
                          StyleFont(px(9), 0, 0), m_badgeText, int(BadgeAnchor::TopRight),
                          guiStyle().color(ColorSlot::UnreadCounter), StyleColor(Qt::white),
                          StyleColor(Qt::white));
    }
}

} // namespace cvd::gui
