#include "base/context/photodialogs.h"
#include "base/files/filereader.h"
#include "base/files/filetasksmanager.h"
#include "core/globalconfig.h"
#include "gui/media/screenshoteditwindow.h"
#include "gui/media/screenshothelper.h"
#include "tests/base/api/apirig.h"
#include "tests/base/context/controllerfixtures.h"
#include "tests/base/support/photodialogfixtures.h"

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

// A screenshot session over two offscreen screens: one window per screen, and the accepted one's
// picture goes to the open chat as a screenshot.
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
        QTest::keyClick(opened[accepted].data(), Qt::Key_Return);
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
        QTest::keyClick(opened[0].data(), Qt::Key_Escape);
        QVERIFY(allGone(opened, helper));
        QVERIFY(waitForTasks());
        QVERIFY(m_photos.shown.isEmpty());
    }

    void aDraggedAreaIsWhatIsKept()
    {
        ScreenshotEditWindow window;
        QPixmap picture(200, 100);
        picture.fill(Qt::white);
        QPainter(&picture).fillRect(50, 25, 100, 50, Qt::blue);
        window.setPixmap(picture);
        window.resize(400, 200);
        QSignalSpy selected(&window, &ScreenshotEditWindow::selected);
        QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(100, 50));
        QMouseEvent move(QEvent::MouseMove, QPointF(300, 150), QPointF(300, 150), Qt::NoButton,
                         Qt::LeftButton, {});
        QCoreApplication::sendEvent(&window, &move);
        QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(300, 150));
        QCOMPARE(selected.size(), 1);
        QCOMPARE(window.selection(), QRect(50, 25, 100, 50));
        const QImage kept = window.resultPixmap().toImage();
        QCOMPARE(kept.size(), QSize(100, 50));
        QCOMPARE(kept.pixelColor(0, 0), QColor(Qt::blue));
        QCOMPARE(kept.pixelColor(99, 49), QColor(Qt::blue));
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
