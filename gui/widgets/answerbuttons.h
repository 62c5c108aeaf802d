#pragma once

#include <QString>

#include <initializer_list>

class QPushButton;

namespace cvd::gui {

class Dialog;

// Answer buttons that a dialog places inside its own content (plain push buttons), beside the
// frame's own accept and cancel buttons. The button accepts or cancels the dialog's frame.
QPushButton* makeAnswerButton(Dialog* dialog, const QString& text, bool accept);
// Right-aligned along the dialog's bottom edge, the first rightmost; null buttons are left out.
void placeAnswerButtons(Dialog* dialog, std::initializer_list<QPushButton*> rightToLeft);

} // namespace cvd::gui
