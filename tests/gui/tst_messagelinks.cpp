/*
 * Tests the links that message text can carry: when two of them count as equal, which kind each
 * reports and what a click sets off. The links are built over two users, two photos and two
 * anonymous users that initTestCase() makes once, before the first data function needs them.
 * Clicks are seen through m_actions, which init() empties and installs before a test function or
 * data row runs and cleanup() takes out again. Clicks with effects beyond those calls are checked
 * against the user objects, the clipboard or a recording preview.
 */
#include "base/objects/cvanonymoususer.h"
#include "base/objects/cvphotomedia.h"
#include "base/objects/cvuser.h"
#include "gui/screens/uifacade.h"
#include "gui/text/anonymoususerlink.h"
#include "gui/text/historymessagelink.h"
#include "gui/text/keyboardbuttonlink.h"
#include "gui/text/linkactions.h"
#include "gui/text/messagereactionlink.h"
#include "gui/text/multichoiceitemlink.h"
#include "gui/text/peerlink.h"
#include "gui/text/photolink.h"
#include "gui/text/sharedcontactlink.h"
#include "gui/text/textlink.h"

#include "tests/base/support/contextfixture.h"
#include "tests/gui/recordinglinkactions.h"
#include "tests/gui/recordingpreview.h"
#include "tl/generated/anonymous.h"
#include "tl/generated/tl.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

using namespace cvd;
using namespace cvd::base;

namespace {

// The contact flag is set on the object that addUser() returns, not on the TL source. The tests
// keep the raw pointer and don't delete it.
CVUser* addUser(ContextModel* model, qint64 id, bool contact)
{
    auto user = tl::Ptr<tl::TL_user>::create();
    user->id = id;
    CVUser* added = model->addUser(user, true);
    added->setMyContact(contact);
    return added;
}

// The caller owns the result. The account type is what clicks_data() depends on: a click on the
// business user is expected to record "business 31", one on the regular user nothing.
std::unique_ptr<anonymous::CVAnonymousUser> anonymousUser(ContextModel* model, qint64 id, bool business)
{
    auto source = tl::Ptr<tl::anonymous::TL_anonymousUser>::create();
    source->id = id;
    if (business) {
        source->accountType = tl::Ptr<tl::TL_accountTypeBusiness>::create();
    } else {
        source->accountType = tl::Ptr<tl::TL_accountTypeRegular>::create();
    }
    auto user = std::make_unique<anonymous::CVAnonymousUser>(model, id);
    // The constructor gets just the model and the id, so the account type reaches the user through
    // this call. A user handed out before it would not yet carry the type the tests need.
    user->update(source);
    return user;
}

} // namespace

// addColumn() and QFETCH pass values through QVariant, which needs LinkPtr as a registered type.
// The macro has to stand at global scope and ahead of its first use in the class below.
Q_DECLARE_METATYPE(LinkPtr)

class TestMessageLinks : public QObject
{
    Q_OBJECT

    ContextFixture m_fixture;
    // A second context, so that one equality row can use the same user id in two contexts.
    ContextFixture m_otherFixture;
    CVUser* m_user = nullptr;
    CVUser* m_contact = nullptr;
    // Declared after m_fixture, whose model these objects are built on. Members are destroyed in
    // reverse order, so they go before the model does.
    std::unique_ptr<CVPhotoMedia> m_photo;
    std::unique_ptr<CVPhotoMedia> m_otherPhoto;
    std::unique_ptr<anonymous::CVAnonymousUser> m_business;
    std::unique_ptr<anonymous::CVAnonymousUser> m_regular;
    // Two QString objects with the same text, which lets a row check that reactions are compared
    // by what they say and not by which string object was passed.
    QString m_like = QStringLiteral("like");
    QString m_likeCopy = QStringLiteral("like");
    RecordingActions m_actions;

private slots:
    // Runs once, ahead of the data functions that use these pointers. The ids come back in the
    // expected call strings, so "peer 22" can only mean the contact and "business 31" the business
    // user.
    void initTestCase()
    {
        m_user = addUser(m_fixture.model(), 21, false);
        m_contact = addUser(m_fixture.model(), 22, true);
        tl::TL_photo photo;
        photo.id = 1;
        m_photo = std::make_unique<CVPhotoMedia>(photo, m_fixture.model());
        // The source is used again with nothing but its id changed, so the "other photo" row
        // differs in that alone.
        photo.id = 2;
        m_otherPhoto = std::make_unique<CVPhotoMedia>(photo, m_fixture.model());
        m_business = anonymousUser(m_fixture.model(), 31, true);
        m_regular = anonymousUser(m_fixture.model(), 32, false);
    }

