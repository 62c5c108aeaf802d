#include "gui/media/overview/mediaoverviewtitlebar.h"

#include "gui/style/guistyle.h"
#include "gui/style/stylepixmap.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/textbutton.h"

#include <QMouseEvent>
#include <QPainter>

namespace cvd::gui {

MediaOverviewTitleBar::MediaOverviewTitleBar(QWidget* parent)
    : CVWidget(parent)
    , m_back(new IconButton(this, guiStyle().iconOrEmpty(IconSlot::TitleBarBack), px(20),
                            StyleColor(Qt::white), 0, StyleColor(Qt::white)))
    , m_mediaType(new TextButton(this, tr("MEDIA TYPE"), 0, guiStyle().color(ColorSlot::Accent),
                                 guiStyle().color(ColorSlot::Accent), guiStyle().font(FontSlot::Semibold)))
{
    m_back->setFixedSize(px(40), px(40));
    m_back->setAccessibleName(tr("Back"));
    m_mediaType->setHoverColor(guiStyle().color(ColorSlot::LightGreyText));
    connect(m_back, &AbstractButton::clicked, this, &MediaOverviewTitleBar::backClicked);
}

void MediaOverviewTitleBar::setTitle(const QString& title)
{
    m_title = title;
    setAccessibleName(title);
    update();
}

void MediaOverviewTitleBar::resizeEvent(QResizeEvent*)
{
    m_back->move(px(5), (height() - m_back->height()) / 2);
    m_mediaType->setContentsMargins(0, 0, 0, 0);
    m_mediaType->adjustSize();
    const int m = (height() - m_mediaType->height()) / 2;
    m_mediaType->setContentsMargins(0, m, px(10), m);
    m_mediaType->adjustSize();
    m_mediaType->move(width() - m_mediaType->width(), 0);
}

void MediaOverviewTitleBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (m_title.isEmpty()) {
        return;
    }
    painter.setFont(guiStyle().font(FontSlot::StartupTitle)->font);
    painter.setPen(Qt::black);
    painter.drawText(rect().adjusted(m_back->width() + 2 * px(8), 0, -px(8), -px(2)),
                     Qt::AlignLeft | Qt::AlignVCenter, m_title);
}

void MediaOverviewTitleBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        emit backClicked();
    }
}

} // namespace cvd::gui
