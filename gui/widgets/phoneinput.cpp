/*
 * Edits one phone number in two digit fields: phone() joins them and setPhone() splits a string
 * between them. Typing reaches the textEdited slots, which may move digits or focus between the
 * fields and then emit changed with the joined text. The event filter sees both fields' keys and
 * focus changes first and handles the crossings from one to the other. m_replacing ties the two
 * paths together: selectAll sets it, the first edit of the code uses it up, and the filter drops
 * it when the user moves on instead.
 */
#include "gui/widgets/phoneinput.h"

#include "gui/style/guistyle.h"
#include "gui/widgets/lineinput.h"
#include "models/countrytable.h"

#include <QKeyEvent>
#include <QPainter>

namespace cvd::gui {

namespace {

constexpr int CodeLength = 4;
constexpr int NumberLength = 12;
constexpr int MinCompleteNumber = 6;

int gap()
{
    return guiStyle().metric(Metric::Spacing24);
}

// The whole phone selected is no longer what the typing replaces: the number is focused, or the
// code's cursor moved by a key or the pointer.
bool isLeftForEditing(bool number, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        // Focus coming to the code keeps the replacement pending, because the replacing digit is
        // typed there.
        return number;
    case QEvent::MouseButtonPress:
        return true;
    case QEvent::KeyPress:
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End:
            return true;
        default:
            return false;
        }
    default:
        return false;
    }
}

} // namespace

PhoneInput::PhoneInput(QWidget* parent, const StyleFont& textFont, const StyleFont& titleFont)
    : CVWidget(parent)
    , m_code(new LineInput(this, tr("Code"), CodeLength, textFont, titleFont, 0, LineInput::Digits))
    , m_number(
          new LineInput(this, tr("Phone number"), NumberLength, textFont, titleFont, 0, LineInput::Digits))
    , m_textFont(textFont)
    , m_titleFont(titleFont)
{
    // The title reads "Code" like the one-time code's field: a reader hears what this one is.
    m_code->setAccessibleName(tr("Calling code"));
    m_code->installEventFilter(this);
    m_number->installEventFilter(this);
    setFocusProxy(m_code);
    // textChanged also fires for setText, so codeChanged reports changes made by the program too.
    // The two slots below hang on textEdited, which only the user's edits raise, so their own
    // setText calls do not run them again.
    connect(m_code, &QLineEdit::textChanged, this, &PhoneInput::codeChanged);
    connect(m_code, &QLineEdit::textEdited, this, &PhoneInput::onCountryCodeEdited);
    connect(m_number, &QLineEdit::textEdited, this, &PhoneInput::onNumberEdited);
    resize(m_number->width() + gap() + m_code->width(), m_number->height());
}

QString PhoneInput::phone() const
{
    return m_code->text() + m_number->text();
}

QSize PhoneInput::sizeHint() const
{
    return {plusWidth() + m_code->width() + gap() + m_number->minimumSizeHint().width(), m_number->height()};
}

// The code is only checked for being present, not for being a known one.
bool PhoneInput::isComplete() const
{
    return !m_code->text().isEmpty() && m_number->text().size() >= MinCompleteNumber;
}

void PhoneInput::setPhone(const QString& text)
{
    QString code;
    // The longest match wins: "1264555" gives code "1264" and number "555", although "1" is a code
    // as well. The loop can stop at 2 because the fallback takes the first digit whether it is
    // known or not. Empty text empties both fields.
    for (qsizetype length = qMin<qsizetype>(text.size(), CodeLength); length >= 2; --length) {
        if (isCountryCallingCode(text.left(length))) {
            code = text.left(length);
            break;
        }
    }
    if (code.isEmpty()) {
        code = text.left(1);
    }
    m_code->setText(code);
    m_number->setText(text.mid(code.size()));
    // setText raises no textEdited, so the change has to be announced here.
    emit changed(phone());
}

void PhoneInput::selectAll()
{
    m_code->selectAll();
    m_number->selectAll();
    // An empty phone has nothing to replace, so the flag stays off.
    m_replacing = !phone().isEmpty();
}

// Does not emit changed; a listener hears of the new code through codeChanged, if the text
// differs.
void PhoneInput::setCountryCode(const QString& code)
{
    m_code->setText(code);
    m_number->setFocus(Qt::OtherFocusReason);
}

