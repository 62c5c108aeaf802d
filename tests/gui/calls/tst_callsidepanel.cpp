#include "base/context/contextmodel.h"
#include "base/objects/conferencecall.h"
#include "base/objects/conferencecallparticipant.h"
#include "base/objects/cvanonymouschat.h"
#include "base/objects/cvuser.h"
#include "gui/calls/callchatpanel.h"
#include "gui/calls/callcontrolpanel.h"
#include "gui/calls/callpanelbutton.h"
#include "gui/calls/callparticipantslist.h"
#include "gui/calls/callwidget.h"
#include "gui/delegates/callparticipantdelegate.h"
#include "gui/history/historytitlebar.h"
#include "gui/history/historyview.h"
#include "gui/medical/medicalpanel.h"
#include "gui/screens/callscreen.h"
#include "gui/screens/callsidepanel.h"
#include "gui/screens/uifacade.h"
#include "gui/widgets/animationmanager.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/listview.h"
#include "gui/widgets/splitter.h"
#include "models/modelconferenceparticipants.h"
#include "tests/base/api/apirig.h"
#include "tests/base/support/schemaparticipants.h"
#include "tests/gui/animationclock.h"
#include "tests/gui/calls/surfacecallsmanager.h"
#include "tests/gui/widgetfixture.h"
#include "tests/models/conversations.h"
#include "tl/generated/anonymous.h"

#include <QDir>
#include <QListView>
#include <QScreen>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QtTest>

#include <optional>

using cvd::CallGuiMode;
using cvd::base::CallParticipantId;
using cvd::base::PeerId;
using cvd::calls::CallEntity;
using cvd::gui::CallScreen;
using cvd::gui::CallSidePanel;
using cvd::gui::UiFacade;
using P = cvd::base::ConferenceCallParticipant;
using B = cvd::gui::CallControlPanel;

namespace {

constexpr qint32 Org = ApiRig::ActiveId;
constexpr qint64 AnonymousId = 0x100000010LL;
const PeerId Bob(PeerId::User, 5);
const PeerId Chat(PeerId::Chat, 2);
const PeerId Visit(PeerId::AnonymousChat, AnonymousId);
constexpr int ChatWidth = (280 + 400) / 2;

tl::Ptr<tl::anonymous::TL_anonymousChatGroupPrivate> anonymousChat()
{
    auto chat = tl::Ptr<tl::anonymous::TL_anonymousChatGroupPrivate>::create();
    chat->id = AnonymousId;
    chat->title = "visit";
    chat->version = 1;
    chat->role = tl::Ptr<tl::TL_roleAdmin>::create();
    chat->state = tl::Ptr<tl::anonymous::TL_anonymousChatStateNormal>::create();
    chat->token = "tok";
    chat->regularWritePolicy = tl::Ptr<tl::messages::TL_writePolicyAlwaysAllowed>::create();
    return chat;
}

} // namespace

// The call screen's side panel: its two columns sliding open and closed with the panel and the
// main window, the medical console made when it first opens with the call's visit, and the call
// screen's toggles and close buttons, with the control row's slots that open them.
class TestCallSidePanel : public QObject
{
    Q_OBJECT

private:
    ApiRig m_rig;
    std::unique_ptr<AnimationClock> m_clock;
    std::unique_ptr<SurfaceCallsManager> m_calls;
    std::unique_ptr<CallScreen> m_screen;
    std::unique_ptr<QWidget> m_window;
    cvd::base::ConferenceCall* m_conference = nullptr;

    cvd::base::ContextModel* model() { return m_rig.active()->model(); }

    void oneToOne()
    {
        m_calls->setCall(Org, Bob, 1, cvd::CallStates::ACTIVE);
        m_calls->record().setMultiparty(false);
        m_calls->record().setFlag(0xffffffff, false);
        m_calls->record().setFlag(CallEntity::Incoming | CallEntity::Accepted, true);
    }

