#include "animationclock.h"
#include "core/globalconfig.h"
#include "gui/emoji/emojilist.h"
#include "gui/style/guistyle.h"
#include "gui/style/themeresources.h"
#include "gui/widgets/animationmanager.h"
#include "gui/widgets/label.h"
#include "gui/widgets/textinput.h"
#include "widgetfixture.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>

using namespace cvd;
using namespace cvd::gui;

namespace {

// A window with the input under test and a second field to move the focus to.
struct InputWindow
{
    QWidget window;
    TextInput* input;
    QLineEdit* other = new QLineEdit(&window);

    explicit InputWindow(int options = 0, const QString& label = QStringLiteral("About"))
        : input(new TextInput(&window, StyleColor(Qt::black), StyleColor(Qt::white), label,
                              guiStyle().font(FontSlot::MessageBoxText), guiStyle().font(FontSlot::Body),
                              options))
    {
        window.resize(400, 300);
        input->resize(300, input->height());
        other->move(0, 250);
    }
    bool showActive()
    {
        window.show();
        QApplication::setActiveWindow(&window);
        return QTest::qWaitForWindowActive(&window);
    }
};

} // namespace

// The multi-line text input: its length limit, validation messages, keys, height and pastes.
class TestTextInput : public QObject
{
    Q_OBJECT

private:
    AnimationClock m_clock;

private slots:
    void initTestCase() { widgetfixture::loadStyle(); }

    void cleanup()
    {
        AnimationManager::instance()->stopAll();
        config::appSettings().setNewLineKey(0);
    }

    void typingPastTheLimit()
    {
        InputWindow w;
        w.input->setMaxLength(5);
        QVERIFY(w.showActive());
        w.input->setFocus();
        QTest::keyClicks(w.input, QStringLiteral("abcde"));
        QVERIFY(!w.input->isError());
        QTest::keyClick(w.input, Qt::Key_F);
        QCOMPARE(w.input->plainText(), QStringLiteral("abcde"));
        QVERIFY(w.input->isError());
        QCOMPARE(w.input->labelWidget()->text(), QStringLiteral("About is limited to 5 chars"));
    }

    void pasteIntoEmptyIsCut()
    {
        InputWindow w;
        w.input->setMaxLength(5);
        QVERIFY(w.showActive());
        w.input->setFocus();
        QGuiApplication::clipboard()->setText(QStringLiteral("12345678"));
        w.input->paste();
        QCOMPARE(w.input->plainText(), QStringLiteral("12345"));
        QVERIFY(!w.input->isError());
    }

    void largePasteIsCutInOneEdit()
    {
        InputWindow w;
        w.input->setMaxLength(10);
        QVERIFY(w.showActive());
        w.input->setFocus();
        QTest::keyClicks(w.input, QStringLiteral("abc"));
        QSignalSpy changes(w.input->document(), &QTextDocument::contentsChanged);
        QGuiApplication::clipboard()->setText(QString(20000, QLatin1Char('x')));
        w.input->paste();
        QCOMPARE(w.input->plainText(), QStringLiteral("abcxxxxxxx"));
        // The paste and one cut, not one pass per character.
        QCOMPARE(changes.count(), 2);
        QVERIFY(w.input->isError());
        QCOMPARE(w.input->labelWidget()->text(), QStringLiteral("About is limited to 10 chars"));
    }

    void shorterLimitCutsTheText()
    {
        InputWindow w;
        w.input->setPlainText(QStringLiteral("abcdefgh"));
        w.input->setMaxLength(3);
        QCOMPARE(w.input->plainText(), QStringLiteral("abc"));
    }

    void mandatoryLeftEmpty()
    {
        InputWindow w;
        w.input->setMandatory(true);
        QVERIFY(w.showActive());
        w.input->setFocus();
        w.other->setFocus();
        QVERIFY(w.input->isError());
        QCOMPARE(w.input->labelWidget()->text(), QStringLiteral("About is mandatory"));
        w.input->setFocus();
        QTest::keyClick(w.input, Qt::Key_X);
        QVERIFY(!w.input->isError());
        QCOMPARE(w.input->labelWidget()->text(), QStringLiteral("About"));
        // Leaving with text clears any error.
        w.input->setError(true, QStringLiteral("Taken"));
        QCOMPARE(w.input->labelWidget()->text(), QStringLiteral("Taken"));
        w.other->setFocus();
        QVERIFY(!w.input->isError());
    }

