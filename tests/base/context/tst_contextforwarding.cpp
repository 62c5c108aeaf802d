/*
 * Checks forwarding, resending and contact sharing from the controller down to the bytes that
 * reach a test server. A rig with an active context is started once and shared, so chats, users
 * and messages build up across tests. A typical test predicts the next random id, takes a mark in
 * the request log, calls the controller, looks up the sent record by that id and compares the
 * arrived request with bytes put together by hand. To show that nothing was sent, it passes a
 * fence before looking at the log. Server failures are installed per request type and replaced by
 * a successful answer afterwards.
 */
#include "base/context/contextcontroller.h"
#include "base/context/forwardmessagescallback.h"
#include "base/context/randommessageidgenerator.h"
#include "base/context/sentmessage.h"
#include "base/context/sharecontactcallback.h"
#include "base/history/draft.h"
#include "base/history/history.h"
#include "base/history/historymessage.h"
#include "base/objects/cvbookmarks.h"
#include "base/objects/cvdocumentmedia.h"
#include "base/objects/cvphotomedia.h"
#include "base/objects/cvuser.h"
#include "core/errorregistry.h"
#include "core/globalconfig.h"
#include "devserver/files/uploadstore.h"
#include "tests/base/api/apirig.h"
#include "tests/base/api/uploadfiles.h"
#include "tests/base/context/controllerfixtures.h"
#include "tests/support/logcapture.h"
#include "tl/generated/calls.h"
#include "tl/generated/contacts.h"
#include "tl/generated/messages.h"
#include "tl/generated/reactions.h"
#include "tl/generated/storage.h"
#include "tl/generated/tl.h"

#include <QtTest>

using namespace cvd::base;
using cvd::devserver::UploadStore;
using fixtures::codeOf;
using fixtures::publicChat;
using fixtures::user;
using wire::boolean;
using wire::le32;
using wire::le64;
using wire::str;
using wire::vector;

namespace {

constexpr qint32 SourceId = 10;
constexpr qint32 TargetId = 11;
constexpr qint32 ChannelId = 20;
// Known to the model but given no history in the setup; forwardChooser() checks after each row
// that it still has none.
constexpr qint32 NoHistoryId = 12;
constexpr qint32 AuthorId = 5;
constexpr qint32 StrangerId = 6;
// How the expected requests name the source chat: a fixed 32-bit value followed by the chat id.
const QByteArray InputSource = le32(0xe678ace1) + le32(SourceId);
const QByteArray InputTarget = le32(0xe678ace1) + le32(TargetId);

// One entry in the list of a forward request: a fixed value, the id of the source message, then
// the random id of its copy.
QByteArray forwarded(qint32 id, quint64 randomId)
{
    return le32(0x2354c2cd) + le32(id) + le64(randomId);
}

// Gathers the messages that show a given media object. Callers check size and membership and don't
// rely on the order.
QList<HistoryMessage*> messagesOf(const ContextModel* model, const CVMedia* media)
{
    QList<HistoryMessage*> found;
    model->forEachMessageOfMedia(media, [&found](HistoryMessage* message) { found.append(message); });
    return found;
}

// Predicts a random id without using it up, so it must be called before the action that draws it.
// The counter fills the upper 32 bits and the key part the lower ones. With the counter at 7, the
// next id has 8 in its upper half, and after = 1 gives 9, the id of the second message in a batch.
quint64 nextRandomId(int after = 0)
{
    auto* generator = RandomMessageIdGenerator::instance();
    return (quint64(generator->counter() + 1 + after) << 32) | generator->keyPart();
}

} // namespace

// State persists between tests, so forwarding tests use source message ids of their own (31 to 33,
// 35, 40, 51 and so on), and tests that install a failure put the normal answer back.
class TestContextForwarding : public QObject
{
    Q_OBJECT

private:
    ApiRig m_rig;
    // Built on the rig's fixtures, so it is released before the rig stops.
    std::unique_ptr<UploadStore> m_store;

    ContextController* controller() { return m_rig.active()->controller(); }
    ContextModel* model() { return m_rig.active()->model(); }
    PeerId source() const { return PeerId(PeerId::Chat, SourceId); }
    PeerId target() const { return PeerId(PeerId::Chat, TargetId); }

