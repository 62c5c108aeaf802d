// The composer against the loopback back end: what a send, a reply, an edit and a forward put on
// the wire, the typing throttle, the keys, the draft flows, link previews, geo points, the GIF
// command, pasted media and voice messages.
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/files/filetasksmanager.h"
#include "base/history/draft.h"
#include "base/history/history.h"
#include "base/history/historymessage.h"
#include "base/objects/cvuser.h"
#include "base/objects/cvwebpagemedia.h"
#include "core/globalconfig.h"
#include "devserver/files/uploadstore.h"
#include "gui/emoji/emojilist.h"
#include "gui/emoji/emojimatcher.h"
#include "gui/history/localfiles.h"
#include "gui/history/messageinput.h"
#include "gui/history/voicerecorder.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/textinput.h"
#include "tests/base/api/apirig.h"
#include "tests/base/context/controllerfixtures.h"
#include "tests/base/support/photodecodes.h"
#include "tests/base/support/photodialogfixtures.h"
#include "tests/base/support/schemausers.h"
#include "tests/base/support/svgbytes.h"
#include "tests/gui/animationclock.h"
#include "tests/gui/widgetfixture.h"
#include "tests/support/logcapture.h"
#include "tl/generated/messages.h"
#include "tl/generated/opengraph.h"
#include "tl/generated/tl.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextImageFormat>
#include <QtTest>

using namespace cvd::base;
using cvd::gui::ComposerAttachment;
using cvd::gui::MessageInput;

namespace {

// The first chat is the one init() opens before each test. OtherChatId is where forwarded messages
// come from, and the chat a test switches to while a picture is still being decoded.
constexpr qint32 ChatId = 10;
constexpr qint32 SelfId = 3;
constexpr qint32 OtherChatId = 11;

// The recorder the program installs, played by the test: it records what it is told and its
// signals are raised by the test.
class ScriptedRecorder : public cvd::gui::VoiceRecorder
{
public:
    bool canCapture() const override { return true; }
    // Tells the flag alone. Neither startRecording() nor stopRecording() changes it, so a test
    // sets recordingNow itself and then raises recording() or stopped(), as the real recorder's
    // state and signals would come together.
    bool isRecording() const override { return recordingNow; }
    void startRecording() override { ++starts; }
    // Keeps the argument of each call in order, so comparing the whole list checks both how often
    // the composer stopped the recording and whether it wanted the data.
    void stopRecording(bool needData) override { stops.append(needData); }
    qint64 durationMs() const override { return 1500; }

    bool recordingNow = false;
    int starts = 0;
    QList<bool> stops;
};

// What a program that owns the clipboard offers, as the platform hands it over: bytes under their
// types, and an image that Qt decodes here, on asking, from whichever picture type it reads.
class OfferedData : public QMimeData
{
public:
    // The clipboard takes ownership of this object, so the number of decodes is kept in the
    // caller's int, where the test can read it after handing the object over.
    OfferedData(const QMap<QString, QByteArray>& offered, int* decodes)
        : m_offered(offered)
        , m_decodes(decodes)
    {}

    QStringList formats() const override { return m_offered.keys(); }
    // Besides the offered types this admits to Qt's own image type when one of them is a picture.
    // With only "image/png" offered, formats() lists that one type, yet
    // hasFormat("application/x-qt-image"), and with it hasImage(), is true, so the composer is
    // tempted to ask for the image.
    bool hasFormat(const QString& type) const override
    {
        return m_offered.contains(type) ||
               (type == QLatin1String("application/x-qt-image") &&
                std::any_of(m_offered.keyBegin(), m_offered.keyEnd(), [](const QString& offered) {
                    return offered.startsWith(QLatin1String("image/"));
                }));
    }

protected:
    QVariant retrieveData(const QString& type, QMetaType wanted) const override
    {
        if (type == QLatin1String("application/x-qt-image") && wanted == QMetaType::fromType<QImage>()) {
            // Counted before the bytes are looked at, so a request for an image counts even when
            // the bytes do not decode.
            ++*m_decodes;
            for (auto offered = m_offered.cbegin(); offered != m_offered.cend(); ++offered) {
                if (offered.key().startsWith(QLatin1String("image/"))) {
                    // The map is sorted by type name, so with several pictures the first by name
                    // is used. Bytes Qt cannot read give a null image, not a failure.
                    return QImage::fromData(offered.value());
                }
            }
            return {};
        }
        // A type that was not offered yields an empty byte array, since that is what QMap::value()
        // returns for a missing key.
        return m_offered.value(type);
    }

private:
    QMap<QString, QByteArray> m_offered;
    int* m_decodes;
};

} // namespace

// Runs the composer on one rig and one model that live for the whole run, while init() makes a new
// MessageInput for each test and each data row. Messages, chats and prepared answers therefore
// carry over from test to test: drafts are cleared in init(), message ids are chosen not to
// collide, and anything else a test changes globally it has to put back itself. Most tests take a
// mark on the rig, drive the composer by keys or calls, and then look at what arrived after the
// mark.
class TestMessageInput : public QObject
{
    Q_OBJECT

    ApiRig m_rig;
    ScriptedRecorder m_recorder;
    RecordingPhotoDialogs m_photos;
    QTemporaryDir m_data;
    std::unique_ptr<AnimationClock> m_clock;
    // The time the composer reads through the callback given to it in init(). It moves only when a
    // test adds to it, which lets the typing throttle be tested without waiting. It is not set
    // back between tests, so it only grows.
    qint64 m_now = 100000;
    // Declared last, so it is destroyed before the rig, the recorder and the clock that it was
    // built on or uses.
    std::unique_ptr<MessageInput> m_input;

    Context* context() { return m_rig.active(); }
    ContextModel* model() { return context()->model(); }
    History* history(qint32 id = ChatId) { return model()->history(PeerId(PeerId::Chat, id), true); }

    // Returns the message the model gave back from addMessage(), which is the one a draft must
    // point to. The outgoing flag and the date are set before the message is added. The messages
    // stay in the model, so each test uses ids of its own.
    HistoryMessage* serverMessage(qint32 id, const QString& text, bool outgoing)
    {
        auto message = fixtures::serverMessage(fixtures::chatPeer(ChatId), id, text);
        message->isOutgoing = outgoing;
        message->date = qint32(QDateTime::currentSecsSinceEpoch());
        return model()->addMessage(message, true);
    }

