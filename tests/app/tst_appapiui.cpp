// The wrapper's boxes in the program's main window.
#include "app/appapiui.h"
#include "gui/screens/mainwindow.h"
#include "gui/screens/overlaylayer.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/style/themeresources.h"
#include "gui/widgets/animationmanager.h"
#include "gui/widgets/dialogholder.h"
#include "gui/widgets/messagebox.h"

#include <QTest>

using namespace cvd;
using namespace cvd::gui;

// The window and the wrapper are locals of the case, while the facade and the animation manager
// outlive it; cleanup() clears what those two keep.
class TestAppApiUi : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The scale and the style's resources are set once, before the first window is built.
        setGuiStyle(1.0f);
        loadStyleResources(guiStyle());
    }

    void cleanup()
    {
        AnimationManager::instance()->stopAll();
        // The case's window is a local, so the facade must not carry its pointer into the next
        // case.
        UiFacade::instance()->setMainWindow(nullptr);
    }

    void installedWhileItLives()
    {
        {
            // The wrapper is never registered by the case: making it installs it as the instance,
            // and the end of the inner block takes it out again.
            AppApiUi ui;
            QCOMPARE(base::ApiUi::instance(), &ui);
        }
        QVERIFY(base::ApiUi::instance() == nullptr);
    }

    void boxesShowInTheMainWindow_data()
    {
        // 0 is a message and 1 an error. 2 and 3 share the default branch below, where request ==
        // 3 picks the "leave anyway" wording.
        QTest::addColumn<int>("request");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("boxId");
        QTest::addColumn<bool>("attention");
        QTest::addColumn<bool>("question");
        QTest::newRow("notice") << 0 << "Notice"
                                << "dlg_notice" << false << false;
        QTest::newRow("error") << 1 << "Failed to leave community."
                               << "" << true << false;
        QTest::newRow("leave") << 2
                               << "Warning! Leaving community will delete your chats and profile in this "
                                  "community. This action can't be undone. Are you sure you want to continue?"
                               << "" << false << true;
        QTest::newRow("leave anyway")
            << 3
            << "You're creator of some chats in this community. Do you want to leave the community anyway?"
            << "" << false << true;
    }

    void boxesShowInTheMainWindow()
    {
        QFETCH(int, request);
        QFETCH(QString, text);
        QFETCH(QString, boxId);
        QFETCH(bool, attention);
        QFETCH(bool, question);
        MainWindow window;
        window.resize(800, 600);
        window.show();
        // The facade has to know the window before a box is asked for, as the boxes are looked up
        // in this window's layer.
        UiFacade::instance()->setMainWindow(&window);
        AppApiUi ui;
        switch (request) {
        case 0:
            ui.showMessage(text, boxId);
            break;
        case 1:
            ui.showErrorMessage(text, boxId);
            break;
        default:
            ui.confirmLeaveOrganization(request == 3, QString());
            break;
        }
        // Each step tolerates a null, so a box that did not open ends in the one failed check
        // below instead of a crash.
        const OverlayLayer* layer = window.overlayLayer();
        const DialogHolder* holder = layer != nullptr ? layer->openHolder() : nullptr;
        auto* box = holder != nullptr ? qobject_cast<MessageBox*>(holder->dialog()) : nullptr;
        QVERIFY(box);
        QCOMPARE(box->text(), text);
        QCOMPARE(box->dialogId(), boxId);
        QCOMPARE(box->isAttention(), attention);
        // A question has both captions, a plain message neither.
        QCOMPARE(!box->acceptText().isEmpty(), question);
        QCOMPARE(!box->cancelText().isEmpty(), question);
    }
};

QTEST_MAIN(TestAppApiUi)
#include "tst_appapiui.moc"
