/*
 * Drives a line input, a phone input and a search field with key, mouse and focus events and
 * checks what they report: texts, error state, geometry, cursor, focus and signals. Most tests
 * place the widget beside a plain line edit in a FocusWindow, wait for that window to become
 * active, and then move the focus between the two. Anything that takes time runs on one
 * AnimationClock, which the tests advance by hand. The style has to be loaded before any test,
 * because fonts, icons, metrics and colours all come from guiStyle(). Table-driven tests read
 * their rows from the matching _data() slot.
 */
#include "animationclock.h"
#include "core/globalconfig.h"
#include "gui/style/guistyle.h"
#include "gui/style/themeresources.h"
#include "gui/widgets/animationmanager.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/phoneinput.h"
#include "gui/widgets/searchfield.h"
#include "widgetfixture.h"

#include <QAccessible>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>

using namespace cvd;
using namespace cvd::gui;

namespace {

// A window with the input under test and a second field to move the focus to.
struct FocusWindow
{
    // Must stay declared before the field below, whose initializer passes this widget's address as
    // the parent. As the parent it also deletes that field, so nothing here needs a destructor.
    QWidget window;
    QLineEdit* other = new QLineEdit(&window);

    FocusWindow()
    {
        window.resize(400, 200);
        other->move(0, 150);
    }
    // Returns false if the window does not become active in time, so callers wrap it in QVERIFY.
    // Until the window is active, setFocus() gives a child no real keyboard focus and the focus
    // checks would fail.
    bool showActive()
    {
        window.show();
        QApplication::setActiveWindow(&window);
        return QTest::qWaitForWindowActive(&window);
    }
};

// The title is "E-mail" whatever the kind, which is why even the password rows expect messages
// that start with it. With a null parent the caller owns the result and has to delete it.
LineInput* makeInput(QWidget* parent, int flags = 0, int kind = LineInput::AnyText)
{
    auto* input =
        new LineInput(parent, QStringLiteral("E-mail"), 20, guiStyle().font(FontSlot::MessageBoxText),
                      guiStyle().font(FontSlot::Body), flags, kind);
    // Only the width is fixed; the height stays as the input chose it from its fonts and flags.
    input->resize(300, input->height());
    return input;
}

} // namespace

// The line input, the phone input and the search field: validity messages, keys, the floating title,
// the code split, the clear button.
class TestLineInputs : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests of the class. Time moves only by the amounts passed to tick(), so an
    // animation can be looked at halfway without real waiting.
    AnimationClock m_clock;

