/*
 * Checks the button widgets by feeding them synthetic pointer, key and context menu events and
 * comparing the signals, state word, size, cursor and painted pixels that result. The signal test
 * is driven by tables of words: drive turns them into events, ButtonSignals logs the emitted
 * signals as text, and ProbeButton keeps what its state hook was given. The painting tests render
 * a button into a white image and read single pixels back. The style has to be loaded before the
 * first test, as fonts and colours are taken from guiStyle().
 */
#include "buttonsignals.h"
#include "core/globalconfig.h"
#include "gui/style/guistyle.h"
#include "gui/style/themeresources.h"
#include "gui/widgets/animationmanager.h"
#include "gui/widgets/contextmenu.h"
#include "gui/widgets/contextmenuaction.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/textbutton.h"
#include "gui/widgets/textbuttonwithcounter.h"
#include "widgetfixture.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QEnterEvent>
#include <QLineEdit>
#include <QTest>

using namespace cvd;
using namespace cvd::gui;

namespace {

// A button that writes down the old word of every state hook call.
class ProbeButton : public AbstractButton
{
public:
    using AbstractButton::AbstractButton;
    // Kept in call order. The hook is given the word from before the change, so the word now in
    // force has to be read from state().
    QList<uint> oldStates;

protected:
    void onStateChanged(uint oldState) override { oldStates.append(oldState); }
};

// The event goes straight to the widget, so the hover does not depend on where the real pointer
// is. The three points are the local, scene and global positions.
void enter(QWidget* w)
{
    QEnterEvent event(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(w, &event);
}

void leave(QWidget* w)
{
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(w, &event);
}

// Runs a list of steps on a button: enter, leave, press, release, releaseOutside, rightPress,
// rightRelease, keys.
void drive(QWidget* w, const QStringList& steps)
{
    // For the 40 x 20 button of signalOrder these are (19, 9) and (45, 25). The second lies beyond
    // both the right and the bottom edge, so a release there is off the button.
    const QPoint inside = w->rect().center();
    const QPoint outside(w->width() + 5, w->height() + 5);
    for (const QString& step : steps) {
        if (step == "enter") {
            enter(w);
        } else if (step == "leave") {
            leave(w);
        } else if (step == "press") {
            QTest::mousePress(w, Qt::LeftButton, {}, inside);
        } else if (step == "release") {
            QTest::mouseRelease(w, Qt::LeftButton, {}, inside);
        } else if (step == "releaseOutside") {
            QTest::mouseRelease(w, Qt::LeftButton, {}, outside);
        } else if (step == "rightPress") {
            QTest::mousePress(w, Qt::RightButton, {}, inside);
        } else if (step == "rightRelease") {
            QTest::mouseRelease(w, Qt::RightButton, {}, inside);
        } else if (step == "keys") {
            // Each keyClick is a press and a release sent to the widget itself, so these steps
            // need neither a visible window nor keyboard focus.
            QTest::keyClick(w, Qt::Key_Space);
            QTest::keyClick(w, Qt::Key_Return);
        } else {
            // QFAIL returns from drive only. The calling test runs on to its own comparisons,
            // though it already counts as failed.
            QFAIL(qPrintable("unknown step " + step));
        }
    }
}

} // namespace

// Qt Test finds its work by name among the private slots: a slot ending in _data fills the table
// for the slot without that ending, and initTestCase and cleanup are hooks. A renamed slot loses
// its table or its role without a compile error. The helper at the end stands under a plain
// private label so that it is not run as a test.
class TestButtons : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { widgetfixture::loadStyle(); }

    // Runs after every data row, also when a comparison has returned early, so an animation
    // started in one row cannot run on into the next.
    void cleanup() { AnimationManager::instance()->stopAll(); }

    // The expected words add up bits: 1 for hovered, 2 for pressed, 4 for active and 8 for
    // checked. A checkable button clicked under the pointer thus ends on 1 + 4 + 8 = 13. The
    // disabled row still ends on 4, because disabling the widget leaves that bit set even though
    // isActive() then answers false.
    void signalOrder_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<uint>("state");