    // Finds messages by id and adds the ones the model lacks, so data rows that name the same ids
    // share the same objects. Id 31 gets the text "m31", which lets tests tell copies apart.
    QList<HistoryMessage*> sourceMessages(const QList<qint32>& ids)
    {
        QList<HistoryMessage*> result;
        for (qint32 id : ids) {
            HistoryMessage* message = model()->message({source(), id});
            if (message == nullptr) {
                message = model()->addMessage(
                    fixtures::serverMessage(fixtures::chatPeer(SourceId), id, QStringLiteral("m%1").arg(id)),
                    false);
            }
            result.append(message);
        }
        return result;
    }

    // Waits for one request of the type after the mark and asks for as many bytes as the caller
    // expects. On a timeout it returns a readable text, so the caller's comparison fails and shows
    // the cause.
    QByteArray sent(quint32 typeId, int mark, qint32 length)
    {
        if (!m_rig.waitFor(typeId, 1, mark)) {
            return QByteArray("nothing arrived");
        }
        return ApiRig::bytesOf(m_rig.arrived(typeId, mark).first(), length);
    }

    // A forward of one message that failed with the error; its copy.
    HistoryMessage* failedForward(qint32 messageId, quint32 error, quint64* randomId)
    {
        // The failure and the predicted id both have to be in place before the forward, which
        // draws the id and sends the request.
        m_rig.fixtures->fail(tl::messages::TLPForwardMessages::TypeId, codeOf(error));
        *randomId = nextRandomId();
        controller()->forwardMessages(source(), target(), sourceMessages({messageId}));
        // The copy is fetched right after the call because a final error removes the record, and
        // with it the way to find the message by random id.
        HistoryMessage* copy = model()->sentMessage(*randomId).message;
        // QVERIFY can't be used in a function that returns a value, so a missing copy or a timeout
        // is reported as null for the caller to check.
        if (copy == nullptr || !QTest::qWaitFor([copy] { return copy->isFailed(); }, ApiRig::WaitMs)) {
            return nullptr;
        }
        // Back to success, so that a resend by the caller goes through.
        m_rig.fixtures->answer(tl::messages::TLPForwardMessages::TypeId, tl::Ptr<tl::CVL_void>::create());
        return copy;
    }

    // A message whose sending failed for good; its record is gone.
    HistoryMessage* failedSend(const QString& text, const tl::Ptr<tl::TLMessageMedia>& media,
                               const tl::Ptr<tl::TLInputMedia>& inputMedia)
    {
        m_rig.fixtures->fail(tl::messages::TLPSendMessage::TypeId, codeOf(tl::TL_errorBadRequest::TypeId));
        const quint64 randomId = nextRandomId();
        HistoryMessage* message = nullptr;
        // If the controller refuses to send, there is no record to look up and the result stays
        // null.
        if (controller()->sendMessage(target(), text, media, inputMedia)) {
            message = model()->sentMessage(randomId).message;
        }
        const bool failed =
            message != nullptr && QTest::qWaitFor([message] { return message->isFailed(); }, ApiRig::WaitMs);
        // The normal answer is restored before the outcome is returned, so a failed wait doesn't
        // affect later sends.
        m_rig.fixtures->answer(tl::messages::TLPSendMessage::TypeId, tl::Ptr<tl::CVL_void>::create());
        return failed ? message : nullptr;
    }

private slots:
    // The rig must be running before model() or the upload store can be used, as both come from
    // it.
    void initTestCase()
    {
        QVERIFY(m_rig.start());
        m_store = std::make_unique<UploadStore>(m_rig.fixtures.get());
        model()->addChat(publicChat(SourceId));
        model()->addChat(publicChat(TargetId));
        model()->addChannel(fixtures::readOnlyChannel(ChannelId));
        model()->addChat(publicChat(NoHistoryId));
        model()->initSelf();
        model()->addUser(user(AuthorId, true, "4412"), true);
        model()->addUser(user(StrangerId, false, "4413"), true);
        // The target gets its history up front because the chooser leaves a draft only in a chat
        // that has one.
        QVERIFY(model()->history(target(), true) != nullptr);
        // These requests succeed with an empty result unless a test installs a failure for them.
        for (const quint32 typeId :
             {tl::messages::TLPSendMessage::TypeId, tl::messages::TLPSendMessageReply::TypeId,
              tl::messages::TLPForwardMessages::TypeId, tl::messages::TLPSetTyping::TypeId}) {
            m_rig.fixtures->answer(typeId, tl::Ptr<tl::CVL_void>::create());
        }
    }

    void cleanupTestCase()
    {
        // The store works on the rig's fixtures, so it has to go first.
        m_store.reset();
        m_rig.stop();
    }