    // The recorder is shared by all tests. Without the clear, calls from one data row would still
    // be in the list that the next row compares.
    void init()
    {
        m_actions.calls.clear();
        LinkActions::install(&m_actions);
    }

    // A failing QCOMPARE leaves the test function early, but this still runs, so the recorder
    // doesn't stay installed after a failure.
    void cleanup() { LinkActions::install(nullptr); }

    void equality_data()
    {
        QTest::addColumn<LinkPtr>("first");
        QTest::addColumn<LinkPtr>("second");
        QTest::addColumn<bool>("equal");

        Context* context = &m_fixture.context;
        const QStringList ab{QStringLiteral("a"), QStringLiteral("b")};
        const QStringList ba{QStringLiteral("b"), QStringLiteral("a")};
        // Takes plain Link pointers, so a row can pair links of different classes, and wraps each
        // at once in a LinkPtr that the table holds on to. Both links come from their own new, so
        // no row passes merely because it compares an object with itself.
        const auto row = [](const char* name, Link* first, Link* second, bool equal) {
            QTest::newRow(name) << LinkPtr(first) << LinkPtr(second) << equal;
        };
        row("same peer", new PeerLink(m_user), new PeerLink(m_user), true);
        row("other peer", new PeerLink(m_user), new PeerLink(m_contact), false);
        row("same photo", new PhotoLink(m_photo.get()), new PhotoLink(m_photo.get()), true);
        row("other photo", new PhotoLink(m_photo.get()), new PhotoLink(m_otherPhoto.get()), false);
        row("same contact", new SharedContactLink(context, 21, "1", "a@b.c"),
            new SharedContactLink(context, 21, "1", "a@b.c"), true);
        row("contact e-mail differs", new SharedContactLink(context, 21, "1", "a@b.c"),
            new SharedContactLink(context, 21, "1", "x@b.c"), false);
        // Id, phone and e-mail all agree here; the context by itself has to make the links differ.
        row("contact in another context", new SharedContactLink(context, 21, "1", ""),
            new SharedContactLink(&m_otherFixture.context, 21, "1", ""), false);
        row("same button", new KeyboardButtonLink(m_user, 5, 10, 3), new KeyboardButtonLink(m_user, 5, 10, 3),
            true);
        row("button value differs", new KeyboardButtonLink(m_user, 5, 10, 3),
            new KeyboardButtonLink(m_user, 5, 10, 4), false);
        row("button sender differs", new KeyboardButtonLink(m_user, 5, 10, 3),
            new KeyboardButtonLink(m_user, 6, 10, 3), false);
        row("same choices", new MultiChoiceItemLink(m_user, 5, 10, ab),
            new MultiChoiceItemLink(m_user, 5, 10, ab), true);
        // Both lists hold the same two answers. The order counts, so {"a", "b"} and {"b", "a"} are
        // different choices.
        row("choices in another order", new MultiChoiceItemLink(m_user, 5, 10, ab),
            new MultiChoiceItemLink(m_user, 5, 10, ba), false);
        row("same message", new HistoryMessageLink({PeerId(PeerId::Chat, 9), 77}),
            new HistoryMessageLink({PeerId(PeerId::Chat, 9), 77}), true);
        // The number 9 names one peer among chats and another among channels, so the kind is part
        // of the comparison.
        row("message of another peer kind", new HistoryMessageLink({PeerId(PeerId::Chat, 9), 77}),
            new HistoryMessageLink({PeerId(PeerId::Channel, 9), 77}), false);
        row("other message id", new HistoryMessageLink({PeerId(PeerId::Chat, 9), 77}),
            new HistoryMessageLink({PeerId(PeerId::Chat, 9), 78}), false);
        row("same anonymous user", new AnonymousUserLink(m_business.get()),
            new AnonymousUserLink(m_business.get()), true);
        row("same reaction string", new MessageReactionLink(m_user, 10, m_like),
            new MessageReactionLink(m_user, 10, m_like), true);
        row("equal reaction text elsewhere", new MessageReactionLink(m_user, 10, m_like),
            new MessageReactionLink(m_user, 10, m_likeCopy), true);
        row("other reaction", new MessageReactionLink(m_user, 10, m_like),
            new MessageReactionLink(m_user, 10, QStringLiteral("dislike")), false);
        row("reaction of another message", new MessageReactionLink(m_user, 10, m_like),
            new MessageReactionLink(m_user, 11, m_like), false);
        // From here on the two links are of different kinds. Shared values must not make them
        // equal: the button and the choice below agree on user 21, 5 and 10 and still differ.
        row("peer and anonymous user", new PeerLink(m_user), new AnonymousUserLink(m_business.get()), false);
        row("button and choice", new KeyboardButtonLink(m_user, 5, 10, 3),
            new MultiChoiceItemLink(m_user, 5, 10, ab), false);
        row("text link and peer", new TextLink("example.com", true), new PeerLink(m_user), false);
    }

