#pragma once

#include "gui/widgets/textbutton.h"

namespace cvd::gui {

class IconButton;

// The username value of a user's info: a text button with a copy icon beside it, the icon a
// sibling that follows the button's place and visibility while there is a link to copy.
class UsernameButton : public TextButton
{
    Q_OBJECT

public:
    explicit UsernameButton(QWidget* section);

    IconButton* copyIcon() const { return m_copyIcon; }
    void setHasLink(bool hasLink);

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void placeIcon();
    void updateIcon();

    IconButton* m_copyIcon;
    bool m_hasLink = false;
};

} // namespace cvd::gui
