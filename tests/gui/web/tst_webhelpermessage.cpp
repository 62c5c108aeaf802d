/*
 * Tests the path from the web helper's bytes to a slot call in the program. WebHelperFrames cuts
 * the byte stream into CBOR maps, WebHelperMessage::read turns a map into a message with a kind,
 * and argumentsFor and isRelayable judge a call against a slot's meta-method. The map() helper
 * builds the maps, and slotOf() fetches methods of Target, whose slots are looked up but not run.
 * Most tests are tables in which a row pairs an input with the expected acceptance or refusal.
 */
#include "gui/web/webhelperframes.h"
#include "gui/web/webhelpermessage.h"

#include <QCborArray>
#include <QMetaMethod>
#include <QTest>
#include <QtEndian>

#include <cmath>
#include <limits>

using cvd::gui::WebHelperFrames;
using cvd::gui::WebHelperMessage;
using Kind = WebHelperMessage::Kind;

Q_DECLARE_METATYPE(QCborMap)
Q_DECLARE_METATYPE(QCborArray)

namespace {

// Slots of the shapes a page may call, and of shapes it may not.
class Target : public QObject
{
    Q_OBJECT

public slots:
    // The bodies are empty because only the signature and access of these slots matter.
    void text(const QString&) {}
    void number(int) {}
    void flags(bool, double) {}
    void listed(const QStringList&) {}

protected slots:
    void guarded() {}
};

// The signature must be in Qt's normalized form, such as "text(QString)" for a const reference. An
// unknown one gives index -1 and an invalid method, so callers check isValid(). Inherited slots
// are found as well, which the deleteLater() row relies on.
QMetaMethod slotOf(const char* signature)
{
    const int index = Target::staticMetaObject.indexOfSlot(signature);
    return Target::staticMetaObject.method(index);
}

// Puts the message type under the key "t" beside the given fields. A field also named "t" would
// replace the type, because insert overwrites an existing key.
QCborMap map(const char* type, std::initializer_list<std::pair<const char*, QCborValue>> fields)
{
    QCborMap result{{QStringLiteral("t"), QString::fromLatin1(type)}};
    for (const auto& [key, value] : fields) {
        result.insert(QString::fromLatin1(key), value);
    }
    return result;
}

} // namespace

// What the program takes from its web helper: frames within their bound, messages with every field
// of its type and within its bounds, calls only to slots a page may reach with their parameters' types.
class TestWebHelperMessage : public QObject
{
    Q_OBJECT

private slots:
    void frames()
    {
        const QCborMap first = map("title", {{"title", QStringLiteral("a")}});
        const QCborMap second = map("closed", {});
        const QByteArray bytes = WebHelperFrames::encode(first) + WebHelperFrames::encode(second);
        WebHelperFrames frames(1024);
        // Byte by byte: a frame comes out only whole.
        int whole = 0;
        for (char byte : bytes) {
            QVERIFY(frames.append(QByteArray(1, byte)));
            // next() gives nothing until the last byte of a frame has arrived, so the loop body
            // runs once for each of the two frames.
            while (const std::optional<QCborMap> frame = frames.next()) {
                QCOMPARE(*frame, whole == 0 ? first : second);
                ++whole;
            }
        }
        QCOMPARE(whole, 2);

        // Not CBOR, or no map: an empty map, and the stream goes on.
        QByteArray garbage(4, Qt::Uninitialized);
        // A frame starts with its payload length as four big-endian bytes; here the length is 2,
        // followed by two bytes that are no CBOR value.
        qToBigEndian(quint32(2), garbage.data());
        garbage += QByteArray("\xff\xff", 2);
        QVERIFY(frames.append(garbage + WebHelperFrames::encode(first)));
        // An empty map stands for a frame that could not be read, while no value means that no
        // whole frame is waiting. The length still tells where the next frame starts.
        QCOMPARE(frames.next(), std::optional<QCborMap>(QCborMap()));
        QCOMPARE(frames.next(), std::optional<QCborMap>(first));
    }

