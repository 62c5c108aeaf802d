/*
 * Takes generated tables of constructors, requests and type readers and runs the same checks over
 * all their entries. Values are written to a stream, read back and written again, and the two runs
 * of bytes must agree. Each reader is then offered the ids from both tables and must refuse the
 * foreign ones. Fixed totals guard the tables themselves, since an entry missing from them would
 * otherwise go untested without a failure.
 */
#include "tests/generated/schemacases.h"
#include "tests/support/wirebytes.h"
#include "tl/core/tlbadtypeidexception.h"
#include "tl/core/tlptr.h"

#include <QSet>
#include <QTest>

using namespace tltest;
using cvd::testing::streamBytes;
using tl::core::TLstream;

Q_DECLARE_METATYPE(tltest::ConstructorCase)
Q_DECLARE_METATYPE(tltest::RequestCase)
Q_DECLARE_METATYPE(tltest::ReaderCase)

namespace {

// Every constructor and request id of both families.
QList<quint32> allIds()
{
    // Gathered from built objects and not from a list, so the ids are those the objects themselves
    // report.
    QList<quint32> ids;
    SchemaValues values;
    for (const ConstructorCase& c : constructorCases()) {
        ids.append(c.make(values)->typeId());
    }
    for (const RequestCase& r : requestCases()) {
        ids.append(r.make(values)->typeId());
    }
    return ids;
}

} // namespace

class TestSchemaRoundTrip : public QObject
{
    Q_OBJECT

private slots:
    void constructors_data();
    void constructors();
    void requests_data();
    void requests();
    void readerRefusal_data();
    void readerRefusal();
    void counts_data();
    void counts();
};

void TestSchemaRoundTrip::constructors_data()
{
    QTest::addColumn<ConstructorCase>("ctor");
    for (const ConstructorCase& c : constructorCases()) {
        QTest::newRow(c.name) << c;
    }
}

void TestSchemaRoundTrip::constructors()
{
    QFETCH(ConstructorCase, ctor);
    SchemaValues values;
    const tl::Ptr<tl::core::CVLModel> written = ctor.make(values);
    QVERIFY(written->isModel());
    QVERIFY(!written->isRequest());
    QCOMPARE(written->isError(), ctor.error);

    TLstream stream;
    // A leading filler unit makes reading start at cursor 1, which would expose a reader that
    // assumes position 0. The checks below allow for it: 4 bytes off the size, the id at index 1
    // and mid(4) on the bytes.
    stream << qint32(0x11111111);
    stream.moveReadCursor(1);
    written->toStream(stream);
    QCOMPARE(stream.byteSize() - 4, written->byteSize());
    QCOMPARE(stream[1], written->typeId());

    const tl::Ptr<tl::core::CVLModel> read = ctor.read(stream);
    // The reader must stop exactly at the end, neither leaving units behind nor asking for more.
    QCOMPARE(stream.readCursor(), stream.size());
    QCOMPARE(read->typeId(), written->typeId());
    // An empty list means that no field differs.
    QCOMPARE(ctor.diff(*written, *read), QStringList());

    TLstream again;
    read->toStream(again);
    QCOMPARE(streamBytes(again), streamBytes(stream).mid(4));
}

void TestSchemaRoundTrip::requests_data()
{
    QTest::addColumn<RequestCase>("request");
    for (const RequestCase& r : requestCases()) {
        QTest::newRow(r.name) << r;
    }
}

