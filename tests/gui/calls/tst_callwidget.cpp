/*
 * Builds a call widget over a calls manager that logs what it is asked to do, and checks both
 * sides: what the control row, dialogs and status lines show, and which requests reach the
 * manager. A test first sets up the call with `oneToOne` or `conference`, then makes the widget
 * with `widget`, then clicks or changes the call and reads the logs. The manager and the widget
 * are made anew for each test, while the rig's context model and the interface facade live on
 * through the whole run. Users and chats that one test adds are therefore still there in the next,
 * so the order of tests and rows can matter.
 */
#include "base/objects/conferencecall.h"
#include "base/objects/conferencecallparticipant.h"
#include "gui/calls/callcontrolpanel.h"
#include "gui/calls/calldropdialog.h"
#include "gui/calls/callpanelbutton.h"
#include "gui/calls/callrecordingsurface.h"
#include "gui/calls/callvideosurface.h"
#include "gui/calls/callwidget.h"
#include "gui/calls/callwindow.h"
#include "gui/calls/conferenceparticipantsdialog.h"
#include "gui/calls/dialogs/callssettingscontent.h"
#include "gui/calls/dialogs/callssettingsdialog.h"
#include "gui/calls/dialogs/screensharingdialog.h"
#include "gui/calls/dialogs/screensharingdialogcontent.h"
#include "gui/calls/dialogs/upgradecalldialog.h"
#include "gui/calls/participanttile.h"
#include "gui/screens/uifacade.h"
#include "gui/screens/userslist.h"
#include "gui/widgets/animationmanager.h"
#include "gui/widgets/dialogholder.h"
#include "gui/widgets/flatbutton.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/listview.h"
#include "gui/widgets/menutoolbox.h"
#include "gui/widgets/messagebox.h"
#include "mmedia/callrecord/callsrecorder.h"
#include "mmedia/callrecord/callsrecorderworker.h"
#include "mmedia/callrecord/callsvideocombiner.h"
#include "tests/base/api/apirig.h"
#include "tests/base/support/schemaparticipants.h"
#include "tests/gui/calls/surfacecallsmanager.h"
#include "tests/gui/widgetfixture.h"
#include "tests/models/conversations.h"

#include <QAccessible>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using cvd::CallGuiMode;
using cvd::base::CallParticipantId;
using cvd::base::PeerId;
using cvd::calls::CallEntity;
using cvd::gui::CallControlPanel;
using cvd::gui::CallWidget;
using cvd::gui::ConferenceParticipantsDialog;
using cvd::gui::UiFacade;
using P = cvd::base::ConferenceCallParticipant;
using B = CallControlPanel;

namespace {

// Passed as the organization in every `setCall` here; it is the rig's active context, the one
// `model()` reads from.
constexpr qint32 Org = ApiRig::ActiveId;
// The other party of the one-to-one calls. `initTestCase` registers this user once, so a test that
// empties the context has to add it again.
const PeerId Bob(PeerId::User, 5);
// The conferences belong to this chat, but it is not registered as a peer by `conference`. Only
// `sharingStripSpeaker` adds it, and one of its rows needs it to be unknown.
const PeerId Chat(PeerId::Chat, 2);

} // namespace

// The call widget with its control row: the slots shown per kind of call and mode, the
// overflow menu, the status lines, recording, the broadcast badges, dropping a call and the
// announced conference invitation.
class TestCallWidget : public QObject
{
    Q_OBJECT

private:
    // Started once and shared by all tests, so its model collects the users they add.
    ApiRig m_rig;
    // Keeps two logs: `requests` holds the recording and screen sharing entries, `calls` the
    // others, such as drop, mute all, join and upgrade. Both start empty in each test because
    // `init` makes a new manager.
    std::unique_ptr<SurfaceCallsManager> m_calls;
    // The widget under test, owned here. It stays empty in tests that never call `widget`, and
    // some tests destroy it before `cleanup` does.
    std::unique_ptr<CallWidget> m_widget;
    // Borrowed from the model, which adds and removes it. Non-null tells `cleanup` that there is a
    // conference to remove, so a test that replaces the conference must store the new one here.
    cvd::base::ConferenceCall* m_conference = nullptr;

    cvd::base::ContextModel* model() { return m_rig.active()->model(); }

    // Sets up call 1 with Bob. It has to run before `widget`, so that the widget finds the call
    // when it is initialized.
    void oneToOne(quint32 flags, cvd::CallStates state)
    {
        m_calls->setCall(Org, Bob, 1, state);
        m_calls->record().setMultiparty(false);
        // Clearing all 32 bits first makes the flags exactly the ones given, whatever `setCall`
        // left there. With `flags` 0 the second line adds nothing and the call ends up with no
        // flag at all.
        m_calls->record().setFlag(0xffffffff, false);
        m_calls->record().setFlag(flags, true);
    }

    // Sets up conference 99 in both places the interface reads: the model's conference object and
    // the call record of the manager. The participants are users from 10 up, so 3 gives 10, 11 and
    // 12. The user's own entry is not among them, and a test that needs it adds it. With
    // `createdBySelf` false the creator is user 10.
    void conference(int kind, int participants, quint32 flags, bool createdBySelf)
    {
        const qint64 self = model()->selfId();
        m_conference =
            model()->addConferenceCall(Chat, 99, CallParticipantId::forUser(createdBySelf ? self : 10),
                                       cvd::base::ConferenceCallType(kind, true, true));
        // Each participant is registered as a user too, which gives the names such as "User 10"
        // that the tiles show. With `participants` 0 the loop adds nobody and the test chooses the
        // participants' flags itself.
        for (int i = 0; i < participants; ++i) {
            conversations::user(model(), 10 + i, QStringLiteral("User %1").arg(10 + i));
            m_conference->addParticipant(schemaParticipant(10 + i, P::IsConnected | P::IsVideoPublished));
        }
        // The id 99 is the same as that of the conference added above; the two have to agree for
        // the call to be this conference.
        m_calls->setCall(Org, Chat, 99, cvd::CallStates::ACTIVE);
        m_calls->record().setMultiparty(true);
        cvd::base::ConferenceCallParams params;
        params.type = cvd::base::ConferenceCallType(kind, true, true);
        // The record carries the conference type separately from the model's object. Both get the
        // same kind here, and a test that changes the type has to change both.
        m_calls->record().setConferenceParams(params);
        // As in `oneToOne`, the flags are wiped first so that only the given ones are set.
        m_calls->record().setFlag(0xffffffff, false);
        m_calls->record().setFlag(flags, true);
    }

    // Makes, sizes, initializes and shows the widget for the call set up before. Calling it again
    // replaces the widget: the new one is built before the old one is destroyed, and pointers into
    // the old row are dead afterwards.
    CallWidget* widget(CallGuiMode mode, QSize size = QSize(1200, 700))
    {
        // The facade is told only Dialog or Screen. A SharingStrip widget is therefore made
        // directly while the facade stays at Screen, so no call window of the facade's own is
        // asked for.
        UiFacade::instance()->setCallGuiMode(mode == CallGuiMode::Dialog ? CallGuiMode::Dialog
                                                                         : CallGuiMode::Screen);
        m_widget = std::make_unique<CallWidget>(nullptr, mode, QSize(120, 120));
        m_widget->resize(size);
        m_widget->initialize();
        m_widget->show();
        return m_widget.get();
    }

    // Collects the shown slots by rising id, so an expected list must be written in the order of
    // the ids, not in the order a test thinks of them. It needs a widget made by `widget`.
    QList<int> shownSlots() const
    {
        QList<int> ids;
        for (int id = 0; id < B::ButtonCount; ++id) {
            if (m_widget->controlPanel()->isButtonShown(id)) {
                ids.append(id);
            }
        }
        return ids;
    }

private slots:
    // Runs once before all tests. The style comes before any widget is made, since slot widths and
    // layouts are measured in the tests.
    void initTestCase()
    {
        widgetfixture::loadStyle();
        QVERIFY(m_rig.start());
        conversations::user(model(), 5, QStringLiteral("Bob"));
    }

    void cleanupTestCase() { m_rig.stop(); }

    // A new manager for each test and each data row, so no logged request or recording state
    // carries over.
    void init() { m_calls = std::make_unique<SurfaceCallsManager>(); }

    // Runs after each test, also after one that stopped at a failed check, so the shared model and
    // facade are brought back to a known state here and not at the end of the tests.
    void cleanup()
    {
        // The widget goes first, while the conference, the call record and the manager it shows
        // still exist.
        m_widget.reset();
        // Removal goes by the chat, so it also works when a test has put another conference in the
        // place of the first.
        if (m_conference != nullptr) {
            model()->removeConferenceCall(Chat);
            m_conference = nullptr;
        }
        // The facade outlives the test; an invitation or call mode left in it would show up in the
        // next one.
        UiFacade::instance()->closeConferenceInvitation();
        UiFacade::instance()->setCallGuiMode(CallGuiMode::Hidden);
        m_calls.reset();
        cvd::AnimationManager::instance()->stopAll();
    }