    // Sends one key press per character, so the composer handles each stage of the text in turn,
    // unlike setText(), which puts the whole text in with one call. An empty string presses
    // nothing.
    void type(const QString& text) { QTest::keyClicks(m_input->textInput(), text); }

    // Counts what has arrived up to now and does not wait. To show that something was not sent,
    // call fence() first, or a request still on its way would be missed.
    int arrivedSince(quint32 typeId, int mark) { return int(m_rig.arrived(typeId, mark).size()); }

    // Finds one of the composer's timers by object name, or returns null when there is none. The
    // names used by the tests are therefore part of what the composer must keep.
    static QTimer* timer(QObject* owner, const char* name) { return owner->findChild<QTimer*>(name); }

private slots:
    void initTestCase()
    {
        widgetfixture::loadStyle();
        cvd::gui::buildEmojiList();
        // The recorder and the photo dialogs are replaced before any composer exists, so no test
        // can reach a real microphone or open a real window.
        cvd::gui::VoiceRecorder::setInstance(&m_recorder);
        QVERIFY(m_data.isValid());
        // Points the application's data at a temporary directory before the rig starts, so the run
        // does not touch the user's own files.
        cvd::config::setAppDataPath(m_data.path());
        PhotoDialogs::setInstance(&m_photos);
        QVERIFY(m_rig.start());
        model()->addUser(schemaSelfUser(SelfId, "token7"), true);
        model()->addChat(fixtures::publicChat(ChatId));
        model()->addChat(fixtures::publicChat(OtherChatId));
        // These requests get an empty answer for the whole run. The page request for link previews
        // is not among them, because the tests that need it prepare an answer of their own.
        for (const quint32 typeId :
             {tl::messages::TLPSendMessage::TypeId, tl::messages::TLPSendMessageReply::TypeId,
              tl::messages::TLPEditMessage::TypeId, tl::messages::TLPSetTyping::TypeId,
              tl::messages::TLPForwardMessages::TypeId}) {
            m_rig.fixtures->answer(typeId, tl::Ptr<tl::CVL_void>::create());
        }
        // The chat is listed from the start, because the composer tells the server about typing
        // only in a listed chat. aFirstMessageOpensTheChatToTyping() covers the chat that is not
        // listed yet.
        history()->addToDialogs();
        history()->setLoadState(1);
    }

    void cleanupTestCase()
    {
        // The composer goes first, while the context it was built on still runs. The two installed
        // instances are members of this object, so their pointers are withdrawn before it is
        // destroyed.
        m_input.reset();
        cvd::FileTasksManager::deleteInstance();
        PhotoDialogs::setInstance(nullptr);
        cvd::gui::VoiceRecorder::setInstance(nullptr);
        m_rig.stop();
        cvd::config::setAppDataPath(QString());
    }

    void init()
    {
        m_clock = std::make_unique<AnimationClock>();
        // The history outlives the composer, so a draft left by the previous test is cleared here,
        // and the events this raises are run, before the new composer opens the chat.
        history()->setDraft(nullptr);
        QCoreApplication::processEvents();
        m_input = std::make_unique<MessageInput>(nullptr, context(), [this] { return m_now; });
        // Tests rely on this size: voiceMessages() picks its release points within 600 by 56,
        // where 56 is the height of the input row without the bar.
        m_input->resize(600, 56);
        m_input->setHistory(history());
        // The recorder is shared by the whole run, so its counts start afresh for each test and
        // each row.
        m_recorder.recordingNow = false;
        m_recorder.starts = 0;
        m_recorder.stops.clear();
    }

    // Qt Test calls this after a failed test as well, so a composer never lives on into the next
    // one.
    void cleanup() { m_input.reset(); }