// Requests have no field-by-field diff here, so the second writing is what shows that reading kept
// the values.
void TestSchemaRoundTrip::requests()
{
    QFETCH(RequestCase, request);
    SchemaValues values;
    const tl::Ptr<tl::core::CVLRequest> written = request.make(values);
    QVERIFY(written->isRequest());
    QVERIFY(!written->isModel());
    QVERIFY(written->isAuthorizedRequest());
    QCOMPARE(written->toString(), written->toHexString());

    TLstream stream;
    written->toStream(stream);
    QCOMPARE(stream.byteSize(), written->byteSize());
    QCOMPARE(stream[0], written->typeId());
    QVERIFY(written->toHexString().startsWith(tl::core::hex32(written->typeId())));

    const tl::Ptr<tl::core::CVLRequest> read = request.read(stream);
    QCOMPARE(stream.readCursor(), stream.size());
    QCOMPARE(read->typeId(), written->typeId());
    TLstream again;
    read->toStream(again);
    QCOMPARE(streamBytes(again), streamBytes(stream));
}

void TestSchemaRoundTrip::readerRefusal_data()
{
    QTest::addColumn<ReaderCase>("reader");
    for (const ReaderCase& r : readerCases()) {
        QTest::newRow(r.type) << r;
    }
}

void TestSchemaRoundTrip::readerRefusal()
{
    QFETCH(ReaderCase, reader);
    // Static, because the test function runs once per reader row and the list is the same for all
    // of them.
    static const QList<quint32> ids = allIds();
    const QSet<quint32> own(reader.ids.cbegin(), reader.ids.cend());
    const QString location = QString::fromLatin1(reader.type) + QStringLiteral("::create");
    for (const quint32 id : ids) {
        TLstream stream;
        stream << qint32(id);
        // The stream holds nothing but an id, so there are three outcomes: a full read, a bad-id
        // refusal, or another exception once fields are missing. The first and last mean that the
        // id was accepted. The bad-id handler must come first, or the general one would catch its
        // exceptions too.
        try {
            // A constructor without fields reads from its id alone.
            reader.read(stream);
            QVERIFY2(own.contains(id), qPrintable(tl::core::hex32(id)));
        } catch (const tl::core::TLBadTypeIdException& e) {
            QVERIFY2(!own.contains(id), qPrintable(tl::core::hex32(id)));
            QCOMPARE(QString::fromStdString(e.location), location);
            QCOMPARE(QString::fromStdString(e.message),
                     QStringLiteral("bad type id : 0x") + tl::core::hex32(id));
            // The refused id must stay unread, unlike in a model's own fromStream, which consumes
            // it.
            QCOMPARE(stream.readCursor(), 0);
        } catch (const CVException&) {
            // Accepted: the fields are missing.
            QVERIFY2(own.contains(id), qPrintable(tl::core::hex32(id)));
        }
    }
}

// Transport entries are left out of the constructor and request totals, but the error total counts
// them if they are errors.
void TestSchemaRoundTrip::counts_data()
{
    QTest::addColumn<qsizetype>("count");
    QTest::addColumn<qsizetype>("expected");
    qsizetype constructors = 0;
    qsizetype errors = 0;
    for (const ConstructorCase& c : constructorCases()) {
        constructors += c.transport ? 0 : 1;
        errors += c.error ? 1 : 0;
    }
    qsizetype requests = 0;
    for (const RequestCase& r : requestCases()) {
        requests += r.transport ? 0 : 1;
    }
    // Stays 0 if the table has no TLError reader, which then fails against the expected 147.
    qsizetype errorReaderIds = 0;
    for (const ReaderCase& r : readerCases()) {
        if (QByteArray(r.type) == "TLError") {
            errorReaderIds = r.ids.size();
        }
    }
    QTest::newRow("constructors") << constructors << qsizetype(832);
    QTest::newRow("requests") << requests << qsizetype(213);
    QTest::newRow("abstract types") << abstractTypeNames().size() << qsizetype(276);
    QTest::newRow("error constructors") << errors << qsizetype(147);
    QTest::newRow("error reader") << errorReaderIds << qsizetype(147);
}

void TestSchemaRoundTrip::counts()
{
    QFETCH(qsizetype, count);
    QFETCH(qsizetype, expected);
    QCOMPARE(count, expected);
}

QTEST_APPLESS_MAIN(TestSchemaRoundTrip)
#include "tst_schemaroundtrip.moc"
