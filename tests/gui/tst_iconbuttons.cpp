/*
 * Checks how icon buttons, counters, flat buttons and button tooltips work out their size, colour
 * and painted pixels. Expected sizes are built from font metrics and px() because the text width
 * depends on the font in use. Colours are read either from the widget's own getters or from an
 * image made with render(), and hover is produced with enter() and leave(). The style must be
 * loaded before any widget or data table asks for a colour, and the shared AnimationManager is
 * stopped after each test.
 */
#include "animationclock.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/animationmanager.h"
#include "gui/widgets/buttontooltip.h"
#include "gui/widgets/flatbutton.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/iconbuttonwithcounter.h"
#include "gui/widgets/scaledpx.h"
#include "widgetfixture.h"

#include <QApplication>
#include <QTest>

using namespace cvd;
using namespace cvd::gui;
using namespace widgetfixture;

namespace {

// The ratio is off, so side is the icon's size in pixels and in layout alike.
StylePixmap square(int side, const QColor& color = Qt::black)
{
    QPixmap pixmap(side, side);
    pixmap.fill(color);
    return StylePixmap(pixmap, false, 1.0f);
}

} // namespace

class TestIconButtons : public QObject
{
    Q_OBJECT

private:
    // Animations advance by the ticks a test gives, so their progress can be checked at exact
    // points.
    AnimationClock m_clock;

private slots:
    void initTestCase() { loadStyle(); }
    // The manager is a single shared object, so an animation left running by one test would still
    // be there in the next.
    void cleanup() { AnimationManager::instance()->stopAll(); }

    void iconSize_data()
    {
        QTest::addColumn<int>("iconSize");
        QTest::addColumn<int>("side");
        QTest::newRow("given") << 24 << 24;
        // Values outside 1 to 1000 are not taken as sizes: both 0 and 1001 give the 10 of the
        // icon.
        QTest::newRow("zero takes the icon's height") << 0 << 10;
        QTest::newRow("above 1000 takes the icon's height") << 1001 << 10;
    }

    void iconSize()
    {
        QFETCH(int, iconSize);
        QFETCH(int, side);
        IconButton button(nullptr, square(10), iconSize, StyleColor());
        // The icon has a margin of px(1) on each side, and the button takes this size by itself
        // without a layout.
        QCOMPARE(button.sizeHint(), QSize(side + 2 * px(1), side + 2 * px(1)));
        QCOMPARE(button.size(), button.sizeHint());
    }

    // 22 is the icon of 20 with its margin of 1 on either side. Beside the icon the label adds to
    // the width and the taller part sets the height; under it the roles are swapped.
    void labelLayout()
    {
        const StyleFont& font = guiStyle().font(FontSlot::Body);
        IconButton beside(nullptr, square(10), 20, StyleColor());
        beside.setLabel("Mute", StyleColor(Qt::black), font, 6);
        const int advance = font->metrics.horizontalAdvance("Mute");
        QCOMPARE(beside.sizeHint(), QSize(advance + 22 + 6 + px(4), qMax(22, font->height)));

        IconButton under(nullptr, square(10), 20, StyleColor(), IconButton::LabelUnder);
        under.setLabel("Mute", StyleColor(Qt::black), font, 6);
        QCOMPARE(under.sizeHint(), QSize(qMax(22, advance + px(4)), 22 + font->height + 6));
        // Overlapping drops the gap of 6 between icon and label, so only the two heights are
        // added.
        under.setOptions(IconButton::LabelUnder | IconButton::LabelOverlapsIcon);
        QCOMPARE(under.sizeHint().height(), 22 + font->height);
        // The longer of the two texts decides the width.
        beside.setCheckedText("Unmute now");
        QCOMPARE(beside.sizeHint().width(), font->metrics.horizontalAdvance("Unmute now") + 22 + 6 + px(4));
    }

    void circleMask()
    {
        // An icon of 30 makes a button of 32, so (16, 16) is its middle and (1, 1) a corner that
        // the circle leaves out but the square keeps.
        IconButton button(nullptr, square(10), 30, StyleColor(Qt::red), IconButton::CircleBackground);
        QVERIFY(!button.mask().isEmpty());
        QVERIFY(button.mask().contains(QPoint(16, 16)));
        QVERIFY(!button.mask().contains(QPoint(1, 1)));
        button.setLabel("Call", StyleColor(Qt::black), guiStyle().font(FontSlot::Body), 4);
        // An empty mask means no mask at all: with a label the whole rectangle takes clicks again,
        // since a circle would cut the text off.
        QVERIFY(button.mask().isEmpty());
        IconButton squared(nullptr, square(10), 30, StyleColor(Qt::red), IconButton::SquareBackground);
        QVERIFY(squared.mask().contains(QPoint(1, 1)));
    }