    void aLongFrameBreaksTheStream()
    {
        WebHelperFrames frames(16);
        // The title of 64 characters alone exceeds the bound of 16. This append still returns
        // true; the refusal shows from next() onwards.
        QVERIFY(
            frames.append(WebHelperFrames::encode(map("title", {{"title", QString(64, QLatin1Char('x'))}}))));
        QCOMPARE(frames.next(), std::nullopt);
        QVERIFY(frames.isBroken());
        // This frame would fit, with a payload of 10 bytes, but a broken stream takes nothing
        // more.
        QVERIFY(!frames.append(WebHelperFrames::encode(map("closed", {}))));
        QCOMPARE(frames.next(), std::nullopt);
    }

    void messages_data()
    {
        QTest::addColumn<QCborMap>("map");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<int>("kind");

        // The kind is compared only for accepted maps, so refused rows can leave the default.
        const auto row = [](const char* name, const QCborMap& map, bool taken, Kind kind = Kind::Closed) {
            QTest::newRow(name) << map << taken << int(kind);
        };
        row("page", map("page", {{"offTheRecord", true}}), true, Kind::Page);
        row("page without its flag", map("page", {}), false);
        row("url", map("url", {{"url", QStringLiteral("https://a.example/x?y=1")}}), true, Kind::Url);
        // The address has 18 + 8192 = 8210 characters.
        row("url too long",
            map("url", {{"url", QStringLiteral("https://a.example/") + QString(8192, QLatin1Char('a'))}}),
            false);
        row("url invalid", map("url", {{"url", QStringLiteral("http://a b/%zz")}}), false);
        row("link", map("link", {{"url", QStringLiteral("https://help.example/")}}), true, Kind::Link);
        row("title", map("title", {{"title", QStringLiteral("Pinned")}}), true, Kind::Title);
        row("title too long", map("title", {{"title", QString(1025, QLatin1Char('t'))}}), false);
        // A value of the wrong type is refused, not converted to text.
        row("title as a number", map("title", {{"title", 5}}), false);
        // A fraction and an integer are both accepted as sizes.
        row("size", map("size", {{"w", 320.5}, {"h", 200}}), true, Kind::ContentsSize);
        row("size negative", map("size", {{"w", -1.0}, {"h", 200}}), false);
        // NaN makes every ordered comparison false, so a test that only asks whether a size is too
        // small or too large would let it through.
        row("size not a number", map("size", {{"w", std::nan("")}, {"h", 200}}), false);
        row("size endless", map("size", {{"w", std::numeric_limits<double>::infinity()}, {"h", 1}}), false);
        row("size huge", map("size", {{"w", 2e6}, {"h", 1}}), false);
        row("call",
            map("call", {{"object", QStringLiteral("grWidget")},
                         {"slot", QStringLiteral("onGrLoaded")},
                         {"args", QCborArray()}}),
            true, Kind::Call);
        // The argument list is required even for a slot without parameters; the accepted call
        // above sends an empty one.
        row("call without args",
            map("call", {{"object", QStringLiteral("o")}, {"slot", QStringLiteral("s")}}), false);
        row("call of no object",
            map("call", {{"object", QString()}, {"slot", QStringLiteral("s")}, {"args", QCborArray()}}),
            false);
        row("call with too many args",
            map("call", {{"object", QStringLiteral("o")},
                         {"slot", QStringLiteral("s")},
                         {"args", QCborArray::fromStringList(QStringList(17, QStringLiteral("a")))}}),
            false);
        row("call of a long name",
            map("call", {{"object", QStringLiteral("o")},
                         {"slot", QString(129, QLatin1Char('s'))},
                         {"args", QCborArray()}}),
            false);
        row("closed", map("closed", {}), true, Kind::Closed);
        row("unknown", map("quit", {}), false);
        row("no type", QCborMap{{QStringLiteral("title"), QStringLiteral("x")}}, false);
        row("type as a number", QCborMap{{QStringLiteral("t"), 1}}, false);
    }

    void messages()
    {
        // The fetched value hides the map() helper inside this function.
        QFETCH(QCborMap, map);
        QFETCH(bool, taken);
        QFETCH(int, kind);

        const std::optional<WebHelperMessage> message = WebHelperMessage::read(map);
        QCOMPARE(message.has_value(), taken);
        // The comparison above leaves the test when it fails, so the message is known to hold a
        // value here.
        if (taken) {
            QCOMPARE(int(message->kind), kind);
        }
    }

