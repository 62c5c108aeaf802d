/*
 * Checks widgets of the call's control panel by setting their state from code or by clicks and
 * then reading back what they show. Time is simulated: the animation manager takes it from a
 * counter in the test object, and advance() moves that counter and runs the manager's timer, so
 * the pulse can be checked without waiting. The conference cases replace the process-wide camera
 * probe before they build the widget and put it back through a scope guard, which also runs when a
 * check fails and leaves the case early.
 */
#include "base/calls/videocapture.h"
#include "gui/calls/callpanelbutton.h"
#include "gui/calls/callpanelrecordbutton.h"
#include "gui/calls/conferencecallparamswidget.h"
#include "gui/widgets/animationmanager.h"
#include "gui/widgets/buttontooltip.h"
#include "gui/widgets/checkbox.h"
#include "gui/widgets/dialog.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/radiobutton.h"
#include "tests/gui/widgetfixture.h"

#include <QtTest>

using cvd::gui::CallPanelButton;
using cvd::gui::CallPanelRecordButton;
using cvd::gui::StyleColor;

// The control panel's slots, the record slot's pulse and the conference call preferences.
class TestCallPanelButtons : public QObject
{
    Q_OBJECT

private:
    // Never set back between cases, so the animation manager sees a time that only grows.
    qint64 m_now = 0;

    // Moves in steps of 10 ms with one timer run per step, so an animation that starts when
    // another ends gets its turn on the way. A length that is not a multiple of 10 is rounded up:
    // 25 moves the clock by 30.
    void advance(qint64 ms)
    {
        for (qint64 t = 0; t < ms; t += 10) {
            m_now += 10;
            cvd::AnimationManager::instance()->onTimer();
        }
    }

private slots:
    void initTestCase()
    {
        widgetfixture::loadStyle();
        // Has to come before the first advance(): until then the manager does not read m_now. The
        // lambda keeps a pointer to this object.
        cvd::AnimationManager::instance()->setTimeSource([this] { return m_now; });
    }

