// The row delegates of the conversation, search and organization lists, painted offscreen with the
// program's own fonts. The reference images in golden/ are written again after an intended change with
//     CVD_WRITE_GOLDEN=1 ctest --preset ci -R tst_rowdelegates
// and looked at before they are committed.
#include "rowfixture.h"

#include "../goldenimage.h"

#include "base/history/draft.h"
#include "base/objects/cvbusinesscard.h"
#include "base/objects/cvorganization.h"
#include "core/clock.h"
#include "gui/delegates/aliasdelegate.h"
#include "gui/delegates/botcommanddelegate.h"
#include "gui/delegates/businesscarddelegate.h"
#include "gui/delegates/commondelegate.h"
#include "gui/delegates/listedchanneldelegate.h"
#include "gui/delegates/messagessearchdelegate.h"
#include "gui/delegates/organizationdelegate.h"
#include "gui/delegates/organizationgriddelegate.h"
#include "gui/delegates/rowpainting.h"
#include "gui/style/guistyle.h"
#include "gui/text/textstyle.h"
#include "models/countriesmodel.h"
#include "models/dialogsroles.h"
#include "models/modelbotcommands.h"
#include "models/modellistedchannels.h"
#include "models/modelorganizations.h"
#include "models/modelpeermessagessearch.h"

#include <QtTest>

#include <functional>

using namespace cvd;
using namespace cvd::gui;
using namespace rowtesting;

namespace {

using Scene = std::function<QImage(RowFixture&)>;

} // namespace

// A data column holds its values in QVariants, so Scene must be known to the meta-type system
// before addColumn<Scene> and QFETCH(Scene, scene) compile. The macro specialises a Qt template
// and therefore stands at global scope, outside the unnamed namespace that holds the alias.
Q_DECLARE_METATYPE(Scene)

