#include "gui/widgets/cvanimatedwidget.h"

#include <QApplication>
#include <QPainter>

namespace cvd::gui {

CVAnimatedWidget::CVAnimatedWidget(QWidget* parent)
    : CVWidget(parent)
    , m_opacity(easeLinear, [this] { onOpacityChanged(); })
    , m_slideOffset(easeOutCircular, [this] { onSlideOffsetChanged(); })
{
    m_opacity.setValue(0.0f);
}

QPixmap CVAnimatedWidget::snapshot()
{
    QPixmap picture(size());
    picture.fill(Qt::transparent);
    render(&picture, QPoint(0, 0), QRegion(),
           QWidget::DrawWindowBackground | QWidget::DrawChildren | QWidget::IgnoreMask);
    return picture;
}

void CVAnimatedWidget::showAnimated(const QPixmap& background, int durationMs)
{
    if (m_animationState == FadingIn) {
        return;
    }
    if (m_animationState == Idle) {
        m_opacity.setValue(0.0f);
    }
    m_animationState = Idle;
    showChildren();
    m_background = background;
    m_snapshot = snapshot();
    hideChildren();
    m_opacity.animate(m_opacity.value(), 1.0f, durationMs);
    m_animationState = FadingIn;
    show();
}

void CVAnimatedWidget::hideAnimated(int durationMs)
{
    if (m_animationState == FadingOut) {
        return;
    }
    if (m_animationState == Idle) {
        m_opacity.setValue(1.0f);
    }
    m_animationState = Idle;
    m_snapshot = snapshot();
    hideChildren();
    m_opacity.animate(m_opacity.value(), 0.0f, durationMs);
    m_animationState = FadingOut;
}

void CVAnimatedWidget::slideTo(const QPixmap& previous, int direction, int durationMs)
{
    if (previous.isNull()) {
        show();
        return;
    }
    showChildren();
    const QPixmap next = snapshot();
    hideChildren();
    const int w = width();
    const int h = height();
    const bool horizontal = direction == FromLeft || direction == FromRight;
    m_snapshot = QPixmap(horizontal ? QSize(2 * w, h) : QSize(w, 2 * h));
    m_snapshot.fill(Qt::transparent);
    int from = 0;
    int to = 0;
    {
        QPainter painter(&m_snapshot);
        switch (direction) {
        case FromRight:
            painter.drawPixmap(0, 0, previous);
            painter.drawPixmap(w, 0, next);
            to = -w;
            break;
        case FromLeft:
            painter.drawPixmap(0, 0, next);
            painter.drawPixmap(w, 0, previous);
            from = -w;
            break;
        case FromTop:
            painter.drawPixmap(0, 0, next);
            painter.drawPixmap(0, h, previous);
            from = -h;
            break;
        default:
            painter.drawPixmap(0, 0, previous);
            painter.drawPixmap(0, h, next);
            to = -h;
            break;
        }
    }
    m_animationState = horizontal ? SlidingHorizontally : SlidingVertically;
    m_slideOffset.animate(from, to, durationMs);
    show();
}

bool CVAnimatedWidget::paintAnimation(QPainter& painter)
{
    switch (m_animationState) {
    case Idle:
        return false;
    case FadingIn:
    case FadingOut:
        if (!m_background.isNull()) {
            painter.drawPixmap(rect(), m_background);
        }
        painter.setOpacity(qreal(m_opacity.value()));
        painter.drawPixmap((width() - m_snapshot.width()) / 2, (height() - m_snapshot.height()) / 2,
                           m_snapshot);
        return true;
    case SlidingHorizontally:
        painter.drawPixmap(m_slideOffset.value(), 0, m_snapshot);
        return true;
    default:
        painter.drawPixmap(0, m_slideOffset.value(), m_snapshot);
        return true;
    }
}

void CVAnimatedWidget::cancelAnimation()
{
    m_opacity.stop();
    m_slideOffset.stop();
    m_animationState = Idle;
    m_snapshot = QPixmap();
    m_background = QPixmap();
}

void CVAnimatedWidget::hideChildren()
{
    const QList<QWidget*> children = findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        child->hide();
    }
}

void CVAnimatedWidget::showChildren()
{
    const QList<QWidget*> children = findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        child->show();
    }
}

void CVAnimatedWidget::onAnimationFinished(int) {}

void CVAnimatedWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintAnimation(painter);
}

void CVAnimatedWidget::hideEvent(QHideEvent* event)
{
    CVWidget::hideEvent(event);
    m_opacity.setValue(0.0f);
}

void CVAnimatedWidget::onOpacityChanged()
{
    if (m_animationState != FadingIn && m_animationState != FadingOut) {
        return;
    }
    update();
    if (m_opacity.isFinished()) {
        finishAnimation();
    }
}

void CVAnimatedWidget::onSlideOffsetChanged()
{
    if (m_animationState != SlidingHorizontally && m_animationState != SlidingVertically) {
        return;
    }
    update();
    if (m_slideOffset.isFinished()) {
        finishAnimation();
    }
}

void CVAnimatedWidget::finishAnimation()
{
    const int kind = m_animationState;
    m_animationState = Idle;
    m_snapshot = QPixmap();
    m_background = QPixmap();
    if (kind == FadingOut) {
        hide();
    } else {
        showChildren();
        // The focus given while the children were hidden stopped here: it goes on to them now.
        if (QApplication::focusWidget() == this && focusProxy() != nullptr) {
            setFocus(Qt::OtherFocusReason);
        }
    }
    onAnimationFinished(kind);
}

} // namespace cvd::gui
