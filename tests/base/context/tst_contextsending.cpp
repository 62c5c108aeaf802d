#include "base/context/contextcontroller.h"
#include "base/context/randommessageidgenerator.h"
#include "base/context/sentmessage.h"
#include "base/history/history.h"
#include "base/history/historymessage.h"
#include "core/errorregistry.h"
#include "tests/base/api/apirig.h"
#include "tests/base/context/controllerfixtures.h"
#include "tests/support/logcapture.h"
#include "tl/generated/calls.h"
#include "tl/generated/messages.h"
#include "tl/generated/tl.h"

#include <QtTest>

using namespace cvd::base;
using fixtures::codeOf;
using wire::boolean;
using wire::le32;
using wire::le64;
using wire::str;
using wire::vector;

namespace {

constexpr qint32 ChatId = 10;
constexpr qint32 ChannelId = 20;
const QByteArray InputChat = le32(0xe678ace1) + le32(ChatId);

QByteArray richText(const QByteArray& text)
{
    return le32(0xaa94bb43) + str(text) + vector(0);
}

// An input media the server does not look into.
tl::Ptr<tl::TLInputMedia> someInputMedia()
{
    auto media = tl::Ptr<tl::TL_inputMediaWebPage>::create();
    media->webPageId = 7;
    return media;
}
const QByteArray InputMediaBytes = le32(0xff44d277) + le64(7);

// Writes down the peers of the sent messages the members hear of.
class SentRecorder : public ContextMember
{
public:
    using ContextMember::ContextMember;
    void onMessageSent(CVPeerData* peer) override { peers.append(peer); }
    QList<CVPeerData*> peers;
};

} // namespace

class TestContextSending : public QObject
{
    Q_OBJECT

private:
    ApiRig m_rig;

    ContextController* controller() { return m_rig.active()->controller(); }
    ContextModel* model() { return m_rig.active()->model(); }
    CVPeerData* chat() { return model()->peer(PeerId(PeerId::Chat, ChatId)); }

    // The random id the next sent message takes.
    static quint64 nextRandomId()
    {
        auto* generator = RandomMessageIdGenerator::instance();
        return (quint64(generator->counter() + 1) << 32) | generator->keyPart();
    }

