#pragma once

#include "gui/style/stylecolor.h"
#include "gui/style/stylefont.h"
#include "gui/style/stylepixmap.h"
#include "gui/widgets/abstractbutton.h"
#include "gui/widgets/animatedcolor.h"

namespace cvd::gui {

class MenuToolBox;

// A row of a MenuToolBox: an optional icon, on a coloured square when it is a badge, the text,
// and a separator below unless it is the last visible row.
class MenuToolBoxItem : public AbstractButton
{
    Q_OBJECT

public:
    MenuToolBoxItem(MenuToolBox* parent, int id, const QString& text, const StyleFont& font,
                    const StyleColor& textColor, const StylePixmap& icon, int iconBox, bool badge);

    int id() const override { return m_id; }
    const QString& text() const { return m_text; }
    bool isLast() const { return m_last; }
    void setLast(bool last);
    bool isBadge() const { return m_badge; }
    QColor badgeColor() const { return m_badgeColor.current(); }

    QAccessible::Role accessibleRole() const override { return QAccessible::MenuItem; }
    QString accessibleText() const override { return m_text; }

protected:
    void onStateChanged(uint oldState) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int m_id;
    QString m_text;
    StyleFont m_font;
    StyleColor m_textColor;
    int m_iconBox;
    bool m_badge;
    bool m_last = false;
    StylePixmap m_icon;
    StylePixmap m_hoverIcon;
    AnimatedColor m_badgeColor;
};

} // namespace cvd::gui
