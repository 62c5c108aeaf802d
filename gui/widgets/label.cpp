/*
 * Shows a rich text with an optional icon and title, and uses one set of offsets to place, paint
 * and hit-test it. layout() computes these offsets, paintEvent draws at them, and mouseMoveEvent
 * subtracts them to find the link under the pointer. New text passes through applyText, which
 * drops the old links, resizes the label and lays it out again. A click needs three events in
 * order: a move records the hovered link, a press remembers it, and a release opens it if both
 * still match.
 */
#include "gui/widgets/label.h"

#include "gui/style/guistyle.h"
#include "gui/text/link.h"
#include "gui/widgets/contextmenu.h"
#include "gui/widgets/contextmenuaction.h"
#include "gui/widgets/controlsaccessibility.h"
#include "gui/widgets/scaledpx.h"

#include <QAccessible>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>

namespace cvd::gui {

namespace {

constexpr int CopyMenuWidth = 160;
// Plain labels and titles; interactive labels also find links, mentions and code.
constexpr quint32 PlainFlags = 5;
constexpr quint32 InteractiveFlags = 79;

// -1 means no limit and other negative values become 0: 300 stays 300, -5 gives 0, and 20000000 is
// cut to NoMaxWidth, the largest width Qt accepts for a widget.
int clampedMaxWidth(int w)
{
    return w == -1 ? Label::NoMaxWidth : qBound(0, w, Label::NoMaxWidth);
}

} // namespace

Label::Label(QWidget* parent, const QString& text, const StyleFont& font, int alignment, int maxWidth,
             const QString& title, quint32 flags, const StylePixmap& icon)
    : CVWidget(parent)
    , m_flags(flags)
    , m_icon(icon)
    , m_iconPadding(px(10))
    , m_circleColor(guiStyle().color(ColorSlot::AccentBackground))
    , m_font(font)
    , m_alignment(alignment)
    , m_title(title)
    , m_secondaryColor(guiStyle().color(ColorSlot::InfoLabel))
    , m_textColor(guiStyle().color(ColorSlot::BlackText))
{
    installControlsAccessibility();
    // The limit is set first because adjustSize reads sizeHint, which caps the text width with
    // maximumWidth().
    setMaximumWidth(clampedMaxWidth(maxWidth));
    layout();
    adjustSize();
    // Without tracking, Qt sends moves only while a button is held, so no link would be recorded
    // before the press.
    setAttribute(Qt::WA_MouseTracking, flags & Interactive);
    // A null font skips both texts and so also applyText, which hides a label with empty text. An
    // icon-only label therefore isn't hidden here.
    if (!font.isNull()) {
        setText(text);
        RichTextOptions options;
        options.flags = PlainFlags & ~RichTextOptions::InlineCommands;
        options.direction = 2;
        m_titleText.setText(m_font, title + QLatin1Char(':'), options);
    }
    layout();
    adjustSize();
}

Label::~Label()
{
    // The menu deletes itself on close, so the QPointer may already be null here.
    if (m_menu) {
        m_menu->deleteLater();
    }
}

RichTextOptions Label::textOptions(bool marked) const
{
    RichTextOptions options;
    options.flags = (m_flags & Interactive) ? InteractiveFlags : PlainFlags;
    // Inline commands are for the program's own markup only.
    if (!marked) {
        // Clears this one bit and keeps the others, so names or texts containing markup characters
        // aren't read as commands.
        options.flags &= ~quint32(RichTextOptions::InlineCommands);
    }
    options.direction = 2;
    return options;
}

void Label::setText(const QString& text, const StyleFont& font)
{
    if (!font.isNull()) {
        m_font = font;
    }
    m_text.setText(m_font, text, textOptions(false));
    applyText();
}

void Label::setMarkedText(const QString& markup, const StyleFont& font)
{
    if (!font.isNull()) {
        m_font = font;
    }
    m_text.setMarkedText(m_font, markup, textOptions(true));
    applyText();
}

void Label::applyText()
{
    // Both links belong to the old text. Dropping them keeps a press that began on that text from
    // opening a link after the change.
    m_hoveredLink.reset();
    m_pressedLink.reset();
    setVisible(!m_text.text().isEmpty());
    // The width has to be settled before layout(), which wraps the text at width() to centre it
    // beside an icon.
    adjustSize();
    layout();
    update();
    // Assistive tools may hold the old name, since a label's accessible name is built from its
    // text.
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

void Label::setTextFont(const StyleFont& font)
{
    // The text is parsed again as plain text in the new font; a null font changes nothing.
    if (!font.isNull()) {
        setText(text(), font);
    }
}

void Label::setColors(const StyleColor& text, const StyleColor& secondary)
{
    m_textColor = text;
    m_secondaryColor = secondary;
    update();
}

void Label::setIcon(const StylePixmap& icon, int padding, const StyleColor& circleColor)
{
    m_icon = icon;
    m_iconPadding = padding;
    m_circleColor = circleColor;
    layout();
    adjustSize();
}

void Label::setMaxWidth(int w)
{
    // Follows the same rule as clampedMaxWidth: -1 lifts the limit, and 0 or another negative
    // value gives 0.
    setMaximumWidth(w == -1 ? NoMaxWidth : (w <= 0 ? 0 : qMin(w, NoMaxWidth)));
    layout();
    adjustSize();
}

void Label::setTitleWidth(int width)
{
    m_titleWidth = width;
    layout();
    adjustSize();
}

int Label::naturalWidth(const RichText& text) const
{
    // The rich text measures in 64ths of a pixel. Rounding up keeps the last partial pixel: 128
    // gives 2, 129 gives 3.
    return (text.naturalWidth() + 63) / 64;
}

// The width taken by the title, 0 without the Title flag. layout() asks with the gap to find where
// the text starts, paintEvent without it to draw the title alone. A positive m_titleWidth is
// returned as it is, with no gap added.
int Label::titlePart(bool gap) const
{
    if (!(m_flags & Title)) {
        return 0;
    }
    if (m_titleWidth > 0) {
        return m_titleWidth;
    }
    return naturalWidth(m_titleText) + ((m_titleWidth == 0 && gap) ? px(5) : 0);
}

// Computes where title and text start. With a 24 pixel icon, padding 10 and px(5) equal to 5, both
// start at 24 + 20 + 5 = 49; a single line then moves right by the title part. Must run again
// after a change of icon, title width or text.
void Label::layout()
{
    const bool hasIcon = !m_icon.isNull();
    const int a = hasIcon ? m_icon.width() + 2 * m_iconPadding + px(5) : 0;
    m_titleX = m_textX = a;
    m_textY = 0;
    const int fontHeight = m_font.isNull() ? 0 : m_font->height;
    if (m_flags & SingleLine) {
        m_textX = a + titlePart(true);
        if (hasIcon) {
            // Centres the line on the padded icon: icon height 24, padding 10 and font height 16
            // give (20 + 24 - 16) / 2 = 14.
            m_textY = (2 * m_iconPadding + m_icon.height() - fontHeight) / 2;
        }
    } else if (hasIcon) {
        const int h = m_text.heightForWidth(width());
        // A text at least as tall as the padded icon stays at the top, as centring it would give a
        // negative offset.
        if (h < m_icon.height() + 2 * m_iconPadding) {
            m_textY = (2 * m_iconPadding + m_icon.height() - h) / 2;
        }
    }
}

QSize Label::sizeHint() const
{
    const bool hasIcon = !m_icon.isNull();
    // Without text the icon is painted at (0, 0) with no circle, so padding isn't counted.
    if (hasIcon && m_text.text().isEmpty()) {
        return QSize(m_icon.width(), m_icon.height());
    }
    int titleWidth = 0;
    if (m_flags & Title) {
        titleWidth = m_titleWidth > 0 ? m_titleWidth : naturalWidth(m_titleText) + px(5);
    }
    // The cap covers title and text together, and the result is also the width at which a
    // multi-line text is wrapped for its height.
    const int textWidth = qMin(maximumWidth(), titleWidth + naturalWidth(m_text));
    const int iconPart = hasIcon ? m_icon.width() + px(8) + 2 * m_iconPadding : 0;
    int h =
        (m_flags & SingleLine) ? (m_font.isNull() ? 0 : m_font->height) : m_text.heightForWidth(textWidth);
    if (hasIcon) {
        h = qMax(h, m_icon.height() + 2 * m_iconPadding);
    }
    return QSize(iconPart + textWidth, h);
}

int Label::heightForWidth(int w) const
{
    if (m_flags & SingleLine) {
        return m_font.isNull() ? 0 : m_font->height;
    }
    return m_text.heightForWidth(w);
}

bool Label::isEmpty() const
{
    return m_text.text().isEmpty();
}

QString Label::text() const
{
    return m_text.textForSelection(AllTextRange, LinkCopyMode::RestoreAddress);
}

void Label::copyText()
{
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->setText(text());
    }
}

void Label::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const bool hasText = !m_text.text().isEmpty();
    if (!m_icon.isNull()) {
        if (hasText) {
            const QRect r(m_iconPadding, (height() - m_icon.height()) / 2, m_icon.width(), m_icon.height());
            if (m_iconPadding != 0) {
                painter.save();
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setPen(Qt::NoPen);
                painter.setBrush(m_circleColor.brush());
                // The circle is the icon's rectangle grown by the padding on all sides, so an icon
                // 24 wide with padding 10 gets a circle 44 wide starting at x = 0.
                painter.drawEllipse(r.adjusted(-m_iconPadding, -m_iconPadding, m_iconPadding, m_iconPadding));
                painter.restore();
            }
            painter.drawPixmap(r, m_icon.pixmap());
        } else {
            painter.drawPixmap(QRect(0, 0, m_icon.width(), m_icon.height()), m_icon.pixmap());
        }
    }
    const StyleColor& textColor = m_textColor.isNull() ? guiStyle().color(ColorSlot::InfoValue) : m_textColor;
    if (m_flags & SingleLine) {
        if (m_flags & Title) {
            const StyleColor& secondary =
                m_secondaryColor.isNull() ? guiStyle().color(ColorSlot::InfoLabel) : m_secondaryColor;
            painter.setPen(secondary.pen());
            m_titleText.paint(painter, m_titleX, 0, titlePart(false));
        }
        painter.setPen(textColor.pen());
        // A single line is cut to the room right of its start, so icon and title reduce what is
        // shown.
        m_text.paintElided(painter, m_textX, m_textY, width() - m_textX, 1, Qt::Alignment(m_alignment));
    } else {
        painter.setPen(textColor.pen());
        m_text.paint(painter, m_textX, m_textY, width(), Qt::Alignment(m_alignment));
    }
}

