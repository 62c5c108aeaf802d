#include "gui/media/overview/mediaoverviewview.h"

#include "base/context/contextmodel.h"
#include "base/objects/cvpeerdata.h"
#include "gui/media/overview/mediaoverviewcontent.h"
#include "gui/media/overview/mediaoverviewfiltermenu.h"
#include "gui/media/overview/mediaoverviewtitlebar.h"
#include "gui/media/overview/mediatypename.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/scrollarea.h"
#include "gui/widgets/textbutton.h"

#include <QPainter>

namespace cvd::gui {

namespace {

constexpr int TitleHeight = 55;

} // namespace

MediaOverviewView::MediaOverviewView(MainScreen* screen)
    : AbstractView(screen)
    , m_titleBar(new MediaOverviewTitleBar(this))
    , m_filterMenu(new MediaOverviewFilterMenu(this))
    , m_scrollArea(new ScrollArea(this, ScrollArea::NoAutoShow))
    , m_content(new MediaOverviewContent(this, m_scrollArea, context()))
{
    connect(m_titleBar->mediaTypeButton(), &AbstractButton::mouseEnter, this,
            &MediaOverviewView::showFilterMenu);
    connect(m_titleBar->mediaTypeButton(), &AbstractButton::mouseLeave, this,
            &MediaOverviewView::hideFilterMenu);
    // The drop-down opens on hover; a click opens it too, for the keyboard and screen readers.
    connect(m_titleBar->mediaTypeButton(), &AbstractButton::clicked, this,
            &MediaOverviewView::showFilterMenu);
    connect(m_titleBar, &MediaOverviewTitleBar::backClicked, this, &MediaOverviewView::backClicked);
    m_filterMenu->hide();
    connect(m_filterMenu, &MenuToolBox::itemSelected, this, &MediaOverviewView::onFilterMenuItemSelected);
    m_scrollArea->setWidget(m_content);
    m_scrollArea->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_scrollArea->setFocusPolicy(Qt::NoFocus);
    setFilter(base::SharedMediaType::Photos);
}

void MediaOverviewView::setFilter(base::SharedMediaType type)
{
    m_filter = type;
    m_titleBar->setTitle(mediaTypeName(type).toUpper());
    m_content->setHistory(m_history, m_filter);
}

void MediaOverviewView::onFilterMenuItemSelected(int id)
{
    setFilter(id < 0 || id >= base::SharedMediaTypeCount ? base::SharedMediaType::Photos
                                                         : base::SharedMediaType(id));
    m_filterMenu->hideAfter(0);
}

void MediaOverviewView::showFilterMenu()
{
    m_filterMenu->raise();
    m_filterMenu->showFor(0);
}

void MediaOverviewView::hideFilterMenu()
{
    m_filterMenu->hideAfter(100);
}

void MediaOverviewView::showChildren()
{
    m_titleBar->show();
    m_scrollArea->show();
    m_content->show();
    m_content->setHistory(m_history, m_filter);
}

void MediaOverviewView::setPeer(base::CVPeerData* peer)
{
    m_history = peer != nullptr && model() != nullptr ? model()->history(peer->peerId(), false) : nullptr;
    if (m_history == nullptr) {
        m_content->clear();
        return;
    }
    m_content->setHistory(m_history, m_filter);
}

void MediaOverviewView::resizeEvent(QResizeEvent*)
{
    const int w = width();
    const int h = height();
    m_titleRect = QRect(1, 0, w - 1, px(TitleHeight));
    m_titleBar->setGeometry(m_titleRect);
    m_filterMenu->move(w - px(5) - m_filterMenu->width(), m_titleRect.bottom() + px(5));
    const QSize contentSize(w - 1, h - 2 - px(TitleHeight));
    m_content->resize(contentSize);
    m_content->setAvailableWidth(contentSize.width(), true);
    m_content->setEmptyHeight(contentSize.height());
    m_scrollArea->setGeometry(1, 1 + px(TitleHeight), contentSize.width(), contentSize.height());
}

void MediaOverviewView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (paintAnimation(painter)) {
        return;
    }
    painter.fillRect(rect(), Qt::white);
    painter.setPen(guiStyle().color(ColorSlot::Separator).color());
    if (UiFacade::instance()->mainWindowLayoutMode() == 0) {
        painter.drawLine(0, 0, 0, height());
    }
    painter.drawLine(0, m_titleRect.bottom() + 1, width(), m_titleRect.bottom() + 1);
}

} // namespace cvd::gui