    void init()
    {
        m_rig.ui.events.clear();
        // The setting belongs to the application and would outlast the row that turns it on; other
        // tests expect a false flag in their forward requests.
        cvd::config::appSettings().setAnonymousForwarding(false);
    }

    void forwardsCopiesUnderRecords_data()
    {
        QTest::addColumn<bool>("anonymous");
        QTest::newRow("with the author") << false;
        QTest::newRow("without the author") << true;
    }

    // Forwards three messages and checks each local copy and its record, then the single request
    // that carries them all. The expected list is put together in the same loop, so order and
    // random ids must agree between model and wire.
    void forwardsCopiesUnderRecords()
    {
        QFETCH(bool, anonymous);
        cvd::config::appSettings().setAnonymousForwarding(anonymous);
        const QList<HistoryMessage*> messages = sourceMessages({31, 32, 33});
        const int mark = m_rig.mark();
        const quint64 first = nextRandomId();
        controller()->forwardMessages(source(), target(), messages);

        QByteArray items;
        qint32 previousId = 0;
        for (int i = 0; i < messages.size(); ++i) {
            // Raises only the counter half of the id. If the first id has 8 in its upper half, the
            // copies use 8, 9 and 10 with the same lower half.
            const quint64 randomId = first + (quint64(i) << 32);
            const SentMessage record = model()->sentMessage(randomId);
            QVERIFY(record.message != nullptr);
            QCOMPARE(record.forwardSource, model()->peer(source()));
            QCOMPARE(record.sourceMessageId, messages[i]->id());
            QCOMPARE(record.message->peerId(), target());
            QCOMPARE(record.message->text(), messages[i]->text());
            QVERIFY(record.message->isOut());
            QVERIFY(record.message->isUnread());
            // A copy forwarded without its author must not look forwarded locally either.
            QCOMPARE(record.message->isForwarded(), !anonymous);
            if (i > 0) {
                // Copies get consecutive local ids in the order of the source messages, which
                // keeps that order in the target chat.
                QCOMPARE(record.message->id(), previousId + 1);
            }
            previousId = record.message->id();
            items += forwarded(messages[i]->id(), randomId);
        }
        const QByteArray expected = le32(0xf118ef31) + InputSource + InputTarget + vector(3, items) +
                                    boolean(anonymous) + boolean(true);
        QCOMPARE(sent(tl::messages::TLPForwardMessages::TypeId, mark, expected.size()), expected);
    }

    // The copy must point to the very media object of the original, not to an equal one, so the
    // media is linked to both messages.
    void forwardCopyShowsTheSourceMedia()
    {
        auto schema = fixtures::serverMessage(fixtures::chatPeer(SourceId), 35, QStringLiteral("file"));
        schema->media = fixtures::documentMedia(0x3501, 0x35);
        HistoryMessage* original = model()->addMessage(schema, false);
        QVERIFY(original != nullptr);
        CVDocumentMedia* document = model()->document(0x3501);
        QVERIFY(document != nullptr);
        const quint64 randomId = nextRandomId();
        const int mark = m_rig.mark();
        controller()->forwardMessages(source(), target(), {original});
        HistoryMessage* copy = model()->sentMessage(randomId).message;
        QVERIFY(copy != nullptr);
        QVERIFY(copy->hasMedia());
        QCOMPARE(copy->media(), static_cast<CVMedia*>(document));
        const QList<HistoryMessage*> shown = messagesOf(model(), document);
        // Exactly two: the original and the copy are both found from the document, and nothing is
        // registered twice.
        QCOMPARE(shown.size(), 2);
        QVERIFY(shown.contains(original) && shown.contains(copy));
        // Waits for the request so that it can't arrive late, after a following test has taken its
        // mark.
        QVERIFY(m_rig.waitFor(tl::messages::TLPForwardMessages::TypeId, 1, mark));
    }

    // One row has a bad destination and a good source, the other the reverse, so each end is
    // checked by itself.
    void refusesAnUnknownOrReadOnlyPeer_data()
    {
        QTest::addColumn<PeerId>("from");
        QTest::addColumn<PeerId>("to");
        QTest::newRow("read-only destination")
            << PeerId(PeerId::Chat, SourceId) << PeerId(PeerId::Channel, ChannelId);
        QTest::newRow("unknown source") << PeerId(PeerId::Chat, 999) << PeerId(PeerId::Chat, TargetId);
    }

