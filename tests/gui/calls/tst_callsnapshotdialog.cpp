// The call snapshot: the picture made of the participant's frame and the own camera as the call
// shares it, the live view and the taken picture, the quality asked for while it is open, and
// the participant menu that opens it.
#include "base/calls/callentity.h"
#include "gui/calls/dialogs/callsnapshotdialog.h"
#include "gui/calls/videowidget.h"
#include "gui/screens/mainwindow.h"
#include "gui/screens/overlaylayer.h"
#include "gui/screens/uifacade.h"
#include "gui/widgets/dialogholder.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/messagebox.h"
#include "gui/widgets/scaledpx.h"
#include "tests/gui/calls/framesource.h"
#include "tests/gui/calls/surfacecallsmanager.h"
#include "tests/gui/widgetfixture.h"

#include <QPointer>
#include <QtTest>

using namespace cvd;
using calls::CallEntity;
using gui::CallSnapshotDialog;
using gui::UiFacade;

namespace {

constexpr qint32 Slot = 3;

gui::MainWindow* window()
{
    return qobject_cast<gui::MainWindow*>(UiFacade::instance()->mainWindow());
}

// The overlay is made with the first dialog.
gui::Dialog* shownDialog()
{
    gui::OverlayLayer* overlay = window()->overlayLayer();
    gui::DialogHolder* holder = overlay != nullptr ? overlay->openHolder() : nullptr;
    return holder != nullptr ? holder->dialog() : nullptr;
}

QImage filled(const QSize& size, const QColor& color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

} // namespace

class TestCallSnapshotDialog : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<SurfaceCallsManager> m_calls;

    CallSnapshotDialog* open()
    {
        UiFacade::instance()->showDialog(new CallSnapshotDialog(base::PeerId(base::PeerId::Chat, 2), 99,
                                                                base::CallParticipantId::forUser(10), Slot),
                                         cvd::gui::OutsideClick::Ignored, cvd::gui::OtherDialogs::Kept);
        return qobject_cast<CallSnapshotDialog*>(shownDialog());
    }

private slots:
    void initTestCase()
    {
        widgetfixture::loadStyle();
        QVERIFY(UiFacade::instance()->createMainWindow());
        window()->resize(1200, 900);
        UiFacade::instance()->showMainWindow();
    }

    void cleanupTestCase() { UiFacade::instance()->destroyWindows(); }

    void init()
    {
        // The call's flags and subscriptions only: no call interface is shown.
        m_calls = std::make_unique<SurfaceCallsManager>();
        m_calls->record().setMultiparty(true);
    }

    void cleanup()
    {
        if (gui::OverlayLayer* overlay = window()->overlayLayer()) {
            overlay->closeAll();
        }
        QTRY_VERIFY(shownDialog() == nullptr);
        m_calls.reset();
    }

    // The remote frame alone in a black margin, or with the own frame scaled to two fifths beside it.
    void compose_data()
    {
        QTest::addColumn<QSize>("remote");
        QTest::addColumn<QSize>("own");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QRect>("ownPlace");
        const int m = gui::px(5);
        QTest::newRow("with the own frame") << QSize(640, 360) << QSize(640, 480)
                                            << QSize(832 + 3 * m, 360 + 2 * m) << QRect(650, 5, 192, 144);
        QTest::newRow("remote only") << QSize(640, 360) << QSize() << QSize(640 + 2 * m, 360 + 2 * m)
                                     << QRect();
    }

    void compose()
    {
        QFETCH(QSize, remote);
        QFETCH(QSize, own);
        QFETCH(QSize, picture);
        QFETCH(QRect, ownPlace);
        const QImage made = CallSnapshotDialog::compose(filled(remote, Qt::red),
                                                        own.isValid() ? filled(own, Qt::blue) : QImage())
                                .toImage();
        QCOMPARE(made.size(), picture);
        QCOMPARE(made.pixelColor(0, 0), QColor(Qt::black));
        QCOMPARE(made.pixelColor(gui::px(5), gui::px(5)), QColor(Qt::red));
        if (ownPlace.isValid()) {
            QCOMPARE(made.pixelColor(ownPlace.topLeft()), QColor(Qt::blue));
            QCOMPARE(made.pixelColor(ownPlace.bottomRight()), QColor(Qt::blue));
            QCOMPARE(made.pixelColor(ownPlace.bottomRight() + QPoint(1, 1)), QColor(Qt::black));
        }
    }

