/*
 * Measures, animates and paints a button made of an icon, a background and a label. State changes
 * arrive in onStateChanged, which picks a target colour and starts the hover offset; both
 * animations request repaints, and paintEvent reads their current values. The checked state
 * selects the text and icon through displayedText and currentPixmap, which layout and painting
 * share. Tinted pixels are cached by rebuildTint, so whatever changes the source icon or the tint
 * has to rebuild them before the next paint.
 */
#include "gui/widgets/iconbutton.h"

#include "gui/widgets/scaledpx.h"

#include <QPainter>
#include <QPainterPath>

namespace cvd::gui {

namespace {

constexpr int ColorAnimationMs = 150;
constexpr int MaxIconSize = 1000;

} // namespace

// The order at the end matters: adjustSize needs the icon size and options already stored, and
// updateMask cuts its shape from the size that adjustSize has just set.
IconButton::IconButton(QWidget* parent, const StylePixmap& icon, int iconSize, const StyleColor& color,
                       quint32 options, const StyleColor& hoverColor)
    : AbstractButton(parent)
    , m_pressedShift(px(1))
    , m_iconSize(iconSize)
    , m_options(options)
    , m_icon(icon)
    , m_color(color)
    , m_hoverColor(hoverColor)
    , m_animatedColor([this] { update(); })
    , m_hoverOffset(easeLinear, [this] { update(); })
{
    m_animatedColor.setColor(color);
    connect(this, &AbstractButton::toggled, this, &IconButton::onToggled);
    adjustSize();
    updateMask();
}

// A size outside 1 to 1000 means "use the icon's own": an iconSize of 0 with a 24 pixel high icon
// gives 24.
int IconButton::iconSide() const
{
    return (m_iconSize >= 1 && m_iconSize <= MaxIconSize) ? m_iconSize : m_icon.height();
}

const QString& IconButton::displayedText() const
{
    return (isChecked() && !m_checkedText.isEmpty()) ? m_checkedText : m_text;
}

const StylePixmap& IconButton::currentPixmap() const
{
    return (isChecked() && !m_checkedIcon.isNull()) ? m_checkedIcon : m_icon;
}

// Size of the icon slot plus the label shown now, without margins or press shift; iconRect centres
// with it. For a slot of 20, a text 50 wide and 14 high and a spacing of 4, it is 50 x 38 with the
// label under and 74 x 20 with it beside.
QSize IconButton::contentSize() const
{
    const int s = iconSide();
    const QString& text = displayedText();
    if (text.isEmpty() || m_labelFont.isNull()) {
        return QSize(s, s);
    }
    const int advance = m_labelFont->metrics.horizontalAdvance(text);
    const int fontHeight = m_labelFont->height;
    if (m_options & LabelUnder) {
        const int spacing = (m_options & LabelOverlapsIcon) ? 0 : m_spacing;
        return QSize(qMax(s, advance), s + fontHeight + spacing);
    }
    return QSize(s + m_spacing + advance, qMax(s, fontHeight));
}

QSize IconButton::sizeHint() const
{
    // Room for the press shift is added above and below, so pressed content still fits and resting
    // content stays centred: a 22 pixel icon with a shift of 1 gives 24.
    const int h = iconSide() + 2 * m_pressedShift;
    // Measures the text with more characters rather than the one shown, so the hint stays the same
    // when the button is toggled.
    const QString& text = m_checkedText.size() > m_text.size() ? m_checkedText : m_text;
    QSize size(h, h);
    if (!text.isEmpty() && !m_labelFont.isNull()) {
        const int advance = m_labelFont->metrics.horizontalAdvance(text);
        const int fontHeight = m_labelFont->height;
        if (m_options & LabelUnder) {
            size = QSize(qMax(h, advance + px(4)),
                         h + fontHeight + ((m_options & LabelOverlapsIcon) ? 0 : m_spacing));
        } else {
            size = QSize(advance + h + m_spacing + px(4), qMax(h, fontHeight));
        }
    }
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QRect IconButton::contentRect() const
{
    return contentsRect();
}

// The rectangle has the pixmap's own size, centred in the iconSide() slot. Beside a label, with a
// width of 100, content 74 wide, a slot of 20 and a pixmap 16 wide, c is 13 and x is 13 + 10 - 8 =
// 15. The qMax keeps the start at 0 when the content is larger than the button.
QRect IconButton::iconRect() const
{
    const StylePixmap& pixmap = currentPixmap();
    QRect r(0, 0, pixmap.width(), pixmap.height());
    const int shift = isPressed() ? m_pressedShift : 0;
    const int s = iconSide();
    if (displayedText().isEmpty()) {
        r.moveCenter(contentRect().center());
        r.translate(0, shift);
    } else if (m_options & LabelUnder) {
        const int d = qMax(0, (height() - contentSize().height()) / 2);
        r.moveTo(width() / 2 - r.width() / 2, shift + s / 2 - r.height() / 2 + d);
    } else {
        const int c = qMax(0, (width() - contentSize().width()) / 2);
        r.moveTo(c + s / 2 - r.width() / 2, shift + height() / 2 - r.height() / 2);
    }
    return r;
}

// A mask also limits where the mouse hits, so clicks outside the circle or square miss the button.
// It is cut from the current geometry, so callers that change the size call adjustSize first.
void IconButton::updateMask()
{
    if (displayedText().isEmpty() && (m_options & (CircleBackground | SquareBackground))) {
        const QRect content = contentRect();
        const QRect square(content.topLeft(), QSize(content.height(), content.height()));
        setMask(QRegion(square, (m_options & CircleBackground) ? QRegion::Ellipse : QRegion::Rectangle));
    } else {
        clearMask();
    }
}

void IconButton::setIcons(const StylePixmap& icon, const StylePixmap& checkedIcon)
{
    m_icon = icon;
    m_checkedIcon = checkedIcon;
    if (m_tintOn && !m_tintColor.isNull()) {
        rebuildTint();
    }
    update();
}

void IconButton::setLabel(const QString& text, const StyleColor& color, const StyleFont& font, int spacing)
{
    m_text = text;
    m_labelColor = color;
    m_labelFont = font;
    m_spacing = spacing;
    adjustSize();
    updateMask();
}

void IconButton::setCheckedText(const QString& text)
{
    m_checkedText = text;
    adjustSize();
    updateMask();
}

void IconButton::setCheckedTextColor(const StyleColor& color)
{
    m_checkedLabelColor = color;
    update();
}

void IconButton::setOptions(quint32 options)
{
    m_options = options;
    updateMask();
    update();
}

void IconButton::setBorderColor(const StyleColor& color)
{
    m_borderColor = color;
    update();
}

void IconButton::animateColor(const StyleColor& color)
{
    m_color = color;
    // Starting from the colour on screen, not the old resting colour, avoids a jump when an
    // earlier animation is still running.
    m_animatedColor.start(StyleColor(m_animatedColor.current()), color, ColorAnimationMs);
    update();
}

// A duration of 0 turns the offset off; the values are read at the next state change.
void IconButton::setHoverOffset(int from, int to, int durationMs)
{
    m_hoverFrom = from;
    m_hoverTo = to;
    m_hoverDuration = durationMs;
}

void IconButton::setTint(bool on, const StyleColor& color, float threshold)
{
    m_tintOn = on;
    m_tintColor = color;
    m_tintThreshold = threshold;
    rebuildTint();
}

void IconButton::onToggled(bool)
{
    // The checked state may select another pixmap, and the cached tint was made from the previous
    // one.
    if (m_tintOn && !m_tintColor.isNull()) {
        rebuildTint();
    }
}

// Recolours the current icon. An opaque tint replaces the colour of each visible pixel and keeps
// its alpha, leaving a silhouette. A translucent tint colours just the partly transparent pixels
// and also builds a mask, through which paintEvent lays the animated colour everywhere but under
// the icon's solid parts.
void IconButton::rebuildTint()
{
    if (!m_tintOn || m_tintColor.isNull()) {
        m_tintedIcon = QPixmap();
        return;
    }
    const StylePixmap& source = currentPixmap();
    // Non-premultiplied ARGB lets the loop write colour and alpha independently.
    QImage image = source.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    const QColor tint = m_tintColor.color();
    const bool opaque = tint.alpha() == 255;
    QImage mask;
    if (!opaque) {
        mask = QImage(image.size(), QImage::Format_ARGB32);
    }
    const int limit = int(m_tintThreshold * 255);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        auto* maskLine = opaque ? nullptr : reinterpret_cast<QRgb*>(mask.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int a = qAlpha(line[x]);
            if (opaque) {
                if (a > 0) {
                    line[x] = qRgba(tint.red(), tint.green(), tint.blue(), a);
                }
                continue;
            }
            // With a tint alpha of 128, a pixel of alpha 100 becomes 128 * 100 / 255 = 50.
            line[x] = (a == 255 || a == 0)
                          ? 0
                          : qRgba(tint.red(), tint.green(), tint.blue(), tint.alpha() * a / 255);
            // The default threshold of 0.85 gives a limit of 216: alpha 230 leaves a hole in the
            // fill, alpha 100 keeps it.
            maskLine[x] = a >= limit ? 0 : 0xffffffff;
        }
    }
    if (opaque) {
        m_tintMask = QBitmap();
        m_fillPixmap = QPixmap();
    } else {
        m_tintMask = QBitmap::fromImage(mask.createAlphaMask());
        m_fillPixmap = QPixmap(image.size());
    }
    m_tintedIcon = QPixmap::fromImage(image);
    m_tintedIcon.setDevicePixelRatio(source.pixmap().devicePixelRatio());
}

void IconButton::onStateChanged(uint)
{
    const bool interactive = isActive();
    updateCursor();
    // The offset runs only while an active button is hovered; any other state puts the icon back
    // at once.
    if (isHovered() && interactive && m_hoverDuration != 0) {
        m_hoverOffset.animate(m_hoverFrom, m_hoverTo, m_hoverDuration);
    } else {
        m_hoverOffset.setValue(0);
        update();
    }
    if (m_color.isNull()) {
        return;
    }
    StyleColor target;
    const bool highlight = isHovered() && !(m_options & NoHoverHighlight);
    const bool lighten = m_options & LightenOnHover;
    // Being inactive outranks hover and checked; the checked case comes before plain hover so that
    // a checked button keeps its hover colour after the mouse leaves.
    if (!interactive) {
        target = m_color.lighter(120);
    } else if ((m_options & HoverColorWhenChecked) && isChecked()) {
        if (lighten) {
            target = m_color.lighter(highlight ? 130 : 120);
        } else {
            target = highlight ? m_hoverColor.lighter(110) : m_hoverColor;
        }
    } else if (highlight) {
        target = lighten ? m_color.lighter(120) : m_hoverColor;
    } else {
        target = m_color;
    }
    moveColorTo(m_animatedColor, target);
}

void IconButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const float scale = guiStyle().scale();
    if (m_options & (RoundLeftCorners | RoundRightCorners)) {
        const int r = px(8);
        // The clip reaches past the side that stays square, so its other rounded corners fall
        // outside the button: at a width of 100 and a radius of 8, left rounding clips to a shape
        // 108 wide.
        const QRect clip =
            (m_options & RoundLeftCorners) ? rect().adjusted(0, 0, r, 0) : rect().adjusted(-r, 0, 0, 0);
        QPainterPath path;
        path.addRoundedRect(clip, r, r);
        painter.setClipPath(path);
    }
    const QColor color = m_animatedColor.current();
    const QRect icon = iconRect();
    const bool background = color != QColor(Qt::transparent);
    if (background) {
        if (m_options & SquareBackground) {
            painter.setPen(Qt::NoPen);
            painter.fillRect(contentRect(), color);
        } else if (m_options & CircleBackground) {
            if (m_borderColor.isNull()) {
                painter.setPen(Qt::NoPen);
            } else {
                painter.setPen(
                    QPen(m_borderColor.brush(), 0.6 * scale, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
            }
            painter.setBrush(color);
            const QRect content = contentRect();
            // The circle's diameter comes from the height alone: with px(2) = 2, content of 40 x
            // 24 gives a 20 x 20 circle at the left, inside the square used by updateMask.
            painter.drawEllipse(
                content.adjusted(px(2), px(2), content.height() - px(2) - content.width(), -px(2)));
        } else if (m_tintOn) {
            if (!m_tintMask.isNull() && !m_fillPixmap.isNull()) {
                // The colour may differ at each paint, and fill overwrites the alpha cut out by
                // the last setMask, so the mask is applied again after it.
                m_fillPixmap.fill(color);
                m_fillPixmap.setMask(m_tintMask);
                painter.drawPixmap(icon, m_fillPixmap);
            } else {
                painter.fillRect(icon, color);
            }
            if (!m_tintedIcon.isNull()) {
                painter.drawPixmap(icon, m_tintedIcon);
            }
        } else {
            painter.setPen(color);
            painter.setBrush(color);
            painter.drawRoundedRect(contentRect(), px(3), px(3));
        }
    }
    if (hasFocus()) {
        // Only the keyboard gives a button the focus: its mark, whatever the button's colours.
        const qreal line = px(2);
        painter.save();
        painter.setPen(QPen(guiStyle().color(ColorSlot::Accent).color(), line));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(line, line, -line, -line), px(4), px(4));
        painter.restore();
    }

    const QString& text = displayedText();
    if (!text.isEmpty() && !m_labelFont.isNull()) {
        painter.setFont(m_labelFont->font);
        if (m_tintOn) {
            painter.setPen(color);
        } else if (isCheckable() && isChecked() && !m_checkedLabelColor.isNull()) {
            painter.setPen(m_checkedLabelColor.pen());
        } else {
            painter.setPen(m_labelColor.pen());
        }
        const int shift = isPressed() ? m_pressedShift : 0;
        if (m_options & LabelUnder) {
            // An overlapping label ends up at slot height minus spacing, for example 48 - 6 = 42.
            // Otherwise it hangs from the icon's lower edge and so follows the press shift.
            const int top = (m_options & LabelOverlapsIcon)
                                ? contentSize().height() - m_labelFont->height - m_spacing
                                : icon.bottom() + 1 + m_spacing;
            const QRect r(0, top, width(), height() - top);
            painter.drawText(r, Qt::AlignTop | Qt::AlignHCenter,
                             m_labelFont->metrics.elidedText(text, Qt::ElideRight, width()));
        } else {
            // QRect::right() is the last pixel inside, hence the + 1: an icon from x 15 to 30 with
            // a spacing of 4 puts the text at 35.
            const QRect r(icon.right() + 1 + m_spacing, shift, width() - icon.right() - 1 - m_spacing,
                          height());
            painter.drawText(r, Qt::AlignLeft | Qt::AlignVCenter,
                             m_labelFont->metrics.elidedText(text, Qt::ElideRight, r.width()));
        }
    }

    // The tinted icon belongs to the background step above; the plain one must not cover it.
    if (m_tintOn && !m_tintedIcon.isNull()) {
        return;
    }
    // Without a background, hover shows as opacity instead. It is set after the label is drawn, so
    // it dims the icon alone.
    if (!(m_options & NoHoverHighlight) && !background) {
        painter.setOpacity(isHovered() ? 1.0 : 0.8);
    }
    const StylePixmap& pixmap = currentPixmap();
    if (!pixmap.isNull()) {
        painter.drawPixmap(icon.translated(0, m_hoverOffset.value()), pixmap.pixmap());
    }
}

void IconButton::focusInEvent(QFocusEvent* event)
{
    AbstractButton::focusInEvent(event);
    // The focus frame depends on hasFocus(), so a focus change needs a repaint.
    update();
}

void IconButton::focusOutEvent(QFocusEvent* event)
{
    AbstractButton::focusOutEvent(event);
    update();
}

QString IconButton::accessibleText() const
{
    const QString& text = displayedText();
    // A button with no label is described by its tooltip.
    return text.isEmpty() ? toolTip() : text;
}

} // namespace cvd::gui
