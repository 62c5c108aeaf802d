// The sections a profile is stacked from, offscreen: rows and items hide with their data, the
// layout follows the flags, and actions run only while their conditions allow them.
#include "base/objects/cvanonymouschat.h"
#include "base/objects/cvchannel.h"
#include "base/objects/cvchat.h"
#include "gui/dialogs/profile/chatinvitelinkdialog.h"
#include "gui/dialogs/profile/conversationpubliclinkdialog.h"
#include "gui/profile/anonymouschatinfosection.h"
#include "gui/profile/channelinfosection.h"
#include "gui/profile/chatinfosection.h"
#include "gui/profile/checkboxitem.h"
#include "gui/profile/infosection.h"
#include "gui/profile/peerbuttonssection.h"
#include "gui/screens/uifacade.h"
#include "gui/style/shapepainting.h"
#include "gui/widgets/abstractbutton.h"
#include "gui/widgets/label.h"
#include "gui/widgets/textbutton.h"
#include "tests/base/support/contextfixture.h"
#include "tests/gui/widgetfixture.h"
#include "tl/generated/anonymous.h"
#include "tl/generated/tl.h"

#include <QPainter>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

using namespace cvd::gui;

namespace {

// A section of rows whose texts the test sets.
class RowsSection : public InfoSection
{
public:
    // Each row starts with an empty text, because texts(rows) builds a list of that many empty
    // strings before the loop runs. RowsSection(3) therefore already has texts 0 to 2 when its
    // lambdas are stored.
    explicit RowsSection(int rows)
        : InfoSection(QStringLiteral("INFO"), 5, 25, nullptr)
        , texts(rows)
    {
        for (int i = 0; i < rows; ++i) {
            InfoItem item;
            // Caption and value are both created inside the section, which lets the tests ask
            // isVisibleTo(&section) about them without showing the section.
            item.caption = new Label(this, QStringLiteral("Caption %1:").arg(i), StyleFont(14, 0, 0));
            item.value = new TextButton(this, QString(), TextButton::Link, StyleColor(46, 125, 106),
                                        StyleColor(10, 10, 10), StyleFont(14, 0, 0));
            // The lambda reads texts when it is called, not when the row is added. A test may thus
            // replace the whole list later, but the new one needs an entry for every row, since
            // at() does not accept an index past the end.
            item.text = [this, i] { return texts.at(i); };
            // The row index is recorded rather than a plain counter, so one comparison proves
            // which row ran, how often and in what order.
            item.onClick = [this, i] { clicks.append(i); };
            // value() yields false past the end of the list, so a test may assign a clickable list
            // shorter than the number of rows.
            item.isClickable = [this, i] { return clickable.value(i); };
            addItem(item, StyleColor(153, 153, 153), StyleColor(10, 10, 10));
        }
    }