    void texts_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("checkedText");
        QTest::addColumn<QString>("shownChecked");
        // The row names rely on LabelUnderFlag being set in 56 and not in 8; the case works out
        // from the flag which of the two places it reads.
        QTest::newRow("label with checked text")
            << 56 << QStringLiteral("Unmute mic") << QStringLiteral("Unmute mic");
        QTest::newRow("label without checked text") << 56 << QString() << QStringLiteral("Mute mic");
        QTest::newRow("tooltip with checked text")
            << 8 << QStringLiteral("Unmute mic") << QStringLiteral("Unmute mic");
        QTest::newRow("tooltip without checked text") << 8 << QString() << QStringLiteral("Mute mic");
    }

    // The slot shows the text of its checked state, the unchecked one while it has no other.
    void texts()
    {
        QFETCH(int, flags);
        QFETCH(QString, checkedText);
        QFETCH(QString, shownChecked);
        QWidget parent;
        QWidget panel(&parent);
        panel.resize(400, 80);
        CallPanelButton slot(&panel, 76, QStringLiteral("Mute mic"), nullptr, 76, StyleColor(0, 0, 0, 0),
                             flags, StyleColor(32, 32, 32));
        slot.setCheckedText(checkedText);
        const bool label = flags & CallPanelButton::LabelUnderFlag;
        QCOMPARE(slot.tooltip() == nullptr, label);
        // Reads the text where the user sees it: under the icon for a labelled slot, otherwise in
        // the tooltip, which a labelled slot does not have.
        const auto shown = [&] {
            return label ? slot.iconButton()->displayedText() : slot.tooltip()->text();
        };
        QCOMPARE(shown(), QStringLiteral("Mute mic"));
        // A state set by code must not look like a press: setChecked() changes the text but emits
        // no toggled from the icon button.
        QSignalSpy toggled(slot.iconButton(), &cvd::gui::AbstractButton::toggled);
        slot.setChecked(true);
        QVERIFY(toggled.isEmpty());
        QCOMPARE(shown(), shownChecked);
        slot.setChecked(false);
        QCOMPARE(shown(), QStringLiteral("Mute mic"));
    }

    // Hovered, a compact slot shows its tooltip above it, kept inside the panel's right edge.
    void tooltipAboveTheSlot()
    {
        QWidget parent;
        parent.resize(600, 300);
        QWidget panel(&parent);
        panel.setGeometry(50, 200, 300, 58);
        CallPanelButton slot(&panel, 58, QStringLiteral("A rather long slot text"), nullptr, 58,
                             StyleColor(0, 0, 0, 0), 8, StyleColor(32, 32, 32));
        // The slot ends at 260 + 58 = 318, past the panel's width of 300, so a tooltip placed by
        // the slot alone would stick out on the right.
        slot.setGeometry(260, 0, 58, 58);
        parent.show();
        widgetfixture::enter(&slot);
        cvd::gui::ButtonTooltip* tip = slot.tooltip();
        QVERIFY(tip->isVisible());
        // QRect::bottom() and right() name the last pixel inside, hence the + 1. The tooltip ends
        // at y 206, 6 pixels below the panel's top at 200, and at x 350, the panel's right edge.
        QCOMPARE(tip->geometry().bottom() + 1, 200 + 6);
        QCOMPARE(tip->geometry().right() + 1, 50 + 300);
        widgetfixture::leave(&slot);
        QVERIFY(!tip->isVisible());
    }

    // Recording, the dot pulses between 0.9 and 1.1; stopped, it settles at 0.9 and the pulse ends.
    void recordPulse()
    {
        QWidget panel;
        CallPanelRecordButton record(&panel, 76, 76, StyleColor(32, 32, 32));
        QCOMPARE(record.pixmapSize(), 27);
        QCOMPARE(record.iconButton()->currentPixmap().width(), 27);
        // Lets anything started by the construction run out, so the checks below see the slot at
        // rest.
        advance(CallPanelRecordButton::PulseMs + 20);
        QCOMPARE(record.pulseScale(), CallPanelRecordButton::Small);
        QVERIFY(!record.isPulsing());

        record.iconButton()->setChecked(true);
        // Both start outside the range of the pulse, so the first sample replaces them.
        float least = 2.0f;
        float most = 0.0f;
        // Samples 2000 ms of pulsing after every 10 ms step. The pulse has to land on both end
        // values, not just come near them: QCOMPARE allows floats no more than a rounding
        // difference.
        for (int i = 0; i < 200; ++i) {
            advance(10);
            least = qMin(least, record.pulseScale());
            most = qMax(most, record.pulseScale());
        }
        QCOMPARE(least, CallPanelRecordButton::Small);
        QCOMPARE(most, CallPanelRecordButton::Large);
        QVERIFY(record.isPulsing());

        record.iconButton()->setChecked(false);
        // The pulse may be stopped at any point of its way, so there is time for the rest of the
        // current move and a full one back.
        advance(2 * CallPanelRecordButton::PulseMs + 20);
        QCOMPARE(record.pulseScale(), CallPanelRecordButton::Small);
        QVERIFY(!record.isPulsing());
        // One more pulse length shows that the settled dot does not start again, and the manager
        // must have no animation left at all.
        advance(CallPanelRecordButton::PulseMs);
        QVERIFY(!record.isPulsing());
        QVERIFY(!cvd::AnimationManager::instance()->isRunning());
    }

    // The own video choice follows the program's camera check, which answers from the devices as
    // last listed, not from the calls library asked there and then.
    void videoChoiceFollowsTheCameraCheck_data()
    {
        QTest::addColumn<bool>("camera");
        QTest::newRow("a camera") << true;
        QTest::newRow("none") << false;
    }

    void videoChoiceFollowsTheCameraCheck()
    {
        QFETCH(bool, camera);
        // Set before the widget is made, because the box is already expected to be hidden or shown
        // right after construction.
        cvd::base::setVideoCaptureProbe([camera] { return camera; });
        const auto restore = qScopeGuard([] { cvd::base::setVideoCaptureProbe({}); });
        cvd::gui::Dialog dialog(QStringLiteral("Call"), QStringLiteral("Start"), QStringLiteral("Cancel"),
                                cvd::gui::DialogStyle());
        cvd::gui::ConferenceCallParamsWidget params(&dialog, true, true, true);
        QCOMPARE(params.cameraOffBox()->isHidden(), !camera);
        QCOMPARE(params.parameters().cameraEnabled, camera);
    }

    // Audio only makes "Turn off my video" inactive; moderated shows "All participants are muted",
    // whose state counts only for a moderated call.
    void conferencePreferences()
    {
        cvd::gui::Dialog dialog(QStringLiteral("Call"), QStringLiteral("Start"), QStringLiteral("Cancel"),
                                cvd::gui::DialogStyle());
        cvd::base::setVideoCaptureProbe([] { return false; });
        const auto restore = qScopeGuard([] { cvd::base::setVideoCaptureProbe({}); });
        cvd::gui::ConferenceCallParamsWidget params(&dialog, true, true, true);
        // No camera: the own video choice is hidden and the call starts with it off.
        QVERIFY(params.cameraOffBox()->isHidden());
        QVERIFY(!params.parameters().cameraEnabled);
        // The first click forbids video and the second one takes that back, so the moderated part
        // below starts from the initial choice.
        params.audioOnlyBox()->click();
        QVERIFY(!params.cameraOffBox()->isActive());
        QVERIFY(!params.parameters().type.videoAllowed);
        params.audioOnlyBox()->click();
        QVERIFY(params.cameraOffBox()->isActive());
        QVERIFY(params.allMutedBox()->isHidden());
        params.moderatedButton()->click();
        QVERIFY(!params.allMutedBox()->isHidden());
        // QCOMPARE needs the same type on both sides, hence the cast of the enumerator.
        QCOMPARE(params.parameters().type.kind, qint32(cvd::base::ConferenceCallType::Moderated));
        QVERIFY(params.parameters().type.defaultAllowedToSpeak);
        // Ticking the box turns the default right to speak from true to false. The box stays
        // ticked when the regular call is chosen next, and is then merely hidden.
        params.allMutedBox()->click();
        QVERIFY(!params.parameters().type.defaultAllowedToSpeak);
        params.regularButton()->click();
        QVERIFY(params.allMutedBox()->isHidden());
        QCOMPARE(params.parameters().type.kind, qint32(cvd::base::ConferenceCallType::Democracy));
    }
};

// Makes the application object the widgets need and runs the slots. The moc output is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestCallPanelButtons)
#include "tst_callpanelbuttons.moc"
