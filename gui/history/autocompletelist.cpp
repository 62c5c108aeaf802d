/*
 * Completes the token typed in a watched text widget from one of two models, bot commands or chat
 * members, shown through a single filtering proxy. setPeer fills the model that suits the chat,
 * and setFilter picks the model, filters it, resizes the list and starts a timer that shows or
 * hides it. While there are rows, an event filter on the watched widget diverts the navigation
 * keys to the list. A choice is reported as the part of the text still to be typed.
 */
#include "gui/history/autocompletelist.h"

#include "base/objects/cvconversationpeer.h"
#include "base/objects/cvpeerdata.h"
#include "base/objects/cvuser.h"
#include "gui/delegates/aliasdelegate.h"
#include "gui/delegates/botcommanddelegate.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/listview.h"
#include "gui/widgets/scaledpx.h"
#include "models/modelbotcommands.h"
#include "models/modelconversationmembers.h"
#include "models/modelusers.h"

#include <QKeyEvent>
#include <QPainter>
#include <QSortFilterProxyModel>

namespace cvd::gui {

namespace {

constexpr int RowHeight = 40;
constexpr int ShownRows = 4;
constexpr int FadeMs = 100;

} // namespace

AutocompleteList::AutocompleteList(QWidget* watched, QWidget* parent)
    : CVAnimatedWidget(parent)
    , m_watched(watched)
    , m_proxy(new QSortFilterProxyModel(this))
    , m_commands(new ModelBotCommands(this))
    , m_commandDelegate(new BotCommandDelegate(this))
    , m_members(new ModelConversationMembers(nullptr, this))
    , m_aliasDelegate(new AliasDelegate(this))
    , m_list(new ListView(this, ListView::HandCursor | ListView::HoverSelects))
    , m_visibilityTimer(new QTimer(this))
{
    m_proxy->setDynamicSortFilter(true);
    m_proxy->setFilterCaseSensitivity(Qt::CaseSensitive);
    m_list->setModel(m_proxy);
    m_list->setAccessibleName(tr("Suggestions"));
    setFocusProxy(m_list);
    connect(m_list, &QAbstractItemView::clicked, this, &AutocompleteList::onListItemClicked);
    m_visibilityTimer->setObjectName(QStringLiteral("visibilityTimer"));
    m_visibilityTimer->setSingleShot(true);
    // Starting a running timer restarts it, so quick changes of the filter lead to one update 100
    // ms after the last of them.
    m_visibilityTimer->setInterval(100);
    connect(m_visibilityTimer, &QTimer::timeout, this, &AutocompleteList::updateVisibility);
    hide();
}

AutocompleteList::~AutocompleteList()
{
    // The watched widget may have been destroyed first; the QPointer is null then.
    if (m_watched != nullptr) {
        m_watched->removeEventFilter(this);
    }
}

void AutocompleteList::clearPeer()
{
    m_commands->setBot(nullptr);
    m_members->setPeer(nullptr);
}

void AutocompleteList::setPeer(base::CVPeerData* peer)
{
    // Both models are emptied first, so going from a bot to a group chat does not leave the bot's
    // commands behind.
    clearPeer();
    if (peer == nullptr) {
        return;
    }
    base::CVUser* user = peer->asUser();
    if (user != nullptr && user->isBot()) {
        m_commands->setBot(user);
    } else if (peer->isChat()) {
        m_members->setPeer(peer->asConversation());
    }
}

int AutocompleteList::sourceRole() const
{
    return m_type == Commands ? int(ModelBotCommands::CommandRole) : int(ModelUsers::AliasRole);
}

void AutocompleteList::setFilter(const QString& token, TextType type)
{
    const int before = m_proxy->rowCount();
    if (type != m_type) {
        // Set before the roles below, because sourceRole() reads m_type to choose between command
        // and alias.
        m_type = type;
        if (type == Commands || type == Members) {
            m_proxy->setSourceModel(type == Commands ? static_cast<QAbstractItemModel*>(m_commands)
                                                     : static_cast<QAbstractItemModel*>(m_members));
            m_proxy->setSortRole(sourceRole());
            m_proxy->setFilterRole(sourceRole());
            m_list->setItemDelegate(type == Commands ? static_cast<QAbstractItemDelegate*>(m_commandDelegate)
                                                     : static_cast<QAbstractItemDelegate*>(m_aliasDelegate));
        } else {
            m_proxy->setSourceModel(nullptr);
            m_list->setItemDelegate(nullptr);
        }
        m_proxy->sort(0, Qt::AscendingOrder);
    }
    m_filterText = token;
    m_proxy->setFilterFixedString(token);
    const int rows = m_proxy->rowCount();
    // m_filtering keeps the filter installed once while there are rows. With no rows it is
    // removed, and the arrow and Return keys go to the text widget as usual.
    if (m_watched != nullptr && rows > 0 && !m_filtering) {
        m_watched->installEventFilter(this);
        m_filtering = true;
    } else if (m_watched != nullptr && rows == 0 && m_filtering) {
        m_watched->removeEventFilter(this);
        m_filtering = false;
    }
    // The same number of rows keeps the height, and the visibility needs no update.
    if (rows == before) {
        return;
    }
    const int r = px(RowHeight);
    // Up to four rows fit exactly; more leave the fifth half visible. With px() at 1:1, three rows
    // give 3 × 40 + 1 = 121 and ten give 5 × 40 − 20 + 1 = 181. The extra pixel is the separator
    // line.
    const int wanted = (rows > ShownRows ? (ShownRows + 1) * r - r / 2 : rows * r) + px(1);
    if (wanted != height()) {
        resize(width(), wanted);
        emit heightChanged();
    }
    if (rows > 0) {
        m_list->setCurrentIndex(m_proxy->index(0, 0));
    }
    m_visibilityTimer->start();
}

bool AutocompleteList::isEmpty() const
{
    return m_proxy->rowCount() == 0;
}

void AutocompleteList::updateVisibility()
{
    if (isEmpty()) {
        cancelAnimation();
        hide();
        return;
    }
    // A list that is fading out still counts as visible, but it has to be brought back when rows
    // return.
    if (isVisible() && animationState() != FadingOut) {
        return;
    }
    raise();
    showAnimated(QPixmap(), FadeMs);
}

bool AutocompleteList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_watched || event->type() != QEvent::KeyPress || isEmpty()) {
        return CVAnimatedWidget::eventFilter(watched, event);
    }
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down: {
        // The list gets a copy of the key while the focus stays in the text widget. Returning true
        // keeps the original from also moving the text cursor.
        QKeyEvent copy(key->type(), key->key(), key->modifiers());
        QCoreApplication::sendEvent(m_list, &copy);
        return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_list->selectionModel() != nullptr && m_list->selectionModel()->hasSelection()) {
            onListItemClicked(m_list->currentIndex());
            return true;
        }
        // With nothing selected, Return goes on to the text widget.
        return false;
    default:
        return false;
    }
}

void AutocompleteList::onListItemClicked(const QModelIndex& index)
{
    if (m_type != Commands && m_type != Members) {
        return;
    }
    const QString text = index.data(sourceRole()).toString();
    // The token is already in the text, so its length is cut off: for "/sta" and the row "/start",
    // "rt" is reported.
    emit selected(text.mid(m_filterText.size()), m_type);
}

void AutocompleteList::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (paintAnimation(painter)) {
        return;
    }
    painter.fillRect(rect(), Qt::white);
    painter.fillRect(QRect(0, 0, width(), px(1)), guiStyle().color(ColorSlot::Separator).color());
}

void AutocompleteList::resizeEvent(QResizeEvent* event)
{
    CVAnimatedWidget::resizeEvent(event);
    // The top px(1) stays free for the separator that paintEvent draws.
    m_list->setGeometry(0, px(1), width(), height() - px(1));
}

} // namespace cvd::gui
