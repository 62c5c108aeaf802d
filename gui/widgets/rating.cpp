#include "gui/widgets/rating.h"

#include "gui/style/guistyle.h"
#include "gui/style/stylepixmap.h"
#include "gui/widgets/controlsaccessibility.h"
#include "gui/widgets/scaledpx.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace cvd::gui {

Rating::Rating(QWidget* parent, int maxStars, const StylePixmap* star, const StyleColor& fillColor,
               const StyleColor& backgroundColor, const StyleFont& font, int spacing, int padding, int flags)
    : CVWidget(parent)
    , m_maxStars(maxStars)
    , m_fillColor(fillColor)
    , m_backgroundColor(backgroundColor)
    , m_font(font)
    , m_spacing(spacing)
    , m_padding(padding)
    , m_flags(flags)
{
    const QSize starSize = star != nullptr ? QSize(star->width(), star->height()) : QSize();
    m_starMask = QImage(starSize, QImage::Format_ARGB32);
    m_starMask.fill(backgroundColor.color());
    if (star != nullptr && !star->isNull()) {
        QPainter painter(&m_starMask);
        painter.setCompositionMode(QPainter::CompositionMode_Xor);
        painter.drawPixmap(0, 0, star->pixmap());
    }
    if (flags & Interactive) {
        setAttribute(Qt::WA_MouseTracking);
        setFocusPolicy(Qt::TabFocus);
    }
    installControlsAccessibility();
    updateSize();
}

QString Rating::valueText(float value)
{
    const int precision = int(value * 1000) % 1000 > 50 ? 1 : 0;
    return QString::number(value, 'f', precision);
}

QString Rating::countText(int count)
{
    if (count < 1000) {
        return QStringLiteral("(%1)").arg(count);
    }
    if (count > 999999) {
        const int precision = count % 1000000 > 50000 ? 1 : 0;
        return QStringLiteral("(%1M)").arg(QString::number(float(count) / 1e6f, 'f', precision));
    }
    const int precision = count % 1000 > 50 ? 1 : 0;
    return QStringLiteral("(%1K)").arg(QString::number(float(count) / 1e3f, 'f', precision));
}

QString Rating::valueText() const
{
    return (m_flags & ShowValue) ? valueText(m_value) : QString();
}

QString Rating::countText() const
{
    return (m_flags & ShowCount) ? countText(m_count) : QString();
}

int Rating::textAdvance(const QString& text) const
{
    return text.isEmpty() || m_font.isNull() ? 0 : m_font->metrics.horizontalAdvance(text);
}

void Rating::updateSize()
{
    const int w = textAdvance(valueText()) + (m_starMask.width() + m_spacing) * m_maxStars +
                  (m_spacing / 2) * 2 + 2 * m_padding + textAdvance(countText());
    resize(w, m_starMask.height() + 2 * m_padding);
}

void Rating::setValue(float value)
{
    m_value = value;
    update();
    QAccessibleValueChangeEvent event(this, value);
    QAccessible::updateAccessibility(&event);
}

void Rating::setCount(int count)
{
    if (count != m_count) {
        m_count = count;
        updateSize();
    }
}

void Rating::setSpacing(int spacing)
{
    if (spacing != m_spacing) {
        m_spacing = spacing;
        updateSize();
    }
}

void Rating::enterEvent(QEnterEvent*)
{
    if (isInteractive()) {
        m_hovering = true;
    }
}

void Rating::leaveEvent(QEvent*)
{
    if (isInteractive()) {
        m_hovering = false;
        update();
    }
}

void Rating::mouseMoveEvent(QMouseEvent* event)
{
    if (!isInteractive() || !m_hovering || width() == 0) {
        return;
    }
    const float c = float(m_maxStars) * float(event->position().x()) / float(width());
    const float chosen = m_step > 0.0f ? float(int(c / m_step) + 1) * m_step : c;
    // A pointer held down past either edge still chooses a value the stars can show.
    m_hoverValue = std::clamp(chosen, m_step > 0.0f ? m_step : 0.0f, float(m_maxStars));
    update();
}

void Rating::mouseReleaseEvent(QMouseEvent*)
{
    if (isInteractive() && m_hovering) {
        m_hovering = false;
        setValue(m_hoverValue);
    }
    update();
}

void Rating::keyPressEvent(QKeyEvent* event)
{
    const float step = m_step > 0.0f ? m_step : 1.0f;
    const float lowest = m_step > 0.0f ? m_step : 0.0f;
    float target = m_value;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down:
        target -= step;
        break;
    case Qt::Key_Right:
    case Qt::Key_Up:
        target += step;
        break;
    case Qt::Key_Home:
        target = lowest;
        break;
    case Qt::Key_End:
        target = float(m_maxStars);
        break;
    default:
        CVWidget::keyPressEvent(event);
        return;
    }
    if (!isInteractive()) {
        CVWidget::keyPressEvent(event);
        return;
    }
    if (const float chosen = std::clamp(target, lowest, float(m_maxStars)); chosen != m_value) {
        setValue(chosen);
    }
    event->accept();
}

void Rating::focusInEvent(QFocusEvent* event)
{
    CVWidget::focusInEvent(event);
    update();
}

void Rating::focusOutEvent(QFocusEvent* event)
{
    CVWidget::focusOutEvent(event);
    update();
}

void Rating::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_backgroundColor.color());
    const QRect inner = rect().adjusted(m_padding, m_padding, -m_padding, -m_padding);
    const QString value = valueText();
    const QString count = countText();
    const int valueWidth = textAdvance(value);
    const int countWidth = textAdvance(count);
    if (!m_font.isNull()) {
        painter.setPen(guiStyle().color(ColorSlot::DarkGreyText).pen());
        painter.setFont(m_font->font);
        const int baseline = (inner.height() + m_font->ascent) / 2 + inner.y();
        painter.drawText(inner.x(), baseline, value);
        painter.drawText(inner.x() + inner.width() - countWidth, baseline, count);
    }
    const int half = m_spacing / 2;
    const QRect stars = inner.adjusted(valueWidth + half, 0, -countWidth - half, 0);
    const float v = m_hovering ? m_hoverValue : m_value;
    painter.setPen(Qt::NoPen);
    painter.fillRect(stars, guiStyle().color(ColorSlot::LightGreyBackground).brush());
    const int unfilled = int(std::lround((float(m_maxStars) - v) * float(stars.width()) / float(m_maxStars)));
    painter.fillRect(stars.adjusted(0, 0, -unfilled, 0),
                     m_hovering ? m_fillColor.lighter(120).color() : m_fillColor.color());
    const int starWidth = m_starMask.width();
    for (int i = 0; i < m_maxStars; ++i) {
        painter.drawImage(stars.x() + i * (starWidth + m_spacing) + half, stars.y(), m_starMask);
    }
    if (m_spacing > 0) {
        const QColor background = m_backgroundColor.color();
        painter.fillRect(stars.x(), stars.y(), half, stars.height(), background);
        for (int j = 1; j < m_maxStars; ++j) {
            painter.fillRect(stars.x() + (m_spacing + starWidth) * j + half - m_spacing, stars.y(), m_spacing,
                             stars.height(), background);
        }
        painter.fillRect(stars.x() + stars.width() - half - px(1), stars.y(), half + px(1), stars.height(),
                         background);
    }
    if (hasFocus()) {
        painter.setPen(QPen(m_fillColor.color(), px(1)));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

} // namespace cvd::gui
