/*
 * Checks the registry of shown toasts and the free functions that work on it, with a recording
 * backend in place of the desktop's notification service. The registry is one object for the whole
 * process and owns the backend, so init() installs a new backend before each test and empties what
 * the test before left behind. The tests then add toasts with fill() and compare the ids the
 * backend was told to hide with the count still registered.
 */
#include "platform/platforminit.h"
#include "platform/toastregistry.h"
#include "recordingtoastbackend.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(cvd::base::OrgPeerId)

using namespace cvd::base;
using namespace cvd::platform;

class TestToastRegistry : public QObject
{
    Q_OBJECT

private:
    // Not owned: the registry holds the backend, and the pointer is good until the next
    // setBackend().
    RecordingToastBackend* m_backend = nullptr;

    void installBackend(bool available)
    {
        auto backend = std::make_unique<RecordingToastBackend>(available);
        m_backend = backend.get();
        ToastRegistry::instance()->setBackend(std::move(backend));
    }

    static void fill()
    {
        ToastRegistry* registry = ToastRegistry::instance();
        // The second pair of ids differs from the first in one part of the key each: 13 in the
        // peer's kind, 14 in the organization. A comparison that skipped either part would hide
        // too many.
        registry->add(OrgPeerId{7, PeerId(PeerId::User, 1)}, 11);
        registry->add(OrgPeerId{7, PeerId(PeerId::User, 1)}, 12);
        registry->add(OrgPeerId{7, PeerId(PeerId::Chat, 1)}, 13);
        registry->add(OrgPeerId{8, PeerId(PeerId::User, 1)}, 14);
    }

private slots:
    void init()
    {
        installBackend(true);
        QVERIFY(initializeToasts());
        // Organization 0 matches every chat, so this empties the registry. The ids it hides are
        // recorded too and have to be cleared, or they would count in the test.
        hideToasts(OrgPeerId{0, PeerId()});
        m_backend->hidden.clear();
    }

    void hidesAllOrOneChat_data()
    {
        QTest::addColumn<OrgPeerId>("key");
        QTest::addColumn<QList<quint64>>("hidden");
        QTest::addColumn<int>("left");
        QTest::newRow("organization 0")
            << OrgPeerId{0, PeerId(PeerId::User, 1)} << QList<quint64>{11, 12, 13, 14} << 0;
        QTest::newRow("peer kind 255") << OrgPeerId{7, PeerId()} << QList<quint64>{11, 12, 13, 14} << 0;
        QTest::newRow("one chat") << OrgPeerId{7, PeerId(PeerId::User, 1)} << QList<quint64>{11, 12} << 2;
        QTest::newRow("unknown chat") << OrgPeerId{9, PeerId(PeerId::User, 1)} << QList<quint64>{} << 4;
    }

    void hidesAllOrOneChat()
    {
        QFETCH(OrgPeerId, key);
        QFETCH(QList<quint64>, hidden);
        QFETCH(int, left);
        fill();
        QCOMPARE(ToastRegistry::instance()->total(), 4);
        hideToasts(key);
        QList<quint64> seen = m_backend->hidden;
        // The order of hiding is left open, so the ids are sorted before comparing.
        std::sort(seen.begin(), seen.end());
        QCOMPARE(seen, hidden);
        QCOMPARE(ToastRegistry::instance()->total(), left);
    }

    void nothingIsHiddenWithoutTheService()
    {
        installBackend(false);
        QVERIFY(!initializeToasts());
        QVERIFY(!toastsReady());
        fill();
        hideToasts(OrgPeerId{0, PeerId()});
        QVERIFY(m_backend->hidden.isEmpty());
        // All four stay registered, as nothing was hidden; the next init() removes them.
        QCOMPARE(ToastRegistry::instance()->total(), 4);
    }

    void cleanUpHidesEverythingAndReleases()
    {
        fill();
        uninitialize();
        QCOMPARE(m_backend->hidden.size(), 4);
        QCOMPARE(m_backend->releases, 1);
        QVERIFY(!toastsReady());
    }

    void removesAPeersImage()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("peer.png"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const OrgPeerId none{0, PeerId()};
        ToastRegistry::instance()->addImage(none, path);
        // Null stands for the key with organization 0 and no peer, the one the image was added
        // under. Both the file and its entry have to go.
        removeToastImage(nullptr);
        QVERIFY(!QFile::exists(path));
        QVERIFY(!ToastRegistry::instance()->hasImage(none));
    }
};

QTEST_GUILESS_MAIN(TestToastRegistry)
#include "tst_toastregistry.moc"
