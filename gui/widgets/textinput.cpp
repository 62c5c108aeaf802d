/*
 * Runs a plain-text field whose height follows its text. An edit reaches
 * onDocumentContentsChanged(), which updates the error, enforces the length limit and calls
 * updateHeight(); that recomputes the label offsets and resizes the widget, and resizeEvent()
 * places the label again. Two animated values carry the focus effect: the label's distance from
 * the bottom edge and the length of the focus line. The focus handlers start both with the same
 * duration. The label doubles as the place for error messages, so setError() and the focus
 * handlers both set its colour.
 */
#include "gui/widgets/textinput.h"

#include "core/appsettings.h"
#include "core/globalconfig.h"
#include "gui/emoji/emojilist.h"
#include "gui/emoji/emojisprites.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/label.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>

#include <cmath>

namespace cvd::gui {

namespace {

constexpr int TextEmojiSize = 0;

int scaled(Metric m)
{
    return guiStyle().metric(m);
}

// NoModifier means that no key combination breaks the line; keyPressEvent() has to test for it
// before using the result.
Qt::KeyboardModifier newLineModifier()
{
    switch (config::appSettings().newLineKey()) {
    case 0:
        return Qt::ControlModifier;
    case 1:
        return Qt::AltModifier;
    case 2:
        return Qt::ShiftModifier;
    default:
        return Qt::NoModifier;
    }
}

} // namespace

// The input font must not be null, as its height is read at once. Members are initialised in the
// order of their declaration, so m_lineWidth and m_labelGap must stay declared before
// m_restOffset, and that before m_floatOffset. The maximum height starts as the widget's own.
TextInput::TextInput(QWidget* parent, const StyleColor& textColor, const StyleColor& backgroundColor,
                     const QString& label, const StyleFont& inputFont, const StyleFont& labelFont,
                     int options)
    : QTextEdit(parent)
    , m_label(label)
    , m_inputFont(inputFont)
    , m_labelFont(labelFont)
    , m_options(options)
    , m_labelColor(guiStyle().color(ColorSlot::InputPlaceholder))
    , m_minHeight(inputFont->height + scaled(Metric::Spacing8))
    , m_maxHeight(maximumHeight())
    , m_lineWidth(scaled(Metric::Spacing1))
    , m_labelGap(scaled(Metric::Spacing8))
    , m_restOffset(m_lineWidth + m_labelGap)
    , m_floatOffset(m_restOffset)
    , m_labelOffset(easeLinear)
    , m_underline(easeLinear)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAcceptRichText(false);
    // Tab leaves the field for the next control; no tab character is ever typed.
    setTabChangesFocus(true);
    setFont(inputFont->font);
    document()->setDocumentMargin(0);
    connect(document(), &QTextDocument::contentsChanged, this, &TextInput::onDocumentContentsChanged);

    QPalette p = palette();
    p.setColor(QPalette::All, QPalette::Highlight, guiStyle().color(ColorSlot::Accent).color());
    p.setColor(QPalette::All, QPalette::HighlightedText, Qt::white);
    p.setBrush(QPalette::All, QPalette::Window, QBrush(Qt::transparent));
    p.setColor(QPalette::All, QPalette::WindowText, textColor.color());
    p.setColor(QPalette::All, QPalette::Text, textColor.color());
    p.setColor(QPalette::All, QPalette::Base, backgroundColor.color());
    setPalette(p);

    m_labelWidget = new Label(this, m_label, (m_options & FloatedLabel) ? labelFont : inputFont);
    m_labelWidget->setColors(m_labelColor, StyleColor());
    m_labelWidget->setVisible(!m_label.isEmpty());
    m_hintIcon = new Label(this, QString(), StyleFont(), Qt::AlignLeft, -1, QString(), 0,
                           *guiStyle().icon(IconSlot::Multiline));
    m_hintIcon->setVisible(m_options & HintIcon);

    // A first value for one line of text; updateHeight() replaces it with one based on the
    // measured text if there is a label that can move.
    m_floatOffset = inputFont->height + scaled(Metric::Spacing8) + m_restOffset - scaled(Metric::Spacing2);
    // Attached only now because placeLabel() uses both the label and the hint icon, which must
    // exist by then.
    m_labelOffset.setUpdateCallback([this] { placeLabel(); });
    m_underline.setUpdateCallback([this] { viewport()->update(); });
    m_labelOffset.setValue((m_options & FloatedLabel) ? m_floatOffset : m_restOffset);
    m_underline.setValue(0);