void Label::mouseMoveEvent(QMouseEvent* event)
{
    if (!(m_flags & Interactive)) {
        return;
    }
    const QPoint p = event->position().toPoint();
    // linkAt expects coordinates relative to the text, hence the subtracted offsets. An empty
    // result restores the arrow cursor.
    m_hoveredLink =
        m_text.linkAt(p.x() - m_textX, p.y() - m_textY, width() - m_textX, Qt::AlignLeft | Qt::AlignVCenter);
    setCursor(m_hoveredLink ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void Label::mousePressEvent(QMouseEvent* event)
{
    if ((m_flags & Interactive) && event->button() == Qt::LeftButton && m_hoveredLink) {
        m_pressedLink = m_hoveredLink;
    }
}

void Label::mouseReleaseEvent(QMouseEvent* event)
{
    if (!(m_flags & Interactive) || !m_pressedLink) {
        return;
    }
    // The press is taken out before anything else, so releasing another button cancels it too. The
    // local pointer also stays set if onClick replaces the text, which resets the members.
    const base::LinkPtr pressed = std::exchange(m_pressedLink, base::LinkPtr());
    // Dragging to another link or off the link before releasing opens nothing.
    if (event->button() == Qt::LeftButton && pressed == m_hoveredLink) {
        pressed->onClick();
    }
}

void Label::enterEvent(QEnterEvent* event)
{
    CVWidget::enterEvent(event);
    emit mouseEntered();
}

void Label::leaveEvent(QEvent* event)
{
    CVWidget::leaveEvent(event);
    // Clearing both links means that a later release has nothing to open.
    m_hoveredLink.reset();
    m_pressedLink.reset();
    emit mouseLeaved();
}

void Label::contextMenuEvent(QContextMenuEvent* event)
{
    if (!(m_flags & CopyMenu)) {
        return;
    }
    // A label keeps at most one menu, so an earlier one that still exists is discarded first.
    if (m_menu) {
        m_menu->deleteLater();
    }
    m_menu = new ContextMenu(px(CopyMenuWidth), StyleColor(Qt::white), StyleColor(Qt::black),
                             guiStyle().font(FontSlot::CopyMenu), true);
    m_menu->setAttribute(Qt::WA_DeleteOnClose);
    // With the title "Phone" the entry reads "Copy Phone"; without a title it reads "Copy Text".
    ContextMenuAction* copy = m_menu->addAction(tr("Copy %1").arg(m_title.isEmpty() ? tr("Text") : m_title));
    connect(copy, &QAction::toggled, this, &Label::copyText);
    ContextMenu::popup(m_menu, event->globalPos());
}

} // namespace cvd::gui
