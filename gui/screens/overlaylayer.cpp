#include "gui/screens/overlaylayer.h"

#include "gui/style/guistyle.h"
#include "gui/widgets/dialog.h"
#include "gui/widgets/dialogholder.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

namespace cvd::gui {

namespace {

constexpr int DimColor = 75;
constexpr int FadeInMs = 250;
constexpr int FadeOutMs = 200;

bool sameId(const DialogHolder* holder, const Dialog* dialog)
{
    return holder && !holder->isFinished() && holder->dialog()->dialogId() == dialog->dialogId();
}

} // namespace

OverlayLayer::OverlayLayer(QWidget* parent)
    : CVWidget(parent)
    , m_opacity(0.0f, easeLinear, [this] { onOpacityChanged(); })
{
    hide();
}

OverlayLayer::~OverlayLayer()
{
    if (m_open) {
        m_open->removeEventFilter(this);
    }
}

void OverlayLayer::showDialog(Dialog* dialog, bool closeOnOutsideClick, bool closeOthersFirst)
{
    if (closeOthersFirst) {
        closeAll();
    } else {
        bool duplicate = sameId(m_open, dialog);
        for (const QPointer<DialogHolder>& waiting : std::as_const(m_waiting)) {
            duplicate = duplicate || sameId(waiting, dialog);
        }
        if (duplicate) {
            raise();
            dialog->deleteLater();
            return;
        }
        if (DialogHolder* previous = m_open) {
            m_open = nullptr;
            previous->removeEventFilter(this);
            if (previous->isFinished()) {
                previous->close();
                previous->deleteLater();
            } else {
                previous->cancelAnimation();
                previous->hide();
                m_waiting.prepend(previous);
            }
        }
    }
    m_closeOnOutsideClick = closeOnOutsideClick;
    dialog->onShown();
    auto* holder = new DialogHolder(dialog, this);
    activate(holder);
    fadeIn();
}

void OverlayLayer::activate(DialogHolder* holder)
{
    m_open = holder;
    holder->installEventFilter(this);
    holder->updateGeometry();
    connect(holder, &DialogHolder::finished, this, &OverlayLayer::onDialogFinished, Qt::UniqueConnection);
    holder->showAnimated(QPixmap(), FadeInMs);
    holder->setFocus(Qt::OtherFocusReason);
}

void OverlayLayer::closeAll()
{
    if (DialogHolder* open = m_open) {
        m_open = nullptr;
        open->removeEventFilter(this);
        open->close();
        open->deleteLater();
    }
    for (const QPointer<DialogHolder>& waiting : std::exchange(m_waiting, {})) {
        if (waiting) {
            waiting->close();
            waiting->deleteLater();
        }
    }
}

void OverlayLayer::onDialogFinished()
{
    auto* holder = qobject_cast<DialogHolder*>(sender());
    if (holder == nullptr) {
        return;
    }
    if (holder == m_open) {
        holder->hideAnimated(FadeOutMs);
        return;
    }
    if (m_waiting.removeAll(holder) > 0) {
        holder->hide();
        holder->deleteLater();
    }
}

bool OverlayLayer::eventFilter(QObject* watched, QEvent* event)
{
    DialogHolder* open = m_open;
    const bool ended =
        event->type() == QEvent::Hide || (event->type() == QEvent::Close && open && open->isFinished());
    if (watched == open && ended) {
        m_open = nullptr;
        open->removeEventFilter(this);
        if (event->type() == QEvent::Hide) {
            open->close();
        }
        open->deleteLater();
        while (!m_waiting.isEmpty() && m_waiting.first().isNull()) {
            m_waiting.removeFirst();
        }
        if (!m_waiting.isEmpty()) {
            activate(m_waiting.takeFirst());
        } else {
            fadeOut();
        }
    }
    return CVWidget::eventFilter(watched, event);
}

void OverlayLayer::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_closeOnOutsideClick) {
        return;
    }
    if (!m_open) {
        fadeOut();
        return;
    }
    if (!m_open->dialog()->testFlags(Dialog::NotDismissable) && m_open->isIdle() &&
        !m_open->geometry().contains(event->position().toPoint())) {
        m_open->cancel();
    }
}

void OverlayLayer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setOpacity(qreal(m_opacity.value()));
    painter.fillRect(rect(), guiStyle().color(DimColor).brush());
}

void OverlayLayer::fadeIn()
{
    m_fadingOut = false;
    if (parentWidget()) {
        setGeometry(parentWidget()->rect());
    }
    show();
    raise();
    m_opacity.animate(m_opacity.value(), 1.0f, FadeInMs);
}

void OverlayLayer::fadeOut()
{
    m_fadingOut = true;
    m_opacity.animate(m_opacity.value(), 0.0f, FadeOutMs);
}

void OverlayLayer::onOpacityChanged()
{
    update();
    if (m_fadingOut && m_opacity.isFinished()) {
        m_fadingOut = false;
        hide();
    }
}

} // namespace cvd::gui