        const QStringList click{"enter", "press", "release"};
        QTest::newRow("click") << "" << click << QStringList{"enter", "pressed", "released", "clicked"} << 5u;
        // The toggle belongs to the release, not to the press: it is reported just before
        // "released", and the row that releases outside has no toggle at all.
        QTest::newRow("checkable click")
            << "checkable" << click << QStringList{"enter", "pressed", "toggled(1)", "released", "clicked"}
            << 13u;
        QTest::newRow("checkable click twice")
            << "checkable" << QStringList{"press", "release", "press", "release"}
            << QStringList{"pressed", "toggled(1)", "released", "clicked",
                           "pressed", "toggled(0)", "released", "clicked"}
            << 4u;
        // A release off the button still ends the press and reports "released", but neither
        // toggles nor clicks.
        QTest::newRow("release outside")
            << "checkable" << QStringList{"enter", "press", "leave", "releaseOutside"}
            << QStringList{"enter", "pressed", "leave", "released"} << 4u;
        // "leave" is reported although no enter came first. The press outlives it, so the later
        // release inside still counts as a click.
        QTest::newRow("leave while pressed keeps the press")
            << "" << QStringList{"press", "leave", "release"}
            << QStringList{"pressed", "leave", "released", "clicked"} << 4u;
        QTest::newRow("pressed until released")
            << "" << QStringList{"enter", "press"} << QStringList{"enter", "pressed"} << 7u;
        QTest::newRow("right button")
            << "" << QStringList{"rightPress", "rightRelease"} << QStringList{} << 4u;
        QTest::newRow("release without press") << "" << QStringList{"release"} << QStringList{} << 4u;
        // Space and Return click a focused button as the pointer does.
        QTest::newRow("keyboard") << "" << QStringList{"keys"} << QStringList{"clicked", "clicked"} << 4u;
        // Space switches the button on and Return switches it off again, so the word ends on 4
        // without the checked bit. Keys report no "pressed" or "released".
        QTest::newRow("checkable by keyboard")
            << "checkable" << QStringList{"keys"}
            << QStringList{"toggled(1)", "clicked", "toggled(0)", "clicked"} << 4u;
        QTest::newRow("inactive by keyboard") << "inactive" << QStringList{"keys"} << QStringList{} << 0u;
        QTest::newRow("disabled") << "disabled" << QStringList{"enter", "press", "release", "leave"}
                                  << QStringList{} << 4u;
        QTest::newRow("inactive") << "inactive" << QStringList{"enter", "press", "release", "leave"}
                                  << QStringList{} << 0u;
        // Deactivating drops the hover without a "leave" signal, and the real leave event that
        // follows finds an inactive button and reports nothing either.
        QTest::newRow("inactive after hover clears it silently")
            << "" << QStringList{"enter", "deactivate", "leave"} << QStringList{"enter"} << 0u;
    }

    void signalOrder()
    {
        QFETCH(QString, setup);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, expected);
        QFETCH(uint, state);

        ProbeButton button;
        button.resize(40, 20);
        button.setCheckable(setup == "checkable");
        button.setEnabled(setup != "disabled");
        button.setActive(setup != "inactive");
        // Attached after the set-up calls, so the log holds only what the steps cause.
        ButtonSignals recorded(&button);
        for (const QString& step : steps) {
            // Handled here because drive takes a plain QWidget, which has no setActive.
            if (step == "deactivate") {
                button.setActive(false);
            } else {
                drive(&button, {step});
            }
        }
        QCOMPARE(recorded.log, expected);
        QCOMPARE(button.state(), state);
    }

    void stateHook()
    {
        ProbeButton button;
        // Becoming checkable recomputes as if the checked bit had changed.
        button.setCheckable(true);
        // The hook is told 4 + 8 = 12 while the real word is 4 before and after, so the two words
        // differ in the checked bit alone. The repeated call below changes nothing and must not
        // reach the hook.
        QCOMPARE(button.oldStates, QList<uint>{12u});
        QCOMPARE(button.state(), 4u);
        button.setCheckable(true);
        QCOMPARE(button.oldStates.size(), 1);

        button.oldStates.clear();
        enter(&button);
        // Three hook calls are expected in all: old word 4 from the enter, 5 when the hover goes,
        // and 4 again for the disabled look. The list below is in parentheses because the commas
        // inside its braces would otherwise split the macro's arguments.
        button.setEnabled(false);
        // Disabling while hovered clears the hover, then applies the disabled look.
        QCOMPARE(button.oldStates, (QList<uint>{4u, 5u, 4u}));
        QVERIFY(!button.isActive());
    }

    // Tab reaches a button and its focus shows as the hover does; a click leaves the focus alone.
    void keyboardFocus()
    {
        QWidget window;
        auto* other = new QLineEdit(&window);
        auto* button = new ProbeButton(&window);
        button->setGeometry(0, 40, 40, 20);
        window.show();
        // hasFocus() is true only in the active window, so the focus checks below have to wait for
        // the activation.
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(button->focusPolicy(), Qt::TabFocus);
        other->setFocus();
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        QVERIFY(other->hasFocus());
        // Removes any hover the click left behind, so that isHovered() after the Tab can only come
        // from the focus.
        leave(button);
        QTest::keyClick(other, Qt::Key_Tab);
        QVERIFY(button->hasFocus());
        QVERIFY(button->isHovered());
        QTest::keyClick(button, Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(other->hasFocus());
        QVERIFY(!button->isHovered());
    }

    // An inactive button, shown as disabled, is no Tab stop; active again it is one as before, and
    // one that takes no focus stays so.
    void inactiveButtonsAreNoTabStops_data()
    {
        QTest::addColumn<Qt::FocusPolicy>("policy");
        QTest::newRow("a button Tab reaches") << Qt::TabFocus;
        QTest::newRow("a button that takes no focus") << Qt::NoFocus;
    }

    void inactiveButtonsAreNoTabStops()
    {
        QFETCH(Qt::FocusPolicy, policy);
        QWidget window;
        auto* first = new QLineEdit(&window);
        auto* button = new ProbeButton(&window);
        button->setGeometry(0, 40, 40, 20);
        // Has to come before the first setActive(false), as this is the policy the button must
        // remember and restore.
        button->setFocusPolicy(policy);
        auto* last = new QLineEdit(&window);
        last->move(0, 80);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Tab follows the order of creation: first, button, last. With NoFocus the button is
        // passed over even when active, so Tab lands on last. The cast gives both branches a
        // common type.
        QWidget* afterFirst = policy == Qt::NoFocus ? static_cast<QWidget*>(last) : button;

        button->setActive(false);
        QCOMPARE(button->focusPolicy(), Qt::NoFocus);
        first->setFocus();
        QTest::keyClick(first, Qt::Key_Tab);
        QVERIFY(last->hasFocus());
        // Deactivated twice, it still gets its own policy back.
        button->setActive(false);
        // By the second deactivation the policy in force is already NoFocus. Were that one
        // remembered as the button's own, the TabFocus row would fail here.
        button->setActive(true);
        QCOMPARE(button->focusPolicy(), policy);
        first->setFocus();
        QTest::keyClick(first, Qt::Key_Tab);
        QVERIFY(afterFirst->hasFocus());
    }

    void setCheckedIgnoresCheckable()
    {
        ProbeButton button;
        ButtonSignals recorded(&button);
        // The button was never made checkable, yet the call takes effect: checkable only governs
        // what a click does. Setting the same value again emits nothing.
        button.setChecked(true);
        button.setChecked(true);
        QCOMPARE(recorded.log, QStringList{"toggled(1)"});
        QVERIFY(button.isChecked());
        button.setActive(true);
        QCOMPARE(recorded.log.size(), 1);
    }

    void hideClearsHover()
    {
        ProbeButton button;
        button.show();
        enter(&button);
        QVERIFY(button.isHovered());
        // The test sends no leave event, so hiding has to clear the hover by itself; otherwise the
        // button would look hovered when shown again.
        button.hide();
        QVERIFY(!button.isHovered());
    }

    void textButtonSize_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<uint>("options");
        QTest::addColumn<QMargins>("margins");
        QTest::addColumn<int>("maxWidth");
        QTest::addColumn<int>("extraWidth");
        QTest::addColumn<int>("extraHeight");

        // The extras are sums: 10 each way for the padding, which links lack, and 4 in width once
        // there is text. So plain text gives 10 + 4 = 14, and margins of 1, 2, 3, 4 make that 14 +
        // 1 + 3 = 18 wide and 10 + 2 + 4 = 16 high.
        QTest::newRow("empty") << "" << 0u << QMargins() << TextButton::NoMaxWidth << 10 << 10;
        QTest::newRow("empty link") << "" << uint(TextButton::Link) << QMargins() << TextButton::NoMaxWidth
                                    << 0 << 0;
        QTest::newRow("text") << "Decline" << 0u << QMargins() << TextButton::NoMaxWidth << 14 << 10;
        QTest::newRow("link") << "Decline" << uint(TextButton::Link) << QMargins() << TextButton::NoMaxWidth
                              << 4 << 0;
        QTest::newRow("margins") << "Decline" << 0u << QMargins(1, 2, 3, 4) << TextButton::NoMaxWidth << 18
                                 << 16;
    }

    void textButtonSize()
    {
        QFETCH(QString, text);
        // Fetched as uint, so the table casts the enum values: Qt Test insists that the type
        // streamed into a column is the declared one.
        QFETCH(uint, options);
        QFETCH(QMargins, margins);
        QFETCH(int, maxWidth);
        QFETCH(int, extraWidth);
        QFETCH(int, extraHeight);
        const StyleFont& font = guiStyle().font(FontSlot::Body);
        TextButton button(nullptr, text, options, StyleColor(Qt::black), StyleColor(Qt::gray), font,
                          maxWidth);
        button.setMargins(margins);
        const int advance = text.isEmpty() ? 0 : font->metrics.horizontalAdvance(text);
        QCOMPARE(button.sizeHint(), QSize(advance + extraWidth, font->height + extraHeight));
        // No layout is involved: the button must resize itself when its margins change.
        QCOMPARE(button.size(), button.sizeHint());
    }

    void textButtonMaxWidth()
    {
        TextButton button(nullptr, "A long enough text", 0, StyleColor(Qt::black), StyleColor(Qt::gray),
                          guiStyle().font(FontSlot::Body), 30);
        QCOMPARE(button.sizeHint().width(), 30);
        // A negative limit is clamped to 0 and the button shrinks at once. Zero is a real limit,
        // here and in the constructor, and differs from NoMaxWidth.
        button.setMaxWidth(-5);
        QCOMPARE(button.maximumWidth(), 0);
        QCOMPARE(button.width(), 0);
        TextButton none(nullptr, "x", 0, StyleColor(Qt::black), StyleColor(Qt::gray),
                        guiStyle().font(FontSlot::Body), 0);
        QCOMPARE(none.maximumWidth(), 0);
    }

    // The hover feedback is the look: the text colour at alpha 30 behind the text, or the hover
    // colour; links and no-hover buttons keep their background.
    void textButtonHoverBackground_data()
    {
        QTest::addColumn<uint>("options");
        QTest::addColumn<bool>("withHoverColor");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QColor>("expected");
        const QColor white(Qt::white);
        // Blue at alpha 30 over white.
        const QColor tint(225, 225, 255);
        // Red and green fall to 255 x (255 - 30) / 255 = 225, while blue is 255 in both layers and
        // stays there.
        QTest::newRow("tint of the text colour") << 0u << false << true << tint;
        QTest::newRow("hover colour") << 0u << true << true << QColor(Qt::yellow);
        QTest::newRow("link") << uint(TextButton::Link) << false << true << white;
        QTest::newRow("no hover") << uint(TextButton::NoHover) << false << true << white;
        QTest::newRow("disabled") << 0u << false << false << white;
    }

    void textButtonHoverBackground()
    {
        QFETCH(uint, options);
        QFETCH(bool, withHoverColor);
        QFETCH(bool, enabled);
        QFETCH(QColor, expected);
        TextButton button(nullptr, "Open", options, StyleColor(Qt::blue), StyleColor(Qt::gray),
                          guiStyle().font(FontSlot::Body));
        if (withHoverColor) {
            button.setHoverColor(StyleColor(Qt::yellow));
        }
        // Set before the pointer enters, so the disabled row checks that an enter on a disabled
        // button paints no feedback.
        button.setEnabled(enabled);
        enter(&button);
        QImage image(button.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        button.render(&image);
        // Inside the rounded background, left of the text.
        const QColor seen = image.pixelColor(2, button.height() / 2);
        // Two steps of tolerance per channel allow for rounding in the blend and still tell 225
        // from 255.
        QVERIFY2(qAbs(seen.red() - expected.red()) <= 2 && qAbs(seen.green() - expected.green()) <= 2 &&
                     qAbs(seen.blue() - expected.blue()) <= 2,
                 qPrintable(seen.name()));
    }

    void textButtonCursorFollowsActivity()
    {
        TextButton button(nullptr, "Open", 0, StyleColor(Qt::blue), StyleColor(Qt::gray),
                          guiStyle().font(FontSlot::Body));
        QCOMPARE(button.cursor().shape(), Qt::PointingHandCursor);
        button.setActive(false);
        QCOMPARE(button.cursor().shape(), Qt::ArrowCursor);
        // Made active again first, so that the arrow below can only be due to the widget being
        // disabled.
        button.setActive(true);
        button.setEnabled(false);
        QCOMPARE(button.cursor().shape(), Qt::ArrowCursor);
    }

    void copyMenu()
    {
        TextButton button(nullptr, "+1 555 0100", 0, StyleColor(Qt::blue), StyleColor(Qt::gray),
                          guiStyle().font(FontSlot::Body));
        button.show();
        QContextMenuEvent silent(QContextMenuEvent::Mouse, QPoint(2, 2), QPoint(20, 20));
        QCoreApplication::sendEvent(&button, &silent);
        QVERIFY(findMenus().isEmpty());

        button.setCopyEnabled(true);
        enter(&button);
        // Attached after the enter, so the log shows just the "leave" caused by opening the menu.
        ButtonSignals recorded(&button);
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), QPoint(20, 20));
        QCoreApplication::sendEvent(&button, &event);
        const QList<ContextMenu*> menus = findMenus();
        QCOMPARE(menus.size(), 1);
        ContextMenu* menu = menus.first();
        QCOMPARE(menu->pos(), QPoint(20, 20));
        QCOMPARE(menu->menuActions().size(), 1);
        QCOMPARE(menu->menuActions().first()->text(), QString("Copy Text"));
        QVERIFY(menu->testAttribute(Qt::WA_DeleteOnClose));
        // The button no longer shows as hovered once the menu is up.
        QVERIFY(!button.isHovered());
        QCOMPARE(recorded.log, QStringList{"leave"});

        // Emptied first, so the text found afterwards must have been put there by the menu action.
        QGuiApplication::clipboard()->clear();
        menu->activate(0);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("+1 555 0100"));
    }

    void counterBadge()
    {
        TextButtonWithCounter button(nullptr, "Chats", 0, StyleColor(Qt::black), StyleColor(Qt::gray),
                                     guiStyle().font(FontSlot::Body));
        // The extra 40 px leave room to the right of the text, where the badge is drawn.
        button.resize(button.sizeHint().width() + 40, button.sizeHint().height());
        const auto render = [&button] {
            QImage image(button.size(), QImage::Format_RGB32);
            image.fill(Qt::white);
            button.render(&image);
            return image;
        };
        const QImage plain = render();
        button.setCounterText("7");
        const QImage badge = render();
        const QRect text = button.textRect();
        // The badge starts 2 px after the text, its left edge centred on 4 px below the text's top.
        const QPoint inside(text.x() + text.width() + px(2) + px(7), text.top() + px(4));
        QCOMPARE(plain.pixelColor(inside), QColor(Qt::white));
        QCOMPARE(badge.pixelColor(inside.x(), inside.y() + px(5)),
                 guiStyle().color(ColorSlot::ButtonAccent).color());
    }

private:
    // The menu is opened inside the event handler and not handed back, so it is looked up among
    // the top-level widgets. Invisible ones are skipped, because a closed menu can live on until
    // its deferred deletion.
    static QList<ContextMenu*> findMenus()
    {
        QList<ContextMenu*> menus;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* menu = qobject_cast<ContextMenu*>(w); menu && menu->isVisible()) {
                menus.append(menu);
            }
        }
        return menus;
    }
};

// The test class is defined in a .cpp file, so its moc output is included below, after the full
// class definition that it needs.
QTEST_MAIN(TestButtons)
#include "tst_buttons.moc"
