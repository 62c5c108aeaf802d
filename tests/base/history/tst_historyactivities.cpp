/*
 * Feeds user activities into chats and checks the line of text made from them, when they expire,
 * and which chats take none. An activity goes in through setUserAction, and the text follows at
 * the next updateActivityText, whose result tells whether it changed. The rows of a test share
 * m_context, so chats and users live on from row to row and a row that leaves an activity behind
 * would upset the next. Time is passed in as Now, which keeps the results independent of the
 * clock.
 */
#include "base/context/contextmodel.h"
#include "base/history/history.h"
#include "base/objects/cvbookmarks.h"
#include "base/objects/cvuser.h"
#include "base/objects/cvuseraction.h"
#include "base/objects/peerchangeflags.h"
#include "tests/base/support/contextfixture.h"
#include "tl/generated/tl.h"

#include <QTest>

using namespace cvd::base;

namespace {

constexpr qint32 Now = 1000;
const QStringList Names{"Ann", "Bob", "Cid", "Dee"};

} // namespace

// The activities of other users in a chat and the line that shows them.
class TestHistoryActivities : public QObject
{
    Q_OBJECT

private:
    TestContext m_context;

    // The index picks the name, so it has to stay below the size of Names. The same index gives
    // the same id in each row, for example 102 for "Cid".
    CVUser* user(int index)
    {
        auto user = tl::Ptr<tl::TL_user>::create();
        user->id = 100 + index;
        user->firstName = Names[index];
        return m_context.model()->addUser(user, true);
    }

    History* history(const PeerId& peer)
    {
        m_context.model()->peerOrCreate(peer);
        return m_context.model()->history(peer, true);
    }

private slots:
    void buildsTheActivityText_data()
    {
        QTest::addColumn<bool>("privateChat");
        QTest::addColumn<QList<int>>("types");
        QTest::addColumn<QStringList>("texts");

        const int typing = CVUserAction::Typing;
        const int photo = CVUserAction::UploadPhoto;
        QTest::newRow("one in a private chat") << true << QList<int>{typing} << QStringList{"typing"};
        QTest::newRow("one in a group")
            << false << QList<int>{photo} << QStringList{"Ann is uploading photo"};
        // Both orders of the names are accepted, because the test does not fix which user comes
        // first.
        QTest::newRow("two alike") << false << QList<int>{typing, typing}
                                   << QStringList{"Ann, Bob are typing", "Bob, Ann are typing"};
        QTest::newRow("two different") << false << QList<int>{typing, photo}
                                       << QStringList{"Ann, Bob are acting", "Bob, Ann are acting"};
        // Two users are still named; in the rows with three and four a count replaces the names.
        QTest::newRow("four alike") << false << QList<int>{typing, typing, typing, typing}
                                    << QStringList{"4 are typing"};
        QTest::newRow("three different")
            << false << QList<int>{typing, typing, photo} << QStringList{"3 are acting"};
    }

    void buildsTheActivityText()
    {
        QFETCH(bool, privateChat);
        QFETCH(QList<int>, types);
        QFETCH(QStringList, texts);
        // User 100 is the one user(0) makes, so in the private chat the one who acts is the chat's
        // own partner.
        History* chat = history(privateChat ? PeerId(PeerId::User, 100) : PeerId(PeerId::Chat, 7));
        for (int i = 0; i < types.size(); ++i) {
            chat->setUserAction(user(i), CVUserAction(types[i], Now));
        }
        QVERIFY(chat->hasUserActions());
        QVERIFY(chat->updateActivityText(Now));
        QVERIFY2(texts.contains(chat->activityText()), qPrintable(chat->activityText()));
        // Nothing changed since the call before and no time passed, so the same text is not
        // reported as new.
        QVERIFY(!chat->updateActivityText(Now));
        // Cancelling ends each activity and leaves chat 7 empty for the next row. The old text
        // stays until the update below, which therefore reports a change.
        for (int i = 0; i < types.size(); ++i) {
            chat->setUserAction(user(i), CVUserAction(CVUserAction::Cancel, Now));
        }
        QVERIFY(!chat->hasUserActions());
        QVERIFY(chat->updateActivityText(Now));
        QCOMPARE(chat->activityText(), QString());
    }

    void dropsExpiredActivities_data()
    {
        QTest::addColumn<qint32>("age");
        QTest::addColumn<QString>("text");

        // The default typing expiry is 5 seconds.
        QTest::newRow("younger than the expiry") << 4 << QStringLiteral("Ann is typing");
        // The boundary counts as expired: an activity of 995 with 5 seconds to live is gone at
        // 1000.
        QTest::newRow("as old as the expiry") << 5 << QString();
    }

    void dropsExpiredActivities()
    {
        QFETCH(qint32, age);
        QFETCH(QString, text);
        RecordingMember member(&m_context);
        // Drops what was recorded so far, so that the flags gathered below stem from the steps
        // after this one.
        member.takeUpdates();
        History* chat = history(PeerId(PeerId::Chat, 8));
        chat->setUserAction(user(0), CVUserAction(CVUserAction::Typing, Now - age));
        // An expired activity never reaches the text: it was empty and stays so, which is no
        // change.
        QCOMPARE(chat->updateActivityText(Now), !text.isEmpty());
        QCOMPARE(chat->activityText(), text);
        QCOMPARE(chat->hasUserActions(), !text.isEmpty());
        quint32 flags = 0;
        // The updates of other peers add nothing, and several for this chat are merged into one
        // set of flags.
        for (const auto& [peer, changes] : member.takeUpdates()) {
            flags |= peer == chat->peer() ? changes : 0;
        }
        QCOMPARE(bool(flags & PeerChange::Messages), !text.isEmpty());
        // The next row uses chat 8 too and expects no change from an empty text, so both the
        // activity and its text have to go.
        chat->setUserAction(user(0), CVUserAction(CVUserAction::Cancel, Now));
        chat->updateActivityText(Now);
    }

    void ignoresChatsWithoutActivities_data()
    {
        QTest::addColumn<PeerId>("peer");

        QTest::newRow("channel") << PeerId(PeerId::Channel, 9);
        QTest::newRow("bookmarks") << CVBookmarks::Key;
    }

    void ignoresChatsWithoutActivities()
    {
        QFETCH(PeerId, peer);
        History* chat = history(peer);
        chat->setUserAction(user(0), CVUserAction(CVUserAction::Typing, Now));
        chat->setUserAction(nullptr, CVUserAction(CVUserAction::Typing, Now));
        QVERIFY(!chat->hasUserActions());
    }
};

QTEST_MAIN(TestHistoryActivities)

#include "tst_historyactivities.moc"
