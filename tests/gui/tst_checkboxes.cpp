/*
 * Checks the colours, sizes, cursors and signals of Checkbox and RadioButton, and how ButtonsGroup
 * keeps one member checked at a time. Mouse events and setters drive the widgets; ButtonSignals
 * logs what a single button emits, while a QSignalSpy counts what the group tells its listeners. A
 * group finds its members by id and answers -1 when none is checked. Animation time comes from one
 * AnimationClock shared by the tests, so it is settled after each of them.
 */
#include "animationclock.h"
#include "buttonsignals.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/buttonsgroup.h"
#include "gui/widgets/checkbox.h"
#include "gui/widgets/flatbutton.h"
#include "gui/widgets/radiobutton.h"
#include "gui/widgets/scaledpx.h"
#include "widgetfixture.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace cvd;
using namespace cvd::gui;
using namespace widgetfixture;

class TestCheckboxes : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests of the class; an animation left unfinished would reach into the next
    // test, so cleanup() settles it.
    AnimationClock m_clock;

    // Functions and not constants, because the style they read is loaded in initTestCase().
    static QColor unchecked() { return guiStyle().color(ColorSlot::BlueGrey).color(); }
    static QColor checked() { return guiStyle().color(ColorSlot::ButtonAccent).color(); }

