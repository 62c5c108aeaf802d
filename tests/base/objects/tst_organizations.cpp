/*
 * Checks how CVOrganization turns category objects of the schema into its own category values,
 * first through the constructor and then through the setters. The two helpers build filled schema
 * objects, and the tests read id, priority and name back from the organization. Every organization
 * gets a null first argument, so these getters have to work without a context.
 */
#include "base/objects/baseorgcategory.h"
#include "base/objects/cvorganization.h"

#include "tl/generated/categories.h"
#include "tl/generated/tl.h"

#include <QTest>

using namespace cvd::base;
namespace cat = tl::categories;

namespace {

// Returns the abstract type, so callers can pass a filled category wherever an empty or null one
// would also be accepted.
tl::Ptr<cat::TLOrganizationCategory> category(qint64 id, qint32 priority, const QString& name)
{
    auto object = tl::Ptr<cat::TL_organizationCategory>::create();
    object->id = id;
    object->priority = priority;
    object->name = name;
    return object;
}

tl::Ptr<cat::TLOrganizationSubcategory> subcategory(qint64 id, qint32 priority, const QString& name)
{
    auto object = tl::Ptr<cat::TL_organizationSubcategory>::create();
    object->id = id;
    object->priority = priority;
    object->name = name;
    return object;
}

} // namespace

class TestOrganizations : public QObject
{
    Q_OBJECT

private slots:
    void categoriesFromSchema_data()
    {
        // The column has the abstract pointer type because one column must hold a filled, an empty
        // and a null subcategory. QFETCH has to name exactly the same type.
        QTest::addColumn<tl::Ptr<cat::TLOrganizationSubcategory>>("sub");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<qint32>("priority");
        QTest::addColumn<QString>("name");
        // The id is negative and outside the 32-bit range, so both a lost sign and a cut to 32
        // bits would be noticed.
        QTest::newRow("subcategory") << subcategory(-9000000000LL, 4, "clinics") << qint64(-9000000000LL) << 4
                                     << "clinics";
        // The explicit conversion is needed: Qt Test checks each value's type against its column
        // and does not convert a pointer to the derived type.
        QTest::newRow("empty subcategory") << tl::Ptr<cat::TLOrganizationSubcategory>(
                                                  tl::Ptr<cat::TL_organizationSubcategoryEmpty>::create())
                                           << qint64(0) << 0 << "";
        QTest::newRow("missing") << tl::Ptr<cat::TLOrganizationSubcategory>() << qint64(0) << 0 << "";
    }

    void categoriesFromSchema()
    {
        QFETCH(tl::Ptr<cat::TLOrganizationSubcategory>, sub);
        QFETCH(qint64, id);
        QFETCH(qint32, priority);
        QFETCH(QString, name);
        // The main category is the same in every row, so the checks at the end show that the
        // subcategory argument does not affect it.
        CVOrganization organization(nullptr, 3, "Org", "", "", "", false, category(12, 2, "health"), sub, {},
                                    3);
        QCOMPARE(organization.subcategory().id(), id);
        QCOMPARE(organization.subcategory().priority(), priority);
        QCOMPARE(organization.subcategory().name(), name);
        // Holds for the empty and the null row too: being a subcategory follows from the place in
        // the organization and not from the object received.
        QVERIFY(organization.subcategory().isSubcategory());
        QCOMPARE(organization.category().id(), 12);
        QCOMPARE(organization.category().priority(), 2);
        QCOMPARE(organization.category().name(), QStringLiteral("health"));
        QVERIFY(!organization.category().isSubcategory());
    }

    void categoriesReplaced()
    {
        CVOrganization organization(nullptr, 3, "Org", "", "", "", false, category(12, 2, "health"),
                                    subcategory(5, 1, "clinics"), {}, 3);
        // The setters must replace the whole value. After the empty constructor the old id 5 and
        // the name "clinics" have to be gone, leaving id 0 and an empty name, while the category
        // moves from 12 to 13.
        organization.setCategory(category(13, 7, "law"));
        organization.setSubcategory(tl::Ptr<cat::TL_organizationSubcategoryEmpty>::create());
        QCOMPARE(organization.category().id(), 13);
        QCOMPARE(organization.category().name(), QStringLiteral("law"));
        QCOMPARE(organization.subcategory().id(), 0);
        QVERIFY(organization.subcategory().name().isEmpty());
    }

    void notActiveWithoutActiveContext()
    {
        // Null category pointers are allowed and read as id 0. With no context to compare against,
        // the organization must count as not active.
        const CVOrganization organization(nullptr, 3, "Org", "", "", "", false, {}, {}, {}, 3);
        QVERIFY(!organization.isActive());
        QCOMPARE(organization.category().id(), 0);
    }
};

QTEST_GUILESS_MAIN(TestOrganizations)
#include "tst_organizations.moc"
