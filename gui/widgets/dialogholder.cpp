/*
 * Frames a Dialog with shadow, title and buttons, and decides when it has ended. The constructor
 * links both objects, builds the children and calls refit(), which reads the texts, measures, and
 * then places the buttons. Buttons and keys lead to accept() or cancel(), and these, like
 * Dialog::finish(), end in markFinished(). That only sets a flag and emits finished(); the card
 * closes itself when a fade-out has ended.
 */
#include "gui/widgets/dialogholder.h"

#include "gui/style/guistyle.h"
#include "gui/style/scale.h"
#include "gui/widgets/dialog.h"
#include "gui/widgets/dialogaccessible.h"
#include "gui/widgets/flatbutton.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/label.h"

#include <QKeyEvent>
#include <QPainter>

namespace cvd::gui {

namespace {

// Limits the width that comes from the content; a wide button row may still exceed it.
constexpr double MaxParentWidthShare = 0.85;
constexpr int CloseIconSize = 22;
constexpr float CloseTintThreshold = 0.85f;

int scaled(Metric m)
{
    return guiStyle().metric(m);
}

FlatButton* makeButton(QWidget* parent, const QString& text, ColorSlot background)
{
    return new FlatButton(parent, text, guiStyle().color(background), scaled(Metric::DialogMargin20),
                          scaled(Metric::Spacing9), guiStyle().font(FontSlot::DialogButton), true);
}

} // namespace

DialogHolder::DialogHolder(Dialog* dialog, QWidget* parent)
    : CVAnimatedWidget(parent)
    , CVWidgetShadowImpl(false)
    , m_dialog(dialog)
{
    installDialogAccessibility();
    // From here on the dialog's own methods reach this card.
    m_dialog->m_holder = this;
    m_dialog->setParent(this);
    // setParent() hides a widget, so the dialog has to be shown again.
    m_dialog->show();

    m_titleLabel = new Label(this, QString(), guiStyle().font(FontSlot::Header));
    m_titleLabel->setColors(StyleColor(68, 85, 102), StyleColor());

    m_closeButton = new IconButton(
        this, *guiStyle().icon(IconSlot::CloseDialog), scaledSize(guiStyle().scale(), CloseIconSize),
        guiStyle().color(ColorSlot::BlueGrey), 0, guiStyle().color(ColorSlot::Accent));
    m_closeButton->setTint(true, StyleColor(), CloseTintThreshold);
    m_closeButton->setAccessibleName(tr("Close"));
    m_closeButton->hide();
    connect(m_closeButton, &AbstractButton::clicked, this, &DialogHolder::cancel);

    m_acceptButton = makeButton(this, m_dialog->acceptText(), ColorSlot::ButtonAccent);
    connect(m_acceptButton, &AbstractButton::clicked, this, &DialogHolder::accept);
    m_cancelButton = makeButton(this, m_dialog->cancelText(), ColorSlot::ButtonGrey);
    connect(m_cancelButton, &AbstractButton::clicked, this, &DialogHolder::cancel);

    applyVisibility();
    refit();
}

// An empty text hides its label or button. The close button comes with a title, or without one if
// CloseButtonAlways is set.
void DialogHolder::applyVisibility()
{
    const bool hasTitle = !m_dialog->title().isEmpty();
    m_titleLabel->setVisible(hasTitle);
    m_closeButton->setVisible(hasTitle || m_dialog->testFlags(Dialog::CloseButtonAlways));
    m_acceptButton->setVisible(!m_dialog->acceptText().isEmpty());
    m_cancelButton->setVisible(!m_dialog->cancelText().isEmpty());
}

void DialogHolder::showChildren()
{
    CVAnimatedWidget::showChildren();
    // Runs after the base call, so that children without a text do not stay visible when the
    // others come back.
    applyVisibility();
}

// The order matters: new texts change the sizes of label and buttons, updateGeometry() builds on
// those sizes, and placeButtons() needs the card's final size.
void DialogHolder::refit()
{
    m_titleLabel->setText(m_dialog->title(), guiStyle().font(FontSlot::DialogHolderTitle));
    m_acceptButton->setText(m_dialog->acceptText(), true, true);
    m_cancelButton->setText(m_dialog->cancelText(), true, true);
    m_acceptButton->setActive(m_dialog->validate());
    // While a fade runs the children stay hidden; its end applies the rules.
    if (isIdle()) {
        applyVisibility();
    }
    updateGeometry();
    // resizeEvent() places the buttons too, but it does not come when the card keeps its size, and
    // a changed text can still have altered a button's width.
    placeButtons();
}

// Works from the outside in. With a parent 1000 wide, contentWidth() 400, shadow 10 and padding
// 20, m is 30 and base is min(460, 850) = 460, which leaves the dialog 400. With contentWidth()
// 900 the limit applies: the card is 850 wide and the dialog gets 790.
void DialogHolder::updateGeometry()
{
    const QWidget* parent = parentWidget();
    const int pw = parent ? parent->width() : 0;
    const int ph = parent ? parent->height() : 0;
    const DialogStyle& style = m_dialog->dialogStyle();
    const bool hasTitle = !m_dialog->title().isEmpty();
    const bool hasAccept = !m_dialog->acceptText().isEmpty();
    const bool hasCancel = !m_dialog->cancelText().isEmpty();
    const int s = shadowSize();
    const int m = s + style.horizontalPadding;
    const int limit = int(pw * MaxParentWidthShare);
    const int base = qMin(m_dialog->contentWidth() + 2 * m, limit);
    int buttonsWidth = 2 * m;
    if (hasAccept && hasCancel) {
        buttonsWidth += m_acceptButton->width() + scaled(Metric::Spacing8) + m_cancelButton->width();
    } else if (hasCancel) {
        buttonsWidth += m_cancelButton->width();
    } else if (hasAccept) {
        buttonsWidth += m_acceptButton->width();
    }
    // The buttons must fit, so their row can widen the card beyond the limit.
    const int w = qMax(buttonsWidth, base);
    if (hasTitle) {
        // Set before the label's height is read below, since the width limit may change that
        // height.
        m_titleLabel->setMaxWidth(w - 2 * m - m_closeButton->width());
    }
    int top = s + style.verticalPadding;
    if (hasTitle) {
        top += m_titleLabel->height() + scaled(Metric::Spacing12);
    }
    int bottom = s + style.verticalPadding;
    // Both buttons share one row, so only one height counts, and the accept button's goes first.
    if (hasAccept) {
        bottom += m_acceptButton->height() + scaled(Metric::Spacing24);
    } else if (hasCancel) {
        bottom += m_cancelButton->height() + scaled(Metric::Spacing12);
    }
    // The card never gets higher than its parent. If title and buttons alone need more than that,
    // the dialog's height becomes 0 instead of negative.
    const int h = qMin(m_dialog->minimumContentHeight(w - 2 * m, m) + top + bottom, ph);
    m_dialog->setGeometry(m, top, w - 2 * m, qMax(0, h - top - bottom));
    if (hasTitle) {
        m_titleLabel->move((w - m_titleLabel->width()) / 2, s + scaled(Metric::Spacing24));
    }
    if (hasTitle || m_dialog->testFlags(Dialog::CloseButtonAlways)) {
        m_closeButton->move(w - s - scaled(Metric::Spacing16) - m_closeButton->width(),
                            s + scaled(Metric::Spacing16));
    }
    setGeometry((pw - w) / 2, (ph - h) / 2, w, h);
}

// Works from the card's bottom right corner, which goes to the cancel button if there is one. With
// width 460, padding 20, shadow 10 and a cancel button 100 wide, that button starts at 330; an
// accept button 80 wide with a gap of 8 then starts at 242.
void DialogHolder::placeButtons()
{
    const DialogStyle& style = m_dialog->dialogStyle();
    const int s = shadowSize();
    const bool hasAccept = !m_dialog->acceptText().isEmpty();
    const bool hasCancel = !m_dialog->cancelText().isEmpty();
    const auto corner = [&](QWidget* button) {
        button->move(width() - style.horizontalPadding - s - button->width(),
                     height() - style.verticalPadding - s - button->height());
    };
    if (hasCancel) {
        corner(m_cancelButton);
        if (hasAccept) {
            m_acceptButton->move(m_cancelButton->x() - m_acceptButton->width() - scaled(Metric::Spacing8),
                                 m_cancelButton->y());
        }
    } else if (hasAccept) {
        corner(m_acceptButton);
    }
}

// A finished dialog is asked nothing more: a second Enter or an Escape during the fade-out
// would otherwise run its action again or announce a dismissal after the answer.
void DialogHolder::accept()
{
    // validate() is asked again here because Enter gets here without the accept button, whatever
    // its active state.
    if (m_finished || !m_dialog->validate()) {
        return;
    }
    // On false the card stays open until the dialog calls finish(). If apply() has already called
    // it, markFinished() does nothing the second time.
    if (m_dialog->apply()) {
        markFinished();
    }
}

void DialogHolder::cancel()
{
    // canClose() is asked before the NotDismissable flag is looked at, so an override is called
    // for such dialogs too. Dialog::finish() goes past both checks.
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
    // Set before the signal, so a slot that calls accept() or cancel() again finds the dialog
    // finished.
    m_finished = true;
    emit finished();
}

void DialogHolder::keyPressEvent(QKeyEvent* event)
{
    // Every key that arrives is accepted, handled or not, so none travels on to the parent widget
    // behind the card.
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

// Shadow and buttons both depend on the card's size, so both are renewed.
void DialogHolder::resizeEvent(QResizeEvent*)
{
    updateShadow(rect(), m_dialog->dialogStyle().spacing);
    placeButtons();
}

void DialogHolder::onAnimationFinished(int kind)
{
    // Focus waits for the end of the fade, since children are hidden while it runs and a hidden
    // widget cannot take it. The proxy sends later focus for the card to the dialog.
    if (kind == FadingIn && isVisible()) {
        m_dialog->setFocus(Qt::OtherFocusReason);
        setFocusProxy(m_dialog);
    } else if (kind == FadingOut) {
        close();
    }
}

} // namespace cvd::gui