    // Equality is asked from both sides, because in the mixed rows the two calls run the code of
    // two different classes. A null link is unequal to any link in the table.
    void equality()
    {
        QFETCH(LinkPtr, first);
        QFETCH(LinkPtr, second);
        QFETCH(bool, equal);
        QCOMPARE(first->equals(second.data()), equal);
        QCOMPARE(second->equals(first.data()), equal);
        QVERIFY(!first->equals(nullptr));
    }

    // Only the kind is read, so placeholder values do: an empty choice list, a default message id,
    // or contact id 1, which the tests never register.
    void kinds_data()
    {
        QTest::addColumn<LinkPtr>("link");
        QTest::addColumn<LinkKind>("kind");
        QTest::newRow("peer") << LinkPtr(new PeerLink(m_user)) << LinkKind::Peer;
        QTest::newRow("photo") << LinkPtr(new PhotoLink(m_photo.get())) << LinkKind::Photo;
        QTest::newRow("contact") << LinkPtr(new SharedContactLink(&m_fixture.context, 1, "", ""))
                                 << LinkKind::SharedContact;
        QTest::newRow("button") << LinkPtr(new KeyboardButtonLink(m_user, 1, 1, 1))
                                << LinkKind::KeyboardButton;
        QTest::newRow("choice") << LinkPtr(new MultiChoiceItemLink(m_user, 1, 1, {}))
                                << LinkKind::MultiChoiceItem;
        QTest::newRow("message") << LinkPtr(new HistoryMessageLink({})) << LinkKind::HistoryMessage;
        QTest::newRow("anonymous") << LinkPtr(new AnonymousUserLink(m_business.get()))
                                   << LinkKind::AnonymousUser;
        QTest::newRow("reaction") << LinkPtr(new MessageReactionLink(m_user, 1, m_like))
                                  << LinkKind::MessageReaction;
    }

    void kinds()
    {
        QFETCH(LinkPtr, link);
        QFETCH(LinkKind, kind);
        QCOMPARE(link->kind(), kind);
    }

    // An empty list of calls means that the click must pass without any recorded action.
    void clicks_data()
    {
        QTest::addColumn<LinkPtr>("link");
        QTest::addColumn<QStringList>("calls");
        const auto row = [](const char* name, Link* link, const QStringList& calls) {
            QTest::newRow(name) << LinkPtr(link) << calls;
        };
        row("peer", new PeerLink(m_user), {"peer 21"});
        row("button", new KeyboardButtonLink(m_user, 5, 10, 3), {"button 21 5 10 3"});
        // The answers are expected in the order given, "b,a", so neither the link nor the recorder
        // may sort them.
        row("choice", new MultiChoiceItemLink(m_user, 5, 10, {"b", "a"}), {"choice 21 5 10 b,a"});
        // The 1 is how the recorder writes PeerId::Chat; peer id 9 and message id 77 follow.
        row("message", new HistoryMessageLink({PeerId(PeerId::Chat, 9), 77}), {"message 1 9 77"});
        row("reaction", new MessageReactionLink(m_user, 10, m_like), {"reaction 21 10 like"});
        row("business user", new AnonymousUserLink(m_business.get()), {"business 31"});
        row("regular anonymous user", new AnonymousUserLink(m_regular.get()), {});
        // User 22 is registered, so the click opens the peer and leaves the phone and e-mail
        // unused.
        row("known contact", new SharedContactLink(&m_fixture.context, 22, "+100", "c@d.e"), {"peer 22"});
        // Nobody registered id 99, so there is no peer to open and the link falls back to copying.
        // With both details present the phone is taken; the e-mail gets its turn in the next row,
        // where the phone is empty, and with neither there is nothing to do.
        row("unknown user with a phone", new SharedContactLink(&m_fixture.context, 99, "+100", "c@d.e"),
            {"box Phone number copied to clipboard."});
        row("unknown user with an e-mail", new SharedContactLink(&m_fixture.context, 99, "", "c@d.e"),
            {"box Email copied to clipboard."});
        row("unknown user with nothing", new SharedContactLink(&m_fixture.context, 99, "", ""), {});
    }

