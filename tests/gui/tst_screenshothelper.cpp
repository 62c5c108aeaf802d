#include "base/context/photodialogs.h"
#include "base/files/filereader.h"
#include "base/files/filetasksmanager.h"
#include "core/globalconfig.h"
#include "gui/drawing/painterwidget.h"
#include "gui/media/screenshoteditwindow.h"
#include "gui/media/screenshothelper.h"
#include "gui/media/screenshottimerpopup.h"
#include "gui/screens/uifacade.h"
#include "gui/widgets/flatbutton.h"
#include "gui/widgets/label.h"
#include "tests/base/api/apirig.h"
#include "tests/base/context/controllerfixtures.h"
#include "tests/base/support/photodialogfixtures.h"
#include "tests/gui/widgetfixture.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

using namespace cvd;
using namespace cvd::gui;
using cvd::base::PeerId;

namespace {

constexpr qint32 ChatId = 10;

// Comes back after every task queued before it.
class MarkerTask : public FileTask
{
public:
    explicit MarkerTask(bool* done)
        : FileTask(nullptr)
        , m_done(done)
    {}
    void process() override {}
    void onReady() override { *m_done = true; }

private:
    bool* m_done;
};

} // namespace

// A screenshot session over two offscreen screens: the countdown before it, one window per screen,
// and the accepted one's picture goes to the open chat as a screenshot.
class TestScreenshotHelper : public QObject
{
    Q_OBJECT

private:
    ApiRig m_rig;
    QTemporaryDir m_dir;
    RecordingPhotoDialogs m_photos;

    bool waitForTasks()
    {
        bool done = false;
        FileTasksManager::instance()->addTask(FileTaskPtr(new MarkerTask(&done)));
        return QTest::qWaitFor([&done] { return done; }, ApiRig::WaitMs);
    }

    // Starts a session and gives its windows, watched.
    QList<QPointer<ScreenshotEditWindow>> startSession(QPointer<ScreenshotHelper>* helper, int screen)
    {
        *helper = new ScreenshotHelper();
        (*helper)->start(screen);
        QList<QPointer<ScreenshotEditWindow>> windows;
        if (*helper) {
            for (ScreenshotEditWindow* window : (*helper)->windows()) {
                windows.append(window);
            }
        }
        return windows;
    }

    static QList<ScreenshotEditWindow*> editWindows()
    {
        QList<ScreenshotEditWindow*> windows;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<ScreenshotEditWindow*>(widget);
                window != nullptr && window->isVisible()) {
                windows.append(window);
            }
        }
        return windows;
    }

    static bool allGone(const QList<QPointer<ScreenshotEditWindow>>& windows,
                        const QPointer<ScreenshotHelper>& helper)
    {
        return QTest::qWaitFor(
            [&] {
                return helper.isNull() && std::all_of(windows.begin(), windows.end(),
                                                      [](const auto& window) { return window.isNull(); });
            },
            ApiRig::WaitMs);
    }

