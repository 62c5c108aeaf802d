#include "tests/generated/dumpcases.h"
#include "tl/core/tlptr.h"

#include <QTest>

using tltest::DumpCase;

Q_DECLARE_METATYPE(tltest::DumpCase)

// Every constructor with fields and every request, each field holding a value of its own:
// both texts name and order the fields exactly as the schema does.
class TestDumpCases : public QObject
{
    Q_OBJECT

private slots:
    void texts_data();
    void texts();
};

void TestDumpCases::texts_data()
{
    QTest::addColumn<DumpCase>("dump");
    for (const DumpCase& c : tltest::dumpCases()) {
        QTest::newRow(c.name) << c;
    }
}

void TestDumpCases::texts()
{
    QFETCH(DumpCase, dump);
    const tl::Ptr<tl::core::CVLObject> object = dump.make();
    QCOMPARE(object->toString(), dump.text);
    QCOMPARE(object->toHexString(), dump.hex);
}

QTEST_APPLESS_MAIN(TestDumpCases)

#include "tst_dumpcases.moc"
