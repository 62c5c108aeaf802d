/*
 * Checks the sorted list of a meeting's invitees and the proxy that offers contacts still to be
 * invited. Both are built from a context and one of its meetings, and they follow that meeting
 * when its participants are set, added or updated. Names come from users registered with the
 * context, so an invitee may have none. Other tests fix the sort order, prove its comparison
 * consistent for all combinations of status and role, and clear or destroy the context under a
 * living model.
 */
#include "base/objects/scheduledmeetingparticipant.h"
#include "models/installcontextmodels.h"
#include "models/modelmeetingaddparticipants.h"
#include "models/modelmeetingparticipants.h"
#include "models/modelmeetingparticipantssorted.h"
#include "models/modelusers.h"
#include "tests/base/support/contextfixture.h"
#include "tests/models/conversations.h"
#include "tests/models/scheduledevents.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

// Lets lists of participants travel through the test data table, which stores its cells as meta
// types. It has to stand outside any namespace and before the first use in addColumn() or
// QFETCH().
Q_DECLARE_METATYPE(cvd::base::meetings::ScheduledMeetingParticipant)

using cvd::ModelMeetingAddParticipants;
using cvd::ModelMeetingParticipants;
using cvd::ModelMeetingParticipantsSorted;
using cvd::base::meetings::ScheduledMeetingParticipant;

namespace {

// The role that comes first in the sorted list, whatever the invitation status.
constexpr int Creator = 6;
constexpr int Regular = 1;

// The status comes before the role, and both are plain numbers, so swapped arguments would compile
// without notice.
ScheduledMeetingParticipant invitee(qint64 userId, qint32 status, qint32 role = Regular)
{
    ScheduledMeetingParticipant participant;
    participant.userId = userId;
    participant.invitationStatus = status;
    participant.role = role;
    return participant;
}

QStringList names(const QAbstractItemModel& model, int role)
{
    QStringList found;
    for (int row = 0; row < model.rowCount(); ++row) {
        found.append(model.index(row, 0).data(role).toString());
    }
    return found;
}

// The sorted model with its comparison open to the test.
class OpenSorted : public ModelMeetingParticipantsSorted
{
public:
    using ModelMeetingParticipantsSorted::lessThan;
    using ModelMeetingParticipantsSorted::ModelMeetingParticipantsSorted;
};

// Makes the tester a child of the model, so both end together. A proxy and its source need one
// call each.
void watch(QAbstractItemModel* model)
{
    new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::QtTest, model);
}

} // namespace

// The invitees of a meeting and the contacts its invite dialog offers.
class TestMeetingParticipants : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestContext> m_context;

    // Valid while m_context holds a context, so not after a test has reset it.
    cvd::base::ContextModel* model() { return m_context->model(); }

