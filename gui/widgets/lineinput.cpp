/*
 * Draws a title, prefix and underline around Qt's line edit and checks its text. Focus changes
 * drive two animations, the title's height and the focus line's length, whose callbacks request
 * repaints. paintEvent reads their values, paints the decorations and then lets QLineEdit draw the
 * text over them. Typing reports validity without raising an error; losing focus raises it, and
 * titleText then picks the message shown in the title's place. Text margins depend on prefix,
 * text, flags and width, so they are recomputed when one of these changes.
 */
#include "gui/widgets/lineinput.h"

#include "core/textpatterns.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/lineinputstyle.h"

#include <QPainter>
#include <QRegularExpressionValidator>

namespace cvd::gui {

namespace {

int scaled(Metric m)
{
    return guiStyle().metric(m);
}

// NoValidation and unknown kinds give an empty pattern, which rebuildValidator takes as a reason
// to create no validator.
QString patternOf(int kind, const QString& custom)
{
    switch (kind) {
    case LineInput::Email:
        return QString::fromLatin1(emailPattern());
    case LineInput::Phone:
        return QString::fromLatin1(phonePattern());
    case LineInput::Password:
        return QString::fromLatin1(passwordPattern());
    case LineInput::WebAddress:
        return QString::fromLatin1(urlPattern());
    case LineInput::CustomPattern:
        return custom;
    default:
        return QString();
    }
}

} // namespace

// Both fonts must be non-null, as their heights are read without a check. The title positions are
// built from members initialised before them, so the declaration order in the class matters. If
// the spacings are 1, 2 and 8 pixels and the text is 16 high, the low title is at 8 + 1 = 9 and
// the high one at 16 + 8 + 9 - 2 = 31.
LineInput::LineInput(QWidget* parent, const QString& title, int maxLength, const StyleFont& textFont,
                     const StyleFont& titleFont, int flags, int inputKind)
    : QLineEdit(parent)
    , m_title(title)
    , m_textFont(textFont)
    , m_titleFont(titleFont)
    , m_flags(flags)
    , m_inputKind(inputKind)
    , m_maxLength(qMax(0, maxLength))
    , m_lineInset(scaled(Metric::Spacing1))
    , m_textBottomGap(scaled(Metric::Spacing8))
    , m_lowTitle(m_textBottomGap + m_lineInset)
    , m_highTitle(textFont->height + scaled(Metric::Spacing8) + m_lowTitle - scaled(Metric::Spacing2))
    , m_titleAnimation(m_lowTitle, easeLinear, [this] { update(); })
    , m_focusLine(0, easeLinear, [this] { update(); })
{
    setStyle(LineInputStyle::instance());
    setFont(textFont->font);
    // For 0 the call is skipped and QLineEdit's default limit stays; setMaxLength(0) would allow
    // no text at all.
    if (m_maxLength > 0) {
        setMaxLength(m_maxLength);
    }
    QPalette p = palette();
    p.setColor(QPalette::All, QPalette::Highlight, guiStyle().color(ColorSlot::Accent).color());
    p.setColor(QPalette::All, QPalette::HighlightedText, Qt::white);
    // QLineEdit paints after the title and underline, so an opaque base could cover them.
    p.setBrush(QPalette::All, QPalette::Base, QBrush(Qt::transparent));
    p.setColor(QPalette::All, QPalette::WindowText, Qt::black);
    p.setColor(QPalette::All, QPalette::Text, Qt::black);
    setPalette(p);
    if (m_inputKind == Digits) {
        // This validator is installed in the line edit and blocks other characters while typing.
        // m_validator is never installed; isValid just consults it, so a text that fails it can
        // still be typed.
        setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d+")), this));
    }
    connect(this, &QLineEdit::textChanged, this, &LineInput::onTextChanged);
    setAlignment((m_flags & (Compact | FixedTitle)) ? Qt::AlignLeft | Qt::AlignVCenter
                                                    : Qt::AlignLeft | Qt::AlignBottom);
    updateTextMargins();
    updateAccessibleText();
    adjustSize();
}

void LineInput::setFlags(int flags)
{
    if (flags == m_flags) {
        return;
    }
    m_flags = flags;
    setAlignment(isCompactLayout() ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignBottom);
    updateTextMargins();
    // Compact and titled layouts have different heights, so the old size would no longer fit.
    resize(sizeHint());
    update();
}

void LineInput::setTitle(const QString& title)
{
    if (title == m_title) {
        return;
    }
    m_title = title;
    updateAccessibleText();
    update();
}

void LineInput::setPrefix(const QString& prefix)
{
    if (prefix == m_prefix) {
        return;
    }
    m_prefix = prefix;
    // A prefix occupies the place where the low title would rest, so the title goes up at once,
    // without animation. It returns low when neither prefix nor text is left.
    m_titleAnimation.setValue(m_prefix.isEmpty() && text().isEmpty() ? m_lowTitle : m_highTitle);
    updateTextMargins();
    update();
}

void LineInput::setTextColor(const QColor& color, const StyleFont& font)
{
    QPalette p = palette();
    p.setColor(QPalette::All, QPalette::WindowText, color);
    p.setColor(QPalette::All, QPalette::Text, color);
    setPalette(p);
    if (!font.isNull()) {
        m_textFont = font;
        setFont(font->font);
    }
    update();
}

void LineInput::setTitleColor(const QColor& color)
{
    if (color != m_titleColor) {
        m_titleColor = color;
        update();
    }
}

void LineInput::setLineColor(const QColor& color)
{
    if (color != m_lineColor) {
        m_lineColor = color;
        update();
    }
}

void LineInput::setMandatory(bool mandatory)
{
    if (mandatory != m_mandatory) {
        m_mandatory = mandatory;
        update();
    }
}

void LineInput::setError(bool on, const QString& text)
{
    // To replace the message of an error already shown, a caller has to turn the error off first.
    if (on == m_errorShown) {
        return;
    }
    m_errorShown = on;
    m_errorText = text;
    update();
}

void LineInput::setValidation(int kind, const QString& message)
{
    if (kind == m_validationKind) {
        return;
    }
    m_validationKind = kind;
    m_validationMessage = message;
    rebuildValidator();
}

void LineInput::setValidationPattern(const QString& pattern, const QString& message)
{
    if (pattern == m_customPattern) {
        return;
    }
    m_validationKind = CustomPattern;
    m_customPattern = pattern;
    m_validationMessage = message;
    rebuildValidator();
}

void LineInput::rebuildValidator()
{
    if (m_validator != nullptr) {
        m_validator->deleteLater();
        m_validator = nullptr;
    }
    const QString pattern = patternOf(m_validationKind, m_customPattern);
    // Without a validator, isValid checks just the mandatory rule.
    if (m_validationKind != NoValidation && !pattern.isEmpty()) {
        m_validator = new QRegularExpressionValidator(QRegularExpression(pattern), this);
    }
    update();
}

bool LineInput::isValid() const
{
    // A shown error counts as invalid whatever the text is, so it must be cleared before the text
    // can be judged again.
    if (m_errorShown) {
        return false;
    }
    const QString current = text();
    if (m_validator != nullptr) {
        // An optional field may stay empty even if its pattern wouldn't match an empty text.
        if (current.isEmpty() && !m_mandatory) {
            return true;
        }
        QString copy = current;
        int position = 0;
        // validate() takes its arguments by non-const reference, hence the copy. Partial input
        // counts as invalid: with the pattern \d{4}, "12" is Intermediate and gives false.
        return m_validator->validate(copy, position) == QValidator::Acceptable;
    }
    return !(m_mandatory && current.isEmpty());
}

void LineInput::checkValidity(bool show)
{
    const bool valid = isValid();
    // As a shown error already makes isValid false, this step can raise an error but not remove
    // one. Removal comes from setError or from onTextChanged. The cleared text lets titleText
    // choose a message by itself.
    if (show && m_errorShown != !valid) {
        m_errorShown = !valid;
        m_errorText.clear();
        update();
    }
    emit checkedValidity(valid);
}

void LineInput::clearError()
{
    m_errorShown = false;
    m_errorText.clear();
    update();
}

void LineInput::onTextChanged()
{
    updateTextMargins();
    // Handles a text emptied while the field has no focus, where no focus event would lower the
    // title. The time matches what is left of the focus line: length 150 of width 300 gives 90 ms,
    // and a line already at 0 gives 0 ms.
    if (text().isEmpty() && m_prefix.isEmpty() && !hasFocus()) {
        const int w = qMax(1, width());
        m_titleAnimation.animate(m_titleAnimation.value(), m_lowTitle,
                                 qRound(double(m_focusLine.value()) * m_animationMs / w));
    }
    // Has to come before checkValidity, which would otherwise report false because of the old
    // error. With an installed validator the text must be acceptable to it; without one, any
    // non-empty text clears the error.
    if (m_errorShown) {
        if (const QValidator* installed = validator()) {
            QString copy = text();
            int position = 0;
            if (installed->validate(copy, position) == QValidator::Acceptable) {
                clearError();
            }
        } else if (!text().isEmpty()) {
            clearError();
        }
    }
    checkValidity(false);
}

void LineInput::updateTextMargins()
{
    const QFontMetrics& metrics = m_textFont->metrics;
    int left = m_prefix.isEmpty() ? 0 : metrics.horizontalAdvance(m_prefix);
    // The prefix gives way to the text, but never pushes the text out on the left.
    left = qMax(0, qMin(left, width() - (metrics.horizontalAdvance(text()) + 3)));
    int bottom = m_textBottomGap + m_lineInset;
    if (m_flags & Compact) {
        bottom = 0;
    } else if (m_flags & FixedTitle) {
        // A negative margin extends the text area downwards, so the text sits lower under the
        // fixed title.
        bottom = -scaled(Metric::Spacing10);
    }
    setTextMargins(left, 0, 0, bottom);
}

void LineInput::updateAccessibleText()
{
    setAccessibleName(m_title);
    setAccessibleDescription(m_title);
}

// Keeps the sweep at one speed: the full width takes m_animationMs, so 100 of 300 pixels take 60
// ms. A width of 0 gives 0 instead of a division by zero.
int LineInput::sweepMs(int distance) const
{
    return width() > 0 ? qRound(double(m_animationMs) * distance / width()) : 0;
}

void LineInput::focusInEvent(QFocusEvent* event)
{
    if (!isCompactLayout()) {
        // Starting from the current length lets a quick return of focus continue the line without
        // a jump. The title gets the same duration, so both end together.
        const int current = m_focusLine.value();
        const int ms = sweepMs(width() - current);
        m_focusLine.animate(current, width(), ms);
        if (m_prefix.isEmpty()) {
            m_titleAnimation.animate(m_titleAnimation.value(), m_highTitle, ms);
        }
    }
    QLineEdit::focusInEvent(event);
    emit focusIn();
}

void LineInput::focusOutEvent(QFocusEvent* event)
{
    if (!isCompactLayout()) {
        const int current = m_focusLine.value();
        const int ms = sweepMs(current);
        m_focusLine.animate(current, 0, ms);
        if (text().isEmpty() && m_prefix.isEmpty()) {
            m_titleAnimation.animate(m_titleAnimation.value(), m_lowTitle, ms);
        }
    }
    // Errors found by the field itself are raised here. It runs before the base handler, which can
    // emit editingFinished, so slots on that signal already see the new error state.
    checkValidity(true);
    QLineEdit::focusOutEvent(event);
    emit focusOut();
}

void LineInput::mousePressEvent(QMouseEvent* event)
{
    QLineEdit::mousePressEvent(event);
    emit pressed();
}

void LineInput::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    // The room left for the prefix depends on the width.
    updateTextMargins();
}

