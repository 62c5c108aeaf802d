/*
 * Makes buttons that answer for the dialog's frame and places them by hand, without a layout, so
 * placement must be repeated when the dialog's size changes.
 */
#include "gui/widgets/answerbuttons.h"

#include "gui/widgets/dialog.h"
#include "gui/widgets/dialogholder.h"

#include <QPushButton>

namespace cvd::gui {

QPushButton* makeAnswerButton(Dialog* dialog, const QString& text, bool accept)
{
    auto* button = new QPushButton(text, dialog);
    button->setFocusPolicy(Qt::NoFocus);
    QObject::connect(button, &QPushButton::clicked, dialog, [dialog, accept] {
        // Looked up at the click, so the button may be made before the dialog has a holder;
        // without one the click does nothing.
        if (DialogHolder* frame = dialog->holder()) {
            accept ? frame->accept() : frame->cancel();
        }
    });
    return button;
}

void placeAnswerButtons(Dialog* dialog, std::initializer_list<QPushButton*> rightToLeft)
{
    // In a dialog 300 wide with spacing 10, buttons 80 and 60 wide start at 220 and 150.
    int right = dialog->width();
    for (QPushButton* button : rightToLeft) {
        if (button == nullptr) {
            continue;
        }
        const QSize size = button->sizeHint();
        button->setGeometry(right - size.width(), dialog->height() - size.height(), size.width(),
                            size.height());
        right -= size.width() + dialog->dialogStyle().spacing;
    }
}

} // namespace cvd::gui
