/*
 * Checks the context's list of listed channels and the sorting, filtering proxy laid over it. The
 * context factory is installed before any context is built, so init() can give each test a new
 * TestContext and take the model out of it. Channels are registered with the context first and
 * reach the list either by a direct addChannel() or by a peer change. Such a change is queued and
 * delivered by running the event loop, after which the tests look at rows, roles, signals and log
 * lines.
 */
#include "base/context/contextmodel.h"
#include "base/objects/cvchannel.h"
#include "base/objects/peerchangeflags.h"
#include "models/installcontextmodels.h"
#include "models/listedchannelsproxymodel.h"
#include "models/modellistedchannels.h"
#include "tests/base/support/contextfixture.h"
#include "tests/support/logcapture.h"
#include "tl/generated/tl.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

using cvd::ModelListedChannels;
using cvd::base::CVChannel;
using cvd::base::PeerChange::ChannelListed;
using cvd::base::PeerChange::Name;

namespace {

// Reads the titles from row 0 down, so one comparison checks the number of rows and their order
// together.
QStringList titles(const QAbstractItemModel& model)
{
    QStringList found;
    for (int row = 0; row < model.rowCount(); ++row) {
        found.append(model.index(row, 0).data(ModelListedChannels::TitleRole).toString());
    }
    return found;
}

} // namespace

// The context's listed channels, kept current by the listed-state changes.
class TestListedChannels : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestContext> m_context;
    ModelListedChannels* m_channels = nullptr;

    // Registers a channel with the context and returns the context's object for it. This alone
    // gives no row: the cases below with shown set to false count just the row of the other
    // channel.
    CVChannel* channel(qint32 id, const QString& title, bool listed)
    {
        auto object = tl::Ptr<tl::TL_channel>::create();
        object->id = id;
        object->title = title;
        object->role = tl::Ptr<tl::TL_roleRegular>::create();
        object->isListed = listed;
        return m_context->model()->addChannel(object);
    }

    // Delivers the queued peer changes of this turn.
    void change(CVChannel* channel, quint32 flags)
    {
        m_context->queuePeerUpdate(channel, flags);
        // The update waits in a queue until the event loop runs. Without this call the checks
        // after change() would look at the model before it heard of anything.
        QCoreApplication::processEvents();
    }

