/*
 * Extends the button base with an id, a label and a text colour that changes with the state; the
 * colour is kept apart from the resting colour it returns to.
 */
#pragma once

#include "gui/style/stylecolor.h"
#include "gui/style/stylefont.h"
#include "gui/widgets/abstractbutton.h"
#include "gui/widgets/animatedcolor.h"

namespace cvd::gui {

// One segment of a SwitchBar: its text in the accent colour while checked, darker while hovered.
class SwitchBarItem : public AbstractButton
{
    Q_OBJECT

public:
    SwitchBarItem(QWidget* parent, int id, const QString& text, const StyleFont& font,
                  const StyleColor& color);

    int id() const override { return m_id; }
    const QString& text() const { return m_text; }
    // The colour at this moment, which during a fade lies between two states.
    QColor textColor() const { return m_textColor.current(); }

    // Presents the segment to assistive technology as a tab.
    QAccessible::Role accessibleRole() const override { return QAccessible::PageTab; }
    QString accessibleText() const override { return m_text; }

protected:
    void onStateChanged(uint oldState) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int m_id;
    QString m_text;
    AnimatedColor m_textColor;
    StyleFont m_font;
    // The resting colour, from which the hover colour is also derived.
    StyleColor m_color;
};

} // namespace cvd::gui