private slots:
    void initTestCase()
    {
        widgetfixture::loadStyle();
        QVERIFY(m_dir.isValid());
        config::setAppDataPath(m_dir.filePath(QStringLiteral("data")));
        QCOMPARE(QGuiApplication::screens().size(), 2);
        QVERIFY(m_rig.start());
        m_rig.active()->model()->addChat(fixtures::publicChat(ChatId));
        base::PhotoDialogs::setInstance(&m_photos);
    }

    void cleanupTestCase()
    {
        FileTasksManager::deleteInstance();
        base::PhotoDialogs::setInstance(nullptr);
        m_rig.stop();
    }

    void init()
    {
        m_photos.shown.clear();
        m_photos.file.reset();
        m_rig.active()->setCurrentPeer(PeerId(PeerId::Chat, ChatId));
    }

    void nothingIsCapturedWithoutAChatOrScreen_data()
    {
        QTest::addColumn<bool>("chatOpen");
        QTest::addColumn<int>("screen");
        QTest::newRow("no open chat") << false << -1;
        QTest::newRow("a screen that does not exist") << true << 5;
        QTest::newRow("below -1") << true << -2;
    }

    void nothingIsCapturedWithoutAChatOrScreen()
    {
        QFETCH(bool, chatOpen);
        QFETCH(int, screen);
        if (!chatOpen) {
            m_rig.active()->resetCurrentPeer();
        }
        QPointer<ScreenshotHelper> helper;
        const auto windows = startSession(&helper, screen);
        QVERIFY(windows.isEmpty());
        QVERIFY(allGone(windows, helper));
    }

    void theAcceptedScreenGoesToTheChat_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<int>("windows");
        QTest::addColumn<int>("accepted");
        QTest::addColumn<QSize>("picture");
        QTest::newRow("every screen, the second accepted") << -1 << 2 << 1 << QSize(300, 200);
        QTest::newRow("the first screen") << 0 << 1 << 0 << QSize(400, 300);
    }

    void theAcceptedScreenGoesToTheChat()
    {
        QFETCH(int, screen);
        QFETCH(int, windows);
        QFETCH(int, accepted);
        QFETCH(QSize, picture);
        QPointer<ScreenshotHelper> helper;
        const auto opened = startSession(&helper, screen);
        QCOMPARE(opened.size(), windows);
        for (int i = 0; i < windows; ++i) {
            const QRect geometry = QGuiApplication::screens().at(screen == -1 ? i : screen)->geometry();
            QCOMPARE(opened[i]->geometry(), geometry);
            QVERIFY(opened[i]->isVisible());
        }
        opened[accepted]->canvas()->barButton(PainterWidget::AcceptButton)->click();
        QVERIFY(allGone(opened, helper));
        QVERIFY(waitForTasks());
        QCOMPARE(m_photos.shown, QStringList{QStringLiteral("upload 1:%1 0").arg(ChatId)});
        QVERIFY(QFileInfo(m_photos.file->path()).fileName().startsWith(QLatin1String("screenshot_")));
        QCOMPARE(m_photos.file->preview().size(), picture);
    }

    void cancellingAnyWindowEndsTheSession()
    {
        QPointer<ScreenshotHelper> helper;
        const auto opened = startSession(&helper, -1);
        QCOMPARE(opened.size(), 2);
        opened[0]->canvas()->barButton(PainterWidget::CancelButton)->click();
        QVERIFY(allGone(opened, helper));
        QVERIFY(waitForTasks());
        QVERIFY(m_photos.shown.isEmpty());
    }

    void aSelectedAreaIsWhatIsKept()
    {
        ScreenshotEditWindow window(nullptr, nullptr);
        QPixmap picture(200, 100);
        picture.fill(Qt::white);
        QPainter(&picture).fillRect(50, 25, 100, 50, Qt::blue);
        window.resize(400, 200);
        window.show();
        window.setPixmap(picture);
        PainterWidget* canvas = window.canvas();
        QCOMPARE(canvas->geometry(), QRect(0, 0, 400, 200));
        QCOMPARE(canvas->mode(), int(PainterWidget::Overview));
        QCOMPARE(canvas->toolsPopup() != nullptr, true);
        canvas->barButton(PainterWidget::SelectAreaButton)->click();
        QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(50, 25));
        QMouseEvent move(QEvent::MouseMove, QPointF(149, 74), QPointF(149, 74), Qt::NoButton, Qt::LeftButton,
                         {});
        QCoreApplication::sendEvent(canvas, &move);
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(149, 74));
        QSignalSpy accepted(&window, &ScreenshotEditWindow::accepted);
        canvas->barButton(PainterWidget::AcceptButton)->click();
        QCOMPARE(accepted.size(), 1);
        const QImage kept = window.result().toImage();
        QCOMPARE(kept.size(), QSize(100, 50));
        QCOMPARE(kept.pixelColor(0, 0), QColor(Qt::blue));
        QCOMPARE(kept.pixelColor(99, 49), QColor(Qt::blue));
    }

    // The countdown hides the main window; its end captures, "Cancel" brings the window back.
    void countdown_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<bool>("chatOpen");
        QTest::newRow("capture now") << false << true;
        QTest::newRow("cancel") << true << true;
        QTest::newRow("capture without an open chat") << false << false;
    }

    void countdown()
    {
        QFETCH(bool, cancel);
        QFETCH(bool, chatOpen);
        if (!chatOpen) {
            m_rig.active()->resetCurrentPeer();
        }
        QWidget main;
        main.show();
        UiFacade::instance()->setMainWindow(&main);
        ScreenshotTimerPopup popup;
        QCOMPARE(popup.size(), QSize(360, 200));
        popup.show();
        QVERIFY(!main.isVisible());
        QCOMPARE(popup.seconds(), 10);
        popup.addTimeButton()->click();
        popup.addTimeButton()->click();
        QCOMPARE(popup.seconds(), 20);
        popup.onTimerTick();
        QCOMPARE(popup.seconds(), 19);
        QCOMPARE(popup.label()->text(), QStringLiteral("Screenshot capture after 19 sec..."));
        (cancel ? popup.cancelButton() : popup.captureNowButton())->click();
        QVERIFY(!popup.isVisible());
        if (cancel || !chatOpen) {
            QTRY_VERIFY(main.isVisible());
            QVERIFY(editWindows().isEmpty());
        } else {
            QTRY_COMPARE(editWindows().size(), 2);
            QVERIFY(!main.isVisible());
            editWindows().first()->canvas()->barButton(PainterWidget::CancelButton)->click();
            QTRY_VERIFY(editWindows().isEmpty());
            QVERIFY(main.isVisible());
        }
        UiFacade::instance()->setMainWindow(nullptr);
    }

    // At its end the countdown captures as "Capture now" does.
    void countdownEnds()
    {
        ScreenshotTimerPopup popup;
        popup.show();
        for (int i = 0; i < 9; ++i) {
            popup.onTimerTick();
        }
        QVERIFY(popup.isVisible());
        popup.onTimerTick();
        QVERIFY(!popup.isVisible());
        QTRY_COMPARE(editWindows().size(), 2);
        editWindows().first()->canvas()->barButton(PainterWidget::CancelButton)->click();
        QTRY_VERIFY(editWindows().isEmpty());
    }
};

int main(int argc, char** argv)
{
    // Two offscreen screens side by side.
    QTemporaryDir config;
    const QString path = config.filePath(QStringLiteral("screens.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(
            R"({"screens": [)"
            R"({"name": "left", "x": 0, "y": 0, "width": 400, "height": 300, "logicalDpi": 96, "dpr": 1},)"
            R"({"name": "right", "x": 400, "y": 0, "width": 300, "height": 200, "logicalDpi": 96, "dpr": 1})"
            R"(]})") < 0) {
        return 1;
    }
    file.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + path).toLocal8Bit());
    QApplication app(argc, argv);
    TestScreenshotHelper test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_screenshothelper.moc"
