/*
 * Tests dialogs, the holder that frames them and the layer that dims the window behind them. A
 * ProbeDialog is put into a DialogHolder, directly or by MainWindow::showDialog(), which places it
 * on an OverlayLayer. The holder asks the dialog before it accepts or cancels and then reports
 * finished(); the layer fades out or brings back a dialog that was waiting. Showing and finishing
 * start animations, so many checks come in pairs, before and after m_clock.settle(). The last two
 * tests go through UiFacade, a shared instance that keeps its settings between tests.
 */
#include "animationclock.h"
#include "base/objects/abstractphoto.h"
#include "base/objects/cvphotomedia.h"
#include "base/objects/photolocal.h"
#include "core/globalconfig.h"
#include "gui/screens/abstractmediapreview.h"
#include "gui/screens/mainwindow.h"
#include "gui/screens/overlaylayer.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/style/themeresources.h"
#include "gui/widgets/animationmanager.h"
#include "gui/widgets/dialog.h"
#include "gui/widgets/dialogholder.h"
#include "tl/generated/tl.h"
#include "widgetfixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace cvd;
using namespace cvd::gui;

namespace {

// Fixed sizes, so that the placement tests can state exact rectangles: the 200 x 100 here is the
// dialog size expected in the "fits" row.
DialogStyle smallStyle()
{
    DialogStyle style;
    style.width = 200;
    style.height = 100;
    style.spacing = 5;
    style.horizontalPadding = 10;
    style.verticalPadding = 10;
    return style;
}

// A dialog whose answers the test sets and whose questions it counts.
class ProbeDialog : public Dialog
{
public:
    // The width is what contentWidth() answers, apart from the 200 in the style, so a test can ask
    // for more room than the window has.
    explicit ProbeDialog(const QString& id = QString(), int width = 200)
        : Dialog(QString(), id, QString(), QString(), smallStyle())
        , m_width(width)
    {}

    void onShown() override { ++shown; }
    bool validate() override { return valid; }
    // Returning false stands for an action that is still running: the dialog stays open after an
    // accept until something calls finish().
    bool apply() override
    {
        ++applied;
        return applyCloses;
    }
    // Counted, so that a test can prove a finished dialog is not asked again.
    bool canClose() override
    {
        ++closeAsked;
        return closable;
    }
    int contentWidth() const override { return m_width; }

    // By default the dialog agrees to everything, so a test sets only the answer that it wants
    // refused.
    bool valid = true;
    bool applyCloses = true;
    bool closable = true;
    int shown = 0;
    int applied = 0;
    int closeAsked = 0;

private:
    int m_width;
};

// A preview window that shows nothing and lists the photos it was told to open, in order and with
// repeats.
class PhotoWindow : public AbstractMediaPreview
{
public:
    void open(base::SharedMediaType, base::CVMediaData* media, base::HistoryItem*, int) override
    {
        // The base interface takes any media. The cast holds because the one test that installs
        // this window passes photos only.
        shown.append(static_cast<base::CVPhotoMedia*>(media));
    }
    void closePreview() override {}
    QList<base::CVPhotoMedia*> shown;
};

} // namespace

class TestOverlayLayer : public QObject
{
    Q_OBJECT

private:
    // Drives the fades by hand: settle() brings them to their end, while tick() moves part of the
    // way and lets a test act in the middle of one.
    AnimationClock m_clock;

private slots:
    void initTestCase() { widgetfixture::loadStyle(); }

    // Runs after the test's local windows are gone, and keeps animations from carrying on into the
    // next test.
    void cleanup() { AnimationManager::instance()->stopAll(); }

    // The holder's rectangle is in the parent, the dialog's in the holder. A 200 x 100 dialog gets
    // 30 px on each side, which makes 260 x 160, and is centred in the 800 x 620 parent: (800 -
    // 260) / 2 = 270 and (620 - 160) / 2 = 230.
    void holderPlacement_data()
    {
        QTest::addColumn<int>("contentWidth");
        QTest::addColumn<QRect>("holder");
        QTest::addColumn<QRect>("dialog");
        // s = 20 (large shadow), m = s + 10, top and bottom s + 10.
        QTest::newRow("fits") << 200 << QRect(270, 230, 260, 160) << QRect(30, 30, 200, 100);
        // The holder may take 85 % of the parent's width, 680 of 800, which leaves 680 - 60 = 620
        // for the dialog instead of the 1000 it asks for. The left edge is (800 - 680) / 2 = 60;
        // the height doesn't change.
        QTest::newRow("wider than 85 % of the window")
            << 1000 << QRect(60, 230, 680, 160) << QRect(30, 30, 620, 100);
    }

