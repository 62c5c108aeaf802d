/*
 * Runs the dialog framework with small probe dialogs placed in a DialogHolder, the card that
 * surrounds a dialog with its title, close button and answer buttons. The probe supplies the
 * answers for validate and apply and counts calls, so a test acts on the holder and then reads the
 * probe's counters and the holder's finished signal. Expected positions are worked out from the
 * probe's fixed padding and the metrics of the style, which initTestCase must load first. A data
 * function feeds its rows one by one to the test of the same name, and cleanup stops animations in
 * between.
 */
#include "animationclock.h"
#include "core/globalconfig.h"
#include "gui/screens/mainwindow.h"
#include "gui/screens/overlaylayer.h"
#include "gui/style/guistyle.h"
#include "gui/style/themeresources.h"
#include "gui/widgets/animationmanager.h"
#include "gui/widgets/contextdialog.h"
#include "gui/widgets/dialogholder.h"
#include "gui/widgets/flatbutton.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/label.h"
#include "gui/widgets/scrollarea.h"
#include "tests/base/support/contextfixture.h"
#include "widgetfixture.h"

#include <QAccessible>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace cvd;
using namespace cvd::gui;

namespace {

// Fixed numbers for the probe dialogs, so that geometry can use literals: horizontalPadding 10 and
// verticalPadding 15 are the 10 and 15 it adds to the shadow. Changing either value here means
// changing those sums too. Width and height are the size of the content, not of the whole card.
DialogStyle plainStyle(int width, int height)
{
    DialogStyle style;
    style.width = width;
    style.height = height;
    style.spacing = 5;
    style.horizontalPadding = 10;
    style.verticalPadding = 15;
    style.spacingLarge = 12;
    return style;
}

// A dialog whose answers the test sets and whose questions it counts.
class ProbeDialog : public Dialog
{
public:
    ProbeDialog(const QString& title, const QString& accept, const QString& cancel, int width = 200,
                int height = 100)
        : Dialog(title, accept, cancel, plainStyle(width, height))
    {}

    // Assigning the plain field tells the holder nothing, so a test that changes valid later calls
    // updateAcceptButton to make the button follow.
    bool validate() override { return valid; }
    // Counts the call before answering, so applied also shows that apply was reached when the
    // dialog stays open. True lets the holder finish the dialog; false leaves it open until finish
    // is called, as busyState checks.
    bool apply() override
    {
        ++applied;
        return applyCloses;
    }
    // Places nothing and just counts, so a test can compare the number before and after a change.
    void layoutContent() override { ++layouts; }

    bool valid = true;
    bool applyCloses = true;
    int applied = 0;
    int layouts = 0;
};

// Inherits the base constructors unchanged, so the test can build a context dialog with a context
// argument or without one.
class ProbeContextDialog : public ContextDialog
{
public:
    using ContextDialog::ContextDialog;
};

// Reads the metric at the time of the call, so it must not be used before initTestCase has loaded
// the style.
int px(Metric m)
{
    return guiStyle().metric(m);
}

} // namespace

// The dialog framework: the card's geometry, its title, close and answer buttons, the busy state,
// the content area and the dialogs bound to a context.
class TestDialogs : public QObject
{
    Q_OBJECT

private:
    // A member, so it lives as long as the test object. visibilityAfterTheFadeIn uses it to bring
    // the fade to its end before checking the final state.
    AnimationClock m_clock;

private slots:
    void initTestCase() { widgetfixture::loadStyle(); }

    // QTest calls this after every test function and every data row, so an animation still under
    // way cannot carry over into the next one.
    void cleanup() { AnimationManager::instance()->stopAll(); }

