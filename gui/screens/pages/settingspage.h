#pragma once

#include "gui/screens/pages/mainscreenpage.h"

namespace cvd::gui {

class PageSettingsContent;
class ScrollArea;

// Page 6: the user's profile, the preferences and the account actions on one scrolled sheet that
// takes the whole page area.
class PageSettings : public MainScreenPage
{
    Q_OBJECT

public:
    explicit PageSettings(MainScreen* screen);

    PageId pageId() const override { return PageId::Settings; }
    bool hasViewArea() const override { return false; }

    PageSettingsContent* content() const { return m_content; }

protected:
    void layoutContent() override;

private:
    ScrollArea* m_scrollArea;
    PageSettingsContent* m_content;
};

} // namespace cvd::gui