    void enterKeys_data()
    {
        QTest::addColumn<int>("newLineKey");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("lineBreak");
        QTest::addColumn<bool>("returned");
        QTest::newRow("shift setting, shift") << 2 << int(Qt::ShiftModifier) << true << false;
        QTest::newRow("shift setting, none") << 2 << int(Qt::NoModifier) << false << true;
        QTest::newRow("shift setting, keypad") << 2 << int(Qt::KeypadModifier) << false << true;
        QTest::newRow("shift setting, ctrl") << 2 << int(Qt::ControlModifier) << false << false;
        QTest::newRow("ctrl setting, ctrl") << 0 << int(Qt::ControlModifier) << true << false;
        QTest::newRow("alt setting, alt") << 1 << int(Qt::AltModifier) << true << false;
        QTest::newRow("no setting, shift") << 3 << int(Qt::ShiftModifier) << false << false;
        QTest::newRow("no setting, none") << 3 << int(Qt::NoModifier) << false << true;
    }

    void enterKeys()
    {
        QFETCH(int, newLineKey);
        QFETCH(int, modifiers);
        QFETCH(bool, lineBreak);
        QFETCH(bool, returned);
        config::appSettings().setNewLineKey(quint8(newLineKey));
        InputWindow w;
        QVERIFY(w.showActive());
        w.input->setFocus();
        QTest::keyClicks(w.input, QStringLiteral("ab"));
        QSignalSpy spy(w.input, &TextInput::returnPressed);
        QTest::keyClick(w.input, Qt::Key_Return, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(w.input->plainText(), lineBreak ? QStringLiteral("ab\n") : QStringLiteral("ab"));
        QCOMPARE(spy.count(), returned ? 1 : 0);
    }

    void returnReachesTheParent()
    {
        InputWindow w;
        QVERIFY(w.showActive());
        w.input->setFocus();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(w.input, &press);
        QVERIFY(!press.isAccepted());
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QSignalSpy spy(w.input, &TextInput::escapePressed);
        QApplication::sendEvent(w.input, &escape);
        QVERIFY(escape.isAccepted());
        QCOMPARE(spy.count(), 1);
    }

    void navigationAtTheEnds_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<int>("moved");
        QTest::newRow("up in the first line") << int(Qt::Key_Up) << 3 << 0;
        QTest::newRow("page up in the first line") << int(Qt::Key_PageUp) << 3 << 0;
        QTest::newRow("down in the last line") << int(Qt::Key_Down) << 9 << 12;
        QTest::newRow("page down in the last line") << int(Qt::Key_PageDown) << 9 << 12;
    }

    void navigationAtTheEnds()
    {
        QFETCH(int, key);
        QFETCH(int, cursor);
        QFETCH(int, moved);
        InputWindow w;
        w.input->setPlainText(QStringLiteral("first\nsecond"));
        QVERIFY(w.showActive());
        w.input->setFocus();
        QTextCursor c = w.input->textCursor();
        c.setPosition(cursor);
        w.input->setTextCursor(c);
        QSignalSpy spy(w.input, &TextInput::unhandledNavigationKey);
        QTest::keyClick(w.input, Qt::Key(key));
        QCOMPARE(w.input->textCursor().position(), moved);
        QCOMPARE(spy.count(), 0);
        QTest::keyClick(w.input, Qt::Key(key));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.first().first().toInt(), key);
        // Tab inserts nothing and moves the focus on, Shift+Tab back.
        QTest::keyClick(w.input, Qt::Key_Tab);
        QCOMPARE(w.input->plainText(), QStringLiteral("first\nsecond"));
        QVERIFY(w.other->hasFocus());
        QTest::keyClick(w.other, Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(w.input->hasFocus());
    }

    void heightFollowsTheText()
    {
        InputWindow w(TextInput::NoUnderline, QString());
        const int line = guiStyle().font(FontSlot::MessageBoxText)->height;
        w.input->setMinHeight(line);
        w.input->setMaxHeight(3 * line + line / 2);
        w.input->updateHeight();
        QCOMPARE(w.input->height(), line);
        QSignalSpy spy(w.input, &TextInput::heightChanged);
        w.input->setPlainText(QStringLiteral("one"));
        QCOMPARE(spy.count(), 0);
        w.input->setPlainText(QStringLiteral("one\ntwo"));
        QCOMPARE(spy.count(), 1);
        QVERIFY(w.input->height() >= 2 * line - 1 && w.input->height() <= 2 * line + 2);
        w.input->setPlainText(QStringLiteral("1\n2\n3\n4\n5\n6"));
        QCOMPARE(w.input->height(), 3 * line + line / 2);
        QCOMPARE(spy.count(), 2);
        w.input->setPlainText(QString());
        QCOMPARE(w.input->height(), line);
        QCOMPARE(spy.count(), 3);
    }

