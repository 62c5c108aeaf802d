#pragma once

#include "base/context/contextmember.h"
#include "gui/screens/pages/pageid.h"
#include "gui/widgets/cvwidget.h"

class QPainter;

namespace cvd::gui {

class MainScreen;

// The base of the main screen's pages. The screen builds a page on first use, calls initialize
// once, shows the page of the current id and resizes it; every resize lays the page out again.
class MainScreenPage : public CVWidget, public base::ContextMember
{
    Q_OBJECT

public:
    // A member of the context, or of the screen's own context when it is null.
    explicit MainScreenPage(MainScreen* screen, base::Context* context = nullptr);

    virtual PageId pageId() const = 0;
    // True: the page shares the screen with the current view.
    virtual bool hasViewArea() const { return true; }
    virtual void initialize() {}
    virtual void relayout();
    // Where the page's own content goes.
    virtual QRect contentRect() const;

    MainScreen* mainScreen() const { return m_screen; }

protected:
    virtual void paintContent(QPainter*) {}
    virtual void layoutContent() {}

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    MainScreen* m_screen;
};

} // namespace cvd::gui