    // Without a background the icon is drawn at full opacity only while hovered.
    void hoverOpacity_data()
    {
        QTest::addColumn<quint32>("options");
        QTest::addColumn<bool>("hovered");
        QTest::addColumn<int>("grey");
        QTest::newRow("hovered") << 0u << true << 0;
        // 51 is what a black icon at 0.8 opacity leaves on white: 255 x 0.2.
        QTest::newRow("resting") << 0u << false << 51;
        QTest::newRow("no highlight") << quint32(IconButton::NoHoverHighlight) << false << 0;
    }

    void hoverOpacity()
    {
        QFETCH(quint32, options);
        QFETCH(bool, hovered);
        QFETCH(int, grey);
        IconButton button(nullptr, square(10), 10, StyleColor(Qt::transparent), options);
        if (hovered) {
            enter(&button);
        }
        const QImage image = render(button);
        QVERIFY2(near(image.pixelColor(button.iconRect().center()), QColor(grey, grey, grey)),
                 qPrintable(image.pixelColor(button.iconRect().center()).name()));
    }

    // The keyboard's focus shows as the accent's frame round a button of transparent colours, as
    // the header's Search, Actions, Lock and Saved messages buttons are; without it there is none.
    void aFocusedButtonShowsItsFrame()
    {
        QWidget window;
        auto* before = new QWidget(&window);
        before->setFocusPolicy(Qt::StrongFocus);
        auto* button = new IconButton(&window, square(10), 10, StyleColor(Qt::transparent),
                                      IconButton::LightenOnHover, StyleColor(Qt::transparent));
        button->setGeometry(40, 0, 30, 30);
        window.resize(80, 30);
        window.show();
        // A widget gets keyboard focus only in the active window, so the test waits for that
        // before it calls setFocus().
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        before->setFocus();
        const QColor accent = guiStyle().color(ColorSlot::Accent).color();
        // A point near the left edge at half height, clear of the icon in the middle, where only
        // the frame can bring the accent.
        const QPoint edge(px(2), button->height() / 2);
        QVERIFY(render(*button).pixelColor(edge) != accent);
        // Focus is moved with a real Tab press from the widget created just before, as a keyboard
        // user would do it.
        QTest::keyClick(before, Qt::Key_Tab);
        QVERIFY(button->hasFocus());
        const QImage focused = render(*button);
        QVERIFY2(near(focused.pixelColor(edge), accent), qPrintable(focused.pixelColor(edge).name()));
        saveScreenshot(window.grab().toImage().scaled(240, 90), QStringLiteral("icon-button-focused"));
    }

    // The state is a set of words in one string, so "checked hovered" applies both. When checked,
    // hovering adds a further step: the hover colour goes to lighter(110), and a lightened base
    // goes from 120 to 130.
    void colourFollowsState_data()
    {
        QTest::addColumn<quint32>("options");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QColor>("expected");
        const QColor base(40, 80, 120);
        const QColor hover(200, 10, 10);
        QTest::newRow("resting") << 0u << "" << base;
        QTest::newRow("hover colour") << 0u << "hovered" << hover;
        QTest::newRow("lightened on hover")
            << quint32(IconButton::LightenOnHover) << "hovered" << base.lighter(120);
        QTest::newRow("no highlight") << quint32(IconButton::NoHoverHighlight) << "hovered" << base;
        QTest::newRow("disabled") << 0u << "disabled" << base.lighter(120);
        QTest::newRow("checked") << quint32(IconButton::HoverColorWhenChecked) << "checked" << hover;
        QTest::newRow("checked and hovered")
            << quint32(IconButton::HoverColorWhenChecked) << "checked hovered" << hover.lighter(110);
        QTest::newRow("checked, lightened")
            << quint32(IconButton::HoverColorWhenChecked | IconButton::LightenOnHover) << "checked"
            << base.lighter(120);
        QTest::newRow("checked, lightened and hovered")
            << quint32(IconButton::HoverColorWhenChecked | IconButton::LightenOnHover) << "checked hovered"
            << base.lighter(130);
    }