    // The own camera goes into the picture only as the call shares it: muted there, or paused for
    // a shared screen, the picture holds the participant alone.
    void ownCameraOnlyAsShared_data()
    {
        QTest::addColumn<quint32>("flags");
        QTest::addColumn<bool>("withOwn");
        QTest::newRow("camera on") << quint32(0) << true;
        QTest::newRow("camera muted") << quint32(CallEntity::CameraMuted) << false;
        QTest::newRow("camera paused for sharing") << quint32(CallEntity::CameraMutedForSharing) << false;
    }

    void ownCameraOnlyAsShared()
    {
        QFETCH(quint32, flags);
        QFETCH(bool, withOwn);
        m_calls->record().setFlag(flags, true);
        QPointer<CallSnapshotDialog> dialog = open();
        QVERIFY(dialog != nullptr);
        auto remote = FrameSource::make(rtclib::RemoteVideoRenderer);
        auto own = FrameSource::make(rtclib::LocalCameraRenderer);
        dialog->setRenderers(remote, own);
        remote->push(QSize(640, 360), Qt::red);
        own->push(QSize(640, 480), Qt::blue);
        QTRY_VERIFY(!dialog->liveView()->frame().isNull());
        QTest::mouseClick(dialog->takeButton(), Qt::LeftButton);
        QCOMPARE(dialog->state(), int(CallSnapshotDialog::Taken));
        const QImage picture = dialog->snapshot().toImage();
        QCOMPARE(picture.width() > 640 + 2 * gui::px(5), withOwn);
        QVERIFY(!dialog->description()->isHidden());
        QVERIFY(!dialog->saveButton()->isHidden());
        QVERIFY(dialog->liveView()->isHidden());
    }

    // Without a frame of the participant nothing is taken; retake goes back to the live view
    // keeping the description; Enter closes without saving.
    void takeAndRetake()
    {
        QPointer<CallSnapshotDialog> dialog = open();
        QVERIFY(dialog != nullptr);
        QTest::mouseClick(dialog->takeButton(), Qt::LeftButton);
        QCOMPARE(dialog->state(), int(CallSnapshotDialog::Live));
        QTRY_VERIFY(qobject_cast<gui::MessageBox*>(shownDialog()) != nullptr);
        QCOMPARE(qobject_cast<gui::MessageBox*>(shownDialog())->text(),
                 QStringLiteral("Unable to create snapshot"));
        shownDialog()->finish();
        QTRY_COMPARE(shownDialog(), dialog.data());

        auto remote = FrameSource::make(rtclib::RemoteVideoRenderer);
        dialog->setRenderers(remote, nullptr);
        remote->push(QSize(320, 180), Qt::red);
        QTRY_VERIFY(!dialog->liveView()->frame().isNull());
        // Drawn, the live view still takes the participant's frames whole for the picture.
        dialog->liveView()->grab();
        QCOMPARE(remote->frameSize(), QSize(0, 0));
        QTest::mouseClick(dialog->takeButton(), Qt::LeftButton);
        QCOMPARE(dialog->state(), int(CallSnapshotDialog::Taken));
        dialog->description()->setText(QStringLiteral("rash on the arm"));
        QTest::mouseClick(dialog->takeButton(), Qt::LeftButton);
        QCOMPARE(dialog->state(), int(CallSnapshotDialog::Live));
        QCOMPARE(dialog->description()->text(), QStringLiteral("rash on the arm"));
        QTest::keyClick(dialog->holder(), Qt::Key_Return);
        QTRY_VERIFY(dialog.isNull() || shownDialog() != dialog);
    }

    // The participant's video is asked in its high quality while the dialog shows it, and goes
    // back to the quality its tile had once the dialog closes.
    void substreamSwitchedBack()
    {
        m_calls->record().setSubscriptionSubstream(Slot, CallVideoSubstream::Low);
        QPointer<CallSnapshotDialog> dialog = open();
        QVERIFY(dialog != nullptr);
        dialog->setRenderers(FrameSource::make(rtclib::RemoteVideoRenderer), nullptr);
        QCOMPARE(m_calls->requests, QStringList{QStringLiteral("substream 3 1")});
        QTest::keyClick(dialog->holder(), Qt::Key_Escape);
        QTRY_VERIFY(dialog.isNull());
        QCOMPARE(m_calls->requests,
                 QStringList({QStringLiteral("substream 3 1"), QStringLiteral("substream 3 0")}));
    }
};

QTEST_MAIN(TestCallSnapshotDialog)
#include "tst_callsnapshotdialog.moc"