    void conference(const PeerId& peer)
    {
        m_conference = model()->addConferenceCall(peer, 99, CallParticipantId::forUser(10),
                                                  cvd::base::ConferenceCallType(0, true, true));
        for (int i = 0; i < 3; ++i) {
            conversations::user(model(), 10 + i, QStringLiteral("User %1").arg(10 + i));
            m_conference->addParticipant(schemaParticipant(10 + i, P::IsConnected));
        }
        m_calls->setCall(Org, peer, 99, cvd::CallStates::ACTIVE);
        m_calls->record().setMultiparty(true);
        cvd::base::ConferenceCallParams params;
        params.type = cvd::base::ConferenceCallType(0, true, true);
        m_calls->record().setConferenceParams(params);
        m_calls->record().setFlag(0xffffffff, false);
        m_calls->record().setFlag(CallEntity::Accepted, true);
    }

    void setVisit(const QString& visitId)
    {
        model()->anonymousChat(AnonymousId)->setMetadata({{QStringLiteral("visitId"), visitId}});
    }

    CallScreen* screen()
    {
        UiFacade::instance()->setCallGuiMode(CallGuiMode::Screen);
        m_screen = std::make_unique<CallScreen>(nullptr, m_rig.active());
        m_screen->resize(1200, 700);
        m_screen->show();
        return m_screen.get();
    }

    CallSidePanel* panel() const { return m_screen->sidePanel(); }
    cvd::gui::MedicalPanel* medical() const
    {
        return qobject_cast<cvd::gui::MedicalPanel*>(panel()->medicalPanel());
    }
    cvd::gui::IconButton* slot(int id) const
    {
        return m_screen->callWidget()->controlPanel()->button(id)->iconButton();
    }

    void slide()
    {
        m_clock->tick(1);
        m_clock->tick(400);
    }

private slots:
    void initTestCase()
    {
        widgetfixture::loadStyle();
        QVERIFY(m_rig.start());
        conversations::user(model(), 5, QStringLiteral("Bob"));
        auto self = tl::Ptr<tl::TL_userSelf>::create();
        self->id = 1;
        self->status = tl::Ptr<tl::TL_userStatusEmpty>::create();
        self->photo = tl::Ptr<tl::TL_photoEmpty>::create();
        model()->addUser(self, true);
        QVERIFY(model()->selfUser() != nullptr);
        QVERIFY(model()->addAnonymousChat(anonymousChat()) != nullptr);
        cvd::gui::AbstractMedicalPanel::setMaker([](QWidget* parent, CallScreen* callScreen) {
            return new cvd::gui::MedicalPanel(parent, callScreen);
        });
    }

    void cleanupTestCase()
    {
        cvd::gui::AbstractMedicalPanel::setMaker({});
        m_rig.stop();
        QDir(QDir::home().filePath(QStringLiteral(".pki"))).removeRecursively();
    }

    void init()
    {
        m_clock = std::make_unique<AnimationClock>();
        m_calls = std::make_unique<SurfaceCallsManager>();
        setVisit(QStringLiteral("V-17"));
        model()->selfUser()->setAccountType(0);
    }

    void cleanup()
    {
        m_screen.reset();
        UiFacade::instance()->setMainWindow(nullptr);
        m_window.reset();
        if (m_conference != nullptr) {
            model()->removeConferenceCall(m_conference->peerId());
            m_conference = nullptr;
        }
        UiFacade::instance()->setCallGuiMode(CallGuiMode::Hidden);
        m_calls.reset();
        cvd::AnimationManager::instance()->stopAll();
        m_clock.reset();
    }

    void windowFollowsSlide_data()
    {
        QTest::addColumn<bool>("maximized");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("grown");

        const int screenRight = QGuiApplication::primaryScreen()->geometry().right() + 1;
        QTest::newRow("room to grow") << false << 0 << 300 + ChatWidth;
        QTest::newRow("stops at the screen's edge") << false << screenRight - 400 << 400;
        QTest::newRow("maximized") << true << 0 << 300;
    }

