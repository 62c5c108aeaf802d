#include "base/generated/abstractaccountupdateshandler.h"
#include "base/generated/abstracttransientupdateshandler.h"
#include "base/generated/abstractuserupdateshandler.h"
#include "tests/support/logcapture.h"
#include "tl/generated/updates.h"

#include <QtTest>

#include <functional>

namespace {

using Maker = std::function<tl::Ptr<tl::core::CVLObject>()>;

// Writes down the constructor id of the overload each update reached.
struct Recorder
{
    QList<quint32> reached;
};

#define ACCOUNT_KIND(name, id)                                                                               \
    void process(tl::updates::name&) override                                                                \
    {                                                                                                        \
        m_recorder->reached.append(tl::updates::name::TypeId);                                               \
    }
#define USER_KIND(name, id)
#define TRANSIENT_KIND(name, id)
class AccountVisitor final : public cvd::AbstractAccountUpdatesHandler
{
public:
    explicit AccountVisitor(Recorder* recorder)
        : m_recorder(recorder)
    {}
    using cvd::AbstractAccountUpdatesHandler::process;
#include "updatekinds.def"
private:
    Recorder* m_recorder;
};
#undef ACCOUNT_KIND
#undef USER_KIND

#define ACCOUNT_KIND(name, id)
#define USER_KIND(name, id)                                                                                  \
    void process(tl::updates::name&) override                                                                \
    {                                                                                                        \
        m_recorder->reached.append(tl::updates::name::TypeId);                                               \
    }
class UserVisitor final : public cvd::AbstractUserUpdatesHandler
{
public:
    explicit UserVisitor(Recorder* recorder)
        : m_recorder(recorder)
    {}
    using cvd::AbstractUserUpdatesHandler::process;
#include "updatekinds.def"
private:
    Recorder* m_recorder;
};
#undef USER_KIND
#undef TRANSIENT_KIND

#define USER_KIND(name, id)
#define TRANSIENT_KIND(name, id)                                                                             \
    void process(tl::updates::name&) override                                                                \
    {                                                                                                        \
        m_recorder->reached.append(tl::updates::name::TypeId);                                               \
    }
class TransientVisitor final : public cvd::AbstractTransientUpdatesHandler
{
public:
    explicit TransientVisitor(Recorder* recorder)
        : m_recorder(recorder)
    {}
    using cvd::AbstractTransientUpdatesHandler::process;
#include "updatekinds.def"
private:
    Recorder* m_recorder;
};
#undef ACCOUNT_KIND
#undef USER_KIND
#undef TRANSIENT_KIND

// An update of the account stream under an id no constructor has.
class UnknownAccountUpdate final : public tl::updates::TLAccountUpdate
{
public:
    quint32 typeId() const override { return 0x0badf00d; }
    tl::core::TLint getSeq() const override { return 1; }
};

} // namespace

Q_DECLARE_METATYPE(Maker)

// The generated visitors route every update kind to its own overload, and log an unknown id once.
class TestUpdateVisitors : public QObject
{
    Q_OBJECT

private slots:
    void routesEveryKindToItsOverload_data()
    {
        QTest::addColumn<int>("stream");
        QTest::addColumn<quint32>("id");
        QTest::addColumn<Maker>("make");
#define ACCOUNT_KIND(name, id)                                                                               \
    QTest::newRow(#name) << 0 << quint32(id) << Maker([] { return tl::Ptr<tl::updates::name>::create(); });
#define USER_KIND(name, id)                                                                                  \
    QTest::newRow(#name) << 1 << quint32(id) << Maker([] { return tl::Ptr<tl::updates::name>::create(); });
#define TRANSIENT_KIND(name, id)                                                                             \
    QTest::newRow(#name) << 2 << quint32(id) << Maker([] { return tl::Ptr<tl::updates::name>::create(); });
#include "updatekinds.def"
#undef ACCOUNT_KIND
#undef USER_KIND
#undef TRANSIENT_KIND
    }

    void routesEveryKindToItsOverload()
    {
        QFETCH(int, stream);
        QFETCH(quint32, id);
        QFETCH(Maker, make);
        const tl::Ptr<tl::core::CVLObject> update = make();
        QCOMPARE(update->typeId(), id);
        Recorder recorder;
        LogCapture log;
        switch (stream) {
        case 0:
            AccountVisitor(&recorder).process(*update.dynamicCast<tl::updates::TLAccountUpdate>());
            break;
        case 1:
            UserVisitor(&recorder).process(*update.dynamicCast<tl::updates::TLUserUpdate>());
            break;
        default:
            TransientVisitor(&recorder).process(*update.dynamicCast<tl::updates::TLTransientUpdate>());
            break;
        }
        QCOMPARE(recorder.reached, QList<quint32>{id});
        QVERIFY(log.lines().isEmpty());
    }

    void logsAnUnknownIdOnce()
    {
        Recorder recorder;
        LogCapture log;
        UnknownAccountUpdate update;
        AccountVisitor(&recorder).process(static_cast<tl::updates::TLAccountUpdate&>(update));
        QVERIFY(recorder.reached.isEmpty());
        QCOMPARE(log.lines().size(), 1);
        QVERIFY(
            log.contains("ERROR", "updates::api",
                         QStringLiteral("AbstractAccountUpdatesHandler::process() unknown tid(0xbadf00d)")));
    }
};

QTEST_GUILESS_MAIN(TestUpdateVisitors)
#include "tst_updatevisitors.moc"