class TestRowDelegates : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { itemtesting::useScale(1.0f); }
    // The scale is global to the process. QtTest calls cleanup after each data row, even when a
    // failed comparison has left the test function early, so a row run at 1.25 cannot change the
    // sizes the next one sees.
    void cleanup() { itemtesting::useScale(1.0f); }

    void heights_data()
    {
        QTest::addColumn<float>("scale");
        QTest::addColumn<int>("role");
        QTest::addColumn<int>("height");
        QTest::newRow("conversation") << 1.0f << int(DialogsRoles::PeerRole) << 68;
        QTest::newRow("people header") << 1.0f << int(DialogsRoles::PeopleHeaderRole) << 34;
        QTest::newRow("bots header") << 1.0f << int(DialogsRoles::BotsHeaderRole) << 34;
        QTest::newRow("see more") << 1.0f << int(DialogsRoles::MoreRole) << 34;
        // 68 * 1.25 is exactly 85.
        QTest::newRow("conversation 1.25") << 1.25f << int(DialogsRoles::PeerRole) << 85;
        // 34 * 1.25 is 42.5, and the row is expected at 42, not 43.
        QTest::newRow("messages header 1.25") << 1.25f << int(DialogsRoles::MessagesHeaderRole) << 42;
        QTest::newRow("businesses header 1.25") << 1.25f << int(DialogsRoles::BusinessesHeaderRole) << 42;
    }
    void heights()
    {
        QFETCH(float, scale);
        QFETCH(int, role);
        QFETCH(int, height);
        itemtesting::useScale(scale);
        // The delegate is created after the scale is set, so it sees this scale whether it reads
        // its sizes on construction or in sizeHint.
        CommonDelegate delegate(nullptr);
        // One row with a single role set to true is enough: the role marks the kind of row, and
        // the height must follow from that without any object behind it.
        const RowModel model({Row{{role, true}}});
        QCOMPARE(delegate.sizeHint({}, model.index(0)), QSize(0, height));
    }

    void otherHeights_data()
    {
        QTest::addColumn<float>("scale");
        QTest::addColumn<QString>("delegate");
        QTest::addColumn<int>("role");
        QTest::addColumn<QSize>("size");
        // A role of -1 stands for a row with no data at all, which must still get the delegate's
        // ordinary height. The width of -1 leaves the width to the view.
        QTest::newRow("organization") << 1.0f << "organization" << -1 << QSize(-1, 50);
        QTest::newRow("organization header")
            << 1.0f << "organization" << int(ModelOrganizations::SearchHeaderRole) << QSize(-1, 37);
        // 37 * 1.25 is 46.25, yet 47 is expected, while the 34 px headers of heights_data go from
        // 42.5 down to 42. One rounding rule applied to the whole height would not give both
        // results.
        QTest::newRow("organization header 1.25")
            << 1.25f << "organization" << int(ModelOrganizations::SearchHeaderRole) << QSize(-1, 47);
        // A tile has a width of its own as well, so both sides are checked here.
        QTest::newRow("tile 1.25") << 1.25f << "grid" << -1 << QSize(150, 150);
        QTest::newRow("chat search header")
            << 1.0f << "messages" << int(ModelPeerMessagesSearch::HeaderRowRole) << QSize(-1, 34);
        QTest::newRow("listed channel") << 1.0f << "channel" << -1 << QSize(-1, 54);
        QTest::newRow("alias") << 1.0f << "alias" << -1 << QSize(-1, 40);
        QTest::newRow("business") << 1.0f << "business" << -1 << QSize(-1, 68);
    }
    void otherHeights()
    {
        QFETCH(float, scale);
        QFETCH(QString, delegate);
        QFETCH(int, role);
        QFETCH(QSize, size);
        itemtesting::useScale(scale);
        std::unique_ptr<QAbstractItemDelegate> made = RowFixture::delegate(delegate);
        const RowModel model({role >= 0 ? Row{{role, true}} : Row{}});
        QCOMPARE(made->sizeHint({}, model.index(0)), size);
    }

    void rowTimes_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("text");
        const QDate today = QDate::currentDate();
        QTest::newRow("today") << QDateTime(today, QTime(9, 5)) << "9:05";
        // One minute before midnight is still another calendar day, so the date is expected even
        // if the test runs shortly after midnight and the message is minutes old.
        QTest::newRow("yesterday") << QDateTime(today.addDays(-1), QTime(23, 59))
                                   << today.addDays(-1).toString(QStringLiteral("d.MM.yy"));
        // Day and hour are written without a leading zero, month and minute with one: 4 March
        // gives "4.03.25", and five past nine above gives "9:05".
        QTest::newRow("last year") << QDateTime(QDate(2025, 3, 4), QTime(10, 0)) << "4.03.25";
    }
    void rowTimes()
    {
        QFETCH(QDateTime, time);
        QFETCH(QString, text);
        // The time is built in local time and handed over as seconds since the epoch, so rowTime
        // has to turn it back into local time to give the same hour and day.
        QCOMPARE(rows::rowTime(time.toSecsSinceEpoch()), text);
    }

    // A last message of several lines shows as one line in its row, as if its breaks were spaces.
    void aMessageOfLinesShowsAsOneLine()
    {
        CommonDelegate delegate(nullptr);
        QList<QImage> painted;
        for (const QString& text :
             {QStringLiteral("First line\nsecond line"), QStringLiteral("First line second line")}) {
            // A new fixture for each text lets both passes use message id 10 in the same chat. The
            // painted images are values and outlive the fixture.
            RowFixture f;
            base::CVPeerData* peer = f.user->peer();
            f.message(f.user, 10, false, text);
            f.user->setTopMessage(10, 0);
            painted.append(paintRows(delegate, {f.dialogRow(peer, false)}, 360));
        }
        // Both pictures come from the same delegate in the same run, so the comparison holds for
        // any font or style and needs no reference image.
        QCOMPARE(painted.at(0), painted.at(1));
    }

    // A forward waiting in a chat's draft without a text tells what it forwards after "Draft:".
    void aWaitingForwardTellsWhatItForwards()
    {
        CommonDelegate delegate(nullptr);
        QList<QImage> painted;
        for (const bool forward : {true, false}) {
            RowFixture f;
            base::HistoryMessage* quoted =
                f.message(f.group, 30, false, QStringLiteral("The build is green"));
            // The first pass makes a forward draft with an empty text, the second an ordinary
            // draft whose text is the quoted message itself. The rows can match only if the
            // forward is shown by the text of what it forwards.
            auto draft =
                std::make_unique<base::Draft>(forward ? base::Draft::Forward : base::Draft::Message,
                                              forward ? QString() : QStringLiteral("The build is green"), 0);
            if (forward) {
                draft->setForward(f.group->peer(), {quoted});
            }
            // The history takes over the draft here, so setForward has to be called before this
            // line; afterwards the local pointer is empty.
            f.user->setDraft(std::move(draft));
            painted.append(paintRows(delegate, {f.dialogRow(f.user->peer(), false)}, 360));
        }
        QCOMPARE(painted.at(0), painted.at(1));
    }

    // The counter's fill: green, grey while muted at the server's time, white on the open chat.
    void counterFill_data()
    {
        // Seconds from the server's present time to the end of the mute. 0 leaves the notification
        // settings untouched, and -1 sets a mute that ended a second ago, which must look the same
        // as no mute.
        QTest::addColumn<int>("muteFor");
        QTest::addColumn<bool>("current");
        QTest::addColumn<QColor>("fill");
        QTest::newRow("enabled") << 0 << false << QColor(45, 180, 103);
        QTest::newRow("muted") << 3600 << false << QColor(153, 153, 153);
        QTest::newRow("mute ran out") << -1 << false << QColor(45, 180, 103);
        // The row of an open chat is itself filled with a dark green, as fills_data expects, so
        // white here can't be mistaken for the row's background.
        QTest::newRow("muted, open") << 3600 << true << QColor(Qt::white);
    }
    void counterFill()
    {
        QFETCH(int, muteFor);
        QFETCH(bool, current);
        QFETCH(QColor, fill);
        RowFixture f;
        base::CVPeerData* peer = f.user->peer();
        f.message(f.user, 10, false, QStringLiteral("Hello"));
        // The 3 gives the row a counter to paint; without a badge the pixel read below would show
        // the row's own background.
        f.user->setTopMessage(10, 3);
        if (muteFor != 0) {
            peer->setNotifySettings(
                base::NotifySettingState::muted(Clock::instance().serverNow() + muteFor, true));
        }
        CommonDelegate delegate(nullptr);
        const QImage image = paintRows(delegate, {f.dialogRow(peer, current)}, 360);
        // Inside the badge, left of its digit: the badge ends 9 px in from the row's bottom right.
        QCOMPARE(QColor(image.pixel(360 - 9 - 3, 68 - 9 - 8)), fill);
    }

    void fills_data()
    {
        QTest::addColumn<bool>("current");
        QTest::addColumn<bool>("hovered");
        QTest::addColumn<QColor>("fill");
        QTest::newRow("plain") << false << false << QColor(Qt::white);
        QTest::newRow("hovered") << false << true << QColor(232, 237, 242);
        QTest::newRow("open") << true << false << QColor(46, 125, 106);
        // The open chat's fill wins over the hover fill.
        QTest::newRow("open and hovered") << true << true << QColor(46, 125, 106);
    }
    void fills()
    {
        QFETCH(bool, current);
        QFETCH(bool, hovered);
        QFETCH(QColor, fill);
        RowFixture f;
        CommonDelegate delegate(nullptr);
        Row row = f.dialogRow(f.user->peer(), current);
        // Hovering reaches the delegate through the style state of the row, while being the open
        // chat is passed to dialogRow, so the two can be combined freely.
        row.state = hovered ? QStyle::State_MouseOver : QStyle::State_None;
        const QImage image = paintRows(delegate, {row}, 300);
        QCOMPARE(QColor(image.pixel(2, 2)), fill);
    }

    // A row whose object is gone paints nothing, not even its background.
    void missingObjectsPaintNothing_data()
    {
        QTest::addColumn<QString>("delegate");
        // The role that tells CommonDelegate which kind of row it paints; -1 sets none. The role
        // that would carry the object is left out in all cases.
        QTest::addColumn<int>("kindRole");
        QTest::newRow("conversation") << "common" << -1;
        QTest::newRow("person") << "common" << int(DialogsRoles::PeopleSectionRole);
        QTest::newRow("message") << "common" << int(DialogsRoles::MessagesSectionRole);
        QTest::newRow("business") << "common" << int(DialogsRoles::BusinessesSectionRole);
        QTest::newRow("organization") << "organization" << -1;
        QTest::newRow("tile") << "grid" << -1;
        QTest::newRow("chat search message") << "messages" << -1;
        QTest::newRow("business card") << "business" << -1;
        QTest::newRow("listed channel") << "channel" << -1;
        QTest::newRow("alias") << "alias" << -1;
        QTest::newRow("bot command") << "bot" << -1;
    }
    void missingObjectsPaintNothing()
    {
        QFETCH(QString, delegate);
        QFETCH(int, kindRole);
        std::unique_ptr<QAbstractItemDelegate> made = RowFixture::delegate(delegate);
        Row row = kindRole >= 0 ? Row{{kindRole, true}} : Row{};
        // Hovered and selected at once, so a delegate that fills its background before looking for
        // the object would be caught.
        row.state = QStyle::State_MouseOver | QStyle::State_Selected;
        // The backdrop is a near-black that no row fill uses, so a delegate painting plain white
        // would show up too.
        const QImage image = paintRows(*made, {row}, 300, QColor(1, 2, 3));
        QCOMPARE(image.pixel(2, 2), QColor(1, 2, 3).rgb());
        // A second point in the middle of the row, since a stray text or fill need not reach the
        // corner.
        QCOMPARE(image.pixel(150, 30), QColor(1, 2, 3).rgb());
    }

    // A found message marks what was searched for, a long one starting its line a little before it.
    void aHitMarksTheFoundText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("marked");
        // The searched word stands at the very end, far beyond what fits in a 360 px row, so its
        // mark can be seen only if the line starts near it.
        const QString longText = QStringLiteral("We went over the plans for the spring, the budget, the "
                                                "rooms, the guests and the food again and again, and in "
                                                "the end the invoice was paid");
        QTest::newRow("a word") << "Thanks, the invoice is paid"
                                << "invoice" << true;
        QTest::newRow("another case") << "Thanks, the invoice is paid"
                                      << "INVOICE" << true;
        // One of the searched words is enough: "receipt" does not occur in the text, and "invoice"
        // must still be marked.
        QTest::newRow("one of the words") << "Thanks, the invoice is paid"
                                          << "receipt invoice" << true;
        QTest::newRow("far in") << longText << "invoice" << true;
        QTest::newRow("not in the text") << "Thanks, the invoice is paid"
                                         << "receipt" << false;
    }
    void aHitMarksTheFoundText()
    {
        QFETCH(QString, text);
        QFETCH(QString, query);
        QFETCH(bool, marked);
        RowFixture f;
        base::HistoryMessage* hit = f.say(f.group->peer(), 62, itemtesting::PeerUser, text, pastDate(9));
        MessagesSearchDelegate delegate(nullptr);
        // The same message is painted for different queries, so two results can differ only
        // through the search.
        const auto paint = [&](const QString& searched) {
            return paintRows(delegate,
                             {Row{{ModelPeerMessagesSearch::MessageRole, pointer(hit)},
                                  {ModelPeerMessagesSearch::QueryRole, searched}}},
                             px(360));
        };
        const QImage image = paint(query);
        // The band's colour over the white row.
        const QColor selection = currentRichTextStyle().selectionColor.color();
        // Ordinary alpha blending over white, per channel. A channel of 100 at half opacity gives
        // 50 + 127.5 = 177.5, which is rounded to 178 below.
        const auto over = [&](int channel) {
            return channel * selection.alphaF() + 255 * (1 - selection.alphaF());
        };
        const QColor band(qRound(over(selection.red())), qRound(over(selection.green())),
                          qRound(over(selection.blue())));
        int bandPixels = 0;
        // Counting covers the lower half of the row to the right of px(70), so colours in the
        // upper half or at the left edge can't add to the result.
        for (int y = image.height() / 2; y < image.height(); ++y) {
            for (int x = px(70); x < image.width(); ++x) {
                const QColor pixel(image.pixel(x, y));
                // The three channel differences may add up to 3, which allows for blending that
                // rounds each channel by one; a pixel off by 2 in two channels is already
                // rejected.
                bandPixels += qAbs(pixel.red() - band.red()) + qAbs(pixel.green() - band.green()) +
                                          qAbs(pixel.blue() - band.blue()) <=
                                      3
                                  ? 1
                                  : 0;
            }
        }
        // The threshold of 50 keeps a few text edge pixels that happen to have the band's colour
        // from counting as a mark.
        QCOMPARE(bandPixels > 50, marked);
        if (!marked) {
            // Without a hit the row must equal the one painted for an empty query, so neither a
            // faint mark nor a shifted line start goes unnoticed.
            QCOMPARE(image, paint(QString()));
        }
    }

    // A bot-command row whose user is not a bot stays empty.
    void botCommandOfAUserWhoIsNoBot()
    {
        RowFixture f;
        BotCommandDelegate delegate(nullptr);
        // The peer travels as a void pointer in the variant, so it must be stored as exactly that
        // type to be read back as one.
        Row row{{ModelBotCommands::BotRole, QVariant::fromValue(static_cast<void*>(f.user->peer()))},
                {ModelBotCommands::CommandRole, QStringLiteral("/start")}};
        row.state = QStyle::State_Selected;
        const QImage image = paintRows(delegate, {row}, 300, QColor(1, 2, 3));
        QCOMPARE(image.pixel(2, 2), QColor(1, 2, 3).rgb());
    }

    // A country code in either case shows the same flag; one of three letters none, its texts stay.
    void countryFlags()
    {
        cvd::gui::CountryCodeDelegate delegate(nullptr);
        // Name and calling code are the same for all three rows, so any difference between the
        // pictures comes from the country code.
        auto row = [](const char* code) {
            return Row{{CountriesModel::CountryNameRole, QStringLiteral("Norway")},
                       {CountriesModel::CountryCodeRole, QString::fromLatin1(code)},
                       {CountriesModel::CallingCodeRole, QStringLiteral("47")}};
        };
        const QImage upper = paintRows(delegate, {row("NO")}, 300);
        const QImage lower = paintRows(delegate, {row("no")}, 300);
        const QImage none = paintRows(delegate, {row("NOR")}, 300);
        QCOMPARE(lower, upper);
        // The square where the flag is expected, 5 px in from the top left and as wide as the
        // style's picker emoji.
        const QRect flag(5, 5, guiStyle().emoji().pickerSize, guiStyle().emoji().pickerSize);
        auto blank = [](const QImage& image, const QRect& area) {
            // QRect's bottom() and right() are the last pixels inside the area, hence the
            // inclusive loops.
            for (int y = area.top(); y <= area.bottom(); ++y) {
                for (int x = area.left(); x <= area.right(); ++x) {
                    if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                        return false;
                    }
                }
            }
            return true;
        };
        // Without this check the comparison of the two spellings would also pass if neither had a
        // flag.
        QVERIFY(!blank(upper, flag));
        QVERIFY(blank(none, flag));
        // Everything right of the flag must match. With a flag 20 px wide, right() is 24, so the
        // copy starts at 25 and is 300 - 24 - 1 = 275 px wide, reaching the row's last pixel.
        QCOMPARE(none.copy(flag.right() + 1, 0, 300 - flag.right() - 1, none.height()),
                 upper.copy(flag.right() + 1, 0, 300 - flag.right() - 1, upper.height()));
    }

    // An own message the server sends as read (a chat loaded after a restart, before any read
    // update) shows read, as one the read mark covers does.
    void anOwnMessageSentAsReadShowsRead()
    {
        RowFixture f;
        base::CVUser* bob =
            f.person(RowFixture::PeerUserOffline, QStringLiteral("Bob"), QStringLiteral("Stone"));
        base::HistoryMessage* own =
            f.say(bob, 8, itemtesting::SelfId, QStringLiteral("See you"), pastDate(1));
        base::History* history = f.model()->history(bob->peerId(), false);
        history->setTopMessage(8, 12);
        CommonDelegate delegate(nullptr);
        // The row is built anew on each call, so it picks up what has changed in the message and
        // the history since the last picture.
        const auto paint = [&] { return paintRows(delegate, {f.dialogRow(bob)}, px(360)); };
        const QImage sent = paint();
        // This changes the message's own flag and leaves the history's read mark where it was, so
        // the second picture shows the effect of the flag alone.
        own->setUnread(false);
        const QImage flaggedRead = paint();
        // The read mark moves up to message 8 only after the second picture is taken; done
        // earlier, it would hide a flag that has no effect.
        history->markRead(8, false);
        const QImage markedRead = paint();
        // Proves that reading changes the picture at all, since otherwise the equality below would
        // hold for a row that shows no read state.
        QVERIFY(sent != markedRead);
        QCOMPARE(flaggedRead, markedRead);
    }

    void matchesReference_data()
    {
        QTest::addColumn<float>("scale");
        QTest::addColumn<Scene>("scene");
        // The scenes are stored as functions and not painted here, because the fixture has to be
        // built after the scale of its data row is set.
        const QList<QPair<QByteArray, Scene>> scenes = {
            {"conversations", [](RowFixture& f) { return f.conversations(); }},
            {"overall_search", [](RowFixture& f) { return f.overallSearch(); }},
            {"organizations", [](RowFixture& f) { return f.organizations(); }},
            {"chat_search", [](RowFixture& f) { return f.chatSearch(); }},
            {"suggestions", [](RowFixture& f) { return f.suggestions(); }},
            {"meetings_calls", [](RowFixture& f) { return f.meetingsAndCalls(); }},
            {"choices", [](RowFixture& f) { return f.choices(); }},
        };
        for (const auto& [name, scene] : scenes) {
            // The tag doubles as the name of the reference image, for example conversations_100
            // and conversations_125, so renaming a scene makes the test look for another image.
            QTest::newRow(name + "_100") << 1.0f << scene;
            QTest::newRow(name + "_125") << 1.25f << scene;
        }
    }
    void matchesReference()
    {
        QFETCH(float, scale);
        QFETCH(Scene, scene);
        // Set before the fixture and the scene are made, so everything they measure uses the scale
        // of this row.
        itemtesting::useScale(scale);
        RowFixture f;
        const QString name = QString::fromLatin1(QTest::currentDataTag());
        const QString failure = goldenimage::compare(QStringLiteral(CVD_GOLDEN_DIR), name, scene(f));
        // compare returns an empty string on a match and otherwise the reason, which becomes the
        // message of the failed test.
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
};

// Creates the Qt application object that fonts and painting need, then runs the private slots. The
// moc file is included after it because the Q_OBJECT class is defined in this source file and not
// in a header.
QTEST_MAIN(TestRowDelegates)
#include "tst_rowdelegates.moc"