    void arguments_data()
    {
        QTest::addColumn<QByteArray>("slot");
        QTest::addColumn<QCborArray>("args");
        QTest::addColumn<QVariantList>("taken");

        // An empty list marks a refusal, so this table can't hold an accepted call of a slot
        // without parameters.
        const QVariantList refused;
        QTest::newRow("text") << QByteArray("text(QString)") << QCborArray{QStringLiteral("token")}
                              << QVariantList{QStringLiteral("token")};
        // This is 65537 characters, one more than 64 * 1024.
        QTest::newRow("text too long")
            << QByteArray("text(QString)") << QCborArray{QString(64 * 1024 + 1, QLatin1Char('x'))} << refused;
        QTest::newRow("number for text") << QByteArray("text(QString)") << QCborArray{1} << refused;
        QTest::newRow("one too few") << QByteArray("text(QString)") << QCborArray() << refused;
        QTest::newRow("one too many")
            << QByteArray("text(QString)") << QCborArray{QStringLiteral("a"), 1} << refused;
        QTest::newRow("number") << QByteArray("number(int)") << QCborArray{-7} << QVariantList{-7};
        // 1 << 31 is 2147483648, one past the largest 32-bit int; it must be refused rather than
        // wrap to a negative number.
        QTest::newRow("number past int")
            << QByteArray("number(int)") << QCborArray{qint64(1) << 31} << refused;
        QTest::newRow("fraction for number") << QByteArray("number(int)") << QCborArray{1.5} << refused;
        // An integer is taken for a double parameter and becomes 2.0, but the next row shows that
        // a number is not taken for a bool.
        QTest::newRow("flags") << QByteArray("flags(bool,double)") << QCborArray{true, 2}
                               << QVariantList{true, 2.0};
        QTest::newRow("number for a flag")
            << QByteArray("flags(bool,double)") << QCborArray{1, 2.0} << refused;
        // Even an empty list is refused, since the parameter type itself is not one a page may
        // pass.
        QTest::newRow("list") << QByteArray("listed(QStringList)") << QCborArray{QCborArray()} << refused;
    }

    void arguments()
    {
        QFETCH(QByteArray, slot);
        QFETCH(QCborArray, args);
        QFETCH(QVariantList, taken);

        const QMetaMethod method = slotOf(slot.constData());
        QVERIFY(method.isValid());
        const std::optional<QVariantList> values = WebHelperMessage::argumentsFor(method, args);
        QCOMPARE(values.has_value(), !taken.isEmpty());
        if (values) {
            QCOMPARE(*values, taken);
            for (int i = 0; i < values->size(); ++i) {
                // QVariant can find an int and a double equal, so the comparison above would miss
                // a value left in the wrong type.
                QCOMPARE(values->at(i).metaType(), method.parameterMetaType(i));
            }
        }
    }

    void relayable_data()
    {
        QTest::addColumn<QByteArray>("signature");
        QTest::addColumn<bool>("relayable");

        QTest::newRow("text") << QByteArray("text(QString)") << true;
        QTest::newRow("flags") << QByteArray("flags(bool,double)") << true;
        QTest::newRow("a list") << QByteArray("listed(QStringList)") << false;
        // Its lack of parameters leaves the protected access as the reason for refusal.
        QTest::newRow("protected") << QByteArray("guarded()") << false;
        // This slot is public and has no parameters, so it is refused for coming from QObject; a
        // page that reached it could have the object deleted.
        QTest::newRow("QObject's") << QByteArray("deleteLater()") << false;
    }

    void relayable()
    {
        QFETCH(QByteArray, signature);
        QFETCH(bool, relayable);

        const QMetaMethod method = slotOf(signature.constData());
        QVERIFY(method.isValid());
        QCOMPARE(WebHelperMessage::isRelayable(method), relayable);
    }
};

// Nothing here needs a window, so the test runs with a QCoreApplication and without a display.
QTEST_GUILESS_MAIN(TestWebHelperMessage)

#include "tst_webhelpermessage.moc"
