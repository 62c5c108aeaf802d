#include "gui/media/screenshoteditwindow.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace cvd::gui {

namespace {

const QColor Shade(0, 0, 0, 96);
const QColor Frame(255, 255, 255);

} // namespace

ScreenshotEditWindow::ScreenshotEditWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setAccessibleName(tr("Screenshot"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::CrossCursor);
}

void ScreenshotEditWindow::setPixmap(const QPixmap& pixmap)
{
    m_pixmap = pixmap;
    m_selection = QRect();
    update();
}

QPixmap ScreenshotEditWindow::resultPixmap() const
{
    return m_selection.isEmpty() ? m_pixmap : m_pixmap.copy(m_selection);
}

QPoint ScreenshotEditWindow::toPicture(const QPoint& point) const
{
    if (width() <= 0 || height() <= 0) {
        return {};
    }
    const QSize picture = m_pixmap.deviceIndependentSize().toSize() * m_pixmap.devicePixelRatio();
    return QPoint(point.x() * picture.width() / width(), point.y() * picture.height() / height());
}

QRect ScreenshotEditWindow::toWidget(const QRect& area) const
{
    const QSize picture = m_pixmap.deviceIndependentSize().toSize() * m_pixmap.devicePixelRatio();
    if (picture.isEmpty()) {
        return {};
    }
    return QRect(area.x() * width() / picture.width(), area.y() * height() / picture.height(),
                 area.width() * width() / picture.width(), area.height() * height() / picture.height());
}

void ScreenshotEditWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(rect(), m_pixmap);
    if (m_selection.isEmpty()) {
        return;
    }
    const QRect chosen = toWidget(m_selection);
    QRegion outside(rect());
    outside -= chosen;
    painter.setClipRegion(outside);
    painter.fillRect(rect(), Shade);
    painter.setClipping(false);
    painter.setPen(Frame);
    painter.drawRect(chosen.adjusted(0, 0, -1, -1));
}

void ScreenshotEditWindow::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit accepted();
        return;
    case Qt::Key_Escape:
        emit canceled();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void ScreenshotEditWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        return;
    }
    m_dragging = true;
    m_dragStart = toPicture(event->position().toPoint());
    m_selection = QRect();
    update();
}

void ScreenshotEditWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging) {
        return;
    }
    // From corner to corner, the far corner itself left out.
    const QPoint end = toPicture(event->position().toPoint());
    const QRect area(QPoint(qMin(m_dragStart.x(), end.x()), qMin(m_dragStart.y(), end.y())),
                     QSize(qAbs(end.x() - m_dragStart.x()), qAbs(end.y() - m_dragStart.y())));
    m_selection = area & m_pixmap.rect();
    update();
}

void ScreenshotEditWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_dragging || event->button() != Qt::LeftButton) {
        return;
    }
    m_dragging = false;
    if (!m_selection.isEmpty()) {
        emit selected(m_selection);
    }
}

void ScreenshotEditWindow::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        emit accepted();
    }
}

} // namespace cvd::gui