    void returnRunsTheDraftsCommand_data()
    {
        QTest::addColumn<int>("draftKind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<quint32>("request");
        // A kind of -1 stands for no draft at all. The test tells the cases apart with draftKind
        // >= 0, which works because the values of Draft::Kind are not negative.
        QTest::newRow("plain send") << -1 << "hello" << tl::messages::TLPSendMessage::TypeId;
        QTest::newRow("reply") << int(Draft::Reply) << "yes" << tl::messages::TLPSendMessageReply::TypeId;
        // The target message is outgoing in each row, which the edit row needs, as a user edits
        // messages of their own.
        QTest::newRow("edit") << int(Draft::Edit) << "fixed" << tl::messages::TLPEditMessage::TypeId;
        QTest::newRow("forward without text")
            << int(Draft::Forward) << "" << tl::messages::TLPForwardMessages::TypeId;
    }

    void returnRunsTheDraftsCommand()
    {
        QFETCH(int, draftKind);
        QFETCH(QString, typed);
        QFETCH(quint32, request);

        // Static because each row is a separate call while the messages stay in the model. Run in
        // order, the first three rows use 101, 102 and 103, and the forward row uses 104 for the
        // target and 105 for the forwarded message.
        static qint32 nextId = 100;
        HistoryMessage* target = serverMessage(++nextId, QStringLiteral("earlier"), true);
        // A forward names a source peer and a list of messages, while a reply and an edit point to
        // one target message, so the two branches fill the draft differently.
        if (draftKind == Draft::Forward) {
            auto draft = std::make_unique<Draft>(Draft::Forward, QString(), 0);
            History* source = history(OtherChatId);
            auto message = fixtures::serverMessage(fixtures::chatPeer(OtherChatId), ++nextId, "fwd");
            draft->setForward(source->peer(), {model()->addMessage(message, true)});
            history()->setDraft(std::move(draft));
        } else if (draftKind >= 0) {
            auto draft = std::make_unique<Draft>(Draft::Kind(draftKind), QString(), 0);
            draft->setTarget(target);
            history()->setDraft(std::move(draft));
        }
        // The composer takes up a draft change from the event loop, so without this call the bar
        // would still show the state before setDraft().
        QCoreApplication::processEvents();
        QVERIFY(m_input->bar().isVisible() == (draftKind >= 0));

        // Leaves out what earlier rows sent. Typing sends requests of its own after the mark, but
        // waitFor() looks only for the expected type.
        const int mark = m_rig.mark();
        type(typed);
        QTest::keyClick(m_input->textInput(), Qt::Key_Return);
        QVERIFY(m_rig.waitFor(request, 1, mark));
        QCOMPARE(history()->draft(), nullptr);
        // The document is checked as well as the text, because plainText() leaves out images it
        // does not know and so could be empty while something remains in the input.
        QVERIFY(m_input->textInput()->document()->isEmpty());
        QCOMPARE(m_input->plainText(), QString());
    }

    void nothingIsSentWithoutText()
    {
        const int mark = m_rig.mark();
        QTest::keyClick(m_input->textInput(), Qt::Key_Return);
        // The second Return is pressed on an input that was filled and then emptied with
        // setText(), to show that nothing of the earlier text is remembered and sent.
        type(QStringLiteral("  "));
        m_input->setText(QString());
        QTest::keyClick(m_input->textInput(), Qt::Key_Return);
        // Without the fence a count of zero would prove nothing, as a message might still be on
        // its way.
        QVERIFY(m_rig.fence());
        QCOMPARE(arrivedSince(tl::messages::TLPSendMessage::TypeId, mark), 0);
    }

    // An edit longer than the server takes is not sent; the text stays to be shortened. (A new
    // message that long is asked about instead, in the chat view's test.)
    void aTooLongEditStays()
    {
        auto draft = std::make_unique<Draft>(Draft::Edit, QString(), 0);
        draft->setTarget(serverMessage(90, QStringLiteral("earlier"), true));
        history()->setDraft(std::move(draft));
        QCoreApplication::processEvents();
        cvd::config::ServerConfig config;
        // The text set below has 12 characters against a limit of 5.
        config.maxMessageLength = 5;
        cvd::config::setServerConfig(config);
        const int mark = m_rig.mark();
        m_input->setText(QStringLiteral("far too long"));
        m_input->onMessageInputDone();
        // The configuration is global, and a failing check returns from the test at once. The
        // limit is therefore put back before the first check, or later tests would run with a
        // limit of 5.
        cvd::config::setServerConfig(cvd::config::ServerConfig());
        QVERIFY(m_rig.fence());
        QCOMPARE(arrivedSince(tl::messages::TLPEditMessage::TypeId, mark), 0);
        QCOMPARE(m_input->plainText(), QStringLiteral("far too long"));
        QVERIFY(history()->draft() != nullptr);
    }

    void typingIsThrottled()
    {
        const int mark = m_rig.mark();
        type(QStringLiteral("a"));
        // Only 1000 have passed since "a" was told, so "b" sends nothing. Another 1600 make it
        // 2600 since that request, and "c" is told again.
        m_now += 1000;
        type(QStringLiteral("b"));
        // Waits for what was sent so far, so that a request wrongly raised by "b" would already be
        // counted.
        QVERIFY(m_rig.fence());
        QCOMPARE(arrivedSince(tl::messages::TLPSetTyping::TypeId, mark), 1);
        m_now += 1600;
        type(QStringLiteral("c"));
        QVERIFY(m_rig.waitFor(tl::messages::TLPSetTyping::TypeId, 2, mark));

        QTimer* expiry = timer(m_input.get(), "activityTimer");
        QVERIFY(expiry != nullptr);
        QVERIFY(expiry->isActive());
        QCOMPARE(expiry->interval(), 5000);
        // QTimer::timeout is a private signal that a test cannot emit, so it is raised by name
        // through the meta-object, which also saves waiting five seconds. When it fires, the
        // composer sends one more request, the third.
        QMetaObject::invokeMethod(expiry, "timeout");
        QVERIFY(m_rig.waitFor(tl::messages::TLPSetTyping::TypeId, 3, mark));

        // Emptying the input cancels at once.
        m_now += 3000;
        type(QStringLiteral("d"));
        QVERIFY(m_rig.waitFor(tl::messages::TLPSetTyping::TypeId, 4, mark));
        m_input->textInput()->selectAll();
        // The clock has not moved since "d" was typed, so the fifth request shows that the cancel
        // is not held back by the throttle.
        QTest::keyClick(m_input->textInput(), Qt::Key_Delete);
        QVERIFY(m_rig.waitFor(tl::messages::TLPSetTyping::TypeId, 5, mark));
        // With the typing already cancelled nothing is left to expire. A timer still running would
        // send a second cancel.
        QVERIFY(!expiry->isActive());
    }

    // A contact the account has no chat with yet: the first message lists the chat, and from then
    // on the typing is told.
    void aFirstMessageOpensTheChatToTyping()
    {
        constexpr qint32 Contact = 40;
        model()->addUser(schemaUser(Contact), true);
        History* chat = model()->history(PeerId(PeerId::User, Contact), true);
        chat->setLoadState(1);
        m_input->setHistory(chat);
        // Makes sure the test starts from an unlisted chat. Otherwise the check after the send
        // would pass without the send having done anything.
        QVERIFY(!chat->isInDialogs());
        const int mark = m_rig.mark();
        type(QStringLiteral("hi"));
        QTest::keyClick(m_input->textInput(), Qt::Key_Return);
        QVERIFY(m_rig.waitFor(tl::messages::TLPSendMessage::TypeId, 1, mark));
        QVERIFY(chat->isInDialogs());
        QVERIFY(model()->user(Contact)->hasConversation());
        // Moves well past the throttle, so that typing straight after the send cannot be held back
        // for coming too soon.
        m_now += 10000;
        type(QStringLiteral("more"));
        QVERIFY(m_rig.waitFor(tl::messages::TLPSetTyping::TypeId, 1, mark));
    }

    // A forward's comment follows the forwarded messages, in parts of the server's length.
    void aForwardsCommentFollowsInParts()
    {
        auto draft = std::make_unique<Draft>(Draft::Forward, QString(), 0);
        History* source = history(OtherChatId);
        auto message = fixtures::serverMessage(fixtures::chatPeer(OtherChatId), 400, "fwd");
        draft->setForward(source->peer(), {model()->addMessage(message, true)});
        history()->setDraft(std::move(draft));
        QCoreApplication::processEvents();
        cvd::config::ServerConfig config;
        config.maxMessageLength = 5;
        cvd::config::setServerConfig(config);
        const int mark = m_rig.mark();
        // With a limit of 5 the 11 characters are cut into "hello", " worl" and "d". The space
        // stays at the head of the second part, so the parts joined together give the text back
        // unchanged.
        m_input->setText(QStringLiteral("hello world"));
        m_input->onMessageInputDone();
        cvd::config::setServerConfig(cvd::config::ServerConfig());
        // waitFor() returns once three parts are there. The fence then gives a surplus fourth one
        // time to arrive and fail the comparison below.
        QVERIFY(m_rig.waitFor(tl::messages::TLPSendMessage::TypeId, 3, mark) && m_rig.fence());
        QStringList sent;
        const auto& received = m_rig.fixtures->received();
        // Goes through everything received, in order, because arrived() picks out one type and so
        // could not show that the forward came before the comment.
        for (int i = mark; i < received.size(); ++i) {
            if (received[i].typeId == tl::messages::TLPForwardMessages::TypeId) {
                sent.append(QStringLiteral("forward"));
            } else if (received[i].typeId == tl::messages::TLPSendMessage::TypeId) {
                const QByteArray bytes = ApiRig::bytesOf(received[i], 4096);
                // The longer parts are tried first and the loop stops at the first match. The
                // single letter "d" could turn up elsewhere in a request, so it is tried last.
                for (const char* part : {"hello", " worl", "d"}) {
                    if (bytes.contains(QByteArray(part) + '\0') || bytes.contains(part)) {
                        sent.append(QString::fromLatin1(part));
                        break;
                    }
                }
            }
        }
        QCOMPARE(sent, (QStringList{"forward", "hello", " worl", "d"}));
        QCOMPARE(history()->draft(), nullptr);
        QCOMPARE(m_input->plainText(), QString());
    }

    // What the user typed is never lost to Escape: a restored draft stays, as freshly typed text
    // does, and the chat closes.
    void escapeKeepsTheTypedText_data()
    {
        QTest::addColumn<bool>("restored");
        QTest::newRow("typed now") << false;
        QTest::newRow("restored from the draft") << true;
    }

    void escapeKeepsTheTypedText()
    {
        QFETCH(bool, restored);
        // The chat is closed first so that the draft is set while the composer is not showing it.
        // Opening the chat again then makes the composer restore the text from the draft.
        m_input->setHistory(nullptr);
        if (restored) {
            history()->setDraft(std::make_unique<Draft>(Draft::Message, QStringLiteral("kept words"), 0));
        }
        m_input->setHistory(history());
        if (!restored) {
            type(QStringLiteral("kept words"));
        }
        // Makes this the open chat of the context, so that there is something for Escape to close
        // and the last check can see it closed.
        context()->setCurrentPeer(history()->peerId());
        QCOMPARE(m_input->plainText(), QStringLiteral("kept words"));
        QTest::keyClick(m_input->textInput(), Qt::Key_Escape);
        QCoreApplication::processEvents();
        QCOMPARE(m_input->plainText(), QStringLiteral("kept words"));
        // Escape neither removes a draft nor makes one: the restored row still has its draft, and
        // the typed row has none although the text is still in the input.
        QCOMPARE(history()->draft() != nullptr, restored);
        QVERIFY(context()->currentPeerId().isNone());
    }

    void escapeDropsOneThingAtATime()
    {
        HistoryMessage* target = serverMessage(300, QStringLiteral("question"), false);
        auto draft = std::make_unique<Draft>(Draft::Reply, QString(), 0);
        draft->setTarget(target);
        history()->setDraft(std::move(draft));
        QCoreApplication::processEvents();
        // Typed under a reply, the text becomes a geo point as well, so there are now three things
        // to leave in turn: the attachment, the reply and the chat.
        type(QStringLiteral("52.52, 13.405"));
        QCOMPARE(m_input->attachment().kind, int(ComposerAttachment::Geo));

        QTest::keyClick(m_input->textInput(), Qt::Key_Escape);
        QCOMPARE(m_input->attachment().kind, int(ComposerAttachment::None));
        // The first Escape took only the geo point. The reply must still be there for the second
        // one.
        QVERIFY(history()->draft() != nullptr);

        // The reply goes; what was typed stays, as a plain draft.
        QTest::keyClick(m_input->textInput(), Qt::Key_Escape);
        QCoreApplication::processEvents();
        QVERIFY(history()->draft() != nullptr);
        QCOMPARE(history()->draft()->kind(), Draft::Message);
        QCOMPARE(m_input->plainText(), QStringLiteral("52.52, 13.405"));

        // Then the chat closes with the text kept.
        context()->setCurrentPeer(history()->peerId());
        QTest::keyClick(m_input->textInput(), Qt::Key_Escape);
        QCoreApplication::processEvents();
        QVERIFY(context()->currentPeerId().isNone());
        QCOMPARE(m_input->plainText(), QStringLiteral("52.52, 13.405"));
    }

    void theClearButtonEmptiesAnEdit()
    {
        HistoryMessage* target = serverMessage(301, QStringLiteral("mine"), true);
        auto draft = std::make_unique<Draft>(Draft::Edit, QStringLiteral("mine"), 0);
        draft->setTarget(target);
        history()->setDraft(std::move(draft));
        QCoreApplication::processEvents();
        // An edit brings the text of the message into the input. Clearing it drops that text along
        // with the draft, unlike a reply or forward, where the text is the user's own and stays.
        QCOMPARE(m_input->plainText(), QStringLiteral("mine"));
        m_input->onButtonClearClicked();
        QCoreApplication::processEvents();
        QCOMPARE(history()->draft(), nullptr);
        QCOMPARE(m_input->plainText(), QString());
    }

    // The bar's X drops the reply or forward; what the user typed under it stays, as a plain draft.
    void theClearButtonKeepsTheTypedText_data()
    {
        QTest::addColumn<int>("draftKind");
        QTest::newRow("reply") << int(Draft::Reply);
        QTest::newRow("forward") << int(Draft::Forward);
    }

    void theClearButtonKeepsTheTypedText()
    {
        QFETCH(int, draftKind);
        auto draft = std::make_unique<Draft>(Draft::Kind(draftKind), QString(), 0);
        if (draftKind == Draft::Reply) {
            draft->setTarget(serverMessage(303, QStringLiteral("asked"), false));
        } else {
            auto message = fixtures::serverMessage(fixtures::chatPeer(OtherChatId), 401, "fwd");
            draft->setForward(history(OtherChatId)->peer(), {model()->addMessage(message, true)});
        }
        history()->setDraft(std::move(draft));
        QCoreApplication::processEvents();
        type(QStringLiteral("typed words"));
        // Runs the bar's animation to its end, so that the button is shown and in its final place
        // before it is clicked.
        m_clock->settle();
        cvd::gui::IconButton* button = nullptr;
        for (cvd::gui::IconButton* candidate : m_input->findChildren<cvd::gui::IconButton*>()) {
            // The button is found by its accessible name, so renaming it for screen readers means
            // changing this test too.
            if (candidate->accessibleName() == QStringLiteral("Cancel")) {
                button = candidate;
            }
        }
        // isVisibleTo() asks about the button within the composer, whether or not the composer
        // itself is on the screen.
        QVERIFY(button != nullptr && button->isVisibleTo(m_input.get()));
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
        QVERIFY(!m_input->bar().isVisible());
        QCOMPARE(m_input->plainText(), QStringLiteral("typed words"));
        QVERIFY(history()->draft() != nullptr);
        QCOMPARE(history()->draft()->kind(), Draft::Message);
        // The text must be in the new draft too, not only in the input, or it would be lost on
        // leaving the chat.
        QCOMPARE(history()->draft()->text(), QStringLiteral("typed words"));
    }

    void geoPoints_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("geo");
        QTest::newRow("a point") << "52.52, 13.405" << true;
        // One degree past the limit of 90. The next row does the same for the longitude and its
        // limit of 180.
        QTest::newRow("latitude out of range") << "91.0, 10.0" << false;
        QTest::newRow("longitude out of range") << "10.0, 181.0" << false;
        // Both numbers are within their ranges and mean the same point as the first row, so only
        // the length of the text can be what turns it down.
        QTest::newRow("24 characters") << "52.520000000, 13.4050000" << false;
        QTest::newRow("words") << "meet me at 5" << false;
    }

