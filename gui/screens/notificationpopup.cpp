/*
 * Shows one notification in a small translucent window and reports its outcome to a callback.
 * showNotification() paints the record into a pixmap, arranges the buttons and sets the hide
 * timer, while paintEvent() merely copies that pixmap or lets the animation draw. Clicks and
 * buttons go through finish(); the timer only starts a fade, and the end of that fade reports
 * Expired. m_shown links these paths, as it marks a notification that has no outcome yet. UiFacade
 * must exist before a pop-up is built, because the constructor already places it on a screen.
 */
#include "gui/screens/notificationpopup.h"

#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/text/richtext.h"
#include "gui/widgets/flatbutton.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/scaledpx.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWindow>

namespace cvd::gui {

namespace {

// These are base pixels; each use passes through px() to follow the interface scale.
constexpr int Width = 360;
constexpr int PaddingX = 10;
constexpr int PaddingY = 8;
constexpr int Avatar = NotificationPopup::AvatarSize;
constexpr int LineGap = 2;

} // namespace

NotificationPopup::NotificationPopup(std::function<void(int result)> owner)
    : m_owner(std::move(owner))
    , m_close(new IconButton(this, guiStyle().iconOrEmpty(IconSlot::CloseSmall), px(22),
                             guiStyle().color(ColorSlot::BlueGrey), 0, guiStyle().color(ColorSlot::Accent)))
    , m_accept(new FlatButton(this, tr("Accept"), guiStyle().color(ColorSlot::Accent), px(12), px(4),
                              StyleFont(px(11), 0, 0)))
    , m_cancel(
          new FlatButton(this, tr("Cancel"), StyleColor(222, 90, 74), px(12), px(4), StyleFont(px(11), 0, 0)))
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                   Qt::NoDropShadowWindowHint);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    // macOS hides tool windows while their application is inactive, which is just when a
    // notification matters.
    setAttribute(Qt::WA_MacAlwaysShowToolWindow);
    // close() destroys the object, so nobody may use a plain pointer to the pop-up after that.
    setAttribute(Qt::WA_DeleteOnClose);
    // A pop-up never takes the keyboard from the window the user types in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_close->setTint(true, guiStyle().color(ColorSlot::Accent), 0.85f);
    m_close->resize(m_close->sizeHint());
    m_close->setAccessibleName(tr("Close"));
    m_close->hide();
    m_accept->hide();
    m_cancel->hide();
    m_hideTimer.setSingleShot(true);
    connect(&m_hideTimer, &QTimer::timeout, this, [this] { hideAnimated(FadeOutMs); });
    connect(m_close, &AbstractButton::clicked, this, [this] { finish(Closed); });
    connect(m_accept, &AbstractButton::clicked, this, [this] { finish(Accept); });
    connect(m_cancel, &AbstractButton::clicked, this, [this] { finish(Cancel); });
    // A size for a pop-up without buttons until the first record sets the real one: 360 by 32 + 2
    // * 8 = 48 base pixels.
    resize(px(Width), px(Avatar) + 2 * px(PaddingY));
    placeOnScreen();
}

// Clearing m_shown first keeps the end of the fade from adding Expired to this result. The owner
// must be callable and must not delete the pop-up inside the call, since hideAnimated() still runs
// on it afterwards.
void NotificationPopup::finish(int result)
{
    m_shown = false;
    m_hideTimer.stop();
    m_owner(result);
    hideAnimated(FadeOutMs);
}

void NotificationPopup::onAnimationFinished(int kind)
{
    if (kind == FadingOut && m_shown) {
        m_shown = false;
        m_owner(Expired);
    }
}

void NotificationPopup::mousePressEvent(QMouseEvent*)
{
    // During a fade started by the timer m_shown is still true, so a late click counts as Clicked
    // and not as Expired.
    if (m_shown) {
        finish(Clicked);
    }
}