    // A slide moves the panel's width with the column and the main window's by the same amount,
    // never past the screen's right edge and not at all while maximized; closing gives it back.
    void windowFollowsSlide()
    {
        QFETCH(bool, maximized);
        QFETCH(int, x);
        QFETCH(int, grown);

        m_window = std::make_unique<QWidget>();
        m_window->setGeometry(x, 0, 300, 200);
        if (maximized) {
            m_window->setWindowState(Qt::WindowMaximized);
        }
        UiFacade::instance()->setMainWindow(m_window.get());
        const int maximizedWidth = m_window->width();
        screen();
        QSignalSpy finished(panel(), &CallSidePanel::animationFinished);
        panel()->setParticipantsVisible(true, true);
        QVERIFY(panel()->isVisible());
        QVERIFY(panel()->isAnimating());
        m_clock->tick(1);
        m_clock->tick(150);
        // Half way in time the column shows sqrt(1 - 1/8) of itself.
        const int shown = panel()->width();
        QVERIFY2(qAbs(shown - int(ChatWidth * 0.935f)) <= 2, qPrintable(QString::number(shown)));
        QCOMPARE(panel()->chatPanel()->x(), shown - ChatWidth);
        QVERIFY(finished.isEmpty());
        m_clock->tick(400);
        QCOMPARE(finished.count(), 1);
        QVERIFY(!panel()->isAnimating());
        QVERIFY(panel()->isChatColumnOpen());
        QVERIFY(panel()->isParticipantsVisible());
        QVERIFY(!panel()->isChatVisible());
        // The call screen's splitter takes over at the width the slide ended with.
        QVERIFY2(qAbs(panel()->width() - ChatWidth) <= 1, qPrintable(QString::number(panel()->width())));
        QCOMPARE(panel()->chatPanel()->geometry(), panel()->rect());
        QCOMPARE(m_window->width(), maximized ? maximizedWidth : grown);

        // Closed, the column takes back what its slide added, no more and no less.
        panel()->setParticipantsVisible(false, true);
        slide();
        QVERIFY(!panel()->isVisible());
        QCOMPARE(m_window->width(), maximized ? maximizedWidth : 300);
        // Open again, the column has the width it had: the splitter's rounding lets it creep by
        // no pixel from one opening to the next.
        panel()->setParticipantsVisible(true, true);
        slide();
        QCOMPARE(m_window->width(), maximized ? maximizedWidth : grown);

        // The call's end, or its trip to full screen, gives the width back, and again after
        // each trip: the window never grows from one call screen to the next.
        panel()->clear();
        QCOMPARE(m_window->width(), maximized ? maximizedWidth : 300);
        panel()->setParticipantsVisible(true, true);
        slide();
        QVERIFY(qAbs(m_window->width() - (maximized ? maximizedWidth : grown)) <= 1);
        panel()->clear();
        QCOMPARE(m_window->width(), maximized ? maximizedWidth : 300);
    }

    // A slide turned back midway goes on from where it is, and closing the last column hides
    // the panel once it settles.
    void reversedSlide()
    {
        screen();
        panel()->setChatColumnOpen(true, true);
        m_clock->tick(1);
        m_clock->tick(100);
        const int midway = panel()->width();
        QVERIFY(midway > 0 && midway < ChatWidth);
        panel()->setChatColumnOpen(false, true);
        m_clock->tick(1);
        QCOMPARE(panel()->width(), midway);
        m_clock->tick(50);
        QVERIFY(panel()->width() < midway);
        QVERIFY(panel()->isVisible());
        m_clock->tick(400);
        QVERIFY(!panel()->isChatColumnOpen());
        QVERIFY(!panel()->isVisible());
        QCOMPARE(panel()->width(), 0);
    }

