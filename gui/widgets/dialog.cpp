/*
 * Keeps a dialog's texts, options and optional scroll area, and passes changes on to the frame in
 * m_holder. That pointer is null until a DialogHolder is built around the dialog, so calls that
 * need the frame check for it first. Texts and options set before then are just stored, and the
 * holder reads them when it is made. Later changes go through refit(), which lets the holder
 * measure again before the content is laid out.
 */
#include "gui/widgets/dialog.h"

#include "gui/widgets/dialogholder.h"
#include "gui/widgets/flatbutton.h"
#include "gui/widgets/scrollarea.h"

#include <QPainter>
#include <QScrollBar>

namespace cvd::gui {

namespace {

constexpr int RefadeMs = 250;

} // namespace

Dialog::Dialog(const QString& title, const QString& dialogId, const QString& acceptText,
               const QString& cancelText, const DialogStyle& style)
    : m_style(style)
    , m_title(title)
    , m_dialogId(dialogId)
    , m_acceptText(acceptText)
    , m_cancelText(cancelText)
{}

Dialog::Dialog(const QString& title, const QString& acceptText, const QString& cancelText,
               const DialogStyle& style)
    : Dialog(title, QString(), acceptText, cancelText, style)
{}

Dialog::Dialog(const QString& acceptText, const QString& cancelText, const DialogStyle& style)
    : Dialog(QString(), QString(), acceptText, cancelText, style)
{}

Dialog::Dialog(const DialogStyle& style)
    : Dialog(QString(), QString(), QString(), QString(), style)
{}

// The holder goes first because it may give this dialog a new size, which layoutContent() then
// works with. The call here is still needed when the size stays the same, as no resizeEvent()
// comes then. If the size does change, layoutContent() can run twice, so overrides must bear
// repeated calls.
void Dialog::refit()
{
    if (m_holder) {
        m_holder->refit();
    }
    layoutContent();
}

void Dialog::setTitle(const QString& title)
{
    m_title = title;
    refit();
}

void Dialog::setAcceptText(const QString& text)
{
    m_acceptText = text;
    refit();
}

// The mask may join several bits. From the default 4, setFlag(1, true) gives 5, and setFlag(4,
// false) after that gives 1.
void Dialog::setFlag(int mask, bool on)
{
    m_options = on ? (m_options | mask) : (m_options & ~mask);
    refit();
}

bool Dialog::testFlags(int mask) const
{
    // With options 5, masks 1, 4 and 5 match, but 3 does not, because bit 2 is missing.
    return mask == 0 ? m_options == 0 : (m_options & mask) == mask;
}

void Dialog::setContent(QWidget* content)
{
    if (content == nullptr) {
        if (m_contentArea) {
            // Deferred deletion lets a handler inside the area remove it. The pointer is cleared
            // at once, so resizing and scrolling no longer reach the old area.
            m_contentArea->deleteLater();
            m_contentArea = nullptr;
        }
        return;
    }
    if (!m_contentArea) {
        m_contentArea = new ScrollArea(this, ScrollArea::NarrowBar);
        m_contentArea->setWidgetResizable(true);
        // resizeEvent() places the area only on later resizes, so a new one needs its geometry
        // here.
        m_contentArea->setGeometry(rect());
        m_contentArea->show();
    }
    m_contentArea->setWidget(content);
    // The holder hands its focus to the dialog, and this hands it on to the content.
    setFocusProxy(content);
}

void Dialog::finish()
{
    if (m_holder) {
        m_holder->markFinished();
    }
}

// Without a holder nothing happens, not even the disabling of the content.
void Dialog::setBusy(bool busy)
{
    if (!m_holder) {
        return;
    }
    setEnabled(!busy);
    m_holder->acceptButton()->setActive(!busy);
    m_holder->setCursor(busy ? Qt::WaitCursor : Qt::ArrowCursor);
}

void Dialog::updateAcceptButton()
{
    if (m_holder) {
        m_holder->acceptButton()->setActive(validate());
    }
}

void Dialog::relayout()
{
    refit();
}

int Dialog::scrollPosition() const
{
    return m_contentArea ? m_contentArea->verticalScrollBar()->value() : 0;
}

void Dialog::scrollToBottom()
{
    if (m_contentArea) {
        QScrollBar* bar = m_contentArea->verticalScrollBar();
        bar->setValue(bar->maximum());
    }
}

void Dialog::refade()
{
    if (m_holder) {
        m_holder->showAnimated(QPixmap(), RefadeMs);
    }
}

// The holder passes the width left inside its padding, and the margin at each side. The default
// ignores both; an override can derive the height from the width, for instance for wrapped text.
int Dialog::minimumContentHeight(int, int) const
{
    return contentHeight();
}

void Dialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintContent(painter);
}

// The area takes the new size first, so layoutContent() finds it already fitted.
void Dialog::resizeEvent(QResizeEvent*)
{
    if (m_contentArea) {
        m_contentArea->setGeometry(rect());
    }
    layoutContent();
}

} // namespace cvd::gui
