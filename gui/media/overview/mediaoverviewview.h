#pragma once

#include "base/history/sharedmediatype.h"
#include "gui/screens/abstractview.h"

namespace cvd::base {
class History;
}

namespace cvd::gui {

class MediaOverviewContent;
class MediaOverviewFilterMenu;
class MediaOverviewTitleBar;
class ScrollArea;

// View 4 of the main screen: one chat's media of one list, chosen in the title bar's drop-down.
// Never on the back stack; deleted once another view is current.
class MediaOverviewView : public AbstractView
{
    Q_OBJECT
    Q_PROPERTY(cvd::base::SharedMediaType filter READ filter)

public:
    explicit MediaOverviewView(MainScreen* screen);

    ViewId viewId() const override { return ViewId::MediaOverview; }
    bool keepsHistory() const override { return false; }
    bool deleteWhenLeft() const override { return true; }
    void setPeer(base::CVPeerData* peer) override;

    base::SharedMediaType filter() const { return m_filter; }
    base::History* history() const { return m_history; }
    MediaOverviewTitleBar* titleBar() const { return m_titleBar; }
    MediaOverviewFilterMenu* filterMenu() const { return m_filterMenu; }
    MediaOverviewContent* content() const { return m_content; }
    ScrollArea* scrollArea() const { return m_scrollArea; }

signals:
    void backClicked();

public slots:
    void setFilter(cvd::base::SharedMediaType type);
    void showFilterMenu();
    void hideFilterMenu();
    void onFilterMenuItemSelected(int id);

protected:
    void showChildren() override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QRect m_titleRect;
    base::History* m_history = nullptr;
    base::SharedMediaType m_filter = base::SharedMediaType::Photos;
    MediaOverviewTitleBar* m_titleBar;
    MediaOverviewFilterMenu* m_filterMenu;
    ScrollArea* m_scrollArea;
    MediaOverviewContent* m_content;
};

} // namespace cvd::gui
