// The attach button's menu: its rows with and without a camera, and the ids its rows report.
#include "base/calls/videocapture.h"
#include "gui/history/attachmentsmenu.h"
#include "gui/widgets/menutoolboxitem.h"
#include "tests/gui/widgetfixture.h"

#include <QSignalSpy>
#include <QtTest>

using cvd::gui::AttachmentsMenu;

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
    void cleanup() { cvd::base::setVideoCaptureProbe({}); }

    void rowsFollowTheCamera_data()
    {
        QTest::addColumn<bool>("camera");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("no camera") << false << QStringList{"Screenshot", "Photo", "File"};
        QTest::newRow("a camera") << true << QStringList{"Screenshot", "Take Photo", "Photo", "File"};
    }

    void rowsFollowTheCamera()
    {
        QFETCH(bool, camera);
        QFETCH(QStringList, rows);
        cvd::base::setVideoCaptureProbe([camera] { return camera; });
        AttachmentsMenu menu(nullptr);
        QCOMPARE(texts(menu), rows);
        QCOMPARE(menu.contentHeight(), 50 * int(rows.size()));
    }

    void rowsReportTheirIds_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("id");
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
        menu.resize(menu.contentWidth(), menu.contentHeight());
        QSignalSpy selected(&menu, &AttachmentsMenu::itemSelected);
        QTest::mouseClick(menu.items()[row], Qt::LeftButton);
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.first().first().toInt(), id);
    }
};

QTEST_MAIN(TestAttachmentsMenu)
#include "tst_attachmentsmenu.moc"
