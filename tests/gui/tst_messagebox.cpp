/*
 * Checks a message box both inside a DialogHolder made by hand, for buttons, size and
 * accessibility, and shown by a MainWindow, for answers and width. The holder is the card around
 * the box: it has the buttons and takes the clicks and keys, and the answer comes out as the box's
 * confirmed or canceled signal. Opening and closing are animated, so the answer tests move m_clock
 * by hand to reach a settled dialog or one that is still fading. The colour test paints a box
 * alone, without a holder.
 */
#include "animationclock.h"
#include "core/globalconfig.h"
#include "gui/screens/mainwindow.h"
#include "gui/screens/overlaylayer.h"
#include "gui/style/guistyle.h"
#include "gui/style/themeresources.h"
#include "gui/widgets/animationmanager.h"
#include "gui/widgets/dialogholder.h"
#include "gui/widgets/flatbutton.h"
#include "gui/widgets/messagebox.h"
#include "widgetfixture.h"

#include <QAccessible>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace cvd;
using namespace cvd::gui;

namespace {

// Long enough to need more than two lines at the style's width, which widthFollowsTextAndWindow
// relies on.
const QString LongText = QStringLiteral(
    "Unfortunately the program crashed due to some unexpected error. Do you want to send the application log "
    "to the team so that they can find out what went wrong?");

} // namespace

// The message box in the overlay of a main window: its buttons, answers, width and colour.
class TestMessageBox : public QObject
{
    Q_OBJECT

private:
    AnimationClock m_clock;

private slots:
    void initTestCase() { widgetfixture::loadStyle(); }

    // The animation manager is shared by all the tests; an animation left over from a failed row
    // must not run on into the next one.
    void cleanup() { AnimationManager::instance()->stopAll(); }

