/*
 * Builds the input field and the explanation label that dialogs share, taking fonts and colours
 * from the current style.
 */
#include "gui/dialogs/dialoginput.h"

#include "gui/style/guistyle.h"
#include "gui/widgets/label.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/scaledpx.h"

namespace cvd::gui {

LineInput* makeDialogInput(QWidget* parent, const QString& title, bool password, int maxLength, int inputKind)
{
    auto* input = new LineInput(parent, title, maxLength, guiStyle().font(FontSlot::StartupText),
                                guiStyle().font(FontSlot::InputTitle), 0, inputKind);
    // Password mode changes only how the field draws its characters; text() still returns what was
    // typed.
    if (password) {
        input->setEchoMode(QLineEdit::Password);
    }
    return input;
}

Label* makeExplanationLabel(QWidget* parent, const QString& text)
{
    auto* label = new Label(parent, text, StyleFont(px(13), 0, 0));
    label->setColors(guiStyle().color(ColorSlot::DarkGreyText), StyleColor());
    return label;
}

} // namespace cvd::gui
