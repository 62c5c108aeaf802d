/*
 * Builds the header strip of a searchable page, places its widgets and turns their signals into
 * hooks a derived page can override. The page's actions gather in one list, which the actions
 * button opens as a menu. Visibility and geometry are handled apart: a passcode change updates
 * both, while adding or clearing actions just shows or hides the button until the next relayout().
 */
#include "gui/screens/pages/mainscreenpagewithsearch.h"

#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/searchfield.h"

namespace cvd::gui {

namespace {

// The button comes back hidden, because its condition (a passcode, or a first action) is checked
// later. The icon is dereferenced at once, so the style must have a pixmap for the slot.
IconButton* headerButton(QWidget* parent, IconSlot slot, const QString& name)
{
    const StylePixmap* icon = guiStyle().icon(slot);
    auto* button = new IconButton(parent, *icon, icon->height(), StyleColor(Qt::transparent),
                                  IconButton::LightenOnHover, StyleColor(Qt::transparent));
    button->setAccessibleName(name);
    button->setCursor(Qt::PointingHandCursor);
    button->hide();
    return button;
}

} // namespace

MainScreenPageWithSearch::MainScreenPageWithSearch(MainScreen* screen, base::Context* context)
    : MainScreenPage(screen, context)
    , m_searchField(new SearchField(this, guiStyle().icon(IconSlot::Search), Qt::black,
                                    guiStyle().color(ColorSlot::InputPlaceholder).color(),
                                    guiStyle().color(ColorSlot::InputFrame).color()))
    , m_actionsButton(headerButton(this, IconSlot::ActionsButton, tr("Actions")))
    , m_lockButton(headerButton(this, IconSlot::LockButton, tr("Lock")))
{
    setFocusProxy(m_searchField);
    // The hooks are virtual and run when a signal comes, so a derived page's override is reached
    // although the connection is made in this base constructor.
    connect(m_searchField, &SearchField::queryChanged, this,
            [this](const QString& query) { onSearchTextChanged(query); });
    connect(m_searchField, &SearchField::clearClicked, this, [this] { onSearchCleared(); });
    connect(m_searchField, &SearchField::firstFocus, this, [this] { onSearchFocused(); });
    connect(m_actionsButton, &AbstractButton::clicked, this,
            [this] { popupPageActions(m_actions, ActionsMenuWidth, m_actionsButton); });
    connect(m_lockButton, &AbstractButton::clicked, this, [] { UiFacade::instance()->lock(); });
    connect(UiFacade::instance(), &UiFacade::passcodeChanged, this,
            &MainScreenPageWithSearch::onPasscodeChanged);
}

void MainScreenPageWithSearch::initialize()
{
    m_lockButton->setVisible(UiFacade::instance()->hasPasscode());
}

void MainScreenPageWithSearch::onPasscodeChanged()
{
    m_lockButton->setVisible(UiFacade::instance()->hasPasscode());
    layoutHeader();
    layoutContent();
}

void MainScreenPageWithSearch::relayout()
{
    layoutHeader();
    layoutContent();
}

// Works inwards from the right edge: x is where the next button ends, reserved is the width taken
// from the search field. At scale 1 with a width of 400 and two 30 wide buttons, the lock button
// lands at 360 and the actions button at 325; reserved is 70, so the field spans 10 to 320.
void MainScreenPageWithSearch::layoutHeader()
{
    const QRect header = headerRect();
    const QRect field = header.adjusted(px(10), px(10), -px(10), -px(10));
    int x = width() - px(10);
    int reserved = 0;
    // Asks for the passcode itself, since isVisible() of the button is false while the page is off
    // screen.
    if (UiFacade::instance()->hasPasscode()) {
        m_lockButton->move(x - m_lockButton->width(), (header.height() - m_lockButton->height()) / 2);
        reserved = m_lockButton->width() + px(5);
        x -= px(5) + m_lockButton->width();
    }
    if (!m_actions.isEmpty()) {
        m_actionsButton->move(x - m_actionsButton->width(),
                              (header.height() - m_actionsButton->height()) / 2);
        reserved += px(5) + m_actionsButton->width();
    }
    m_searchField->setGeometry(field.adjusted(0, 0, -reserved, 0));
}

QRect MainScreenPageWithSearch::headerRect() const
{
    return QRect(0, 0, width(), px(HeaderHeight));
}

// Follows the virtual headerRect(), so a page with another header height moves its content along.
QRect MainScreenPageWithSearch::contentRect() const
{
    return rect().adjusted(0, headerRect().height(), 0, 0);
}

// Does not lay out the header: once the page has been laid out, relayout() must follow to make
// room for the button.
void MainScreenPageWithSearch::addAction(const QString& text, const StylePixmap& icon,
                                         std::function<void()> callback)
{
    m_actions.append({text, icon, std::move(callback)});
    m_actionsButton->show();
}

void MainScreenPageWithSearch::clearActions()
{
    m_actions.clear();
    m_actionsButton->hide();
}

QString MainScreenPageWithSearch::searchText() const
{
    return m_searchField->text();
}

void MainScreenPageWithSearch::clearSearch()
{
    m_searchField->input()->clear();
}

void MainScreenPageWithSearch::setSearchPlaceholder(const QString& text)
{
    m_searchField->setTitle(text);
}

void MainScreenPageWithSearch::setSearchEnabled(bool enabled)
{
    m_searchField->setEnabled(enabled);
}

void MainScreenPageWithSearch::setSearchVisible(bool visible)
{
    m_searchField->setVisible(visible);
}

void MainScreenPageWithSearch::setClearButtonAlwaysVisible(bool always)
{
    m_searchField->setClearAlwaysVisible(always);
}

} // namespace cvd::gui
