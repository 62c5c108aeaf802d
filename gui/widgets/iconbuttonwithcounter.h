#pragma once

#include "gui/widgets/iconbutton.h"

namespace cvd::gui {

// An icon button with an unread counter badge next to its icon.
class IconButtonWithCounter : public IconButton
{
    Q_OBJECT

public:
    enum Anchor
    {
        BesideIcon = 0,
        TopRightOfIcon = 1,
        BelowRightOfIcon = 2,
    };

    IconButtonWithCounter(QWidget* parent, const StylePixmap& icon, int iconSize, int anchorMode,
                          const StyleColor& color, quint32 options = 0,
                          const StyleColor& hoverColor = StyleColor());

    // Empty for 0, "99+" from 100 on.
    void setCounter(int n);
    void setCounterColor(const StyleColor& color);
    const QString& counterText() const { return m_counterText; }
    // Where the badge is anchored, (0, 0) for none.
    QPoint badgeAnchor() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_anchorMode;
    StyleColor m_badgeColor;
    QString m_counterText;
};

} // namespace cvd::gui
