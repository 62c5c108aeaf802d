#pragma once

#include "gui/style/stylecolor.h"
#include "gui/style/stylefont.h"
#include "gui/widgets/cvwidget.h"

namespace cvd::gui {

// A green pill with a number, as wide as its digits need; empty text hides it. The mouse passes
// through it.
class CounterBadge : public CVWidget
{
    Q_OBJECT

public:
    CounterBadge(QWidget* parent, const StyleFont& font, const StyleColor& color);

    // Any count, in full; 0 clears the badge.
    void setCount(int count);
    const QString& text() const { return m_text; }
    QSize sizeHint() const override { return m_rect.size(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    StyleFont m_font;
    StyleColor m_color;
    QString m_text;
    QRect m_rect;
};

} // namespace cvd::gui