    void refusesAnUnknownOrReadOnlyPeer()
    {
        QFETCH(PeerId, from);
        QFETCH(PeerId, to);
        const QList<HistoryMessage*> messages = sourceMessages({40});
        const quint32 counter = RandomMessageIdGenerator::instance()->counter();
        const int mark = m_rig.mark();
        controller()->forwardMessages(from, to, messages);
        // An empty log proves nothing while requests may still be under way; the fence waits until
        // earlier traffic has been handled.
        QVERIFY(m_rig.fence());
        // An unchanged counter shows that the refusal came before a random id was drawn for any
        // message.
        QCOMPARE(RandomMessageIdGenerator::instance()->counter(), counter);
        QVERIFY(m_rig.arrived(tl::messages::TLPForwardMessages::TypeId, mark).isEmpty());
    }

    // The column "kept" tells whether the sent records survive the error, "reseeded" whether the
    // generator's counter changes. A flood wait is temporary, so its records stay for a resend;
    // the other two errors drop them, and "already processed" also moves the generator on.
    void failedForwardMarksEveryCopy_data()
    {
        QTest::addColumn<quint32>("error");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<bool>("reseeded");
        QTest::newRow("flood wait") << tl::TL_errorBadRequestFloodWait20::TypeId << true << false;
        QTest::newRow("bad request") << tl::TL_errorBadRequest::TypeId << false << false;
        QTest::newRow("already processed") << tl::TL_errorAlreadyProcessed::TypeId << false << true;
    }

    void failedForwardMarksEveryCopy()
    {
        QFETCH(quint32, error);
        QFETCH(bool, kept);
        QFETCH(bool, reseeded);
        m_rig.fixtures->fail(tl::messages::TLPForwardMessages::TypeId, codeOf(error));
        const QList<HistoryMessage*> messages = sourceMessages({51, 52});
        const quint64 first = nextRandomId();
        // Both ids are predicted before the forward: with the counter at 7 they carry 8 and 9.
        const quint64 second = nextRandomId(1);
        LogCapture log;
        controller()->forwardMessages(source(), target(), messages);
        HistoryMessage* a = model()->sentMessage(first).message;
        HistoryMessage* b = model()->sentMessage(second).message;
        QVERIFY(a != nullptr && b != nullptr);
        // Read after the two ids were drawn and before the failure is waited for, so a later
        // difference comes from handling the error.
        const quint32 counter = RandomMessageIdGenerator::instance()->counter();
        QVERIFY(QTest::qWaitFor([&] { return a->isFailed() && b->isFailed(); }, ApiRig::WaitMs));
        QCOMPARE(model()->sentMessage(first).message != nullptr, kept);
        QCOMPARE(model()->sentMessage(second).message != nullptr, kept);
        QCOMPARE(RandomMessageIdGenerator::instance()->counter() != counter, reseeded);
        // The batch went out as one request, so two failed copies give one log line, and the user
        // sees no message.
        QCOMPARE(log.count("ERROR", "context::controller",
                           QStringLiteral("TLPForwardMessages %1").arg(cvd::errorNameForCode(codeOf(error)))),
                 1);
        QVERIFY(m_rig.ui.events.isEmpty());
        m_rig.fixtures->answer(tl::messages::TLPForwardMessages::TypeId, tl::Ptr<tl::CVL_void>::create());
    }

    // While the record is kept, a resend repeats the forward under its old random id. The counter
    // must stand still, and the expected list has that id in its one entry.
    void resendsAKeptForwardWithItsRandomId()
    {
        quint64 randomId = 0;
        HistoryMessage* copy = failedForward(61, tl::TL_errorBadRequestFloodWait20::TypeId, &randomId);
        QVERIFY(copy != nullptr);
        const quint32 counter = RandomMessageIdGenerator::instance()->counter();
        const int mark = m_rig.mark();
        QVERIFY(controller()->resendMessage(copy));
        QVERIFY(!copy->isFailed());
        QCOMPARE(RandomMessageIdGenerator::instance()->counter(), counter);
        const QByteArray expected = le32(0xf118ef31) + InputSource + InputTarget +
                                    vector(1, forwarded(61, randomId)) + boolean(false) + boolean(true);
        QCOMPARE(sent(tl::messages::TLPForwardMessages::TypeId, mark, expected.size()), expected);
    }

