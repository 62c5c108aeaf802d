// The sections a profile is stacked from, offscreen: rows and items hide with their data, the
// layout follows the flags, and actions run only while their conditions allow them.
#include "gui/profile/checkboxitem.h"
#include "gui/profile/infosection.h"
#include "gui/profile/peerbuttonssection.h"
#include "gui/style/shapepainting.h"
#include "gui/widgets/abstractbutton.h"
#include "gui/widgets/label.h"
#include "gui/widgets/textbutton.h"
#include "tests/gui/widgetfixture.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTest>

using namespace cvd::gui;

namespace {

// A section of rows whose texts the test sets.
class RowsSection : public InfoSection
{
public:
    explicit RowsSection(int rows)
        : InfoSection(QStringLiteral("INFO"), 5, 25, nullptr)
        , texts(rows)
    {
        for (int i = 0; i < rows; ++i) {
            InfoItem item;
            item.caption = new Label(this, QStringLiteral("Caption %1:").arg(i), StyleFont(14, 0, 0));
            item.value = new TextButton(this, QString(), TextButton::Link, StyleColor(46, 125, 106),
                                        StyleColor(10, 10, 10), StyleFont(14, 0, 0));
            item.text = [this, i] { return texts.at(i); };
            item.onClick = [this, i] { clicks.append(i); };
            item.isClickable = [this, i] { return clickable.value(i); };
            addItem(item, StyleColor(153, 153, 153), StyleColor(10, 10, 10));
        }
    }

    QStringList texts;
    QList<bool> clickable = QList<bool>(8, false);
    QList<int> clicks;
};

void click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

} // namespace