    void geoPoints()
    {
        QFETCH(QString, text);
        QFETCH(bool, geo);
        // Typed key by key, "10.0, 181.0" passes through "10.0, 18", which is a proper point. The
        // row therefore also shows that a point found on the way is dropped again once the number
        // grows out of range.
        type(text);
        QCOMPARE(m_input->attachment().kind == ComposerAttachment::Geo, geo);
        if (geo) {
            QCOMPARE(m_input->bar().title.text(), QStringLiteral("Geo Location"));
            // The bar writes the point with five decimals whatever was typed, so 52.52 becomes
            // 52.52000.
            QCOMPARE(m_input->bar().text.text(), QStringLiteral("52.52000, 13.40500"));
        }
    }

    void aGeoPointGoesWithItsText()
    {
        type(QStringLiteral("52.52, 13.405"));
        QCOMPARE(m_input->attachment().kind, int(ComposerAttachment::Geo));
        // The whole text has to be the point. Once words follow the numbers, the attachment and
        // its bar go and the text would be sent as plain text.
        type(QStringLiteral(" is home"));
        QCOMPARE(m_input->attachment().kind, int(ComposerAttachment::None));
        QVERIFY(!m_input->bar().isVisible());
    }

    void aSentGeoPointCarriesItsMedia()
    {
        const int mark = m_rig.mark();
        type(QStringLiteral("52.52, 13.405"));
        QTest::keyClick(m_input->textInput(), Qt::Key_Return);
        QVERIFY(m_rig.waitFor(tl::messages::TLPSendMessage::TypeId, 1, mark));
        const auto sent = m_rig.arrived(tl::messages::TLPSendMessage::TypeId, mark).first();
        const QByteArray bytes = ApiRig::bytesOf(sent, 4096);
        // Numbers travel with the lowest byte first, so the value is looked for in that byte order
        // among the raw bytes of the request.
        QVERIFY(bytes.contains(wire::le32(0x155d97b9)));
        // Sending uses the attachment up, so the next message does not carry the same point again.
        QCOMPARE(m_input->attachment().kind, int(ComposerAttachment::None));
    }