    // The bad request dropped the record, and with it the link to the source chat and message.
    // Without these a forward can't be repeated, so the resend is declined and the copy stays
    // failed.
    void declinesAForwardThatLostItsSource()
    {
        quint64 randomId = 0;
        HistoryMessage* copy = failedForward(62, tl::TL_errorBadRequest::TypeId, &randomId);
        QVERIFY(copy != nullptr);
        QVERIFY(model()->sentMessage(randomId).isEmpty());
        const int mark = m_rig.mark();
        QVERIFY(!controller()->resendMessage(copy));
        QVERIFY(copy->isFailed());
        QVERIFY(m_rig.fence());
        QVERIFY(m_rig.arrived(tl::messages::TLPForwardMessages::TypeId, mark).isEmpty());
        // The copy must not go out as an ordinary message instead, which would lose its origin.
        QVERIFY(m_rig.arrived(tl::messages::TLPSendMessage::TypeId, mark).isEmpty());
    }

    // A record kept after the flood wait gives the resend its old random id; once a bad request
    // has dropped it, a new id is drawn. The reply row takes the second path through its own
    // request type.
    void resendsAFailedMessage_data()
    {
        QTest::addColumn<bool>("reply");
        QTest::addColumn<quint32>("error");
        QTest::addColumn<bool>("sameRandomId");
        QTest::newRow("kept after a flood wait")
            << false << tl::TL_errorBadRequestFloodWait20::TypeId << true;
        QTest::newRow("dropped after a final error") << false << tl::TL_errorBadRequest::TypeId << false;
        QTest::newRow("reply") << true << tl::TL_errorBadRequest::TypeId << false;
    }

    void resendsAFailedMessage()
    {
        QFETCH(bool, reply);
        QFETCH(quint32, error);
        QFETCH(bool, sameRandomId);
        const quint32 typeId =
            reply ? tl::messages::TLPSendMessageReply::TypeId : tl::messages::TLPSendMessage::TypeId;
        m_rig.fixtures->fail(typeId, codeOf(error));
        const quint64 firstId = nextRandomId();
        if (reply) {
            controller()->sendMessageReply(target(), 42, "again", {}, {});
        } else {
            QVERIFY(controller()->sendMessage(target(), "again", {}, {}));
        }
        // Looked up before waiting for the failure, since a final error removes the record under
        // firstId.
        HistoryMessage* message = model()->sentMessage(firstId).message;
        QVERIFY(message != nullptr);
        QVERIFY(QTest::qWaitFor([message] { return message->isFailed(); }, ApiRig::WaitMs));
        m_rig.fixtures->answer(typeId, tl::Ptr<tl::CVL_void>::create());

        // For a dropped record the new id is predicted here, after the first send used its own and
        // before the resend draws another.
        const quint64 randomId = sameRandomId ? firstId : nextRandomId();
        const int mark = m_rig.mark();
        QVERIFY(controller()->resendMessage(message));
        QVERIFY(!message->isFailed());
        // The resend files the same message object under the id instead of creating a second
        // message in the chat.
        QCOMPARE(model()->sentMessage(randomId).message, message);
        const QByteArray content = le32(0x3586e281) + le32(0xaa94bb43) + str("again") + vector(0);
        // Both requests share content and ending; the reply has a different leading value and puts
        // the id of the answered message, 42, between target and content.
        const QByteArray expected =
            reply ? le32(0x5143814c) + InputTarget + le32(42) + content + le64(randomId) + boolean(true)
                  : le32(0x6d89d88f) + InputTarget + content + le64(randomId) + boolean(true);
        QCOMPARE(sent(typeId, mark, expected.size()), expected);
    }