    void clicks()
    {
        QFETCH(LinkPtr, link);
        QFETCH(QStringList, calls);
        link->onClick();
        QCOMPARE(m_actions.calls, calls);
    }

    // What a sender shares stays with the message: neither a contact's nor a stranger's details in
    // the registry change.
    void sharedContactLeavesTheRegistryAlone()
    {
        m_user->setPhone(QStringLiteral("555"));
        m_user->setEmail(QStringLiteral("own@b.c"));
        SharedContactLink(&m_fixture.context, 22, QStringLiteral("+100"), QStringLiteral("c@d.e")).onClick();
        QVERIFY(m_contact->phone().isEmpty());
        QVERIFY(m_contact->email().isEmpty());
        // User 21 is registered but no contact, and still opens as a peer: being known to the
        // model is enough.
        SharedContactLink(&m_fixture.context, 21, QStringLiteral("+100"), QStringLiteral("c@d.e")).onClick();
        QCOMPARE(m_user->phone(), QStringLiteral("555"));
        QCOMPARE(m_user->email(), QStringLiteral("own@b.c"));
        // Empty shared details are a case of their own: they must not blank the stored ones.
        SharedContactLink(&m_fixture.context, 21, QString(), QString()).onClick();
        QCOMPARE(m_user->phone(), QStringLiteral("555"));
        QCOMPARE(m_user->email(), QStringLiteral("own@b.c"));
        QCOMPARE(m_actions.calls, (QStringList{"peer 22", "peer 21", "peer 21"}));
    }

    void sharedContactCopiesToTheClipboard()
    {
        // Clearing first keeps text left on the clipboard from passing the first check. The second
        // link has no phone, as a phone would be copied in place of the e-mail.
        QGuiApplication::clipboard()->clear();
        SharedContactLink(&m_fixture.context, 99, QStringLiteral("+100"), QStringLiteral("c@d.e")).onClick();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("+100"));
        SharedContactLink(&m_fixture.context, 99, QString(), QStringLiteral("c@d.e")).onClick();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("c@d.e"));
    }

    void photoOpensThePreview()
    {
        QList<CVPhotoMedia*> shown;
        // Photos go to the preview and not through LinkActions, so a preview that writes into the
        // local list does the recording here. The list must hold both photos in click order.
        gui::UiFacade::instance()->setMediaPreviewFactory([&shown] { return new RecordingPreview(&shown); });
        PhotoLink(m_photo.get()).onClick();
        PhotoLink(m_otherPhoto.get()).onClick();
        QCOMPARE(shown, (QList<CVPhotoMedia*>{m_photo.get(), m_otherPhoto.get()}));
    }

    void nothingHappensWithoutActions()
    {
        // Undoes what init() installed. The clicks then have no receiver and must pass quietly,
        // with the recorder still empty.
        LinkActions::install(nullptr);
        PeerLink(m_user).onClick();
        KeyboardButtonLink(m_user, 5, 10, 3).onClick();
        AnonymousUserLink(m_business.get()).onClick();
        QVERIFY(m_actions.calls.isEmpty());
    }
};

// Supplies main() with the application object that the clipboard needs. The .moc file is included
// below because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestMessageLinks)
#include "tst_messagelinks.moc"