    // The second column switches between its pages in place; the medical console is made when
    // it first opens, with the visit of the call's anonymous chat.
    void secondColumnPages()
    {
        setVisit(QStringLiteral("V-17"));
        conference(Visit);
        screen();
        panel()->setConferenceCall(m_conference);
        QVERIFY(panel()->medicalPanel() == nullptr);
        panel()->setSecondColumnMode(CallSidePanel::ParticipantsColumn, false);
        QCOMPARE(panel()->stack()->currentWidget(), panel()->participantsList());
        const int width = panel()->width();
        QVERIFY2(width >= 300 && width <= 500, qPrintable(QString::number(width)));
        QCOMPARE(panel()->participantsList()->listView()->model()->rowCount(), 3);
        QVERIFY(panel()->medicalPanel() == nullptr);

        QSignalSpy animated(panel(), &CallSidePanel::animated);
        panel()->setSecondColumnMode(CallSidePanel::MedicalColumn, true);
        QVERIFY(!panel()->isAnimating());
        QCOMPARE(animated.count(), 0);
        QVERIFY(medical() != nullptr);
        QCOMPARE(panel()->stack()->currentWidget(), medical());
        QCOMPARE(panel()->width(), width);
        QCOMPARE(medical()->visitId(), QStringLiteral("V-17"));
        QVERIFY(!medical()->sectionsVisible());

        // Both columns: the splitter divides them.
        panel()->setChatColumnOpen(true, false);
        QVERIFY(panel()->splitter()->isVisible());
        QCOMPARE(panel()->chatPanel()->width() + panel()->stack()->width(), panel()->width());
    }

    // The participants' rows draw their icons in the style of the call's current type, also after
    // the type changes while the list shows it.
    void rowIconsFollowTheCallType()
    {
        using Type = cvd::base::ConferenceCallType;
        conference(Chat);
        m_conference->participant(CallParticipantId::forUser(10))->setFlag(P::IsAllowedToSpeak, true);
        screen();
        panel()->setConferenceCall(m_conference);
        panel()->setSecondColumnMode(CallSidePanel::ParticipantsColumn, false);
        cvd::gui::ListView* view = panel()->participantsList()->listView();
        auto* delegate = qobject_cast<cvd::gui::CallParticipantDelegate*>(view->itemDelegate());
        QVERIFY(delegate != nullptr);
        const auto iconsOf = [view, delegate](qint64 user) -> std::optional<QList<cvd::gui::IconSlot>> {
            for (int row = 0; row < view->model()->rowCount(); ++row) {
                const QModelIndex index = view->model()->index(row, 0);
                const auto* p = static_cast<P*>(
                    index.data(cvd::ModelConferenceParticipants::ParticipantRole).value<void*>());
                if (p != nullptr && p->id() == CallParticipantId::forUser(user)) {
                    return delegate->stateIcons(index);
                }
            }
            return std::nullopt;
        };
        // Open: the camera state (off). Moderated: the right to speak (the speaker may speak, none).
        const QList<cvd::gui::IconSlot> open{cvd::gui::IconSlot::ParticipantVideoOff};
        QCOMPARE(iconsOf(10), open);
        QCOMPARE(iconsOf(11), open);

        m_conference->setType(Type(Type::Moderated, true, false));
        QCOMPARE(iconsOf(10), QList<cvd::gui::IconSlot>{cvd::gui::IconSlot::ParticipantSpeaker});
        QCOMPARE(iconsOf(11), QList<cvd::gui::IconSlot>{});

        m_conference->setType(Type(Type::Democracy, true, true));
        QCOMPARE(iconsOf(10), open);
        QCOMPARE(iconsOf(11), open);
    }

    void visitOfTheCall_data()
    {
        QTest::addColumn<bool>("anonymous");
        QTest::addColumn<qint32>("accountType");
        QTest::addColumn<QString>("visitId");
        QTest::addColumn<bool>("sections");

        QTest::newRow("visit, business account") << true << 1 << "V-17" << true;
        QTest::newRow("visit, personal account") << true << 0 << "V-17" << false;
        QTest::newRow("group chat") << false << 1 << "" << true;
    }

