#pragma once

#include <QString>

class QWidget;

namespace cvd::gui {

class Label;
class LineInput;

// A one-line field of the settings dialogs in the standard input fonts; a password field hides
// what is typed. A maximum length of 0 or less sets no limit.
LineInput* makeDialogInput(QWidget* parent, const QString& title, bool password, int maxLength = 0,
                           int inputKind = 0);
// The grey explanation text of the security dialogs, word-wrapped.
Label* makeExplanationLabel(QWidget* parent, const QString& text);

} // namespace cvd::gui
