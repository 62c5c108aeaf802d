#pragma once

#include "gui/style/stylecolor.h"
#include "gui/style/stylefont.h"
#include "gui/style/stylepixmap.h"
#include "gui/text/richtext.h"
#include "gui/widgets/cvwidget.h"

#include <QPointer>

namespace cvd::gui {

class ContextMenu;

// A text label on the program's rich text: an optional icon on a coloured circle, an optional
// title before a single-line text, clickable links and an optional copy menu. setText shows a
// text as it is (names and texts from the server); setMarkedText reads the program's own markup.
class Label : public CVWidget
{
    Q_OBJECT

public:
    enum Flag : quint32
    {
        SingleLine = 0x1,
        CopyMenu = 0x2,
        Title = 0x4,
        Interactive = 0x8,
    };

    static constexpr int NoMaxWidth = 16777215;

    Label(QWidget* parent, const QString& text, const StyleFont& font, int alignment = Qt::AlignLeft,
          int maxWidth = -1, const QString& title = QString(), quint32 flags = 0,
          const StylePixmap& icon = StylePixmap());
    ~Label() override;

    // Plain text: markup characters show as they are. A null font keeps the label's font.
    void setText(const QString& text, const StyleFont& font = StyleFont());
    // The program's own markup (<b>, <i>, <u>, <a href="...">); never for text from outside.
    void setMarkedText(const QString& markup, const StyleFont& font = StyleFont());
    void setTextFont(const StyleFont& font);
    void setColors(const StyleColor& text, const StyleColor& secondary);
    void setIcon(const StylePixmap& icon, int padding, const StyleColor& circleColor);
    void setMaxWidth(int w);
    // 0 the title's natural width and a gap, negative the natural width, positive that width.
    void setTitleWidth(int width);
    // The widget this label names: on the accessibility bus the label is its caption.
    void setBuddy(QWidget* buddy) { m_buddy = buddy; }
    QWidget* buddy() const { return m_buddy; }

    QSize sizeHint() const override;
    int heightForWidth(int w) const override;
    bool isEmpty() const;
    // The text as plain text, links as their full addresses.
    QString text() const;
    const QString& title() const { return m_title; }
    quint32 flags() const { return m_flags; }
    int textX() const { return m_textX; }
    int textY() const { return m_textY; }
    const RichText& richText() const { return m_text; }
    const base::LinkPtr& hoveredLink() const { return m_hoveredLink; }

public slots:
    void copyText();

signals:
    void mouseEntered();
    void mouseLeaved();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    RichTextOptions textOptions(bool marked) const;
    void applyText();
    void layout();
    int naturalWidth(const RichText& text) const;
    int titlePart(bool gap) const;

    quint32 m_flags;
    StylePixmap m_icon;
    int m_iconPadding;
    StyleColor m_circleColor;
    StyleFont m_font;
    int m_alignment;
    QString m_title;
    StyleColor m_secondaryColor;
    StyleColor m_textColor;
    RichText m_titleText;
    RichText m_text;
    int m_titleWidth = 0;
    int m_textX = 0;
    int m_titleX = 0;
    int m_textY = 0;
    base::LinkPtr m_hoveredLink;
    base::LinkPtr m_pressedLink;
    QPointer<ContextMenu> m_menu;
    QPointer<QWidget> m_buddy;
};

} // namespace cvd::gui