    // The console gets the call's visit, its section buttons for business accounts, a new visit
    // when the chat's metadata changes, and none once the panel is cleared.
    void visitOfTheCall()
    {
        QFETCH(bool, anonymous);
        QFETCH(qint32, accountType);
        QFETCH(QString, visitId);
        QFETCH(bool, sections);

        model()->selfUser()->setAccountType(accountType);
        conference(anonymous ? Visit : Chat);
        screen();
        panel()->setSecondColumnMode(CallSidePanel::MedicalColumn, false);
        panel()->setConferenceCall(m_conference);
        QCOMPARE(medical()->visitId(), visitId);
        QCOMPARE(medical()->sectionsVisible(), sections);

        setVisit(QStringLiteral("V-18"));
        panel()->onPeerUpdated(m_conference->peer(), 0x10);
        QCOMPARE(medical()->visitId(), visitId);
        panel()->onPeerUpdated(m_conference->peer(), 0x200000);
        QCOMPARE(medical()->visitId(), anonymous ? QStringLiteral("V-18") : QString());

        panel()->clear();
        QCOMPARE(medical()->visitId(), QString());
        QVERIFY(!panel()->isVisible());
    }

    void slotsOfTheControlRow_data()
    {
        QTest::addColumn<bool>("multiparty");
        QTest::addColumn<bool>("anonymous");
        QTest::addColumn<bool>("console");
        QTest::addColumn<QList<int>>("shown");

        QTest::newRow("one-to-one") << false << false << true << QList<int>{B::Chat};
        QTest::newRow("conference") << true << false << true << QList<int>{B::Chat, B::Participants};
        QTest::newRow("visit") << true << true << true << QList<int>{B::Chat, B::DrConsole, B::Participants};
        QTest::newRow("visit, no console in the program")
            << true << true << false << QList<int>{B::Chat, B::Participants};
    }

    // Chat shows once a call is accepted, Participants for conferences, Dr. Console for the
    // conference of a visit where the program has the console.
    void slotsOfTheControlRow()
    {
        QFETCH(bool, multiparty);
        QFETCH(bool, anonymous);
        QFETCH(bool, console);
        QFETCH(QList<int>, shown);

        if (!console) {
            cvd::gui::AbstractMedicalPanel::setMaker({});
        }
        if (multiparty) {
            conference(anonymous ? Visit : Chat);
        } else {
            oneToOne();
        }
        screen()->activate();
        QList<int> sidePanelSlots;
        for (int id : {B::Chat, B::DrConsole, B::Participants}) {
            if (m_screen->callWidget()->controlPanel()->isButtonShown(id)) {
                sidePanelSlots.append(id);
            }
        }
        cvd::gui::AbstractMedicalPanel::setMaker([](QWidget* parent, CallScreen* callScreen) {
            return new cvd::gui::MedicalPanel(parent, callScreen);
        });
        QCOMPARE(sidePanelSlots, shown);
    }

