#pragma once

#include "gui/startup/linkshandlerwebpage.h"

namespace cvd::gui {

// The page of a tab the console opens: a clicked web link goes to the desktop's browser, any
// other scheme is dropped.
class MedicalPanelLinksHandlerWebPage : public LinksHandlerWebPage
{
    Q_OBJECT

public:
    using LinksHandlerWebPage::LinksHandlerWebPage;
};

} // namespace cvd::gui