    QStringList texts;
    // No row is clickable until a test says so.
    QList<bool> clickable = QList<bool>(8, false);
    QList<int> clicks;
};

// The event goes straight to the given widget, at its centre, so the widget needs its final size
// before this is called.
void click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// Only three names are matched. Any other string, "regular" included, gives the regular role, so a
// misspelt name in a test table does not fail here.
tl::Ptr<tl::TLRole> role(const QString& name)
{
    if (name == QLatin1String("creator")) {
        return tl::Ptr<tl::TL_roleCreator>::create();
    }
    if (name == QLatin1String("admin")) {
        return tl::Ptr<tl::TL_roleAdmin>::create();
    }
    if (name == QLatin1String("outsider")) {
        return tl::Ptr<tl::TL_roleOutsider>::create();
    }
    return tl::Ptr<tl::TL_roleRegular>::create();
}

// A conversation of the kind named, public or private, with the alias or token given and the
// signed-in user in the role named.
cvd::base::CVPeerData* conversation(TestContext& context, const QString& kind, bool isPublic,
                                    const QString& aliasOrToken, const QString& roleName)
{
    // Any kind other than "channel" or "chat" ends in the anonymous branches below, and
    // infoSection() splits the same strings the same way. A new kind has to be added to both
    // functions. The ids 30, 20 and 40 keep the three kinds apart.
    cvd::base::ContextModel* model = context.model();
    if (kind == QLatin1String("channel")) {
        auto channel = tl::Ptr<tl::TL_channel>::create();
        channel->id = 30;
        channel->title = QStringLiteral("News");
        // Channels have a single type for both cases: a private one is told by an empty alias and
        // the restricted flag. The aliasOrToken argument is dropped for it.
        channel->alias = isPublic ? aliasOrToken : QString();
        channel->restricted = !isPublic;
        channel->about = QStringLiteral("Daily news");
        channel->role = role(roleName);
        channel->version = 1;
        return model->addChannel(channel);
    }
    if (kind == QLatin1String("chat")) {
        // Chats use two separate types, and the argument lands in a different field of each: the
        // alias of a public chat, the token of a private one.
        if (isPublic) {
            auto chat = tl::Ptr<tl::TL_chatPublic>::create();
            chat->id = 20;
            chat->title = QStringLiteral("Team");
            chat->alias = aliasOrToken;
            chat->role = role(roleName);
            chat->version = 1;
            return model->addChat(chat);
        }
        auto chat = tl::Ptr<tl::TL_chatPrivate>::create();
        chat->id = 20;
        chat->title = QStringLiteral("Team");
        chat->token = aliasOrToken;
        chat->role = role(roleName);
        chat->version = 1;
        return model->addChat(chat);
    }
    if (isPublic) {
        auto chat = tl::Ptr<tl::anonymous::TL_anonymousChatGroupPublic>::create();
        chat->id = 40;
        chat->title = QStringLiteral("Guests");
        chat->alias = aliasOrToken;
        chat->role = role(roleName);
        // Unlike the chats and channels above, both anonymous types also carry a state, set to
        // normal here.
        chat->state = tl::Ptr<tl::anonymous::TL_anonymousChatStateNormal>::create();
        chat->version = 1;
        return model->addAnonymousChat(chat);
    }
    auto chat = tl::Ptr<tl::anonymous::TL_anonymousChatGroupPrivate>::create();
    chat->id = 40;
    chat->title = QStringLiteral("Guests");
    chat->token = aliasOrToken;
    chat->role = role(roleName);
    chat->state = tl::Ptr<tl::anonymous::TL_anonymousChatStateNormal>::create();
    chat->version = 1;
    return model->addAnonymousChat(chat);
}

// The section is created without a parent, so the caller owns it. conversationLinkRows() puts it
// in a unique_ptr.
InfoSection* infoSection(const QString& kind)
{
    if (kind == QLatin1String("channel")) {
        return new ChannelInfoSection(QStringLiteral("INFO"), nullptr);
    }
    if (kind == QLatin1String("chat")) {
        return new ChatInfoSection(QStringLiteral("INFO"), nullptr);
    }
    return new AnonymousChatInfoSection(QStringLiteral("INFO"), nullptr);
}

// The caller only holds an InfoSection pointer, so the concrete class is found at run time before
// its setPeer() is called. A section of some other class is left without a peer, silently.
void setPeer(InfoSection* section, cvd::base::CVPeerData* peer)
{
    if (auto* channel = qobject_cast<ChannelInfoSection*>(section)) {
        channel->setPeer(peer);
    } else if (auto* chat = qobject_cast<ChatInfoSection*>(section)) {
        chat->setPeer(peer);
    } else if (auto* anonymous = qobject_cast<AnonymousChatInfoSection*>(section)) {
        anonymous->setPeer(peer);
    }
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// test of the same name, which then runs once per row. The tests share no members; each builds its
// own sections.
class TestProfileSections : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test, so the style is loaded before any section is
    // built.
    void initTestCase() { widgetfixture::loadStyle(); }

    // The link row of a conversation's info: a public one's link or "not set", nothing for a
    // private chat or channel, a private anonymous chat's join link or "not set"; only an
    // administrator or the creator may click it, which opens the dialog that manages the link.
    void conversationLinkRows_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("isPublic");
        QTest::addColumn<QString>("aliasOrToken");
        QTest::addColumn<QString>("role");
        // An empty shown means the row must be hidden. Otherwise it is the whole text or its
        // ending, so "/7/news" matches whatever precedes it in the full link.
        QTest::addColumn<QString>("shown");
        // An empty dialog means that the link is not clickable and that a click opens neither
        // dialog.
        QTest::addColumn<QString>("dialog");
        QTest::newRow("public channel, outsider") << "channel" << true << "news"
                                                  << "outsider"
                                                  << "/7/news"
                                                  << "";
        // The creator is used on purpose: even the highest role gets no link row here.
        QTest::newRow("private channel") << "channel" << false << ""
                                         << "creator"
                                         << ""
                                         << "";
        QTest::newRow("public chat without alias, creator") << "chat" << true << ""
                                                            << "creator"
                                                            << "not set"
                                                            << "public";
        QTest::newRow("public chat, regular member") << "chat" << true << "team"
                                                     << "regular"
                                                     << "/7/team"
                                                     << "";
        // The token is set and the role is admin, yet the row stays hidden, which shows that the
        // kind of chat decides and not a lack of data.
        QTest::newRow("private chat") << "chat" << false << "abc"
                                      << "admin"
                                      << ""
                                      << "";
        QTest::newRow("private anonymous chat without token, admin") << "anonymous" << false << ""
                                                                     << "admin"
                                                                     << "not set"
                                                                     << "invite";
        QTest::newRow("private anonymous chat with token, admin") << "anonymous" << false << "tok9"
                                                                  << "admin"
                                                                  << "/7/joinchat/tok9"
                                                                  << "invite";
        QTest::newRow("public anonymous chat, creator") << "anonymous" << true << "guests"
                                                        << "creator"
                                                        << "/7/guests"
                                                        << "public";
        QTest::newRow("public anonymous chat, regular member") << "anonymous" << true << "guests"
                                                               << "regular"
                                                               << "/7/guests"
                                                               << "";
    }

