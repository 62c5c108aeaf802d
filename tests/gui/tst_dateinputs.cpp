#include "animationclock.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/calendar/calendarwidget.h"
#include "gui/widgets/calendar/cvdateedit.h"
#include "gui/widgets/calendar/dateinput.h"
#include "gui/widgets/calendar/datepicker.h"
#include "gui/widgets/calendar/datetimeinput.h"
#include "gui/widgets/iconbutton.h"
#include "widgetfixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

using namespace cvd;
using namespace cvd::gui;
using namespace widgetfixture;

namespace {

struct FocusWindow
{
    QWidget window;
    QLineEdit* other = new QLineEdit(&window);

    FocusWindow()
    {
        window.resize(400, 300);
        other->move(0, 250);
    }
    bool showActive()
    {
        window.show();
        QApplication::setActiveWindow(&window);
        return QTest::qWaitForWindowActive(&window);
    }
};

// Whether the text shows anywhere in the picture, by comparing with the same widget painted
// without it.
bool paintsNotSpecified(DateInput& input)
{
    const QImage image = render(input);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 8; x < image.width() / 2; ++x) {
            if (near(image.pixelColor(x, y), guiStyle().color(ColorSlot::InputPlaceholder).color(), 40)) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

// The boxed optional date and the underlined date field with its picker.
class TestDateInputs : public QObject
{
    Q_OBJECT

private:
    AnimationClock m_clock;

private slots:
    void initTestCase() { loadStyle(); }
    void cleanup() { m_clock.settle(); }

    void optionalDate()
    {
        FocusWindow w;
        auto* input = new DateInput(&w.window, guiStyle().font(FontSlot::MessageBoxText));
        QVERIFY(w.showActive());
        QVERIFY(!input->date().isValid());
        QVERIFY(input->isEmpty());
        QVERIFY(!input->clearButton()->isVisible());
        QVERIFY(paintsNotSpecified(*input));

        // Today is already in the editor; setting it still fills the input.
        input->setDate(QDate::currentDate());
        QCOMPARE(input->date(), QDate::currentDate());
        QVERIFY(input->clearButton()->isVisible());
        QVERIFY(input->editor()->isVisible());

        QTest::mouseClick(input->clearButton(), Qt::LeftButton);
        QVERIFY(!input->date().isValid());
        QVERIFY(!input->clearButton()->isVisible());
        QVERIFY(!input->editor()->isVisible());

        input->setDate(QDate(1990, 5, 17));
        input->setDate(QDate());
        QVERIFY(input->isEmpty());
    }

    void focusKeepsEmpty()
    {
        FocusWindow w;
        auto* input = new DateInput(&w.window, guiStyle().font(FontSlot::MessageBoxText));
        QVERIFY(w.showActive());
        input->setFocus();
        QVERIFY(input->editor()->hasFocus());
        QVERIFY(input->editor()->isVisible());
        w.other->setFocus();
        m_clock.settle();
        QVERIFY(input->isEmpty());
        QVERIFY(!input->editor()->isVisible());
        QVERIFY(paintsNotSpecified(*input));

        // A change made while focused fills the input.
        input->setFocus();
        QTest::keyClick(input->editor(), Qt::Key_Up);
        QVERIFY(!input->isEmpty());
        w.other->setFocus();
        QVERIFY(input->editor()->isVisible());
    }

    void errorState()
    {
        DateTimeInput input(nullptr, QStringLiteral("Date"), guiStyle().font(FontSlot::MessageBoxText),
                            guiStyle().font(FontSlot::Body), 1);
        input.setError(true, QString());
        QVERIFY(input.isErrorShown());
        input.resize(200, input.sizeHint().height());
        const QImage image = render(input);
        const int lineY = input.height() - 1 - (2 + 1);
        QVERIFY(near(image.pixelColor(100, lineY), guiStyle().color(ColorSlot::InputError).color(), 10));
        input.setError(true, QStringLiteral("Pick a later day"));
        input.setError(false, QStringLiteral("ignored"));
        QVERIFY(!input.isErrorShown());
        const QImage calm = render(input);
        QVERIFY(near(calm.pixelColor(100, lineY), guiStyle().color(ColorSlot::InputFrame).color(), 10));
    }

    void underlineTiming_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("durationMs");
        QTest::newRow("from nothing") << 0 << 180;
        QTest::newRow("from half way") << 100 << 90;
    }
    void underlineTiming()
    {
        QFETCH(int, start);
        QFETCH(int, durationMs);
        FocusWindow w;
        auto* input =
            new DateTimeInput(&w.window, QStringLiteral("Date"), guiStyle().font(FontSlot::MessageBoxText),
                              guiStyle().font(FontSlot::Body), 1);
        input->setReadOnly(true);
        input->resize(200, input->sizeHint().height());
        QVERIFY(w.showActive());
        if (start > 0) {
            input->setFocus();
            m_clock.tick(10);
            m_clock.tick(180);
            QCOMPARE(input->underlineWidth(), 200);
            w.other->setFocus();
            m_clock.tick(10);
            m_clock.tick(90);
            QCOMPARE(input->underlineWidth(), start);
        }
        input->setFocus();
        m_clock.tick(10);
        m_clock.tick(durationMs - 10);
        QVERIFY(input->underlineWidth() < 200);
        m_clock.tick(10);
        QCOMPARE(input->underlineWidth(), 200);
    }

    void pickerOpensAndPicks()
    {
        FocusWindow w;
        auto* input =
            new DateTimeInput(&w.window, QStringLiteral("Date"), guiStyle().font(FontSlot::MessageBoxText),
                              guiStyle().font(FontSlot::Body), 1);
        input->resize(200, input->sizeHint().height());
        input->setDate(QDate(2025, 3, 1));
        QVERIFY(w.showActive());
        input->setFocus();
        QCoreApplication::processEvents();
        DatePicker* picker = input->picker();
        QVERIFY(picker->isVisible());
        m_clock.settle();
        // Focus going to the open picker keeps the full underline.
        w.other->setFocus();
        m_clock.settle();
        QVERIFY(picker->isVisible());
        QCOMPARE(input->underlineWidth(), 200);
        emit picker->daySelected(QDate(2025, 3, 18));
        QCOMPARE(input->date(), QDate(2025, 3, 18));
        m_clock.settle();
        QVERIFY(!picker->isVisible());
    }
};

QTEST_MAIN(TestDateInputs)
#include "tst_dateinputs.moc"
