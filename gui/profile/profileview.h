#pragma once

#include "gui/screens/abstractview.h"

namespace cvd::gui {

class ProfileContent;
class ProfileTitlebar;
class ScrollArea;

// View 3 of the main screen: one peer's profile under its title bar, a content of the peer's
// kind in a scroll area, made again whenever the peer changes.
class ProfileView : public AbstractView
{
    Q_OBJECT

public:
    static constexpr int TitleHeight = 55;

    explicit ProfileView(MainScreen* screen);
    ~ProfileView() override;

    int viewId() const override { return ProfileViewId; }
    void prepareToShow() override;
    void onScreenHidden() override;
    void setPeer(base::CVPeerData* peer) override;
    // Forgets the peer and the content, and empties the title.
    void clear();

    base::CVPeerData* peer() const { return m_peer; }
    ProfileTitlebar* titlebar() const { return m_titlebar; }
    ScrollArea* scrollArea() const { return m_scrollArea; }
    ProfileContent* content() const { return m_content; }

    void onPeerUpdated(base::CVPeerData* peer, quint32 flags) override;

signals:
    void backClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void dropContent();
    void layoutContent();

    base::CVPeerData* m_peer = nullptr;
    ProfileTitlebar* m_titlebar;
    ScrollArea* m_scrollArea;
    ProfileContent* m_content = nullptr;
};

} // namespace cvd::gui
