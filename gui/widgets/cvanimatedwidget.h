#pragma once

#include "gui/widgets/animatedvalue.h"
#include "gui/widgets/cvwidget.h"

#include <QPixmap>

class QPainter;

namespace cvd::gui {

// A widget that fades in, fades out and slides between two contents by painting still pictures
// of itself while its direct children are hidden, then hands back to the live children.
class CVAnimatedWidget : public CVWidget
{
    Q_OBJECT

public:
    enum AnimationState
    {
        Idle = 0,
        FadingIn = 1,
        FadingOut = 2,
        SlidingHorizontally = 3,
        SlidingVertically = 4,
    };

    // Directions of slideTo: where the new content enters from.
    enum SlideDirection
    {
        FromLeft = 0,
        FromRight = 1,
        FromTop = 2,
        FromBottom = 3,
    };

    explicit CVAnimatedWidget(QWidget* parent = nullptr);

    // Fades in over the background (may be null).
    void showAnimated(const QPixmap& background, int durationMs);
    // Fades out and hides the widget at the end.
    void hideAnimated(int durationMs);
    // Slides from a picture of the previous content to the present one; a null picture only shows.
    void slideTo(const QPixmap& previous, int direction, int durationMs);
    // Paints the current frame and returns true, or returns false when idle.
    bool paintAnimation(QPainter& painter);
    bool isIdle() const { return m_animationState == Idle; }
    int animationState() const { return m_animationState; }
    // Stops at once without showing, hiding or reporting.
    void cancelAnimation();

    AnimatedValue<float>& opacity() { return m_opacity; }
    int slideOffset() const { return m_slideOffset.value(); }

protected:
    virtual void hideChildren();
    virtual void showChildren();
    // After every completed animation, with the state that ended.
    virtual void onAnimationFinished(int kind);

    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QPixmap snapshot();
    void onOpacityChanged();
    void onSlideOffsetChanged();
    void finishAnimation();

    int m_animationState = Idle;
    AnimatedValue<float> m_opacity;
    AnimatedValue<int> m_slideOffset;
    QPixmap m_snapshot;
    QPixmap m_background;
};

} // namespace cvd::gui
