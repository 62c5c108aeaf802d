/*
 * Checks the reference counting of tl::Ptr by counting the Probe objects alive in a static
 * counter. The tests take further references through copies, casts and moves, drop them in turn
 * and compare the counter, so a reference kept or dropped once too often shows as a wrong count.
 * The counter is a plain int, so two threads may touch it only one after the other.
 */
#include "tl/core/tlptr.h"
#include "tl/generated/messages.h"
#include "tl/generated/tl.h"

#include <QSet>
#include <QtTest>

#include <thread>
#include <vector>

namespace {

// A schema object that counts the instances alive.
class Probe final : public tl::TLModel
{
public:
    static inline int alive = 0;

    Probe() { ++alive; }
    // CVLObject is a virtual base, so the most derived class has to pass it the source object
    // itself; the initialiser in TLModel is ignored for it.
    Probe(const Probe& other)
        : tl::core::CVLObject(other)
        , tl::TLModel(other)
    {
        ++alive;
    }
    Probe& operator=(const Probe&) = default;
    ~Probe() override { --alive; }

    quint32 typeId() const override { return 0x0badf00d; }
};

} // namespace

class TestTlPtr : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each data row as well, so an object leaked in one row does not spoil the count
    // in the next.
    void init() { Probe::alive = 0; }

    void lastReferenceDeletes_data();
    void lastReferenceDeletes();
    void failedCastsHoldNothing();
    void copiedObjectStartsUnreferenced();
    void comparesAndHashesByObject();
    void releaseOnAnotherThread();
};

void TestTlPtr::lastReferenceDeletes_data()
{
    QTest::addColumn<int>("path");
    QTest::newRow("copy") << 0;
    QTest::newRow("derived to base") << 1;
    QTest::newRow("dynamic cast from the root") << 2;
    QTest::newRow("static cast") << 3;
    QTest::newRow("free casts") << 4;
    QTest::newRow("move") << 5;
}

// Every way of taking a second reference keeps the object until both are gone.
void TestTlPtr::lastReferenceDeletes()
{
    QFETCH(int, path);
    auto made = tl::Ptr<Probe>::create();
    const Probe* object = made.data();
    {
        tl::Ptr<tl::core::CVLObject> root = made;
        tl::Ptr<tl::TLModel> model = made;
        tl::Ptr<const tl::core::CVLObject> second;
        switch (path) {
        case 0:
            second = tl::Ptr<Probe>(made);
            break;
        case 1:
            second = model;
            break;
        case 2:
            second = root.dynamicCast<Probe>();
            break;
        case 3:
            second = model.staticCast<Probe>();
            break;
        case 4:
            // The dynamic cast comes first because static_cast cannot go down from a virtual base
            // such as CVLObject.
            second = qSharedPointerConstCast<Probe>(
                qSharedPointerCast<const Probe>(qSharedPointerDynamicCast<Probe>(root)));
            break;
        case 5:
            second = std::move(root);
            QVERIFY(root.isNull());
            break;
        }
        // Compares as CVLObject, since that base part may lie at another address than the Probe
        // itself.
        QCOMPARE(second.data(), static_cast<const tl::core::CVLObject*>(object));
        // Drops the other references in three different ways; from here on second alone keeps the
        // object alive.
        made.clear();
        root.reset();
        model = nullptr;
        QCOMPARE(Probe::alive, 1);
        QVERIFY(dynamic_cast<const Probe*>(second.get()) == object);
    }
    QCOMPARE(Probe::alive, 0);
}

void TestTlPtr::failedCastsHoldNothing()
{
    tl::Ptr<tl::core::CVLObject> root = tl::Ptr<Probe>::create();
    QVERIFY(root.dynamicCast<tl::TL_message>().isNull());
    QVERIFY(!qSharedPointerDynamicCast<tl::TL_user>(root));
    root.clear();
    QCOMPARE(Probe::alive, 0);
}

// A copy of an object held elsewhere is a new object with references of its own.
void TestTlPtr::copiedObjectStartsUnreferenced()
{
    auto first = tl::Ptr<Probe>::create();
    const auto again = first;
    auto second = tl::Ptr<Probe>::create(*first);
    auto third = tl::Ptr<Probe>::create();
    *third = *first;
    QCOMPARE(Probe::alive, 3);
    // If the copies had taken over the count held by first and again, these clears would leave
    // them alive and the counter would stay above 1.
    second.clear();
    third.clear();
    QCOMPARE(Probe::alive, 1);
}

void TestTlPtr::comparesAndHashesByObject()
{
    const auto message = tl::Ptr<tl::TL_message>::create();
    const tl::Ptr<tl::TLMessage> base = message;
    const tl::Ptr<tl::core::CVLObject> root = message;
    QVERIFY(base == message);
    QVERIFY(root == message);
    // Two objects with equal contents differ, because identity is compared and not value.
    QVERIFY(message != tl::Ptr<tl::TL_message>::create());
    QVERIFY(message == message.get());
    QVERIFY(tl::Ptr<tl::TL_user>() == nullptr);
    QVERIFY(nullptr != message);
    QSet<tl::Ptr<tl::TLMessage>> set{base, message};
    QCOMPARE(set.size(), 1);
}

// The network thread reads, the GUI thread lets go: the objects are freed once, and the releasing
// thread keeps no more than one list's worth of the blocks for itself.
void TestTlPtr::releaseOnAnotherThread()
{
    const std::size_t kept = tl::core::pooledBytes();
    std::vector<tl::Ptr<Probe>> probes;
    std::vector<tl::Ptr<tl::TL_message>> messages;
    std::thread reader([&] {
        for (int i = 0; i < 2000; ++i) {
            probes.push_back(tl::Ptr<Probe>::create());
            messages.push_back(tl::Ptr<tl::TL_message>::create());
            messages.back()->message = tl::Ptr<tl::messages::TL_richText>::create();
        }
    });
    // The join orders the other thread's writes before the reads below; neither the vectors nor
    // the counter has a lock.
    reader.join();
    QCOMPARE(Probe::alive, 2000);
    probes.clear();
    messages.clear();
    QCOMPARE(Probe::alive, 0);
    // Three kinds of object are released, Probe, TL_message and TL_richText, hence room for three
    // lists above the starting level.
    QVERIFY(tl::core::pooledBytes() <= kept + 3 * tl::core::PoolListBytes);
    // Without this lower bound a pool that keeps nothing would pass too.
    QVERIFY(tl::core::pooledBytes() > kept);
}

QTEST_GUILESS_MAIN(TestTlPtr)
#include "tst_tlptr.moc"
