/*
 * Checks how a context handles a one-time peer chooser: a callback that takes the next click
 * instead of letting it open a chat. A context member records the state changes and opened chats,
 * and a recording callback reports its clicks and its own destruction. The tests drive the context
 * directly and compare these records after each step, so both the order and the number of
 * notifications matter.
 */
#include "base/context/peerclickcallback.h"
#include "base/objects/cvuser.h"

#include "tests/base/support/contextfixture.h"
#include "tests/base/support/schemausers.h"

#include <QTest>

using namespace cvd::base;

namespace {

// A member that records the chooser's state changes and the chats opened.
class ChooserMember : public ContextMember
{
public:
    using ContextMember::ContextMember;

    // States are appended in order, so a test can tell a replaced chooser (true, true) from one
    // that was used up (true, false).
    void onPeerClickCallbackChanged(bool active) override { states.append(active); }
    void onActivePeerChanged(CVPeerData* peer, bool opened) override { opened_.append({peer, opened}); }

    QList<bool> states;
    QList<QPair<CVPeerData*, bool>> opened_;
};

// The context owns the callback and destroys it, so results go through pointers into the test's
// locals. Those locals are declared after the fixture and die before it, so a test has to see the
// callback dropped before it returns: the destructor still writes to the counter.
class RecordingCallback : public PeerClickCallback
{
public:
    RecordingCallback(QList<PeerId>* clicks, int* deleted)
        : m_clicks(clicks)
        , m_deleted(deleted)
    {}
    ~RecordingCallback() override { ++*m_deleted; }

    void onPeerClicked(const PeerId& peer) override { m_clicks->append(peer); }

private:
    QList<PeerId>* m_clicks;
    int* m_deleted;
};

} // namespace

class TestContextChooser : public QObject
{
    Q_OBJECT

private slots:
    void clickRunsAndDropsTheChooser();
    void secondChooserReplacesTheFirst();
    void clearAlwaysTellsTheMembers();
};

// A chooser lives for one click: the click is delivered, the callback is destroyed, and members
// hear that choosing has ended. Later clicks open chats again.
void TestContextChooser::clickRunsAndDropsTheChooser()
{
    ContextFixture f;
    ChooserMember member(&f.context);
    CVUser* target = f.model()->addUser(schemaUser(5), true);
    QList<PeerId> clicks;
    int deleted = 0;
    f.context.setPeerClickCallback(std::make_unique<RecordingCallback>(&clicks, &deleted));
    QVERIFY(f.context.hasPeerClickCallback());

    f.context.onPeerClicked(target->peerId());
    QCOMPARE(clicks, QList<PeerId>{target->peerId()});
    QCOMPARE(deleted, 1);
    QVERIFY(!f.context.hasPeerClickCallback());
    QCOMPARE(member.states, (QList<bool>{true, false}));
    // The click went to the chooser, not to the chat.
    QVERIFY(member.opened_.isEmpty());

    // Without a chooser a click opens the chat, as the user's choice.
    f.context.onPeerClicked(target->peerId());
    QCOMPARE(member.opened_, (QList<QPair<CVPeerData*, bool>>{{target, true}}));
    QCOMPARE(f.context.currentPeerId(), target->peerId());
    // Clicking the chat that is already open notifies nobody, so the record stays at one entry.
    f.context.onPeerClicked(target->peerId());
    QCOMPARE(member.opened_.size(), 1);

    // Leaving the context drops the open chat with no peer.
    f.context.resetCurrentPeer();
    QCOMPARE(member.opened_.last(), (QPair<CVPeerData*, bool>{nullptr, false}));
    QVERIFY(f.context.currentPeerId().isNone());
}

// Replacing a chooser destroys the old one at once without running it. Members see true twice with
// no false in between, so they must cope with a repeated true.
void TestContextChooser::secondChooserReplacesTheFirst()
{
    ContextFixture f;
    ChooserMember member(&f.context);
    QList<PeerId> firstClicks;
    QList<PeerId> secondClicks;
    int firstDeleted = 0;
    int secondDeleted = 0;
    f.context.setPeerClickCallback(std::make_unique<RecordingCallback>(&firstClicks, &firstDeleted));
    f.context.setPeerClickCallback(std::make_unique<RecordingCallback>(&secondClicks, &secondDeleted));
    QCOMPARE(firstDeleted, 1);
    QCOMPARE(member.states, (QList<bool>{true, true}));
    // No chat 3 was added to the model here; the chooser gets the clicked id all the same.
    f.context.onPeerClicked(PeerId(PeerId::Chat, 3));
    QVERIFY(firstClicks.isEmpty());
    QCOMPARE(secondClicks, QList<PeerId>{PeerId(PeerId::Chat, 3)});
    // Cleared with the context.
    f.context.setPeerClickCallback(std::make_unique<RecordingCallback>(&firstClicks, &firstDeleted));
    f.context.clear();
    // Two callbacks share this counter: the first was destroyed by the replacement, the other by
    // clear(), which makes 2.
    QCOMPARE(firstDeleted, 2);
    QVERIFY(!f.context.hasPeerClickCallback());
}

// Clearing with no chooser set still reports false once, so a member can't take a false as proof
// that a chooser was active.
void TestContextChooser::clearAlwaysTellsTheMembers()
{
    ContextFixture f;
    ChooserMember member(&f.context);
    f.context.clearPeerClickCallback();
    QCOMPARE(member.states, QList<bool>{false});
}

QTEST_GUILESS_MAIN(TestContextChooser)
#include "tst_contextchooser.moc"