    setAlignment(Qt::AlignLeft);
    setAccessibleName(m_label);
    setAccessibleDescription(m_label);
    updateHeight();
}

// Offsets count from the bottom edge, so the label has to be placed again after each change of
// height. The font changes only once the animation has finished: the input font at rest, the label
// font elsewhere. The hint icon likewise waits until the label has arrived at the top.
void TextInput::placeLabel()
{
    const int offset = m_labelOffset.value();
    if (m_labelOffset.isFinished()) {
        m_labelWidget->setTextFont(offset == m_restOffset ? m_inputFont : m_labelFont);
        if (m_options & HintIcon) {
            m_hintIcon->setVisible(offset == m_floatOffset);
        }
    }
    m_labelWidget->move(0, height() - offset - m_labelWidget->height());
    m_hintIcon->move(width() - scaled(Metric::Spacing8) - m_hintIcon->width(),
                     m_labelWidget->y() + scaled(Metric::Spacing5));
}

// Measures with the font the label has in its present position; the other font would elide too
// early or too late.
void TextInput::showLabelText(const QString& text)
{
    const bool resting = m_labelOffset.isFinished() && m_labelOffset.value() == m_restOffset;
    const StyleFont& font = resting ? m_inputFont : m_labelFont;
    m_labelWidget->setText(font->metrics.elidedText(text, Qt::ElideRight, width()));
}

// Only a change of the flag has an effect: while an error is shown, another message does not
// replace it until the error has been cleared. An empty text selects a default message, so an
// empty mandatory field labelled "Name" shows "Name is mandatory".
void TextInput::setError(bool error, const QString& text)
{
    if (error == m_error) {
        return;
    }
    m_error = error;
    m_errorText = text;
    if (m_error) {
        QString message = text;
        if (message.isEmpty()) {
            message =
                m_label + (m_mandatory && plainText().isEmpty() ? tr(" is mandatory") : tr(" is incorrect"));
        }
        showLabelText(message);
        m_labelWidget->setColors(guiStyle().color(ColorSlot::InputError), StyleColor());
    } else {
        m_labelWidget->setText(m_label);
        m_labelWidget->setColors(hasFocus() ? guiStyle().color(ColorSlot::InputFocus) : m_labelColor,
                                 StyleColor());
    }
    viewport()->update();
}

void TextInput::setMandatory(bool mandatory)
{
    if (mandatory != m_mandatory) {
        m_mandatory = mandatory;
        viewport()->update();
    }
}

void TextInput::setMaxLength(int maxLength)
{
    if (maxLength == m_maxLength) {
        return;
    }
    // Set before the text is cut, since setPlainText() leads back into
    // onDocumentContentsChanged(), which must already see the new limit.
    m_maxLength = maxLength;
    const QString text = plainText();
    if (m_maxLength > 0 && text.size() > m_maxLength) {
        setPlainText(text.left(m_maxLength));
    }
    updateHeight();
}

QString TextInput::plainText() const
{
    return toPlainText();
}

void TextInput::insertNewLine()
{
    insertPlainText(QStringLiteral("\n"));
}

// Gives the time for part of the way, so the line moves at the same speed from any starting
// length: with 180 ms for a width of 360, a distance of 180 takes 90 ms. A widget without width
// gets 0 instead of a division by zero.
int TextInput::sweepMs(int distance) const
{
    return width() > 0 ? qRound(double(m_animationMs) * distance / width()) : 0;
}

void TextInput::focusInEvent(QFocusEvent* event)
{
    if (animatesLabel()) {
        // Starts from the present length, so focus that returns during the closing sweep continues
        // from there. The label gets the same duration, and both arrive together.
        const int current = m_underline.value();
        const int ms = sweepMs(width() - current);
        m_labelWidget->setTextFont(m_labelFont);
        m_labelWidget->setColors(guiStyle().color(m_error ? ColorSlot::InputError : ColorSlot::InputFocus),
                                 StyleColor());
        m_underline.animate(current, width(), ms);
        m_labelOffset.animate(m_labelOffset.value(), m_floatOffset, ms);
    }
    QTextEdit::focusInEvent(event);
}

