// The program's link actions against the loopback back end: clicks on links reach the wrapper's
// requests, the controller's messages and the screens of the active or the peer's context.
#include "app/applinkactions.h"
#include "base/context/messagekey.h"
#include "base/history/history.h"
#include "base/history/historymessage.h"
#include "base/history/messagereaction.h"
#include "gui/text/botcommandlink.h"
#include "gui/text/historymessagelink.h"
#include "gui/text/keyboardbuttonlink.h"
#include "gui/text/mentionlink.h"
#include "gui/text/messagereactionlink.h"
#include "gui/text/multichoiceitemlink.h"
#include "tests/base/api/apirig.h"
#include "tests/base/context/controllerfixtures.h"
#include "tl/generated/alias.h"
#include "tl/generated/messages.h"
#include "tl/generated/reactions.h"
#include "tl/generated/ui.h"

#include <QtTest>

using namespace cvd::base;
using wire::le32;

namespace {

// initTestCase() puts the chat and its message into the active context's model. The user is left
// out on purpose of the model there and arrives only inside the answer of the mention case.
constexpr qint32 ChatId = 10;
constexpr qint32 UserId = 34;
constexpr qint32 MessageId = 7;

// The chat as it is laid out inside a request: a four-byte type id, then the four-byte chat id,
// both little-endian. For chat 10 the last four bytes are 0a 00 00 00.
const QByteArray PeerChat = le32(0xe678ace1) + le32(ChatId);

} // namespace

// The cases share one rig and one set of link actions, so each takes a mark before its click and
// looks only at requests that arrived after it.
class TestAppLinkActions : public QObject
{
    Q_OBJECT

private:
    ApiRig m_rig;
    // Held by pointer so that cleanupTestCase() can destroy it while the rig still runs and check
    // that it is no longer the current set of actions.
    std::unique_ptr<cvd::AppLinkActions> m_actions;

    CVPeerData* chat() const { return m_rig.active()->model()->peer(PeerId(PeerId::Chat, ChatId)); }

private slots:
    // The rig comes first because it supplies the active context. The chat is added before the
    // message that belongs to it, and the actions come last: constructing them is what makes them
    // the current ones that links reach.
    void initTestCase()
    {
        QVERIFY(m_rig.start());
        m_rig.active()->model()->addChat(fixtures::publicChat(ChatId));
        QVERIFY(m_rig.active()->model()->addMessage(
                    fixtures::serverMessage(fixtures::chatPeer(ChatId), MessageId), false) != nullptr);
        // Set once for the whole run, so both rows of the reaction case get a reply to their
        // request.
        m_rig.fixtures->answer(tl::messages::TLPSendReaction::TypeId, tl::Ptr<tl::CVL_void>::create());
        m_actions = std::make_unique<cvd::AppLinkActions>(nullptr);
        QCOMPARE(cvd::LinkActions::current(), m_actions.get());
    }

    void cleanupTestCase()
    {
        m_actions.reset();
        QVERIFY(cvd::LinkActions::current() == nullptr);
        m_rig.stop();
    }

    // Both resets matter to later checks: the mention case compares the whole event list, and the
    // bot command and message link cases start from a context with no open chat.
    void init()
    {
        m_rig.ui.events.clear();
        m_rig.active()->resetCurrentPeer();
    }

    // The answer names the resolved peer by id only; the user object travels beside it in the
    // entities, and the client needs both to open user 34.
    void mentionOpensTheResolvedPeer()
    {
        const quint32 resolve = tl::alias::TLPResolveAlias::TypeId;
        auto answer = tl::Ptr<tl::alias::TL_resolveAliasResponse>::create();
        auto resolved = tl::Ptr<tl::TL_peerUser>::create();
        resolved->userId = UserId;
        answer->resolvedPeer = resolved;
        auto entities = tl::Ptr<tl::TL_mentionedUserEntities>::create();
        entities->users.append(fixtures::user(UserId));
        answer->mentionedUserEntities = entities;
        m_rig.fixtures->answer(resolve, answer);
        const int mark = m_rig.mark();
        cvd::MentionLink(QStringLiteral("@someone")).open(Qt::LeftButton);
        QVERIFY(m_rig.waitFor(resolve, 1, mark));
        // The request reaching the back end does not mean that its answer has been handled, so the
        // screen event gets a wait of its own.
        QVERIFY(QTest::qWaitFor([this] { return !m_rig.ui.events.isEmpty(); }, ApiRig::WaitMs));
        QCOMPARE(m_rig.ui.events, QStringList{QStringLiteral("info %1:%2").arg(PeerId::User).arg(UserId)});
        QVERIFY(ApiRig::bytesOf(m_rig.arrived(resolve, mark).first(), 16).contains("someone"));
    }

    // The sender's id is 64 bits wide in the link but takes four bytes in the request. 1 << 40 is
    // 1099511627776, which does not fit, and such a click must send nothing rather than a cut-off
    // id.
    void botRequestsGoToThePeersContext_data()
    {
        QTest::addColumn<bool>("choice");
        QTest::addColumn<qint64>("senderId");
        QTest::addColumn<bool>("sent");
        QTest::newRow("button") << false << qint64(7) << true;
        QTest::newRow("choice") << true << qint64(7) << true;
        QTest::newRow("button of a sender beyond 32 bits") << false << (qint64(1) << 40) << false;
        QTest::newRow("choice of a sender beyond 32 bits") << true << (qint64(1) << 40) << false;
    }