    void geometry_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("accept");
        QTest::addColumn<QString>("cancel");
        QTest::addColumn<int>("options");
        QTest::addColumn<int>("contentWidth");
        QTest::addColumn<int>("windowHeight");
        QTest::addColumn<bool>("closeShown");
        // With a shadow of 20 and side margins of 30 the card is 200 + 60 = 260 wide, and 35 above
        // and below the content make it 100 + 70 = 170 high. Centred in 800 x 600 it lies at (270,
        // 215), and the dialog fills (30, 35, 200, 100) inside it.
        QTest::newRow("no title, options 0") << ""
                                             << ""
                                             << "" << 0 << 200 << 600 << false;
        QTest::newRow("title shows the close button") << "Settings"
                                                      << ""
                                                      << "" << 4 << 200 << 600 << true;
        // Option 2 shows the close button even with an empty title, whereas the rows with option 4
        // show it just when they have a title.
        QTest::newRow("close button without a title") << ""
                                                      << ""
                                                      << "" << 2 << 200 << 600 << true;
        QTest::newRow("both answers") << "Leave"
                                      << "Leave"
                                      << "Cancel" << 4 << 200 << 600 << true;
        QTest::newRow("only cancel") << ""
                                     << ""
                                     << "Close" << 4 << 200 << 600 << false;
        QTest::newRow("only accept") << ""
                                     << "Done"
                                     << "" << 4 << 200 << 600 << false;
        // The content asks for 10 + 60 = 70, so the row of two buttons decides the width of the
        // card.
        QTest::newRow("buttons wider than the content") << ""
                                                        << "Accept all"
                                                        << "Decline all" << 4 << 10 << 600 << false;
        // 1000 + 60 = 1060 is cut to 680, which is 85 % of the window's 800, and the content keeps
        // 680 - 60 = 620.
        QTest::newRow("wider than 85 % of the window") << ""
                                                       << ""
                                                       << "" << 4 << 1000 << 600 << false;
        // Even without title and button the card would need 170, so at a window height of 150 it
        // fills the window from y = 0 and the content shrinks to what the edges leave.
        QTest::newRow("taller than the window") << "Long"
                                                << "OK"
                                                << "" << 4 << 200 << 150 << true;
    }

    void geometry()
    {
        QFETCH(QString, title);
        QFETCH(QString, accept);
        QFETCH(QString, cancel);
        QFETCH(int, options);
        QFETCH(int, contentWidth);
        QFETCH(int, windowHeight);
        QFETCH(bool, closeShown);
        QWidget window;
        window.resize(800, windowHeight);
        auto* dialog = new ProbeDialog(title, accept, cancel, contentWidth);
        // Clears every flag the dialog starts with, so that the row's options are the whole set.
        // Both calls come before the holder is built, so its first layout already sees them.
        dialog->setFlag(~0, false);
        dialog->setFlag(options, true);
        // The holder is on the stack and a child of window. Being declared after window it is
        // destroyed first and takes itself out of the parent's children; otherwise window's
        // destructor would try to delete a stack object.
        DialogHolder holder(dialog, &window);
        window.show();

        const int s = 20;
        const int m = s + 10;
        QCOMPARE(holder.shadowSize(), s);
        // isVisibleTo tells whether the widget would show if the holder did, so the checks do not
        // depend on how far the holder's own appearance has got.
        QCOMPARE(holder.titleLabel()->isVisibleTo(&holder), !title.isEmpty());
        QCOMPARE(holder.closeButton()->isVisibleTo(&holder), closeShown);
        QCOMPARE(holder.acceptButton()->isVisibleTo(&holder), !accept.isEmpty());
        QCOMPARE(holder.cancelButton()->isVisibleTo(&holder), !cancel.isEmpty());
        QCOMPARE(holder.acceptButton()->text(), accept.toUpper());

        // The least width that holds the answers: both margins, 2 * 30 = 60, plus the buttons and,
        // when there are two, the gap between them.
        int buttons = 2 * m;
        if (!accept.isEmpty() && !cancel.isEmpty()) {
            buttons += holder.acceptButton()->width() + px(Metric::Spacing8) + holder.cancelButton()->width();
        } else if (!accept.isEmpty()) {
            buttons += holder.acceptButton()->width();
        } else if (!cancel.isEmpty()) {
            buttons += holder.cancelButton()->width();
        }
        // The limit of 680 applies to the width the content asks for. A wider button row still
        // gets its full width, because qMax is applied last.
        const int w = qMax(buttons, qMin(contentWidth + 2 * m, 680));
        // Distance from the card's outer edge to the content, shadow included: 20 + 15 = 35
        // without a title, and the title's height plus Spacing12 more with one.
        const int top =
            s + 15 + (title.isEmpty() ? 0 : holder.titleLabel()->height() + px(Metric::Spacing12));
        // The gap above the buttons is Spacing24 when there is an accept button and Spacing12 when
        // cancel stands alone. With both, the height of accept counts for the row.
        const int bottom = s + 15 +
                           (!accept.isEmpty()   ? holder.acceptButton()->height() + px(Metric::Spacing24)
                            : !cancel.isEmpty() ? holder.cancelButton()->height() + px(Metric::Spacing12)
                                                : 0);
        const int h = qMin(100 + top + bottom, windowHeight);
        QCOMPARE(holder.geometry(), QRect((800 - w) / 2, (windowHeight - h) / 2, w, h));
        // qMax keeps the expected height at 0 should top and bottom together need more than a low
        // window offers.
        QCOMPARE(dialog->geometry(), QRect(m, top, w - 2 * m, qMax(0, h - top - bottom)));
        if (!title.isEmpty()) {
            QCOMPARE(holder.titleLabel()->text(), title);
            QCOMPARE(holder.titleLabel()->pos(), QPoint((w - holder.titleLabel()->width()) / 2, s + 24));
        }
        if (closeShown) {
            QCOMPARE(holder.closeButton()->pos(),
                     QPoint(w - s - px(Metric::Spacing16) - holder.closeButton()->width(), s + 16));
        }
        // The answers sit in the bottom right corner, accept left of cancel.
        const QRect corner(0, 0, w - 10 - s, h - 15 - s);
        if (!cancel.isEmpty()) {
            // QRect::bottomRight is the last pixel inside, one less than x + width and y + height.
            // Adding QPoint(1, 1) on both sides compares the outer edges.
            QCOMPARE(holder.cancelButton()->geometry().bottomRight() + QPoint(1, 1),
                     corner.bottomRight() + QPoint(1, 1));
            if (!accept.isEmpty()) {
                QCOMPARE(holder.acceptButton()->geometry().right() + 1 + px(Metric::Spacing8),
                         holder.cancelButton()->x());
            }
        } else if (!accept.isEmpty()) {
            QCOMPARE(holder.acceptButton()->geometry().bottomRight() + QPoint(1, 1),
                     corner.bottomRight() + QPoint(1, 1));
        }
    }

    void visibilityAfterTheFadeIn()
    {
        MainWindow window;
        window.resize(800, 600);
        window.show();
        auto* dialog = new ProbeDialog(QString(), QStringLiteral("OK"), QString());
        window.showDialog(dialog, OutsideClick::Closes, OtherDialogs::Kept);
        DialogHolder* holder = dialog->holder();
        // showDialog has started the fade, so the holder is not idle yet. Without this check the
        // test would also pass if there were no animation to settle.
        QVERIFY(!holder->isIdle());
        m_clock.settle();
        QVERIFY(holder->isIdle());
        // isVisible, unlike isVisibleTo, also needs every ancestor to be shown, which is why this
        // test shows a real main window first.
        QVERIFY(dialog->isVisible());
        QVERIFY(holder->acceptButton()->isVisible());
        QVERIFY(!holder->cancelButton()->isVisible());
        QVERIFY(!holder->titleLabel()->isVisible());
        QVERIFY(!holder->closeButton()->isVisible());
    }

    void buttonsAnswer_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("applied");
        QTest::addColumn<bool>("finished");
        QTest::newRow("accept") << "accept" << true << 1 << true;
        // With invalid input the click neither reaches apply nor ends the dialog, so the input can
        // still be corrected.
        QTest::newRow("accept, invalid") << "accept" << false << 0 << false;
        QTest::newRow("cancel") << "cancel" << true << 0 << true;
        QTest::newRow("close") << "close" << true << 0 << true;
    }

    void buttonsAnswer()
    {
        QFETCH(QString, button);
        QFETCH(bool, valid);
        QFETCH(int, applied);
        QFETCH(bool, finished);
        QWidget window;
        window.resize(800, 600);
        auto* dialog = new ProbeDialog(QStringLiteral("Title"), QStringLiteral("Yes"), QStringLiteral("No"));
        dialog->valid = valid;
        DialogHolder holder(dialog, &window);
        window.show();
        QCOMPARE(holder.acceptButton()->isActive(), valid);
        // Made before the click, since a spy records just the signals emitted after its
        // construction.
        QSignalSpy spy(&holder, &DialogHolder::finished);
        // The cast gives the branches of the conditional the common type AbstractButton*, so they
        // may return pointers to different button classes.
        AbstractButton* target = button == QLatin1String("accept") ? holder.acceptButton()
                                 : button == QLatin1String("cancel")
                                     ? static_cast<AbstractButton*>(holder.cancelButton())
                                     : holder.closeButton();
        QTest::mouseClick(target, Qt::LeftButton);
        QCOMPARE(dialog->applied, applied);
        QCOMPARE(spy.count(), finished ? 1 : 0);
        // The accept button follows the input.
        dialog->valid = !valid;
        // Runs after the dialog may already have finished: the holder is a local object here, so
        // its accept button still exists and can be checked.
        dialog->updateAcceptButton();
        QCOMPARE(holder.acceptButton()->isActive(), !valid);
    }

    void busyState()
    {
        QWidget window;
        window.resize(800, 600);
        auto* dialog = new ProbeDialog(QString(), QStringLiteral("Send"), QStringLiteral("Cancel"));
        // The call is dropped, not remembered: the dialog is still enabled once the holder exists,
        // so setBusy has to be called again after hosting.
        dialog->setBusy(true);
        DialogHolder holder(dialog, &window);
        // Not hosted yet: nothing happened.
        QVERIFY(dialog->isEnabled());
        dialog->setBusy(true);
        // Being busy shows in three places, the disabled content, the inactive accept button and
        // the wait cursor, and setBusy(false) has to undo them together.
        QVERIFY(!dialog->isEnabled());
        QVERIFY(!holder.acceptButton()->isActive());
        QCOMPARE(holder.cursor().shape(), Qt::WaitCursor);
        dialog->setBusy(false);
        QVERIFY(dialog->isEnabled());
        QVERIFY(holder.acceptButton()->isActive());
        QCOMPARE(holder.cursor().shape(), Qt::ArrowCursor);

        // An action that needs the server leaves the dialog open until it finishes it.
        dialog->applyCloses = false;
        QSignalSpy spy(&holder, &DialogHolder::finished);
        holder.accept();
        QCOMPARE(spy.count(), 0);
        dialog->finish();
        QCOMPARE(spy.count(), 1);
        // The dialog has finished already, so neither call emits again. A receiver can count on
        // one finished signal per dialog, however many ways of ending it are tried.
        holder.cancel();
        dialog->finish();
        QCOMPARE(spy.count(), 1);
    }

    void textsRefitTheCard()
    {
        QWidget window;
        window.resize(800, 600);
        auto* dialog = new ProbeDialog(QString(), QString(), QString());
        DialogHolder holder(dialog, &window);
        // Taken after the holder was built, so the comparisons below show the effect of the new
        // texts alone.
        const int before = holder.height();
        const int layouts = dialog->layouts;
        dialog->setTitle(QStringLiteral("Now with a title"));
        QVERIFY(holder.height() > before);
        QVERIFY(holder.titleLabel()->isVisibleTo(&holder));
        QVERIFY(holder.closeButton()->isVisibleTo(&holder));
        dialog->setAcceptText(QStringLiteral("Save"));
        QCOMPARE(holder.acceptButton()->text(), QStringLiteral("SAVE"));
        QVERIFY(holder.acceptButton()->isVisibleTo(&holder));
        // Each of the two text changes must lay out the content again. More passes are allowed, so
        // this is a lower bound.
        QVERIFY(dialog->layouts >= layouts + 2);
    }

    void contentArea()
    {
        QWidget window;
        window.resize(800, 300);
        // Content 1000 high in a window of 300: the card is cut to 300, and the 35 above and below
        // leave 230 for the dialog, so there is something to scroll.
        auto* dialog = new ProbeDialog(QString(), QString(), QString(), 200, 1000);
        auto* content = new QWidget;
        content->setMinimumHeight(1000);
        dialog->setContent(content);
        ScrollArea* area = dialog->contentArea();
        QVERIFY(area);
        DialogHolder holder(dialog, &window);
        window.show();
        QCOMPARE(area->geometry(), dialog->rect());
        // Focus given to the dialog goes on to the content widget itself, not to the scroll area
        // around it.
        QCOMPARE(dialog->focusProxy(), content);
        QCOMPARE(dialog->scrollPosition(), 0);
        dialog->scrollToBottom();
        QVERIFY(dialog->scrollPosition() > 0);

        // A QPointer turns null when its object is deleted, which makes the end of the old area
        // visible without touching freed memory.
        QPointer<ScrollArea> old(area);
        dialog->setContent(nullptr);
        QVERIFY(!dialog->contentArea());
        // Carries out pending deleteLater calls here, as the test does not return to the event
        // loop before the next check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(old.isNull());
        dialog->setContent(new QWidget);
        QVERIFY(dialog->contentArea());
        QCOMPARE(dialog->contentArea()->geometry(), dialog->rect());
        // The new content starts at the top although the previous one was scrolled to the bottom.
        QCOMPARE(dialog->scrollPosition(), 0);
    }

    void contextDialogEndsWithItsContext()
    {
        auto context = std::make_unique<TestContext>();
        QWidget window;
        window.resize(800, 600);
        auto* dialog = new ProbeContextDialog(context.get(), QStringLiteral("Title"), QStringLiteral("OK"),
                                              QString(), plainStyle(200, 100));
        QCOMPARE(dialog->context(), context.get());
        DialogHolder holder(dialog, &window);
        QSignalSpy spy(&holder, &DialogHolder::finished);
        // Destroys the context while its dialog is still open. The dialog has to finish once and
        // forget its pointer, or context() would return freed memory.
        context.reset();
        QCOMPARE(spy.count(), 1);
        QVERIFY(!dialog->context());

        // Without a context argument, the active one (none in this test).
        ProbeContextDialog unbound(plainStyle(200, 100));
        QVERIFY(!unbound.context());
    }

    void accessibleAsDialog()
    {
        QWidget window;
        window.resize(800, 600);
        auto* dialog = new ProbeDialog(QStringLiteral("Leave community"), QStringLiteral("Leave"),
                                       QStringLiteral("Cancel"));
        DialogHolder holder(dialog, &window);
        window.show();
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&holder);
        QVERIFY(face);
        QCOMPARE(face->role(), QAccessible::Dialog);
        // The name of the card comes from the dialog's title, while the accept button below is
        // named by its shown text, capitals included.
        QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Leave community"));
        QAccessibleInterface* accept = QAccessible::queryAccessibleInterface(holder.acceptButton());
        QCOMPARE(accept->role(), QAccessible::PushButton);
        QCOMPARE(accept->text(QAccessible::Name), QStringLiteral("LEAVE"));
        QAccessibleInterface* close = QAccessible::queryAccessibleInterface(holder.closeButton());
        QCOMPARE(close->text(QAccessible::Name), QStringLiteral("Close"));
    }
};

// Creates the QApplication that widgets need. The .moc include after it is required because a
// class with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
