/*
 * Paints the title strip with its logo and passes mouse input on to the floating window it sits
 * in, which does the moving, closing and maximizing. Button positions depend on the strip's size
 * and on m_noClose, so the constructor, setNoClose and resizeEvent all end in layoutButtons.
 */
#include "gui/widgets/floating/cvfloatingwindowheader.h"

#include "gui/style/guistyle.h"
#include "gui/widgets/floating/cvfloatingwindow.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/scaledpx.h"

#include <QMouseEvent>
#include <QPainter>

namespace cvd::gui {

namespace {

IconButton* makeButton(QWidget* parent, IconSlot iconSlot, const QString& name)
{
    auto* button =
        new IconButton(parent, guiStyle().iconOrEmpty(iconSlot), px(22),
                       guiStyle().color(ColorSlot::TitleBarButton), 0, guiStyle().color(ColorSlot::Accent));
    button->setTint(true, guiStyle().color(ColorSlot::TitleBarBackground), 0.85f);
    button->setAccessibleName(name);
    return button;
}

} // namespace

CVFloatingWindowHeader::CVFloatingWindowHeader(CVFloatingWindow* window, bool noClose,
                                               bool closeOnDoubleClick)
    : CVWidget(window)
    , m_window(window)
    , m_noClose(noClose)
    , m_closeOnDoubleClick(closeOnDoubleClick)
    , m_closeButton(makeButton(this, IconSlot::CloseWindow, tr("Close")))
    , m_maximizeButton(makeButton(this, IconSlot::FullScreen, tr("Maximize")))
{
    m_closeButton->setVisible(!noClose);
    connect(m_closeButton, &AbstractButton::clicked, m_window, &QWidget::close);
    // The XOR flips just the maximized bit, so one button both maximizes and restores while the
    // other state flags stay as they are.
    connect(m_maximizeButton, &AbstractButton::clicked, this,
            [this] { m_window->setWindowState(m_window->windowState() ^ Qt::WindowMaximized); });
    layoutButtons();
}

void CVFloatingWindowHeader::setNoClose(bool noClose)
{
    m_noClose = noClose;
    m_closeButton->setVisible(!noClose);
    layoutButtons();
}

void CVFloatingWindowHeader::layoutButtons()
{
    const int y = (height() - m_closeButton->height()) / 2;
    int x = width() - px(6) - px(22);
    // A hidden close button gives up its slot. With px(22) = 22 and px(6) = 6 in a strip 300 wide,
    // close sits at x 272 and maximize at 244; without close, maximize moves to 272.
    if (!m_noClose) {
        m_closeButton->move(x, y);
        x -= px(22) + px(6);
    }
    m_maximizeButton->move(x, y);
}

void CVFloatingWindowHeader::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), guiStyle().color(ColorSlot::TitleBarBackground).color());
    if (const StylePixmap* logo = guiStyle().icon(IconSlot::TitleBarLogo);
        logo != nullptr && !logo->isNull()) {
        painter.drawPixmap(px(8), (height() - logo->height()) / 2, logo->pixmap());
    }
}

void CVFloatingWindowHeader::resizeEvent(QResizeEvent*)
{
    layoutButtons();
}

void CVFloatingWindowHeader::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_window->startSystemAction(CVFloatingWindow::Caption);
    }
}

// Qt's default handler would forward the second press to mousePressEvent and start another move;
// this override does not call it.
void CVFloatingWindowHeader::mouseDoubleClickEvent(QMouseEvent*)
{
    if (m_closeOnDoubleClick) {
        m_window->close();
    }
}

} // namespace cvd::gui
