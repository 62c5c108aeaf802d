#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/objects/cvuser.h"
#include "core/errorregistry.h"
#include "models/installcontextmodels.h"
#include "models/modelcontacts.h"
#include "models/modelpeoplesearch.h"
#include "models/modeluserssearch.h"
#include "models/userscomparator.h"
#include "tests/search/searchrig.h"
#include "tl/core/tlptr.h"

#include <QAbstractItemModelTester>
#include <QtTest>

using cvd::ModelUsers;
using cvd::ModelUsersSearch;
using cvd::UsersComparator;

namespace {

// "name" for a user row, "header" for the search header.
QStringList rowsOf(const QAbstractItemModel& model)
{
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row, 0);
        if (index.data(ModelUsers::SearchHeaderRole).toBool()) {
            rows.append(QStringLiteral("header"));
        } else {
            const auto* user = ModelUsers::userOf(index);
            rows.append(user != nullptr ? user->displayName() : QStringLiteral("?"));
        }
    }
    return rows;
}

} // namespace

// The context's users search model against the loopback back end's directory: the server's
// people follow the local users below a header row.
class TestUsersSearchModel : public QObject
{
    Q_OBJECT

private:
    SearchRig m_rig;
    ModelUsersSearch* m_model = nullptr;

    cvd::base::Context* context() const { return m_rig.rig.active(); }

    // Starts the search for the text at once and waits until the model has the row count and
    // the found users' changes have been delivered.
    bool searchNow(ModelUsersSearch& model, const QString& text, int rows)
    {
        model.search(text);
        model.searcher().debounceTimer().stop();
        model.fetchMore(QModelIndex());
        const bool arrived = QTest::qWaitFor([&] { return model.rowCount() == rows; }, ApiRig::WaitMs);
        QCoreApplication::processEvents();
        return arrived;
    }

private slots:
    void initTestCase()
    {
        cvd::installContextModels();
        QVERIFY(m_rig.start());
        m_model = qobject_cast<ModelUsersSearch*>(context()->models().usersSearch.get());
        QVERIFY(m_model != nullptr);
        for (qint32 i = 1; i <= 7; ++i) {
            m_rig.add({100 + i, QStringLiteral("Ann%1").arg(i), QStringLiteral("Lee"), QString()});
        }
        m_rig.add({200, "Bob", "Stone", "bobby", true});
        m_rig.add({201, "Bea", "Stone", "", false, true});
    }

    void cleanupTestCase()
    {
        m_rig.stop();
        cvd::base::ContextModels::setFactory({});
    }

    void init()
    {
        context()->clear();
        context()->model()->addUser(Person{50, "Local", "One", ""}.object(), true);
    }

    void resultsBelowTheHeader()
    {
        QCOMPARE(rowsOf(*m_model), QStringList{"Local One"});
        QVERIFY(!m_model->canFetchMore(QModelIndex()));
        QVERIFY(searchNow(*m_model, "ann", 12));
        // The people found are registered too: they join the local rows above the header.
        QCOMPARE(rowsOf(*m_model),
                 (QStringList{"Local One", "Ann1 Lee", "Ann2 Lee", "Ann3 Lee", "Ann4 Lee", "Ann5 Lee",
                              "header", "Ann1 Lee", "Ann2 Lee", "Ann3 Lee", "Ann4 Lee", "Ann5 Lee"}));
        const int header = 6;
        const QModelIndex headerRow = m_model->index(header);
        QVERIFY(headerRow.data(ModelUsers::SearchHeaderRole).toBool());
        QVERIFY(headerRow.data(ModelUsers::GlobalSearchRole).toBool());
        QCOMPARE(headerRow.data(ModelUsers::SortRole).value<UsersComparator>(),
                 (UsersComparator{0, -1, QString(), true}));
        QVERIFY(!(m_model->flags(headerRow) & (Qt::ItemIsSelectable | Qt::ItemIsEnabled)));
        QVERIFY(!headerRow.data(ModelUsers::PeerIdRole).isValid());
        // A reader hears the header's text and the people found by name.
        QCOMPARE(headerRow.data(Qt::AccessibleTextRole).toString(), QStringLiteral("Global search result"));
        QCOMPARE(m_model->index(header + 1).data(Qt::AccessibleTextRole).toString(),
                 QStringLiteral("Ann1 Lee"));
        const QModelIndex second = m_model->index(header + 2);
        QCOMPARE(second.data(ModelUsers::SortRole).value<UsersComparator>(),
                 (UsersComparator{102, 1, "Ann2 Lee", true}));
        QVERIFY(second.data(ModelUsers::GlobalSearchRole).toBool());
        QVERIFY(!second.data(ModelUsers::SearchHeaderRole).toBool());
        QVERIFY(!second.data(ModelUsers::ActionsRole).isValid());
        QCOMPARE(m_model->flags(second), m_model->flags(m_model->index(0)));

        QVERIFY(m_model->canFetchMore(QModelIndex()));
        m_model->fetchMore(QModelIndex());
        QVERIFY(QTest::qWaitFor([&] { return m_model->rowCount() == 16; }, ApiRig::WaitMs));
        QCOMPARE(rowsOf(*m_model).mid(header),
                 (QStringList{"Ann6 Lee", "Ann7 Lee", "header", "Ann1 Lee", "Ann2 Lee", "Ann3 Lee",
                              "Ann4 Lee", "Ann5 Lee", "Ann6 Lee", "Ann7 Lee"}));
        QVERIFY(!m_model->canFetchMore(QModelIndex()));

        // A user the context learns meanwhile is a local row above the header.
        context()->model()->addUser(Person{60, "Late", "Comer", ""}.object(), true);
        QCOMPARE(m_model->index(8).data(ModelUsers::UserIdRole).toLongLong(), qint64(60));
        QVERIFY(m_model->index(9).data(ModelUsers::SearchHeaderRole).toBool());

        // Another text starts over: the old results go at once.
        m_model->search("bob");
        QCOMPARE(m_model->rowCount(), 9);
        QVERIFY(searchNow(*m_model, "bob", 12));
        QCOMPARE(rowsOf(*m_model).mid(9), (QStringList{"Bob Stone", "header", "Bob Stone"}));
        m_model->search("");
        QCOMPARE(m_model->rowCount(), 10);
    }