    // Each row gives a mode, a kind of call, its flags and state, and the slots expected for them
    // by rising id. The state is stored as an `int` and cast back in the test.
    void visibleSlots_data()
    {
        QTest::addColumn<CallGuiMode>("mode");
        QTest::addColumn<bool>("multiparty");
        QTest::addColumn<quint32>("flags");
        QTest::addColumn<int>("state");
        QTest::addColumn<QList<int>>("shown");
        // The flag value 0 means neither incoming nor accepted, which is an outgoing call nobody
        // has answered. Set against the next row it shows that Record waits for the active state.
        QTest::newRow("outgoing, connecting")
            << CallGuiMode::Screen << false << quint32(0) << int(cvd::CallStates::CONNECTING)
            << QList<int>{B::Microphone, B::EndCall};
        QTest::newRow("outgoing, active")
            << CallGuiMode::Screen << false << quint32(0) << int(cvd::CallStates::ACTIVE)
            << QList<int>{B::Record, B::Microphone, B::EndCall};
        // The only row that offers Accept, and the only one with the compact layout: a dialog for
        // an incoming call not yet accepted.
        QTest::newRow("incoming, ringing, dialog")
            << CallGuiMode::Dialog << false << quint32(CallEntity::Incoming)
            << int(cvd::CallStates::CONNECTING) << QList<int>{B::Microphone, B::Accept, B::EndCall};
        // The full row of a one-to-one call. It has Add users where the conference below has
        // Participants.
        QTest::newRow("accepted, active")
            << CallGuiMode::Screen << false << quint32(CallEntity::Incoming | CallEntity::Accepted)
            << int(cvd::CallStates::ACTIVE)
            << QList<int>{B::Back,       B::Settings, B::FullScreen, B::Screencast, B::Record,
                          B::Microphone, B::AddUsers, B::Chat,       B::EndCall};
        QTest::newRow("conference, active")
            << CallGuiMode::Screen << true << quint32(CallEntity::Accepted) << int(cvd::CallStates::ACTIVE)
            << QList<int>{B::Back,       B::Settings, B::FullScreen,   B::Screencast, B::Record,
                          B::Microphone, B::Chat,     B::Participants, B::EndCall};
        // The same conference call as above, with only the mode changed, so the shorter list is
        // due to the strip alone.
        QTest::newRow("conference, sharing strip")
            << CallGuiMode::SharingStrip << true << quint32(CallEntity::Accepted)
            << int(cvd::CallStates::ACTIVE) << QList<int>{B::Back, B::Screencast, B::Microphone, B::EndCall};
    }

    // Which slots the control row shows for each kind of call and mode.
    void visibleSlots()
    {
        QFETCH(CallGuiMode, mode);
        QFETCH(bool, multiparty);
        QFETCH(quint32, flags);
        QFETCH(int, state);
        QFETCH(QList<int>, shown);
        // The conference is a Democracy one with three others. Its kind matters for the expected
        // list: the Mute all slot comes with the Moderated kind, as `muteAll` shows.
        if (multiparty) {
            conference(cvd::base::ConferenceCallType::Democracy, 3, flags, true);
        } else {
            oneToOne(flags, cvd::CallStates(state));
        }
        // `conference` always starts the call as active, so the row's state is applied here for
        // both branches, before the widget is made and reads it.
        m_calls->setCallState(cvd::CallStates(state));
        widget(mode);
        QCOMPARE(shownSlots(), shown);
        CallControlPanel* panel = m_widget->controlPanel();
        if (!(flags & CallEntity::Accepted)) {
            // Not accepted: joined slots, right-aligned, rounded at the ends.
            QCOMPARE(panel->spacing(), 0);
            // The joined slots form one bar: its left end is the first shown slot, Microphone
            // while connecting and Record once active, and its right end is End call.
            QVERIFY(panel->button(shown.first())->iconButton()->options() &
                    cvd::gui::IconButton::RoundLeftCorners);
            QVERIFY(panel->button(B::EndCall)->iconButton()->options() &
                    cvd::gui::IconButton::RoundRightCorners);
        }
        // All three conditions are needed. An accepted call in a dialog, or an unaccepted outgoing
        // one, keeps the ordinary layout.
        QCOMPARE(panel->isCompactLayout(), mode == CallGuiMode::Dialog && (flags & CallEntity::Incoming) &&
                                               !(flags & CallEntity::Accepted));
        // In a conference the others can go on without the user, so the slot speaks of leaving.
        QCOMPARE(panel->button(B::EndCall)->text(),
                 multiparty ? QStringLiteral("Leave call") : QStringLiteral("End call"));
        if (shown.contains(B::Accept)) {
            // The reader hears what it accepts; the slot reads "Accept".
            QCOMPARE(panel->button(B::Accept)->currentText(), QStringLiteral("Accept"));
            QCOMPARE(QAccessible::queryAccessibleInterface(panel->button(B::Accept)->iconButton())
                         ->text(QAccessible::Name),
                     QStringLiteral("Accept call"));
        }
        // The row's name becomes the file name with spaces turned into underscores and commas
        // dropped: "incoming, ringing, dialog" is saved as "widget-incoming_ringing_dialog".
        widgetfixture::saveScreenshot(
            m_widget->grab().toImage(),
            QStringLiteral("widget-%1").arg(QTest::currentDataTag()).replace(' ', '_').replace(',', ""));
    }

    // Slots that do not fit move into More from the left; a choice in the menu acts like the
    // slot without changing its checked state.
    void overflow()
    {
        // An accepted active call has the longest one-to-one row, nine slots, which makes it the
        // one to squeeze. The muted flag is there for the check of the microphone's text below.
        oneToOne(CallEntity::Incoming | CallEntity::Accepted | CallEntity::MicrophoneMuted,
                 cvd::CallStates::ACTIVE);
        widget(CallGuiMode::Screen, QSize(600, 500));
        CallControlPanel* panel = m_widget->controlPanel();
        // The room of the Chat and Add users slots on top of the widths below.
        const int slot = panel->button(B::Chat)->width() + panel->spacing();
        // The extra width is measured from a real slot, so the limits hold whatever width the
        // style gives it. No event loop runs between this and the checks, so the row has to lay
        // itself out within the resize.
        m_widget->resize(600 + 2 * slot, 500);
        QVERIFY(panel->isButtonShown(B::Chat));
        QVERIFY(panel->isButtonShown(B::More));
        QVERIFY(panel->isButtonOverflowed(B::Back));
        QVERIFY(panel->isButtonOverflowed(B::Settings));
        QVERIFY(panel->isButtonOverflowed(B::FullScreen));
        // 300 px, the avatar's 64 px and half a slot stay free: Screencast goes too, Record stays.
        QVERIFY(panel->isButtonOverflowed(B::Screencast));
        QVERIFY(!panel->isButtonOverflowed(B::Record));
        // More takes the place at the left edge of the slots that stay, in front of Record, the
        // first of them.
        QVERIFY(panel->button(B::More)->x() < panel->button(B::Record)->x());
        QCOMPARE(panel->button(B::Microphone)->currentText(), QStringLiteral("Unmute mic"));

        QTest::mouseClick(panel->button(B::More)->iconButton(), Qt::LeftButton);
        QVERIFY(panel->moreMenu()->isVisible());
        QSignalSpy back(panel, &CallControlPanel::backClicked);
        // The menu's signal is emitted by hand instead of clicking an entry. The spy on the
        // panel's own signal shows that the panel passes the choice on as if the slot had been
        // clicked.
        emit panel->moreMenu()->itemSelected(B::Back);
        QCOMPARE(back.size(), 1);

        // The record slot chosen from the menu asks for a folder; none chosen leaves it unchecked.
        m_widget->resize(540 + 2 * slot, 500);
        // 60 pixels less than before is enough to push Record, the next slot from the left, into
        // the menu as well.
        QVERIFY(panel->isButtonOverflowed(B::Record));
        // The flag is needed because an unchecked slot alone would also be the result if the menu
        // entry did nothing at all.
        bool asked = false;
        panel->setFolderChooser([&asked] {
            asked = true;
            return QString();
        });
        emit panel->moreMenu()->itemSelected(B::Record);
        QVERIFY(asked);
        QVERIFY(!panel->button(B::Record)->iconButton()->isChecked());

        // With room for all slots there is nothing left to hold, and More goes away.
        m_widget->resize(1600, 700);
        QVERIFY(!panel->isButtonShown(B::More));
    }