void TextInput::focusOutEvent(QFocusEvent* event)
{
    if (animatesLabel()) {
        const int current = m_underline.value();
        const int ms = sweepMs(current);
        m_labelWidget->setColors(m_error ? guiStyle().color(ColorSlot::InputError) : m_labelColor,
                                 StyleColor());
        m_underline.animate(current, 0, ms);
        // The label may drop into the text line only if no text is there to be covered.
        if (plainText().isEmpty() && !(m_options & FloatedLabel)) {
            m_labelOffset.animate(m_labelOffset.value(), m_restOffset, ms);
        }
    }
    // Leaving the field validates it again: an empty mandatory field gets the default message, and
    // in all other cases a shown error is cleared.
    setError(m_mandatory && plainText().isEmpty(), QString());
    QTextEdit::focusOutEvent(event);
}

void TextInput::cutToLimit()
{
    // The excess goes in one edit (the characters before the cursor, the rest from the end), so
    // a long paste costs one more pass through the contents handling, not one per character.
    QTextCursor cursor = textCursor();
    const int total = int(plainText().size());
    int excess = total - m_maxLength;
    const int position = cursor.position();
    // With a limit of 10, 14 characters and the cursor at 3, the excess is 4: the 3 characters
    // before the cursor go first, then the 1 left over is cut from the end. With the cursor at 8,
    // the 4 characters before it go and the end stays untouched.
    const int before = qMin(excess, position);
    cursor.beginEditBlock();
    if (before > 0) {
        cursor.setPosition(position - before);
        cursor.setPosition(position, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        excess -= before;
    }
    if (excess > 0) {
        cursor.setPosition(m_maxLength);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    cursor.endEditBlock();
}

void TextInput::onDocumentContentsChanged()
{
    // Typing into a field in error clears the message. An empty text leaves it, so the mandatory
    // message survives.
    if (m_error && !plainText().isEmpty()) {
        setError(false, QString());
    }
    const QString text = plainText();
    if (m_maxLength > 0 && text.size() > m_maxLength) {
        // Too much text put into an empty field is shortened without a message; text that outgrows
        // the limit later is cut around the cursor and reported.
        if (!m_previousText.isEmpty()) {
            cutToLimit();
            // Must follow the cut: the cut runs this handler again, and that pass would clear an
            // error set earlier because the text is not empty.
            setError(true, m_label + tr(" is limited to %1 chars").arg(m_maxLength));
        } else {
            setPlainText(text.left(m_maxLength));
        }
    }
    m_previousText = plainText();
    updateHeight();
    if (!(m_options & FloatedLabel) && m_previousText.isEmpty() && !hasFocus()) {
        // The duration follows the length of the focus line, as in sweepMs(). The lower bound of 1
        // prevents a division by zero, and the added 1 keeps the duration above zero.
        const int w = qMax(1, width());
        m_labelOffset.animate(m_labelOffset.value(), m_restOffset,
                              m_underline.value() * m_animationMs / w + 1);
    }
}

// A negative minimum, or one not below the maximum, turns the automatic height off, and the label
// offsets are then not updated here either.
void TextInput::updateHeight()
{
    if (m_minHeight < 0 || m_minHeight >= m_maxHeight) {
        return;
    }
    const int t = int(std::ceil(document()->size().height()));
    int e = (m_options & NoUnderline) ? t : m_labelGap + scaled(Metric::Spacing2) + t;
    int top = 0;
    if (!m_label.isEmpty() && animatesLabel()) {
        // Grows with the text height, because the offset is measured from the bottom and the label
        // has to stay above the first line.
        m_floatOffset = m_restOffset + scaled(Metric::Spacing8) - scaled(Metric::Spacing2) + t;
        const bool floated = (m_options & FloatedLabel) || hasFocus() || !plainText().isEmpty();
        m_labelOffset.setValue(floated ? m_floatOffset : m_restOffset);
        if (m_options & FloatedLabel) {
            top = m_labelWidget->height() + scaled(Metric::Spacing8);
            e += top;
        }
    }
    setViewportMargins(2, top, 0, -scaled(Metric::Spacing2));
    // With limits of 30 and 100, a needed height of 24 gives 30 and one of 130 gives 100. The
    // resize leads back here through resizeEvent(); the comparison with the present height ends
    // that loop and keeps heightChanged() to real changes.
    const int h = e > m_maxHeight ? m_maxHeight : qMax(e, m_minHeight);
    if (h != height()) {
        resize(width(), h);
        emit heightChanged();
    }
}

void TextInput::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    switch (key) {
    case Qt::Key_Escape:
        emit escapePressed();
        event->accept();
        return;
    case Qt::Key_Tab:
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        const Qt::KeyboardModifier newLine = newLineModifier();
        const Qt::KeyboardModifiers modifiers = event->modifiers();
        // The first test is needed because testFlag(NoModifier) is true when no modifier is held,
        // so plain Enter would break the line instead of sending.
        if (newLine != Qt::NoModifier && modifiers.testFlag(newLine)) {
            insertNewLine();
            event->accept();
        } else if (modifiers == Qt::NoModifier || modifiers == Qt::KeypadModifier) {
            emit returnPressed();
            // Left unaccepted, so that a dialog around the input accepts too.
            event->ignore();
        } else {
            event->accept();
        }
        return;
    }
    case Qt::Key_Up:
    case Qt::Key_PageUp:
    case Qt::Key_Down:
    case Qt::Key_PageDown: {
        const int before = textCursor().position();
        QTextEdit::keyPressEvent(event);
        // The editor gets the key first. If it could not move the cursor, the cursor jumps to the
        // start or end of the text, and only a further press there is reported to the owner.
        if (textCursor().position() != before) {
            return;
        }
        const bool up = key == Qt::Key_Up || key == Qt::Key_PageUp;
        // The character count includes the final paragraph separator, so "abc" counts 4 and its
        // last cursor position is 3.
        const int end = up ? 0 : int(document()->characterCount()) - 1;
        if (before != end) {
            moveCursor(up ? QTextCursor::Start : QTextCursor::End);
        } else {
            emit unhandledNavigationKey(key);
        }
        return;
    }
    default:
        QTextEdit::keyPressEvent(event);
        return;
    }
}