    // A one-to-one call opens without the panel, a conference with its participants; the
    // toggles and the close buttons open and close the columns and keep the toggles checked.
    void callScreenToggles()
    {
        oneToOne();
        screen()->activate();
        QCOMPARE(m_screen->mode(), int(CallScreen::Call));
        QVERIFY(!panel()->isVisible());
        QCOMPARE(m_screen->callWidget()->geometry(), m_screen->rect());
        m_screen.reset();

        conference(Visit);
        screen()->activate();
        QVERIFY(panel()->isVisible());
        QVERIFY(panel()->isParticipantsVisible());
        QCOMPARE(m_screen->state(), int(CallScreen::ChatColumnOpenState));
        slide();
        QVERIFY(slot(B::Participants)->isChecked());
        QVERIFY(m_screen->splitter()->isVisible());

        QTest::mouseClick(slot(B::Chat), Qt::LeftButton);
        QVERIFY(panel()->isChatVisible());
        QVERIFY(slot(B::Chat)->isChecked());
        QCOMPARE(panel()->chatPanel()->historyView()->peer(), m_conference->peer());
        // Both share the column: the participants above, the chat below the handle, half each.
        cvd::gui::CallChatPanel* column = panel()->chatPanel();
        QVERIFY(!column->splitter()->isHidden());
        QCOMPARE(column->participantsList()->geometry().top(), 0);
        QCOMPARE(column->participantsList()->height(), column->splitter()->firstLength());
        QVERIFY(qAbs(column->splitter()->firstLength() - column->height() / 2) <= 1 ||
                column->height() < 500);
        QVERIFY(column->historyView()->y() >= column->participantsList()->geometry().bottom());

        // Dr. Console opens the second column beside the chat, its close button unchecks it.
        QTest::mouseClick(slot(B::DrConsole), Qt::LeftButton);
        QCOMPARE(panel()->secondColumnMode(), int(CallSidePanel::MedicalColumn));
        QVERIFY(slot(B::DrConsole)->isChecked());
        slide();
        QCOMPARE(m_screen->callWidget()->width() + panel()->width(), m_screen->width());
        const QString path = QDir::temp().filePath(QStringLiteral("tst_callsidepanel.png"));
        QVERIFY(m_screen->grab().save(path));
        qInfo("screenshot: %s", qPrintable(path));
        QTest::mouseClick(medical()->closeButton(), Qt::LeftButton);
        QVERIFY(!slot(B::DrConsole)->isChecked());
        slide();
        QVERIFY(!panel()->hasSecondColumn());

        QTest::mouseClick(panel()->chatPanel()->historyCloseButton(), Qt::LeftButton);
        QVERIFY(!slot(B::Chat)->isChecked());
        QVERIFY(!panel()->isChatVisible());
        QVERIFY(column->splitter()->isHidden());
        QCOMPARE(column->participantsList()->geometry(), column->rect());
        QTest::mouseClick(panel()->chatPanel()->participantsList()->closeButton(), Qt::LeftButton);
        QVERIFY(!slot(B::Participants)->isChecked());
        slide();
        QVERIFY(!panel()->isVisible());
        QCOMPARE(m_screen->callWidget()->geometry(), m_screen->rect());
        QCOMPARE(m_screen->state(), 0);
    }

    // The chat view's title bar brings the chat's one close button; the panel's own header stays
    // away, and the bar's button closes the chat like the header's did.
    void chatTitleBarCloses()
    {
        cvd::gui::HistoryView::setTitleBarFactory([](cvd::gui::HistoryView* view) {
            return new cvd::gui::HistoryTitleBar(view, view->context(), true,
                                                 [view] { return view->history(); });
        });
        oneToOne();
        screen()->activate();
        cvd::gui::HistoryView::setTitleBarFactory({});
        cvd::gui::CallChatPanel* chat = panel()->chatPanel();
        QCOMPARE(chat->historyView()->callScreen(), m_screen.get());
        QVERIFY(!chat->hasOwnHeader());
        QTest::mouseClick(slot(B::Chat), Qt::LeftButton);
        slide();
        QVERIFY(panel()->isChatVisible());
        auto* bar = qobject_cast<cvd::gui::HistoryTitleBar*>(chat->historyView()->titleBar());
        QVERIFY(bar != nullptr);
        QVERIFY(bar->isVisible());
        QVERIFY(!chat->historyCloseButton()->isVisible());
        QCOMPARE(bar->geometry().top(), 0);
        QList<cvd::gui::IconButton*> shownCloses;
        for (auto* button : chat->findChildren<cvd::gui::IconButton*>()) {
            if (button->isVisible() && button->accessibleName().contains(QStringLiteral("Close"))) {
                shownCloses.append(button);
            }
        }
        QCOMPARE(shownCloses.size(), 1);

        QTest::mouseClick(bar->button(cvd::gui::HistoryTitleBar::Close), Qt::LeftButton);
        QVERIFY(!slot(B::Chat)->isChecked());
        QVERIFY(!panel()->isChatVisible());
        slide();
        QVERIFY(!panel()->isVisible());
    }
};

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    TestCallSidePanel test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_callsidepanel.moc"