    // The row's text and the widget's text are separate columns because they differ in one case:
    // the weak connection is short in the row and has two lines in the widget. Only that state and
    // the failure are in red.
    void statusLines_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("panelText");
        QTest::addColumn<QString>("widgetText");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("connecting") << int(cvd::CallStates::CONNECTING) << "Connecting..."
                                    << "Connecting..." << QColor(Qt::white);
        QTest::newRow("weak") << int(cvd::CallStates::RECONNECTING) << "Weak connection..."
                              << "Your connection is weak,\nplease wait while we try to fix this"
                              << QColor(243, 79, 73);
        QTest::newRow("failure") << int(cvd::CallStates::ERROR) << "Connection Failure"
                                 << "Connection Failure" << QColor(243, 79, 73);
        QTest::newRow("ended") << int(cvd::CallStates::DISCONNECTING) << "Call Ended"
                               << "Call Ended" << QColor(Qt::white);
        // The call starts as connecting, so the text expected here is the one from before the
        // change; the new state brings none of its own.
        QTest::newRow("handing over keeps the text") << int(cvd::CallStates::HANDING_OVER) << "Connecting..."
                                                     << "Connecting..." << QColor(Qt::white);
    }

    // The status line of the row and of the widget for each call state.
    void statusLines()
    {
        QFETCH(int, state);
        QFETCH(QString, panelText);
        QFETCH(QString, widgetText);
        QFETCH(QColor, colour);
        // The widget is made while the call is connecting and the state changes afterwards. So the
        // test covers the reaction to a change, where `visibleSlots` covers a state already set
        // when the widget is made.
        oneToOne(0, cvd::CallStates::CONNECTING);
        widget(CallGuiMode::Screen);
        m_calls->setCallState(cvd::CallStates(state));
        QCOMPARE(m_widget->controlPanel()->statusText(), panelText);
        QCOMPARE(m_widget->statusText(), widgetText);
        QCOMPARE(m_widget->statusColor(), colour);
    }

    // A logged start reads "record 1" and the path, which is the chosen folder with "Call records"
    // added. The refused row still expects this request: the manager is asked and declines, and
    // only then does the slot go back to unchecked.
    void recording_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<bool>("checked");
        QTest::newRow("folder chosen")
            << "/tmp/rec" << true << QStringList{"record 1 /tmp/rec/Call records"} << true;
        QTest::newRow("no folder") << QString() << true << QStringList{} << false;
        QTest::newRow("refused") << "/tmp/rec" << false << QStringList{"record 1 /tmp/rec/Call records"}
                                 << false;
    }

    // Recording asks for a folder; a cancelled choice or a refused start leaves the slot unchecked.
    void recording()
    {
        QFETCH(QString, folder);
        QFETCH(bool, accepted);
        QFETCH(QStringList, requests);
        QFETCH(bool, checked);
        oneToOne(CallEntity::Incoming | CallEntity::Accepted, cvd::CallStates::ACTIVE);
        widget(CallGuiMode::Screen);
        // Decides whether the manager agrees to start. It must be set before the click, as the
        // slot's checked state is read straight after it.
        m_calls->recordingAccepted = accepted;
        CallControlPanel* panel = m_widget->controlPanel();
        // Setting a chooser takes the place of the real folder dialog, so the click gets its
        // answer at once.
        panel->setFolderChooser([folder] { return folder; });
        QVERIFY(panel->isButtonShown(B::Record));
        QTest::mouseClick(panel->button(B::Record)->iconButton(), Qt::LeftButton);
        QCOMPARE(m_calls->requests, requests);
        QCOMPARE(panel->button(B::Record)->iconButton()->isChecked(), checked);
    }

    // -1 in `ended` stands for a call that goes on, so that the dialog is answered; otherwise it
    // is the state that ends the call with the dialog still open. In those rows `chosen` is false
    // because no recording is expected.
    void recordingWithTheFolderDialog_data()
    {
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<int>("ended");
        QTest::newRow("folder chosen") << true << -1;
        QTest::newRow("cancelled") << false << -1;
        QTest::newRow("the other side ends the call") << false << int(cvd::CallStates::DISCONNECTING);
        QTest::newRow("the call fails") << false << int(cvd::CallStates::ERROR);
    }

    // The folder dialog asks while the program goes on; its answer starts the recording or leaves
    // the slot unchecked. It goes with its call: a call that ends takes it away unanswered.
    void recordingWithTheFolderDialog()
    {
        QFETCH(bool, chosen);
        QFETCH(int, ended);
        oneToOne(CallEntity::Incoming | CallEntity::Accepted, cvd::CallStates::ACTIVE);
        widget(CallGuiMode::Screen);
        CallControlPanel* panel = m_widget->controlPanel();
        QVERIFY(panel->isButtonShown(B::Record));
        // No chooser is set here, so the real dialog opens. The click returns with the dialog
        // still up, which is only possible because it does not run a loop of its own.
        QTest::mouseClick(panel->button(B::Record)->iconButton(), Qt::LeftButton);
        // Becomes null by itself when the dialog is deleted, which is what the rows with an ended
        // call wait for.
        QPointer<QFileDialog> dialog;
        // The dialog is looked for among all widgets of the program by its type. The check for
        // visibility passes over one that is hidden but not yet deleted, such as one from an
        // earlier row.
        for (QWidget* shown : QApplication::allWidgets()) {
            if (auto* chooser = qobject_cast<QFileDialog*>(shown);
                chooser != nullptr && chooser->isVisible()) {
                dialog = chooser;
            }
        }
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Select directory for records"));
        QTemporaryDir folder;
        if (ended >= 0) {
            m_calls->setCallState(cvd::CallStates(ended));
            // This check turns the event loop until it holds, so a deletion put off to the next
            // turn still counts.
            QTRY_VERIFY(dialog == nullptr);
        } else if (chosen) {
            dialog->setDirectory(folder.path());
            // `QFileDialog::accept` is protected while `QDialog::accept` is public. The cast gets
            // around the access check only; the call is virtual and still runs the file dialog's
            // own version, with its check that the directory exists.
            static_cast<QDialog*>(dialog)->accept();
        } else {
            dialog->reject();
        }
        // The path is built from the temporary folder, so the test proves that the folder picked
        // in the dialog, and not some default, reaches the manager.
        QCOMPARE(m_calls->requests,
                 chosen ? QStringList{QStringLiteral("record 1 %1/Call records").arg(folder.path())}
                        : QStringList{});
        QCOMPARE(panel->button(B::Record)->iconButton()->isChecked(), chosen);
    }

    // The first two rows end the call by its state, the third destroys the widget itself, all from
    // inside the warning's loop.
    void theFolderDialogsWarningGoesWithItsCall_data()
    {
        QTest::addColumn<QString>("end");
        QTest::newRow("the other side hangs up") << QStringLiteral("disconnecting");
        QTest::newRow("the call fails") << QStringLiteral("error");
        QTest::newRow("the call's widget goes") << QStringLiteral("widget");
    }

    // The folder dialog's own warning of a folder that does not exist runs a loop of its own; a
    // call that ends from inside it closes the warning and the dialog, which goes once the
    // warning's loop has returned, and nothing is recorded.
    void theFolderDialogsWarningGoesWithItsCall()
    {
        QFETCH(QString, end);
        oneToOne(CallEntity::Incoming | CallEntity::Accepted, cvd::CallStates::ACTIVE);
        widget(CallGuiMode::Screen);
        QApplication::setActiveWindow(m_widget.get());
        QTest::mouseClick(m_widget->controlPanel()->button(B::Record)->iconButton(), Qt::LeftButton);
        QPointer<QFileDialog> dialog;
        for (QWidget* shown : QApplication::allWidgets()) {
            if (auto* chooser = qobject_cast<QFileDialog*>(shown);
                chooser != nullptr && chooser->isVisible()) {
                dialog = chooser;
            }
        }
        QVERIFY(dialog != nullptr);
        QTemporaryDir folder;
        dialog->setDirectory(folder.path());
        // "fileNameEdit" is the object name Qt's own file dialog gives to its name field. The null
        // check below stops the test if the dialog has no such field.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name != nullptr);
        // The temporary folder is new and empty, so this name cannot exist in it and Qt answers
        // with its warning instead of accepting.
        name->setText(QStringLiteral("missing"));

        // Filled in by the timer's function below while the key press further down is still being
        // handled, and checked once it has returned.
        QString warned;
        bool closed = false;
        bool kept = false;
        // Has to be queued before the key press. That press does not return while the warning is
        // open, so this function can only run from inside the warning's loop.
        QTimer::singleShot(0, this, [&] {
            auto* warning = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // With no warning open nothing is recorded in the variables, and the check of `warned`
            // after the key press fails with an empty text.
            if (warning == nullptr) {
                return;
            }
            // Read before the call ends, since ending it closes the warning.
            warned = warning->text();
            if (end == "widget") {
                m_widget.reset();
            } else {
                m_calls->setCallState(end == "error" ? cvd::CallStates::ERROR
                                                     : cvd::CallStates::DISCONNECTING);
            }
            closed = !warning->isVisible();
            // What the warning's loop may delete before it returns: not the dialog.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            // The dialog's `accept` is still waiting further down the stack for the warning to
            // return. Were the dialog deleted now, the code would come back into an object that no
            // longer exists.
            kept = !dialog.isNull();
            // Left open it would hold the test; the loop runs on until then.
            QTimer::singleShot(0, warning, &QDialog::reject);
        });
        // Return in the name field makes the dialog accept, which opens the warning. All of the
        // function above has run by the time this line is done.
        QTest::keyClick(name, Qt::Key_Return);
        QVERIFY2(warned.contains(QStringLiteral("Directory not found")), qPrintable(warned));
        QVERIFY(closed);
        QVERIFY(kept);
        // Only now may the dialog go, as nothing of it is left on the stack; the wait gives the
        // pending deletion its turn.
        QTRY_VERIFY(dialog.isNull());
        QCOMPARE(m_calls->requests, QStringList{});
        // In the row that destroys the widget there is no slot left to read.
        if (m_widget) {
            QVERIFY(!m_widget->controlPanel()->button(B::Record)->iconButton()->isChecked());
        }
    }

    // The record slot reads and acts as the call's recording is, on screen and on the bus: a
    // stop turns it back to "Start record", which starts anew; a recording that ends by itself
    // shows there; a new row over a running recording offers to stop it.
    void recordSlotFollowsTheRecording()
    {
        oneToOne(CallEntity::Incoming | CallEntity::Accepted, cvd::CallStates::ACTIVE);
        widget(CallGuiMode::Screen);
        CallControlPanel* panel = m_widget->controlPanel();
        // Counts the questions, so the test can tell a start, which asks for a folder, from a
        // stop, which does not.
        int asked = 0;
        panel->setFolderChooser([&asked] {
            ++asked;
            return QStringLiteral("/tmp/rec");
        });
        cvd::gui::CallPanelButton* slot = panel->button(B::Record);
        // Holds only if the visible text, the accessible name and the checked state all agree,
        // with checked going together with "Stop record". It captures `slot` by reference, so
        // after `slot` is pointed at another row's button the same function reads that one.
        const auto reads = [&slot](const QString& text) {
            return slot->currentText() == text && slot->iconButton()->accessibleName() == text &&
                   slot->iconButton()->isChecked() == (text == QLatin1String("Stop record"));
        };
        QVERIFY(reads(QStringLiteral("Start record")));
        QTest::mouseClick(slot->iconButton(), Qt::LeftButton);
        QVERIFY(reads(QStringLiteral("Stop record")));
        QTest::mouseClick(slot->iconButton(), Qt::LeftButton);
        QVERIFY(reads(QStringLiteral("Start record")));
        QVERIFY(!m_calls->recording);
        QTest::mouseClick(slot->iconButton(), Qt::LeftButton);
        // Three clicks have been made, start, stop and start again, but only the two starts asked
        // for a folder.
        QCOMPARE(asked, 2);
        // A stop is logged as "record 0 " with nothing after the space, since it has no path.
        QCOMPARE(m_calls->requests, (QStringList{"record 1 /tmp/rec/Call records", "record 0 ",
                                                 "record 1 /tmp/rec/Call records"}));
        QVERIFY(reads(QStringLiteral("Stop record")));

        // Changes the recording at the manager without touching the slot, as when it ends by
        // itself. The slot has to follow the manager's report and not just its own clicks.
        m_calls->setRecording(false);
        QVERIFY(reads(QStringLiteral("Start record")));
        m_calls->setRecording(true);
        QVERIFY(reads(QStringLiteral("Stop record")));
        // The second widget is made while the recording runs and has had no click, so its state
        // can only come from the manager.
        widget(CallGuiMode::Screen);
        // The old button was destroyed with its widget; the pointer has to be fetched again before
        // `reads` uses it.
        slot = m_widget->controlPanel()->button(B::Record);
        QVERIFY(reads(QStringLiteral("Stop record")));
    }

    // The second row has the slot already off when the failure comes, to show that the user is
    // told all the same.
    void recordingFailure_data()
    {
        QTest::addColumn<bool>("stoppedFirst");
        QTest::newRow("while recording") << false;
        QTest::newRow("after the user stopped") << true;
    }

    // A recording on a full disk (/dev/full stands in for it) fails: the record slot goes off,
    // which stops the recording of the call, and one box tells the user.
    void recordingFailure()
    {
        QFETCH(bool, stoppedFirst);
        // The message about the failure is looked for among the children of the main window, so
        // there has to be one.
        QVERIFY(UiFacade::instance()->createMainWindow());
        UiFacade::instance()->showMainWindow();
        oneToOne(CallEntity::Incoming | CallEntity::Accepted, cvd::CallStates::ACTIVE);
        widget(CallGuiMode::Screen);
        QTemporaryDir folder;
        CallControlPanel* panel = m_widget->controlPanel();
        panel->setFolderChooser([&folder] { return folder.path(); });
        QTest::mouseClick(panel->button(B::Record)->iconButton(), Qt::LeftButton);
        QVERIFY(panel->button(B::Record)->iconButton()->isChecked());
        if (stoppedFirst) {
            QTest::mouseClick(panel->button(B::Record)->iconButton(), Qt::LeftButton);
        }
        // Drops the entries of the start, and of the stop in the second row, so that what is
        // compared at the end comes from the failure alone.
        m_calls->requests.clear();

        // The test works this recorder by hand: it starts it, feeds it with sound and closes it.
        // The click above only set the slot and made the request to the manager.
        cvd::calls::CallsRecorder* recorder = cvd::calls::CallsRecorder::instance(0);
        QVERIFY(recorder->init(folder.path(), nullptr, false));
        const QString path = recorder->worker()->filePath();
        // The recorder's file is replaced by a link of the same name to the full device. Only an
        // open made after this reaches the device, so the swap has to come before the first block
        // is recorded.
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::link(QStringLiteral("/dev/full"), path));
        // 960 samples of two bytes are 1920 bytes. For two channels that is 480 frames, or 10 ms
        // at 48000 Hz, so the 50 blocks below make half a second of sound. The block only points
        // at this memory, which stays alive until the queue is empty.
        std::vector<qint16> samples(960, 1000);
        const cvd::calls::AudioData block{
            0, reinterpret_cast<const quint8*>(samples.data()), 1920, 480, 2, 2, 48000};
        for (int i = 0; i < 50; ++i) {
            QVERIFY(recorder->recordAudioData(block));
        }
        // The blocks are worked off in the background; the recorder is closed only after the last
        // of them has been taken.
        QTRY_COMPARE(recorder->queuedRecords(), 0);
        recorder->reset();

        auto boxes = [] { return UiFacade::instance()->mainWindow()->findChildren<cvd::gui::MessageBox*>(); };
        // The report arrives later, so the test waits for it. Exactly one box is expected although
        // 50 blocks were recorded.
        QTRY_COMPARE(boxes().size(), 1);
        QCOMPARE(boxes().first()->text(),
                 QStringLiteral("Recording failed: the call record could not be saved completely."));
        QVERIFY(boxes().first()->isAttention());
        QVERIFY(!panel->button(B::Record)->iconButton()->isChecked());
        // While recording, turning the slot off sends one stop. After the user's own stop the slot
        // was already off, and no second request may follow.
        QCOMPARE(m_calls->requests, stoppedFirst ? QStringList{} : QStringList{QStringLiteral("record 0 ")});
        // Takes the message box away with its window, so that the next row counts from none.
        UiFacade::instance()->destroyWindows();
    }

    // "%1" stands for the path, which is known only once the test has made its folder. An empty
    // `choice` means that no list is expected to open.
    void recordingAConference_data()
    {
        QTest::addColumn<int>("participants");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<bool>("combined");
        QTest::newRow("one other: that participant's video")
            << 1 << QString() << QStringList{"record 1 %1", "record participant 10 1 %1"} << false;
        // User 11 is the second of 10, 11 and 12, the row with index 1 that the test clicks.
        QTest::newRow("three others, one selected")
            << 3 << "select" << QStringList{"record 1 %1", "record participant 11 1 %1"} << false;
        // Here the manager gets no request for a single participant; the videos are taken by the
        // combiner, which the `combined` column checks.
        QTest::newRow("three others, all videos combined")
            << 3 << "all" << QStringList{"record 1 %1"} << true;
    }

    // In a conference with video the recording also takes the other participant's video; with
    // more the user picks one in a list, or all videos combined. Stopping stops the combined
    // video too.
    void recordingAConference()
    {
        QFETCH(int, participants);
        QFETCH(QString, choice);
        QFETCH(QStringList, requests);
        QFETCH(bool, combined);
        QVERIFY(UiFacade::instance()->createMainWindow());
        UiFacade::instance()->showMainWindow();
        QTemporaryDir folder;
        const QString path = folder.path() + QStringLiteral("/Call records");
        // The combiner gets its drawing surface from this function. It is one object for the whole
        // program, so the function is taken out again at the end of the test.
        cvd::calls::CallsVideoCombiner::setSurfaceFactory(
            [] { return std::make_unique<cvd::gui::CallRecordingSurface>(); });
        conference(cvd::base::ConferenceCallType::Moderated, participants, CallEntity::Accepted, true);
        widget(CallGuiMode::Screen);
        CallControlPanel* panel = m_widget->controlPanel();
        panel->setFolderChooser([&folder] { return folder.path(); });
        QVERIFY(panel->isButtonShown(B::Record));
        QTest::mouseClick(panel->button(B::Record)->iconButton(), Qt::LeftButton);
        auto* dialog = UiFacade::instance()->mainWindow()->findChild<ConferenceParticipantsDialog*>();
        // With one other participant there is nothing to choose, and the list must not appear.
        QCOMPARE(dialog != nullptr, !choice.isEmpty());
        if (dialog != nullptr) {
            QCOMPARE(dialog->title(), QStringLiteral("Record selected or all videos?"));
            QCOMPARE(dialog->acceptText(), QStringLiteral("Select"));
            QCOMPARE(dialog->cancelText(), QStringLiteral("Record all"));
            QAbstractItemView* list = dialog->listView();
            QCOMPARE(list->model()->rowCount(), participants);
            if (choice == QLatin1String("select")) {
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                  list->visualRect(list->model()->index(1, 0)).center());
                QTest::mouseClick(dialog->holder()->acceptButton(), Qt::LeftButton);
            } else {
                // The dialog's cancel button carries the text "Record all", so pressing it is a
                // choice here and not a way to give up.
                QTest::mouseClick(dialog->holder()->cancelButton(), Qt::LeftButton);
            }
        }
        // Changes the fetched copy in place: "record participant 11 1 %1" gets the folder's path
        // with "/Call records" at its end.
        for (QString& request : requests) {
            request = request.arg(path);
        }
        QCOMPARE(m_calls->requests, requests);
        cvd::calls::CallsVideoCombiner* combiner = cvd::calls::CallsVideoCombiner::instance();
        QCOMPARE(combiner->isRecordingEnabled(), combined);
        QVERIFY(panel->button(B::Record)->iconButton()->isChecked());

        // From here on only the stop counts: a single request, even when a participant's video was
        // being recorded too.
        m_calls->requests.clear();
        QTest::mouseClick(panel->button(B::Record)->iconButton(), Qt::LeftButton);
        QCOMPARE(m_calls->requests, QStringList{QStringLiteral("record 0 ")});
        // The combiner outlives the widget, so it would go on into the next row if the stop did
        // not reach it.
        QVERIFY(!combiner->isRecordingEnabled());
        QVERIFY(!panel->button(B::Record)->iconButton()->isChecked());
        cvd::calls::CallsVideoCombiner::setSurfaceFactory({});
        UiFacade::instance()->destroyWindows();
    }

    // The moderator's "Mute all" mutes the others while one of them may speak, and unmutes them
    // once none may; the moderator's own microphone does not count.
    void muteAll()
    {
        // Started with no participants because those of the helper are not allowed to speak, and
        // that permission is what this test is about.
        conference(cvd::base::ConferenceCallType::Moderated, 0, CallEntity::Accepted, true);
        const qint64 self = model()->selfId();
        // The user's own entry keeps its permission through the whole test, so the change to
        // "Unmute all" below proves that it is not counted.
        m_conference->addParticipant(schemaParticipant(self, P::IsConnected | P::IsAllowedToSpeak));
        for (const qint64 other : {10, 11}) {
            conversations::user(model(), other, QStringLiteral("User %1").arg(other));
            m_conference->addParticipant(schemaParticipant(other, P::IsConnected | P::IsAllowedToSpeak));
        }
        widget(CallGuiMode::Screen);
        CallControlPanel* panel = m_widget->controlPanel();
        QVERIFY(panel->isButtonShown(B::MuteAll));
        cvd::gui::IconButton* button = panel->button(B::MuteAll)->iconButton();
        QCOMPARE(button->accessibleName(), QStringLiteral("Mute all"));
        QTest::mouseClick(button, Qt::LeftButton);
        // The click only sends the request. The participants' flags are changed by hand below, as
        // the answer of the server would.
        QCOMPARE(m_calls->calls.last(), QStringLiteral("mute all 1"));

        m_conference->participant(CallParticipantId::forUser(10))->setFlag(P::IsAllowedToSpeak, false);
        // User 10 is silenced but 11 may still speak, so there is still somebody to mute. It takes
        // the second one to turn the control around.
        QVERIFY(!button->isChecked());
        m_conference->participant(CallParticipantId::forUser(11))->setFlag(P::IsAllowedToSpeak, false);
        QVERIFY(button->isChecked());
        QCOMPARE(button->accessibleName(), QStringLiteral("Unmute all"));
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(m_calls->calls.last(), QStringLiteral("mute all 0"));
    }

    // A conference turned moderated counts its speakers anew: with everybody allowed to speak the
    // moderator's control reads "Mute all" and mutes, though all were silent before.
    void muteAllAfterTurningModerated()
    {
        // Begins as Democracy, where the Mute all slot is hidden, and becomes Moderated while the
        // widget is up.
        conference(cvd::base::ConferenceCallType::Democracy, 0, CallEntity::Accepted, true);
        const qint64 self = model()->selfId();
        // These participants have the permission to speak but have muted their sound, camera and
        // screen themselves. The two kinds of conference judge exactly this combination
        // differently.
        const quint32 silent =
            P::IsConnected | P::IsAllowedToSpeak | P::IsAudioMuted | P::IsCameraMuted | P::IsScreenMuted;
        m_conference->addParticipant(schemaParticipant(self, P::IsConnected | P::IsAllowedToSpeak));
        widget(CallGuiMode::Screen);
        CallControlPanel* panel = m_widget->controlPanel();
        // Added after the widget was made, so the row has to count them as they join.
        for (const qint64 other : {10, 11}) {
            conversations::user(model(), other, QStringLiteral("User %1").arg(other));
            m_conference->addParticipant(schemaParticipant(other, silent));
        }
        QVERIFY(!panel->isButtonShown(B::MuteAll));
        // Open, the silent ones count as muted.
        QVERIFY(panel->button(B::MuteAll)->iconButton()->isChecked());

        const cvd::base::ConferenceCallType moderated(cvd::base::ConferenceCallType::Moderated, true, true);
        cvd::base::ConferenceCallParams params;
        params.type = moderated;
        // The record is changed before the conference, so that both already agree on the kind when
        // the conference takes its new type.
        m_calls->record().setConferenceParams(params);
        m_conference->setType(moderated);
        QVERIFY(panel->isButtonShown(B::MuteAll));
        cvd::gui::IconButton* button = panel->button(B::MuteAll)->iconButton();
        // Under moderation the permission counts and not the muting: both others may speak, so the
        // control offers to mute them.
        QVERIFY(!button->isChecked());
        QCOMPARE(button->accessibleName(), QStringLiteral("Mute all"));
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(m_calls->calls.last(), QStringLiteral("mute all 1"));
    }

    // `shown` is the id of the user expected on the strip, with 0 standing for the call's own
    // peer.
    void sharingStripSpeaker_data()
    {
        QTest::addColumn<bool>("chatKnown");
        QTest::addColumn<bool>("selfSpeaks");
        QTest::addColumn<QList<qint64>>("othersSpeaking");
        QTest::addColumn<qint64>("shown");
        // First, before the chat is added to the context model for good.
        QTest::newRow("the call's chat is unknown") << false << false << QList<qint64>{11} << qint64(0);
        QTest::newRow("another speaks") << true << false << QList<qint64>{11} << qint64(11);
        QTest::newRow("the user and another speak") << true << true << QList<qint64>{11} << qint64(11);
        QTest::newRow("only the user speaks") << true << true << QList<qint64>{} << qint64(0);
        QTest::newRow("nobody speaks") << true << false << QList<qint64>{} << qint64(0);
    }

    // The sharing strip shows a participant who already speaks when it is made, and the call's
    // peer again once nobody speaks; the user's own speaking does not count.
    void sharingStripSpeaker()
    {
        QFETCH(bool, chatKnown);
        QFETCH(bool, selfSpeaks);
        QFETCH(QList<qint64>, othersSpeaking);
        QFETCH(qint64, shown);
        // The chat stays in the shared model after this, so a row that needs it unknown cannot
        // come later.
        if (chatKnown) {
            conversations::chat(model(), qint32(Chat.id), QStringLiteral("Clinic team"));
        }
        // Checks the starting point itself. If the rows were reordered, or a test before this one
        // added the chat, it fails here and not in some less clear place below.
        QCOMPARE(model()->peer(Chat) != nullptr, chatKnown);
        conference(cvd::base::ConferenceCallType::Democracy, 2, CallEntity::Accepted, false);
        m_conference->addParticipant(schemaParticipant(
            model()->selfId(), P::IsConnected | (selfSpeaks ? quint32(P::IsSpeaking) : 0u)));
        // The flags are set before the strip is made, so no change is reported to it later; it has
        // to look for a speaker when it starts.
        for (const qint64 user : othersSpeaking) {
            m_conference->participant(CallParticipantId::forUser(user))->setFlag(P::IsSpeaking, true);
        }
        widget(CallGuiMode::SharingStrip, QSize(900, 80));
        CallControlPanel* panel = m_widget->controlPanel();
        if (shown != 0) {
            // In the row where both speak, user 11 is expected although the user's own entry has
            // the flag as well.
            QCOMPARE(panel->shownPeer(), model()->peer(PeerId(PeerId::User, shown)));
            QCOMPARE(panel->statusText(), QStringLiteral("Speaking now"));
            QCOMPARE(panel->statusColor(), QColor(153, 153, 153));
        } else {
            QCOMPARE(panel->shownPeer(), m_widget->peer());
            QVERIFY(panel->statusText() != QStringLiteral("Speaking now"));
        }
        // The speakers fall silent with the strip already up, which covers the way back to the
        // call's peer.
        for (const qint64 user : othersSpeaking) {
            m_conference->participant(CallParticipantId::forUser(user))->setFlag(P::IsSpeaking, false);
        }
        QCOMPARE(panel->shownPeer(), m_widget->peer());

        // One who starts later; without the chat the strip knows no users to show.
        P* later = m_conference->participant(CallParticipantId::forUser(10)).get();
        later->setFlag(P::IsSpeaking, true);
        QCOMPARE(panel->shownPeer(), chatKnown ? model()->peer(PeerId(PeerId::User, 10)) : nullptr);
        later->setFlag(P::IsSpeaking, false);
        QCOMPARE(panel->shownPeer(), m_widget->peer());
    }

    // A broadcast shows LIVE and the participant count only on the call screen and in
    // full screen while it runs.
    void broadcastBadges()
    {
        // Users 10 to 13 take part, which gives the "4" below; the user who created the broadcast
        // has no entry among them and is not counted.
        conference(cvd::base::ConferenceCallType::Broadcast, 4, CallEntity::Accepted, true);
        widget(CallGuiMode::Screen);
        QVERIFY(m_widget->liveBadge()->isVisible());
        QCOMPARE(m_widget->viewersBadge()->text(), QStringLiteral("4"));
        // The widget was made for the screen mode, yet the change is made at the facade. So the
        // badges follow the facade's present mode and not the one the widget was built with.
        UiFacade::instance()->setCallGuiMode(CallGuiMode::Dialog);
        QVERIFY(!m_widget->liveBadge()->isVisible());
        // Back to the screen mode before the call ends, so that the hidden badge is then due to
        // the end of the call and not to the mode.
        UiFacade::instance()->setCallGuiMode(CallGuiMode::Screen);
        m_calls->setCallState(cvd::CallStates::DISCONNECTING);
        QVERIFY(!m_widget->liveBadge()->isVisible());
        QVERIFY(m_widget->viewersBadge()->text().isEmpty());
    }

    // The number in the log tells the two ways apart: 0 ends the call for all, 1 only leaves it.
    // An empty `call` means that nothing may reach the manager.
    void dropDialog_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("call");
        QTest::newRow("end for all") << "end"
                                     << "drop call 0";
        QTest::newRow("leave") << "leave"
                               << "drop call 1";
        QTest::newRow("cancel") << "cancel"
                                << "";
        // Enter must not choose either way by itself, as ending the call for everybody would be
        // one key press away.
        QTest::newRow("Enter") << "enter"
                               << "";
        QTest::newRow("Escape") << "escape"
                                << "";
    }

    // Ending a moderated conference the user created asks whether to end it for all; only the
    // dialog's own two choices reach the engine.
    void dropDialog()
    {
        QFETCH(QString, answer);
        QFETCH(QString, call);
        QVERIFY(UiFacade::instance()->createMainWindow());
        UiFacade::instance()->showMainWindow();
        conference(cvd::base::ConferenceCallType::Moderated, 3, CallEntity::Accepted, true);
        widget(CallGuiMode::Screen);
        // The log may already have entries from setting up the widget; only what is added after
        // this point is compared.
        const qsizetype before = m_calls->calls.size();
        QTest::mouseClick(m_widget->controlPanel()->button(B::EndCall)->iconButton(), Qt::LeftButton);
        auto* dialog = UiFacade::instance()->mainWindow()->findChild<cvd::gui::CallDropDialog*>();
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->dialogId(), QStringLiteral("dlg_calldrop"));
        QCOMPARE(dialog->endForAllButton()->text(), QStringLiteral("End Call For All"));
        QCOMPARE(dialog->leaveButton()->text(), QStringLiteral("Leave Call"));
        // Set before the answer, since a click can finish the dialog at once.
        QSignalSpy finished(dialog->holder(), &cvd::gui::DialogHolder::finished);
        if (answer == "end") {
            QTest::mouseClick(dialog->endForAllButton(), Qt::LeftButton);
        } else if (answer == "leave") {
            QTest::mouseClick(dialog->leaveButton(), Qt::LeftButton);
        } else if (answer == "cancel") {
            QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        } else {
            QTest::keyClick(dialog->holder(), answer == "enter" ? Qt::Key_Return : Qt::Key_Escape);
        }
        const QStringList made = m_calls->calls.mid(before);
        QCOMPARE(made, call.isEmpty() ? QStringList() : QStringList{call});
        // For Enter only the log is checked. The other four answers each finish the dialog exactly
        // once.
        if (answer != "enter") {
            QCOMPARE(finished.size(), 1);
        }
        UiFacade::instance()->destroyWindows();
    }

    // While the screen is shared the main window is hidden and the sharing bar's end asks there:
    // the main window comes back with the call and the question, whose answer still reaches the
    // engine once the bar has gone.
    void dropQuestionWhileSharing()
    {
        QVERIFY(UiFacade::instance()->createMainWindow());
        UiFacade::instance()->showMainWindow();
        conference(cvd::base::ConferenceCallType::Moderated, 3, CallEntity::Accepted, true);
        m_calls->record().setCallType(cvd::CallTypes::Video);
        m_calls->record().setMediaRole(CallEntity::Participant);
        // No widget is made by hand here. The facade goes through the modes and makes its own call
        // window, since this test is about the facade moving the call from one window to another.
        UiFacade::instance()->setCallGuiMode(CallGuiMode::Screen);
        UiFacade::instance()->setCallGuiMode(CallGuiMode::SharingStrip);
        UiFacade::instance()->hideMainWindow();
        QVERIFY(UiFacade::instance()->isMainWindowHidden());
        QVERIFY(UiFacade::instance()->callWindow() != nullptr);
        // Belongs to the facade's call window. It must not be used after the click below, because
        // the bar goes away when the call returns to the main window.
        CallWidget* strip = UiFacade::instance()->callWindow()->callWidget();
        QCOMPARE(UiFacade::instance()->callGuiMode(), CallGuiMode::SharingStrip);
        QTest::mouseClick(strip->controlPanel()->button(B::EndCall)->iconButton(), Qt::LeftButton);
        QVERIFY(!UiFacade::instance()->isMainWindowHidden());
        QCOMPARE(UiFacade::instance()->callGuiMode(), CallGuiMode::Screen);
        auto* dialog = UiFacade::instance()->mainWindow()->findChild<cvd::gui::CallDropDialog*>();
        QVERIFY(dialog != nullptr);
        QTRY_VERIFY(dialog->isVisible());
        // Carries out the pending deletions now, so that the bar is really gone before the
        // question is answered.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const qsizetype before = m_calls->calls.size();
        QTest::mouseClick(dialog->endForAllButton(), Qt::LeftButton);
        // Exactly one entry: the answer found its way without the bar, and the question was not
        // acted on twice.
        QCOMPARE(m_calls->calls.mid(before), QStringList{"drop call 0"});
        UiFacade::instance()->setCallGuiMode(CallGuiMode::Hidden);
        UiFacade::instance()->destroyWindows();
    }

    // Screencast opens the chooser and shares what the user picks there, nothing before.
    void screencastOpensTheChooser()
    {
        QVERIFY(UiFacade::instance()->createMainWindow());
        UiFacade::instance()->showMainWindow();
        // Starts as a call that shares nothing, so the click on Screencast means to begin.
        oneToOne(CallEntity::Accepted | CallEntity::SharingOff, cvd::CallStates::ACTIVE);
        widget(CallGuiMode::Screen);
        QTest::mouseClick(m_widget->controlPanel()->button(B::Screencast)->iconButton(), Qt::LeftButton);
        auto* dialog = UiFacade::instance()->mainWindow()->findChild<cvd::gui::ScreenSharingDialog*>();
        QVERIFY(dialog != nullptr);
        QVERIFY(dialog->holder() != nullptr);
        // Opening the chooser alone must not share anything; the log is joined into one text to
        // look for the word anywhere in it.
        QVERIFY(!m_calls->requests.join(u' ').contains(QStringLiteral("share")));
        cvd::rtclib::DesktopCaptureSourceId window;
        window.kind = 1;
        window.sourceId = 4242;
        // Emits the chooser's signal by hand, so the test depends on no window or screen being
        // there to pick.
        emit dialog->content()->sourceSelected(window);
        QVERIFY(m_calls->requests.contains(QStringLiteral("share 4242")));
        // The source also has to be kept in the call's record, not just passed on to the manager.
        QCOMPARE(m_calls->record().desktopCaptureSource(), window);
        UiFacade::instance()->destroyWindows();
    }

    // Four rows end the call with the chooser open. In the last one the call ends first and the
    // chooser opens afterwards, so there is no later end that could close it.
    void theChooserGoesWithItsCall_data()
    {
        QTest::addColumn<QString>("end");
        QTest::newRow("the other side hangs up") << QStringLiteral("disconnecting");
        QTest::newRow("the call fails") << QStringLiteral("error");
        QTest::newRow("the call is over") << QStringLiteral("inactive");
        QTest::newRow("the call's widget is reset") << QStringLiteral("reset");
        QTest::newRow("opened from More as the call ends") << QStringLiteral("before");
    }

    // The chooser of what to share closes with its call, and a choice made once the call has ended
    // shares nothing and leaves the main window shown and the call interface where it was.
    void theChooserGoesWithItsCall()
    {
        QFETCH(QString, end);
        QVERIFY(UiFacade::instance()->createMainWindow());
        UiFacade::instance()->showMainWindow();
        // Declared after the windows are made, so they are destroyed also when a check leaves the
        // test early.
        const auto destroy = qScopeGuard([] { UiFacade::instance()->destroyWindows(); });
        oneToOne(CallEntity::Accepted | CallEntity::SharingOff, cvd::CallStates::ACTIVE);
        CallControlPanel* panel = widget(CallGuiMode::Screen)->controlPanel();
        if (end == "before") {
            m_calls->setCallState(cvd::CallStates::DISCONNECTING);
            // The menu's signal still arrives after the call has ended, as when the menu was open
            // at that moment.
            emit panel->moreMenu()->itemSelected(B::Screencast);
        } else {
            QTest::mouseClick(panel->button(B::Screencast)->iconButton(), Qt::LeftButton);
        }
        QPointer<cvd::gui::ScreenSharingDialog> dialog =
            UiFacade::instance()->mainWindow()->findChild<cvd::gui::ScreenSharingDialog*>();
        QVERIFY(dialog != nullptr);
        QVERIFY(dialog->holder() != nullptr);
        if (end == "reset") {
            // This is the widget's own `reset`, reached through the pointer. The widget lives on,
            // unlike with `m_widget.reset()`, which would destroy it.
            m_widget->reset();
        } else if (end != "before") {
            m_calls->setCallState(end == "disconnecting" ? cvd::CallStates::DISCONNECTING
                                  : end == "error"       ? cvd::CallStates::ERROR
                                                         : cvd::CallStates::INACTIVE);
        }
        // In the "before" row the chooser is still open, and only the refusal of the choice below
        // keeps anything from being shared. No event loop runs in between, so the dialog can still
        // be asked after its end.
        QCOMPARE(dialog->holder()->isFinished(), end != "before");
        // Remembered after the end of the call but before the choice, so that only a change made
        // by the choice would show.
        const CallGuiMode mode = UiFacade::instance()->callGuiMode();
        cvd::rtclib::DesktopCaptureSourceId window;
        window.kind = 1;
        window.sourceId = 4242;
        emit dialog->content()->sourceSelected(window);
        QVERIFY(!m_calls->requests.join(u' ').contains(QStringLiteral("share")));
        QCOMPARE(UiFacade::instance()->callGuiMode(), mode);
        // Sharing the screen hides the main window, so this would reveal a choice that was still
        // carried out.
        QVERIFY(!UiFacade::instance()->isMainWindowHidden());
    }

    // Settings opens the calls settings, with only their audio part during the call.
    void settingsOpensTheCallsSettings()
    {
        QVERIFY(UiFacade::instance()->createMainWindow());
        UiFacade::instance()->showMainWindow();
        oneToOne(CallEntity::Incoming | CallEntity::Accepted, cvd::CallStates::ACTIVE);
        widget(CallGuiMode::Screen);
        QTest::mouseClick(m_widget->controlPanel()->button(B::Settings)->iconButton(), Qt::LeftButton);
        auto* dialog = UiFacade::instance()->mainWindow()->findChild<cvd::gui::CallsSettingsDialog*>();
        QVERIFY(dialog != nullptr);
        QVERIFY(dialog->holder() != nullptr);
        // The dialog notes on opening whether a call is active, and the call was made active
        // before the click.
        QVERIFY(dialog->content()->isCallActiveAtOpen());
        UiFacade::instance()->destroyWindows();
    }

    // Add users offers the organization's people but the other party, asks nothing until
    // somebody is ticked, and upgrades the call with the ticked users.
    void addUsersOpensTheUpgrade()
    {
        QVERIFY(UiFacade::instance()->createMainWindow());
        UiFacade::instance()->showMainWindow();
        // A second user who is not in the call, so there is somebody to offer.
        conversations::user(model(), 6, QStringLiteral("Carol"));
        oneToOne(CallEntity::Incoming | CallEntity::Accepted, cvd::CallStates::ACTIVE);
        widget(CallGuiMode::Screen);
        QTest::mouseClick(m_widget->controlPanel()->button(B::AddUsers)->iconButton(), Qt::LeftButton);
        auto* dialog = UiFacade::instance()->mainWindow()->findChild<cvd::gui::UpgradeCallDialog*>();
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->title(), QStringLiteral("Add users to the call"));
        // Nobody is ticked yet, so the dialog cannot be accepted.
        QVERIFY(!dialog->holder()->acceptButton()->isActive());
        const QAbstractItemModel* rows = dialog->list()->listView()->model();
        QStringList names;
        for (int row = 0; row < rows->rowCount(); ++row) {
            names.append(rows->index(row, 0).data().toString());
        }
        // Only Bob's absence is checked and not the whole list, because other tests leave users of
        // their own in the shared model.
        QVERIFY2(!names.contains(QStringLiteral("Bob")), qPrintable(names.join(',')));
        // The ticked users go to the calls manager's upgrade.
        dialog->list()->addToSelection(6);
        const int before = int(m_calls->calls.size());
        // Calls the accepting step directly instead of clicking the button; its result tells
        // whether the dialog took the choice.
        QVERIFY(dialog->apply());
        QCOMPARE(m_calls->calls.mid(before), QStringList{QStringLiteral("upgrade 6")});
        UiFacade::instance()->destroyWindows();
    }

    // The whiteboard slot opens the whiteboard through the calls manager; while the call shares
    // the whiteboard it stops the sharing.
    void whiteboardSlot()
    {
        oneToOne(CallEntity::Accepted | CallEntity::SharingOff, cvd::CallStates::ACTIVE);
        widget(CallGuiMode::Screen);
        CallControlPanel* panel = m_widget->controlPanel();
        const int before = int(m_calls->calls.size());
        // Uses `click()` and no mouse event, which works for a button that is not on screen; none
        // of the rows in `visibleSlots` shows this slot.
        panel->button(B::Whiteboard)->iconButton()->click();
        QCOMPARE(m_calls->calls.mid(before), QStringList{QStringLiteral("whiteboard")});
        // The whiteboard needs a window before it can be shared: its id goes into the source
        // below.
        UiFacade::instance()->showWhiteboard(true);
        cvd::rtclib::DesktopCaptureSourceId whiteboard;
        whiteboard.kind = 1;
        whiteboard.sourceId = UiFacade::instance()->whiteboardWindowId();
        // The sharing is set at the manager and then announced by hand as a screen no longer
        // muted. The announcement comes second, so that the row finds the new source when it
        // looks.
        m_calls->enableDesktopSharing(whiteboard);
        emit m_calls->videoMuteChanged(cvd::rtclib::LocalScreenRenderer, false);
        // Both slots are on: the whiteboard is what is shared, and sharing it is sharing a window
        // like any other. The same click that opened the whiteboard before now has to stop the
        // sharing.
        QVERIFY(panel->button(B::Whiteboard)->iconButton()->isChecked());
        QVERIFY(panel->button(B::Screencast)->iconButton()->isChecked());
        panel->button(B::Whiteboard)->iconButton()->click();
        QCOMPARE(m_calls->calls.last(), QStringLiteral("stop sharing"));
        UiFacade::instance()->destroyWindows();
    }

    // A one-to-one call is left at once.
    void oneToOneLeftAtOnce()
    {
        oneToOne(CallEntity::Accepted, cvd::CallStates::ACTIVE);
        widget(CallGuiMode::Screen);
        QTest::mouseClick(m_widget->controlPanel()->button(B::EndCall)->iconButton(), Qt::LeftButton);
        // No main window is made in this test, so there is no place for a question; the log shows
        // the same "drop call 1" as leaving a conference.
        QCOMPARE(m_calls->calls.last(), QStringLiteral("drop call 1"));
    }

    // initialize runs once until reset; the announcement's timer ends only its own invitation
    // and stops with reset.
    void invitationTimer()
    {
        conference(cvd::base::ConferenceCallType::Democracy, 2, 0, false);
        // Replaces the active call that `conference` has set with an inactive one, so that the
        // conference is only an invitation and not a running call.
        m_calls->setCall(Org, Bob, 0, cvd::CallStates::INACTIVE);
        // Comes before the widget is made, because `initialize` takes up the invitation and starts
        // the timer for it.
        UiFacade::instance()->showConferenceInvitation(m_conference, false);
        CallWidget* w = widget(CallGuiMode::Dialog);
        QVERIFY(w->isInitialized());
        QVERIFY(w->invitationTimer().isActive());
        QCOMPARE(w->invitationTimer().interval(), CallWidget::InvitationTimeoutMs);
        // A second call without a `reset` in between must do no harm and leave the widget
        // initialized.
        w->initialize();
        QVERIFY(w->isInitialized());

        // Another invitation replaces the first: the first one's timer leaves it alone.
        model()->removeConferenceCall(Chat);
        // The same chat with a new call id, 100 instead of 99. The pointer is updated because the
        // first conference is gone and `cleanup` and the checks go by it.
        m_conference = model()->addConferenceCall(Chat, 100, CallParticipantId::forUser(10),
                                                  cvd::base::ConferenceCallType(0, true, true));
        UiFacade::instance()->setCallGuiMode(CallGuiMode::Hidden);
        UiFacade::instance()->showConferenceInvitation(m_conference, false);
        // The widget has not been initialized again, so its timer still belongs to the first
        // invitation. Starting it with 0 makes it run out at the next turn of the event loop
        // instead of after the full time.
        w->invitationTimer().start(0);
        QTRY_VERIFY(!w->invitationTimer().isActive());
        QCOMPARE(UiFacade::instance()->conferenceInvitation(), m_conference);

        w->reset();
        QVERIFY(!w->isInitialized());
        QVERIFY(!w->invitationTimer().isActive());
        // After `reset` the widget takes up the second invitation, so now the same timer does end
        // it.
        w->initialize();
        QVERIFY(w->isInitialized());
        w->invitationTimer().start(0);
        QTRY_VERIFY(!w->invitationTimer().isActive());
        QCOMPARE(UiFacade::instance()->conferenceInvitation(), nullptr);
    }

    // Accept held down as the ring ends keeps the invitation until its release, which joins; a
    // ring that ends with Accept not held closes the invitation.
    void acceptHeldAsTheRingEnds_data()
    {
        QTest::addColumn<bool>("held");
        QTest::newRow("held down") << true;
        QTest::newRow("not held") << false;
    }

    void acceptHeldAsTheRingEnds()
    {
        QFETCH(bool, held);
        conference(cvd::base::ConferenceCallType::Democracy, 2, 0, false);
        // As in `invitationTimer`, there must be no running call, so that the dialog shows the
        // invitation.
        m_calls->setCall(Org, Bob, 0, cvd::CallStates::INACTIVE);
        UiFacade::instance()->showConferenceInvitation(m_conference, false);
        CallWidget* w = widget(CallGuiMode::Dialog);
        QVERIFY(w->isInitialized());
        cvd::gui::IconButton* accept = w->controlPanel()->button(CallControlPanel::Accept)->iconButton();
        QVERIFY(accept->isVisible());
        if (held) {
            // Pressed but not released: the button is held down when the timer runs out.
            QTest::mousePress(accept, Qt::LeftButton);
        }
        w->invitationTimer().start(0);
        // This branch ends the test: the invitation is gone and nothing was joined.
        if (!held) {
            QTRY_COMPARE(UiFacade::instance()->conferenceInvitation(), nullptr);
            QVERIFY(m_calls->calls.filter(QStringLiteral("join ")).isEmpty());
            return;
        }
        // The interval was set to 0 just above, so finding the grace time there proves that the
        // timer ran out once and was started anew for the held button.
        QTRY_COMPARE(w->invitationTimer().interval(), CallWidget::AcceptGraceMs);
        QCOMPARE(UiFacade::instance()->conferenceInvitation(), m_conference);
        QVERIFY(w->invitationTimer().isActive());
        // Taken before the release, which closes the invitation.
        const qint64 callId = m_conference->callId();
        QTest::mouseRelease(accept, Qt::LeftButton);
        QCOMPARE(UiFacade::instance()->conferenceInvitation(), nullptr);
        QVERIFY(!m_calls->calls.isEmpty());
        // With chat 2 and conference 99 the entry begins with "join 1:2/99". Only the beginning is
        // compared, as the entry may go on after the id.
        QVERIFY(m_calls->calls.last().startsWith(QStringLiteral("join 1:%1/%2").arg(Chat.id).arg(callId)));
    }

    // A conference with no video showing has a tile per other participant on its stage, side by
    // side within the surface; one who leaves takes the tile away, and a call ended leaves none.
    void participantTilesWithoutVideo()
    {
        // Users 10, 11 and 12 take part, one of them the creator, and the user's own entry is not
        // added, hence three tiles.
        conference(cvd::base::ConferenceCallType::Democracy, 3, CallEntity::Accepted, false);
        CallWidget* w = widget(CallGuiMode::Screen);
        QVERIFY(w->isInitialized());
        QCOMPARE(w->participantTiles().size(), 3);
        QStringList names;
        QRect covered;
        for (const cvd::gui::ParticipantTile* tile : w->participantTiles()) {
            names.append(tile->accessibleName());
            QVERIFY(tile->isVisible());
            QVERIFY(w->videoSurface()->geometry().contains(tile->geometry()));
            // `covered` is the rectangle around all tiles so far, so each new one has to lie
            // outside the whole stretch and not just clear of its neighbour. This suits tiles in
            // one row; with several rows the rectangle could also cover free places.
            QVERIFY(!covered.intersects(tile->geometry()) || covered.isNull());
            QVERIFY(tile->width() > 100 && tile->height() > 100);
            covered = covered.united(tile->geometry());
        }
        // Sorted because the order of the tiles is not what is being checked.
        names.sort();
        QCOMPARE(names, (QStringList{"User 10", "User 11", "User 12"}));
        widgetfixture::saveScreenshot(w->grab().toImage(), QStringLiteral("call-participant-tiles"));

        m_conference->removeParticipant(CallParticipantId::forUser(11));
        // No event loop runs after the removal, so the tile has to leave the list at once.
        QCOMPARE(w->participantTiles().size(), 2);
        m_calls->setCallState(cvd::CallStates::DISCONNECTING);
        // The widget's own `reset`; the object stays, so its list of tiles can still be read.
        w->reset();
        QVERIFY(w->participantTiles().isEmpty());
    }

    // A context change or sign-out leaves no invitation pending.
    void resetClosesTheInvitation()
    {
        // No widget is made here: the invitation is held by the facade and has to go with the
        // facade's `reset` alone.
        conference(cvd::base::ConferenceCallType::Democracy, 2, 0, false);
        m_calls->setCall(Org, Bob, 0, cvd::CallStates::INACTIVE);
        UiFacade::instance()->showConferenceInvitation(m_conference, false);
        QCOMPARE(UiFacade::instance()->conferenceInvitation(), m_conference);
        UiFacade::instance()->reset();
        QCOMPARE(UiFacade::instance()->conferenceInvitation(), nullptr);
        QCOMPARE(UiFacade::instance()->callGuiMode(), CallGuiMode::Hidden);
    }

    // The organization's registry emptied under a running call (a sign-out, the organization
    // removed): the widget lets go of the peer it shows and paints without it.
    void clearedContextDropsThePeer()
    {
        oneToOne(CallEntity::Incoming | CallEntity::Accepted, cvd::CallStates::ACTIVE);
        widget(CallGuiMode::Screen);
        QVERIFY(m_widget->peer() != nullptr);
        // Empties the registry that all tests share, while the widget still shows Bob.
        m_rig.active()->clear();
        QCOMPARE(m_widget->peer(), nullptr);
        // Taking a picture makes the widget paint now, which would fail on a peer still held after
        // its removal.
        QVERIFY(!m_widget->grab().isNull());
        m_widget.reset();
        // `initTestCase` runs only once, so Bob has to be put back for the tests that come after
        // this one.
        conversations::user(model(), 5, QStringLiteral("Bob"));
    }
};

// Provides the program's `main` with an application object and runs the slots in the order they
// are declared. The include after it brings in the generated code for a `Q_OBJECT` class that is
// defined in a source file.
QTEST_MAIN(TestCallWidget)
#include "tst_callwidget.moc"