QSize LineInput::sizeHint() const
{
    // Sized for the longest text or the title, whichever has more characters, plus a tenth: 20
    // characters averaging 7 pixels give 154. With no length limit the title alone decides.
    const int chars = qMax(m_maxLength, int(m_title.size()));
    const int w = qRound(m_textFont->metrics.averageCharWidth() * chars * 1.1);
    const int h =
        isCompactLayout() ? scaled(Metric::Spacing8) + m_textFont->height : m_titleFont->height + m_highTitle;
    return QSize(w, h);
}

QString LineInput::titleText() const
{
    const bool empty = text().isEmpty();
    // A bare error without any of these reasons keeps the title's wording, and the error colour
    // alone marks it.
    const bool withMessage = m_errorShown && (!m_errorText.isEmpty() || m_mandatory ||
                                              (m_validationKind != NoValidation && !empty));
    if (!withMessage) {
        return m_title;
    }
    if (!m_errorText.isEmpty()) {
        return m_errorText;
    }
    // An empty mandatory field titled "Email" shows "Email is mandatory" even if a validation
    // message is set. With a wrong text it shows that message, or "Email is incorrect" if there is
    // none.
    const bool mandatoryAndEmpty = m_mandatory && empty;
    if (!m_validationMessage.isEmpty() && !mandatoryAndEmpty) {
        return m_validationMessage;
    }
    return m_title + (mandatoryAndEmpty ? tr(" is mandatory") : tr(" is incorrect"));
}