private slots:
    void initTestCase() { cvd::installContextModels(); }
    void cleanupTestCase() { cvd::base::ContextModels::setFactory({}); }
    void init() { m_context = std::make_unique<TestContext>(); }
    void cleanup() { m_context.reset(); }

    void rowsFollowTheMeeting()
    {
        // User 1 is registered and user 2 is not. This gives one row with a name and one without.
        conversations::user(model(), 1, "Ann");
        auto* meeting = scheduledevents::meeting(model(), 10, 1000);
        ModelMeetingParticipantsSorted sorted(m_context.get(), meeting);
        watch(&sorted);
        watch(sorted.sourceModel());
        QCOMPARE(sorted.rowCount(), 0);

        // The list is set after the model was built, so the rows have to come from the meeting's
        // change and not from the first reading.
        meeting->setParticipants({invitee(1, ScheduledMeetingParticipant::Pending),
                                  invitee(2, ScheduledMeetingParticipant::Pending)});
        QCOMPARE(sorted.rowCount(), 2);
        const QModelIndex first = sorted.sourceModel()->index(0, 0);
        QCOMPARE(first.data(ModelMeetingParticipants::UserIdRole), QVariant(qlonglong(1)));
        QCOMPARE(first.data(ModelMeetingParticipants::NameRole), QVariant("Ann"));
        QCOMPARE(first.data(ModelMeetingParticipants::InvitationStatusRole), QVariant(1));
        QCOMPARE(first.data(ModelMeetingParticipants::MeetingRoleRole), QVariant(Regular));
        // The role gives the address of the entry in the meeting's own list. It is compared before
        // the next addition, which can move the entries in memory.
        QCOMPARE(first.data(ModelMeetingParticipants::ParticipantRole).value<void*>(),
                 static_cast<const void*>(&meeting->participants()[0]));
        QVERIFY(!first.data(Qt::DisplayRole).isValid());
        // Unknown to the registry: an empty name.
        QCOMPARE(sorted.sourceModel()->index(1, 0).data(ModelMeetingParticipants::NameRole),
                 QVariant(QString()));

        meeting->addParticipant(invitee(3, ScheduledMeetingParticipant::Declined));
        QCOMPARE(sorted.rowCount(), 3);
        // Declined user 3 was on top until now, ahead of the two pending ones. Accepted ranks
        // before declined, so this update must sort again and bring user 1 to row 0.
        meeting->updateParticipant(invitee(1, ScheduledMeetingParticipant::Accepted));
        QCOMPARE(sorted.index(0, 0).data(ModelMeetingParticipants::UserIdRole), QVariant(qlonglong(1)));
    }

    // Names and statuses in, the dialog's order out; status 0 is one the server may add.
    void order_data()
    {
        QTest::addColumn<QList<ScheduledMeetingParticipant>>("invitees");
        QTest::addColumn<QStringList>("order");
        using P = ScheduledMeetingParticipant;
        // Dan is still pending but leads as the creator. The others follow as accepted, declined
        // and pending: Cat, Bob, Ann.
        QTest::newRow("creator first, then by status")
            << QList<P>{invitee(1, P::Pending), invitee(2, P::Declined), invitee(3, P::Accepted),
                        invitee(4, P::Pending, Creator)}
            << QStringList{"Dan", "Cat", "Bob", "Ann"};
        // The users 5, 6 and 1 are Zed, ann and Ann. Capitals sort before small letters, so ann
        // comes after Zed.
        QTest::newRow("same status by name, case-sensitive")
            << QList<P>{invitee(5, P::Accepted), invitee(6, P::Accepted), invitee(1, P::Accepted)}
            << QStringList{"Ann", "Zed", "ann"};
        // Accepted Zed, declined Dan and pending Bob come first. The two with status 0 share the
        // last rank and are sorted by name, Ann before Cat.
        QTest::newRow("other status last")
            << QList<P>{invitee(1, P::Unknown), invitee(2, P::Pending), invitee(3, P::Unknown),
                        invitee(4, P::Declined), invitee(5, P::Accepted)}
            << QStringList{"Zed", "Dan", "Bob", "Ann", "Cat"};
        // User 99 is not registered. An empty name sorts before any other, so this row comes ahead
        // of Ann although it was given second.
        QTest::newRow("unknown user sorts by its empty name")
            << QList<P>{invitee(1, P::Pending), invitee(99, P::Pending)} << QStringList{"", "Ann"};
    }

    void order()
    {
        QFETCH(QList<ScheduledMeetingParticipant>, invitees);
        QFETCH(QStringList, order);
        // The place in this list sets the user id, starting at 1: Ann is 1, Zed is 5 and ann is 6.
        // The ids in the data table depend on it.
        const QStringList all{"Ann", "Bob", "Cat", "Dan", "Zed", "ann"};
        for (int i = 0; i < all.size(); ++i) {
            conversations::user(model(), i + 1, all[i]);
        }
        auto* meeting = scheduledevents::meeting(model(), 10, 1000);
        // The participants are there before the model is built, so this covers the order of the
        // first filling.
        meeting->setParticipants(invitees);
        ModelMeetingParticipantsSorted sorted(m_context.get(), meeting);
        watch(&sorted);
        QCOMPARE(names(sorted, ModelMeetingParticipants::NameRole), order);
    }

    // The order is a strict weak one for every pair of statuses and roles, status 0 among them.
    void orderIsStrictWeak()
    {
        using P = ScheduledMeetingParticipant;
        // Two roles, four statuses and two invitees of each kind make 16 entries. No users are
        // registered, so all names are empty and the two of a kind differ in nothing but their id.
        QList<P> invitees;
        qint64 id = 1;
        for (qint32 role : {Regular, Creator}) {
            for (qint32 status : {P::Unknown, P::Pending, P::Accepted, P::Declined}) {
                invitees.append(invitee(id++, status, role));
                invitees.append(invitee(id++, status, role));
            }
        }
        auto* meeting = scheduledevents::meeting(model(), 10, 1000);
        meeting->setParticipants(invitees);
        OpenSorted sorted(m_context.get(), meeting);
        QAbstractItemModel* source = sorted.sourceModel();
        const int n = source->rowCount();
        // Takes source rows, as the proxy does when it sorts, so the result does not depend on the
        // current order of the proxy.
        const auto less = [&](int a, int b) {
            return sorted.lessThan(source->index(a, 0), source->index(b, 0));
        };
        for (int a = 0; a < n; ++a) {
            // Sorting relies on three rules: no entry comes before itself, "less" carries over
            // from a to b to c, and so does "neither is less". A comparison that breaks one of
            // them can give a different order from run to run of the sort, or leave it undefined.
            QVERIFY(!less(a, a));
            for (int b = 0; b < n; ++b) {
                for (int c = 0; c < n; ++c) {
                    if (less(a, b) && less(b, c)) {
                        QVERIFY(less(a, c));
                    }
                    const bool abEquivalent = !less(a, b) && !less(b, a);
                    const bool bcEquivalent = !less(b, c) && !less(c, b);
                    if (abEquivalent && bcEquivalent) {
                        // Equivalence fails first when a new status is given no clear rank: it may
                        // tie with two others that do not tie with each other. The message names
                        // the three source rows.
                        QVERIFY2(!less(a, c) && !less(c, a),
                                 qPrintable(QStringLiteral("%1 %2 %3").arg(a).arg(b).arg(c)));
                    }
                }
            }
        }
    }

    void contextClearedEmptiesTheModel()
    {
        auto* meeting = scheduledevents::meeting(model(), 10, 1000);
        meeting->setParticipants({invitee(1, 1), invitee(2, 2)});
        ModelMeetingParticipantsSorted sorted(m_context.get(), meeting);
        watch(&sorted);
        watch(sorted.sourceModel());
        m_context->clear();
        QCOMPARE(sorted.rowCount(), 0);
        // The source is checked too, since an empty proxy alone would not show that the rows below
        // it are gone.
        QCOMPARE(sorted.sourceModel()->rowCount(), 0);
        QVERIFY(!sorted.sourceModel()->index(0, 0).data(ModelMeetingParticipants::UserIdRole).isValid());
    }

    void contextDestroyedEmptiesTheModel()
    {
        auto* meeting = scheduledevents::meeting(model(), 10, 1000);
        meeting->setParticipants({invitee(1, 1)});
        ModelMeetingParticipantsSorted sorted(m_context.get(), meeting);
        watch(&sorted);
        // The proxy is still alive here, and its destructor runs after the context is gone.
        m_context.reset();
        QCOMPARE(sorted.rowCount(), 0);
    }

    void addOffersContactsNotInvited()
    {
        conversations::user(model(), 1, "Ann", "ann", true);
        conversations::user(model(), 2, "Bob", "bob", true);
        // Cat differs from the others in the last argument, which is false. She is not offered,
        // not even when the filter below asks for her by name.
        conversations::user(model(), 3, "Cat", "cat", false);
        conversations::user(model(), 4, "Dan", "dan", true);
        auto* meeting = scheduledevents::meeting(model(), 10, 1000);
        // Ann is left out because she is on the list. Her status plays no part: Bob is added later
        // with another one and disappears just the same.
        meeting->setParticipants({invitee(1, 2)});
        ModelMeetingAddParticipants add(m_context.get(), meeting);
        watch(&add);
        // The proxy works on the context's own user search model and brings no list of users
        // itself.
        QCOMPARE(add.sourceModel(), m_context->models().usersSearch.get());
        QStringList shown = names(add, cvd::ModelUsers::FilterRole);
        // The order of the offered contacts is not the point here, so the names are sorted before
        // the comparison.
        shown.sort();
        QCOMPARE(shown, (QStringList{"Bob @bob", "Dan @dan"}));

        // The proxy is not built again: the meeting's change alone must make it filter anew.
        meeting->addParticipant(invitee(2, 1));
        QCOMPARE(names(add, cvd::ModelUsers::FilterRole), QStringList{"Dan @dan"});
        add.setFilterFixedString(QStringLiteral("Cat"));
        QCOMPARE(add.rowCount(), 0);
        // Case-sensitive, as the base proxy filters.
        add.setFilterFixedString(QStringLiteral("dan"));
        // The text filtered is "Dan @dan", so the small letters match in its second part. "DAN"
        // occurs in neither part.
        QCOMPARE(names(add, cvd::ModelUsers::FilterRole), QStringList{"Dan @dan"});
        add.setFilterFixedString(QStringLiteral("DAN"));
        QCOMPARE(add.rowCount(), 0);
        m_context->clear();
        QCOMPARE(add.rowCount(), 0);
    }
};

QTEST_MAIN(TestMeetingParticipants)
#include "tst_meetingparticipants.moc"