    void mediaIsHandedOver_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("media");
        QTest::newRow("image") << "image" << true;
        QTest::newRow("local file") << "file" << true;
        QTest::newRow("web address") << "web" << false;
        QTest::newRow("text") << "text" << false;
    }

    void mediaIsHandedOver()
    {
        QFETCH(QString, kind);
        QFETCH(bool, media);
        InputWindow w;
        QVERIFY(w.showActive());
        w.input->setFocus();
        auto* data = new QMimeData;
        if (kind == QLatin1String("image")) {
            QImage image(4, 4, QImage::Format_RGB32);
            image.fill(Qt::red);
            data->setImageData(image);
        } else if (kind == QLatin1String("file")) {
            data->setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/photo.jpg"))});
        } else if (kind == QLatin1String("web")) {
            data->setUrls({QUrl(QStringLiteral("https://example.org/a"))});
        } else {
            data->setText(QStringLiteral("hello"));
        }
        QGuiApplication::clipboard()->setMimeData(data);
        QSignalSpy spy(w.input, &TextInput::mediaPasted);
        w.input->paste();
        QCOMPARE(spy.count(), media ? 1 : 0);
        QCOMPARE(w.input->plainText().isEmpty(), media);
    }

    // A clipboard that nobody owns gives data without formats: Ctrl+V pastes nothing.
    void pasteOfNothingKeepsTheText()
    {
        InputWindow w;
        QVERIFY(w.showActive());
        w.input->setFocus();
        QTest::keyClicks(w.input, QStringLiteral("typed"));
        QGuiApplication::clipboard()->setMimeData(new QMimeData);
        QSignalSpy media(w.input, &TextInput::mediaPasted);
        QTest::keyClick(w.input, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(w.input->plainText(), QStringLiteral("typed"));
        QCOMPARE(media.count(), 0);
    }

    void floatedLabelWithHint()
    {
        InputWindow w(TextInput::FloatedLabel | TextInput::HintIcon, QStringLiteral("Description"));
        QVERIFY(w.showActive());
        QCOMPARE(w.input->labelOffset(), w.input->floatOffset());
        QVERIFY(w.input->hintIcon()->isVisible());
        QVERIFY(w.input->labelWidget()->isVisible());
        QVERIFY(w.input->labelWidget()->y() + w.input->labelWidget()->height() <= w.input->viewport()->y());
        // It stays floated when the focus comes and goes.
        w.input->setFocus();
        w.other->setFocus();
        m_clock.settle();
        QCOMPARE(w.input->labelOffset(), w.input->floatOffset());
    }

    void labelRestsAndFloats()
    {
        InputWindow w;
        QVERIFY(w.showActive());
        w.other->setFocus();
        QCOMPARE(w.input->labelOffset(), w.input->restOffset());
        w.input->setFocus();
        m_clock.tick(1);
        m_clock.tick(200);
        QCOMPARE(w.input->labelOffset(), w.input->floatOffset());
        QCOMPARE(w.input->underlineLength(), w.input->width());
        w.other->setFocus();
        m_clock.tick(1);
        m_clock.tick(200);
        QCOMPARE(w.input->labelOffset(), w.input->restOffset());
        QCOMPARE(w.input->underlineLength(), 0);
    }

    void emojiResources_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("image");
        QTest::newRow("first emoji") << "emoji://i0" << true;
        QTest::newRow("not a number reads as 0") << "emoji://ixyz" << true;
        QTest::newRow("past the list") << "emoji://i99999999" << false;
        QTest::newRow("too large for 32 bits") << "emoji://i99999999999" << true;
        QTest::newRow("other scheme") << "https://example.org/a.png" << false;
    }

    void emojiResources()
    {
        QFETCH(QString, name);
        QFETCH(bool, image);
        buildEmojiList();
        InputWindow w;
        const QVariant resource = w.input->document()->resource(QTextDocument::ImageResource, QUrl(name));
        QCOMPARE(resource.isValid(), image);
    }

    void accessibleAsEditableText()
    {
        InputWindow w;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w.input);
        QVERIFY(face);
        QCOMPARE(face->role(), QAccessible::EditableText);
        QCOMPARE(face->text(QAccessible::Description), QStringLiteral("About"));
        QVERIFY(face->state().editable);
        QVERIFY(face->state().multiLine);
    }
};

QTEST_MAIN(TestTextInput)
#include "tst_textinput.moc"