    void holderPlacement()
    {
        QFETCH(int, contentWidth);
        QFETCH(QRect, holder);
        QFETCH(QRect, dialog);
        QWidget parent;
        parent.resize(800, 620);
        auto* content = new ProbeDialog(QString(), contentWidth);
        // The holder becomes the dialog's parent, as checked below, and so deletes it. It is
        // declared after its own parent widget, so it is destroyed first; in the other order the
        // parent would try to delete a local variable.
        DialogHolder h(content, &parent);
        QCOMPARE(h.shadowSize(), 20);
        QCOMPARE(h.geometry(), holder);
        QCOMPARE(content->geometry(), dialog);
        QCOMPARE(content->holder(), &h);
        QCOMPARE(content->parentWidget(), &h);
    }

    // The dialog wants 100 + 2 x 30 = 160 px, but the parent has 120. The holder is cut to 120,
    // and the dialog shrinks to the 120 - 60 = 60 that are left inside.
    void holderTooTallIsClamped()
    {
        QWidget parent;
        parent.resize(800, 120);
        DialogHolder h(new ProbeDialog, &parent);
        QCOMPARE(h.height(), 120);
        QCOMPARE(h.dialog()->height(), 60);
    }

    // The options column holds dialog flags as a number: 4 accepts on Enter, 1 makes the dialog
    // not dismissable, 5 is both and 0 neither. The three bools are the dialog's answers, and the
    // last column says whether the action ends it.
    void acceptAndCancel_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("applyCloses");
        QTest::addColumn<bool>("closable");
        QTest::addColumn<int>("options");
        QTest::addColumn<bool>("finished");