    // The model checker asks for more after every change, so the search runs to its end; asks
    // made while a page's users are registered do not ask for that page again.
    void consistentThroughEveryPage()
    {
        const auto tester = std::make_unique<QAbstractItemModelTester>(
            m_model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const int mark = int(m_rig.directory->events().size());
        QVERIFY(searchNow(*m_model, "ann", 16));
        QCOMPARE(m_rig.events().mid(mark), (QStringList{"ann 0 5", "ann 5 5"}));
        context()->model()->addUser(Person{60, "Late", "Comer", ""}.object(), true);
        QCoreApplication::processEvents();
        QVERIFY(searchNow(*m_model, "bob", 12));
        context()->clear();
    }

    void refusedPageKeepsTheRows()
    {
        QVERIFY(searchNow(*m_model, "ann", 12));
        m_rig.directory->fail(cvd::errorCodeForTypeId(tl::TL_errorBadRequest::TypeId));
        m_model->fetchMore(QModelIndex());
        QVERIFY(QTest::qWaitFor([&] { return !m_model->canFetchMore(QModelIndex()); }, ApiRig::WaitMs));
        QCOMPARE(m_model->rowCount(), 12);
        QVERIFY(m_model->searcher().isComplete());
    }

    // A page whose people are all left out inserts nothing and asks for the next one at once.
    void emptyPageAsksForTheNext()
    {
        for (qint32 i = 0; i < 5; ++i) {
            auto gone = tl::Ptr<tl::TL_userDeleted>::create();
            gone->id = 400 + i;
            m_rig.directory->add(QStringLiteral("quill gone"), gone);
        }
        m_rig.add({410, "Quill", "Found", ""});
        const int mark = int(m_rig.directory->events().size());
        QVERIFY(searchNow(*m_model, "quill", 4));
        QCOMPARE(rowsOf(*m_model).mid(1), (QStringList{"Quill Found", "header", "Quill Found"}));
        QCOMPARE(m_rig.events().mid(mark), (QStringList{"quill 0 5", "quill 5 5"}));
    }

    void clearingTheContextEmptiesBoth()
    {
        QVERIFY(searchNow(*m_model, "bob", 4));
        context()->clear();
        QCOMPARE(m_model->rowCount(), 0);
        QVERIFY(!m_model->canFetchMore(QModelIndex()));
        QVERIFY(m_model->searcher().query().isEmpty());
    }

    // The contacts proxy over the shared model: contacts by the typed text, and every row of the
    // server's results.
    void contactsOverTheSearch()
    {
        cvd::ModelContacts contacts(m_model);
        new QAbstractItemModelTester(&contacts, QAbstractItemModelTester::FailureReportingMode::QtTest,
                                     &contacts);
        contacts.setUserFilter(true, false);
        QVERIFY(searchNow(*m_model, "stone", 6));
        QCOMPARE(rowsOf(contacts), (QStringList{"Bob Stone", "header", "Bob Stone", "Bea Stone"}));
        contacts.setExcludedUsers({200});
        contacts.setUserFilter(true, true);
        QCOMPARE(rowsOf(contacts), (QStringList{"Bea Stone", "header", "Bea Stone"}));
    }

    // The people search owns its model: the text filters the contacts as typed, the server gets
    // it without the at sign.
    void peopleSearch()
    {
        cvd::ModelPeopleSearch people(context());
        new QAbstractItemModelTester(&people, QAbstractItemModelTester::FailureReportingMode::QtTest,
                                     &people);
        QVERIFY(people.usersSearch() != m_model);
        QCOMPARE(people.usersSearch()->parent(), &people);
        context()->model()->addUser(Person{200, "Bob", "Stone", "bobby", true}.object(), true);
        const int mark = int(m_rig.directory->events().size());
        people.search("@bob");
        QCOMPARE(rowsOf(people), QStringList{"Bob Stone"});
        people.usersSearch()->searcher().debounceTimer().stop();
        people.usersSearch()->fetchMore(QModelIndex());
        QVERIFY(QTest::qWaitFor([&] { return people.rowCount() == 3; }, ApiRig::WaitMs));
        QCOMPARE(rowsOf(people), (QStringList{"Bob Stone", "header", "Bob Stone"}));
        QCOMPARE(m_rig.events().mid(mark), QStringList{"bob 0 5"});
        QCOMPARE(m_model->rowCount(), 2);
    }
};

QTEST_GUILESS_MAIN(TestUsersSearchModel)
#include "tst_userssearchmodel.moc"
