/*
 * Builds rows of role values in memory, has the gui delegates paint them and returns the result as
 * a QImage. A row's values reach the delegate through RowModel, while its style state travels
 * separately, copied into the style option by paintRows() or paintTiles(). RowFixture puts users,
 * chats, channels and messages into the registry with person(), bot() and say(), and its scene
 * methods store the addresses of those objects in rows. The objects therefore have to exist before
 * a row is built and stay alive until painting ends; the ones the registry does not hold are kept
 * in the fixture's own members.
 */
#pragma once

#include "../history/itemfixture.h"

#include "base/history/history.h"
#include "base/objects/cvbusinesscard.h"
#include "base/objects/cvorganization.h"
#include "base/objects/cvuseraction.h"
#include "core/clock.h"
#include "gui/delegates/aliasdelegate.h"
#include "gui/delegates/botcommanddelegate.h"
#include "gui/delegates/businesscarddelegate.h"
#include "gui/delegates/callparticipantdelegate.h"
#include "gui/delegates/checkboxdelegate.h"
#include "gui/delegates/commondelegate.h"
#include "gui/delegates/countrycodedelegate.h"
#include "gui/delegates/listedchanneldelegate.h"
#include "gui/delegates/meetingdelegate.h"
#include "gui/delegates/messagessearchdelegate.h"
#include "gui/delegates/organizationdelegate.h"
#include "gui/delegates/organizationgriddelegate.h"
#include "gui/delegates/orgcategorydelegate.h"
#include "gui/delegates/phonedevicedelegate.h"
#include "gui/delegates/readbydelegate.h"
#include "gui/delegates/scheduledcalldelegate.h"
#include "gui/widgets/scaledpx.h"
#include "models/basemeetingsmodel.h"
#include "models/countriesmodel.h"
#include "models/dialogsroles.h"
#include "models/modelbotcommands.h"
#include "models/modelbusinesssearch.h"
#include "models/modelconferenceparticipants.h"
#include "models/modellistedchannels.h"
#include "models/modelmessagereadstatus.h"
#include "models/modelorganizationcategories.h"
#include "models/modelorganizations.h"
#include "models/modelpeermessagessearch.h"
#include "models/modelphonedevices.h"
#include "models/modelrecentcalls.h"
#include "models/modelscheduledcalls.h"

#include "tests/models/conversations.h"

#include "tl/generated/bot.h"

#include <QAbstractListModel>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>

#include <initializer_list>
#include <memory>
#include <vector>

// Rows of item data painted by a delegate, and the registry objects the rows point at.
namespace rowtesting {

using namespace cvd;

// One item: its role values plus the two things a view keeps outside the model's data, the style
// state and the item flags. Scene methods build the values from a brace list and then set the
// state by name when a row should look hovered or selected.
struct Row
{
    // Declared because the list constructor below would otherwise suppress the implicit default
    // constructor.
    Row() = default;
    // Takes role and value pairs, so Row{{SomeRole, true}} is a row with a single role. State and
    // flags keep their defaults.
    Row(std::initializer_list<std::pair<const int, QVariant>> values)
        : data(values)
    {}

    QMap<int, QVariant> data;
    // Painting reads this straight from the row through RowModel::row(), since no model role
    // carries it.
    QStyle::State state = QStyle::State_None;
    // Not copied into the style option; a delegate can see these only by asking the index, which
    // goes through RowModel::flags().
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
};

// A plain list model answering each row's roles.
class RowModel : public QAbstractListModel
{
public:
    // Takes the rows by value and moves them in, so the model owns its copy and callers may pass a
    // temporary list.
    explicit RowModel(std::vector<Row> rows)
        : m_rows(std::move(rows))
    {}

    // A valid parent means the children of a row, and a flat list has none. Without the check
    // every row would appear to contain the whole list again.
    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // A role that the row does not list comes back as an invalid QVariant, which converts to
        // false, 0 or a null pointer. That is how scenes leave a feature off: they omit its role.
        // The index must be a valid one of this model, since the row number is used unchecked.
        return m_rows[size_t(index.row())].data.value(role);
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        // Unlike data(), this accepts an invalid index and answers that it has no flags.
        return index.isValid() ? m_rows[size_t(index.row())].flags : Qt::NoItemFlags;
    }
    const Row& row(int index) const { return m_rows[size_t(index)]; }

private:
    std::vector<Row> m_rows;
};

