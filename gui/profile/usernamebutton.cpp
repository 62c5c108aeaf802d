/*
 * Keeps a copy icon aligned with a text button. The icon is a child of the section, not of the
 * button, so Qt neither moves nor hides it along with the button; the move, resize, show and hide
 * handlers do this after the base class has handled the event.
 */
#include "gui/profile/usernamebutton.h"

#include "gui/style/guistyle.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/scaledpx.h"

namespace cvd::gui {

UsernameButton::UsernameButton(QWidget* section)
    : TextButton(section, QString(), TextButton::Link, guiStyle().color(ColorSlot::Accent),
                 guiStyle().color(ColorSlot::InfoValue), StyleFont(px(14), 0, 0))
    , m_copyIcon(new IconButton(section, guiStyle().iconOrEmpty(IconSlot::Copy), px(22),
                                StyleColor(Qt::transparent), IconButton::LightenOnHover,
                                guiStyle().color(ColorSlot::Accent)))
{
    m_copyIcon->setAccessibleName(tr("Copy Link"));
    m_copyIcon->resize(m_copyIcon->sizeHint());
    updateIcon();
}

void UsernameButton::setHasLink(bool hasLink)
{
    m_hasLink = hasLink;
    updateIcon();
}

void UsernameButton::updateIcon()
{
    // Visibility is asked relative to the parent: while the whole section is still hidden,
    // isVisible() would be false and the icon would stay hidden explicitly once the section
    // appears.
    m_copyIcon->setVisible(m_hasLink && isVisibleTo(parentWidget()));
}

void UsernameButton::placeIcon()
{
    // With unscaled pixels, a button at x 100 and 80 wide has its right edge at 179, which puts
    // the icon at 184. The second term centres it vertically, also when the icon is taller than
    // the button.
    m_copyIcon->move(geometry().right() + px(5), y() + (height() - m_copyIcon->height()) / 2);
}

void UsernameButton::moveEvent(QMoveEvent* event)
{
    TextButton::moveEvent(event);
    placeIcon();
}

void UsernameButton::resizeEvent(QResizeEvent* event)
{
    TextButton::resizeEvent(event);
    placeIcon();
}

void UsernameButton::showEvent(QShowEvent* event)
{
    TextButton::showEvent(event);
    updateIcon();
}

void UsernameButton::hideEvent(QHideEvent* event)
{
    TextButton::hideEvent(event);
    updateIcon();
}

} // namespace cvd::gui
