#pragma once

#include "gui/widgets/floating/cvfloatingwindow.h"

#include <QTimer>

namespace cvd::gui {

class FlatButton;
class Label;

// The countdown before a screenshot: while it shows the main window is hidden; at its end, or on
// "Capture now", every screen is captured into the edit windows. "+" adds five seconds, "Cancel"
// brings the main window back.
class ScreenshotTimerPopup : public CVFloatingWindow
{
    Q_OBJECT

public:
    static constexpr int StartSeconds = 10;
    static constexpr int AddedSeconds = 5;
    static constexpr int CaptureDelayMs = 200;

    ScreenshotTimerPopup();

    int seconds() const { return m_seconds; }
    Label* label() const { return m_label; }
    FlatButton* addTimeButton() const { return m_add; }
    FlatButton* captureNowButton() const { return m_captureNow; }
    FlatButton* cancelButton() const { return m_cancel; }

public slots:
    void capture();
    void adjustSize();
    void onTimerTick();
    void onAddTimeClicked();
    void onCaptureNowClicked();

protected:
    bool isDraggableAt(const QPoint& pos) const override;
    void layoutContent(const QRect& contentRect) override;
    void paintContent(QPainter& painter, const QRect& contentRect) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refreshLabel();
    void finishCountdown();

    QTimer m_timer;
    int m_seconds = StartSeconds;
    QString m_template;
    Label* m_label;
    FlatButton* m_add;
    FlatButton* m_captureNow;
    FlatButton* m_cancel;
};

} // namespace cvd::gui
