#pragma once

#include "gui/style/stylecolor.h"
#include "gui/style/stylefont.h"
#include "gui/widgets/abstractbutton.h"

#include <QMargins>
#include <QPointer>

namespace cvd::gui {

class ContextMenu;

// A text-only button: a link, a menu-like entry or a clickable name, with an optional hover
// background and an optional "Copy Text" context menu.
class TextButton : public AbstractButton
{
    Q_OBJECT

public:
    enum Option : quint32
    {
        // No padding and no hover background; the font is underlined while hovered.
        Link = 0x1,
        // No hover feedback at all.
        NoHover = 0x2,
    };

    static constexpr int NoMaxWidth = 16777215;

    TextButton(QWidget* parent, const QString& text, quint32 options, const StyleColor& textColor,
               const StyleColor& inactiveTextColor, const StyleFont& font, int maxWidth = NoMaxWidth);
    ~TextButton() override;

    void setMaxWidth(int w) override;
    QSize sizeHint() const override;

    const QString& text() const { return m_text; }
    void setText(const QString& text, bool adjust = true);
    void setColor(const StyleColor& color);
    void setCheckedColor(const StyleColor& color);
    void setInactiveColor(const StyleColor& color);
    // The hover background.
    void setHoverColor(const StyleColor& color);
    void setBackgroundColor(const StyleColor& color);
    void setAlignment(int alignment);
    int alignment() const { return m_alignment; }
    const StyleFont& font() const { return m_font; }
    quint32 options() const { return m_options; }
    void setMargins(const QMargins& margins);
    void setCopyEnabled(bool enabled) { m_copyEnabled = enabled; }

    virtual QRect contentRect() const;
    // Where the elided text is drawn.
    virtual QRect textRect() const;

    QString accessibleText() const override;

public slots:
    void copyText();

protected:
    void onStateChanged(uint oldState) override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    quint32 m_options;
    StyleFont m_font;
    QString m_text;
    int m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    StyleColor m_color;
    StyleColor m_inactiveColor;
    StyleColor m_checkedColor;
    StyleColor m_hoverColor;
    StyleColor m_backgroundColor;
    bool m_copyEnabled = false;
    // The copy menu is a pop-up without parent; the button deletes it when it goes first.
    QPointer<ContextMenu> m_menu;
};

} // namespace cvd::gui
