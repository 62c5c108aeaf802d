#pragma once

#include "gui/style/stylecolor.h"
#include "gui/style/stylefont.h"
#include "gui/widgets/abstractbutton.h"
#include "gui/widgets/animatedcolor.h"

namespace cvd::gui {

// An outlined circle, filled with a white dot while checked, with a label; known to a
// ButtonsGroup by its id.
class RadioButton : public AbstractButton
{
    Q_OBJECT

public:
    RadioButton(QWidget* parent, int id, const QString& text, const StyleFont& font);

    int id() const override { return m_id; }
    const QString& text() const { return m_text; }
    QColor currentColor() const { return m_animatedColor.current(); }
    void setCheckedColor(const StyleColor& color);

    QAccessible::Role accessibleRole() const override { return QAccessible::RadioButton; }
    QString accessibleText() const override { return m_text.isEmpty() ? toolTip() : m_text; }

protected:
    void onStateChanged(uint oldState) override;
    void paintEvent(QPaintEvent* event) override;

private:
    StyleFont m_font;
    int m_id;
    QString m_text;
    StyleColor m_uncheckedColor;
    StyleColor m_checkedColor;
    AnimatedColor m_animatedColor;
};

} // namespace cvd::gui
