#pragma once

#include <QString>

#include <initializer_list>

class QPushButton;

namespace cvd::gui {

class Dialog;

// The answer row of a dialog, the least a dialog needs (plain push buttons) until the dialog
// framework gives dialogs their buttons. The button accepts or cancels the dialog's frame.
QPushButton* makeAnswerButton(Dialog* dialog, const QString& text, bool accept);
// Right-aligned along the dialog's bottom edge, the first rightmost; null buttons are left out.
void placeAnswerButtons(Dialog* dialog, std::initializer_list<QPushButton*> rightToLeft);

} // namespace cvd::gui