private slots:
    void initTestCase() { widgetfixture::loadStyle(); }

    // Runs after each test and each data row, when the widgets local to the test are already gone,
    // so no animation is carried into the next one.
    void cleanup() { AnimationManager::instance()->stopAll(); }

    void validityAfterFocusOut_data()
    {
        // The kinds used below are 0 for no validation, 1 for an e-mail and 3 for a password. An
        // empty message means that the input words the error itself, from its title.
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("mandatory");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty e-mail, optional") << 1 << false << ""
                                                << "" << true << "E-mail";
        QTest::newRow("empty e-mail, mandatory") << 1 << true << ""
                                                 << "" << false << "E-mail is mandatory";
        // Both errors could apply here. The text is empty, so the mandatory wording wins over the
        // caller's own message.
        QTest::newRow("mandatory before the message") << 3 << true << "Letters and digits"
                                                      << "" << false << "E-mail is mandatory";
        QTest::newRow("good e-mail") << 1 << true << ""
                                     << "a@b.org" << true << "E-mail";
        QTest::newRow("bad e-mail") << 1 << false << ""
                                    << "a@" << false << "E-mail is incorrect";
        // Eight letters without a digit fail, while "abcdefg1" in the last password row has the
        // same length and passes, so the digit alone makes the difference.
        QTest::newRow("password without digit") << 3 << false << ""
                                                << "abcdefgh" << false << "E-mail is incorrect";
        QTest::newRow("password, own message") << 3 << false << "Letters and digits"
                                               << "abcdefgh" << false << "Letters and digits";
        QTest::newRow("good password") << 3 << false << ""
                                       << "abcdefg1" << true << "E-mail";
        QTest::newRow("no validation, mandatory") << 0 << true << ""
                                                  << "" << false << "E-mail is mandatory";
        // Without validation a mandatory field accepts any text, here a single letter; only
        // emptiness is an error.
        QTest::newRow("no validation, text") << 0 << true << ""
                                             << "x" << true << "E-mail";
    }

    // Validity is judged when the focus leaves the input. The test therefore types with the input
    // focused, moves the focus to the other field and then reads the signal, the error flag and
    // the title, which doubles as the error line.
    void validityAfterFocusOut()
    {
        QFETCH(int, kind);
        QFETCH(bool, mandatory);
        QFETCH(QString, message);
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QString, shown);
        FocusWindow w;
        LineInput* input = makeInput(&w.window);
        input->setValidation(kind, message);
        input->setMandatory(mandatory);
        QVERIFY(w.showActive());
        input->setFocus();
        QTest::keyClicks(input, text);
        // Attached after the typing, so the count below covers the loss of focus alone.
        QSignalSpy checked(input, &LineInput::checkedValidity);
        w.other->setFocus();
        QCOMPARE(checked.count(), 1);
        QCOMPARE(checked.first().first().toBool(), valid);
        QCOMPARE(input->isErrorShown(), !valid);
        QCOMPARE(input->titleText(), shown);
        // The password rows still hold no digit after the extra letter, yet the error goes. It is
        // the edit that clears it, not a text that has become valid.
        if (!valid) {
            // Editing clears the error.
            input->setFocus();
            QTest::keyClick(input, Qt::Key_A);
            QVERIFY(!input->isErrorShown());
            QCOMPARE(input->titleText(), QStringLiteral("E-mail"));
        }
    }

    // While an error is shown, a second one does not replace its text: "x" then "y" leaves "x".
    // Withdrawing the error brings the title "Code" back.
    void ownErrorKeepsFirstText()
    {
        LineInput input(nullptr, QStringLiteral("Code"), 5, guiStyle().font(FontSlot::MessageBoxText),
                        guiStyle().font(FontSlot::Body), 0, 0);
        input.setText(QStringLiteral("12"));
        input.setError(true, QStringLiteral("x"));
        input.setError(true, QStringLiteral("y"));
        QCOMPARE(input.titleText(), QStringLiteral("x"));
        // An error set from outside makes the input invalid, although it holds text and has no
        // validation of its own.
        QVERIFY(!input.isValid());
        input.setError(false, QString());
        QCOMPARE(input.titleText(), QStringLiteral("Code"));
    }

    // Characters other than digits are dropped one by one and do not stop the rest: of "a1b2-3 "
    // the digits 1, 2 and 3 remain.
    void digitsOnly()
    {
        FocusWindow w;
        LineInput* input = makeInput(&w.window, 0, LineInput::Digits);
        QVERIFY(w.showActive());
        input->setFocus();
        QTest::keyClicks(input, QStringLiteral("a1b2-3 "));
        QCOMPARE(input->text(), QStringLiteral("123"));
    }

    // The prefix takes its room through the left text margin. The margin equals the prefix width
    // while the text is short and shrinks as the text needs the space.
    void prefixGivesWayToText()
    {
        LineInput* input = makeInput(nullptr);
        // The input was made without a parent, so this pointer deletes it, also when a failed
        // check returns early.
        std::unique_ptr<LineInput> owner(input);
        input->resize(120, input->height());
        input->setPrefix(QStringLiteral("https://"));
        const QFontMetrics& metrics = guiStyle().font(FontSlot::MessageBoxText)->metrics;
        QCOMPARE(input->textMargins().left(), metrics.horizontalAdvance(QStringLiteral("https://")));
        input->setText(QStringLiteral("averyveryverylongname"));
        // The room left of the text in a 120 px input, with 3 px kept spare. A text 100 px wide
        // leaves 17; one of 130 px would give -13, which the check below raises to 0. The name
        // must be long enough to leave less than the prefix width, or the margin would not shrink.
        const int free = 120 - (metrics.horizontalAdvance(input->text()) + 3);
        QCOMPARE(input->textMargins().left(), qMax(0, free));
        // A short text restores the full margin, so it is worked out anew for each text and does
        // not only shrink.
        input->setText(QStringLiteral("a"));
        QCOMPARE(input->textMargins().left(), metrics.horizontalAdvance(QStringLiteral("https://")));
    }

    // The title is high while the input has text or the focus, and low when it has neither. The
    // test covers text without focus first, then focus without text.
    void titleFloatsWithTextAndFocus()
    {
        FocusWindow w;
        LineInput* input = makeInput(&w.window);
        QVERIFY(w.showActive());
        // Focus alone would lift the title, so it is parked elsewhere to start from the low
        // position.
        w.other->setFocus();
        QCOMPARE(input->titlePosition(), input->lowTitlePosition());
        // Text set from code lifts the title at once.
        input->setText(QStringLiteral("a@b.org"));
        QCOMPARE(input->titlePosition(), input->highTitlePosition());
        input->clear();
        // Ten units are far less than the 180 ms that the focus animation needs, and the title is
        // already low.
        m_clock.tick(10);
        QCOMPARE(input->titlePosition(), input->lowTitlePosition());

        // Focus sweeps the line over the width and lifts the title in 180 ms.
        input->setFocus();
        // The ticks add up: 1 + 90 = 91 lies inside the 180 ms, so the line must be strictly
        // between nothing and the full width. Another 100 makes 191, past the end, where both
        // values must be final.
        m_clock.tick(1);
        m_clock.tick(90);
        QVERIFY(input->focusLineLength() > 0 && input->focusLineLength() < input->width());
        m_clock.tick(100);
        QCOMPARE(input->focusLineLength(), input->width());
        QCOMPARE(input->titlePosition(), input->highTitlePosition());
        // The field is empty, so losing the focus takes the title down as well as the line. 1 +
        // 200 again runs past the end.
        w.other->setFocus();
        m_clock.tick(1);
        m_clock.tick(200);
        QCOMPARE(input->focusLineLength(), 0);
        QCOMPARE(input->titlePosition(), input->lowTitlePosition());
    }

    // The focus line stays at 0 even after 201 ms of focus, while the focus signals still come,
    // one for each direction.
    void compactLayoutDoesNotAnimate()
    {
        FocusWindow w;
        LineInput* input = makeInput(&w.window, LineInput::Compact | LineInput::NoUnderline);
        // Both spies are attached before the window is shown, so focus changes caused by its
        // activation would be counted too.
        QSignalSpy in(input, &LineInput::focusIn);
        QSignalSpy out(input, &LineInput::focusOut);
        QVERIFY(w.showActive());
        input->setFocus();
        m_clock.tick(1);
        m_clock.tick(200);
        QCOMPARE(input->focusLineLength(), 0);
        w.other->setFocus();
        QCOMPARE(in.count(), 1);
        QCOMPARE(out.count(), 1);
        // This layout is one text line high plus a spacing, with no room for a title above the
        // text.
        QCOMPARE(input->sizeHint().height(),
                 guiStyle().metric(Metric::Spacing8) + guiStyle().font(FontSlot::MessageBoxText)->height);
    }

    // Screen readers get the title as both name and description, and the typed text as the value.
    void accessibleAsEditableText()
    {
        LineInput* input = makeInput(nullptr);
        std::unique_ptr<LineInput> owner(input);
        // Qt keeps the interface in its own cache and drops it with the widget, so the test must
        // not delete it. The same interface is read again after setText(), so the value has to be
        // live.
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(input);
        QVERIFY(face);
        QCOMPARE(face->role(), QAccessible::EditableText);
        QCOMPARE(face->text(QAccessible::Name), QStringLiteral("E-mail"));
        QCOMPARE(face->text(QAccessible::Description), QStringLiteral("E-mail"));
        input->setText(QStringLiteral("x@y.z"));
        QCOMPARE(face->text(QAccessible::Value), QStringLiteral("x@y.z"));
        QVERIFY(face->state().editable);
    }

    // Each row's code and number join up to the phone again. The longest known code wins:
    // "12645551234" gives 1264, while "12025550123" falls back to 1. When no code matches, as with
    // "9991234", the first digit is taken.
    void phoneSplit_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("number");
        QTest::newRow("two-digit code") << "4915112345678"
                                        << "49"
                                        << "15112345678";
        QTest::newRow("north america") << "12025550123"
                                       << "1"
                                       << "2025550123";
        QTest::newRow("four-digit code") << "12645551234"
                                         << "1264"
                                         << "5551234";
        QTest::newRow("three-digit code") << "380441234567"
                                          << "380"
                                          << "441234567";
        QTest::newRow("no code known") << "9991234"
                                       << "9"
                                       << "991234";
        QTest::newRow("one digit") << "5"
                                   << "5"
                                   << "";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
    }

    // One setPhone() fills two fields but must report a single change that carries the whole
    // phone. That holds for the empty row too, where the fields were already empty.
    void phoneSplit()
    {
        QFETCH(QString, phone);
        QFETCH(QString, code);
        QFETCH(QString, number);
        PhoneInput input(nullptr, guiStyle().font(FontSlot::MessageBoxText), guiStyle().font(FontSlot::Body));
        QSignalSpy changed(&input, &PhoneInput::changed);
        input.setPhone(phone);
        QCOMPARE(input.codeInput()->text(), code);
        QCOMPARE(input.numberInput()->text(), number);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().first().toString(), phone);
        QCOMPARE(input.phone(), phone);
    }

    // The focus moves as soon as the code cannot be taken for the start of a longer one. "7" moves
    // at once, "1" waits because 1264 is a code as well, and "999" stays since it is not a known
    // code.
    void phoneCodeMovesFocusOn_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("moves");
        QTest::newRow("known three digits") << "380"
                                            << "380"
                                            << "" << true;
        QTest::newRow("unknown three digits") << "999"
                                              << "999"
                                              << "" << false;
        QTest::newRow("known one digit") << "7"
                                         << "7"
                                         << "" << true;
        QTest::newRow("a code that begins longer ones waits") << "1"
                                                              << "1"
                                                              << "" << false;
        QTest::newRow("two digits of a code that begins longer ones") << "55"
                                                                      << "55"
                                                                      << "" << true;
        QTest::newRow("four digits") << "1264"
                                     << "1264"
                                     << "" << true;
        QTest::newRow("the digit after the code begins the number") << "15550100"
                                                                    << "1"
                                                                    << "5550100" << true;
        // Three digits are enough to settle it: "125" ends as code 1 and number 25, with the two
        // digits already typed into the code carried over.
        QTest::newRow("two digits after the code") << "125"
                                                   << "1"
                                                   << "25" << true;
    }

    // The focus moves on once the code is complete; typing on goes into the number.
    void phoneCodeMovesFocusOn()
    {
        QFETCH(QString, typed);
        QFETCH(QString, code);
        QFETCH(QString, number);
        QFETCH(bool, moves);
        FocusWindow w;
        auto* input = new PhoneInput(&w.window, guiStyle().font(FontSlot::MessageBoxText),
                                     guiStyle().font(FontSlot::Body));
        QVERIFY(w.showActive());
        // The phone input passes the focus it is given to its code field.
        input->setFocus();
        QVERIFY(input->codeInput()->hasFocus());
        for (const QChar digit : typed) {
            // The target is looked up for each key, because the focus can change in the middle of
            // the loop. Keys sent to the code field throughout would miss the move into the
            // number.
            QTest::keyClick(QApplication::focusWidget(), digit.toLatin1());
        }
        QCOMPARE(input->numberInput()->hasFocus(), moves);
        QCOMPARE(input->codeInput()->text(), code);
        QCOMPARE(input->numberInput()->text(), number);
        // However the digits are split, no digit may be lost, doubled or reordered.
        QCOMPARE(input->phone(), typed);
    }

    // Tab after a code that waits goes on to the number, never back into the code.
    void phoneTabAfterTheCode()
    {
        FocusWindow w;
        auto* input = new PhoneInput(&w.window, guiStyle().font(FontSlot::MessageBoxText),
                                     guiStyle().font(FontSlot::Body));
        QVERIFY(w.showActive());
        input->setFocus();
        // "1" alone leaves the focus in the code, so it is the Tab key that has to move it.
        QTest::keyClick(input->codeInput(), '1');
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(input->numberInput()->hasFocus());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("5550100"));
        QCOMPARE(input->codeInput()->text(), QStringLiteral("1"));
        QCOMPARE(input->numberInput()->text(), QStringLiteral("5550100"));
    }

    // The two fields act as one line for the cursor keys and Backspace. The inNumber column picks
    // the field that gets the key, and accepted is the number of accept signals expected.
    void phoneKeys_data()
    {
        QTest::addColumn<bool>("inNumber");
        QTest::addColumn<QString>("number");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("endsInNumber");
        QTest::addColumn<QString>("numberAfter");
        QTest::addColumn<int>("accepted");
        QTest::newRow("backspace in empty number")
            << true << "" << 0 << int(Qt::Key_Backspace) << false << "" << 0;
        // Backspace here moves the focus into the code but deletes nothing, neither from the
        // number nor from the code "99".
        QTest::newRow("backspace at the start")
            << true << "123" << 0 << int(Qt::Key_Backspace) << false << "123" << 0;
        QTest::newRow("backspace inside")
            << true << "123" << 2 << int(Qt::Key_Backspace) << true << "13" << 0;
        QTest::newRow("left at the start") << true << "123" << 0 << int(Qt::Key_Left) << false << "123" << 0;
        QTest::newRow("right at the code's end")
            << false << "123" << 2 << int(Qt::Key_Right) << true << "123" << 0;
        QTest::newRow("right inside the code")
            << false << "123" << 1 << int(Qt::Key_Right) << false << "123" << 0;
        // The number alone must have six digits. Together with "99" this row has seven, and Return
        // is still refused.
        QTest::newRow("return with 5 digits")
            << true << "12345" << 5 << int(Qt::Key_Return) << true << "12345" << 0;
        QTest::newRow("return with 6 digits")
            << true << "123456" << 6 << int(Qt::Key_Return) << true << "123456" << 1;
        // Enter works from the code field as well, and the focus stays there.
        QTest::newRow("enter in the code")
            << false << "123456" << 2 << int(Qt::Key_Enter) << false << "123456" << 1;
    }

    void phoneKeys()
    {
        QFETCH(bool, inNumber);
        QFETCH(QString, number);
        QFETCH(int, cursor);
        QFETCH(int, key);
        QFETCH(bool, endsInNumber);
        QFETCH(QString, numberAfter);
        QFETCH(int, accepted);
        FocusWindow w;
        auto* input = new PhoneInput(&w.window, guiStyle().font(FontSlot::MessageBoxText),
                                     guiStyle().font(FontSlot::Body));
        QSignalSpy accept(input, &PhoneInput::accept);
        // Two digits in every row, so cursor 2 in the code rows is the end of the code and cursor
        // 1 is inside it.
        input->codeInput()->setText(QStringLiteral("99"));
        input->numberInput()->setText(number);
        QVERIFY(w.showActive());
        LineInput* start = inNumber ? input->numberInput() : input->codeInput();
        start->setFocus();
        // Set last, because setText() leaves the cursor at the end and would otherwise decide
        // where the key acts.
        start->setCursorPosition(cursor);
        QTest::keyClick(start, Qt::Key(key));
        QCOMPARE(input->numberInput()->hasFocus(), endsInNumber);
        QCOMPARE(input->codeInput()->hasFocus(), !endsInNumber);
        QCOMPARE(input->numberInput()->text(), numberAfter);
        QCOMPARE(input->codeInput()->text(), QStringLiteral("99"));
        QCOMPARE(accept.count(), accepted);
        // Entering the code from the right puts the cursor behind its last digit, and entering the
        // number from the left puts it before the first, so the cursor crosses the gap without a
        // jump.
        if (inNumber && !endsInNumber) {
            QCOMPARE(input->codeInput()->cursorPosition(), 2);
        }
        if (!inNumber && endsInNumber) {
            QCOMPARE(input->numberInput()->cursorPosition(), 0);
        }
    }
    // The clear button has two roles. With text in the field a click empties it and reports a new
    // query; with the field already empty a click emits clearClicked instead.
    void searchFieldClears()
    {
        FocusWindow w;
        auto* field =
            new SearchField(&w.window, guiStyle().icon(IconSlot::SearchClear), Qt::black, Qt::gray, Qt::blue);
        field->resize(250, 35);
        QSignalSpy queries(field, &SearchField::queryChanged);
        QSignalSpy cleared(field, &SearchField::clearClicked);
        QVERIFY(w.showActive());
        QVERIFY(!field->clearButton()->isVisible());
        field->input()->setFocus();
        QTest::keyClicks(field->input(), QStringLiteral("ann"));
        // One query for each key typed, the last with the full text.
        QCOMPARE(queries.count(), 3);
        QCOMPARE(queries.last().first().toString(), QStringLiteral("ann"));
        QVERIFY(field->clearButton()->isVisible());
        // The input makes room for the button.
        QVERIFY(field->input()->geometry().right() <
                field->clearButton()->x() + field->clearButton()->width());
        QTest::mouseClick(field->clearButton(), Qt::LeftButton);
        QCOMPARE(field->text(), QString());
        QCOMPARE(queries.last().first().toString(), QString());
        QVERIFY(!field->clearButton()->isVisible());
        // There was text to remove, so this click counts as a change of the query and not as
        // clearClicked.
        QCOMPARE(cleared.count(), 0);

        field->setClearAlwaysVisible(true);
        QVERIFY(field->clearButton()->isVisible());
        QTest::mouseClick(field->clearButton(), Qt::LeftButton);
        QCOMPARE(cleared.count(), 1);
        // Three typed letters and one clearing make four. The click on the empty field added no
        // query.
        QCOMPARE(queries.count(), 4);
    }

    void searchFieldFocus()
    {
        FocusWindow w;
        auto* field =
            new SearchField(&w.window, guiStyle().icon(IconSlot::SearchClear), Qt::black, Qt::gray, Qt::blue);
        field->resize(250, 35);
        field->setIconVisible(true);
        QSignalSpy first(field, &SearchField::firstFocus);
        QVERIFY(w.showActive());
        QCOMPARE(field->currentBackground(), guiStyle().color(ColorSlot::LightGreyBackground).color());
        // Sent to the field itself near its corner and not to the inner input, so the field has to
        // hand the focus on.
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(3, 3));
        QVERIFY(field->input()->hasFocus());
        // The background fades between the two colours, so it is compared only after 201 ms on the
        // clock.
        m_clock.tick(1);
        m_clock.tick(200);
        QCOMPARE(field->currentBackground(), guiStyle().color(ColorSlot::White).color());
        w.other->setFocus();
        m_clock.tick(1);
        m_clock.tick(200);
        QCOMPARE(field->currentBackground(), guiStyle().color(ColorSlot::LightGreyBackground).color());
        field->input()->setFocus();
        // The input has gained the focus twice by now, but firstFocus is emitted for the first
        // time only.
        QCOMPARE(first.count(), 1);
        // The icon comes before the input.
        QCOMPARE(field->input()->x(), guiStyle().metric(Metric::Spacing12) +
                                          guiStyle().icon(IconSlot::SearchClear)->width() +
                                          guiStyle().metric(Metric::Spacing8));
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(field->input());
        QCOMPARE(face->text(QAccessible::Description), QStringLiteral("Search"));
    }
};

// The test class is declared in this .cpp file, so its moc output has to be included at the end,
// after the class is known.
QTEST_MAIN(TestLineInputs)
#include "tst_lineinputs.moc"