    void botRequestsGoToThePeersContext()
    {
        QFETCH(bool, choice);
        QFETCH(qint64, senderId);
        QFETCH(bool, sent);
        const quint32 typeId = choice ? tl::ui::TLPSubmitChoice::TypeId : tl::ui::TLPClickButton::TypeId;
        const int mark = m_rig.mark();
        if (choice) {
            MultiChoiceItemLink(chat(), senderId, 3, {QStringLiteral("a")}).onClick();
        } else {
            KeyboardButtonLink(chat(), senderId, 3, 4).onClick();
        }
        // The rows that expect no request have nothing to wait for. The fence lets whatever the
        // click sent arrive first, so a count of zero means that nothing was sent.
        QVERIFY(m_rig.fence());
        QCOMPARE(m_rig.arrived(typeId, mark).size(), sent ? 1 : 0);
        if (sent) {
            // Both request types begin alike: type id, chat, sender 7, message 3, which is 4 + 8 +
            // 4 + 4 = 20 bytes. What follows, the button or the chosen items, is not compared.
            const QByteArray fields = le32(typeId) + PeerChat + le32(7) + le32(3);
            const QByteArray bytes =
                ApiRig::bytesOf(m_rig.arrived(typeId, mark).first(), qint32(fields.size()));
            QCOMPARE(bytes.left(fields.size()).toHex(), fields.toHex());
        }
    }

    // The command carries no chat of its own, so it depends on the current peer: with none open
    // the click sends nothing, and after setCurrentPeer() the same click sends the text.
    void botCommandGoesToTheOpenChat()
    {
        const quint32 send = tl::messages::TLPSendMessage::TypeId;
        int mark = m_rig.mark();
        cvd::BotCommandLink(QStringLiteral("/start")).open(Qt::LeftButton);
        QVERIFY(m_rig.fence());
        QVERIFY(m_rig.arrived(send, mark).isEmpty());

        m_rig.active()->model()->history(PeerId(PeerId::Chat, ChatId), true);
        m_rig.active()->setCurrentPeer(PeerId(PeerId::Chat, ChatId));
        mark = m_rig.mark();
        cvd::BotCommandLink(QStringLiteral("/start")).open(Qt::LeftButton);
        QVERIFY(m_rig.waitFor(send, 1, mark));
        QVERIFY(ApiRig::bytesOf(m_rig.arrived(send, mark).first(), 64).contains("/start"));
    }

    // The request carries the whole resulting list, not a change to it: adding "a" to nothing
    // gives a list of one, and taking back the only chosen reaction gives an empty list.
    void reactionBadgeTogglesTheReaction_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QByteArray>("set");
        // The request's reaction list, of emoji reactions.
        QTest::newRow("added") << QString() << wire::vector(1, le32(0x1c11631a) + wire::str("a"));
        QTest::newRow("taken back") << QStringLiteral("a") << wire::vector(0);
    }

    void reactionBadgeTogglesTheReaction()
    {
        QFETCH(QString, chosen);
        QFETCH(QByteArray, set);
        HistoryMessage* message = m_rig.active()->model()->message({PeerId(PeerId::Chat, ChatId), MessageId});
        QVERIFY(message != nullptr);
        // The message outlives a row, so each row sets its starting state anew. The last argument
        // is 0 for a reaction that is not chosen and 100 for one that is.
        message->setReactions({MessageReaction(QStringLiteral("a"), 1, chosen.isEmpty() ? 0 : 100)});
        const QString reaction = message->reactions().first().reaction();
        const quint32 send = tl::messages::TLPSendReaction::TypeId;
        const int mark = m_rig.mark();
        MessageReactionLink(chat(), MessageId, reaction).onClick();
        QVERIFY(m_rig.waitFor(send, 1, mark));
        const QByteArray fields = le32(send) + PeerChat + le32(MessageId);
        // The list is compared together with the fields ahead of it, so the empty list of the
        // second row is checked by its own bytes as well.
        const QByteArray expected = fields + set;
        QCOMPARE(ApiRig::bytesOf(m_rig.arrived(send, mark).first(), qint32(expected.size())).toHex(),
                 expected.toHex());
        // The reply lands before the next row sets the reactions.
        QVERIFY(m_rig.fence());
    }

    // Chat 99 is not in the model, so its link leaves no chat open. Chat 10 is, and it opens
    // although message 5 is not one that these cases add.
    void messageLinkOpensItsChat()
    {
        HistoryMessageLink(MessageKey{PeerId(PeerId::Chat, 99), 5}).onClick();
        QVERIFY(m_rig.active()->currentPeerId().isNone());
        HistoryMessageLink(MessageKey{PeerId(PeerId::Chat, ChatId), 5}).onClick();
        QCOMPARE(m_rig.active()->currentPeerId(), PeerId(PeerId::Chat, ChatId));
    }
};

QTEST_GUILESS_MAIN(TestAppLinkActions)
#include "tst_applinkactions.moc"
