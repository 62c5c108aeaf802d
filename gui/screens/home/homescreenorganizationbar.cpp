#include "gui/screens/home/homescreenorganizationbar.h"

#include "base/context/context.h"
#include "gui/screens/uifacade.h"
#include "gui/style/avatarpainting.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/label.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/textbutton.h"

#include <QPainter>

namespace cvd::gui {

HomeScreenOrganizationBar::HomeScreenOrganizationBar(QWidget* parent, base::Context* context)
    : CVWidget(parent)
    , ContextMember(context)
    , m_nameLabel(new Label(this, context != nullptr ? context->organizationName() : QString(),
                            StyleFont(px(15), 0, 0), Qt::AlignRight | Qt::AlignVCenter))
    , m_changeButton(new TextButton(this, tr("click to change"), TextButton::Link,
                                    guiStyle().color(ColorSlot::SecondaryText),
                                    guiStyle().color(ColorSlot::SecondaryText), StyleFont(px(13), 0, 0)))
{
    m_nameLabel->adjustSize();
    m_changeButton->adjustSize();
    m_changeButton->setCursor(Qt::PointingHandCursor);
    connect(m_changeButton, &AbstractButton::clicked, this,
            [] { UiFacade::instance()->showOrganizationsDialog(); });
    resize(sizeHint());
}

QSize HomeScreenOrganizationBar::sizeHint() const
{
    return QSize(qMax(m_nameLabel->width(), m_changeButton->width()) + px(16) + px(BarHeight), px(BarHeight));
}

void HomeScreenOrganizationBar::setMaxBarWidth(int width)
{
    m_nameLabel->setMaxWidth(qMax(0, width - px(BarHeight) - px(16)));
    m_nameLabel->adjustSize();
    resize(qMin(width, sizeHint().width()), px(BarHeight));
}

void HomeScreenOrganizationBar::resizeEvent(QResizeEvent*)
{
    m_logoRect = QRect(width() - height(), 0, height(), height());
    m_nameLabel->setMaxWidth(qMax(0, width() - m_logoRect.width() - px(10)));
    m_nameLabel->adjustSize();
    m_nameLabel->move(m_logoRect.left() - px(16) - m_nameLabel->width(),
                      (height() - m_changeButton->height() - m_nameLabel->height()) / 2);
    m_changeButton->move(m_logoRect.left() - px(12) - m_changeButton->width(),
                         m_nameLabel->geometry().bottom() + 1);
}

void HomeScreenOrganizationBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (const base::CVOrganization* organization =
            context() != nullptr ? context()->organization() : nullptr) {
        paintOrganizationLogo(painter, *organization, m_logoRect, StyleFont(px(14), StyleFontData::Bold, 0));
    }
}

} // namespace cvd::gui