void TextInput::paintEvent(QPaintEvent* event)
{
    QTextEdit::paintEvent(event);
    if (m_options & NoUnderline) {
        return;
    }
    const QRect r = viewport()->rect();
    const int thick = scaled(Metric::Spacing2);
    const int d = (m_options & (StillLabel | FloatedLabel)) ? thick : m_lineWidth + thick;
    const int y = r.bottom() - d;
    QPainter painter(viewport());
    painter.setPen(guiStyle().color(m_error ? ColorSlot::InputError : ColorSlot::InputFrame).pen());
    painter.drawLine(r.left(), y, r.right(), y);
    if (!isReadOnly() && hasFocus()) {
        painter.setPen(QPen(guiStyle().color(m_error ? ColorSlot::InputError : ColorSlot::InputFocus).color(),
                            thick, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        // Once the sweep is done the line takes the present width, so it still fits if the field
        // was resized after it got the focus.
        const int length = m_underline.isFinished() ? r.width() : m_underline.value();
        painter.drawLine(r.left(), y, r.left() + length, y);
    }
}

// The height can depend on the width through line wrapping, so it is computed first; the label is
// then placed by the result.
void TextInput::resizeEvent(QResizeEvent* event)
{
    QTextEdit::resizeEvent(event);
    updateHeight();
    placeLabel();
}

// One local file among the URLs is enough. Web links alone do not count as media and are left to
// the text handling.
bool TextInput::isMedia(const QMimeData* source) const
{
    if (source->hasImage()) {
        return true;
    }
    if (source->hasUrls()) {
        const QList<QUrl> urls = source->urls();
        return std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
    }
    return false;
}

// Accepts media too, as otherwise an image without text would be refused before
// insertFromMimeData() could pass it on.
bool TextInput::canInsertFromMimeData(const QMimeData* source) const
{
    return isMedia(source) || QTextEdit::canInsertFromMimeData(source);
}

void TextInput::insertFromMimeData(const QMimeData* source)
{
    // Qt's text control reads the first format without looking: data without any, which X gives
    // for a clipboard that no program owns, would crash it.
    if (source->formats().isEmpty()) {
        return;
    }
    if (isMedia(source)) {
        emit mediaPasted(source);
        return;
    }
    QTextEdit::insertFromMimeData(source);
}

QVariant TextInput::loadResource(int, const QUrl& name)
{
    static const QString Scheme = QStringLiteral("emoji://i");
    const QString shown = name.toDisplayString();
    if (!shown.startsWith(Scheme)) {
        return QVariant();
    }
    const int index = QStringView(shown).mid(Scheme.size()).toInt();
    const EmojiPtr emoji = emojiByIndex(index);
    if (!emoji) {
        return QVariant();
    }
    return QVariant(emojiPixmap(emoji, TextEmojiSize).pixmap());
}

} // namespace cvd::gui
