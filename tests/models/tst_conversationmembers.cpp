/*
 * Checks the lists of members, administrators, people to add and anonymous participants for one
 * chat. Each test starts from a new context in which init() registers the signed-in user, five
 * others and a chat holding four of the six. Tests change the chat directly, and a list takes up
 * the change when onPeerUpdated() tells it that the members changed. The registry owns the chat,
 * so clearing or ending the context takes it away from lists that are still alive, and these must
 * then empty themselves.
 */
#include "base/context/contextmodel.h"
#include "base/objects/cvchat.h"
#include "base/objects/cvconversationpeer.h"
#include "base/objects/cvuser.h"
#include "base/objects/peerchangeflags.h"
#include "models/installcontextmodels.h"
#include "models/modelanonymouschatparticipants.h"
#include "models/modelconversationaddmembers.h"
#include "models/modelconversationadmins.h"
#include "models/modelconversationmembers.h"
#include "models/modelusers.h"
#include "models/modeluserssearch.h"
#include "tests/base/support/contextfixture.h"
#include "tests/search/person.h"
#include "tl/generated/anonymous.h"
#include "tl/generated/messages.h"

#include <QAbstractItemModelTester>
#include <QtTest>

#include <memory>

using cvd::ModelUsers;
using cvd::base::CVConversationPeer;

namespace {

constexpr qint32 SelfId = 1;

// Describes the chat without members; init() adds them one by one, each with a role.
tl::Ptr<tl::TL_chatPrivate> privateChat(qint32 id)
{
    auto chat = tl::Ptr<tl::TL_chatPrivate>::create();
    chat->id = id;
    chat->title = "team";
    chat->version = 1;
    chat->role = tl::Ptr<tl::TL_roleRegular>::create();
    chat->regularWritePolicy = tl::Ptr<tl::messages::TL_writePolicyAlwaysAllowed>::create();
    return chat;
}

QList<qint64> userIds(const QAbstractItemModel& model)
{
    QList<qint64> ids;
    for (int row = 0; row < model.rowCount(); ++row) {
        ids.append(model.index(row, 0).data(ModelUsers::UserIdRole).toLongLong());
    }
    return ids;
}

// Finds a row by id, so role checks do not depend on the order. An id that is not listed gives an
// invalid index, which reads as false for a role, so the tests compare the whole list of ids
// before they check roles.
QModelIndex rowOf(const QAbstractItemModel& model, qint64 userId)
{
    for (int row = 0; row < model.rowCount(); ++row) {
        if (model.index(row, 0).data(ModelUsers::UserIdRole).toLongLong() == userId) {
            return model.index(row, 0);
        }
    }
    return {};
}

} // namespace

// The lists of a conversation's members over the context's shared users models.
class TestConversationMembers : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestContext> m_context;
    // Borrowed from the registry. A test that clears the context sets it to null, since the chat
    // is gone by then.
    CVConversationPeer* m_chat = nullptr;

    cvd::base::ContextModel* registry() { return m_context->model(); }
    cvd::base::CVUser* add(const Person& person) { return registry()->addUser(person.object(), true); }