    void colourFollowsState()
    {
        QFETCH(quint32, options);
        QFETCH(QString, state);
        QFETCH(QColor, expected);
        IconButton button(nullptr, square(10), 10, StyleColor(QColor(40, 80, 120)), options,
                          StyleColor(QColor(200, 10, 10)));
        // QAbstractButton ignores setChecked() on a button that is not checkable, so this comes
        // first.
        button.setCheckable(true);
        if (state.contains("checked")) {
            button.setChecked(true);
        }
        if (state.contains("hovered")) {
            enter(&button);
        }
        if (state.contains("disabled")) {
            button.setEnabled(false);
        }
        // Hidden: the colour is set at once.
        QCOMPARE(button.currentColor().rgba(), expected.rgba());
    }

    // The offset grows with time, 2 halfway and 4 at the end, but leaving sets it to 0 at once,
    // with no tick in between.
    void hoverOffsetSnapsBack()
    {
        IconButton button(nullptr, square(10), 10, StyleColor());
        button.setHoverOffset(0, 4, 100);
        enter(&button);
        m_clock.tick(10);
        m_clock.tick(50);
        QCOMPARE(button.hoverOffset(), 2);
        m_clock.tick(50);
        QCOMPARE(button.hoverOffset(), 4);
        leave(&button);
        QCOMPARE(button.hoverOffset(), 0);
    }

    void checkedIconAndTint()
    {
        IconButton button(nullptr, square(10, Qt::black), 10, StyleColor());
        // Opaque in the left half only, so (8, 5) tells the two icons apart: filled in the normal
        // one, empty in the checked one. (2, 5) is filled in both.
        QImage half(10, 10, QImage::Format_ARGB32);
        half.fill(Qt::transparent);
        for (int x = 0; x < 5; ++x) {
            for (int y = 0; y < 10; ++y) {
                half.setPixelColor(x, y, Qt::black);
            }
        }
        const StylePixmap checkedIcon(QPixmap::fromImage(half), false, 1.0f);
        button.setIcons(square(10), checkedIcon);
        button.setCheckable(true);
        button.setTint(true, StyleColor(Qt::red));
        QCOMPARE(button.tintedIcon().toImage().pixelColor(8, 5), QColor(Qt::red));
        // The click toggles the button and so changes the icon in use; the tint set before it has
        // to follow without another call to setTint().
        QTest::mouseClick(&button, Qt::LeftButton);
        QVERIFY(button.isChecked());
        QCOMPARE(button.currentPixmap().pixmap().toImage().pixelColor(8, 5).alpha(), 0);
        // The tint is rebuilt from the checked icon.
        QCOMPARE(button.tintedIcon().toImage().pixelColor(8, 5).alpha(), 0);
        QCOMPARE(button.tintedIcon().toImage().pixelColor(2, 5), QColor(Qt::red));
    }

    // With a translucent tint the icon's soft parts are coloured and its solid body is left out.
    // Alpha 100 under a tint of 128 gives 128 x 100 / 255 = 50, while the fully opaque pixel ends
    // at 0, like the empty one.
    void translucentTintMasksTheBody()
    {
        QImage image(4, 1, QImage::Format_ARGB32);
        image.setPixelColor(0, 0, QColor(0, 0, 0, 0));
        image.setPixelColor(1, 0, QColor(0, 0, 0, 100));
        image.setPixelColor(2, 0, QColor(0, 0, 0, 230));
        image.setPixelColor(3, 0, QColor(0, 0, 0, 255));
        IconButton button(nullptr, StylePixmap(QPixmap::fromImage(image), false, 1.0f), 4, StyleColor());
        button.setTint(true, StyleColor(QColor(255, 0, 0, 128)));
        const QImage tinted = button.tintedIcon().toImage();
        QCOMPARE(tinted.pixelColor(0, 0).alpha(), 0);
        QCOMPARE(tinted.pixelColor(1, 0).alpha(), 128 * 100 / 255);
        QCOMPARE(tinted.pixelColor(3, 0).alpha(), 0);
        // Switching the tint off drops the tinted copy, even though a colour is passed.
        button.setTint(false, StyleColor(Qt::red));
        QVERIFY(button.tintedIcon().isNull());
    }

