// The main screen walked with Tab, as a keyboard user walks it: the program's own registrations,
// its main window and a chat open beside the chats list.
#include "app/defaultstartupsteps.h"
#include "base/context/contextmodel.h"
#include "base/objects/cvuser.h"
#include "gui/history/abstracthistorytitlebar.h"
#include "gui/history/abstractmessageinput.h"
#include "gui/history/historycontent.h"
#include "gui/history/historyview.h"
#include "gui/screens/mainscreen.h"
#include "gui/screens/mainwindow.h"
#include "gui/screens/pages/chatspage.h"
#include "gui/screens/uifacade.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/listview.h"
#include "gui/widgets/searchfield.h"
#include "models/installcontextmodels.h"
#include "tests/app/programwindow.h"
#include "tests/base/api/apirig.h"
#include "tests/base/support/schemausers.h"

#include <QApplication>
#include <QTest>

using namespace cvd;

namespace {

// Names a widget by class and accessible name for the failure texts. Null is accepted because
// QApplication::focusWidget() returns it when nothing has the focus.
QString described(const QWidget* widget)
{
    return widget == nullptr ? QStringLiteral("nothing")
                             : QStringLiteral("%1 %2").arg(QLatin1String(widget->metaObject()->className()),
                                                           widget->accessibleName());
}

} // namespace

class TestTabWalk : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        installContextModels();
        QVERIFY(m_rig.start());
        m_steps.applyStyle(1);
        QVERIFY(m_steps.createMainWindow());
        mainWindow()->resize(1000, 700);
        mainWindow()->show();
        mainWindow()->activateWindow();
        // Keyboard focus exists only in an active window; without this wait focusWidget() could
        // still be null when the walk begins.
        QVERIFY(QTest::qWaitForWindowActive(mainWindow()));
        m_peer = m_rig.active()->model()->addUser(schemaUser(5), true);
    }

    void cleanupTestCase()
    {
        m_steps.cleanUp(StartupSteps::Cleanup::Windows);
        // deleteLater() takes effect only when its event is delivered, and no event loop is
        // entered here. Sending these events by hand destroys the widgets before the rig is
        // stopped.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_rig.stop();
    }

    // A round of Tab from the chat's composer passes, in this order, the chats page's search
    // field, the chats list, the chat's title bar, its messages and comes back to the composer.
    void tabWalksTheScreenInOrder()
    {
        gui::UiFacade* facade = gui::UiFacade::instance();
        facade->showScreen(ScreenId::Main);
        gui::MainScreen* screen = mainWindow()->mainScreen();
        QVERIFY(screen);
        facade->showPeerHistory(m_peer);
        auto* history = qobject_cast<gui::HistoryView*>(screen->view(gui::ViewId::History));
        QVERIFY(history);
        QTRY_VERIFY(history->isVisible());
        QVERIFY(history->messageInput());
        QTRY_VERIFY(history->messageInput()->isVisible());
        auto* chats = qobject_cast<gui::PageChats*>(screen->chatsPage());
        QVERIFY(chats);
        history->setFocus(Qt::OtherFocusReason);
        // The view may hand the focus on to a child, so the starting widget is read back instead
        // of being assumed.
        QWidget* start = QApplication::focusWidget();
        QVERIFY(start);
        QList<QWidget*> ring;
        QStringList walked;
        // The ring holds the widget reached by each Tab, not the start itself. A walk from start
        // over A and B back to start gives {A, B, start} and ends after three keys; 60 keys bound
        // a walk that never returns.
        for (int i = 0; i < 60 && (ring.isEmpty() || ring.last() != start); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            ring.append(QApplication::focusWidget());
            walked.append(described(ring.last()));
        }
        const QString told = walked.join(QStringLiteral(", "));
        QVERIFY2(ring.last() == start, qPrintable(told));
        const QList<QWidget*> expected{chats->searchField()->input(), chats->list(), history->titleBar(),
                                       history->content(), start};
        // Each search begins behind the previous hit, so other widgets may lie between the
        // expected ones but the order must hold. Hits at 2, 5 and 7 pass. A widget that is absent
        // or came too early gives -1, which is never above at, even for the first search.
        qsizetype at = -1;
        for (QWidget* widget : expected) {
            const qsizetype found = ring.indexOf(widget, at + 1);
            QVERIFY2(found > at,
                     qPrintable(
                         QStringLiteral("%1 not after the one before in: %2").arg(described(widget), told)));
            at = found;
        }
    }

private:
    ApiRig m_rig;
    DefaultStartupSteps m_steps;
    base::CVUser* m_peer = nullptr;
};

// Widgets, focus and key events need a QApplication, which this macro creates and the guiless one
// does not.
QTEST_MAIN(TestTabWalk)
#include "tst_tabwalk.moc"
