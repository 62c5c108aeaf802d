// The attach button's menu: its rows with and without a camera, the ids its rows report, and its
// icons on their badges inside their column.
#include "base/calls/videocapture.h"
#include "core/featureoverride.h"
#include "gui/history/attachmentsmenu.h"
#include "gui/widgets/menutoolboxitem.h"
#include "tests/gui/widgetfixture.h"

#include <QSignalSpy>
#include <QtTest>

using cvd::gui::AttachmentsMenu;

// The camera probe and the feature override are shared by the whole process. A test sets them
// before it makes a menu, and cleanup() takes them back.
class TestAttachmentsMenu : public QObject
{
    Q_OBJECT

    static QStringList texts(const AttachmentsMenu& menu)
    {
        QStringList shown;
        for (const cvd::gui::MenuToolBoxItem* item : menu.items()) {
            shown.append(item->text());
        }
        return shown;
    }

private slots:
    void initTestCase() { widgetfixture::loadStyle(); }
    // Runs after each test and each data row, also after a failed one, so a camera answer does not
    // reach the next.
    void cleanup()
    {
        cvd::base::setVideoCaptureProbe({});
        cvd::config::overrideFeature(cvd::config::Feature::MeetingDocuments, std::nullopt);
    }

    void rowsFollowTheCamera_data()
    {
        QTest::addColumn<bool>("camera");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("no camera") << false << QStringList{"Screenshot", "Photo", "File"};
        // The camera row comes second, so Photo and File move down by one.
        QTest::newRow("a camera") << true << QStringList{"Screenshot", "Take Photo", "Photo", "File"};
    }

    void rowsFollowTheCamera()
    {
        QFETCH(bool, camera);
        QFETCH(QStringList, rows);
        cvd::base::setVideoCaptureProbe([camera] { return camera; });
        AttachmentsMenu menu(nullptr);
        QCOMPARE(texts(menu), rows);
        // Rows are 50 px high: 150 for three rows, 200 for four.
        QCOMPARE(menu.contentHeight(), 50 * int(rows.size()));
    }

    // Each icon is drawn inside the 32 px column centred in its 50 px row: left of the text
    // nothing but the column is painted.
    void iconsStayInTheirColumn()
    {
        cvd::base::setVideoCaptureProbe([] { return true; });
        // The camera and this feature together give 8 rows, and the icon of each is checked below.
        cvd::config::overrideFeature(cvd::config::Feature::MeetingDocuments, true);
        AttachmentsMenu menu(nullptr);
        QCOMPARE(menu.items().size(), 8);
        // (50 - 32) / 2 = 9 px on each side, so the column covers 9 to 40 both ways.
        const QRect column(9, 9, 32, 32);
        // Integer division makes this 32 + 4 + 9 = 45, so x runs from 0 to 44 below.
        const int textStart = 32 + 9 / 2 + 9;
        for (cvd::gui::MenuToolBoxItem* item : menu.items()) {
            QCOMPARE(item->size(), QSize(200, 50));
            // RGB32 pixels are opaque, so they compare exactly with qRgb() and with the rgb() of
            // the badge colour.
            const QImage row = widgetfixture::render(*item).convertToFormat(QImage::Format_RGB32);
            int painted = 0;
            int onBadge = 0;
            for (int y = 0; y < row.height() - 1; ++y) {
                for (int x = 0; x < textStart; ++x) {
                    const bool blank = row.pixel(x, y) == qRgb(255, 255, 255);
                    if (!column.contains(x, y)) {
                        QVERIFY2(blank,
                                 qPrintable(QStringLiteral("%1 at %2,%3").arg(item->text()).arg(x).arg(y)));
                    } else if (!blank) {
                        ++painted;
                        // Only the pure badge colour counts, not edge pixels blended with
                        // something else; one such pixel is enough.
                        onBadge += row.pixel(x, y) == item->badgeColor().rgb() ? 1 : 0;
                    }
                }
            }
            QVERIFY2(painted > 0, qPrintable(item->text()));
            // The icon stands on its badge.
            QVERIFY2(onBadge > 0, qPrintable(item->text()));
        }
    }

    void rowsReportTheirIds_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("id");
        // The indices hold for the menu without a camera; with one, Photo would be at 2.
        QTest::newRow("screenshot") << 0 << int(AttachmentsMenu::Screenshot);
        QTest::newRow("photo") << 1 << int(AttachmentsMenu::Photo);
        QTest::newRow("file") << 2 << int(AttachmentsMenu::File);
    }

    void rowsReportTheirIds()
    {
        QFETCH(int, row);
        QFETCH(int, id);
        cvd::base::setVideoCaptureProbe([] { return false; });
        AttachmentsMenu menu(nullptr);
        // The menu is not shown, so it gets its full size by hand before the click, which lands in
        // the centre of the row.
        menu.resize(menu.contentWidth(), menu.contentHeight());
        QSignalSpy selected(&menu, &AttachmentsMenu::itemSelected);
        QTest::mouseClick(menu.items()[row], Qt::LeftButton);
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.first().first().toInt(), id);
    }
};

QTEST_MAIN(TestAttachmentsMenu)
#include "tst_attachmentsmenu.moc"
