/*
 * Draws and runs the strip at the top of the main window: background, product name, logo and
 * window buttons. resizeEvent works out the logo's rectangle, which painting, hit testing and the
 * about-box click then share. Moves and presses are looked at here and then ignored, so that they
 * travel on to the window. onWindowStateChanged and setLayoutMode keep the buttons' icons and
 * spoken names in step with the window.
 */
#include "gui/screens/titlebar.h"

#include "gui/screens/mainwindow.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/scaledpx.h"

#include <QMouseEvent>
#include <QPainter>

namespace cvd::gui {

namespace {

constexpr int ButtonSize = 22;
constexpr int SpinMs = 800;
// Counted in quarter turns: paintEvent multiplies the value by 90, so 7 comes to 630 degrees.
constexpr short SpinTurns = 7;

} // namespace

TitleBar::TitleBar(MainWindow* window)
    : CVWidget(window)
    , m_window(window)
    , m_spin(short(0), easeLinear, [this] { update(); })
    , m_layoutMode(makeButton(IconSlot::CompactMode))
    , m_minimize(makeButton(IconSlot::MinimizeWindow))
    , m_maximize(makeButton(IconSlot::FullScreen))
    , m_close(makeButton(IconSlot::CloseWindow))
{
    m_minimize->setAccessibleName(tr("Minimize"));
    m_layoutMode->setAccessibleName(tr("Compact mode"));
    m_maximize->setAccessibleName(tr("Maximize"));
    m_close->setAccessibleName(tr("Close"));
    connect(m_minimize, SIGNAL(clicked()), this, SLOT(onMinimized()));
    connect(m_layoutMode, SIGNAL(clicked()), window, SLOT(changeLayoutMode()));
    connect(m_maximize, SIGNAL(clicked()), this, SLOT(onMaximized()));
    connect(m_close, SIGNAL(clicked()), this, SLOT(onClose()));
    // Without tracking, Qt sends moves only while a button is held, and hovering would not spin
    // the logo.
    setMouseTracking(true);
}

IconButton* TitleBar::makeButton(IconSlot iconSlot)
{
    auto* button = new IconButton(this, guiStyle().iconOrEmpty(iconSlot), px(ButtonSize),
                                  guiStyle().color(ColorSlot::TitleBarMint), 0,
                                  guiStyle().color(ColorSlot::TitleBarMint).lighter(150));
    button->setTint(true, guiStyle().color(ColorSlot::Accent), 0.85f);
    button->resize(button->sizeHint());
    return button;
}

bool TitleBar::isDragArea(const QPoint& point) const
{
    return childAt(point) == nullptr && !m_logoRect.contains(point);
}

void TitleBar::onWindowStateChanged(Qt::WindowStates state)
{
    const bool maximized = state.testFlag(Qt::WindowMaximized);
    // This button is the leftmost of the four, so hiding it leaves no gap between the others.
    m_layoutMode->setVisible(!maximized);
    m_maximize->setIcons(guiStyle().iconOrEmpty(maximized ? IconSlot::DoubleWindow : IconSlot::FullScreen),
                         StylePixmap());
    m_maximize->setAccessibleName(maximized ? tr("Restore") : tr("Maximize"));
}

void TitleBar::setLayoutMode(int mode)
{
    m_layoutMode->setIcons(
        guiStyle().iconOrEmpty(mode != 0 ? IconSlot::CompactModeAlt : IconSlot::CompactMode), StylePixmap());
    m_layoutMode->setAccessibleName(mode != 0 ? tr("Wide mode") : tr("Compact mode"));
}

void TitleBar::onMinimized()
{
    m_window->showMinimized();
}

void TitleBar::onMaximized()
{
    if (m_window->isMaximized()) {
        m_window->showNormal();
    } else {
        m_window->showMaximized();
    }
}

void TitleBar::onClose()
{
    m_window->close();
}

void TitleBar::resizeEvent(QResizeEvent*)
{
    const QSize logo = guiStyle().iconOrEmpty(IconSlot::TitleBarLogo).rect().size();
    m_logoRect = QRect(QPoint(px(8), (height() - logo.height()) / 2), logo);
    // If px() leaves numbers as they are and the bar is 400 wide, x0 is 372 and the buttons start
    // at 372, 350, 328 and 306, going left from close.
    const int x0 = width() - (px(6) + px(ButtonSize));
    const auto centred = [this](const QWidget* button) { return (height() - button->height()) / 2; };
    m_close->move(x0, centred(m_close));
    m_maximize->move(x0 - px(ButtonSize), centred(m_maximize));
    m_minimize->move(x0 - 2 * px(ButtonSize), centred(m_minimize) + px(4));
    m_layoutMode->move(x0 - 3 * px(ButtonSize), centred(m_layoutMode));
}

void TitleBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), guiStyle().color(ColorSlot::Accent).color());
    painter.setFont(StyleFont(px(10), 0, 0)->font);
    painter.setPen(guiStyle().color(ColorSlot::TitleBarMint).color());
    QRect text = rect();
    // QRect::right() is the last column inside the logo, so the 1 steps past it before the gap is
    // added.
    text.setLeft(m_logoRect.right() + 1 + px(8));
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Corvani").toUpper());
    const StylePixmap& logo = guiStyle().iconOrEmpty(IconSlot::TitleBarLogo);
    if (logo.isNull()) {
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The painter rotates about its origin, so the origin goes to the logo's centre and back
    // again; otherwise the logo would swing round the bar's corner. QRectF keeps the half pixel
    // that QRect::center() would round away.
    painter.translate(QRectF(m_logoRect).center());
    painter.rotate(m_spin.value() * 90.0);
    painter.translate(-QRectF(m_logoRect).center());
    painter.drawPixmap(m_logoRect.topLeft(), logo.pixmap());
}

void TitleBar::mouseMoveEvent(QMouseEvent* event)
{
    // Moves arrive in a stream; one that comes during a spin must not start it again from 0.
    if (m_logoRect.contains(event->position().toPoint()) && m_spin.isFinished()) {
        m_spin.animate(0, SpinTurns, SpinMs, true);
    }
    event->ignore();
    update();
}

void TitleBar::mousePressEvent(QMouseEvent* event)
{
    m_logoPressed = m_logoRect.contains(event->position().toPoint());
    event->ignore();
}

void TitleBar::mouseReleaseEvent(QMouseEvent* event)
{
    // A click has to begin and end on the logo, so dragging onto it or off it opens nothing.
    const bool onLogo = m_logoPressed && m_logoRect.contains(event->position().toPoint());
    m_logoPressed = false;
    if (onLogo) {
        emit m_window->aboutRequested(OutsideClick::Ignored);
    }
}

void TitleBar::leaveEvent(QEvent*)
{
    m_spin.setValue(0);
    update();
}

} // namespace cvd::gui