    void conversationLinkRows()
    {
        QFETCH(QString, kind);
        QFETCH(bool, isPublic);
        QFETCH(QString, aliasOrToken);
        QFETCH(QString, role);
        QFETCH(QString, shown);
        QFETCH(QString, dialog);
        // The dialogs are looked up below as children of the main window, so it has to exist
        // before the click.
        QVERIFY(UiFacade::instance()->createMainWindow());
        UiFacade::instance()->showMainWindow();
        // The failing check macros and the early return for hidden rows leave this function
        // midway, so the clean-up sits in a guard. Being declared before the context and the
        // section, it runs after both are destroyed.
        const auto closeWindows = qScopeGuard([] { UiFacade::instance()->destroyWindows(); });
        TestContext context;
        cvd::base::CVPeerData* peer = conversation(context, kind, isPublic, aliasOrToken, role);
        QVERIFY(peer != nullptr);
        std::unique_ptr<InfoSection> section(infoSection(kind));
        section->resize(500, 10);
        setPeer(section.get(), peer);
        // The link is expected as the first item in all three section classes, so moving it in one
        // of them breaks this test.
        const InfoItem& link = section->items().first();
        // The section itself is never shown here, so isVisible() would be false for each child.
        // isVisibleTo() tells whether the child would appear along with the section.
        QCOMPARE(link.value->isVisibleTo(section.get()), !shown.isEmpty());
        if (shown.isEmpty()) {
            return;
        }
        QVERIFY2(link.value->text() == shown || link.value->text().endsWith(shown),
                 qPrintable(link.value->text()));
        QCOMPARE(link.value->isActive(), !dialog.isEmpty());
        click(link.value);
        QWidget* window = UiFacade::instance()->mainWindow();
        // Both dialogs are checked for every visible row, so a wrong dialog fails as surely as a
        // missing one. For "invite" the first search must find nothing and the second must
        // succeed; for an empty name both must find nothing.
        QCOMPARE(window->findChild<ConversationPublicLinkDialog*>() != nullptr,
                 dialog == QLatin1String("public"));
        QCOMPARE(window->findChild<ChatInviteLinkDialog*>() != nullptr, dialog == QLatin1String("invite"));
    }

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
        // Assigning texts changes nothing on screen; the rows are only re-evaluated by this call.
        section.updateItems();
        const bool empty = !shown.contains(true);
        QCOMPARE(section.isEmpty(), empty);
        if (empty) {
            // An empty section gives up its width as well, although it was resized to 400 above.
            QCOMPARE(section.size(), QSize(0, 0));
        }
        // Starting at -1 lets the first visible row sit at 0 or anywhere lower. Hidden rows are
        // skipped, so "middle" checks only that row 1 has a valid top, while "all" checks that
        // three tops increase strictly.
        int previousTop = -1;
        for (int i = 0; i < 3; ++i) {
            const InfoItem& item = section.items().at(i);
            QCOMPARE(item.value->isVisibleTo(&section), shown.at(i));
            QCOMPARE(item.caption->isVisibleTo(&section), shown.at(i));
            if (shown.at(i)) {
                QVERIFY(item.top > previousTop);
                previousTop = item.top;
                // The value begins 5 pixels after the caption's right edge, so each row's value
                // follows its own caption's width.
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
        // Addition binds tighter than the stream operator, so one value is added: 12 + 8 + 8 = 28.
        // The body starts at 8 with no flags, so the divider pushes it down by 20.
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
        // Neither row of the table sets the title flag, so the title has to stay hidden in both.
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
        // The expected top is built from the label's real height, so it holds whatever font is in
        // use. A title 18 pixels high would put the first row at 18 + 8 + 8 = 34.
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
        // The second refresh is deliberate. If each refresh hooked up the click again, the one
        // click on row 1 would be recorded twice and the list would be {1, 1}.
        section.updateItems();
        section.show();
        QVERIFY(!section.items().at(0).value->isActive());
        QVERIFY(section.items().at(1).value->isActive());
        click(section.items().at(0).value);
        click(section.items().at(1).value);
        // Comparing the whole list covers both rows: a 0 in it would mean the inactive row ran its
        // action.
        QCOMPARE(section.clicks, QList<int>{1});
    }

    // Hidden items take no room; no item shown empties the section.
    void buttonsFollowTheirConditions()
    {
        PeerButtonsSection section(QStringLiteral("SETTINGS"), 5, 25, nullptr);
        // The conditions capture these flags by reference, so changing one takes effect at the
        // next setPeer() call.
        bool firstVisible = true;
        bool secondVisible = false;
        section.addButton(
            QStringLiteral("First"), {}, [&](const cvd::base::CVPeerData*) { return firstVisible; },
            StyleColor(46, 125, 106));
        section.addCheckbox(QStringLiteral("Second"), {},
                            [&](const cvd::base::CVPeerData*) { return secondVisible; }, {});
        section.resize(300, 10);
        // The conditions ignore the peer, so null is enough, and setPeer() serves as the refresh.
        // Passing the same null again later must still evaluate the conditions anew.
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
        // A checkbox sits 5 pixels further right than a button, at x 30, and 5 below the item
        // before it. With a first button 30 high, its y would be 20 + 30 + 5 = 55.
        QCOMPARE(second->pos(), QPoint(25 + 5, 20 + first->height() + 5));
        // Only 5 of the added 10 lie above the checkbox, so the space below the last item is 5
        // larger than it was with the button alone.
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
        // The last callback supplies the checked state and the second argument is the action. The
        // action here only counts, leaving checked alone, so any flip after the click would come
        // from the widget itself.
        section.addCheckbox(
            QStringLiteral("Notifications"), [&] { ++runs; },
            [](const cvd::base::CVPeerData*) { return true; },
            [&](const cvd::base::CVPeerData*) { return checked; });
        section.resize(300, 10);
        section.setPeer(nullptr);
        section.show();
        AbstractButton* box = section.items().first()->widget();
        // The spy is created after the first refresh and lives to the end, so its count covers
        // both the click and the later refresh that checks the box.
        QSignalSpy toggles(box, &AbstractButton::toggled);
        click(box);
        QCOMPARE(runs, 1);
        // The owner still says false at this point, so the box must not have changed although its
        // action ran.
        QVERIFY(!box->isChecked());
        checked = true;
        section.setPeer(nullptr);
        QVERIFY(box->isChecked());
        QCOMPARE(toggles.size(), 0);
    }

    void dividerBandColours()
    {
        QImage image(100, 20, QImage::Format_ARGB32);
        // White differs from all the expected greys, so a band that was not painted does not match
        // them by leftover pixel values.
        image.fill(Qt::white);
        {
            // The inner block ends the painter before any pixel is read from the image.
            QPainter painter(&image);
            paintSectionDivider(painter, QRect(0, 0, 100, 20));
        }
        // darker(111) divides the brightness by 1.11, turning 240 into about 216. The top row is
        // thus the darkest of the three samples, and it is compared with an explicit tolerance of
        // 12.
        QVERIFY(widgetfixture::near(image.pixelColor(50, 0), QColor(240, 240, 240).darker(111), 12));
        QVERIFY(widgetfixture::near(image.pixelColor(50, 19), QColor(240, 240, 240)));
        // Row 12 lies inside the band, where the grey is slightly lighter than on the last row:
        // 243 against 240.
        QVERIFY(widgetfixture::near(image.pixelColor(50, 12), QColor(243, 243, 243)));
    }
};

// The macro supplies main() with the application object that widgets need. The generated file
// included after it is required because the Q_OBJECT class is defined in a source file, not in a
// header.
QTEST_MAIN(TestProfileSections)
#include "tst_profilesections.moc"
