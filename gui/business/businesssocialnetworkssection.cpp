/*
 * Shows a row of links as the body of a titled section with a divider: setLinks() refills the
 * links widget, and layoutBody() places it and reports the size it takes.
 */
#include "gui/business/businesssocialnetworkssection.h"

#include "gui/style/guistyle.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/socialnetworkswidget.h"

namespace cvd::gui {

BusinessSocialNetworksSection::BusinessSocialNetworksSection(const QString& title, int titleIndent,
                                                             int contentIndent, QWidget* parent)
    : BaseSection(title, titleIndent, contentIndent, parent)
    , m_links(new SocialNetworksWidget(this))
{
    setFlags(Divider | ShowTitle);
    setTitleStyle(guiStyle().color(ColorSlot::DarkGreyText), StyleFont(px(12), 0, 0));
}

void BusinessSocialNetworksSection::setLinks(const QStringList& links)
{
    m_links->clear();
    for (const QString& link : links) {
        m_links->addLink(link);
    }
    // Other links can need another height, so the section is laid out again at its present width.
    layoutForWidth(width());
}

bool BusinessSocialNetworksSection::isEmpty() const
{
    return m_links->isEmpty();
}

QSize BusinessSocialNetworksSection::layoutBody(int width, int left, int top)
{
    m_links->adjustSize();
    m_links->move(left, top);
    // The height includes the offset of the body: with top at 30 and links 20 high it is 50 plus
    // px(8).
    return QSize(width, top + m_links->height() + px(8));
}

} // namespace cvd::gui
