#include "gui/widgets/scrollbar.h"

#include "gui/widgets/controlsaccessibility.h"
#include "gui/widgets/scaledpx.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace cvd::gui {

namespace {

constexpr int FadeInMs = 250;
constexpr int FadeOutMs = 200;
constexpr int MinimumHandle = 24;

} // namespace

ScrollBar::ScrollBar(int orientation, QAbstractScrollArea* area, bool autoShow)
    : CVAnimatedWidget(area)
    , m_bar(orientation == Qt::Vertical ? area->verticalScrollBar() : area->horizontalScrollBar())
    , m_area(area)
    , m_orientation(orientation)
    , m_autoShow(autoShow)
    , m_hideTimer(this)
{
    installControlsAccessibility();
    setAccessibleName(orientation == Qt::Vertical ? tr("Vertical scroll bar") : tr("Horizontal scroll bar"));
    m_hideTimer.setInterval(HideDelayMs);
    m_hideTimer.setSingleShot(true);
    connect(&m_hideTimer, &QTimer::timeout, this, &ScrollBar::hideTimeout);
    connect(m_bar, &QScrollBar::valueChanged, this, &ScrollBar::onValueChanged, Qt::DirectConnection);
    connect(m_bar, &QScrollBar::rangeChanged, this, &ScrollBar::updateGeometry, Qt::DirectConnection);
    updateGeometry();
}

QScrollBar* ScrollBar::mirrored() const
{
    return m_bar;
}

bool ScrollBar::isHiddenOrFadingOut() const
{
    return isHidden() || animationState() == FadingOut;
}

void ScrollBar::reveal()
{
    if (m_bar && m_bar->maximum() > m_bar->minimum() && isHiddenOrFadingOut()) {
        showAnimated(QPixmap(), FadeInMs);
    }
    if (m_hideTimer.isActive()) {
        m_hideTimer.stop();
    }
}

void ScrollBar::hideNow()
{
    cancelAnimation();
    hide();
}

bool ScrollBar::isKeptShown() const
{
    return m_keptInSight && m_bar && m_bar->maximum() > m_bar->minimum();
}

void ScrollBar::setKeptInSight(bool on)
{
    m_keptInSight = on;
    updateGeometry();
}

void ScrollBar::fadeOut()
{
    if (isVisible() && !isKeptShown()) {
        hideAnimated(FadeOutMs);
    }
}

void ScrollBar::hideTimeout()
{
    if (isVisible() && !isKeptShown() && !m_area->testAttribute(Qt::WA_UnderMouse)) {
        hideAnimated(FadeOutMs);
    }
}

void ScrollBar::updateGeometry()
{
    if (!m_bar) {
        return;
    }
    const int range = m_bar->maximum() - m_bar->minimum();
    if (range <= 0) {
        m_ratio = 1.0;
        m_handle = QRect();
        if (isVisible()) {
            hideNow();
        }
        return;
    }
    m_ratio = double(height()) / double(range + m_bar->pageStep());
    int handleHeight = int(m_bar->pageStep() * m_ratio);
    if (handleHeight < px(MinimumHandle)) {
        handleHeight = px(MinimumHandle);
        m_ratio = double(height() - handleHeight) / double(range);
    }
    if (m_ratio <= 0.0) {
        // No room to move the least handle: it fills the bar, which then cannot scroll.
        m_ratio = 0.0;
        handleHeight = height();
    }
    m_track = QRect(0, 0, width(), height());
    m_handle = QRect(0, int(m_bar->value() * m_ratio), width(), handleHeight);
    if (m_autoShow || m_keptInSight) {
        if (m_area->isVisible() && isHiddenOrFadingOut()) {
            showAnimated(QPixmap(), FadeInMs);
        }
        m_hideTimer.start();
    }
    update();
}

void ScrollBar::onValueChanged(int value)
{
    m_handle.moveTop(int(value * m_ratio));
    update();
    QAccessibleValueChangeEvent changed(this, value);
    QAccessible::updateAccessibility(&changed);
}

void ScrollBar::resizeEvent(QResizeEvent* event)
{
    CVAnimatedWidget::resizeEvent(event);
    updateGeometry();
    if (m_bar) {
        m_handle.moveTop(int(m_bar->value() * m_ratio));
    }
    update();
}

void ScrollBar::mousePressEvent(QMouseEvent* event)
{
    if (!m_bar || m_ratio <= 0.0) {
        return;
    }
    m_pressPos = event->globalPosition().toPoint();
    const QPoint local = event->position().toPoint();
    if (m_handle.contains(local)) {
        m_pressValue = m_bar->value();
    } else {
        const int v = int((local.y() - m_handle.height() / 2) / m_ratio);
        m_pressValue = qBound(0, v, m_bar->maximum());
        m_bar->setValue(m_pressValue);
    }
    m_dragging = true;
}

void ScrollBar::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging || !m_bar || m_ratio <= 0.0) {
        return;
    }
    const int dy = event->globalPosition().toPoint().y() - m_pressPos.y();
    m_bar->setValue(int(dy / m_ratio + m_pressValue));
}

void ScrollBar::mouseReleaseEvent(QMouseEvent*)
{
    m_dragging = false;
}

void ScrollBar::enterEvent(QEnterEvent*)
{
    update();
    emit mouseEntered();
}

void ScrollBar::leaveEvent(QEvent*)
{
    update();
    emit mouseLeft();
}

void ScrollBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (paintAnimation(painter)) {
        return;
    }
    if (m_orientation != Qt::Vertical || qobject_cast<QAbstractScrollArea*>(parentWidget()) == nullptr ||
        m_handle.isEmpty()) {
        return;
    }
    const bool over = underMouse();
    const int inset = px(2);
    const int radius = px(2);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, over ? 30 : 20));
    painter.drawRoundedRect(m_track.adjusted(inset, inset, -inset, -inset), radius, radius);
    painter.setBrush(QColor(0, 0, 0, over ? 82 : 64));
    painter.drawRoundedRect(m_handle.adjusted(inset, inset, -inset, -inset), radius, radius);
}

} // namespace cvd::gui