// Wraps an address as a void* variant, the form in which the rows carry registry objects. The
// const is cast away only because the variant's type is plain void*. The variant neither owns the
// object nor keeps it alive, so the caller must do that until the row has been painted.
inline QVariant pointer(const void* object)
{
    return QVariant::fromValue(const_cast<void*>(object));
}

// The rows one under the other at the delegate's heights, on the background.
inline QImage paintRows(QAbstractItemDelegate& delegate, std::vector<Row> rows, int width,
                        const QColor& background = Qt::white)
{
    const RowModel model(std::move(rows));
    // The image needs its full height before painting starts, so a first pass adds up the size
    // hints. Rows of 40, 40 and 24 pixels, for example, give an image 104 high with tops at 0, 40
    // and 80.
    int height = 0;
    for (int i = 0; i < model.rowCount(); ++i) {
        height += delegate.sizeHint({}, model.index(i)).height();
    }
    // At least one pixel high, because an image of height 0 is null and a painter cannot work on
    // it; an empty row list thus gives a single line of background.
    QImage image(width, qMax(height, 1), QImage::Format_RGB32);
    // A new QImage has uninitialised pixels, so whatever a delegate leaves unpainted would
    // otherwise be random.
    image.fill(background);
    QPainter painter(&image);
    int top = 0;
    for (int i = 0; i < model.rowCount(); ++i) {
        QStyleOptionViewItem option;
        const QModelIndex index = model.index(i);
        // The size hint is asked with an option whose rectangle and state are still the defaults,
        // just as in the measuring pass, so both passes put the same question and the rows fill
        // the image exactly. A delegate whose height depended on the width would not learn it
        // here.
        option.rect = QRect(0, top, width, delegate.sizeHint(option, index).height());
        option.state = model.row(i).state;
        delegate.paint(&painter, option, index);
        top += option.rect.height();
    }
    return image;
}