    void linkPreviews_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("url");
        // A link in the middle of a text is found too, and one without a scheme is asked for as
        // http.
        QTest::newRow("without scheme") << "see example.com now"
                                        << "http://example.com";
        QTest::newRow("https") << "https://example.org/a"
                               << "https://example.org/a";
        // The whole link is passed over. The host in it must not be picked out and treated as a
        // link without a scheme.
        QTest::newRow("another scheme") << "ftp://example.org/a"
                                        << "";
        QTest::newRow("no link") << "just words"
                                 << "";
    }

    void linkPreviews()
    {
        QFETCH(QString, text);
        QFETCH(QString, url);
        type(text);
        QCOMPARE(m_input->pendingUrl(), url);
        QTimer* debounce = timer(m_input.get(), "previewTimer");
        QVERIFY(debounce != nullptr);
        // The timer runs only while there is a link to ask about, so plain words never lead to a
        // request.
        QCOMPARE(debounce->isActive(), !url.isEmpty());
        QCOMPARE(debounce->interval(), 500);
    }

    void aPreviewIsAskedForAndShown()
    {
        // A pending page is one the server is still preparing. It is enough for an attachment, but
        // the bar shows a waiting title in place of the page's own.
        auto page = tl::Ptr<tl::opengraph::TL_webPagePending>::create();
        page->id = 77;
        page->url = QStringLiteral("http://example.com");
        m_rig.fixtures->answer(tl::opengraph::TLPGetWebPageByUrl::TypeId, page);
        const int mark = m_rig.mark();
        type(QStringLiteral("example.com"));
        // Fires the debounce by hand, so the request goes out without the wait of half a second.
        QMetaObject::invokeMethod(timer(m_input.get(), "previewTimer"), "timeout");
        QVERIFY(m_rig.waitFor(tl::opengraph::TLPGetWebPageByUrl::TypeId, 1, mark));
        // The request reaching the server does not mean its answer is back, so the test goes on
        // waiting until the attachment appears.
        QVERIFY(QTest::qWaitFor([&] { return m_input->attachment().kind == ComposerAttachment::LinkPreview; },
                                ApiRig::WaitMs));
        QCOMPARE(m_input->attachment().webpageId, qint64(77));
        QCOMPARE(m_input->bar().title.text(), QStringLiteral("Getting Link Info..."));

        // Deleting the link drops the preview.
        m_input->textInput()->selectAll();
        QTest::keyClick(m_input->textInput(), Qt::Key_Delete);
        QCOMPARE(m_input->pendingUrl(), QString());
        QCOMPARE(m_input->attachment().kind, int(ComposerAttachment::None));
    }

    void aLinkSentBeforeItsPreviewCameGoesWithIt_data()
    {
        // Whether the page had already been requested when Return was pressed. When it had not,
        // the send itself has to ask. The last column says whether the message goes out with the
        // page.
        QTest::addColumn<bool>("asked");
        QTest::addColumn<int>("pageType");
        QTest::addColumn<bool>("carried");
        QTest::newRow("within the delay") << false << int(tl::opengraph::TL_webPage::TypeId) << true;
        QTest::newRow("while asked for") << true << int(tl::opengraph::TL_webPage::TypeId) << true;
        QTest::newRow("still prepared") << false << int(tl::opengraph::TL_webPagePending::TypeId) << true;
        QTest::newRow("no page to be had")
            << true << int(tl::opengraph::TL_webPageUnavailable::TypeId) << false;
    }

    void aLinkSentBeforeItsPreviewCameGoesWithIt()
    {
        QFETCH(bool, asked);
        QFETCH(int, pageType);
        QFETCH(bool, carried);

        static qint64 nextPageId = 300;
        // Each row gets a page and a link of its own, 301 to 304 when all are run, so that no row
        // can be served by a page loaded for an earlier one.
        const qint64 pageId = ++nextPageId;
        const QString url = QStringLiteral("https://example.net/%1").arg(pageId);
        tl::Ptr<tl::opengraph::TLWebPage> page;
        if (quint32(pageType) == tl::opengraph::TL_webPage::TypeId) {
            auto loaded = tl::Ptr<tl::opengraph::TL_webPage>::create();
            loaded->url = url;
            loaded->title = QStringLiteral("example.net");
            loaded->image = tl::Ptr<tl::TL_photoEmpty>::create();
            page = loaded;
        } else if (quint32(pageType) == tl::opengraph::TL_webPagePending::TypeId) {
            auto pending = tl::Ptr<tl::opengraph::TL_webPagePending>::create();
            pending->url = url;
            page = pending;
        } else {
            auto unavailable = tl::Ptr<tl::opengraph::TL_webPageUnavailable>::create();
            unavailable->url = url;
            page = unavailable;
        }
        page->id = pageId;
        // Prepared before anything is typed, since the request may go out as soon as Return is
        // pressed.
        m_rig.fixtures->answer(tl::opengraph::TLPGetWebPageByUrl::TypeId, page);

        const int mark = m_rig.mark();
        type(url);
        if (asked) {
            QMetaObject::invokeMethod(timer(m_input.get(), "previewTimer"), "timeout");
        }
        QTest::keyClick(m_input->textInput(), Qt::Key_Return);
        // The message shows at once and the composer is free for the next one.
        QVERIFY(m_input->textInput()->document()->isEmpty());
        HistoryMessage* shown = history()->lastMessage();
        QVERIFY(shown != nullptr);
        QCOMPARE(shown->text(), url);

        QVERIFY(m_rig.waitFor(tl::messages::TLPSendMessage::TypeId, 1, mark));
        // Exactly one request in either case: a send within the delay asks once, and a send after
        // the timer fired waits for the request already made without asking again.
        QCOMPARE(arrivedSince(tl::opengraph::TLPGetWebPageByUrl::TypeId, mark), 1);
        const QByteArray bytes =
            ApiRig::bytesOf(m_rig.arrived(tl::messages::TLPSendMessage::TypeId, mark).first(), 4096);
        // The type is joined to the page id that follows it on the wire, so a matching number
        // elsewhere in the request does not count.
        const QByteArray preview = wire::le32(tl::TL_inputMediaWebPage::TypeId) + wire::le64(pageId);
        QCOMPARE(bytes.contains(preview), carried);
        // This is the message shown right after Return, so the page is expected to have been added
        // to that same message. Without media the cast gives null and the comparison is false, as
        // the last row wants.
        const auto* media = dynamic_cast<const CVWebpageMedia*>(shown->media());
        QCOMPARE(media != nullptr && media->id() == pageId, carried);
        QCOMPARE(shown->hasMedia(), carried);
    }

    // A message sent while an earlier one of the chat waits for its preview does not pass it: the
    // earlier one goes first, as text.
    void theChatKeepsItsOrder()
    {
        auto page = tl::Ptr<tl::opengraph::TL_webPagePending>::create();
        page->id = 400;
        const QString url = QStringLiteral("https://example.net/order");
        page->url = url;
        m_rig.fixtures->answer(tl::opengraph::TLPGetWebPageByUrl::TypeId, page);
        const int mark = m_rig.mark();
        type(url);
        // The message now waits for its page. The second Return below must release it without the
        // page instead of overtaking it.
        QTest::keyClick(m_input->textInput(), Qt::Key_Return);
        type(QStringLiteral("second"));
        QTest::keyClick(m_input->textInput(), Qt::Key_Return);
        QVERIFY(m_rig.waitFor(tl::opengraph::TLPGetWebPageByUrl::TypeId, 1, mark));
        QVERIFY(m_rig.fence());
        const auto sent = m_rig.arrived(tl::messages::TLPSendMessage::TypeId, mark);
        // Exactly two, so the first message is not sent again when the answer for its page
        // arrives.
        QCOMPARE(sent.size(), 2);
        const QByteArray first = ApiRig::bytesOf(sent[0], 4096);
        QVERIFY(first.contains("https://example.net/order"));
        QVERIFY(!first.contains(wire::le32(tl::TL_inputMediaWebPage::TypeId)));
        QVERIFY(ApiRig::bytesOf(sent[1], 4096).contains("second"));
    }

    void gifCommands()
    {
        QSignalSpy called(m_input.get(), &MessageInput::giphyBrowserCalled);
        QSignalSpy released(m_input.get(), &MessageInput::giphyBrowserReleased);
        type(QStringLiteral("hello"));
        QCOMPARE(called.size(), 0);
        m_input->setText(QString());
        type(QStringLiteral("@gif cat"));
        type(QStringLiteral(" "));
        // The nine key presses, the final space included, give four calls: the browser follows the
        // query as it grows but is not called for each key.
        QCOMPARE(called.size(), 4);
        // The first argument tells the commands apart, 1 for @gif and 2 for @sticker. The query
        // comes without the space typed after it.
        QCOMPARE(called.last(), (QList<QVariant>{1, QStringLiteral("cat")}));
        m_input->setText(QStringLiteral("@sticker cat"));
        QCOMPARE(called.last(), (QList<QVariant>{2, QStringLiteral("cat")}));
        m_input->setText(QStringLiteral("cat"));
        m_input->setText(QStringLiteral("dog"));
        // Going from one command to the other releases nothing. Only the step to ordinary text
        // does, and further ordinary text does not release again.
        QCOMPARE(released.size(), 1);
    }

    void emojiText()
    {
        const QString text = QStringLiteral("hi \U0001F600 there \U0001F44D");
        m_input->setText(text);
        QCOMPARE(m_input->plainText(), text);
        m_input->setText(QString());
        type(QStringLiteral("a"));
        int length = 0;
        const QString smile = QStringLiteral("\U0001F600");
        // The search takes the start and end of the text. This emoji lies outside the basic plane,
        // so its size is two QChars, and passing one would cut it in half.
        m_input->insertEmoji(
            cvd::gui::findEmoji(smile.constData(), smile.constData() + smile.size(), &length));
        QCOMPARE(m_input->plainText(), QStringLiteral("a") + smile);
    }

    void foreignImagesStandForNothing_data()
    {
        QTest::addColumn<QString>("name");
        // An image's name carries a number into the emoji list, and it can come from anywhere.
        // This row and the next lie beyond either end of the list, where a lookup without a range
        // check would read out of bounds.
        QTest::newRow("past the list") << "emoji://i999999";
        QTest::newRow("negative") << "emoji://i-5";
        QTest::newRow("another scheme") << "file:///etc/passwd";
    }

    void foreignImagesStandForNothing()
    {
        QFETCH(QString, name);
        type(QStringLiteral("a"));
        QTextImageFormat format;
        format.setName(name);
        // textCursor() returns a copy, but the input's own cursor stands at the same place and is
        // moved along by the insertion, so "b" lands behind the image.
        m_input->textInput()->textCursor().insertImage(format);
        type(QStringLiteral("b"));
        QCOMPARE(m_input->plainText(), QStringLiteral("ab"));
    }

    void pastedRichTextArrivesAsText()
    {
        auto* data = new QMimeData;
        // The HTML holds both formatting and an image with a number past the list. Only the plain
        // text offered beside it may reach the input. The clipboard takes ownership of the data.
        data->setHtml(QStringLiteral("<b>bold</b><img src=\"emoji://i999999\">"));
        data->setText(QStringLiteral("bold"));
        QGuiApplication::clipboard()->setMimeData(data);
        m_input->textInput()->paste();
        QCOMPARE(m_input->plainText(), QStringLiteral("bold"));
    }

    // A pasted picture is taken only as PNG or JPEG bytes, decoded away from this thread, and goes
    // to the photo dialog; other bytes, SVG under "image/png" too, are refused unread with one
    // line. The clipboard's own image, which Qt would decode here, is never asked for.
    void pastedPicturesAreTakenAsPngOrJpeg_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("attached");
        QTest::newRow("PNG") << "image/png" << encodedImage(40, 30, "PNG") << true;
        QTest::newRow("JPEG") << "image/jpeg" << encodedImage(40, 30, "JPEG") << true;
        QTest::newRow("SVG under image/png") << "image/png" << svgBytes() << false;
        QTest::newRow("WebP under image/png") << "image/png" << encodedImage(40, 30, "WEBP") << false;
        QTest::newRow("BMP under image/png") << "image/png" << encodedImage(40, 30, "BMP") << false;
        QTest::newRow("SVG as itself") << "image/svg+xml" << svgBytes() << false;
    }

    void pastedPicturesAreTakenAsPngOrJpeg()
    {
        // Within this test the fetched column hides the helper type(), so nothing is typed here.
        QFETCH(QString, type);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, attached);
        // Without bytes a row that expects a refusal would pass without having tested its format.
        QVERIFY(!bytes.isEmpty());
        m_photos.shown.clear();
        LogCapture log;
        int decodes = 0;
        // The clipboard now offers the bytes and, through hasFormat(), an image as well. Reading
        // that image would raise the counter checked at the end.
        QGuiApplication::clipboard()->setMimeData(new OfferedData({{type, bytes}}, &decodes));
        m_input->textInput()->paste();
        QVERIFY(m_input->plainText().isEmpty());
        if (attached) {
            // The decode runs on another thread, so the result is polled for. The recorded line
            // names the peer as kind and id, followed by what the dialog was opened for.
            QTRY_COMPARE(m_photos.shown, QStringList{QStringLiteral("upload %1:%2 %3")
                                                         .arg(PeerId::Chat)
                                                         .arg(ChatId)
                                                         .arg(PhotoDialogs::SendToChat)});
            QCOMPARE(QImage(m_photos.file->path()).size(), QSize(40, 30));
        } else {
            // A refusal has no event to wait for, so any decode that was started is given time to
            // finish before the list is found empty.
            waitForPhotoDecodes();
            QVERIFY(m_photos.shown.isEmpty());
        }
        QCOMPARE(log.count("WARN", nullptr,
                           "MessageInput::onMediaPasted() refused a picture of no PNG or JPEG bytes"),
                 attached ? 0 : 1);
        QCOMPARE(decodes, 0);
    }

    // A picture whose decode answers once the composer shows another chat is dropped, as picked
    // files are.
    void aPictureDecodedAfterTheChatChangedIsDropped()
    {
        int decodes = 0;
        QGuiApplication::clipboard()->setMimeData(
            new OfferedData({{QStringLiteral("image/png"), encodedImage(40, 30, "PNG")}}, &decodes));
        // The spy is set up before the paste so that it sees any task the picture might queue from
        // then on.
        QSignalSpy queued(cvd::FileTasksManager::instance(), &cvd::FileTasksManager::havePendingTasks);
        m_input->textInput()->paste();
        // The chat changes with no waiting after the paste, so the decode's answer finds the
        // composer on another chat. Sending the picture then would put it in a chat the user did
        // not choose.
        m_input->setHistory(history(OtherChatId));
        waitForPhotoDecodes();
        QCOMPARE(queued.size(), 0);
        m_input->setHistory(history());
    }

    void completionTokens_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("token");
        QTest::newRow("mention") << "hi @al"
                                 << "@al";
        // A mention starts at the beginning or after a character that is not part of a word. In
        // "me@home" a letter stands before the at sign, so there is no token.
        QTest::newRow("mention after a comma") << "hi,@bo"
                                               << "@bo";
        QTest::newRow("at alone") << "@"
                                  << "@";
        QTest::newRow("mail address") << "me@home"
                                      << "";
        QTest::newRow("command") << "/sta"
                                 << "/sta";
        QTest::newRow("plain") << "hello"
                               << "";
    }

    void completionTokens()
    {
        QFETCH(QString, text);
        QFETCH(QString, token);
        type(text);
        QCOMPARE(m_input->completionToken(), token);
        // The completion is added at the cursor and does not replace the token: "hi @al" becomes
        // "hi @alxy " with a space after it. The caller therefore passes only the part that is
        // still missing.
        m_input->insertCompletion(QStringLiteral("xy"), true);
        QCOMPARE(m_input->plainText(), text + QStringLiteral("xy "));
    }

    void theBarGrowsAndShrinks()
    {
        const int rowOnly = m_input->height();
        HistoryMessage* target = serverMessage(302, QStringLiteral("asked"), false);
        auto draft = std::make_unique<Draft>(Draft::Reply, QString(), 0);
        draft->setTarget(target);
        history()->setDraft(std::move(draft));
        QCoreApplication::processEvents();
        // The height follows an animation that runs on the test's clock, so it changes only with
        // these ticks. The first lets the animation begin, the second stops it partway, and 60
        // more bring it to the end.
        m_clock->tick(1);
        m_clock->tick(50);
        QVERIFY(m_input->height() > rowOnly);
        QVERIFY(m_input->height() < rowOnly + m_input->barHeight() + 100);
        m_clock->tick(60);
        const int full = m_input->height();
        // The composer grows by exactly the height of the bar and the row keeps its own, so the
        // same amount is given back when the draft goes.
        QCOMPARE(full, rowOnly + m_input->barHeight());
        QVERIFY(m_input->barHeight() > 0);

        history()->setDraft(nullptr);
        QCoreApplication::processEvents();
        m_clock->tick(1);
        m_clock->tick(60);
        QCOMPARE(m_input->height(), rowOnly);
    }

    void theSyncButtonShowsWhileDraftsDiffer()
    {
        const int wide = m_input->textInput()->width();
        history()->setCloudDraft(std::make_unique<Draft>(Draft::Message, QStringLiteral("remote"), 5));
        // Closing and opening the chat makes the composer compare the drafts anew. There is a
        // cloud draft and no local one, so they differ.
        m_input->setHistory(nullptr);
        m_input->setHistory(history());
        QVERIFY(!m_input->isDraftInSync());
        // The button takes its 40 pixels from the text input, as the composer's own width stays
        // the same.
        QCOMPARE(m_input->textInput()->width(), wide - 40);
        // init() clears only the local draft, so the cloud draft is removed here, or each later
        // test would start with the button showing.
        history()->setCloudDraft(nullptr);
    }

    void aReadOnlyChatHidesTheComposer()
    {
        model()->addChannel(fixtures::readOnlyChannel(20));
        History* channel = model()->history(PeerId(PeerId::Channel, 20), true);
        // A widget that was never shown counts as hidden. Showing it first makes sure that it was
        // opening the channel that hid it.
        m_input->show();
        m_input->setHistory(channel);
        QVERIFY(m_input->isHidden());
        QVERIFY(!m_input->isEnabled());
    }

    void voiceMessages_data()
    {
        QTest::addColumn<QPoint>("releaseAt");
        QTest::addColumn<bool>("send");
        // The points are measured from the top left of the input row, which is 600 by 56. A
        // negative y lies above the row, where the bar would be, and an x of 900 is past the right
        // edge.
        QTest::newRow("over the input row") << QPoint(300, 40) << true;
        QTest::newRow("over the bar") << QPoint(300, -20) << false;
        QTest::newRow("outside") << QPoint(900, 40) << false;
    }

    void voiceMessages()
    {
        QFETCH(QPoint, releaseAt);
        QFETCH(bool, send);
        m_input->onButtonRecordingPressed();
        QCOMPARE(m_recorder.starts, 1);
        // The scripted recorder does not change state by itself, so the flag is set before the
        // signal, for a composer that asks isRecording() while handling it.
        m_recorder.recordingNow = true;
        emit m_recorder.recording();
        QVERIFY(m_input->textInput()->isHidden());
        // The cursor has to be moved before the release is handled, since the place of the release
        // decides between sending and dropping. The offset leads down to the row when a bar stands
        // above it, and is zero at a height of 56.
        QCursor::setPos(m_input->mapToGlobal(releaseAt + QPoint(0, m_input->height() - 56)));
        m_input->onButtonRecordingReleased();
        // Exactly one stop either way. Dropping a recording stops it too, but without asking for
        // its data.
        QCOMPARE(m_recorder.stops, QList<bool>{send});
        m_recorder.recordingNow = false;
        emit m_recorder.stopped();
        QVERIFY(!m_input->textInput()->isHidden());
    }

    void onlyLocalFilesAreTaken()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("a.txt"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("x");
        out.close();
        // A web address, a directory, a missing file and a device are each left out. The same file
        // given twice comes back twice, so the list is filtered in order but duplicates are not
        // removed.
        const QList<QUrl> urls{QUrl::fromLocalFile(file),
                               QUrl(QStringLiteral("https://example.org/b.txt")),
                               QUrl::fromLocalFile(dir.path()),
                               QUrl::fromLocalFile(dir.filePath("gone")),
                               QUrl::fromLocalFile(QStringLiteral("/dev/null")),
                               QUrl::fromLocalFile(file)};
        QCOMPARE(cvd::gui::localRegularFiles(urls), (QStringList{file, file}));
    }
};

// Creates the QApplication before the test object, which widgets and the clipboard need. The
// include below it brings in the meta-object code, which a Q_OBJECT class defined in a source file
// requires.
QTEST_MAIN(TestMessageInput)
#include "tst_messageinput.moc"