        QTest::newRow("accept") << "accept" << true << true << true << 4 << true;
        QTest::newRow("accept, invalid input") << "accept" << false << true << true << 4 << false;
        // The input is valid and apply() runs, but its false answer keeps the dialog open and no
        // signal is sent.
        QTest::newRow("accept, action still running") << "accept" << true << false << true << 4 << false;
        QTest::newRow("cancel") << "cancel" << true << true << true << 4 << true;
        QTest::newRow("cancel refused by the dialog") << "cancel" << true << true << false << 4 << false;
        // The dialog itself would agree to close here; the flag alone stops the cancel. The row
        // above has it the other way round.
        QTest::newRow("cancel, not dismissable") << "cancel" << true << true << true << 5 << false;
        QTest::newRow("escape") << "escape" << true << true << true << 0 << true;
        QTest::newRow("escape, not dismissable") << "escape" << true << true << true << 1 << false;
        QTest::newRow("enter accepts") << "enter" << true << true << true << 4 << true;
        QTest::newRow("enter without the option") << "enter" << true << true << true << 0 << false;
        QTest::newRow("enter, invalid input") << "enter" << false << true << true << 4 << false;
        // All answers are no and the dialog is not dismissable, yet finish() ends it: it goes past
        // the questions that accept and cancel ask.
        QTest::newRow("finish asks nothing") << "finish" << false << false << false << 1 << true;
    }

    void acceptAndCancel()
    {
        QFETCH(QString, action);
        QFETCH(bool, valid);
        QFETCH(bool, applyCloses);
        QFETCH(bool, closable);
        QFETCH(int, options);
        QFETCH(bool, finished);

        QWidget parent;
        parent.resize(800, 600);
        auto* content = new ProbeDialog;
        content->valid = valid;
        content->applyCloses = applyCloses;
        content->closable = closable;
        // A new dialog starts with AcceptOnEnter set, as testFlags() shows. Without clearing all
        // flags first, the rows with options 0 and 1 would still accept on Enter.
        content->setFlag(~0, false);
        content->setFlag(options, true);
        DialogHolder h(content, &parent);
        // Connected before the action, because the signal is expected by the time the action
        // returns.
        QSignalSpy spy(&h, &DialogHolder::finished);
        if (action == "accept") {
            h.accept();
        } else if (action == "cancel") {
            h.cancel();
        } else if (action == "escape") {
            // The key goes straight to the holder, so the test needs neither a visible window nor
            // keyboard focus.
            QTest::keyClick(&h, Qt::Key_Escape);
        } else if (action == "enter") {
            QTest::keyClick(&h, Qt::Key_Return);
        } else {
            content->finish();
        }
        QCOMPARE(h.isFinished(), finished);
        QCOMPARE(spy.count(), finished ? 1 : 0);
        // finished() never comes twice, and a finished dialog is asked nothing more.
        content->finish();
        // The finish() above also ends the dialogs whose action was refused, so from here on every
        // row has a finished one. The counters are read now because the action may already have
        // raised them; what matters is that they don't move any further.
        const int applied = content->applied;
        const int closeAsked = content->closeAsked;
        h.cancel();
        h.accept();
        QTest::keyClick(&h, Qt::Key_Escape);
        QTest::keyClick(&h, Qt::Key_Return);
        // One signal in every row, sent either by the action or, where that was refused, by the
        // later finish().
        QCOMPARE(spy.count(), 1);
        QCOMPARE(content->applied, applied);
        QCOMPARE(content->closeAsked, closeAsked);
    }

    // All the bits asked for have to be set: AcceptOnEnter together with NotDismissable fails when
    // only the first is there. Asking for 0 means "no flags at all", so it is false at first and
    // turns true once the one default flag is cleared.
    void testFlags()
    {
        ProbeDialog dialog;
        QVERIFY(dialog.testFlags(Dialog::AcceptOnEnter));
        QVERIFY(!dialog.testFlags(0));
        QVERIFY(!dialog.testFlags(Dialog::AcceptOnEnter | Dialog::NotDismissable));
        dialog.setFlag(Dialog::AcceptOnEnter, false);
        QVERIFY(dialog.testFlags(0));
    }

    void showAndFinish()
    {
        MainWindow window;
        window.resize(800, 600);
        window.show();
        auto* content = new ProbeDialog;
        // The dialog and the layer are both deleted during this test. QPointer turns null when
        // that happens, so the checks at the end don't touch freed objects.
        QPointer<ProbeDialog> alive(content);
        window.showDialog(content, OutsideClick::Closes, OtherDialogs::Kept);
        QPointer<OverlayLayer> layer = window.overlayLayer();
        QVERIFY(layer);
        // The layer leaves the title bar uncovered, so the window's own controls stay in reach
        // while a dialog is open.
        QCOMPARE(layer->geometry(), window.rect().adjusted(0, MainWindow::TitleBarHeight, 0, 0));
        // onShown() has already come, once, although the holder is still fading in.
        QCOMPARE(content->shown, 1);
        QVERIFY(layer->isVisible());
        QVERIFY(layer->openHolder());
        QCOMPARE(layer->openHolder()->animationState(), int(CVAnimatedWidget::FadingIn));
        m_clock.settle();
        QCOMPARE(layer->layerOpacity(), 1.0f);

        content->finish();
        // A finished holder stays the open one until its fade-out is over; only then is it
        // deleted, and the dialog with it.
        QCOMPARE(layer->openHolder()->animationState(), int(CVAnimatedWidget::FadingOut));
        m_clock.settle();
        QVERIFY(alive.isNull()); // deleted with its holder
        // Faded out, the layer closes and the window lets it go.
        QVERIFY(layer.isNull());
        QCOMPARE(window.overlayLayer(), nullptr);
    }

    // A dialog whose id is already open is turned away: it isn't shown, doesn't join the waiting
    // ones and is deleted, while the first stays in place.
    void sameIdRefused()
    {
        MainWindow window;
        window.resize(800, 600);
        window.show();
        window.showDialog(new ProbeDialog("dlg_a"), OutsideClick::Closes, OtherDialogs::Kept);
        DialogHolder* first = window.overlayLayer()->openHolder();
        auto* copy = new ProbeDialog("dlg_a");
        QPointer<ProbeDialog> alive(copy);
        window.showDialog(copy, OutsideClick::Closes, OtherDialogs::Kept);
        // The refused dialog can still be read here, as its deletion is only posted. It must not
        // be touched after the posted events are sent below.
        QCOMPARE(copy->shown, 0);
        QCOMPARE(window.overlayLayer()->openHolder(), first);
        QCOMPARE(window.overlayLayer()->waitingCount(), 0);
        // Objects given to deleteLater() go when an event loop gets to them, and the test doesn't
        // run one at this point, so the deletions are sent by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(alive.isNull());
    }

    // A second dialog with another id puts the first one aside without deleting it. When the
    // second has faded out, the first is shown again and the layer stays, since there is still
    // something on it.
    void waitingDialogComesBack()
    {
        MainWindow window;
        window.resize(800, 600);
        window.show();
        auto* first = new ProbeDialog("dlg_a");
        window.showDialog(first, OutsideClick::Closes, OtherDialogs::Kept);
        m_clock.settle();
        auto* second = new ProbeDialog("dlg_b");
        window.showDialog(second, OutsideClick::Closes, OtherDialogs::Kept);
        OverlayLayer* layer = window.overlayLayer();
        QCOMPARE(layer->openHolder()->dialog(), second);
        QCOMPARE(layer->waitingCount(), 1);
        // Hidden, not closed: the first dialog keeps its holder while it waits.
        QVERIFY(first->holder()->isHidden());
        m_clock.settle();

        second->finish();
        m_clock.settle();
        QCOMPARE(layer->openHolder()->dialog(), first);
        QCOMPARE(layer->waitingCount(), 0);
        QVERIFY(layer->isVisible());
        QVERIFY(first->holder()->isVisible());
    }

    void closeOthersFirst()
    {
        MainWindow window;
        window.resize(800, 600);
        window.show();
        // Both dialogs are to be deleted by the third showDialog(), so they are watched through
        // QPointer.
        QPointer<ProbeDialog> a(new ProbeDialog("dlg_a"));
        QPointer<ProbeDialog> b(new ProbeDialog("dlg_b"));
        window.showDialog(a, OutsideClick::Closes, OtherDialogs::Kept);
        window.showDialog(b, OutsideClick::Closes, OtherDialogs::Kept);
        // Same id as a waiting one, but everything open and waiting goes first.
        auto* c = new ProbeDialog("dlg_a");
        // The old dialogs have to go before ids are compared. Otherwise this one would be refused
        // for sharing "dlg_a" with the waiting dialog, as in sameIdRefused().
        window.showDialog(c, OutsideClick::Closes, OtherDialogs::Closed);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(a.isNull());
        QVERIFY(b.isNull());
        QCOMPARE(window.overlayLayer()->openHolder()->dialog(), c);
        QCOMPARE(window.overlayLayer()->waitingCount(), 0);
    }

    // The card sits in the middle of the 800 x 600 window, so (400, 300) is on it and (10, 10)
    // beside it. Options 5 adds the not-dismissable flag to the 4 of the other rows.
    void outsideClick_data()
    {
        QTest::addColumn<OutsideClick>("outsideClick");
        QTest::addColumn<int>("options");
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<bool>("cancelled");
        QTest::newRow("beside the card") << OutsideClick::Closes << 4 << QPoint(10, 10) << true;
        QTest::newRow("on the card") << OutsideClick::Closes << 4 << QPoint(400, 300) << false;
        QTest::newRow("outside clicks off") << OutsideClick::Ignored << 4 << QPoint(10, 10) << false;
        QTest::newRow("not dismissable") << OutsideClick::Closes << 5 << QPoint(10, 10) << false;
    }

    // Three clicks at the same point, of which only the last may cancel: a left click during the
    // fade-in, a right click once the card is in place, then a left click.
    void outsideClick()
    {
        QFETCH(OutsideClick, outsideClick);
        QFETCH(int, options);
        QFETCH(QPoint, point);
        QFETCH(bool, cancelled);
        MainWindow window;
        window.resize(800, 600);
        window.show();
        auto* content = new ProbeDialog;
        content->setFlag(options, true);
        window.showDialog(content, outsideClick, OtherDialogs::Kept);
        OverlayLayer* layer = window.overlayLayer();
        // While the card still fades in, a click does nothing.
        QTest::mouseClick(layer, Qt::LeftButton, {}, point);
        QVERIFY(!layer->openHolder()->isFinished());
        m_clock.settle();
        QTest::mouseClick(layer, Qt::RightButton, {}, point);
        QVERIFY(!layer->openHolder()->isFinished());
        QTest::mouseClick(layer, Qt::LeftButton, {}, point);
        // Checked without settling first. After a cancel the holder is finished but still fading,
        // and once that fade is over openHolder() could no longer be asked.
        QCOMPARE(layer->openHolder()->isFinished(), cancelled);
    }

    // The layer must not close under a dialog that arrives while it fades out. The new dialog
    // turns the fade round on the same layer, which ends fully opaque with the second dialog open.
    void dialogDuringTheFadeOutStays()
    {
        MainWindow window;
        window.resize(800, 600);
        window.show();
        auto* first = new ProbeDialog;
        window.showDialog(first, OutsideClick::Closes, OtherDialogs::Kept);
        m_clock.settle();
        first->finish();
        // Short steps in place of settle(), which would run the fade to its end and close the
        // layer. The check below confirms that the layer is caught on its way out.
        m_clock.tick(10);
        m_clock.tick(250);
        QPointer<OverlayLayer> layer = window.overlayLayer();
        QCOMPARE(layer->fadeState(), int(OverlayLayer::FadingOut));
        auto* second = new ProbeDialog;
        QPointer<ProbeDialog> alive(second);
        window.showDialog(second, OutsideClick::Closes, OtherDialogs::Kept);
        QCOMPARE(layer->fadeState(), int(OverlayLayer::FadingIn));
        m_clock.settle();
        QVERIFY(alive);
        QVERIFY(layer);
        QVERIFY(layer->isVisible());
        QCOMPARE(layer->openHolder()->dialog(), second);
        QCOMPARE(layer->layerOpacity(), 1.0f);
    }

    // Hiding the window hides the dialog along with it, and that must not count as finishing it.
    // After the window is back, the same dialog is open and visible again.
    void hiddenWindowKeepsItsDialog()
    {
        MainWindow window;
        window.resize(800, 600);
        window.show();
        auto* content = new ProbeDialog(QStringLiteral("dlg_autoupdate_install"));
        QPointer<ProbeDialog> alive(content);
        window.showDialog(content, OutsideClick::Ignored, OtherDialogs::Kept);
        m_clock.settle();
        window.hide();
        m_clock.settle();
        window.show();
        m_clock.settle();
        QVERIFY(alive);
        QVERIFY(window.overlayLayer());
        QCOMPARE(window.overlayLayer()->openHolder()->dialog(), content);
        QVERIFY(content->holder()->isVisible());
    }

    // Focus that is put on a widget behind the layer has to come back to the holder or to
    // something inside it, so typing can't reach the window while a dialog is open.
    void focusStaysInTheDialog()
    {
        MainWindow window;
        window.resize(800, 600);
        window.show();
        // QApplication::focusWidget() gives a widget only while one of the application's windows
        // is active.
        QApplication::setActiveWindow(&window);
        auto* outside = new QLineEdit(&window);
        outside->show();
        window.showDialog(new ProbeDialog, OutsideClick::Closes, OtherDialogs::Kept);
        m_clock.settle();
        DialogHolder* holder = window.overlayLayer()->openHolder();
        outside->setFocus(Qt::OtherFocusReason);
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused == holder || holder->isAncestorOf(focused));
    }

    // An empty id means that the dialog has none. Two of them are therefore no duplicates: the
    // second is shown and the first waits, and looking for an empty id finds nothing even with
    // both there.
    void emptyIdsNeverSuppress()
    {
        MainWindow window;
        window.resize(800, 600);
        window.show();
        window.showDialog(new ProbeDialog, OutsideClick::Closes, OtherDialogs::Kept);
        auto* second = new ProbeDialog;
        window.showDialog(second, OutsideClick::Closes, OtherDialogs::Kept);
        QCOMPARE(second->shown, 1);
        QCOMPARE(window.overlayLayer()->openHolder()->dialog(), second);
        QCOMPARE(window.overlayLayer()->waitingCount(), 1);
        QVERIFY(!window.overlayLayer()->hasDialog(QString()));
    }

    // Uses a layer without a dialog, showing just a text. A click anywhere beside the text box
    // closes it, and closed() comes once.
    void centredText()
    {
        QWidget parent;
        parent.resize(400, 300);
        parent.show();
        OverlayLayer layer(&parent, false);
        layer.setGeometry(parent.rect());
        layer.setText(QStringLiteral("Choose recipient.."));
        m_clock.settle();
        QVERIFY(layer.isVisible());
        QImage image(layer.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // Draws the layer's own painting without child widgets onto a transparent image, so the
        // alpha shows how strongly it dims. (200, 150) is the middle of the 400 x 300 layer, where
        // the box is, and (5, 5) a corner with the dimming alone.
        layer.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        // The rounded box is darker than the dimming around it.
        QVERIFY(image.pixelColor(200, 150).alpha() > image.pixelColor(5, 5).alpha());
        QSignalSpy closed(&layer, &OverlayLayer::closed);
        QTest::mouseClick(&layer, Qt::LeftButton, {}, QPoint(5, 5));
        m_clock.settle();
        QCOMPARE(closed.count(), 1);
    }

    // Reads a corner pixel of the layer, painted without its children, so the dialog can't be in
    // the picture.
    void dimmingPixels()
    {
        MainWindow window;
        window.resize(400, 300);
        window.show();
        window.showDialog(new ProbeDialog, OutsideClick::Closes, OtherDialogs::Kept);
        OverlayLayer* layer = window.overlayLayer();
        m_clock.settle();
        QImage image(layer->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        layer->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        // The dimming colour as it is, translucent, give or take the premultiplied rounding.
        const QColor painted = image.pixelColor(2, 2);
        const QColor dim = guiStyle().color(ColorSlot::OverlayDim).color();
        QCOMPARE(painted.alpha(), dim.alpha());
        // Premultiplied storage loses a little: at alpha 100 a red of 50 is kept as 20 and reads
        // back as 51. Alpha itself is stored as it is and has to match exactly.
        QVERIFY(qAbs(painted.red() - dim.red()) <= 2);
        QVERIFY(qAbs(painted.green() - dim.green()) <= 2);
        QVERIFY(qAbs(painted.blue() - dim.blue()) <= 2);
    }

    // With no main window there is nowhere to put a dialog. The call leaves it alone, without a
    // holder and not shown, so it can be a local variable here. The facade is shared, so the
    // window is cleared first and not assumed to be missing.
    void facadeWithoutMainWindow()
    {
        UiFacade* facade = UiFacade::instance();
        facade->setMainWindow(nullptr);
        ProbeDialog dialog;
        facade->showDialog(&dialog, OutsideClick::Closes, OtherDialogs::Kept);
        QCOMPARE(dialog.holder(), nullptr);
        QCOMPARE(dialog.shown, 0);
        QCOMPARE(facade->screen(), nullptr);
    }

    // Takes the facade from making its main window through a dialog to the photo preview, which is
    // built by a factory when the first photo is shown.
    void facadeMainWindowAndPreview()
    {
        UiFacade* facade = UiFacade::instance();
        QVERIFY(facade->createMainWindow());
        QWidget* window = facade->mainWindow();
        QVERIFY(qobject_cast<MainWindow*>(window));
        QCOMPARE(window->size(), QSize(1000, 700));
        QCOMPARE(window->minimumSize(), QSize(450, 650));
        QVERIFY(facade->screen());

        auto* content = new ProbeDialog;
        facade->showDialog(content, OutsideClick::Closes, OtherDialogs::Kept);
        QCOMPARE(content->shown, 1);
        QVERIFY(content->holder());

        facade->showPhotoPreview(nullptr); // no preview window yet: nothing
        PhotoWindow* made = nullptr;
        int factoryCalls = 0;
        // The factory and the purge handler below capture local variables by reference. Both are
        // therefore reset before the function returns; the facade and the photo class would
        // otherwise hold on to dead references.
        facade->setMediaPreviewFactory([&made, &factoryCalls] {
            ++factoryCalls;
            made = new PhotoWindow;
            return made;
        });
        base::CVPhotoMedia media(tl::TL_photo(), nullptr);
        base::CVPhotoMedia* photo = &media;
        // Decoded pictures past the budget are let go of before the preview shows another.
        int purges = 0;
        base::AbstractPhoto::setPurgeHandler([&purges] { ++purges; });
        facade->showPhotoPreview(photo);
        // Nothing is over the budget at the first preview, so it must not purge.
        QCOMPARE(purges, 0);
        QPixmap large(3000, 1600);
        large.fill(Qt::darkCyan);
        // The vector keeps the four pictures alive while the next preview opens. Each has 3000 x
        // 1600 = 4.8 million pixels, about 19 MB at 4 bytes a pixel, and with them held the count
        // goes from 0 to 1.
        std::vector<QSharedPointer<base::PhotoLocal>> held;
        for (int i = 0; i < 4; ++i) {
            held.push_back(QSharedPointer<base::PhotoLocal>::create(7, large));
        }
        facade->showPhotoPreview(photo);
        QCOMPARE(purges, 1);
        base::AbstractPhoto::setPurgeHandler({});
        // The preview window is made once and used again: two photos were shown, one factory call
        // was made, and both openings reached the same window.
        QCOMPARE(factoryCalls, 1);
        QCOMPARE(made->shown, QList<base::CVPhotoMedia*>({photo, photo}));
        QCOMPARE(made->pos(), facade->screen()->geometry().topLeft());
        facade->setMediaPreviewFactory({});
    }
};

QTEST_MAIN(TestOverlayLayer)
#include "tst_overlaylayer.moc"