    void buttonsOfTheKind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("accept");
        QTest::addColumn<QString>("cancel");
        QTest::newRow("no buttons") << 0 << QString() << QString();
        QTest::newRow("yes and no") << 1 << QStringLiteral("Yes") << QStringLiteral("No");
        QTest::newRow("ok") << 2 << QStringLiteral("OK") << QString();
        QTest::newRow("other kind") << 3 << QString() << QString();
    }

    void buttonsOfTheKind()
    {
        QFETCH(int, kind);
        QFETCH(QString, accept);
        QFETCH(QString, cancel);
        QWidget window;
        window.resize(800, 600);
        auto* box = new MessageBox(QStringLiteral("Text"), kind, false);
        QCOMPARE(box->acceptText(), accept);
        QCOMPARE(box->cancelText(), cancel);
        // The holder is declared after window, its parent, and so is destroyed first; the other
        // way round, window would delete a child that lives on the stack.
        DialogHolder holder(box, &window);
        // The window is never shown, so isVisible() would be false for both buttons; isVisibleTo()
        // tells whether a button would appear once the holder is shown.
        QCOMPARE(holder.acceptButton()->isVisibleTo(&holder), !accept.isEmpty());
        QCOMPARE(holder.cancelButton()->isVisibleTo(&holder), !cancel.isEmpty());
        // The box keeps "Yes" as it is, while the button shows "YES"; a missing button has an
        // empty text.
        QCOMPARE(holder.acceptButton()->text(), accept.toUpper());
        QCOMPARE(holder.cancelButton()->text(), cancel.toUpper());
        // The buttons belong to the card, not to the text.
        MessageBox plain(QStringLiteral("Text"), 0, false);
        QCOMPARE(box->contentHeight(), plain.contentHeight());
    }

    void okBoxIsAsWideAsItsTextOrButton_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("short text") << "Done.";
        QTest::newRow("one longer line") << "The file was saved in your folder.";
    }

    void okBoxIsAsWideAsItsTextOrButton()
    {
        QFETCH(QString, text);
        QWidget window;
        window.resize(800, 600);
        auto* box = new MessageBox(text, MessageBox::Ok, false);
        DialogHolder holder(box, &window);
        const int margins =
            2 * (holder.shadowSize() + guiStyle().dialogStyle(DialogKind::MessageBox).horizontalPadding);
        // The wider of text and button decides: a short text such as "Done." must not make the
        // card narrower than its OK button needs.
        QCOMPARE(holder.width(), qMax(box->contentWidth(), holder.acceptButton()->width()) + margins);
        QCOMPARE(box->contentHeight(), guiStyle().font(FontSlot::MessageBoxText)->height);
    }

    void accessibleByItsText()
    {
        QWidget window;
        window.resize(800, 600);
        auto* box = new MessageBox(QStringLiteral("Leave the community?"), MessageBox::YesNo, false);
        DialogHolder holder(box, &window);
        // The holder is asked, not the box: the dialog role belongs to the card, which takes its
        // accessible name from the text of the box inside.
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&holder);
        QVERIFY(face);
        QCOMPARE(face->role(), QAccessible::Dialog);
        QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Leave the community?"));
    }

    void answers_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("notDismissable");
        QTest::addColumn<int>("confirmed");
        QTest::addColumn<int>("canceled");
        QTest::addColumn<bool>("closes");
        QTest::newRow("accept button") << "accept" << false << 1 << 0 << true;
        QTest::newRow("enter") << "enter" << false << 1 << 0 << true;
        QTest::newRow("cancel button") << "cancel" << false << 0 << 1 << true;
        QTest::newRow("escape") << "escape" << false << 0 << 1 << true;
        // Escape still counts as an answer here and emits canceled once, but the dialog stays
        // open.
        QTest::newRow("escape, not dismissable") << "escape" << true << 0 << 1 << false;
        QTest::newRow("accept, not dismissable") << "accept" << true << 1 << 0 << true;
    }

    void answers()
    {
        QFETCH(QString, action);
        QFETCH(bool, notDismissable);
        QFETCH(int, confirmed);
        QFETCH(int, canceled);
        QFETCH(bool, closes);
        MainWindow window;
        window.resize(800, 600);
        window.show();
        auto* box = new MessageBox(QStringLiteral("Go on?"), MessageBox::YesNo, false);
        box->setFlag(Dialog::NotDismissable, notDismissable);
        QSignalSpy confirmedSpy(box, &MessageBox::confirmed);
        QSignalSpy canceledSpy(box, &MessageBox::canceled);
        // Becomes null when the box is deleted, which is how the test learns that a closed dialog
        // was also freed.
        QPointer<MessageBox> alive(box);
        window.showDialog(box, OutsideClick::Closes, OtherDialogs::Kept);
        // Runs the opening animation to its end, so that the input meets a dialog that is fully
        // open.
        m_clock.settle();
        DialogHolder* holder = window.overlayLayer()->openHolder();
        QVERIFY(holder);
        if (action == QLatin1String("accept")) {
            QTest::mouseClick(holder->acceptButton(), Qt::LeftButton);
        } else if (action == QLatin1String("cancel")) {
            QTest::mouseClick(holder->cancelButton(), Qt::LeftButton);
        } else {
            QTest::keyClick(holder, action == QLatin1String("enter") ? Qt::Key_Return : Qt::Key_Escape);
        }
        // Skipped for the dialog that stays open: there Return would be a real answer and raise
        // the confirmed count from 0 to 1.
        if (closes) {
            // Keys during the fade-out: the box has answered and answers nothing more.
            m_clock.tick(10);
            m_clock.tick(50);
            QTest::keyClick(holder, Qt::Key_Return);
            QTest::keyClick(holder, Qt::Key_Escape);
        }
        QCOMPARE(confirmedSpy.count(), confirmed);
        QCOMPARE(canceledSpy.count(), canceled);
        // A closing holder is finished as soon as it has answered, while it still fades. The box
        // is gone after the settle that follows, so the holder is read before it.
        QCOMPARE(holder->isFinished(), closes);
        m_clock.settle();
        QCOMPARE(alive.isNull(), closes);
    }

    void widthFollowsTextAndWindow()
    {
        const int styleWidth = guiStyle().dialogStyle(DialogKind::MessageBox).width;
        MainWindow window;
        window.resize(800, 600);
        window.show();
        auto* shortBox = new MessageBox(QStringLiteral("Done."), MessageBox::NoButtons, false);
        window.showDialog(shortBox, OutsideClick::Closes, OtherDialogs::Kept);
        QVERIFY(shortBox->width() < styleWidth / 2);
        QCOMPARE(shortBox->width(), shortBox->contentWidth());

        MainWindow wide;
        wide.resize(800, 600);
        wide.show();
        auto* longBox = new MessageBox(LongText, MessageBox::NoButtons, false);
        wide.showDialog(longBox, OutsideClick::Closes, OtherDialogs::Kept);
        QCOMPARE(longBox->width(), styleWidth);
        QVERIFY(longBox->height() > 2 * guiStyle().font(FontSlot::MessageBoxText)->height);

        // 85 % of a narrow window, less the card's margins.
        MainWindow narrow;
        narrow.resize(300, 700);
        narrow.show();
        auto* narrowBox = new MessageBox(LongText, MessageBox::NoButtons, false);
        narrow.showDialog(narrowBox, OutsideClick::Closes, OtherDialogs::Kept);
        const int margins = 2 * (guiStyle().dialogStyle(DialogKind::MessageBox).horizontalPadding +
                                 narrowBox->holder()->shadowSize());
        // 300 * 0.85 is 255, the most the holder may take with its shadow included; what the
        // margins leave of it is the width of the text.
        QCOMPARE(narrowBox->contentWidth(), int(300 * 0.85) - margins);
    }

    void attentionColour_data()
    {
        QTest::addColumn<bool>("attention");
        QTest::addColumn<ColorSlot>("colour");
        QTest::newRow("normal") << false << ColorSlot::DialogText;
        QTest::newRow("attention") << true << ColorSlot::DialogError;
    }

    void attentionColour()
    {
        QFETCH(bool, attention);
        QFETCH(ColorSlot, colour);
        MessageBox box(QStringLiteral("WWWW"), MessageBox::NoButtons, attention);
        box.resize(box.contentWidth(), box.contentHeight());
        QImage image(box.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // The empty flags leave out the window background and the children that render() draws by
        // default, so only the box's own painting lands on the transparent image.
        box.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        // Text edges are anti-aliased and partly transparent. The most opaque pixel comes nearest
        // to the pure text colour, and pixel() returns it unpremultiplied.
        QRgb strongest = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (qAlpha(image.pixel(x, y)) > qAlpha(strongest)) {
                    strongest = image.pixel(x, y);
                }
            }
        }
        const QColor expected = guiStyle().color(colour).color();
        // If nothing were painted, strongest would stay 0, and its black could pass for a dark
        // text colour below.
        QVERIFY(qAlpha(strongest) > 0);
        // Colours lose some precision in a premultiplied image when a pixel is not fully opaque,
        // hence the margin of 6 per channel.
        QVERIFY(qAbs(qRed(strongest) - expected.red()) <= 6);
        QVERIFY(qAbs(qGreen(strongest) - expected.green()) <= 6);
        QVERIFY(qAbs(qBlue(strongest) - expected.blue()) <= 6);
    }
};

QTEST_MAIN(TestMessageBox)
#include "tst_messagebox.moc"
