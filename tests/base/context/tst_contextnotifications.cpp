/*
 * Checks what a context asks the desktop to withdraw when a chat is opened or its history is
 * cleared, and when a changed photo costs a peer its toast image. A recording host collects the
 * requests, and a listener on the same context writes down its callbacks together with what the
 * host held at that moment, so the order of the two shows up in plain strings. Rows drive the
 * context through short text steps such as "open 10". One rig serves the whole run, so leftovers
 * are cleared before each row.
 */
#include "base/history/history.h"
#include "base/objects/cvchat.h"
#include "base/objects/peerchangeflags.h"
#include "tests/base/api/apirig.h"
#include "tests/base/context/controllerfixtures.h"

#include <QtTest>

using namespace cvd::base;

namespace {

// Builds the entry the host should hold for one chat: the rig's active id, peer type and chat id,
// then the largest qint32. For chat 10 it ends in ":10 2147483647".
QString removal(qint64 chatId)
{
    return QStringLiteral("%1 %2:%3 2147483647").arg(ApiRig::ActiveId).arg(int(PeerId::Chat)).arg(chatId);
}

// Writes down what it hears, with what the desktop had been asked to withdraw by then.
class NoticeListener : public ContextMember
{
public:
    NoticeListener(Context* context, const RecordingHost* host)
        : ContextMember(context)
        , m_host(host)
    {}

    bool isHistoriesListener() const override { return true; }
    void onActivePeerChanged(CVPeerData* peer, bool) override
    {
        // The peer is null when no chat is open any more, so it is tested before peerId() is
        // called.
        heard.append(peer != nullptr ? QStringLiteral("open %1").arg(peer->peerId().id)
                                     : QStringLiteral("none"));
    }
    void onHistoryCleared(History* history) override
    {
        // The host's count is read inside the callback, so "after 1 removed" appears only if the
        // withdrawal came before this call.
        heard.append(QStringLiteral("cleared %1 after %2 removed")
                         .arg(history->peerId().id)
                         .arg(m_host->removed.size()));
    }
    void onPeerUpdated(CVPeerData* peer, quint32 flags) override
    {
        // Flags are written in base 16 without a prefix: 0x41 becomes "41".
        heard.append(QStringLiteral("peer %1 %2 image %3")
                         .arg(peer->peerId().id)
                         .arg(flags, 0, 16)
                         .arg(m_host->removedToastImages.contains(peer) ? "gone" : "kept"));
    }

    QStringList heard;

private:
    // Borrowed from the test's rig; it has to outlive the listener.
    const RecordingHost* m_host;
};

} // namespace

class TestContextNotifications : public QObject
{
    Q_OBJECT

private:
    ApiRig m_rig;

    Context* context() { return m_rig.active(); }

    void run(const QString& step)
    {
        const QStringList words = step.split(' ');
        // "close" has no second word, so value(1) yields an empty string and the id becomes 0;
        // that branch does not use it.
        const PeerId chat(PeerId::Chat, words.value(1).toLongLong());
        if (words.first() == "open") {
            context()->setCurrentPeer(chat, true);
        } else if (words.first() == "close") {
            context()->setCurrentPeer(PeerId(), false);
        } else {
            context()->notifyHistoryCleared(context()->model()->history(chat, true));
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_rig.start());
        for (qint32 id : {10, 11}) {
            context()->model()->addChat(fixtures::publicChat(id));
        }
    }

    void cleanupTestCase() { m_rig.stop(); }

    void init()
    {
        // A chat left open by the previous row would turn "open 10" into a repeat that reports
        // nothing. Closing it and handling queued events come first, so that whatever they record
        // is cleared as well.
        context()->setCurrentPeer(PeerId(), false);
        QCoreApplication::processEvents();
        m_rig.host.removed.clear();
        m_rig.host.removedToastImages.clear();
    }

    void withdrawsTheChatsDesktopNotifications_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("step");
        QTest::addColumn<QStringList>("removed");
        QTest::addColumn<QStringList>("heard");
        QTest::newRow("a chat opened")
            << QStringList() << "open 10" << QStringList{removal(10)} << QStringList{"open 10"};
        QTest::newRow("the same chat again")
            << QStringList{"open 10"} << "open 10" << QStringList() << QStringList();
        QTest::newRow("another chat")
            << QStringList{"open 10"} << "open 11" << QStringList{removal(11)} << QStringList{"open 11"};
        QTest::newRow("chat closed") << QStringList{"open 10"} << "close" << QStringList()
                                     << QStringList{"none"};
        QTest::newRow("history cleared, withdrawn before the listeners hear")
            << QStringList() << "clear 11" << QStringList{removal(11)}
            << QStringList{"cleared 11 after 1 removed"};
    }

    void withdrawsTheChatsDesktopNotifications()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, step);
        QFETCH(QStringList, removed);
        QFETCH(QStringList, heard);
        NoticeListener listener(context(), &m_rig.host);
        for (const QString& earlier : std::as_const(before)) {
            run(earlier);
        }
        // The listener already exists while the earlier steps run, so both records are emptied to
        // leave only the effects of the step under test.
        m_rig.host.removed.clear();
        listener.heard.clear();
        run(step);
        QCOMPARE(m_rig.host.removed, removed);
        QCOMPARE(listener.heard, heard);
    }

    void photoChangeDropsTheToastImageFirst_data()
    {
        QTest::addColumn<quint32>("flags");
        QTest::addColumn<QString>("heard");
        QTest::newRow("photo") << PeerChange::Photo << "peer 10 2 image gone";
        QTest::newRow("photo and name") << (PeerChange::Photo | PeerChange::Name) << "peer 10 3 image gone";
        // Neither flag is Photo, so the update is still reported but the toast image stays.
        QTest::newRow("name and status")
            << (PeerChange::Name | PeerChange::OnlineStatus) << "peer 10 41 image kept";
    }

    void photoChangeDropsTheToastImageFirst()
    {
        QFETCH(quint32, flags);
        QFETCH(QString, heard);
        NoticeListener listener(context(), &m_rig.host);
        CVPeerData* chat = context()->model()->peer(PeerId(PeerId::Chat, 10));
        context()->queuePeerUpdate(chat, flags);
        // Queueing alone must not touch the image; the work happens once events are processed.
        QVERIFY(m_rig.host.removedToastImages.isEmpty());
        QCoreApplication::processEvents();
        QCOMPARE(listener.heard, QStringList{heard});
        QCOMPARE(m_rig.host.removedToastImages.size(), heard.endsWith("gone") ? 1 : 0);
    }
};

QTEST_GUILESS_MAIN(TestContextNotifications)
#include "tst_contextnotifications.moc"
