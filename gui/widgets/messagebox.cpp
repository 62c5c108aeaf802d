#include "gui/widgets/messagebox.h"

#include "gui/style/guistyle.h"
#include "gui/widgets/answerbuttons.h"
#include "gui/widgets/dialogholder.h"

#include <QPainter>
#include <QPushButton>

namespace cvd::gui {

namespace {

constexpr int TextFont = 19;
constexpr int TextColor = 14;
constexpr int AttentionColor = 15;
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

MessageBox::MessageBox(const QString& text, int kind, bool attention)
    : MessageBox(text,
                 kind == YesNo ? tr("Yes")
                 : kind == Ok  ? tr("OK")
                               : QString(),
                 kind == YesNo ? tr("No") : QString(), attention)
{}

MessageBox::MessageBox(const QString& text, const QString& acceptText, const QString& cancelText,
                       bool attention)
    : Dialog(guiStyle().dialogStyle(DialogKind::MessageBox))
    , m_attention(attention)
    , m_text(guiStyle().font(TextFont), text, textOptions())
{
    if (!acceptText.isEmpty()) {
        m_accept = makeAnswerButton(this, acceptText, true);
    }
    if (!cancelText.isEmpty()) {
        m_cancel = makeAnswerButton(this, cancelText, false);
    }
}

bool MessageBox::apply()
{
    emit confirmed();
    return true;
}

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
    const int margins = 2 * (dialogStyle().horizontalPadding + frame->shadowSize());
    const QWidget* parent = frame->parentWidget();
    return parent != nullptr ? int(parent->width() * MaxParentWidthShare) - margins : -margins;
}

int MessageBox::contentWidth() const
{
    const int natural = (m_text.naturalWidth() + 63) / 64;
    const int width = qMax(qMin(natural, dialogStyle().width), buttonRowWidth());
    return qMin(maxContentWidth(), width);
}

int MessageBox::contentHeight() const
{
    return m_text.heightForWidth(contentWidth()) + buttonRowHeight();
}

int MessageBox::buttonRowHeight() const
{
    const QPushButton* button = m_accept != nullptr ? m_accept : m_cancel;
    return button != nullptr ? dialogStyle().spacingLarge + button->sizeHint().height() : 0;
}

int MessageBox::buttonRowWidth() const
{
    int width = 0;
    for (const QPushButton* button : {m_cancel, m_accept}) {
        if (button != nullptr) {
            width += (width > 0 ? dialogStyle().spacing : 0) + button->sizeHint().width();
        }
    }
    return width;
}

void MessageBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(guiStyle().color(m_attention ? AttentionColor : TextColor).pen());
    m_text.paint(painter, 0, 0, width(), Qt::AlignCenter);
}

void MessageBox::resizeEvent(QResizeEvent* event)
{
    Dialog::resizeEvent(event);
    // The accept button last.
    placeAnswerButtons(this, {m_accept, m_cancel});
}

} // namespace cvd::gui
