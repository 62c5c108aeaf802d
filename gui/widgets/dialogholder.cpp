#include "gui/widgets/dialogholder.h"

#include "gui/widgets/dialog.h"

#include <QKeyEvent>
#include <QPainter>

namespace cvd::gui {

namespace {

constexpr double MaxParentWidthShare = 0.85;

} // namespace

DialogHolder::DialogHolder(Dialog* dialog, QWidget* parent)
    : CVAnimatedWidget(parent)
    , CVWidgetShadowImpl(false)
    , m_dialog(dialog)
{
    m_dialog->m_holder = this;
    m_dialog->setParent(this);
    m_dialog->show();
    updateGeometry();
}

void DialogHolder::updateGeometry()
{
    const QWidget* parent = parentWidget();
    const int pw = parent ? parent->width() : 0;
    const int ph = parent ? parent->height() : 0;
    const DialogStyle& style = m_dialog->dialogStyle();
    const int s = shadowSize();
    const int m = s + style.horizontalPadding;
    const int limit = int(pw * MaxParentWidthShare);
    const int w = qMax(2 * m, qMin(m_dialog->contentWidth() + 2 * m, limit));
    const int top = s + style.verticalPadding;
    const int bottom = s + style.verticalPadding;
    const int h = qMin(m_dialog->minimumContentHeight(w - 2 * m, m) + top + bottom, ph);
    m_dialog->setGeometry(m, top, w - 2 * m, qMax(0, h - top - bottom));
    setGeometry((pw - w) / 2, (ph - h) / 2, w, h);
}

// A finished dialog is asked nothing more: a second Enter or an Escape during the fade-out
// would otherwise run its action again or announce a dismissal after the answer.
void DialogHolder::accept()
{
    if (m_finished || !m_dialog->validate()) {
        return;
    }
    if (m_dialog->apply()) {
        markFinished();
    }
}

void DialogHolder::cancel()
{
    if (m_finished || !m_dialog->canClose() || m_dialog->testFlags(Dialog::NotDismissable)) {
        return;
    }
    markFinished();
}

void DialogHolder::markFinished()
{
    if (m_finished) {
        return;
    }
    m_finished = true;
    emit finished();
}

void DialogHolder::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    switch (event->key()) {
    case Qt::Key_Escape:
        cancel();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_dialog->testFlags(Dialog::AcceptOnEnter)) {
            accept();
        }
        break;
    default:
        break;
    }
}

void DialogHolder::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!paintAnimation(painter)) {
        paintShadow(painter);
    }
}

void DialogHolder::resizeEvent(QResizeEvent*)
{
    updateShadow(rect(), m_dialog->dialogStyle().spacing);
}

void DialogHolder::onAnimationFinished(int kind)
{
    if (kind == FadingIn && isVisible()) {
        m_dialog->setFocus(Qt::OtherFocusReason);
        setFocusProxy(m_dialog);
    } else if (kind == FadingOut) {
        close();
    }
}

} // namespace cvd::gui
