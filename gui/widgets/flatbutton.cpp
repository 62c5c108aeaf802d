/*
 * Sizes, colours and paints a push button from its text, icon and background. Changes of text or
 * icon go to layout(), which resizes the button. Changes of state arrive in onStateChanged(),
 * which picks a target colour and starts the move towards it, while paintEvent() fills with the
 * colour reached so far. The text colour is kept apart and follows the lightness of
 * currentBackground().
 */
#include "gui/widgets/flatbutton.h"

#include "gui/style/guistyle.h"
#include "gui/widgets/scaledpx.h"

#include <QPainter>

namespace cvd::gui {

namespace {

// Compared with QColor's lightness, which runs from 0 to 255.
constexpr int LightBackground = 150;

} // namespace

FlatButton::FlatButton(QWidget* parent, const QString& text, const StyleColor& background,
                       int horizontalPadding, int verticalPadding, const StyleFont& font, bool upperCase)
    : AbstractButton(parent)
    , m_background(background)
    , m_uncheckedBackground(background)
    , m_animatedColor([this] { update(); })
    , m_horizontalPadding(horizontalPadding)
    , m_verticalPadding(verticalPadding)
    , m_font(font)
    , m_radius(px(4))
{
    // A button without text starts with no size at all; a later setText() or setIcon() gives it
    // one through layout().
    if (text.isEmpty()) {
        resize(0, 0);
    } else {
        m_text = upperCase ? text.toUpper() : text;
        layout();
    }
    computeTextColor();
    m_animatedColor.setColor(m_background);
    updateCursor();
}

// Without a font the width counts as 0, so measuring works before a font is there.
int FlatButton::textAdvance() const
{
    return (m_text.isEmpty() || m_font.isNull()) ? 0 : m_font->metrics.horizontalAdvance(m_text);
}

// A text 80 wide with padding 20 and an icon 16 wide gives 80 + 40 + 16 + 6 = 142 at scale 1. The
// gap of 6 is left out when there is only an icon.
void FlatButton::layout()
{
    int w = textAdvance() + 2 * m_horizontalPadding;
    const int h = (m_font.isNull() ? 0 : m_font->height) + 2 * m_verticalPadding;
    if (!m_icon.isNull()) {
        w += m_icon.width() + (m_text.isEmpty() ? 0 : px(6));
    }
    resize(w, h);
    update();
}

void FlatButton::setText(const QString& text, bool relayout, bool upper)
{
    // Compares with the stored text, which may be in upper case: "Save" given to a button holding
    // "SAVE" is set and laid out again.
    if (m_text == text) {
        return;
    }
    m_text = upper ? text.toUpper() : text;
    if (relayout) {
        layout();
    } else {
        update();
    }
}

void FlatButton::setIcon(const StylePixmap& icon)
{
    m_icon = icon;
    layout();
}

// The arguments are wishes with a lower bound: at scale 1 a text 80 wide makes a requested 60 into
// 90. A later layout() replaces this size.
void FlatButton::setSize(int w, int h)
{
    resize(qMax(w, textAdvance() + px(10)), qMax(h, m_font.isNull() ? 0 : m_font->height));
    update();
}

const StyleColor& FlatButton::currentBackground() const
{
    if (isCheckable() && !isChecked() && !m_uncheckedBackground.isNull()) {
        return m_uncheckedBackground;
    }
    return m_background;
}

// Only a light background sets m_light here; a dark one leaves it as it was, so setLight(true)
// keeps its effect on dark buttons.
void FlatButton::computeTextColor()
{
    if (currentBackground().color().lightness() > LightBackground) {
        m_textColor =
            m_lightTextColor.isNull() ? guiStyle().color(ColorSlot::ButtonAccent) : m_lightTextColor;
        m_light = true;
    } else {
        m_textColor = guiStyle().color(ColorSlot::ButtonText);
    }
}

void FlatButton::setBackgroundColors(const StyleColor& background, const StyleColor& uncheckedBackground)
{
    m_background = background;
    m_uncheckedBackground = uncheckedBackground;
    computeTextColor();
    // Passing the present state as the old one means that no bit counts as changed, so this only
    // moves the fill to the new background.
    onStateChanged(state());
}

void FlatButton::setTextColor(const StyleColor& color)
{
    m_textColor = color;
    update();
}

void FlatButton::setLightTextColor(const StyleColor& color)
{
    m_lightTextColor = color;
    computeTextColor();
}

void FlatButton::setLight(bool light)
{
    m_light = light;
    computeTextColor();
}

void FlatButton::setBorderColor(const StyleColor& color)
{
    m_borderColor = color;
    update();
}

void FlatButton::setRadius(int radius)
{
    m_radius = radius;
    update();
}

void FlatButton::setSquareSides(quint32 sides)
{
    m_squareSides = sides;
    update();
}

void FlatButton::setCentered(bool centered)
{
    m_centered = centered;
    update();
}

void FlatButton::setHoverLightenFactor(int factor)
{
    m_hoverLighten = factor;
    update();
}

void FlatButton::onStateChanged(uint oldState)
{
    updateCursor();
    // currentBackground() switches only with the Checked bit of a checkable button, so other
    // changes of state keep the text colour, including one from setTextColor().
    if (isCheckable() && ((oldState ^ state()) & Checked)) {
        computeTextColor();
    }
    const StyleColor& b = currentBackground();
    StyleColor target;
    if (!isActive()) {
        target = m_light ? b : b.lighter(150);
    } else if (isHovered()) {
        // A light button darkens under the mouse, as it has little room to become lighter; others
        // lighten.
        target = m_light ? b.darker(m_hoverDarken) : b.lighter(m_hoverLighten);
    } else {
        target = b;
    }
    moveColorTo(m_animatedColor, target);
}

void FlatButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor fill = m_animatedColor.current();
    // Replaces the colour's own alpha: an opacity of 0.5 gives 127.5, rounded to 128. At 1 the
    // colour's alpha stays.
    if (m_opacity < 1.0f) {
        fill.setAlpha(roundHalfAwayFromZero(m_opacity * 255));
    }
    painter.setBrush(fill);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.setPen(m_borderColor.isNull() ? QPen(QColor(0, 0, 0, 0)) : m_borderColor.pen());
    painter.drawRoundedRect(rect(), m_radius, m_radius, Qt::AbsoluteSize);
    // A plain rectangle as wide as the radius covers the two rounded corners of that side.
    if (m_squareSides & SquareRight) {
        painter.drawRect(width() - m_radius, 0, m_radius, height());
    }
    if (m_squareSides & SquareLeft) {
        painter.drawRect(0, 0, m_radius, height());
    }