private slots:
    // Must come before the first TestContext, because init() expects the context to hold a
    // ModelListedChannels already.
    void initTestCase() { cvd::installContextModels(); }
    void cleanupTestCase() { cvd::base::ContextModels::setFactory({}); }

    void init()
    {
        m_context = std::make_unique<TestContext>();
        // The cast gives null when the context holds no model of this type. The check then fails
        // in init(), and QtTest skips the test function instead of running it on a null pointer.
        m_channels = qobject_cast<ModelListedChannels*>(m_context->models().listedChannels.get());
        QVERIFY(m_channels != nullptr);
        // The tester is a child of the model and goes away with it. It follows the model's signals
        // and turns a broken row count, index or signal order into a test failure.
        new QAbstractItemModelTester(m_channels, QAbstractItemModelTester::FailureReportingMode::QtTest,
                                     m_channels);
        // Delivers what building the context may have queued, so that a test starts with no older
        // update pending.
        QCoreApplication::processEvents();
    }

    // m_channels is taken from the context's models, so it must not be used between this reset and
    // the next init().
    void cleanup() { m_context.reset(); }

    void addsAChannelOnce()
    {
        CVChannel* news = channel(1, "News", true);
        m_channels->addChannel(news);
        m_channels->addChannel(news);
        // The third attempt comes by the other way in, as a listed change for a channel that
        // already has its row. It must not add a second one.
        change(news, ChannelListed);
        QCOMPARE(m_channels->rowCount(), 1);
        const QModelIndex row = m_channels->index(0);
        QCOMPARE(row.data(ModelListedChannels::ChannelIdRole), QVariant(qint64(1)));
        QCOMPARE(row.data(ModelListedChannels::ChannelRole).value<void*>(), static_cast<void*>(news));
        QCOMPARE(row.data(ModelListedChannels::ObjectRole).value<void*>(), static_cast<void*>(news));
        QCOMPARE(row.data(ModelListedChannels::PeerIdRole).value<cvd::base::PeerId>(), news->peerId());
        // A role number the model does not serve gives an invalid variant, not a default value.
        QVERIFY(!row.data(Qt::UserRole + 3).isValid());
    }

    void removalRenumbersLaterRows()
    {
        QList<CVChannel*> all;
        for (qint32 id : {1, 2, 3}) {
            all.append(channel(id, QStringLiteral("C%1").arg(id), true));
            m_channels->addChannel(all.last());
        }
        m_channels->removeChannel(all[1]);
        // Removing a channel that has no row any more changes nothing.
        m_channels->removeChannel(all[1]);
        QCOMPARE(titles(*m_channels), (QStringList{"C1", "C3"}));
        // The spy starts after the removals, so it counts just the rename. C3 was in row 2 and
        // moved up to row 1 when C2 left; a row number remembered from before would send the
        // refresh to a row that is gone.
        QSignalSpy changed(m_channels, &QAbstractItemModel::dataChanged);
        change(all[2], Name);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed[0][0].toModelIndex().row(), 1);
        // A later addition lands after the renumbered rows.
        m_channels->addChannel(all[1]);
        QCOMPARE(titles(*m_channels), (QStringList{"C1", "C3", "C2"}));
    }

    // What a change of a channel does to the model, by its listed state and the flags.
    void listedStateChanges_data()
    {
        // The first column says whether the subject has a row beforehand. The row count includes
        // the row of the other channel, and refreshes counts dataChanged signals.
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<quint32>("flags");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("refreshes");
        QTest::addColumn<bool>("warned");

        // The other channel gives one row and the subject adds the second. Refreshes stay at 0,
        // since an insertion is announced by its own signal and not as changed data.
        QTest::newRow("listed now") << false << true << ChannelListed << 2 << 0 << false;
        QTest::newRow("no longer listed") << true << false << ChannelListed << 1 << 0 << false;
        QTest::newRow("listed and shown, renamed") << true << true << Name << 2 << 1 << false;
        // A listed channel is expected to have a row, so a rename that finds none is logged and
        // adds nothing. The unlisted channel of the next case has no row by right and stays
        // silent.
        QTest::newRow("listed, never shown") << false << true << Name << 1 << 0 << true;
        QTest::newRow("not listed, renamed") << false << false << Name << 1 << 0 << false;
    }

    void listedStateChanges()
    {
        QFETCH(bool, shown);
        QFETCH(bool, listed);
        QFETCH(quint32, flags);
        QFETCH(int, rows);
        QFETCH(int, refreshes);
        QFETCH(bool, warned);

        // Keeps one row that the change does not concern, so a result of 1 means that the
        // subject's row is missing and not that the list was emptied.
        m_channels->addChannel(channel(1, "Other", true));
        CVChannel* subject = channel(2, "Subject", true);
        if (shown) {
            m_channels->addChannel(subject);
        }
        // Delivers the updates left from the setup while the subject is still listed and before
        // the spy and the log capture exist, so that neither counts them.
        QCoreApplication::processEvents();
        // The state and the flags go separate ways: the flags tell the model what changed, the
        // channel tells it the new state. ChannelListed therefore means an insertion or a removal
        // depending on this value.
        subject->setListed(listed);
        LogCapture log(2);
        QSignalSpy changed(m_channels, &QAbstractItemModel::dataChanged);
        change(subject, flags);
        QCOMPARE(m_channels->rowCount(), rows);
        QCOMPARE(int(changed.size()), refreshes);
        QCOMPARE(log.contains("WARN", nullptr, "ModelListedChannels::onPeerUpdated() channel not found"),
                 warned);
    }

    void currentChannelRole()
    {
        CVChannel* first = channel(1, "A", true);
        CVChannel* second = channel(2, "B", true);
        m_channels->addChannel(first);
        m_channels->addChannel(second);
        // The role compares each row with the context's current peer, so choosing the second
        // channel must leave the first row false.
        m_context->setCurrentPeer(second->peerId());
        QCOMPARE(m_channels->index(0).data(ModelListedChannels::CurrentRole), QVariant(false));
        QCOMPARE(m_channels->index(1).data(ModelListedChannels::CurrentRole), QVariant(true));
    }

    void clearedWithTheContext()
    {
        m_channels->addChannel(channel(1, "A", true));
        m_context->clear();
        QCOMPARE(m_channels->rowCount(), 0);
        // The list stays usable after a clear, and id 1 can be taken again without anything left
        // of the old row getting in the way.
        m_channels->addChannel(channel(1, "A", true));
        QCOMPARE(m_channels->rowCount(), 1);
    }

    // Titles sort case-sensitively (capitals first); equal titles by id; the filter ignores case.
    void proxyOrder_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QList<qint64>>("ids");

        // Capital N comes before S, and both before small n: the two channels called News lead as
        // 3 and 4, Sport follows as 2, and news with id 1 is last.
        QTest::newRow("all") << "" << QList<qint64>{3, 4, 2, 1};
        QTest::newRow("filtered") << "NEWS" << QList<qint64>{3, 4, 1};
    }

    void proxyOrder()
    {
        QFETCH(QString, filter);
        QFETCH(QList<qint64>, ids);

        // Id 4 is added before id 3 under the same title, so the expected 3, 4 can come from the
        // comparison of ids but not from the order of insertion.
        m_channels->addChannel(channel(1, "news", true));
        m_channels->addChannel(channel(4, "News", true));
        m_channels->addChannel(channel(2, "Sport", true));
        m_channels->addChannel(channel(3, "News", true));
        cvd::ListedChannelsProxyModel proxy(m_channels);
        new QAbstractItemModelTester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest, &proxy);
        proxy.setFilterFixedString(filter);
        QList<qint64> shown;
        for (int row = 0; row < proxy.rowCount(); ++row) {
            shown.append(proxy.index(row, 0).data(ModelListedChannels::ChannelIdRole).toLongLong());
        }
        QCOMPARE(shown, ids);
    }
};

// A QCoreApplication is enough here: the tests need an event loop for the queued changes but no
// window system.
QTEST_GUILESS_MAIN(TestListedChannels)
#include "tst_listedchannels.moc"
