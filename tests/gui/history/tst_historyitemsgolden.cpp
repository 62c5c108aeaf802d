// Every kind of history item painted offscreen with the program's own fonts and compared with
// the reference images in golden/. After an intended change of the painting, write them again with
//     CVD_WRITE_GOLDEN=1 ctest --preset ci -R tst_historyitemsgolden
// and look at the new images before committing them.
#include "itemfixture.h"
#include "schemamedia.h"

#include "../goldenimage.h"

#include "base/objects/cvphotomedia.h"
#include "core/appsettings.h"
#include "core/globalconfig.h"
#include "gui/history/items/historydocument.h"
#include "gui/history/items/historymessageview.h"
#include "gui/history/items/mediatrack.h"
#include "tests/base/support/photodecodes.h"

#include <QApplication>
#include <QPainter>
#include <QtTest>

#include <functional>

using namespace cvd;
using namespace cvd::gui;
using namespace itemtesting;

namespace {

// Each row is laid out at this width and the image is exactly as wide, so a new value changes the
// line breaks and the size of every picture that paintRows makes.
constexpr int HistoryWidth = 420;
constexpr int Margin = 6;
const QColor ChatBackground(214, 226, 236);

// Paints the rows one under the other on the chat background.
QImage paintRows(const std::vector<HistoryItemView*>& rows, quint8 state = 0)
{
    // The image has to be as tall as its rows, so all of them are laid out before anything is
    // painted. The sum starts with the top and bottom margins, 12 pixels, which is also the whole
    // height for an empty list.
    int height = 2 * Margin;
    for (HistoryItemView* row : rows) {
        height += row->resizeWithComponents(HistoryWidth);
    }
    // QImage does not clear its pixels when it is made. Without the fill, the margins and the gaps
    // around the bubbles would hold random memory and differ from run to run.
    QImage image(HistoryWidth, height, QImage::Format_RGB32);
    image.fill(ChatBackground);
    QPainter painter(&image);
    int top = Margin;
    for (HistoryItemView* row : rows) {
        // The painting relies on the layout from the first loop. Each row starts where the one
        // before it ended, so totalHeight() has to agree with the height that resizeWithComponents
        // returned, or the last row would run off the image or leave a gap.
        row->paintWithComponents(painter, top, state, {});
        top += row->totalHeight();
    }
    return image;
}

// As the chat shows them once their received photos, which the first paint asks for, are decoded.
QImage paintDecodedRows(const std::vector<HistoryItemView*>& rows, quint8 state = 0)
{
    // The image of this pass is thrown away, as its purpose is to start the decoding. Waiting
    // before it would find nothing requested.
    paintRows(rows, state);
    waitForPhotoDecodes();
    return paintRows(rows, state);
}

using Scene = std::function<QImage(ItemFixture&)>;

} // namespace

// QTest::addColumn and QFETCH carry the scene as a QMetaType value, so the type has to be declared
// to it. The macro specialises a Qt template and must stand at global scope, where Scene is still
// visible from the unnamed namespace.
Q_DECLARE_METATYPE(Scene)