// Tiles left to right at the delegate's size.
inline QImage paintTiles(QAbstractItemDelegate& delegate, std::vector<Row> tiles)
{
    const RowModel model(std::move(tiles));
    // The first tile's size stands for all of them, so the list needs at least one tile and the
    // delegate should give each the same size. Three tiles of width w start at 0, w and 2w in an
    // image 3w wide.
    const QSize size = delegate.sizeHint({}, model.index(0));
    QImage image(size.width() * model.rowCount(), size.height(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int i = 0; i < model.rowCount(); ++i) {
        QStyleOptionViewItem option;
        option.rect = QRect(QPoint(i * size.width(), 0), size);
        option.state = model.row(i).state;
        delegate.paint(&painter, option, model.index(i));
    }
    return image;
}

// A quarter past eight, local time, on the given day of a fixed month, in seconds since the epoch.
// The day has to be a valid one of March, 1 to 31. Being fixed, these dates do not move with the
// day the code runs, unlike the one conversations() takes from the current date.
inline qint32 pastDate(int day)
{
    return qint32(QDateTime(QDate(2026, 3, day), QTime(8, 15)).toSecsSinceEpoch());
}

// Scenes built on the base fixture, which supplies model(), group, user and schemaMessage(). Each
// scene method adds what it needs to the registry, creates its delegates locally and returns a
// finished image; the objects it added stay behind when it returns.
struct RowFixture : itemtesting::ItemFixture
{
    // Picks a delegate by a short name; a name that matches none of the cases gets the
    // CommonDelegate at the end rather than a null pointer. Each is created without a QObject
    // parent, so the returned unique_ptr is its sole owner. Being static, this needs no fixture or
    // registry.
    static std::unique_ptr<QAbstractItemDelegate> delegate(const QString& kind)
    {
        using namespace cvd::gui;
        if (kind == QLatin1String("organization")) {
            return std::make_unique<OrganizationDelegate>(nullptr);
        }
        if (kind == QLatin1String("grid")) {
            return std::make_unique<OrganizationGridDelegate>(nullptr);
        }
        if (kind == QLatin1String("messages")) {
            return std::make_unique<MessagesSearchDelegate>(nullptr);
        }
        if (kind == QLatin1String("business")) {
            return std::make_unique<BusinessCardDelegate>(nullptr);
        }
        if (kind == QLatin1String("channel")) {
            return std::make_unique<ListedChannelDelegate>(nullptr);
        }
        if (kind == QLatin1String("alias")) {
            return std::make_unique<AliasDelegate>(nullptr);
        }
        if (kind == QLatin1String("bot")) {
            return std::make_unique<BotCommandDelegate>(nullptr);
        }
        return std::make_unique<CommonDelegate>(nullptr);
    }

    // Taking the base type matters: a user, chat or channel is converted to CVPeerData* at the
    // call, before pointer() erases the type. The row therefore holds the address of the
    // CVPeerData part, whatever kind of peer was passed.
    Row dialogRow(base::CVPeerData* peer, bool current = false)
    {
        return Row{{DialogsRoles::PeerRole, pointer(peer)}, {DialogsRoles::CurrentPeerRole, current}};
    }

    // A user of the registry, a contact who is online when asked.
    base::CVUser* person(qint32 id, const QString& first, const QString& last, bool online = false,
                         const QString& alias = {})
    {
        auto object = tl::Ptr<tl::TL_user>::create();
        object->id = id;
        object->firstName = first;
        object->lastName = last;
        object->username = alias;
        auto link = tl::Ptr<tl::contacts::TL_link>::create();
        link->myContact = true;
        object->link = link;
        if (online) {
            auto status = tl::Ptr<tl::TL_userStatusOnline>::create();
            // Only 15 below the largest qint32, so the online status does not run out while the
            // scene is painted.
            status->expires = 0x7FFFFFF0;
            object->status = status;
        } else {
            object->status = tl::Ptr<tl::TL_userStatusEmpty>::create();
        }
        object->photo = tl::Ptr<tl::TL_photoEmpty>::create();
        return model()->addUser(object, true);
    }

    // A bot in the started state, with its name in lower case as alias: "Helper" gets "helper".
    // Unlike person(), it sets no last name, contact link, status or photo.
    base::CVUser* bot(qint32 id, const QString& name)
    {
        auto object = tl::Ptr<tl::TL_userBot>::create();
        object->id = id;
        object->firstName = name;
        object->alias = name.toLower();
        object->info = tl::Ptr<tl::bot::TL_botInfo>::create();
        object->state = tl::Ptr<tl::bot::TL_botStateStarted>::create();
        return model()->addUser(object, true);
    }

    // A message of the peer's chat at the date; outgoing ones are the signed-in user's, which
    // nobody has read yet.
    base::HistoryMessage* say(base::CVPeerData* peer, qint32 id, qint32 from, const QString& text,
                              qint32 date)
    {
        base::History* history = model()->history(peer->peerId(), true);
        const bool out = from == itemtesting::SelfId;
        // The addressee depends on direction only in a chat with a user. A message from Carol to
        // the signed-in user is addressed to SelfId though it belongs to Carol's history, while
        // one sent to Bob is addressed to Bob. In a group or channel the addressee is the chat
        // itself, whoever wrote.
        const base::PeerId to =
            peer->isUser() && !out ? base::PeerId(base::PeerId::User, itemtesting::SelfId) : peer->peerId();
        auto schema = schemaMessage(id, from, to, text);
        schema->date = date;
        schema->isOutgoing = out;
        // Unread follows the direction: incoming messages go in as already read, so they add no
        // unread ones of their own. Counts and read marks are set afterwards on the history by the
        // scenes that want them.
        schema->isUnread = out;
        history->setLoadState(1);
        return model()->addMessage(schema, false);
    }

    // Paints seven rows of a conversation list, each peer prepared to show something different: an
    // online contact, a group, a muted channel with a draft, the current chat, somebody typing
    // under the mouse, a call and a bot.
    QImage conversations()
    {
        // Taken from the current date so that one conversation is from today while the others lie
        // on fixed dates. The time of day is fixed at 12:34, which keeps the clock part the same
        // on every run.
        const qint32 today = qint32(QDateTime(QDate::currentDate(), QTime(12, 34)).toSecsSinceEpoch());
        base::CVUser* alice = person(PeerUserOnline, QStringLiteral("Carol"), QStringLiteral("Diaz"), true);
        say(alice, 5, PeerUserOnline, QStringLiteral("Hi! Are we still on for lunch today?"), today);
        // The message goes in first and is then named as the top one by the id given to say(),
        // here 5. The group, the channel and Bob follow the same order.
        model()->history(alice->peerId(), false)->setTopMessage(5, 1);

        base::CVPeerData* team = group->peer();
        say(team, 20, itemtesting::PeerUser, QStringLiteral("The build is green again"), pastDate(3));
        say(team, 21, itemtesting::SelfId, QStringLiteral("Great, merging now"), pastDate(4));
        // say() marked message 21 unread because the signed-in user wrote it. Bob's message 8 is
        // outgoing too but gets no such call, so the list holds one outgoing message of each kind.
        group->markRead(21, false);
        group->setTopMessage(21, 1000);

        base::CVChannel* news = conversations::channel(model(), 40, QStringLiteral("Company news"));
        say(news, 3, itemtesting::PeerUser, QStringLiteral("Quarterly report"), pastDate(2));
        base::History* newsHistory = model()->history(news->peerId(), false);
        // The channel has both a message and a draft, so its row has two candidates for the
        // preview text.
        newsHistory->setDraftText(QStringLiteral("Half-written reply"));
        newsHistory->setTopMessage(3, 5);
        // The mute ends an hour after the current server time. It is relative to the clock because
        // a fixed end time would pass sooner or later and leave the channel unmuted.
        news->setNotifySettings(base::NotifySettingState::muted(Clock::instance().serverNow() + 3600, true));

        base::CVUser* bob = person(PeerUserOffline, QStringLiteral("Bob"), QStringLiteral("Stone"));
        say(bob, 8, itemtesting::SelfId, QStringLiteral("See you tomorrow"), pastDate(1));
        model()->history(bob->peerId(), false)->setTopMessage(8, 12);

        base::CVChat* typing = conversations::chat(model(), 50, QStringLiteral("Design review"));
        base::History* typingHistory = model()->history(typing->peerId(), true);
        say(typing, 2, itemtesting::PeerUser, QStringLiteral("Looking at the mock-ups"), pastDate(5));
        // The action is recorded before the activity text is updated, as the text has to reflect
        // it. Both take their time from the server clock, so the typing is fresh when the row is
        // painted.
        typingHistory->setUserAction(
            model()->user(itemtesting::PeerUser),
            base::CVUserAction(base::CVUserAction::Typing, Clock::instance().serverNow()));
        typingHistory->updateActivityText(Clock::instance().serverNow());

        base::CVUser* longName = person(PeerUserLong, QStringLiteral("Maximilian Alexander"),
                                        QStringLiteral("Wolfeschlegelsteinhausen-Bergerdorff"));
        say(longName, 4, itemtesting::SelfId, QStringLiteral("Calling you"), pastDate(6));
        Row calling = dialogRow(longName);
        // The call values go into the row's own map, not into the registry, because RowModel
        // answers roles from that map alone. The other rows lack these roles and so show no call.
        calling.data.insert(DialogsRoles::CanJoinConferenceRole, true);
        calling.data.insert(DialogsRoles::CallDurationRole, 3723);

        base::CVUser* helper = bot(PeerBot, QStringLiteral("Helper"));
        // No message 9 is added in this scene, so the bot's row has a history with a top id but no
        // text from say() behind it.
        model()->history(helper->peerId(), true)->setTopMessage(9, 0);

        cvd::gui::CommonDelegate delegate(nullptr);
        Row hovered = dialogRow(typing);
        hovered.state = QStyle::State_MouseOver;
        return paintRows(delegate,
                         {dialogRow(alice), dialogRow(team), dialogRow(news), dialogRow(bob, true), hovered,
                          calling, dialogRow(helper)},
                         cvd::gui::px(360));
    }

    // Paints the sections of a search over everything: people, messages, businesses and bots.
    // Headers, results and the "more" row are all ordinary rows of one delegate, told apart only
    // by which section or header role is set.
    QImage overallSearch()
    {
        const qint32 date = pastDate(7);
        base::CVUser* found = person(PeerUserOnline, QStringLiteral("Carol"), QStringLiteral("Diaz"), false,
                                     QStringLiteral("carol"));
        base::HistoryMessage* hit = say(group->peer(), 30, itemtesting::PeerUser,
                                        QStringLiteral("The meeting moved to Friday"), date);
        // Kept in a member because its row holds only the address. Calling the method again
        // replaces the card and destroys the previous one, so no row from an earlier call may
        // still be in use.
        card = std::make_unique<base::CVBusinessCard>(found);
        card->setName(QStringLiteral("Diaz Plumbing"));
        card->setAddress(QStringLiteral("12 Harbour Street"));
        cvd::gui::CommonDelegate delegate(nullptr);
        // The messages header appears twice, with totals of 1 and 12, to have it painted for a
        // single hit and for several. The bots header comes last with no result under it.
        return paintRows(
            delegate,
            {Row{{DialogsRoles::PeopleHeaderRole, true}},
             Row{{DialogsRoles::PeopleSectionRole, true}, {DialogsRoles::PeerRole, pointer(found)}},
             Row{{DialogsRoles::PeopleSectionRole, true}, {DialogsRoles::MoreRole, true}},
             Row{{DialogsRoles::MessagesHeaderRole, true}, {DialogsRoles::MessagesTotalRole, 1}},
             Row{{DialogsRoles::MessagesSectionRole, true}, {DialogsRoles::MessageRole, pointer(hit)}},
             Row{{DialogsRoles::MessagesHeaderRole, true}, {DialogsRoles::MessagesTotalRole, 12}},
             Row{{DialogsRoles::BusinessesHeaderRole, true}},
             Row{{DialogsRoles::BusinessesSectionRole, true},
                 {DialogsRoles::BusinessCardRole, pointer(card.get())},
                 {DialogsRoles::BusinessCategoryRole, QStringLiteral("Plumbing")}},
             Row{{DialogsRoles::BotsHeaderRole, true}}},
            cvd::gui::px(360));
    }

    // Paints the same organizations as list rows and as grid tiles, the list on top. Each entry
    // below has a different state value, so all four of 0 to 3 are covered.
    QImage organizations()
    {
        for (const auto& [id, name, state] :
             std::vector<std::tuple<int, const char*, int>>{{1, "Registered Works", 3},
                                                            {2, "Open Guild", 1},
                                                            {3, "Invited Club", 2},
                                                            {4, "Closed Society", 0}}) {
            // The fixture keeps ownership and the rows get bare addresses. Growing the vector
            // moves only the unique_ptrs, not the organizations, so addresses taken earlier stay
            // valid.
            organizationsShown.push_back(std::make_unique<base::CVOrganization>(
                nullptr, id, QString::fromLatin1(name), QString(), QString(), QString(), true, nullptr,
                nullptr, nullptr, state));
        }
        // The first argument is a position in organizationsShown, not an organization id: org(0,
        // 100) is the one with id 1, "Registered Works", with 100 unread.
        auto org = [this](int i, int unread) {
            return Row{{ModelOrganizations::OrganizationRole, pointer(organizationsShown[size_t(i)].get())},
                       {ModelOrganizations::UnreadTotalRole, unread}};
        };
        // With 99 here and 100 on the first row, the unread totals lie on both sides of the step
        // from two digits to three; the rows with 0 cover the case of nothing unread.
        Row selected = org(1, 99);
        selected.state = QStyle::State_Selected;
        Row hovered = org(2, 0);
        hovered.state = QStyle::State_MouseOver;
        cvd::gui::OrganizationDelegate list(nullptr);
        const QImage rows = paintRows(
            list,
            {org(0, 100), selected, hovered, Row{{ModelOrganizations::SearchHeaderRole, true}}, org(3, 0)},
            cvd::gui::px(300));
        cvd::gui::OrganizationGridDelegate grid(nullptr);
        Row tileSelected = org(0, 100);
        tileSelected.state = QStyle::State_Selected;
        Row tileHovered = org(2, 7);
        tileHovered.state = QStyle::State_MouseOver;
        const QImage tiles = paintTiles(grid, {tileSelected, org(1, 0), tileHovered});
        // As wide as the wider part and as high as both together. The narrower part leaves a strip
        // on its right, which the white fill covers.
        QImage image(qMax(rows.width(), tiles.width()), rows.height() + tiles.height(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.drawImage(0, 0, rows);
        painter.drawImage(0, rows.height(), tiles);
        return image;
    }

    // Paints a search inside one chat: the chat's own row, a header with three hits, the hits and
    // a header with none. The query is repeated on each message row, since a delegate sees one
    // index at a time and has to find the word to mark from there.
    QImage chatSearch()
    {
        // The ids 60, 61 and 63 differ from those the other scenes use in this group, so scenes
        // run on one fixture do not reuse each other's messages.
        base::HistoryMessage* mine =
            say(group->peer(), 60, itemtesting::SelfId, QStringLiteral("I found the invoice"), pastDate(8));
        base::HistoryMessage* theirs = say(group->peer(), 61, itemtesting::PeerUser,
                                           QStringLiteral("Thanks, the invoice is paid"), pastDate(9));
        // The searched word stands near the end of a long sentence, so a preview cut off after the
        // start of the text would not contain the hit.
        base::HistoryMessage* farIn =
            say(group->peer(), 63, itemtesting::PeerUser,
                QStringLiteral("We went over the plans, the rooms and the guests again, and then the "
                               "invoice came"),
                pastDate(10));
        cvd::gui::MessagesSearchDelegate delegate(nullptr);
        return paintRows(
            delegate,
            {Row{{ModelPeerMessagesSearch::ChatRowRole, true},
                 {ModelPeerMessagesSearch::PeerRole, pointer(group->peer())}},
             Row{{ModelPeerMessagesSearch::HeaderRowRole, true}, {ModelPeerMessagesSearch::TotalHitsRole, 3}},
             Row{{ModelPeerMessagesSearch::MessageRole, pointer(mine)},
                 {ModelPeerMessagesSearch::QueryRole, QStringLiteral("invoice")}},
             Row{{ModelPeerMessagesSearch::MessageRole, pointer(theirs)},
                 {ModelPeerMessagesSearch::QueryRole, QStringLiteral("invoice")}},
             Row{{ModelPeerMessagesSearch::MessageRole, pointer(farIn)},
                 {ModelPeerMessagesSearch::QueryRole, QStringLiteral("invoice")}},
             Row{{ModelPeerMessagesSearch::HeaderRowRole, true},
                 {ModelPeerMessagesSearch::TotalHitsRole, 0}}},
            cvd::gui::px(360));
    }

    // Paints the three kinds of suggestion one above the other: a user by alias, a bot command and
    // the listed channels. The alias is made long on purpose so that it does not fit the row.
    QImage suggestions()
    {
        base::CVUser* carol = person(PeerUserOnline, QStringLiteral("Carol"), QStringLiteral("Diaz"), false,
                                     QStringLiteral("carol_the_very_long_user_name_that_is_cut"));
        base::CVUser* helper = bot(PeerBot, QStringLiteral("Helper"));
        base::CVChannel* news = conversations::channel(model(), 40, QStringLiteral("Company news"));
        base::CVChannel* open = conversations::channel(model(), 41, QStringLiteral("Open channel"));
        const int width = cvd::gui::px(300);
        cvd::gui::AliasDelegate alias(nullptr);
        // The role is given as a number here, not through a model's enum as in the other rows, so
        // it has to stay equal to the one AliasDelegate reads the user from.
        Row selectedAlias{{Qt::UserRole + 3, pointer(carol)}};
        selectedAlias.state = QStyle::State_Selected;
        const QImage aliases = paintRows(alias, {selectedAlias}, width);
        cvd::gui::BotCommandDelegate command(nullptr);
        Row hoveredCommand{
            {ModelBotCommands::BotRole, pointer(helper)},
            {ModelBotCommands::CommandRole, QStringLiteral("/start")},
            {ModelBotCommands::DescriptionRole, QStringLiteral("Starts a conversation with the bot")}};
        // Both flags at once, so this row shows how the delegate combines hovering with selection.
        hoveredCommand.state = QStyle::State_MouseOver | QStyle::State_Selected;
        const QImage commands = paintRows(command, {hoveredCommand}, width);
        cvd::gui::ListedChannelDelegate channel(nullptr);
        // The first channel is the current one. The second leaves CurrentRole out, which reads as
        // false.
        const QImage channels = paintRows(
            channel,
            {Row{{ModelListedChannels::ObjectRole, pointer(news)}, {ModelListedChannels::CurrentRole, true}},
             Row{{ModelListedChannels::ObjectRole, pointer(open)}}},
            width);
        // No fill is needed: the three parts share one width and their heights add up to the
        // image's, so drawing them covers every pixel.
        QImage image(width, aliases.height() + commands.height() + channels.height(), QImage::Format_RGB32);
        QPainter painter(&image);
        painter.drawImage(0, 0, aliases);
        painter.drawImage(0, aliases.height(), commands);
        painter.drawImage(0, aliases.height() + commands.height(), channels);
        return image;
    }

    // Stacks the images one under the other on white.
    static QImage stacked(const std::vector<QImage>& parts)
    {
        // The widest part sets the width and the heights add up. Parts of px(400), px(180) and
        // px(140) give an image px(400) wide, with white to the right of the narrower two. At
        // least one part is needed, as an empty list would give a null image.
        int width = 0;
        int height = 0;
        for (const QImage& part : parts) {
            width = qMax(width, part.width());
            height += part.height();
        }
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        int top = 0;
        for (const QImage& part : parts) {
            painter.drawImage(0, top, part);
            top += part.height();
        }
        return image;
    }

    // Paints meetings, scheduled and recent calls, call participants and message readers as
    // separate strips and stacks them. Each strip has its own width and background, which one
    // paintRows() call could not give.
    QImage meetingsAndCalls()
    {
        const qint64 start = QDateTime(QDate(2026, 3, 9), QTime(14, 30)).toSecsSinceEpoch();
        // The three flags choose what a meeting row offers; the texts and the start time are the
        // same for all. The trailing underscore keeps start_, which fills OwnRole, apart from the
        // captured start time.
        auto meeting = [start](bool join, bool start_, bool hasChat) {
            return Row{{BaseMeetingsModel::PendingRequestRole, join},
                       {BaseMeetingsModel::OwnRole, start_},
                       {BaseMeetingsModel::HasChatRole, hasChat},
                       {BaseMeetingsModel::StartRole, start},
                       {BaseMeetingsModel::HostRole, QStringLiteral("Host: Alice Brook")},
                       {BaseMeetingsModel::CountdownRole, QStringLiteral("in 5 minutes")}};
        };
        const int width = cvd::gui::px(400);
        cvd::gui::MeetingDelegate full(false, nullptr);
        Row hovered = meeting(false, true, false);
        hovered.state = QStyle::State_MouseOver;
        const QImage meetings =
            paintRows(full, {meeting(true, false, false), hovered, meeting(false, false, true)}, width);
        cvd::gui::MeetingDelegate compact(true, nullptr);
        const QImage upcoming = paintRows(compact, {meeting(true, false, false)}, width);

        base::CVPeerData* alice = user->peer();
        cvd::gui::ScheduledCallDelegate calls(nullptr);
        // One delegate handles rows of two models here: ScheduledCallRole marks the first two and
        // RecentCallRole the last two. Omitted roles give the plainer variants, such as the second
        // row without a pending request and the missed call without a peer.
        const QImage callRows =
            paintRows(calls,
                      {Row{{ModelScheduledCalls::ScheduledCallRole, true},
                           {ModelScheduledCalls::PendingRequestRole, true},
                           {ModelScheduledCalls::PeerRole, pointer(alice)},
                           {ModelScheduledCalls::TitleRole, QStringLiteral("Budget review")},
                           {ModelScheduledCalls::StartAtRole, start}},
                       Row{{ModelScheduledCalls::ScheduledCallRole, true},
                           {ModelScheduledCalls::PeerRole, pointer(group->peer())},
                           {ModelScheduledCalls::TitleRole, QStringLiteral("Weekly sync")},
                           {ModelScheduledCalls::StartAtRole, start}},
                       Row{{ModelRecentCalls::RecentCallRole, true},
                           {ModelRecentCalls::StartedRole, true},
                           {ModelRecentCalls::OutgoingRole, true},
                           {ModelRecentCalls::PeerRole, pointer(alice)},
                           {ModelRecentCalls::TitleRole, QStringLiteral("Outgoing call, 5 minutes")},
                           {ModelRecentCalls::CreatedAtRole, start}},
                       Row{{ModelRecentCalls::RecentCallRole, true},
                           {ModelRecentCalls::TitleRole, QStringLiteral("Missed call")},
                           {ModelRecentCalls::CreatedAtRole, start}}},
                      width);

        using Participants = ModelConferenceParticipants;
        cvd::gui::CallParticipantDelegate participants(nullptr);
        // Participant rows consist of flags and a pulse value only; no peer is attached to them.
        Row speaking{{Participants::SpeakingRole, true},
                     {Participants::PulseRole, 50},
                     {Participants::VideoSubscribedRole, true},
                     {Participants::CreatorRole, true},
                     {Participants::AudioMutedRole, true}};
        speaking.state = QStyle::State_MouseOver;
        // Painted on a dark background in place of paintRows()'s default white, as are the two
        // strips that follow.
        const QImage wide = paintRows(participants, {speaking, Row{{Participants::CameraVideoRole, true}}},
                                      width, QColor(40, 44, 52));
        // The same delegate and layout at less than half the width, to see how a row copes with
        // little room.
        const QImage narrow = paintRows(participants, {Row{{Participants::ScreenSharingRole, true}}},
                                        cvd::gui::px(180), QColor(40, 44, 52));
        // The switch stays with the delegate, so the wide and narrow strips have to be painted
        // before it. From here on the same object paints the tile layout.
        participants.setListLayout(false);
        const QImage tile = paintRows(participants, {Row{{Participants::CreatorRole, true}}},
                                      cvd::gui::px(140), QColor(40, 44, 52));

        cvd::gui::ReadByDelegate readers(nullptr);
        base::CVUser* online = person(PeerUserOnline, QStringLiteral("Carol"), QStringLiteral("Diaz"), true);
        // The second reader has a title but no user, so the delegate gets a null pointer for
        // UserRole and has only the text to go by.
        const QImage readRows =
            paintRows(readers,
                      {Row{{ModelMessageReadStatus::UserRole, pointer(online)},
                           {ModelMessageReadStatus::TitleRole, QStringLiteral("Carol Diaz read at 12:40")}},
                       Row{{ModelMessageReadStatus::TitleRole, QStringLiteral("Somebody")}}},
                      width);
        return stacked({meetings, upcoming, callRows, wide, narrow, tile, readRows});
    }

    // Paints the lists from which one entry is picked: countries, checkboxes, phone devices and
    // organization categories. The checkbox, device and category strips each pair a selected row
    // with one that is not selected.
    QImage choices()
    {
        const int width = cvd::gui::px(300);
        cvd::gui::CountryCodeDelegate countries(nullptr);
        auto country = [](const char* name, const char* code, const char* calling) {
            return Row{{CountriesModel::CountryNameRole, QString::fromLatin1(name)},
                       {CountriesModel::CountryCodeRole, QString::fromLatin1(code)},
                       {CountriesModel::CallingCodeRole, QString::fromLatin1(calling)}};
        };
        Row hoveredCountry = country("Germany", "de", "+49");
        hoveredCountry.state = QStyle::State_MouseOver;
        // The rows vary how the codes are written: "NO" with "47", "de" in lower case with a
        // leading plus in "+49", and "NOR", which has three letters where a country code has two.
        const QImage countryRows = paintRows(
            countries, {country("Norway", "NO", "47"), hoveredCountry, country("Nowhere", "NOR", "999")},
            width);
        cvd::gui::CheckboxDelegate checks(nullptr);
        Row checked{{Qt::DisplayRole, QStringLiteral("Ring on every device")}};
        // The tick is requested through the style state; the row carries no check state role.
        checked.state = QStyle::State_Selected;
        const QImage checkRows =
            paintRows(checks, {checked, Row{{Qt::DisplayRole, QStringLiteral("Silent")}}}, width);
        cvd::gui::PhoneDeviceDelegate devices(nullptr);
        Row device{{ModelPhoneDevices::DeviceNameRole, QStringLiteral("Headset microphone")}};
        device.state = QStyle::State_Selected;
        Row hoveredDevice{{ModelPhoneDevices::DeviceNameRole, QStringLiteral("Built-in microphone")}};
        hoveredDevice.state = QStyle::State_MouseOver;
        const QImage deviceRows = paintRows(devices, {device, hoveredDevice}, width);
        cvd::gui::OrgCategoryDelegate categories(nullptr);
        Row category{{ModelOrganizationCategories::NameRole, QStringLiteral("Healthcare")}};
        category.state = QStyle::State_Selected;
        Row hoveredCategory{{ModelOrganizationCategories::NameRole, QStringLiteral("Education")}};
        hoveredCategory.state = QStyle::State_MouseOver;
        const QImage categoryRows = paintRows(categories, {category, hoveredCategory}, width);
        return stacked({countryRows, checkRows, deviceRows, categoryRows});
    }

    // Ids of the users that the scenes create. Scenes share them, so 11 is Carol in each one that
    // uses it, though with a different alias or online state; within a single scene every id is
    // used for one user only.
    static constexpr qint32 PeerUserOnline = 11;
    static constexpr qint32 PeerUserOffline = 12;
    static constexpr qint32 PeerUserLong = 13;
    static constexpr qint32 PeerBot = 14;
    // Owns the card whose address overallSearch() puts into a row.
    std::unique_ptr<base::CVBusinessCard> card;
    // Owns the organizations that the rows and tiles of organizations() point at, in the order in
    // which they were added.
    std::vector<std::unique_ptr<base::CVOrganization>> organizationsShown;
};

} // namespace rowtesting
