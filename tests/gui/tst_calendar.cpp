/*
 * Checks the month calendar, its navigation bar and pop-up picker, and the delegate that draws and
 * handles meeting rows. Calendar clicks are sent to the hover widget that covers the grid, at
 * points cellOf works out from the date, and the results are read after a grab has painted the
 * calendar. Meeting rows need no view: DelegateRow holds a one-row model and passes events to the
 * delegate directly. The default locale and the animation clock are shared by the tests, so
 * cleanup resets the one and settles the other after each row.
 */
#include "animationclock.h"
#include "gui/widgets/calendar/calendarhoverwidget.h"
#include "gui/widgets/calendar/calendarmeetingdelegate.h"
#include "gui/widgets/calendar/calendarnavigationbar.h"
#include "gui/widgets/calendar/calendarwidget.h"
#include "gui/widgets/calendar/datepicker.h"
#include "gui/widgets/flatbutton.h"
#include "gui/widgets/label.h"
#include "models/modelcalendar.h"
#include "widgetfixture.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>

using namespace cvd;
using namespace cvd::gui;
using namespace widgetfixture;

namespace {

// The grid's cell of a day in the calendar's coordinates: the page starts on the week before the
// first of the month when the first falls on the first day of the week.
QRect cellOf(CalendarWidget& calendar, QDate date)
{
    // Example with Sunday as first day: 1 March 2025 is a Saturday, so lead is (6 - 7 + 7) % 7 = 6
    // and the grid starts on 23 February. 12 March is 17 days on, which is row 17 / 7 = 2 and
    // column 17 % 7 = 3. The date has to lie on the page shown, or the index is invalid and the
    // rectangle empty.
    const QDate first(calendar.yearShown(), calendar.monthShown(), 1);
    int lead = (first.dayOfWeek() - int(calendar.firstDayOfWeek()) + 7) % 7;
    if (lead == 0) {
        lead = 7;
    }
    const int position = int(first.addDays(-lead).daysTo(date));
    auto* view = calendar.findChild<QTableView*>();
    // The position is used as the model index directly, which holds only while the grid has no
    // weekday header row and no week number column.
    const QRect cell = view->visualRect(view->model()->index(position / 7, position % 7));
    return QRect(view->viewport()->mapTo(&calendar, cell.topLeft()), cell.size());
}

void sendMouse(QWidget* target, QEvent::Type type, const QPoint& pos)
{
    // buttons() tells what is still held down after the event, so a release has none, while a move
    // with the button down keeps the left one.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, pos, target->mapToGlobal(pos), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

// The item is allocated here without an owner; the model it is appended to takes it over.
QStandardItem* meetingRow(bool own, bool pending, bool hasChat)
{
    auto* item = new QStandardItem;
    item->setData(qlonglong(1743500000), ModelCalendar::StartRole);
    item->setData(QStringLiteral("Weekly planning"), ModelCalendar::TitleRole);
    item->setData(QStringLiteral("Host: me"), ModelCalendar::HostRole);
    item->setData(own, ModelCalendar::OwnRole);
    item->setData(pending, ModelCalendar::PendingRequestRole);
    item->setData(hasChat, ModelCalendar::HasChatRole);
    return item;
}

// Mouse events of one row handed to the delegate as a list view would.
struct DelegateRow
{
    QStandardItemModel model;
    CalendarMeetingDelegate delegate{0, nullptr};
    QStyleOptionViewItem option;

    // The row must be in the model before index() is valid, and the height depends on the row's
    // data, so the rectangle comes last. It starts at (0, 0), which makes row coordinates and
    // image coordinates the same in the painting test.
    explicit DelegateRow(QStandardItem* item)
    {
        model.appendRow(item);
        option.rect = QRect(0, 0, 600, delegate.sizeHint(option, index()).height());
    }
    QModelIndex index() const { return model.index(0, 0); }
    // Returns whether the delegate took the event. There is no widget to map through, so the same
    // point serves as local and global position.
    bool send(QEvent::Type type, const QPoint& pos)
    {
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, pos, pos, Qt::LeftButton, buttons, Qt::NoModifier);
        return delegate.editorEvent(&event, &model, option, index());
    }
};

} // namespace