class TestHistoryItemsGolden : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the first scene. The settings are global to the process and
    // apply to all the rows that follow.
    void initTestCase()
    {
        useScale(1.0f);
        config::appSettings().setAutoAudioDownload(false);
    }

    // Fills the table for matchesReference. A row's tag is also the name passed to
    // goldenimage::compare, so renaming a row means renaming its reference image. The lambdas are
    // only stored here and run later, each with a fresh fixture, so message ids need to be unique
    // only within one scene.
    void matchesReference_data()
    {
        QTest::addColumn<Scene>("scene");
        QTest::newRow("text_private") << Scene([](ItemFixture& f) {
            auto* in = f.message(f.user, 10, false, QStringLiteral("Hi! Are we still on for lunch today?"));
            auto* out =
                f.message(f.user, 11, true, QStringLiteral("Yes, see you at noon at the usual place."));
            out->setUnread(true);
            // This message is built by hand with the id -1 instead of through f.message, so the
            // scene has to set its date and register it with the model itself.
            auto* sending = new base::HistoryMessage(f.user, -1);
            sending->setOut(true);
            // The current time would give a different picture on every run.
            sending->setDate(fixedDate());
            sending->setText(QStringLiteral("Sending..."));
            f.model()->registerMessage(sending);
            return paintRows({f.view(in), f.view(out), f.view(sending)});
        });
        QTest::newRow("text_group") << Scene([](ItemFixture& f) {
            auto* first = f.message(f.group, 20, false, QStringLiteral("First of two grouped messages"));
            auto* second = f.message(f.group, 21, false, QStringLiteral("and the second one"));
            auto* own = f.message(f.group, 22, true, QStringLiteral("Mine"));
            return paintRows({f.view(first), f.view(second), f.view(own)});
        });
        QTest::newRow("reply_forward") << Scene([](ItemFixture& f) {
            auto* original = f.message(f.user, 30, false, QStringLiteral("The original question"));
            auto* reply = f.message(f.user, 31, true, QStringLiteral("The answer"));
            // The reply finds its original by id: 30 is the message made above, which is in the
            // model but is not painted as a row of its own.
            reply->setReplyTo(30);
            auto* forwarded = f.message(f.user, 32, false, QStringLiteral("Passed along"));
            forwarded->setOriginalSender(original->sender());
            auto* unknown = f.message(f.user, 33, true, QStringLiteral("About a lost one"));
            // No message of this scene has the id 29, so this row shows a reply whose original
            // cannot be found.
            unknown->setReplyTo(29);
            return paintRows({f.view(reply), f.view(forwarded), f.view(unknown)});
        });
        QTest::newRow("emoji_and_reactions") << Scene([](ItemFixture& f) {
            auto* emoji =
                f.message(f.group, 40, false, QString::fromUtf8("\xF0\x9F\x98\x80\xF0\x9F\x98\x80"));
            auto* liked = f.message(f.group, 41, true, QStringLiteral("Vote here"));
            liked->setReactions({base::MessageReaction(QString::fromUtf8("\xF0\x9F\x91\x8D"), 12, 100),
                                 base::MessageReaction(QString::fromUtf8("\xE2\x9D\xA4"), 1, 0)});
            return paintRows({f.view(emoji), f.view(liked)});
        });
        QTest::newRow("components_selected") << Scene([](ItemFixture& f) {
            HistoryMessageView* view =
                f.view(f.message(f.user, 50, false, QStringLiteral("Unread since then")));
            // The components have to be set before paintRows, because resizeWithComponents counts
            // their height into the image.
            view->setComponent(HistoryItemComponent::UnreadBar, true, false);
            view->setComponent(HistoryItemComponent::DaySeparator, true, false);
            return paintRows({view}, HistoryItemView::Selected | HistoryItemView::Outlined);
        });
        QTest::newRow("service") << Scene([](ItemFixture& f) {
            auto* joined = f.serviceMessage(f.group, 60, QStringLiteral("Alice Brook joined the chat"));
            auto* photo = f.serviceMessage(f.group, 61, QStringLiteral("Alice Brook changed the chat photo"));
            // Service views are created here directly, not by f.view, so the scene owns them and
            // deletes them below.
            auto* first = new HistoryServiceMessageView(joined);
            auto* second = new HistoryServiceMessageView(photo);
            second->setPhoto(f.model()->addPhoto(schemaPhoto(620, {photoSize("a", 160, 160, true)})));
            auto* missing =
                new HistoryServiceMessageView(f.serviceMessage(f.group, 62, QStringLiteral("New photo")));
            // A photo with an empty list of sizes has no picture to load, unlike the one above
            // with its single 160 by 160 size.
            missing->setPhoto(f.model()->addPhoto(schemaPhoto(621, {})));
            // The image is kept in a variable because the views must live through both paints and
            // still be deleted before the return. They go while the fixture with their messages is
            // still alive.
            const QImage image = paintDecodedRows({first, second, missing});
            delete first;
            delete second;
            delete missing;
            return image;
        });
        QTest::newRow("photos") << Scene([](ItemFixture& f) {
            auto* bare = f.message(f.user, 70, false, {}, photoMedia(300, 200));
            auto* captioned = f.message(f.user, 71, true, QStringLiteral("With a caption"),
                                        photoMedia(400, 150, true, 501));
            return paintDecodedRows({f.view(bare), f.view(captioned)});
        });
        // Four shapes in one gallery, with ratios of 3:2, 2:3, 1:1 and 2:1, so the layout has to
        // fit wide, tall and square pictures together.
        QTest::newRow("gallery") << Scene([](ItemFixture& f) {
            auto* gallery =
                f.message(f.group, 80, false, {},
                          galleryMedia({QSize(300, 200), QSize(200, 300), QSize(250, 250), QSize(400, 200)}));
            return paintDecodedRows({f.view(gallery)});
        });
        QTest::newRow("documents") << Scene([](ItemFixture& f) {
            auto* file = f.message(f.user, 90, false, {}, documentMedia("application/pdf", "report.pdf", {}));
            auto* image = f.message(f.user, 91, true, QStringLiteral("The picture"),
                                    documentMedia("image/png", "plan.png", QSize(320, 180)));
            return paintDecodedRows({f.view(file), f.view(image)});
        });
        QTest::newRow("paused_video") << Scene([](ItemFixture& f) {
            // A paused inline video shows its caption and its seek bar over the picture.
            auto* clip =
                f.message(f.user, 92, false, {}, documentMedia("video/mp4", "clip.mp4", QSize(320, 180)));
            HistoryMessageView* view = f.view(clip);
            auto* video = dynamic_cast<HistoryDocument*>(view->media());
            // Without this check, a view with some other kind of media would crash the whole run.
            // The null image goes on to the comparison instead.
            if (video == nullptr) {
                return QImage();
            }
            // The item keeps only a weak reference: the track lives while the scene holds it.
            const QSharedPointer<mmedia::MediaTrack> track = video->mediaTrack();
            // The state is set before the first paint, and the local pointer keeps the track alive
            // until paintDecodedRows has finished its second one.
            track->setState(mmedia::MediaTrackBase::Paused);
            return paintDecodedRows({view});
        });
        // These rows are painted once with no wait for decoding, so the picture shows them as they
        // look on the first paint.
        QTest::newRow("voice_and_gif") << Scene([](ItemFixture& f) {
            auto* voice = f.message(f.user, 100, false, {}, audioMedia(75));
            auto* outVoice = f.message(f.user, 101, true, {}, audioMedia(5));
            auto* gif = f.message(f.user, 102, false, {}, giphyMedia(240, 160, true));
            return paintRows({f.view(voice), f.view(outVoice), f.view(gif)});
        });
        // Both messages have the same link as text. They differ in direction and in the size of
        // the page's picture, one wide and one square.
        QTest::newRow("webpages") << Scene([](ItemFixture& f) {
            auto* large = f.message(f.user, 110, false, QStringLiteral("https://news.invalid"),
                                    webpageMedia(QSize(1200, 630)));
            auto* small = f.message(f.user, 111, true, QStringLiteral("https://news.invalid"),
                                    webpageMedia(QSize(200, 200)));
            return paintDecodedRows({f.view(large), f.view(small)});
        });
        QTest::newRow("contact_location") << Scene([](ItemFixture& f) {
            auto* contact =
                f.message(f.user, 120, false, {}, contactMedia(QStringLiteral("+1 555 0100"), {}));
            auto* place = f.message(f.user, 121, true, {}, geoMedia(55.75, 37.6173));
            // A latitude lies between -90 and 90, so 95 is no place on the map and this row shows
            // how such a location is painted.
            auto* invalid = f.message(f.user, 122, false, {}, geoMedia(95, 10));
            return paintRows({f.view(contact), f.view(place), f.view(invalid)});
        });
        QTest::newRow("inline_choices") << Scene([](ItemFixture& f) {
            // Each inner list is one row of the keyboard: two short buttons side by side, then a
            // long one alone.
            auto* keyboard = f.message(f.user, 130, false, QStringLiteral("Choose an action"),
                                       keyboardMedia({{"Yes", "No"}, {"Show me the details"}}));
            auto* choice = f.message(f.group, 131, false, QStringLiteral("Which colours?"),
                                     multiChoiceMedia({"Red", "Green", "Blue"}));
            return paintRows({f.view(keyboard), f.view(choice)});
        });
        QTest::newRow("long_message") << Scene([](ItemFixture& f) {
            // The message's own text is empty, and the visible words travel with the text/plain
            // document.
            auto* message =
                f.message(f.user, 140, false, {},
                          documentMedia("text/plain", "long.txt", {},
                                        QStringLiteral("This text was too long to travel as a message, "
                                                       "so only its beginning shows here")));
            return paintRows({f.view(message)});
        });
    }

    // Qt Test calls this once for each row of the table. The fixture is new each time and outlives
    // the scene, whose views and messages depend on it.
    void matchesReference()
    {
        QFETCH(Scene, scene);
        ItemFixture f;
        const QImage image = scene(f);
        // An empty string means that the image matches. Any other result is the text that QVERIFY2
        // prints for the failed row.
        const QString failure = goldenimage::compare(QStringLiteral(CVD_GOLDEN_DIR),
                                                     QString::fromLatin1(QTest::currentDataTag()), image);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
};

int main(int argc, char** argv)
{
    // The environment has to be ready before QApplication is constructed, since Qt picks its
    // platform plugin there, which is why main is written out. The offscreen plugin needs no
    // display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Fontconfig reads this variable when it is first used, so it also has to come before the
    // application object. Other fonts would change the text widths and with them the line breaks.
    qputenv("FONTCONFIG_FILE", CVD_FONTS_CONF);
    // Times of day would otherwise be painted in the time zone of the machine.
    qputenv("TZ", "UTC");
    QApplication app(argc, argv);
    TestHistoryItemsGolden test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_historyitemsgolden.moc"
