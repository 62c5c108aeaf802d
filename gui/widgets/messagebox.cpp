/*
 * Shows one centred paragraph as a dialog and turns the dialog's accept and close hooks into
 * signals. The width is settled first, as the smallest of the text's own width, the style's width
 * and a share of the window behind, and the height follows from wrapping the text at that width.
 */
#include "gui/widgets/messagebox.h"

#include "gui/style/guistyle.h"
#include "gui/widgets/dialogholder.h"

#include <QPainter>

namespace cvd::gui {

namespace {

constexpr int NoLimit = 16777215;
constexpr double MaxParentWidthShare = 0.85;

RichTextOptions textOptions()
{
    RichTextOptions options;
    options.flags = RichTextOptions::Multiline | RichTextOptions::InlineCommands;
    options.direction = 2;
    return options;
}

} // namespace

// Any kind other than YesNo or Ok leaves both button texts empty.
MessageBox::MessageBox(const QString& text, int kind, bool attention)
    : MessageBox(text,
                 kind == YesNo ? tr("Yes")
                 : kind == Ok  ? tr("OK")
                               : QString(),
                 kind == YesNo ? tr("No") : QString(), attention)
{}

MessageBox::MessageBox(const QString& text, const QString& acceptText, const QString& cancelText,
                       bool attention)
    : Dialog(acceptText, cancelText, guiStyle().dialogStyle(DialogKind::MessageBox))
    , m_attention(attention)
    , m_text(guiStyle().font(FontSlot::MessageBoxText), text, textOptions())
{
    setAccessibleName(text);
}

bool MessageBox::apply()
{
    emit confirmed();
    return true;
}

// The signal goes out on the question itself, so each call counts as a dismissal and must not be
// made just to probe.
bool MessageBox::canClose()
{
    emit canceled();
    return true;
}

int MessageBox::maxContentWidth() const
{
    const DialogHolder* frame = holder();
    if (frame == nullptr) {
        return NoLimit;
    }
    // Padding and shadow count on both sides: with a parent 1000 wide, padding 20 and shadow 10,
    // the limit is 850 - 60 = 790.
    const int margins = 2 * (dialogStyle().horizontalPadding + frame->shadowSize());
    const QWidget* parent = frame->parentWidget();
    return parent != nullptr ? int(parent->width() * MaxParentWidthShare) - margins : -margins;
}

int MessageBox::contentWidth() const
{
    // The natural width is divided by 64 and rounded up, so 6401 gives 101 and the last glyph is
    // not squeezed onto a new line.
    const int natural = (m_text.naturalWidth() + 63) / 64;
    return qMin(maxContentWidth(), qMin(natural, dialogStyle().width));
}

int MessageBox::contentHeight() const
{
    return m_text.heightForWidth(contentWidth());
}

void MessageBox::paintContent(QPainter& painter)
{
    painter.setPen(guiStyle().color(m_attention ? ColorSlot::DialogError : ColorSlot::DialogText).pen());
    m_text.paint(painter, 0, 0, width(), Qt::AlignCenter);
}

} // namespace cvd::gui
