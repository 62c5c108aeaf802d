/*
 * Dims its parent and shows one dialog at a time above it, or a short text. showDialog() wraps a
 * dialog in a holder and activates it, while an unfinished one before it waits at the front of
 * m_waiting, so dialogs return newest first. When the open holder is finished and hidden,
 * eventFilter() disposes of it and either activates the next or fades the layer out. The end of
 * that fade closes the layer, and closeEvent() drops all dialogs and emits closed.
 */
#include "gui/screens/overlaylayer.h"

#include "gui/style/guistyle.h"
#include "gui/widgets/dialog.h"
#include "gui/widgets/dialogholder.h"
#include "gui/widgets/scaledpx.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

namespace cvd::gui {

namespace {

constexpr int HolderFadeInMs = 250;
constexpr int HolderFadeOutMs = 200;
// The time for a full fade; a fade that starts partway takes its share of it.
constexpr float LayerFadeInMs = 200.0f;
constexpr float LayerFadeOutMs = 150.0f;

bool hosts(const DialogHolder* holder, const QString& dialogId)
{
    // A finished holder may still be fading out; it does not count, so the same dialog can be
    // opened again at once.
    return holder != nullptr && !holder->isFinished() && holder->dialog()->dialogId() == dialogId;
}

} // namespace

OverlayLayer::OverlayLayer(QWidget* parent, bool trackFocus)
    : CVWidget(parent)
    , m_opacity(0.0f, easeLinear, [this] { onOpacityChanged(); })
{
    setFocusPolicy(Qt::NoFocus);
    hide();
    m_opacity.setValue(0.0f);
    if (trackFocus) {
        connect(qApp, &QApplication::focusChanged, this,
                [this](QWidget*, QWidget* now) { onFocusChanged(now); });
    }
}

OverlayLayer::~OverlayLayer()
{
    if (m_open) {
        m_open->removeEventFilter(this);
    }
}

void OverlayLayer::onFocusChanged(QWidget* now)
{
    // A layer held out of sight (behind the lock screen) leaves the focus alone.
    if (m_open && isVisible() && (now == nullptr || !isAncestorOf(now)) && now != this) {
        m_open->setFocus(Qt::OtherFocusReason);
    }
}

bool OverlayLayer::hasDialog(const QString& dialogId) const
{
    // Dialogs without an id are never taken for duplicates of each other.
    if (dialogId.isEmpty()) {
        return false;
    }
    if (hosts(m_open, dialogId)) {
        return true;
    }
    return std::any_of(
        m_waiting.cbegin(), m_waiting.cend(),
        [&dialogId](const QPointer<DialogHolder>& waiting) { return hosts(waiting, dialogId); });
}

// Takes over the dialog in every case: one whose id is already hosted is deleted unshown, so the
// caller must not use its pointer afterwards. With OtherDialogs::Closed the others go first and no
// such test is made.
void OverlayLayer::showDialog(Dialog* dialog, OutsideClick outsideClick, OtherDialogs otherDialogs)
{
    if (otherDialogs == OtherDialogs::Closed) {
        closeAll();
    } else if (hasDialog(dialog->dialogId())) {
        raise();
        dialog->deleteLater();
        return;
    }
    if (DialogHolder* previous = m_open) {
        // Letting go of the holder before it is closed or hidden keeps eventFilter() from taking
        // this for the end of the dialog and activating a waiting one.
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
    m_outsideClick = outsideClick;
    dialog->onShown();
    activate(new DialogHolder(dialog, this));
    fadeIn();
}

void OverlayLayer::activate(DialogHolder* holder)
{
    m_open = holder;
    holder->installEventFilter(this);
    // A holder that waited has missed the layer's resizes, since resizeEvent() updates the open
    // one alone.
    holder->updateGeometry();
    // A holder is activated again when it returns from waiting; without the unique connection
    // onDialogFinished() would then run twice.
    connect(holder, &DialogHolder::finished, this, &OverlayLayer::onDialogFinished, Qt::UniqueConnection);
    holder->showAnimated(QPixmap(), HolderFadeInMs);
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
    // The list is emptied before the loop, so code that runs during a close() finds no waiting
    // dialogs. The pointers are tested because a holder may have been destroyed elsewhere.
    for (const QPointer<DialogHolder>& waiting : std::exchange(m_waiting, {})) {
        if (waiting) {
            waiting->removeEventFilter(this);
            waiting->close();
            delete waiting.data();
        }
    }
}

void OverlayLayer::setText(const QString& text)
{
    closeAll();
    m_text = text;
    fadeIn();
}

// The open holder is only faded here, and its hide event lets eventFilter() finish the job. A
// waiting one is out of sight and goes at once.
void OverlayLayer::onDialogFinished()
{
    auto* holder = qobject_cast<DialogHolder*>(sender());
    if (holder == nullptr) {
        return;
    }
    if (holder == m_open) {
        holder->hideAnimated(HolderFadeOutMs);
        return;
    }
    if (m_waiting.removeAll(holder) > 0) {
        holder->removeEventFilter(this);
        holder->hide();
        holder->deleteLater();
    }
}

bool OverlayLayer::eventFilter(QObject* watched, QEvent* event)
{
    DialogHolder* open = m_open;
    // Only a finished dialog ends here: a hide of the whole window (minimising) hides the open
    // dialog too, and that one stays.
    const bool ended = watched == open && open->isFinished() &&
                       (event->type() == QEvent::Hide || event->type() == QEvent::Close);
    if (ended) {
        m_open = nullptr;
        open->removeEventFilter(this);
        open->close();
        // The holder is still in the middle of delivering this event, so it must not be deleted
        // directly.
        open->deleteLater();
        // Holders destroyed while waiting leave null pointers; clearing the leading ones is
        // enough, as only the first entry is taken.
        while (!m_waiting.isEmpty() && m_waiting.first().isNull()) {
            m_waiting.removeFirst();
        }
        if (m_waiting.isEmpty()) {
            fadeOut();
        } else {
            activate(m_waiting.takeFirst());
        }
    }
    return CVWidget::eventFilter(watched, event);
}

void OverlayLayer::fadeIn()
{
    // A fade-out still running would close the layer with the dialog just shown: it is turned
    // back into a fade-in.
    if (isHidden() || m_fadeState == FadingOut) {
        if (m_fadeState != FadingIn) {
            const float current = m_opacity.value();
            // Continues from the present opacity: at 0.25 the remaining 0.75 takes 150 ms.
            m_opacity.animate(current, 1.0f, qint64((1.0f - current) * LayerFadeInMs));
            m_fadeState = FadingIn;
        }
        show();
    }
    raise();
    update();
}

void OverlayLayer::fadeOut()
{
    if (m_fadeState == FadingOut) {
        return;
    }
    const float current = m_opacity.value();
    m_fadeState = FadingOut;
    // From an opacity of 0.5 this takes 75 ms.
    m_opacity.animate(current, 0.0f, qint64(current * LayerFadeOutMs));
}

void OverlayLayer::onOpacityChanged()
{
    if (m_opacity.isFinished()) {
        const bool fadedOut = m_fadeState == FadingOut;
        m_fadeState = Idle;
        if (fadedOut) {
            close();
        }
    }
    update();
}

void OverlayLayer::closeEvent(QCloseEvent* event)
{
    // With the state Idle first, an onOpacityChanged() caused by the next line cannot call close()
    // again.
    m_fadeState = Idle;
    m_opacity.setValue(m_opacity.value());
    closeAll();
    CVWidget::closeEvent(event);
    emit closed();
}

void OverlayLayer::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_outsideClick != OutsideClick::Closes) {
        return;
    }
    // With only a text showing, a click anywhere on the layer dismisses it.
    if (!m_open) {
        fadeOut();
        return;
    }
    // Clicks during the holder's animation are ignored. The holder is a child of the layer, so its
    // geometry and the click share the same coordinates.
    if (!m_open->dialog()->testFlags(Dialog::NotDismissable) && m_open->isIdle() &&
        !m_open->geometry().contains(event->position().toPoint())) {
        m_open->cancel();
    }
}

void OverlayLayer::resizeEvent(QResizeEvent*)
{
    if (m_open) {
        m_open->updateGeometry();
    }
}

void OverlayLayer::showEvent(QShowEvent*)
{
    // While the layer was hidden onFocusChanged() left the focus alone, so the dialog gets it back
    // here.
    if (m_open) {
        m_open->setFocus(Qt::OtherFocusReason);
    }
}

void OverlayLayer::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setOpacity(qreal(m_opacity.value()));
    painter.fillRect(event->rect(), guiStyle().color(ColorSlot::OverlayDim).brush());
    if (m_text.isEmpty()) {
        return;
    }
    const StyleFont font(px(14), 0, 0);
    painter.setFont(font->font);
    QRect box = font->metrics.boundingRect(m_text).adjusted(-px(12), -px(8), px(12), px(8));
    // The bounding rectangle starts relative to the text's baseline; only its padded size matters,
    // and this sets the real position.
    box.moveCenter(rect().center());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 72));
    painter.drawRoundedRect(box, px(4), px(4));
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter, m_text);
}

} // namespace cvd::gui