int LineInput::titlePosition() const
{
    if (m_flags & FixedTitle) {
        return m_highTitle;
    }
    // Any text puts the title high at once, so the animated value matters just while the field is
    // empty.
    return text().isEmpty() ? m_titleAnimation.value() : m_highTitle;
}

void LineInput::paintEvent(QPaintEvent* event)
{
    {
        // The inner scope ends this painter before QLineEdit opens its own, since a widget can't
        // have two active painters at once.
        QPainter painter(this);
        if (!(m_flags & NoUnderline)) {
            paintUnderline(painter);
        }
        if (!m_prefix.isEmpty()) {
            paintPrefix(painter);
        }
        // In a compact field the title acts as a placeholder and gives way to the text.
        if (text().isEmpty() || !(m_flags & Compact)) {
            paintTitle(painter);
        }
    }
    QLineEdit::paintEvent(event);
}

void LineInput::paintUnderline(QPainter& painter)
{
    const int thick = scaled(Metric::Spacing2);
    const int y = height() - (isFloatingLayout() ? thick + scaled(Metric::Spacing1) : thick);
    const GuiStyle& style = guiStyle();
    const QColor base = m_errorShown            ? style.color(ColorSlot::InputError).color()
                        : m_lineColor.isValid() ? m_lineColor
                                                : style.color(ColorSlot::InputFrame).color();
    painter.setPen(QPen(base, 1));
    painter.drawLine(0, y, width(), y);
    if (hasFocus() && !isReadOnly()) {
        const QColor focus = m_errorShown            ? style.color(ColorSlot::InputError).color()
                             : m_lineColor.isValid() ? m_lineColor
                                                     : style.color(ColorSlot::InputFocus).color();
        painter.setPen(QPen(focus, thick, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        // A finished sweep uses the current width, so the line still spans the field after a
        // resize.
        const int length = m_focusLine.isFinished() ? width() : m_focusLine.value();
        painter.drawLine(0, y, length, y);
    }
}

void LineInput::paintPrefix(QPainter& painter)
{
    const QMargins margins = textMargins();
    const QString shown =
        m_textFont->metrics.elidedText(m_prefix, Qt::ElideLeft, margins.left() + scaled(Metric::Spacing1));
    int h = height() - margins.bottom();
    const Qt::Alignment vertical = alignment() & Qt::AlignVertical_Mask;
    if (vertical != Qt::AlignVCenter) {
        h -= scaled(Metric::Spacing2);
    }
    painter.setFont(m_textFont->font);
    painter.setPen(guiStyle().color(ColorSlot::InputPlaceholder).pen());
    painter.drawText(QRect(0, 0, margins.left(), h), int(Qt::AlignRight | vertical), shown);
}

void LineInput::paintTitle(QPainter& painter)
{
    const GuiStyle& style = guiStyle();
    QColor color;
    if (m_errorShown) {
        color = style.color(ColorSlot::InputError).color();
    } else if (hasFocus()) {
        color = style.color(ColorSlot::InputFocus).color();
    } else {
        color = m_titleColor.isValid() ? m_titleColor : style.color(ColorSlot::InputPlaceholder).color();
    }
    StyleFont font = m_titleFont;
    // A title at rest in an empty, unfocused field is drawn in the text font like a placeholder.
    // It changes to the title font as soon as it moves.
    if (isFloatingLayout() && m_titleAnimation.isFinished() && text().isEmpty() && m_prefix.isEmpty() &&
        !hasFocus()) {
        font = m_textFont;
    }
    const QString shown = font->metrics.elidedText(titleText(), Qt::ElideRight, width());
    painter.setFont(font->font);
    painter.setPen(color);
    if (isCompactLayout()) {
        painter.drawText(QRect(0, 0, width(), height() - scaled(Metric::Spacing2)),
                         int(Qt::AlignLeft | Qt::AlignVCenter), shown);
        return;
    }
    // Positions count up from the bottom edge. At height 43 with the title at 31, its bottom is at
    // y = 12, so a title font 12 high just fits under the top edge, matching the height from
    // sizeHint.
    const int bottom = height() - titlePosition();
    painter.drawText(QRect(0, bottom - font->height, width(), font->height),
                     int(Qt::AlignLeft | Qt::AlignBottom), shown);
}

} // namespace cvd::gui