    // 99 is the last count shown in full; from 100 the text is "99+", which keeps the badge
    // narrow. 0 gives no text.
    void counter_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << 0 << "";
        QTest::newRow("seven") << 7 << "7";
        QTest::newRow("99") << 99 << "99";
        QTest::newRow("100") << 100 << "99+";
    }

    void counter()
    {
        QFETCH(int, count);
        QFETCH(QString, text);
        IconButtonWithCounter button(nullptr, square(10), 20, IconButtonWithCounter::BesideIcon,
                                     StyleColor());
        button.resize(60, 30);
        button.setCounter(count);
        QCOMPARE(button.counterText(), text);
        const QImage image = render(button);
        const QPoint anchor = button.badgeAnchor();
        const QColor inBadge = image.pixelColor(anchor.x() + px(2), anchor.y());
        // Comparing two truths covers both cases in one line: the accent must be there when there
        // is text and must be missing when there is none.
        QCOMPARE(inBadge == guiStyle().color(ColorSlot::Accent).color(), !text.isEmpty());
    }

    void flatButtonSizesItself()
    {
        const StyleFont& font = guiStyle().font(FontSlot::Body);
        FlatButton empty(nullptr, QString(), StyleColor(Qt::darkGreen), 20, 9, font);
        // Without text the button takes no room, not even its padding.
        QCOMPARE(empty.size(), QSize(0, 0));
        FlatButton button(nullptr, "Decline", StyleColor(Qt::darkGreen), 20, 9, font, true);
        QCOMPARE(button.text(), QString("DECLINE"));
        // The paddings of 20 and 9 count on both sides, hence 40 and 18. The width is measured on
        // the upper-case text, which is the one drawn.
        QCOMPARE(button.size(), QSize(font->metrics.horizontalAdvance("DECLINE") + 40, font->height + 18));
        button.setIcon(square(12));
        // An icon adds its own width and a gap of px(6).
        QCOMPARE(button.width(), font->metrics.horizontalAdvance("DECLINE") + 40 + 12 + px(6));
        // The same text, whatever the upper-case flag says, changes nothing.
        button.resize(5, 5);
        // The odd size of 5 x 5 shows whether the button resized itself: a real change of text
        // would have replaced it.
        button.setText("DECLINE", true, false);
        QCOMPARE(button.size(), QSize(5, 5));
        button.setSize(1, 1);
        // setSize() does not go below the text: the minimum is its width plus px(10) and the
        // font's height. The icon is still set but is not counted.
        QCOMPARE(button.size(), QSize(font->metrics.horizontalAdvance("DECLINE") + px(10), font->height));
    }

    // The background decides the rest. A dark one takes the button text colour and gets lighter
    // when hovered (120) or disabled (150); a light one takes the accent as its text, darkens
    // slightly on hover and does not change when disabled.
    void flatButtonColours_data()
    {
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QColor>("text");
        const QColor dark(20, 60, 50);
        const QColor light(230, 240, 235);
        const QColor white = guiStyle().color(ColorSlot::ButtonText).color();
        const QColor accent = guiStyle().color(ColorSlot::ButtonAccent).color();
        QTest::newRow("dark") << dark << "" << dark << white;
        QTest::newRow("dark hovered") << dark << "hovered" << dark.lighter(120) << white;
        QTest::newRow("dark disabled") << dark << "disabled" << dark.lighter(150) << white;
        QTest::newRow("light") << light << "" << light << accent;
        QTest::newRow("light hovered") << light << "hovered" << light.darker(105) << accent;
        QTest::newRow("light disabled") << light << "disabled" << light << accent;
    }

    void flatButtonColours()
    {
        QFETCH(QColor, background);
        QFETCH(QString, state);
        QFETCH(QColor, fill);
        QFETCH(QColor, text);
        FlatButton button(nullptr, "OK", StyleColor(background), 20, 9, guiStyle().font(FontSlot::Body));
        if (state == "hovered") {
            enter(&button);
        } else if (state == "disabled") {
            button.setEnabled(false);
        }
        QCOMPARE(button.currentColor().rgba(), fill.rgba());
        QCOMPARE(button.textColor().color().rgba(), text.rgba());
    }

    void flatButtonCheckedBackgrounds()
    {
        const QColor dark(20, 60, 50);
        const QColor light(230, 240, 235);
        FlatButton button(nullptr, "Video", StyleColor(dark), 20, 9, guiStyle().font(FontSlot::Body));
        button.setCheckable(true);
        // The first colour is for the checked state and the second for the unchecked one, so the
        // button starts out light.
        button.setBackgroundColors(StyleColor(dark), StyleColor(light));
        QCOMPARE(button.currentColor(), light);
        QCOMPARE(button.textColor().color(), guiStyle().color(ColorSlot::ButtonAccent).color());
        QTest::mouseClick(&button, Qt::LeftButton);
        QVERIFY(button.isChecked());
        QCOMPARE(button.currentColor(), dark);
        // Once light, always light: the text colour follows, the flag stays.
        QVERIFY(button.isLight());
        // The flag can be cleared while the dark background is in use. Going back to the light one
        // sets it again, and there setLight(false) has no effect.
        button.setLight(false);
        QVERIFY(!button.isLight());
        QTest::mouseClick(&button, Qt::LeftButton);
        QVERIFY(button.isLight());
        button.setLight(false);
        QVERIFY(button.isLight());
    }

    void flatButtonOpacityIsTheBackgroundsOnly()
    {
        FlatButton button(nullptr, "OK", StyleColor(Qt::black), 20, 9, guiStyle().font(FontSlot::Body));
        button.setOpacity(0.5f);
        const QImage image = render(button, Qt::transparent);
        // x = 2 lies in the left padding of 20, so only the background is measured: 255 x 0.5 =
        // 127.5, rounded to 128.
        QCOMPARE(image.pixelColor(2, button.height() / 2).alpha(), 128);
    }

    void tooltipGeometry_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<QMargins>("arrowStrip");
        const int a = px(8);
        QTest::newRow("left") << int(ButtonTooltip::ArrowLeft) << QMargins(a, 0, 0, 0);
        QTest::newRow("right") << int(ButtonTooltip::ArrowRight) << QMargins(0, 0, a, 0);
        QTest::newRow("top") << int(ButtonTooltip::ArrowTop) << QMargins(0, a, 0, 0);
        QTest::newRow("bottom") << int(ButtonTooltip::ArrowBottom) << QMargins(0, 0, 0, a);
    }

    void tooltipGeometry()
    {
        QFETCH(int, side);
        QFETCH(QMargins, arrowStrip);
        const StyleFont& font = guiStyle().font(FontSlot::RowTitle);
        const int s = guiStyle().metric(Metric::SmallShadow);
        ButtonTooltip tip(nullptr, QString(), font, StyleColor(Qt::white),
                          guiStyle().color(ColorSlot::CallPanelButton));
        // Room for the arrow, px(8), is part of the height whichever side it is on, and the
        // shadow's margin s is added on all four sides. Turning the arrow therefore leaves the
        // size alone.
        const QSize empty(2 * px(10) + 2 * s, px(10) * 3 / 2 + font->height + px(8) + 2 * s);
        QCOMPARE(tip.sizeHint(), empty);
        tip.setText("Share screen");
        const QSize size = tip.size();
        QCOMPARE(size.width(), empty.width() + font->metrics.horizontalAdvance("Share screen"));
        tip.setArrowSide(side);
        QCOMPARE(tip.size(), size);
        // The body is the whole widget less a strip on the arrow's side.
        QCOMPARE(tip.bodyRect(), tip.rect() - arrowStrip);
        // 7 is none of the four sides, and the body is then a null rectangle.
        tip.setArrowSide(7);
        QVERIFY(tip.bodyRect().isNull());
    }

    void tooltipArrowPointsOut()
    {
        ButtonTooltip tip(nullptr, "Mute", guiStyle().font(FontSlot::RowTitle), StyleColor(Qt::white),
                          StyleColor(Qt::black));
        tip.setArrowSide(ButtonTooltip::ArrowBottom);
        tip.resize(tip.sizeHint());
        const QImage image = render(tip, Qt::white);
        const int s = guiStyle().metric(Metric::SmallShadow);
        const QRect b = tip.bodyRect();
        // bodyRect() still includes the shadow's margin, so s is taken off both sides to find the
        // middle of the painted part.
        const int middle = s + (b.width() - 2 * s) / 2;
        // Under the body's middle the arrow's tip is black; at the side it is not.
        QVERIFY(near(image.pixelColor(middle, b.bottom() - 2), Qt::black));
        // The same row holds only shadow away from the middle, which shows that the black found
        // there belongs to the arrow and not to the body.
        QVERIFY(!near(image.pixelColor(s + 2, b.bottom() - 2), Qt::black, 60));
        QVERIFY(near(image.pixelColor(s + 2, s + 2), Qt::black));
    }
};

QTEST_MAIN(TestIconButtons)
#include "tst_iconbuttons.moc"
