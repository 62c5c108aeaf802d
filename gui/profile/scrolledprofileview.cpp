#include "gui/profile/scrolledprofileview.h"

#include "gui/profile/profiletitlebar.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/scrollarea.h"

#include <QEvent>
#include <QPainter>

namespace cvd::gui {

ScrolledProfileView::ScrolledProfileView(MainScreen* screen)
    : AbstractView(screen)
    , m_titlebar(new ProfileTitlebar(this))
    , m_scrollArea(new ScrollArea(this, 6))
{
    // A hidden scroll area sizes its viewport only once shown: the content follows the viewport.
    m_scrollArea->viewport()->installEventFilter(this);
    connect(m_titlebar, &ProfileTitlebar::backClicked, this, &ScrolledProfileView::backClicked);
}

ScrolledProfileView::~ScrolledProfileView()
{
    // The children go after this part of the view, whose layout is no longer there to call.
    m_scrollArea->viewport()->removeEventFilter(this);
}

bool ScrolledProfileView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_scrollArea->viewport() && event->type() == QEvent::Resize) {
        layoutContent();
    }
    return AbstractView::eventFilter(watched, event);
}

void ScrolledProfileView::resizeEvent(QResizeEvent*)
{
    const int title = px(TitleHeight);
    m_titlebar->setGeometry(1, 0, width() - 1, title);
    m_scrollArea->setGeometry(1, title, width() - 1, height() - title);
    layoutContent();
}

void ScrolledProfileView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (paintAnimation(painter)) {
        return;
    }
    painter.fillRect(rect(), Qt::white);
    painter.setPen(guiStyle().color(ColorSlot::Separator).color());
    painter.drawLine(0, 0, 0, height() - 1);
}

} // namespace cvd::gui
