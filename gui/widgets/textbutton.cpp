/*
 * Sizes, paints and copies the text of a button that has no icon. sizeHint() and textRect() must
 * agree on the padding, since the first reserves the room in which the second elides and places
 * the text; paintEvent() then draws in that rectangle. Setters that change the room needed call
 * adjustSize(), while the colour and alignment setters only repaint. The option bits decide
 * padding, underline and hover background throughout.
 */
#include "gui/widgets/textbutton.h"

#include "gui/style/guistyle.h"
#include "gui/widgets/contextmenu.h"
#include "gui/widgets/contextmenuaction.h"
#include "gui/widgets/scaledpx.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QPainter>

namespace cvd::gui {

namespace {

constexpr int CopyMenuWidth = 160;
constexpr int HoverAlpha = 30;

} // namespace

TextButton::TextButton(QWidget* parent, const QString& text, quint32 options, const StyleColor& textColor,
                       const StyleColor& inactiveTextColor, const StyleFont& font, int maxWidth)
    : AbstractButton(parent)
    , m_options(options)
    , m_font(font)
    , m_text(text)
    , m_color(textColor)
    , m_inactiveColor(inactiveTextColor)
{
    adjustSize();
    update();
    setMaximumWidth(qMax(0, maxWidth));
    setCursor(Qt::PointingHandCursor);
}

// The menu deletes itself on close, which clears the QPointer, so only a menu that still exists is
// deleted here.
TextButton::~TextButton()
{
    if (m_menu) {
        m_menu->deleteLater();
    }
}

void TextButton::setMaxWidth(int w)
{
    AbstractButton::setMaxWidth(w);
    adjustSize();
}

// With adjust false the button keeps its size, and a text that has become too long is elided when
// painted.
void TextButton::setText(const QString& text, bool adjust)
{
    if (m_text == text) {
        return;
    }
    m_text = text;
    if (adjust) {
        adjustSize();
    }
    update();
}

void TextButton::setColor(const StyleColor& color)
{
    m_color = color;
    update();
}

void TextButton::setCheckedColor(const StyleColor& color)
{
    m_checkedColor = color;
    update();
}

void TextButton::setInactiveColor(const StyleColor& color)
{
    m_inactiveColor = color;
    update();
}

void TextButton::setHoverColor(const StyleColor& color)
{
    m_hoverColor = color;
    update();
}

void TextButton::setBackgroundColor(const StyleColor& color)
{
    m_backgroundColor = color;
    update();
}

void TextButton::setAlignment(int alignment)
{
    m_alignment = alignment;
    update();
}

void TextButton::setMargins(const QMargins& margins)
{
    setContentsMargins(margins);
    adjustSize();
}

QRect TextButton::contentRect() const
{
    return contentsRect();
}

// Returns the tight rectangle around the elided text, not the whole room for it, so a subclass can
// place something right after the text. Without a font there is nothing to measure and the whole
// room is returned.
QRect TextButton::textRect() const
{
    QRect r = contentRect();
    if (!(m_options & Link)) {
        r.setLeft(r.left() + px(5) + px(1));
    }
    if (m_font.isNull()) {
        return r;
    }
    const QString elided = m_font->metrics.elidedText(m_text, Qt::ElideRight, r.width());
    return m_font->metrics.boundingRect(r, m_alignment, elided);
}

// Taking px() as 1:1 and no margins, a text 50 wide asks for 50 + 4 + 10 = 64. textRect() takes 6
// of that on the left and has 58 left, so the text is not elided. A Link asks for 54 and loses
// nothing to padding. Only the width is capped by the maximum.
QSize TextButton::sizeHint() const
{
    const int advance = m_font.isNull() ? 0 : m_font->metrics.horizontalAdvance(m_text);
    int w = m_text.isEmpty() ? 0 : advance + px(4);
    int h = m_font.isNull() ? 0 : m_font->height;
    if (!(m_options & Link)) {
        w += px(10);
        h += px(10);
    }
    const QMargins m = contentsMargins();
    w += m.left() + m.right();
    h += m.top() + m.bottom();
    return QSize(qMin(w, maximumWidth()), h);
}

void TextButton::onStateChanged(uint)
{
    updateCursor();
}

void TextButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const bool hover = isActive() && isHovered();
    const bool feedback = !(m_options & NoHover);
    if (!m_font.isNull()) {
        const bool underline = (m_options & Link) && feedback && hover;
        painter.setFont(underline ? m_font->underline(true)->font : m_font->font);
    }

    StyleColor background = m_backgroundColor;
    // The hover colour replaces the normal background instead of being laid over it. If none is
    // set, the text colour is used with a low alpha, so the tint matches the text.
    if (!(m_options & (Link | NoHover)) && hover) {
        background = m_hoverColor.isNull() ? StyleColor(m_color.color().red(), m_color.color().green(),
                                                        m_color.color().blue(), HoverAlpha)
                                           : m_hoverColor;
    }
    if (!background.isNull()) {
        // Keeps the antialiasing, the missing pen and the brush of the background away from the
        // text drawn below.
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(background.brush());
        painter.drawRoundedRect(contentRect(), px(4), px(4));
        painter.restore();
    }

    // The inactive colour wins over the checked one, and a checked button without a checked colour
    // keeps its normal colour.
    const StyleColor& pen = !isActive()                                 ? m_inactiveColor
                            : (isChecked() && !m_checkedColor.isNull()) ? m_checkedColor
                                                                        : m_color;
    painter.setPen(pen.pen());
    const QRect r = textRect();
    const QString elided =
        m_font.isNull() ? m_text : painter.fontMetrics().elidedText(m_text, Qt::ElideRight, r.width());
    painter.drawText(r, m_alignment, elided);
}

void TextButton::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_copyEnabled) {
        return;
    }
    // A second request replaces a menu that is still open, so at most one is tracked by m_menu.
    if (m_menu) {
        m_menu->deleteLater();
    }
    m_menu = new ContextMenu(px(CopyMenuWidth), StyleColor(Qt::white), StyleColor(Qt::black),
                             guiStyle().font(FontSlot::CopyMenu), true);
    m_menu->setAttribute(Qt::WA_DeleteOnClose);
    ContextMenuAction* copy = m_menu->addAction(tr("Copy Text"));
    connect(copy, &QAction::toggled, this, &TextButton::copyText);
    ContextMenu::popup(m_menu, event->globalPos());
    // Passes a leave event in by hand, so the button does not depend on Qt delivering one while
    // the pop-up is open.
    QEvent leave(QEvent::Leave);
    leaveEvent(&leave);
}

// Copies the full text, even where the button shows it elided.
void TextButton::copyText()
{
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->setText(m_text);
    }
}

QString TextButton::accessibleText() const
{
    return m_text.isEmpty() ? toolTip() : m_text;
}

} // namespace cvd::gui