void PhoneInput::onCountryCodeEdited(const QString& code)
{
    // The edit has already replaced the selected code, but the number is another field and must be
    // cleared here. This has to come before the split below, or moved digits would be put in front
    // of the old number.
    if (m_replacing) {
        m_replacing = false;
        m_number->clear();
    }
    // A digit typed past a complete code begins the number.
    if (!isCountryCallingCode(code) && !isCallingCodePrefix(code)) {
        // If "49" is a code and "491" neither is nor begins one, the code goes back to "49" and
        // "1" is put before the number, with the cursor at 1 so that typing goes on behind it.
        // When no shorter part is a code, the text stays as typed.
        for (qsizetype length = code.size() - 1; length >= 1; --length) {
            if (isCountryCallingCode(code.left(length))) {
                const QString moved = code.mid(length);
                m_code->setText(code.left(length));
                m_number->setText(moved + m_number->text());
                m_number->setFocus(Qt::OtherFocusReason);
                m_number->setCursorPosition(int(moved.size()));
                break;
            }
        }
    }
    emit changed(phone());
    // Only a code no longer one begins moves on, so "1" waits for "1264".
    const QString typed = m_code->text();
    // The text is read again because the split may have shortened it. If the split has already
    // moved the focus, the first test fails and the cursor set there is left alone.
    if (m_code->hasFocus() && isCountryCallingCode(typed) && !isCallingCodePrefix(typed)) {
        m_number->setFocus(Qt::OtherFocusReason);
    }
    update();
}

void PhoneInput::onNumberEdited(const QString&)
{
    emit changed(phone());
    update();
}

bool PhoneInput::eventFilter(QObject* watched, QEvent* event)
{
    if (m_replacing && (watched == m_code || watched == m_number) &&
        isLeftForEditing(watched == m_number, event)) {
        m_replacing = false;
        // The number's highlight goes with the flag, since it would still promise a replacement
        // that no longer happens.
        m_number->deselect();
    }
    if (watched == m_code && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // The sign and the line under it are painted by this widget but depend on the code's
        // focus, so it must repaint too.
        update();
        return false;
    }
    if (event->type() != QEvent::KeyPress || (watched != m_code && watched != m_number)) {
        return false;
    }
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (isComplete()) {
            emit accept();
        } else {
            emit incomplete();
        }
        return true;
    }
    // At the start of the number, Backspace or Left steps back to the end of the code. The key is
    // consumed, so this press deletes no digit of the code.
    if (watched == m_number && (key == Qt::Key_Backspace || key == Qt::Key_Left) &&
        m_number->cursorPosition() == 0) {
        m_code->setFocus(Qt::OtherFocusReason);
        m_code->setCursorPosition(int(m_code->text().size()));
        return true;
    }
    if (watched == m_code && key == Qt::Key_Right && m_code->cursorPosition() == m_code->text().size()) {
        m_number->setFocus(Qt::OtherFocusReason);
        m_number->setCursorPosition(0);
        return true;
    }
    return false;
}

int PhoneInput::plusWidth() const
{
    return int(1.5 * m_textFont->metrics.horizontalAdvance(QLatin1Char('+')));
}

void PhoneInput::resizeEvent(QResizeEvent*)
{
    const int p = plusWidth();
    m_code->move(p, 0);
    const int left = m_code->x() + m_code->width() + gap();
    // In a width of 300 with sign 15, code 60 and gap 24, the number starts at 99 and gets 201. It
    // never goes below its minimum width, so in a narrower widget it runs past the right edge.
    const int w = qMax(m_number->minimumSizeHint().width(), width() - (m_code->width() + gap() + p));
    m_number->setGeometry(left, 0, w, m_number->height());
}

void PhoneInput::paintEvent(QPaintEvent*)
{
    const GuiStyle& style = guiStyle();
    const int p = plusWidth();
    const int thick = style.metric(Metric::Spacing2);
    const int y = height() - (style.metric(Metric::Spacing1) + thick);
    QPainter painter(this);
    const bool focused = m_code->hasFocus() && !m_code->isReadOnly();
    if (focused) {
        painter.setPen(QPen(style.color(ColorSlot::InputFocus).color(), thick, Qt::SolidLine, Qt::SquareCap,
                            Qt::BevelJoin));
    } else {
        painter.setPen(QPen(style.color(ColorSlot::InputFrame).color(), 1));
    }
    painter.drawLine(0, y, p, y);
    // With the code empty and unfocused no sign is drawn. Once focused it appears in the
    // placeholder colour, and turns black with the first digit.
    if (m_code->hasFocus() || !m_code->text().isEmpty()) {
        painter.setFont(m_textFont->font);
        painter.setPen(m_code->text().isEmpty() ? style.color(ColorSlot::InputPlaceholder).color()
                                                : QColor(Qt::black));
        // The code's own bottom margin and vertical alignment are used, to keep the sign level
        // with the digits.
        const int bottom = height() - m_code->textMargins().bottom() - thick;
        painter.drawText(QRect(0, 0, p, bottom),
                         int(Qt::AlignHCenter | (m_code->alignment() & Qt::AlignVertical_Mask)),
                         QStringLiteral("+"));
    }
}

} // namespace cvd::gui