// The month calendar, its navigation bar and picker, and the meeting rows of the calendar page.
class TestCalendar : public QObject
{
    Q_OBJECT

private:
    // A member rather than a local, so the same clock serves the whole run. cleanup settles it,
    // and a test that has to get past a fade settles it itself.
    AnimationClock m_clock;

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        loadStyle();
    }
    // The locale is put back here and not in the test that changes it, because a failed comparison
    // returns early and would leave the German locale to the following tests.
    void cleanup()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        m_clock.settle();
    }

    void clickSelectsDay_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<int>("moves");
        QTest::newRow("this month") << QDate(2025, 3, 12) << 0;
        QTest::newRow("previous month in the grid") << QDate(2025, 2, 24) << 0;
        QTest::newRow("next month in the grid") << QDate(2025, 4, 2) << 0;
        QTest::newRow("the pointer moves before the release") << QDate(2025, 3, 20) << 3;
    }
    void clickSelectsDay()
    {
        QFETCH(QDate, day);
        QFETCH(int, moves);
        // The size gives cells of 45 x 45: 315 / 7 and 270 / 6. The selection starts on 1 March, a
        // day no row clicks, so the final selectedDate() check proves a change.
        CalendarWidget calendar;
        calendar.resize(315, 270);
        calendar.setCurrentPage(2025, 3);
        calendar.setSelectedDate(QDate(2025, 3, 1));
        calendar.show();
        QSignalSpy clicked(&calendar, &QCalendarWidget::clicked);
        const QPoint at = cellOf(calendar, day).center();
        QWidget* cover = calendar.hoverWidget();
        sendMouse(cover, QEvent::MouseButtonPress, at);
        for (int i = 0; i < moves; ++i) {
            sendMouse(cover, QEvent::MouseMove, at + QPoint(i, 1));
        }
        // The press and the moves alone must report nothing.
        QCOMPARE(clicked.count(), 0);
        sendMouse(cover, QEvent::MouseButtonRelease, at);
        // The signal count is read only after the calendar has been painted. The second grab below
        // shows that painting again does not repeat the click.
        calendar.grab();
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.at(0).at(0).toDate(), day);
        QCOMPARE(calendar.selectedDate(), day);
        calendar.grab();
        QCOMPARE(clicked.count(), 1);
    }

    void markers_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("dots");
        QTest::addColumn<bool>("more");
        // (width - 5 x 3 - advance of "+") / (5 + 3) dots fit.
        QTest::newRow("three fit") << 45 << 3 << 3 << false;
        QTest::newRow("twelve in a narrow cell") << 45 << 12 << 3 << true;
        QTest::newRow("none") << 35 << 0 << 0 << false;
    }
    void markers()
    {
        QFETCH(int, width);
        QFETCH(int, count);
        QFETCH(int, dots);
        QFETCH(bool, more);
        const QRect inner(10, 10, width, 40);
        const DayMarkerLayout layout = CalendarWidget::layoutMarkers(inner, count);
        QCOMPARE(int(layout.dots.size()), dots);
        QCOMPARE(layout.more, more);
        // Checked only without the plus, which takes up room of its own. Three dots of 5 with gaps
        // of 3 are 21 wide, so a width of 45 leaves 24, or 12 on each side.
        if (!more && dots > 0) {
            // Centred: equal room on both sides, give or take the integer halving.
            const int left = layout.dots.first().left() - inner.left();
            const int right = inner.right() - layout.dots.last().right();
            QVERIFY(qAbs(left - right) <= 1);
        }
    }

    void markersPainted()
    {
        CalendarWidget calendar;
        calendar.resize(315, 270);
        calendar.setCurrentPage(2025, 3);
        calendar.setSelectedDate(QDate(2025, 3, 1));
        calendar.show();
        calendar.setDayMarkers(QDate(2025, 3, 12), {0, 2});
        const QRect cell = cellOf(calendar, QDate(2025, 3, 12));
        // The cell's coordinates are used as pixel coordinates below, which assumes a device pixel
        // ratio of 1. The selection is on 1 March, so its highlight stays out of the cell being
        // counted.
        const QImage image = calendar.grab().toImage();
        int orange = 0;
        int green = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y) {
            for (int x = cell.left(); x <= cell.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Matching pixels are counted instead of probing fixed spots, so the test holds
                // wherever in the cell the dots are placed. The tolerance of 8 lets slightly
                // blended pixels count.
                orange += near(c, QColor(0xff, 0x6f, 0x00), 8);
                green += near(c, QColor(0x2d, 0xb4, 0x67), 8);
            }
        }
        QVERIFY(orange > 0);
        QVERIFY(green > 0);
    }

    void navigationTitle_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("letters");
        QTest::newRow("English, United States")
            << QLocale(QLocale::English, QLocale::UnitedStates) << "March 2025"
            << "SMTWTFS";
        // The letters show the order as well as the language: the German week begins with Monday,
        // the American one with Sunday.
        QTest::newRow("German, Germany")
            << QLocale(QLocale::German, QLocale::Germany) << QString::fromUtf8("März 2025") << "MDMDFSS";
    }
    void navigationTitle()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, title);
        QFETCH(QString, letters);
        // Has to precede the construction of the calendar, since a new widget takes its locale
        // from the default.
        QLocale::setDefault(locale);
        CalendarWidget calendar;
        calendar.resize(315, 270);
        calendar.setCurrentPage(2025, 3);
        CalendarNavigationBar bar(nullptr, &calendar);
        QCOMPARE(bar.title()->text(), title);
        QCOMPARE(bar.dayLetters().join(QString()), letters);
        // The letters take a sixth of the calendar's height, 270 / 6 = 45, and 2 x 12 of spacing
        // is added to the taller of button and title. The bar is thus 69 px plus that height.
        QCOMPARE(bar.height(), 270 / 6 + 2 * 12 + qMax(bar.nextButton()->height(), bar.title()->height()));

        // A reader knows the calendar and its grid of days, both tables, by the same title.
        const QList<QAccessibleInterface*> tables{
            QAccessible::queryAccessibleInterface(&calendar),
            QAccessible::queryAccessibleInterface(calendar.findChild<QTableView*>())};
        for (QAccessibleInterface* table : tables) {
            QVERIFY(table);
            QCOMPARE(table->role(), QAccessible::Table);
            QCOMPARE(table->text(QAccessible::Name), title);
        }

        QTest::mouseClick(bar.nextButton(), Qt::LeftButton);
        QCOMPARE(calendar.monthShown(), 4);
        QCOMPARE(bar.title()->text(), locale.monthName(4) + " 2025");
        // The interfaces fetched before the click are asked again, so the name has to follow the
        // month and not be fixed when they are created.
        for (QAccessibleInterface* table : tables) {
            QCOMPARE(table->text(QAccessible::Name), bar.title()->text());
        }
        QTest::mouseClick(bar.todayButton(), Qt::LeftButton);
        QCOMPARE(calendar.selectedDate(), QDate::currentDate());
        QCOMPARE(bar.todayButton()->text().toUpper(), QString("TODAY"));
        QCOMPARE(QAccessible::queryAccessibleInterface(bar.nextButton())->text(QAccessible::Name),
                 QString("Next month"));
    }

    void pickerReportsDay()
    {
        DatePicker picker(320, 0);
        QCOMPARE(picker.calendar()->size(), QSize(7 * 45, 6 * 45));
        // Worked out, the width is 8 + 16 + 315 = 339. The height is 2 x (8 + 4 + 135) = 294 plus
        // the navigation bar, where 2 x 135 is the calendar's 270.
        QCOMPARE(picker.sizeHint(),
                 QSize(2 * 4 + 2 * 8 + 7 * 45, 2 * (8 + 4 + 3 * 45) + picker.navigationBar()->height()));
        picker.setSelectedDate(QDate(2025, 3, 1));
        picker.popupAt(QPoint(40, 40));
        QCOMPARE(picker.animationState(), int(CVAnimatedWidget::FadingIn));
        // Takes the picker past its fade-in before the day is clicked.
        m_clock.settle();
        QSignalSpy chosen(&picker, &DatePicker::daySelected);
        const QPoint at = cellOf(*picker.calendar(), QDate(2025, 3, 18)).center();
        // A release alone is enough to choose a day; no press is sent. As in clickSelectsDay, the
        // signal is counted after a grab.
        sendMouse(picker.calendar()->hoverWidget(), QEvent::MouseButtonRelease, at);
        picker.calendar()->grab();
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(chosen.at(0).at(0).toDate(), QDate(2025, 3, 18));
        // A chosen day only reports; the owner closes the picker.
        QVERIFY(picker.isVisible());
    }

    void meetingRowHeight_data()
    {
        QTest::addColumn<bool>("own");
        QTest::addColumn<bool>("pending");
        QTest::addColumn<bool>("hasChat");
        QTest::addColumn<int>("height");
        // The button, and with it the taller row, needs an own meeting or a pending request, and
        // no chat. The chat wins: the third row has the first two set as well and still gets 65.
        QTest::newRow("own meeting: Start") << true << false << false << 100;
        QTest::newRow("pending request: Join") << false << true << false << 100;
        QTest::newRow("with a chat: no button") << true << true << true << 65;
        QTest::newRow("someone else's: no button") << false << false << false << 65;
    }
    void meetingRowHeight()
    {
        QFETCH(bool, own);
        QFETCH(bool, pending);
        QFETCH(bool, hasChat);
        QFETCH(int, height);
        DelegateRow row(meetingRow(own, pending, hasChat));
        QCOMPARE(row.delegate.sizeHint(row.option, row.index()).height(), height);
    }

    void meetingRowClicks_data()
    {
        QTest::addColumn<QString>("pressOn");
        QTest::addColumn<QPoint>("move");
        QTest::addColumn<QString>("signal");
        QTest::newRow("button") << "button" << QPoint() << "accepted";
        QTest::newRow("three dots") << "more" << QPoint() << "more";
        QTest::newRow("elsewhere") << "row" << QPoint() << "clicked";
        QTest::newRow("button, a small move") << "button" << QPoint(1, 1) << "accepted";
        QTest::newRow("three dots, a small move") << "more" << QPoint(0, 2) << "more";
        QTest::newRow("elsewhere, a small move") << "row" << QPoint(2, 0) << "clicked";
        // Released 40 px away from the press, the gesture is no click on anything, and the empty
        // signal name makes all three counts 0. The moves of up to 2 px above still count as
        // clicks.
        QTest::newRow("button, a long move") << "button" << QPoint(40, 0) << "";
    }
    void meetingRowClicks()
    {
        QFETCH(QString, pressOn);
        QFETCH(QPoint, move);
        QFETCH(QString, signal);
        // An own meeting without a chat, so that the row has an action button to press.
        DelegateRow row(meetingRow(true, false, false));
        const QPoint at = pressOn == "button" ? row.delegate.buttonRect(row.option.rect).center()
                          : pressOn == "more" ? row.delegate.moreRect(row.option.rect).center()
                                              : QPoint(300, 30);
        QSignalSpy accepted(&row.delegate, &CalendarMeetingDelegate::accepted);
        QSignalSpy more(&row.delegate, &CalendarMeetingDelegate::more);
        QSignalSpy clicked(&row.delegate, &CalendarMeetingDelegate::clicked);
        QVERIFY(row.send(QEvent::MouseButtonPress, at));
        // A null move stands for a plain click, for which no move event is sent.
        if (!move.isNull()) {
            row.send(QEvent::MouseMove, at + move);
        }
        row.send(QEvent::MouseButtonRelease, at + move);
        // Checking all three counts in every row also proves that a click on the button or the
        // dots does not report a click on the row as well.
        QCOMPARE(accepted.count(), signal == "accepted" ? 1 : 0);
        QCOMPARE(more.count(), signal == "more" ? 1 : 0);
        QCOMPARE(clicked.count(), signal == "clicked" ? 1 : 0);
    }

    void meetingRowPainted()
    {
        DelegateRow row(meetingRow(true, false, false));
        QImage image(row.option.rect.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        row.delegate.paint(&painter, row.option, row.index());
        // The painter has to be finished before the image's pixels are read.
        painter.end();
        // The green action button and the green stripe of an agreed meeting.
        QVERIFY(near(image.pixelColor(row.delegate.buttonRect(row.option.rect).topLeft() + QPoint(3, 3)),
                     QColor(0x2d, 0xb4, 0x67)));
        // The stripe is probed at (69, 14).
        QVERIFY(near(image.pixelColor(40 + 2 * 14 + 1, 9 + 5), QColor(0x2d, 0xb4, 0x67)));
    }
};

QTEST_MAIN(TestCalendar)
#include "tst_calendar.moc"