    // When the upload behind a message fails, resending restarts the upload and not the message:
    // the send request follows once the file is complete.
    void resendRestartsAFailedUpload()
    {
        const auto file = uploadfiles::photoFile(300, 'r', "resend.jpg");
        // Part 0 is refused twice, which is enough for the upload to give up; the attempt after
        // the resend is accepted.
        m_store->fail(file->localId(), 0, codeOf(tl::TL_errorBadRequestUploadNotInitialized::TypeId), 2);
        const int mark = m_rig.mark();
        m_rig.active()->sendUpload(target(), file);
        CVPhotoMedia* media = model()->photo(file->localId());
        QVERIFY(media != nullptr);
        QVERIFY(QTest::qWaitFor([media] { return media->isFailed(); }, ApiRig::WaitMs));
        const QList<HistoryMessage*> shown = messagesOf(model(), media);
        QCOMPARE(shown.size(), 1);
        HistoryMessage* message = shown.first();
        // Only the media has failed here. Code that decides whether to offer a resend has to ask
        // needsResend(), as isFailed() on the message is false.
        QVERIFY(!message->isFailed());
        QVERIFY(message->needsResend());

        QVERIFY(controller()->resendMessage(message));
        QVERIFY(!media->isFailed());
        QVERIFY(media->isUploading());
        // Nothing may be sent for the message yet, because its file hasn't reached the server
        // again.
        QVERIFY(m_rig.arrived(tl::messages::TLPSendMessage::TypeId, mark).isEmpty());
        // The upload runs again: nothing is left to restart.
        QVERIFY(!controller()->resendMessage(message));

        QVERIFY(m_rig.waitFor(tl::messages::TLPSendMessage::TypeId, 1, mark));
        // Lets a possible second send arrive before the count, so that the size of 1 means exactly
        // one.
        QVERIFY(m_rig.fence());
        const auto sends = m_rig.arrived(tl::messages::TLPSendMessage::TypeId, mark);
        QCOMPARE(sends.size(), 1);
        // The limit of 4096 bytes leaves room for the whole request; the check looks for the
        // file's description anywhere in it.
        QVERIFY(ApiRig::bytesOf(sends.first(), 1 << 12).contains(uploadfiles::inputFileBytes(*file, 1)));
        const QString id = QString::number(file->localId());
        // The filter keeps the events of this file. There is one "init" followed by two refused
        // parts and the accepted one, so the restart continues without a second init.
        QCOMPARE(m_store->events().filter(" " + id),
                 (QStringList{"init " + id, "failed part " + id + " 0", "failed part " + id + " 0",
                              "part " + id + " 0"}));
        QCOMPARE(m_store->files().value(file->localId()).bytes(), file->bytes());
        QVERIFY(!message->needsResend());
        m_rig.ui.events.clear();
    }

    // The second row marks the document as failed to download. That is not a failed upload, so the
    // message must still be sent again with its input media.
    void resendsAMediaMessageWithItsInputMedia_data()
    {
        QTest::addColumn<qint64>("documentId");
        QTest::addColumn<bool>("downloadFailed");
        QTest::newRow("sent media") << qint64(0x5101) << false;
        QTest::newRow("media whose download failed") << qint64(0x5102) << true;
    }

    // failedSend() ends in a bad request, so the record is gone and the resend draws a new random
    // id. The input media given at the first send still has to appear in the request.
    void resendsAMediaMessageWithItsInputMedia()
    {
        QFETCH(qint64, documentId);
        QFETCH(bool, downloadFailed);
        auto input = tl::Ptr<tl::TL_inputMediaDocument>::create(documentId, 0x77);
        HistoryMessage* message = failedSend("doc", fixtures::documentMedia(documentId, 0x77), input);
        QVERIFY(message != nullptr);
        CVDocumentMedia* document = model()->document(documentId);
        QCOMPARE(message->media(), static_cast<CVMedia*>(document));
        // Set after the send has failed, so it affects the resend alone.
        document->setFailed(downloadFailed);

        const quint64 randomId = nextRandomId();
        const int mark = m_rig.mark();
        QVERIFY(controller()->resendMessage(message));
        QVERIFY(!message->isFailed());
        // A resend must leave the document's download state as it was.
        QCOMPARE(document->isFailed(), downloadFailed);
        const QByteArray expected = le32(0x6d89d88f) + InputTarget + le32(0x2f6de23b) + le32(0xaa94bb43) +
                                    str("doc") + vector(0) + le32(0x1c7b7dcd) + le64(quint64(documentId)) +
                                    le64(0x77) + le64(randomId) + boolean(true);
        QCOMPARE(sent(tl::messages::TLPSendMessage::TypeId, mark, expected.size()), expected);
    }

    // A message that hasn't failed is declined silently. A failed one whose media has no input
    // media to send is declined with a warning.
    void resendDeclines_data()
    {
        QTest::addColumn<bool>("failed");
        QTest::addColumn<bool>("withMedia");
        QTest::addColumn<int>("logged");
        QTest::newRow("not failed") << false << false << 0;
        QTest::newRow("media that cannot be sent again") << true << true << 1;
    }

