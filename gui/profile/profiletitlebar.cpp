#include "gui/profile/profiletitlebar.h"

#include "gui/screens/abstractview.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/scaledpx.h"

#include <QMouseEvent>
#include <QPainter>

namespace cvd::gui {

ProfileTitlebar::ProfileTitlebar(AbstractView* view)
    : CVWidget(view)
    , base::ContextMember(view->context())
    , m_backButton(new IconButton(this, guiStyle().iconOrEmpty(IconSlot::TitleBarBack), px(40),
                                  StyleColor(Qt::white), 0, StyleColor(Qt::white)))
    , m_actionsButton(new IconButton(this, guiStyle().iconOrEmpty(IconSlot::ThreeDots), px(40),
                                     StyleColor(Qt::white), 0, StyleColor(Qt::white)))
{
    m_backButton->setAccessibleName(tr("Back"));
    m_actionsButton->setAccessibleName(tr("Actions"));
    m_backButton->resize(m_backButton->sizeHint());
    m_actionsButton->resize(m_actionsButton->sizeHint());
    connect(m_backButton, &AbstractButton::clicked, this, &ProfileTitlebar::backClicked);
    connect(m_actionsButton, &AbstractButton::clicked, this, &ProfileTitlebar::actionsClicked);
    setCursor(Qt::PointingHandCursor);
}

void ProfileTitlebar::setTitle(const QString& title)
{
    m_title = title;
    setAccessibleName(title);
    placeButtons();
    update();
}

QRect ProfileTitlebar::titleRect() const
{
    return rect().adjusted(m_backButton->width() + px(16), 0, -(m_actionsButton->width() - px(8)), -px(2));
}

void ProfileTitlebar::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
}

void ProfileTitlebar::mouseReleaseEvent(QMouseEvent* event)
{
    const bool pressed = m_pressed;
    m_pressed = false;
    if (pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit backClicked();
    }
}

void ProfileTitlebar::resizeEvent(QResizeEvent*)
{
    placeButtons();
}

void ProfileTitlebar::placeButtons()
{
    const int inner = px(8);
    m_backButton->move(inner, (height() - m_backButton->height()) / 2);
    m_actionsButton->move(width() - inner - m_actionsButton->width(),
                          (height() - m_actionsButton->height()) / 2);
}

void ProfileTitlebar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (m_title.isEmpty()) {
        return;
    }
    const StyleFont font(px(20), 0, 0);
    painter.setFont(font->font);
    painter.setPen(Qt::black);
    painter.drawText(titleRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_title);
}

} // namespace cvd::gui
