#pragma once

#include "base/context/contextmember.h"
#include "gui/screens/pages/pageid.h"
#include "gui/widgets/cvwidget.h"

#include <QList>

namespace cvd::gui {

class ButtonTooltip;
class ButtonsGroup;
class IconButtonWithCounter;
class MainMenuButton;
class MainScreen;
class OrganizationButton;

// The navigation column at the main screen's left edge: the organization's logo, the optional
// home button and one checkable button per page, with their counter badges. The screen places it.
class MainMenu : public CVWidget, public base::ContextMember
{
    Q_OBJECT

public:
    static constexpr int PageBadgeLimit = 100;
    static constexpr int OrganizationBadgeLimit = 1000;

    explicit MainMenu(MainScreen* screen);

    // Checks the page's button through the group; nothing for a page without a button.
    void setCurrentPage(PageId pageId);
    void setCounter(PageId pageId, int count);
    void setOrganizationsCounter(int count);

    const QList<MainMenuButton*>& pageButtons() const { return m_buttons; }
    MainMenuButton* pageButton(PageId pageId) const;
    OrganizationButton* organizationButton() const { return m_organizationButton; }
    IconButtonWithCounter* homeButton() const { return m_homeButton; }
    ButtonTooltip* tooltip() const { return m_tooltip; }

    void onScheduledCallsChanged() override;
    void onScheduledMeetingsChanged() override;

protected:
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void showOrganizationTooltip();

    MainScreen* m_screen;
    OrganizationButton* m_organizationButton;
    IconButtonWithCounter* m_homeButton;
    QList<MainMenuButton*> m_buttons;
    ButtonsGroup* m_group;
    ButtonTooltip* m_tooltip;
};

} // namespace cvd::gui