    void resendDeclines()
    {
        QFETCH(bool, failed);
        QFETCH(bool, withMedia);
        QFETCH(int, logged);
        auto media = tl::Ptr<tl::TL_messageMediaContact>::create();
        // Creates the message without sending it, so the failed flag can be set by hand and no
        // server answer plays a part.
        HistoryMessage* message =
            controller()->createLocalMessage(model()->peer(target()), "m", withMedia ? media : nullptr);
        QVERIFY(message != nullptr);
        message->setFailed(failed);
        const quint32 counter = RandomMessageIdGenerator::instance()->counter();
        const int mark = m_rig.mark();
        LogCapture log;
        QVERIFY(!controller()->resendMessage(message));
        QCOMPARE(log.count("WARN", "context::controller", "resendMessage() no input media"), logged);
        QCOMPARE(message->isFailed(), failed);
        // A declined resend must not use up a random id.
        QCOMPARE(RandomMessageIdGenerator::instance()->counter(), counter);
        QVERIFY(m_rig.fence());
        QVERIFY(m_rig.arrived(tl::messages::TLPSendMessage::TypeId, mark).isEmpty());
    }

    // The card carries the phone with a leading plus: "4412" becomes "+4412" and "+4412" stays as
    // it is. An empty phone stays empty and doesn't turn into a lone "+".
    void sharesAContactCard_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QByteArray>("shared");
        QTest::newRow("without plus") << "4412" << QByteArray("+4412");
        QTest::newRow("with plus") << "+4412" << QByteArray("+4412");
        QTest::newRow("empty") << "" << QByteArray();
    }

    void sharesAContactCard()
    {
        QFETCH(QString, phone);
        QFETCH(QByteArray, shared);
        // Adding the user again under the same id gives the known contact the phone of this row.
        model()->addUser(user(AuthorId, true, phone), true);
        const int mark = m_rig.mark();
        const quint64 randomId = nextRandomId();
        controller()->sendContact(target(), PeerId(PeerId::User, AuthorId));

        HistoryMessage* message = model()->sentMessage(randomId).message;
        QVERIFY(message != nullptr);
        QVERIFY(message->hasMedia());
        QVERIFY(message->text().isEmpty());
        // The order is phone, email, first name, last name; all but the phone come from the user
        // fixture.
        const QByteArray card = str(shared) + str("a@x.org") + str("Ann") + str("Lee");
        const QByteArray expected = le32(0x6d89d88f) + InputTarget + le32(0x2f6de23b) + le32(0xaa94bb43) +
                                    str("") + vector(0) + le32(0xaa6d8fca) + card + le64(randomId) +
                                    boolean(true);
        QCOMPARE(sent(tl::messages::TLPSendMessage::TypeId, mark, expected.size()), expected);
    }

    // The first two rows are turned down for the person, before a send is tried, and log nothing.
    // In the last row the contact is fine but the channel can't be written to, so the error is
    // logged after the refused send.
    void contactCardRefusals_data()
    {
        QTest::addColumn<PeerId>("destination");
        QTest::addColumn<qint32>("userId");
        QTest::addColumn<int>("logged");
        QTest::newRow("not a contact") << PeerId(PeerId::Chat, TargetId) << StrangerId << 0;
        QTest::newRow("unknown user") << PeerId(PeerId::Chat, TargetId) << 777 << 0;
        QTest::newRow("read-only chat") << PeerId(PeerId::Channel, ChannelId) << AuthorId << 1;
    }

    void contactCardRefusals()
    {
        QFETCH(PeerId, destination);
        QFETCH(qint32, userId);
        QFETCH(int, logged);
        const quint32 counter = RandomMessageIdGenerator::instance()->counter();
        const int mark = m_rig.mark();
        LogCapture log;
        controller()->sendContact(destination, PeerId(PeerId::User, userId));
        QCOMPARE(log.count("ERROR", "context::controller", "sendContact() sendMessage failed"), logged);
        QVERIFY(m_rig.fence());
        // None of the refusals may draw a random id, not even the one that reaches the send.
        QCOMPARE(RandomMessageIdGenerator::instance()->counter(), counter);
        QVERIFY(m_rig.arrived(tl::messages::TLPSendMessage::TypeId, mark).isEmpty());
    }

    // An unknown chat gives the same message as a read-only channel, so the user sees one kind of
    // refusal.
    void shareCallbackSendsToAWritableChat_data()
    {
        QTest::addColumn<PeerId>("clicked");
        QTest::addColumn<bool>("sends");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("chat") << PeerId(PeerId::Chat, TargetId) << true << QStringList();
        QTest::newRow("read-only channel") << PeerId(PeerId::Channel, ChannelId) << false
                                           << QStringList{"message Conversation is readonly.|"};
        QTest::newRow("unknown chat")
            << PeerId(PeerId::Chat, 998) << false << QStringList{"message Conversation is readonly.|"};
    }

    void shareCallbackSendsToAWritableChat()
    {
        QFETCH(PeerId, clicked);
        QFETCH(bool, sends);
        QFETCH(QStringList, events);
        Context* context = m_rig.active();
        // Starts with no chat open, so that the check at the end can tell whether the click opened
        // the clicked one.
        context->setCurrentPeer(PeerId(), false);
        context->setPeerClickCallback(
            std::make_unique<ShareContactCallback>(PeerId(PeerId::User, AuthorId), context));
        const quint64 randomId = nextRandomId();
        context->onPeerClicked(clicked);
        // The chooser is gone after the click even when the chat was refused; the user has to
        // start sharing again.
        QVERIFY(!context->hasPeerClickCallback());
        QCOMPARE(m_rig.ui.events, events);
        // A record under the predicted id shows that the card was sent. If the chat was refused,
        // no id was drawn and the lookup finds nothing.
        QCOMPARE(model()->sentMessage(randomId).message != nullptr, sends);
        QCOMPARE(context->currentPeerId() == clicked, sends);
    }

    // Saved messages receive the forward at once. Another chat is opened with the messages waiting
    // in a draft, so the user can still add to them or change their mind. With no history to hold
    // a draft, or with no messages chosen, the chat just opens.
    void forwardChooser_data()
    {
        QTest::addColumn<PeerId>("clicked");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<bool>("sends");
        QTest::addColumn<bool>("draft");
        QTest::addColumn<QStringList>("events");
        const QStringList readOnly{"message Conversation is readonly.|"};
        QTest::newRow("read-only channel")
            << PeerId(PeerId::Channel, ChannelId) << 2 << false << false << false << readOnly;
        QTest::newRow("saved messages") << CVBookmarks::Key << 2 << true << true << false << QStringList();
        QTest::newRow("chat") << PeerId(PeerId::Chat, TargetId) << 2 << true << false << true
                              << QStringList();
        QTest::newRow("chat without a history")
            << PeerId(PeerId::Chat, NoHistoryId) << 2 << true << false << false << QStringList();
        QTest::newRow("nothing chosen")
            << PeerId(PeerId::Chat, TargetId) << 0 << true << false << false << QStringList();
    }

    void forwardChooser()
    {
        QFETCH(PeerId, clicked);
        QFETCH(int, count);
        QFETCH(bool, opened);
        QFETCH(bool, sends);
        QFETCH(bool, draft);
        QFETCH(QStringList, events);
        Context* context = m_rig.active();
        context->setCurrentPeer(PeerId(), false);
        // Drafts outlive a row: "chat" leaves one in the target chat, and "nothing chosen" clicks
        // that same chat and expects none.
        if (History* history = model()->history(clicked, false)) {
            history->setDraft(nullptr);
        }
        // A count of 2 gives messages 71 and 72, a count of 0 an empty list.
        const QList<HistoryMessage*> messages = sourceMessages(QList<qint32>{71, 72}.mid(0, count));
        context->setPeerClickCallback(std::make_unique<ForwardMessagesCallback>(messages, context));
        const int mark = m_rig.mark();
        context->onPeerClicked(clicked);
        QVERIFY(!context->hasPeerClickCallback());
        QCOMPARE(m_rig.ui.events, events);
        QCOMPARE(context->currentPeerId() == clicked, opened);
        // The request count below may be zero, so traffic under way has to be finished first.
        QVERIFY(m_rig.fence());
        QCOMPARE(m_rig.arrived(tl::messages::TLPForwardMessages::TypeId, mark).size(), sends ? 1 : 0);
        History* history = model()->history(clicked, false);
        // A chat without a history counts as having no draft.
        const Draft* kept = history != nullptr ? history->draft() : nullptr;
        QCOMPARE(kept != nullptr, draft);
        if (draft) {
            QCOMPARE(kept->kind(), Draft::Forward);
            QVERIFY(kept->text().isEmpty());
            QCOMPARE(kept->forwardSource(), model()->peer(source()));
            // The draft holds the chosen messages themselves, in the order they were chosen.
            QCOMPARE(kept->forwardMessages(), messages);
        }
        // Checked after each row: neither the click nor the lookups with false may create a
        // history, or the row for this chat would no longer test its case.
        QVERIFY(model()->history(PeerId(PeerId::Chat, NoHistoryId), false) == nullptr);
    }
};

QTEST_MAIN(TestContextForwarding)
#include "tst_contextforwarding.moc"
