#pragma once

#include "gui/style/stylecolor.h"
#include "gui/style/stylefont.h"
#include "gui/style/stylepixmap.h"
#include "gui/widgets/cvwidget.h"

namespace cvd::gui {

class Label;

// One block of a profile's column: an optional divider band, an optional title and a body the
// subclass lays out. Its owner hides it while it is empty and stacks the others.
class BaseSection : public CVWidget
{
    Q_OBJECT

public:
    enum Flag : uint
    {
        Divider = 0x1,
        ShowTitle = 0x2,
    };

    BaseSection(const QString& title, int titleIndent, int contentIndent, QWidget* parent);

    virtual bool isEmpty() const = 0;

    void setFlags(uint flags);
    uint flags() const { return m_flags; }
    void setDividerHeight(int height);
    int dividerHeight() const { return m_dividerHeight; }
    // A null colour or font keeps the title's own.
    void setTitleStyle(const StyleColor& color, const StyleFont& font);
    void setTitleIcon(const StylePixmap& icon);
    // Lays the section out for the width; an empty section becomes 0 x 0.
    void layoutForWidth(int width);

    Label* titleLabel() const { return m_titleLabel; }
    int titleIndent() const { return m_titleIndent; }
    int contentIndent() const { return m_contentIndent; }

protected:
    // Places the body from (left, top) for the width; the section's whole size.
    virtual QSize layoutBody(int width, int left, int top) = 0;
    void paintEvent(QPaintEvent* event) override;

private:
    int m_titleIndent;
    int m_contentIndent;
    uint m_flags = Divider;
    int m_dividerHeight;
    Label* m_titleLabel;
};

} // namespace cvd::gui
