#pragma once

#include "gui/style/stylecolor.h"
#include "gui/style/stylefont.h"
#include "gui/widgets/abstractbutton.h"
#include "gui/widgets/animatedcolor.h"

namespace cvd::gui {

// An outlined square whose colour animates between unchecked and checked, with a label beside or
// below it.
class Checkbox : public AbstractButton
{
    Q_OBJECT

public:
    Checkbox(QWidget* parent, const QString& text, const StyleFont& font, int boxSize);

    void setMaxWidth(int w) override;
    QSize sizeHint() const override;
    void setTextBelow(bool below);
    const QString& text() const { return m_text; }
    QColor currentColor() const { return m_animatedColor.current(); }

    QAccessible::Role accessibleRole() const override { return QAccessible::CheckBox; }
    QString accessibleText() const override { return m_text.isEmpty() ? toolTip() : m_text; }

protected:
    void onStateChanged(uint oldState) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int m_boxSize;
    QString m_text;
    StyleFont m_font;
    StyleColor m_uncheckedColor;
    StyleColor m_checkedColor;
    AnimatedColor m_animatedColor;
    bool m_textBelow = false;
};

// The colour of a check box or radio button for its state.
StyleColor checkControlColor(const AbstractButton& button, const StyleColor& unchecked,
                             const StyleColor& checked);

} // namespace cvd::gui
