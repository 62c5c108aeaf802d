#pragma once

#include "gui/widgets/textbutton.h"

namespace cvd::gui {

// A text button with a counter badge after its text. Nothing in the program makes one: the
// toolkit defines it but no screen uses it, so it is kept with its test.
class TextButtonWithCounter : public TextButton
{
    Q_OBJECT

public:
    using TextButton::TextButton;

    const QString& counterText() const { return m_counterText; }
    // An empty text shows no badge.
    void setCounterText(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_counterText;
};

} // namespace cvd::gui