void NotificationPopup::showNotification(const Record& record)
{
    const StyleFont title(px(13), 0, 1);
    const StyleFont regular(px(13), 0, 0);
    const bool present[3] = {!record.lines[0].isEmpty(), !record.lines[1].isEmpty(),
                             !record.lines[2].isEmpty()};
    // Missing lines take no room. With three lines of height 17 and a gap of 2 this gives 17 + 2 +
    // 17 + 2 + 17 = 55.
    int textHeight = 0;
    if (present[0]) {
        textHeight += title->height + px(LineGap);
    }
    if (present[1]) {
        textHeight += regular->height + (present[2] ? px(LineGap) : 0);
    }
    if (present[2]) {
        textHeight += regular->height;
    }
    const bool buttons = !record.acceptText.isEmpty() || !record.cancelText.isEmpty();
    m_accept->setText(record.acceptText);
    m_cancel->setText(record.cancelText);
    const int w = px(Width);
    // The avatar sets the least height: without buttons, text of 20 gives 32 + 16 = 48 and text of
    // 55 gives 71.
    const int h =
        (buttons ? m_accept->height() + px(PaddingY) : 0) + qMax(px(Avatar), textHeight) + 2 * px(PaddingY);
    resize(w, h);

    // Made after resize(), as it takes the new size. It holds device pixels: 360 by 48 at a ratio
    // of 1.5 becomes 540 by 72.
    m_content = QPixmap(size() * devicePixelRatioF());
    m_content.setDevicePixelRatio(devicePixelRatioF());
    m_content.fill(Qt::transparent);
    QPainter painter(&m_content);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(guiStyle().color(ColorSlot::SecondaryText).color());
    // drawRect() with a thin pen covers one pixel more than the rectangle's width and height, so
    // without the reduction the right and bottom edges would be cut off.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    const QRect avatar(px(PaddingX), px(PaddingY), px(Avatar), px(Avatar));
    if (!record.avatar.isNull()) {
        painter.drawPixmap(avatar, record.avatar);
    } else if (const StylePixmap* logo = guiStyle().icon(IconSlot::AppLogo);
               logo != nullptr && !logo->isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(avatar, logo->pixmap());
    }
    // At scale 1 the text starts at 32 + 20 = 52 and is 360 - 30 - 32 = 298 wide, ending 10 before
    // the edge.
    const int textX = px(Avatar) + 2 * px(PaddingX);
    const int textWidth = w - 3 * px(PaddingX) - px(Avatar);
    // Text lower than the avatar is centred beside it: a height of 20 starts at 8 + (32 - 20) / 2
    // = 14.
    int y = px(PaddingY) + (textHeight < px(Avatar) ? (px(Avatar) - textHeight) / 2 : 0);
    for (int line = 0; line < 3; ++line) {
        if (!present[line]) {
            continue;
        }
        const StyleFont& font = line == 0 ? title : regular;
        painter.setFont(font->font);
        painter.setPen(line == 0 ? guiStyle().color(ColorSlot::Accent).color()
                                 : guiStyle().color(ColorSlot::DarkGreyText).color());
        // Through the program's text engine: its emoji, the direction of each paragraph, and an
        // elision that never splits a character.
        const RichText text(font, record.lines[line].simplified(), RichTextOptions{});
        text.paintElided(painter, textX, y, textWidth, 1);
        y += font->height + px(LineGap);
    }
    painter.end();

    // Without buttons there is no close button either; a click on the pop-up ends it.
    m_close->setVisible(buttons);
    m_close->move(w - px(5) - m_close->width(), px(4));
    m_accept->setVisible(!record.acceptText.isEmpty());
    m_cancel->setVisible(!record.cancelText.isEmpty());
    const int top = h - m_accept->height() - px(PaddingY) - 1;
    // isVisibleTo() tells whether a button would show with its parent. isVisible() would be false
    // for both while the pop-up itself is still hidden.
    if (m_accept->isVisibleTo(this) && m_cancel->isVisibleTo(this)) {
        const int x = (w - 2 * px(PaddingX) - m_accept->width() - m_cancel->width()) / 2;
        m_accept->move(x, top);
        m_cancel->move(x + m_accept->width() - 1 + px(PaddingX), top);
    } else {
        // With neither button wanted this moves the hidden Cancel, which has no visible effect.
        FlatButton* only = m_accept->isVisibleTo(this) ? m_accept : m_cancel;
        only->move((w - only->width()) / 2, top);
    }

    // A ringing call's "Accept" may show at the same time: a reader hears what each button answers.
    const QString subject = (present[2] ? record.lines[2] : record.lines[0]).simplified();
    const auto answering = [&subject](const QString& text) {
        return subject.isEmpty() ? text : tr("%1: %2").arg(text, subject);
    };
    m_accept->setAccessibleName(answering(record.acceptText));
    m_cancel->setAccessibleName(answering(record.cancelText));

    // Painted into a picture: a reader hears the lines as the pop-up's name and description.
    setAccessibleName(record.lines[0].isEmpty() ? tr("Notification") : record.lines[0]);
    QStringList rest;
    for (int line = 1; line < 3; ++line) {
        if (present[line]) {
            rest.append(record.lines[line]);
        }
    }
    setAccessibleDescription(rest.join(QLatin1Char('\n')));

    m_shown = true;
    if (record.keepOpen) {
        m_hideTimer.stop();
    } else {
        // start() restarts a running timer, so a reused pop-up gives each new record its full
        // time.
        m_hideTimer.start(ExpiryMs);
    }
    // Placed after resize(), as the position depends on the size. Ending the animation and
    // restoring full opacity bring back a pop-up that was fading out with its previous record.
    placeOnScreen();
    cancelAnimation();
    opacity().setValue(1.0f);
    show();
    raise();
    repaint();
}

void NotificationPopup::placeOnScreen()
{
    const UiFacade* facade = UiFacade::instance();
    const QScreen* target = nullptr;
    // Without a visible main window to follow, the pop-up stays on its own screen, or takes the
    // primary one before it has a native window.
    if (facade->mainWindow() == nullptr || facade->isMainWindowHidden()) {
        target = windowHandle() != nullptr ? windowHandle()->screen() : QGuiApplication::primaryScreen();
    } else {
        target = facade->screen();
    }
    if (target == nullptr) {
        move(0, 0);
        return;
    }
    const QRect area = target->geometry();
    // QRect's right() and bottom() are one less than the true edge, hence the + 1. On a 1920 by
    // 1080 screen at scale 1, a pop-up of 360 by 48 lands at 1548, 960.
    move(area.right() + 1 - px(12) - width(), area.bottom() + 1 - px(72) - height());
}

void NotificationPopup::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!paintAnimation(painter)) {
        painter.drawPixmap(0, 0, m_content);
    }
}

} // namespace cvd::gui