class TestProfileSections : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { widgetfixture::loadStyle(); }

    // Rows without text take no room and hide their widgets; no text at all empties the section.
    void rowsFollowTheirTexts_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<bool>>("shown");
        QTest::newRow("none") << QStringList{"", "", ""} << QList<bool>{false, false, false};
        QTest::newRow("middle") << QStringList{"", "b", ""} << QList<bool>{false, true, false};
        QTest::newRow("all") << QStringList{"a", "b", "c"} << QList<bool>{true, true, true};
    }

    void rowsFollowTheirTexts()
    {
        QFETCH(QStringList, texts);
        QFETCH(QList<bool>, shown);
        RowsSection section(3);
        section.resize(400, 10);
        section.texts = texts;
        section.updateItems();
        const bool empty = !shown.contains(true);
        QCOMPARE(section.isEmpty(), empty);
        if (empty) {
            QCOMPARE(section.size(), QSize(0, 0));
        }
        int previousTop = -1;
        for (int i = 0; i < 3; ++i) {
            const InfoItem& item = section.items().at(i);
            QCOMPARE(item.value->isVisibleTo(&section), shown.at(i));
            QCOMPARE(item.caption->isVisibleTo(&section), shown.at(i));
            if (shown.at(i)) {
                QVERIFY(item.top > previousTop);
                previousTop = item.top;
                QCOMPARE(item.value->x(), item.caption->x() + item.caption->width() + 5);
                QCOMPARE(item.value->y(), item.top);
            }
        }
    }

    // The divider and the title push the body down; without either the body starts at the top.
    void flagsPlaceTheBody_data()
    {
        QTest::addColumn<uint>("flags");
        QTest::addColumn<int>("firstTop");
        QTest::newRow("divider") << uint(1) << 12 + 8 + 8;
        QTest::newRow("neither") << uint(0) << 8;
    }

    void flagsPlaceTheBody()
    {
        QFETCH(uint, flags);
        QFETCH(int, firstTop);
        RowsSection section(1);
        section.resize(400, 10);
        section.texts = QStringList{"value"};
        section.setFlags(flags);
        section.updateItems();
        QCOMPARE(section.items().first().top, firstTop);
        QVERIFY(!section.titleLabel()->isVisibleTo(&section));
    }

    void titleFlagShowsTheTitleAtTheTop()
    {
        RowsSection section(1);
        section.resize(400, 10);
        section.texts = QStringList{"value"};
        section.setFlags(BaseSection::ShowTitle);
        section.updateItems();
        QVERIFY(section.titleLabel()->isVisibleTo(&section));
        QCOMPARE(section.titleLabel()->pos(), QPoint(5, 0));
        QCOMPARE(section.items().first().top, section.titleLabel()->height() + 8 + 8);
    }

    // A click reaches the row's action only while its condition holds, and once per click
    // however often the rows were refreshed.
    void clicksNeedTheCondition()
    {
        RowsSection section(2);
        section.resize(400, 10);
        section.texts = QStringList{"first", "second"};
        section.clickable = {false, true};
        section.updateItems();
        section.updateItems();
        section.show();
        QVERIFY(!section.items().at(0).value->isActive());
        QVERIFY(section.items().at(1).value->isActive());
        click(section.items().at(0).value);
        click(section.items().at(1).value);
        QCOMPARE(section.clicks, QList<int>{1});
    }

    // Hidden items take no room; no item shown empties the section.
    void buttonsFollowTheirConditions()
    {
        PeerButtonsSection section(QStringLiteral("SETTINGS"), 5, 25, nullptr);
        bool firstVisible = true;
        bool secondVisible = false;
        section.addButton(
            QStringLiteral("First"), {}, [&](const cvd::base::CVPeerData*) { return firstVisible; },
            StyleColor(46, 125, 106));
        section.addCheckbox(QStringLiteral("Second"), {},
                            [&](const cvd::base::CVPeerData*) { return secondVisible; }, {});
        section.resize(300, 10);
        section.setPeer(nullptr);
        AbstractButton* first = section.items().at(0)->widget();
        AbstractButton* second = section.items().at(1)->widget();
        QVERIFY(!section.isEmpty());
        QVERIFY(!second->isVisibleTo(&section));
        const int firstOnly = section.height();
        QCOMPARE(first->pos(), QPoint(25, 20));

        secondVisible = true;
        section.setPeer(nullptr);
        QVERIFY(second->isVisibleTo(&section));
        QCOMPARE(second->pos(), QPoint(25 + 5, 20 + first->height() + 5));
        QCOMPARE(section.height(), firstOnly + second->height() + 10);

        firstVisible = false;
        secondVisible = false;
        section.setPeer(nullptr);
        QVERIFY(section.isEmpty());
        QCOMPARE(section.size(), QSize(0, 0));
    }

    // A checkbox with a state of its own runs the action without flipping; a refresh sets it
    // without telling anybody.
    void checkboxShowsWhatItsOwnerSays()
    {
        PeerButtonsSection section(QStringLiteral("SETTINGS"), 5, 25, nullptr);
        bool checked = false;
        int runs = 0;
        section.addCheckbox(
            QStringLiteral("Notifications"), [&] { ++runs; },
            [](const cvd::base::CVPeerData*) { return true; },
            [&](const cvd::base::CVPeerData*) { return checked; });
        section.resize(300, 10);
        section.setPeer(nullptr);
        section.show();
        AbstractButton* box = section.items().first()->widget();
        QSignalSpy toggles(box, &AbstractButton::toggled);
        click(box);
        QCOMPARE(runs, 1);
        QVERIFY(!box->isChecked());
        checked = true;
        section.setPeer(nullptr);
        QVERIFY(box->isChecked());
        QCOMPARE(toggles.size(), 0);
    }

    void dividerBandColours()
    {
        QImage image(100, 20, QImage::Format_ARGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            paintSectionDivider(painter, QRect(0, 0, 100, 20));
        }
        QVERIFY(widgetfixture::near(image.pixelColor(50, 0), QColor(240, 240, 240).darker(111), 12));
        QVERIFY(widgetfixture::near(image.pixelColor(50, 19), QColor(240, 240, 240)));
        QVERIFY(widgetfixture::near(image.pixelColor(50, 12), QColor(243, 243, 243)));
    }
};

QTEST_MAIN(TestProfileSections)
#include "tst_profilesections.moc"
