#pragma once

#include "gui/widgets/cvanimatedwidget.h"

#include <QPixmap>
#include <QTimer>

#include <functional>

namespace cvd::gui {

class FlatButton;
class IconButton;

// The program's own desktop notification: a frameless window near the bottom-right corner of the
// screen with up to three lines, an avatar and optional Accept and Cancel buttons; it fades out
// after a while and tells its owner what ended it.
class NotificationPopup : public CVAnimatedWidget
{
    Q_OBJECT

public:
    enum Result
    {
        Expired = 0,
        Clicked = 1,
        Accept = 2,
        Cancel = 3,
        Closed = 4,
    };

    struct Record
    {
        QString lines[3];
        QString acceptText;
        QString cancelText;
        // Null: the product logo.
        QPixmap avatar;
        bool keepOpen = false;
    };

    static constexpr int ExpiryMs = 4500;
    // The avatar's side in base pixels.
    static constexpr int AvatarSize = 32;
    static constexpr int FadeOutMs = 200;

    // The owner hears each result once.
    explicit NotificationPopup(std::function<void(int result)> owner);

    void showNotification(const Record& record);
    void placeOnScreen();

    IconButton* closeButton() const { return m_close; }
    FlatButton* acceptButton() const { return m_accept; }
    FlatButton* cancelButton() const { return m_cancel; }
    bool isShown() const { return m_shown; }
    QTimer* hideTimer() { return &m_hideTimer; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void onAnimationFinished(int kind) override;

private:
    void finish(int result);

    std::function<void(int)> m_owner;
    bool m_shown = false;
    QTimer m_hideTimer;
    QPixmap m_content;
    IconButton* m_close;
    FlatButton* m_accept;
    FlatButton* m_cancel;
};

} // namespace cvd::gui