private slots:
    void initTestCase() { loadStyle(); }
    void cleanup() { m_clock.settle(); }

    // Hovering already shows the checked colour, and pressing makes it lighter. Disabling outranks
    // checking: both disabled rows expect the same lightened unchecked colour.
    void colours_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QRgb>("colour");
        QTest::newRow("unchecked") << QStringList{} << unchecked().rgba();
        QTest::newRow("hovered") << QStringList{"enter"} << checked().rgba();
        QTest::newRow("pressed") << QStringList{"enter", "press"} << checked().lighter(120).rgba();
        QTest::newRow("checked, hovered")
            << QStringList{"enter", "press", "release"} << checked().lighter(120).rgba();
        QTest::newRow("checked") << QStringList{"enter", "press", "release", "leave"} << checked().rgba();
        QTest::newRow("disabled") << QStringList{"disable"} << unchecked().lighter(120).rgba();
        QTest::newRow("disabled, checked")
            << QStringList{"check", "disable"} << unchecked().lighter(120).rgba();
    }

    void colours()
    {
        QFETCH(QStringList, steps);
        QFETCH(QRgb, colour);
        Checkbox box(nullptr, "Remember me", guiStyle().font(FontSlot::Body), px(16));
        RadioButton radio(nullptr, 3, "Everybody", guiStyle().font(FontSlot::Body));
        // Both controls go through the same steps. They are never shown, so the colour is compared
        // right after the last step, without moving the clock.
        for (AbstractButton* button :
             {static_cast<AbstractButton*>(&box), static_cast<AbstractButton*>(&radio)}) {
            for (const QString& step : steps) {
                if (step == "enter") {
                    enter(button);
                } else if (step == "leave") {
                    leave(button);
                } else if (step == "press") {
                    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(4, 4));
                } else if (step == "release") {
                    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(4, 4));
                } else if (step == "check") {
                    button->setChecked(true);
                } else if (step == "disable") {
                    button->setEnabled(false);
                }
            }
        }
        QCOMPARE(box.currentColor().rgba(), colour);
        QCOMPARE(radio.currentColor().rgba(), colour);
    }

    // On a visible box the change starts from the old colour: right after setChecked() it still
    // reads unchecked, and after the two ticks it has arrived at the checked one.
    void colourAnimatesWhileVisible()
    {
        Checkbox box(nullptr, "Remember me", guiStyle().font(FontSlot::Body), px(16));
        box.show();
        box.setChecked(true);
        QCOMPARE(box.currentColor().rgba(), unchecked().rgba());
        m_clock.tick(10);
        m_clock.tick(150);
        QCOMPARE(box.currentColor().rgba(), checked().rgba());
    }

    void sizes()
    {
        const StyleFont& font = guiStyle().font(FontSlot::Body);
        const int advance = font->metrics.horizontalAdvance("Remember me");
        Checkbox empty(nullptr, QString(), font, px(16));
        // Without text there is no width, but the height still leaves room for the mark.
        QCOMPARE(empty.sizeHint(), QSize(0, qMax(px(16) + 2 * px(1), font->height)));
        Checkbox box(nullptr, "Remember me", font, px(16));
        // Where px(n) equals n, the mark, its border and the gap take 16 + 2 + 16 = 34, so a text
        // 80 wide gives 114. With the text below, the width is the larger of 20 and 80, and a font
        // 15 high gives 18 + 15 + 4 = 37.
        QCOMPARE(box.sizeHint(), QSize(px(16) + px(2) + px(16) + advance, qMax(px(18), font->height)));
        box.setTextBelow(true);
        QCOMPARE(box.sizeHint(), QSize(qMax(px(20), advance), px(18) + font->height + px(4)));
        box.setTextBelow(false);
        // The limit cuts the widget's own width to 40, while the height still follows the size
        // hint.
        box.setMaxWidth(40);
        QCOMPARE(box.size(), QSize(40, box.sizeHint().height()));
        RadioButton radio(nullptr, 1, "Everybody", font);
        QCOMPARE(radio.size(),
                 QSize(px(34) + font->metrics.horizontalAdvance("Everybody"), qMax(px(18), font->height)));
        QCOMPARE(radio.id(), 1);
    }

    // The hand shows only while the control reacts to the mouse.
    void cursors()
    {
        Checkbox box(nullptr, "Remember me", guiStyle().font(FontSlot::Body), px(16));
        RadioButton radio(nullptr, 1, "Everybody", guiStyle().font(FontSlot::Body));
        FlatButton flat(nullptr, "Next", guiStyle().color(ColorSlot::ButtonAccent), 20, 9,
                        guiStyle().font(FontSlot::Body));
        for (AbstractButton* button : std::initializer_list<AbstractButton*>{&box, &radio, &flat}) {
            QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
            button->setEnabled(false);
            QCOMPARE(button->cursor().shape(), Qt::ArrowCursor);
            // Enabled again first, so that the arrow below can come from setActive(false) alone.
            button->setEnabled(true);
            button->setActive(false);
            QCOMPARE(button->cursor().shape(), Qt::ArrowCursor);
        }
    }

    void checkboxClicks()
    {
        Checkbox box(nullptr, "Remember me", guiStyle().font(FontSlot::Body), px(16));
        ButtonSignals recorded(&box);
        QTest::mouseClick(&box, Qt::LeftButton);
        QTest::mouseClick(&box, Qt::LeftButton);
        // The state flips on the press, before "released" and "clicked": on with the first click,
        // off with the second.
        QCOMPARE(recorded.log, (QStringList{"pressed", "toggled(1)", "released", "clicked", "pressed",
                                            "toggled(0)", "released", "clicked"}));
    }

    void groupIsExclusive()
    {
        QWidget parent;
        ButtonsGroup group(&parent);
        QSignalSpy spy(&group, &ButtonsGroup::buttonToggled);
        QList<RadioButton*> radios;
        for (int id = 1; id <= 3; ++id) {
            radios.append(
                new RadioButton(&parent, id, QString("Option %1").arg(id), guiStyle().font(FontSlot::Body)));
            group.addButton(radios.last());
        }
        // Adding a member twice changes nothing: the count stays at three.
        group.addButton(radios.first());
        QCOMPARE(group.count(), 3);
        QCOMPARE(group.checkedId(), -1);

        QTest::mouseClick(radios[1], Qt::LeftButton);
        QCOMPARE(group.checkedId(), 2);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.takeFirst().at(0).value<AbstractButton*>(), radios[1]);

        // Attached after the first click, so this log holds just what the button says when it
        // loses its check.
        ButtonSignals first(radios[1]);
        QTest::mouseClick(radios[2], Qt::LeftButton);
        QCOMPARE(group.checkedId(), 3);
        QVERIFY(!radios[1]->isChecked());
        // The previous one is unchecked silently.
        QCOMPARE(first.log, QStringList{});
        QCOMPARE(spy.count(), 1);
        spy.clear();

        // Clicking the checked one keeps it checked and tells the group's listeners nothing.
        ButtonSignals third(radios[2]);
        QTest::mouseClick(radios[2], Qt::LeftButton);
        QVERIFY(radios[2]->isChecked());
        // The press does uncheck the button and says so, but the check comes back without a
        // "toggled(1)". A listener on the button itself therefore sees a change that the group
        // hides.
        QCOMPARE(third.log, (QStringList{"pressed", "toggled(0)", "released", "clicked"}));
        QCOMPARE(spy.count(), 0);
    }

    void groupProgrammaticChecks()
    {
        QWidget parent;
        ButtonsGroup group(&parent);
        QSignalSpy spy(&group, &ButtonsGroup::buttonToggled);
        auto* a = new RadioButton(&parent, 1, "A", guiStyle().font(FontSlot::Body));
        auto* b = new RadioButton(&parent, 2, "B", guiStyle().font(FontSlot::Body));
        group.addButton(a);
        // An id that no member has is ignored, and still nothing is checked.
        group.setCheckedId(7);
        QCOMPARE(group.checkedId(), -1);
        group.setCheckedId(1);
        QCOMPARE(group.checkedId(), 1);
        QCOMPARE(spy.count(), 1);

        // A checked newcomer takes over without the old one saying so.
        ButtonSignals old(a);
        // Checked before it joins, so the group emits nothing for it. The spy stays at the one
        // signal from setCheckedId(1), also when 2 is set again.
        b->setChecked(true);
        group.addButton(b);
        QCOMPARE(group.checkedId(), 2);
        QVERIFY(!a->isChecked());
        QCOMPARE(old.log, QStringList{});
        group.setCheckedId(2);
        QCOMPARE(spy.count(), 1);
    }

    void groupForgetsDestroyedMembers()
    {
        QWidget parent;
        ButtonsGroup group(&parent);
        auto* a = new RadioButton(&parent, 1, "A", guiStyle().font(FontSlot::Body));
        auto* b = new RadioButton(&parent, 2, "B", guiStyle().font(FontSlot::Body));
        group.addButton(a);
        group.addButton(b);
        group.setCheckedId(1);
        // Deleting a child also takes it off its parent's list, so the parent will not delete it
        // again.
        delete a;
        QCOMPARE(group.count(), 1);
        QCOMPARE(group.checkedId(), -1);
        // Checking another member would uncheck the destroyed one through a dangling pointer.
        QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(group.checkedId(), 2);
        // Id 1 left with its button, so the request is ignored and b keeps its check.
        group.setCheckedId(1);
        QCOMPARE(group.checkedId(), 2);
    }
};

QTEST_MAIN(TestCheckboxes)
#include "tst_checkboxes.moc"
