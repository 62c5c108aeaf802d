#pragma once

#include "gui/screens/abstractview.h"

namespace cvd::gui {

class ProfileTitlebar;
class ScrollArea;

// What the main screen's profile views share: a title bar over a scroll area whose content is
// laid out again whenever the viewport changes its size.
class ScrolledProfileView : public AbstractView
{
    Q_OBJECT

public:
    static constexpr int TitleHeight = 55;

    explicit ScrolledProfileView(MainScreen* screen);
    ~ScrolledProfileView() override;

    ProfileTitlebar* titlebar() const { return m_titlebar; }
    ScrollArea* scrollArea() const { return m_scrollArea; }

signals:
    void backClicked();

protected:
    // Lays the content out for the viewport's size.
    virtual void layoutContent() = 0;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    ProfileTitlebar* m_titlebar;
    ScrollArea* m_scrollArea;
};

} // namespace cvd::gui