    painter.setPen(m_textColor.pen());
    if (!m_font.isNull()) {
        painter.setFont(m_font->font);
    }
    QRect textRect;
    if (m_icon.isNull()) {
        textRect = m_centered ? rect() : rect().adjusted(px(16), 0, 0, 0);
    } else {
        const int w = m_icon.width();
        const int h = m_icon.height();
        // Icon, gap and text are centred as one group. In a button 142 wide with an icon of 16 and
        // a text of 80, t is 86 and x is 71 - 51 = 20.
        const int t = m_text.isEmpty() ? 0 : textAdvance() + px(6);
        const int x = m_centered ? width() / 2 - (w + t) / 2 : px(16);
        const int y = height() / 2 - h / 2 + (isPressed() ? px(1) : 0);
        painter.drawPixmap(QRect(x, y, w, h), m_icon.pixmap());
        textRect = QRect(x + px(8) + w, 0, textAdvance(), height());
    }
    // The icon has the same shift in its y, so both sink together while pressed.
    if (isPressed()) {
        textRect.translate(0, px(1));
    }
    if (!m_text.isEmpty()) {
        painter.drawText(textRect, m_centered ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter), m_text);
    }
}

QString FlatButton::accessibleText() const
{
    // A button with just an icon is announced by its tooltip.
    return m_text.isEmpty() ? toolTip() : m_text;
}

} // namespace cvd::gui
