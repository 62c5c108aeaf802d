#pragma once

#include "gui/style/stylecolor.h"
#include "gui/style/stylefont.h"
#include "gui/style/stylepixmap.h"
#include "gui/widgets/abstractbutton.h"
#include "gui/widgets/animatedcolor.h"
#include "gui/widgets/animatedvalue.h"

#include <QBitmap>

namespace cvd::gui {

// An icon (with an optional checked icon) on an animated background, with an optional label
// beside or under it, an optional tint and an optional hover offset of the icon.
class IconButton : public AbstractButton
{
    Q_OBJECT

public:
    enum Option : quint32
    {
        NoHoverHighlight = 0x1,
        LightenOnHover = 0x2,
        CircleBackground = 0x4,
        SquareBackground = 0x8,
        LabelUnder = 0x10,
        LabelOverlapsIcon = 0x20,
        RoundLeftCorners = 0x40,
        RoundRightCorners = 0x80,
        HoverColorWhenChecked = 0x100,
    };

    IconButton(QWidget* parent, const StylePixmap& icon, int iconSize, const StyleColor& color,
               quint32 options = 0, const StyleColor& hoverColor = StyleColor());

    QSize sizeHint() const override;

    void setIcons(const StylePixmap& icon, const StylePixmap& checkedIcon);
    void setLabel(const QString& text, const StyleColor& color, const StyleFont& font, int spacing);
    void setCheckedText(const QString& text);
    void setCheckedTextColor(const StyleColor& color);
    void setOptions(quint32 options);
    quint32 options() const { return m_options; }
    void setBorderColor(const StyleColor& color);
    // Makes the colour the new resting colour and runs to it over 150 ms.
    void animateColor(const StyleColor& color);
    void setHoverOffset(int from, int to, int durationMs);
    void setTint(bool on, const StyleColor& color, float threshold = 0.85f);
    const StylePixmap& currentPixmap() const;
    // The text shown: the checked text while checked and it is set.
    const QString& displayedText() const;
    QColor currentColor() const { return m_animatedColor.current(); }
    int hoverOffset() const { return m_hoverOffset.value(); }
    const QPixmap& tintedIcon() const { return m_tintedIcon; }

    virtual QRect contentRect() const;
    virtual QRect iconRect() const;

    QString accessibleText() const override;

public slots:
    void onToggled(bool checked);

protected:
    void onStateChanged(uint oldState) override;
    // The keyboard's focus shows as a frame round the button: over many backgrounds its hover look
    // is barely seen.
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int iconSide() const;
    QSize contentSize() const;
    void updateMask();
    void rebuildTint();

    int m_pressedShift;
    int m_iconSize;
    quint32 m_options;
    bool m_tintOn = false;
    QString m_text;
    QString m_checkedText;
    StyleFont m_labelFont;
    int m_spacing = 0;
    StylePixmap m_icon;
    StylePixmap m_checkedIcon;
    StyleColor m_color;
    StyleColor m_hoverColor;
    StyleColor m_labelColor;
    StyleColor m_checkedLabelColor;
    StyleColor m_tintColor;
    float m_tintThreshold = 0.85f;
    AnimatedColor m_animatedColor;
    int m_hoverFrom = 0;
    int m_hoverTo = 0;
    int m_hoverDuration = 0;
    AnimatedValue<int> m_hoverOffset;
    StyleColor m_borderColor;
    QPixmap m_tintedIcon;
    QPixmap m_fillPixmap;
    QBitmap m_tintMask;
};

} // namespace cvd::gui
