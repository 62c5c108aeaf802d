#pragma once

#include "gui/screens/pages/pageid.h"
#include "gui/widgets/iconbuttonwithcounter.h"

namespace cvd::gui {

// A page button of the main menu: the icon over its label with a counter badge, checkable, known
// to the menu's group by its page id; the checked one is green, with a bar at its left edge.
class MainMenuButton : public IconButtonWithCounter
{
    Q_OBJECT

public:
    MainMenuButton(QWidget* parent, PageId pageId, const StylePixmap& icon, const QString& label);

    int id() const override { return int(m_pageId); }
    // The page buttons are a group of which one is chosen.
    QAccessible::Role accessibleRole() const override { return QAccessible::RadioButton; }
    PageId pageId() const { return m_pageId; }

    // The look the home button shares with the page buttons: the grey icon over the label.
    static void setUpMenuLook(IconButtonWithCounter* button, const QString& label);
    // The icon's shape in one colour.
    static StylePixmap colored(const StylePixmap& icon, const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PageId m_pageId;
};

} // namespace cvd::gui