private slots:
    // Has to run before init() makes the first context; cleanupTestCase() leaves an empty factory
    // behind.
    void initTestCase() { cvd::installContextModels(); }
    void cleanupTestCase() { cvd::base::ContextModels::setFactory({}); }

    void init()
    {
        m_context = std::make_unique<TestContext>();
        auto self = tl::Ptr<tl::TL_userSelf>::create();
        self->id = SelfId;
        self->firstName = QStringLiteral("Me");
        registry()->addUser(self, true);
        // Contacts 2 to 5, user 6 is no contact.
        add({2, "Cy", "", "", true});
        // Differs from user 5 only in case, which makes the two names equal for sorting.
        add({3, "al", "", "", true});
        // The last number makes this the online user, who is therefore listed ahead of those
        // sorted by name.
        add({4, "Bo", "", "", true, false, false, 5000});
        // A public contact and not an ordinary one, and the only one of the contacts left out of
        // the chat.
        add({5, "Al", "", "", false, true});
        add({6, "Stranger", "", ""});
        m_chat = registry()->addChat(privateChat(30));
        m_chat->addMember(registry()->user(SelfId), CVConversationPeer::Regular, true);
        m_chat->addMember(registry()->user(2), CVConversationPeer::Creator, true);
        m_chat->addMember(registry()->user(3), CVConversationPeer::Admin, true);
        m_chat->addMember(registry()->user(4), CVConversationPeer::Regular, true);
    }

    void cleanup()
    {
        m_chat = nullptr;
        m_context.reset();
    }

    void membersListAndItsRoles()
    {
        cvd::ModelConversationMembers members(m_chat);
        QAbstractItemModelTester tester(&members, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Online recency first (the signed-in user, then the online user), then by name.
        QCOMPARE(userIds(members), (QList<qint64>{SelfId, 4, 3, 2}));
        QCOMPARE(rowOf(members, 3).data(ModelUsers::AdminRole).toBool(), true);
        // The creator counts as an administrator too, although the role given was Creator.
        QCOMPARE(rowOf(members, 2).data(ModelUsers::AdminRole).toBool(), true);
        QCOMPARE(rowOf(members, 4).data(ModelUsers::AdminRole).toBool(), false);
        // There are no actions on oneself or on the creator, while user 3, an administrator, does
        // have them.
        QCOMPARE(rowOf(members, SelfId).data(ModelUsers::ActionsRole).toBool(), false);
        QCOMPARE(rowOf(members, 2).data(ModelUsers::ActionsRole).toBool(), false);
        QCOMPARE(rowOf(members, 3).data(ModelUsers::ActionsRole).toBool(), true);

        // A member who leaves or joins shows once the members change is told.
        m_chat->removeMember(4, true);
        m_chat->addMember(registry()->user(6), CVConversationPeer::Regular, true);
        // A change of name does not touch the list: 4 is still shown after leaving and 6 is
        // missing after joining.
        members.onPeerUpdated(m_chat, cvd::base::PeerChange::Name);
        QCOMPARE(userIds(members), (QList<qint64>{SelfId, 4, 3, 2}));
        members.onPeerUpdated(m_chat, cvd::base::PeerChange::Members);
        // User 6 is no contact but is listed all the same, since membership decides here. Stranger
        // sorts last by name.
        QCOMPARE(userIds(members), (QList<qint64>{SelfId, 3, 2, 6}));

        // The members list does not filter by text.
        members.setFilterFixedString(QStringLiteral("Cy"));
        // Only user 2 is called Cy, yet all four rows remain.
        QCOMPARE(members.rowCount(), 4);
    }

    void withoutConversationNothingShows()
    {
        cvd::ModelConversationMembers members(nullptr);
        QAbstractItemModelTester tester(&members, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(members.rowCount(), 0);
        // The users model is reached through the conversation's context, so without a conversation
        // there is neither a source nor a context. setPeer() brings both, and a null peer empties
        // the list again.
        QVERIFY(members.sourceModel() == nullptr);
        QVERIFY(members.context() == nullptr);
        members.setPeer(m_chat);
        QCOMPARE(members.context(), m_context.get());
        QCOMPARE(members.rowCount(), 4);
        members.setPeer(nullptr);
        QCOMPARE(members.rowCount(), 0);
    }

    void adminsListChecksAdministrators()
    {
        cvd::ModelConversationAdmins admins(m_chat);
        QAbstractItemModelTester tester(&admins, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // All members are listed, not just administrators; the check mark tells them apart.
        QCOMPARE(userIds(admins), (QList<qint64>{SelfId, 4, 3, 2}));
        QCOMPARE(rowOf(admins, 3).data(ModelUsers::CheckedRole).toBool(), true);
        QCOMPARE(rowOf(admins, 2).data(ModelUsers::CheckedRole).toBool(), true);
        QCOMPARE(rowOf(admins, 4).data(ModelUsers::CheckedRole).toBool(), false);
        // One's own row cannot be selected but stays enabled, whereas an ordinary member such as 4
        // can be selected.
        QVERIFY(!(admins.flags(rowOf(admins, SelfId)) & Qt::ItemIsSelectable));
        QVERIFY(admins.flags(rowOf(admins, SelfId)) & Qt::ItemIsEnabled);
        QVERIFY(admins.flags(rowOf(admins, 4)) & Qt::ItemIsSelectable);
    }

    void addMembersListMarksMembers()
    {
        cvd::ModelConversationAddMembers adding(m_chat);
        QAbstractItemModelTester tester(&adding, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Contacts and public contacts only; the stranger is no contact. Equal names go by id.
        QCOMPARE(userIds(adding), (QList<qint64>{4, 3, 5, 2}));
        for (const qint64 member : {2, 3, 4}) {
            const QModelIndex row = rowOf(adding, member);
            QCOMPARE(row.data(ModelUsers::CheckedRole).toBool(), true);
            // Those already in the chat are shown checked and can be neither selected nor enabled,
            // so only outsiders can be picked.
            QVERIFY(!(adding.flags(row) & (Qt::ItemIsSelectable | Qt::ItemIsEnabled)));
        }
        const QModelIndex outsider = rowOf(adding, 5);
        QCOMPARE(outsider.data(ModelUsers::CheckedRole).toBool(), false);
        QVERIFY(adding.flags(outsider) & Qt::ItemIsSelectable);
        adding.setFilterFixedString(QStringLiteral("A"));
        // User 5, Al, is kept for the filter A, but user 3, al, is not.
        QCOMPARE(userIds(adding), QList<qint64>{5});
    }

    // The conversation belongs to the registry: a clear or the context's end drops it.
    void registryEndsEmptyTheLists()
    {
        cvd::ModelConversationMembers members(m_chat);
        cvd::ModelConversationAddMembers adding(m_chat);
        QAbstractItemModelTester membersTester(&members,
                                               QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester addingTester(&adding,
                                              QAbstractItemModelTester::FailureReportingMode::QtTest);
        m_context->clear();
        m_chat = nullptr;
        QVERIFY(members.conversation() == nullptr);
        QVERIFY(adding.conversation() == nullptr);
        // A contact who arrives after the clear would suit the list of people to add, but without
        // a conversation both lists stay empty.
        add(Person{7, "New", "", "", true});
        QCOMPARE(members.rowCount(), 0);
        QCOMPARE(adding.rowCount(), 0);
        m_context.reset();
        // The list outlives its context here, so the source and the context have to read as null
        // and not point at something destroyed.
        QVERIFY(members.sourceModel() == nullptr);
        QVERIFY(members.context() == nullptr);
        QCOMPARE(members.rowCount(), 0);
    }

    void anonymousParticipants()
    {
        auto self = tl::Ptr<tl::anonymous::TL_anonymousUserSelf>::create();
        self->id = 10;
        self->name = QStringLiteral("me");
        auto other = tl::Ptr<tl::anonymous::TL_anonymousUser>::create();
        other->id = 11;
        other->name = QStringLiteral("bob");
        registry()->addAnonymousUsers({self, other});
        // Both anonymous users are registered, but only 10 is in the chat at first, hence the
        // single row.
        m_chat->addAnonymousMember(registry()->anonymousUser(10), CVConversationPeer::Regular, true);

        cvd::ModelAnonymousChatParticipants model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(model.context() == nullptr);
        model.setChat(m_chat);
        QCOMPARE(model.context(), m_context.get());
        QCOMPARE(model.rowCount(), 1);
        m_chat->addAnonymousMember(registry()->anonymousUser(11), CVConversationPeer::Admin, true);
        // Joining the chat is not enough; as with the members list, the row appears once the
        // change is told.
        QCOMPARE(model.rowCount(), 1);
        model.onPeerUpdated(m_chat, cvd::base::PeerChange::Members);
        QCOMPARE(model.rowCount(), 2);

        using Participants = cvd::ModelAnonymousChatParticipants;
        const QModelIndex me = model.index(0, 0);
        const QModelIndex bob = model.index(1, 0);
        QCOMPARE(me.data(Participants::NameRole).toString(), QStringLiteral("me"));
        QCOMPARE(me.data(Participants::FilterRole).toString(), QStringLiteral("me"));
        // Actions are missing on one's own row but present on bob's, even though he is an
        // administrator.
        QCOMPARE(me.data(Participants::ActionsRole).toBool(), false);
        QCOMPARE(me.data(Participants::AdminRole).toBool(), false);
        // The role carries a plain pointer as void*, so this compares identity: it is the
        // registry's own object, not a copy.
        QCOMPARE(bob.data(Participants::ParticipantRole).value<void*>(),
                 static_cast<void*>(registry()->anonymousUser(11)));
        QCOMPARE(bob.data(Participants::ActionsRole).toBool(), true);
        QCOMPARE(bob.data(Participants::AdminRole).toBool(), true);
        // Nothing is given under DisplayRole; a view has to read the name under NameRole.
        QVERIFY(!bob.data(Qt::DisplayRole).isValid());

        m_context->clear();
        m_chat = nullptr;
        // No onPeerUpdated() call is needed this time: the clear itself removes the rows and the
        // chat.
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(model.chat() == nullptr);
    }
};

QTEST_GUILESS_MAIN(TestConversationMembers)
#include "tst_conversationmembers.moc"