    QByteArray sent(quint32 typeId, int mark, qint32 length)
    {
        if (!m_rig.waitFor(typeId, 1, mark)) {
            return QByteArray("nothing arrived");
        }
        return ApiRig::bytesOf(m_rig.arrived(typeId, mark).first(), length);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_rig.start());
        model()->addChat(fixtures::publicChat(ChatId));
        model()->addChannel(fixtures::readOnlyChannel(ChannelId));
        QVERIFY(chat() != nullptr);
        for (const quint32 typeId :
             {tl::messages::TLPSendMessage::TypeId, tl::messages::TLPSendMessageReply::TypeId,
              tl::messages::TLPEditMessage::TypeId}) {
            m_rig.fixtures->answer(typeId, tl::Ptr<tl::CVL_void>::create());
        }
    }

    void cleanupTestCase() { m_rig.stop(); }

    void init() { m_rig.ui.events.clear(); }

    void sendsAndShowsAMessage_data()
    {
        QTest::addColumn<bool>("withMedia");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("text") << false << "hi" << le32(0x3586e281) + richText("hi");
        QTest::newRow("media without text")
            << true << "" << le32(0x2f6de23b) + richText("") + InputMediaBytes;
    }

    void sendsAndShowsAMessage()
    {
        QFETCH(bool, withMedia);
        QFETCH(QString, text);
        QFETCH(QByteArray, content);

        SentRecorder member(m_rig.active());
        const int mark = m_rig.mark();
        const quint64 randomId = nextRandomId();
        QVERIFY(
            controller()->sendMessage(chat()->peerId(), text, {}, withMedia ? someInputMedia() : nullptr));

        const SentMessage record = model()->sentMessage(randomId);
        QVERIFY(record.message != nullptr);
        QVERIFY(record.message->id() < 0);
        QCOMPARE(record.message->history()->peer(), chat());
        QCOMPARE(record.message->text(), text);
        QVERIFY(!record.message->isFailed());
        QCOMPARE(member.peers, QList<CVPeerData*>{chat()});

        const QByteArray expected = le32(0x6d89d88f) + InputChat + content + le64(randomId) + boolean(true);
        QCOMPARE(sent(tl::messages::TLPSendMessage::TypeId, mark, expected.size()), expected);
    }

    void randomIdsCountUp()
    {
        const int mark = m_rig.mark();
        const quint64 first = nextRandomId();
        QVERIFY(controller()->sendMessage(chat()->peerId(), "a", {}, {}));
        QVERIFY(controller()->sendMessage(chat()->peerId(), "b", {}, {}));
        QVERIFY(model()->sentMessage(first).message != nullptr);
        QVERIFY(model()->sentMessage(first + (quint64(1) << 32)).message != nullptr);
        QVERIFY(m_rig.waitFor(tl::messages::TLPSendMessage::TypeId, 2, mark));
    }

    void refusesAReadOnlyOrUnknownPeer_data()
    {
        QTest::addColumn<PeerId>("peer");
        QTest::newRow("read-only channel") << PeerId(PeerId::Channel, ChannelId);
        QTest::newRow("unknown chat") << PeerId(PeerId::Chat, 999);
    }

    void refusesAReadOnlyOrUnknownPeer()
    {
        QFETCH(PeerId, peer);
        const quint32 counter = RandomMessageIdGenerator::instance()->counter();
        const int mark = m_rig.mark();
        QVERIFY(!controller()->sendMessage(peer, "x", {}, {}));
        controller()->sendMessageReply(peer, 5, "x", {}, {});
        controller()->editMessage(peer, 5, "x", {});
        QVERIFY(m_rig.fence());
        QCOMPARE(RandomMessageIdGenerator::instance()->counter(), counter);
        QVERIFY(m_rig.arrived(tl::messages::TLPSendMessage::TypeId, mark).isEmpty());
        QVERIFY(m_rig.arrived(tl::messages::TLPSendMessageReply::TypeId, mark).isEmpty());
        QVERIFY(m_rig.arrived(tl::messages::TLPEditMessage::TypeId, mark).isEmpty());
    }

    void sendsAReply_data()
    {
        QTest::addColumn<qint32>("replyTo");
        QTest::newRow("message 42") << 42;
        // The chat's first message is replied to like any other.
        QTest::newRow("message 0") << 0;
    }

    void sendsAReply()
    {
        QFETCH(qint32, replyTo);
        const int mark = m_rig.mark();
        const quint64 randomId = nextRandomId();
        controller()->sendMessageReply(chat()->peerId(), replyTo, "re", {}, someInputMedia());
        const SentMessage record = model()->sentMessage(randomId);
        QVERIFY(record.message != nullptr);
        QVERIFY(record.message->isReply());
        QCOMPARE(record.message->replyTo(), replyTo);
        const QByteArray expected = le32(0x5143814c) + InputChat + le32(replyTo) + le32(0x2f6de23b) +
                                    richText("re") + InputMediaBytes + le64(randomId) + boolean(true);
        QCOMPARE(sent(tl::messages::TLPSendMessageReply::TypeId, mark, expected.size()), expected);
    }

    void sendsAShownMessageWithItsMedia()
    {
        HistoryMessage* message = controller()->createLocalMessage(chat(), "photo", {});
        QVERIFY(message != nullptr);
        const int mark = m_rig.mark();
        const quint64 randomId = nextRandomId();
        QVERIFY(controller()->sendMediaMessage(message, someInputMedia()));
        QCOMPARE(model()->sentMessage(randomId).message, message);
        const QByteArray expected = le32(0x6d89d88f) + InputChat + le32(0x2f6de23b) + richText("photo") +
                                    InputMediaBytes + le64(randomId) + boolean(true);
        QCOMPARE(sent(tl::messages::TLPSendMessage::TypeId, mark, expected.size()), expected);
    }

    void editsWithoutTouchingTheMessage()
    {
        const int mark = m_rig.mark();
        controller()->editMessage(chat()->peerId(), 77, "new", {});
        const QByteArray expected =
            le32(0x20201ab5) + InputChat + le32(77) + le32(0x3586e281) + richText("new") + boolean(false);
        QCOMPARE(sent(tl::messages::TLPEditMessage::TypeId, mark, expected.size()), expected);
    }

    void failedSendMarksTheMessage_data()
    {
        QTest::addColumn<quint32>("error");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<bool>("reseeded");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("flood wait") << tl::TL_errorBadRequestFloodWait20::TypeId << true << false
                                    << QStringList();
        QTest::newRow("bad request") << tl::TL_errorBadRequest::TypeId << false << false << QStringList();
        QTest::newRow("already processed")
            << tl::TL_errorAlreadyProcessed::TypeId << false << true << QStringList();
        QTest::newRow("image format") << tl::TL_errorBadRequestImageFormatNotSupported::TypeId << false
                                      << false << QStringList{"message Image format is not supported.|"};
    }

    void failedSendMarksTheMessage()
    {
        QFETCH(quint32, error);
        QFETCH(bool, kept);
        QFETCH(bool, reseeded);
        QFETCH(QStringList, events);

        m_rig.fixtures->fail(tl::messages::TLPSendMessage::TypeId, codeOf(error));
        auto* generator = RandomMessageIdGenerator::instance();
        const quint64 randomId = nextRandomId();
        LogCapture log;
        QVERIFY(controller()->sendMessage(chat()->peerId(), "x", {}, {}));
        HistoryMessage* message = model()->sentMessage(randomId).message;
        QVERIFY(message != nullptr);
        // The generator's counter moves by one per id unless it was reseeded.
        const quint32 counterAfterSend = generator->counter();

        QVERIFY(QTest::qWaitFor([message] { return message->isFailed(); }, ApiRig::WaitMs));
        QCOMPARE(model()->sentMessage(randomId).message != nullptr, kept);
        QCOMPARE(generator->counter() != counterAfterSend, reseeded);
        QCOMPARE(m_rig.ui.events, events);
        QCOMPARE(log.count("ERROR", "context::controller",
                           QStringLiteral("TLPSendMessage %1").arg(cvd::errorNameForCode(codeOf(error)))),
                 1);
        m_rig.fixtures->answer(tl::messages::TLPSendMessage::TypeId, tl::Ptr<tl::CVL_void>::create());
    }

    void failedEditTellsOnlyTheActiveContext_data()
    {
        QTest::addColumn<bool>("active");
        QTest::addColumn<quint32>("error");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("other error") << true << tl::TL_errorBadRequest::TypeId
                                     << QStringList{"error An error occured. Please try again.|"};
        QTest::newRow("limitation") << true << tl::TL_errorForbiddenActionForMessages::TypeId
                                    << QStringList{"message Message wasn't changed due to a limitation|"};
        QTest::newRow("inactive context") << false << tl::TL_errorBadRequest::TypeId << QStringList();
    }

    void failedEditTellsOnlyTheActiveContext()
    {
        QFETCH(bool, active);
        QFETCH(quint32, error);
        QFETCH(QStringList, events);

        Context* context = active ? m_rig.active() : m_rig.other();
        if (!active) {
            context->model()->addChat(fixtures::publicChat(ChatId));
        }
        m_rig.fixtures->fail(tl::messages::TLPEditMessage::TypeId, codeOf(error));
        LogCapture log;
        const QString line = QStringLiteral("TLPEditMessage %1").arg(cvd::errorNameForCode(codeOf(error)));
        context->controller()->editMessage(PeerId(PeerId::Chat, ChatId), 3, "x", {});
        QVERIFY(QTest::qWaitFor([&] { return log.count("ERROR", "context::controller", line) == 1; },
                                ApiRig::WaitMs));
        QCOMPARE(m_rig.ui.events, events);
        m_rig.fixtures->answer(tl::messages::TLPEditMessage::TypeId, tl::Ptr<tl::CVL_void>::create());
    }

    void clearCancelsASend()
    {
        m_rig.fixtures->fail(tl::messages::TLPSendMessage::TypeId, codeOf(tl::TL_errorBadRequest::TypeId));
        const quint64 randomId = nextRandomId();
        QVERIFY(controller()->sendMessage(chat()->peerId(), "gone", {}, {}));
        HistoryMessage* message = model()->sentMessage(randomId).message;
        QVERIFY(message != nullptr);
        controller()->clear();
        QVERIFY(m_rig.fence());
        QVERIFY(!message->isFailed());
        QCOMPARE(model()->sentMessage(randomId).message, message);
        m_rig.fixtures->answer(tl::messages::TLPSendMessage::TypeId, tl::Ptr<tl::CVL_void>::create());
    }
};

QTEST_MAIN(TestContextSending)
#include "tst_contextsending.moc"
