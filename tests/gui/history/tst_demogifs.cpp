// The demo back end's GIF catalogue, searched by the GIF grid as the program searches it: its
// files come from a stand-in whose certificate only the deployment's pin makes trusted, and each
// is an animation of several frames.
#include "base/files/httploadmanager.h"
#include "base/objects/cvgiphymedia.h"
#include "core/deploymentsettings.h"
#include "devserver/files/demogifs.h"
#include "gui/history/giphybrowsercontent.h"
#include "gui/history/giphyitem.h"
#include "net/networklayer.h"
#include "tests/base/api/apirig.h"
#include "tests/gui/widgetfixture.h"

#include <QBuffer>
#include <QImageReader>
#include <QtTest>

using cvd::devserver::DemoGifs;
using cvd::gui::GiphyBrowserContent;

class TestDemoGifs : public QObject
{
    Q_OBJECT

    ApiRig m_rig;
    WebRigPlatform m_platform;
    std::unique_ptr<DemoGifs> m_gifs;
    // The settings as they were before the pin was added, kept so that cleanupTestCase() can put
    // them back.
    cvd::config::DeploymentSettings m_settings;

private slots:
    // The order counts: the catalogue has to be started before its certificate's digest is pinned,
    // and the pin and the platform are set before the load manager is installed.
    void initTestCase()
    {
        widgetfixture::loadStyle();
        QVERIFY(m_rig.start());
        m_gifs = std::make_unique<DemoGifs>(m_rig.fixtures.get());
        QVERIFY(m_gifs->start());
        m_settings = cvd::config::DeploymentSettings::current();
        // A copy in which only the list of pins is replaced, so the rest of the deployment stays
        // as it was.
        cvd::config::DeploymentSettings pinned = m_settings;
        pinned.pinnedCertificates = {m_gifs->certificateDigest()};
        cvd::config::DeploymentSettings::setCurrent(pinned);
        cvd::net::setPlatformEnvironment(&m_platform);
        cvd::net::HttpLoadManager::install();
    }

    // Undoes the set-up backwards. The load manager goes before the settings and the platform it
    // was installed with, and the catalogue before the rig whose fixtures it was built on.
    void cleanupTestCase()
    {
        cvd::net::HttpLoadManager::deleteInstance();
        cvd::net::setPlatformEnvironment(&m_rig.platform);
        cvd::config::DeploymentSettings::setCurrent(m_settings);
        m_gifs.reset();
        m_rig.stop();
    }

    void searchesShowTheDemoGifs_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("found");
        QTest::newRow("trending") << QString() << DemoGifs::Count;
        QTest::newRow("cat") << QStringLiteral("cat") << 3;
        // "DO" has to match inside a name and regardless of case.
        QTest::newRow("a part of a name, any case") << QStringLiteral("DO") << 2;
        QTest::newRow("nothing") << QStringLiteral("zebra") << 0;
    }

    void searchesShowTheDemoGifs()
    {
        QFETCH(QString, query);
        QFETCH(int, found);
        GiphyBrowserContent content(nullptr, m_rig.active());
        content.setAvailableWidth(350, true);
        content.search(GiphyBrowserContent::Gifs, query);
        // An empty result is a state of its own, so waiting for Results would run into the time
        // limit in the "nothing" row.
        const int state = found > 0 ? GiphyBrowserContent::Results : GiphyBrowserContent::NothingFound;
        QVERIFY(QTest::qWaitFor([&] { return content.state() == state; }, ApiRig::WaitMs));
        QCOMPARE(content.count(), found);
        // The rectangle is far taller than the grid, so all tiles lie within it. Each is then
        // expected to have asked for its file once the grid has been drawn.
        content.setVisibleRect(QRect(0, 0, 350, 100000));
        widgetfixture::render(content);
        QList<QByteArray> gifs;
        for (int i = 0; i < found; ++i) {
            auto* tile = static_cast<cvd::gui::GiphyItem*>(content.itemAt(i));
            QVERIFY(tile->isDownloadRequested());
            QVERIFY(QTest::qWaitFor([&] { return tile->media()->isDownloaded(); }, ApiRig::WaitMs));
            QCOMPARE(tile->geometry().size(), QSize(120, 80));
            gifs.append(tile->media()->localData());
        }
        for (const QByteArray& gif : gifs) {
            QBuffer buffer;
            buffer.setData(gif);
            QImageReader reader(&buffer, "gif");
            QVERIFY(reader.supportsAnimation());
            QCOMPARE(reader.imageCount(), DemoGifs::Frames);
            QList<QImage> frames;
            // read() moves on by one frame and gives a null image after the last, which ends the
            // loop. Decoding the frames this way checks more than the count the reader reports.
            for (QImage frame = reader.read(); !frame.isNull(); frame = reader.read()) {
                frames.append(frame);
            }
            QCOMPARE(frames.size(), DemoGifs::Frames);
            QCOMPARE(frames.first().size(), QSize(DemoGifs::Width, DemoGifs::Height));
            // Equal first and last frames would mean a picture that does not move.
            QVERIFY(frames.first() != frames.last());
            // Qt reports -1 for an animation that repeats without end.
            QCOMPARE(reader.loopCount(), -1);
        }
        // Equal files fall together in a set, so the size matches only if each tile loaded a
        // different GIF. With nothing found, both sides are 0.
        QCOMPARE(QSet<QByteArray>(gifs.begin(), gifs.end()).size(), found);
    }
};

QTEST_MAIN(TestDemoGifs)
#include "tst_demogifs.moc"
