/*
 * Keeps one button and one link pattern per entry of a fixed table, in two lists that share the
 * table's order. A link is stored as a dynamic property on its button, and the presence of that
 * property is the only record that the network has a link. addLink() and clear() change the
 * properties and then call layoutButtons(), which shows, packs and resizes accordingly. A click
 * reads the property back and opens the link on the desktop.
 */
#include "gui/widgets/socialnetworkswidget.h"

#include "gui/style/guistyle.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/scaledpx.h"

#include <QDesktopServices>
#include <QUrl>

namespace cvd::gui {

namespace {

const char* const UrlProperty = "url";

struct Network
{
    const char* name;
    IconSlot iconSlot;
    const char* host;
    // The messengers' short links have no www prefix.
    bool wwwPrefix;
    // The path: digits only, or any text without blanks.
    bool digits;
};

// The order matters: it is the order in which patterns are tried, the left to right order of the
// buttons and the index that link() takes.
constexpr Network Networks[] = {
    {"Facebook", IconSlot::Facebook, "facebook.com", true, false},
    {"Instagram", IconSlot::Instagram, "instagram.com", true, false},
    {"WhatsApp", IconSlot::WhatsApp, "wa.me", false, true},
    {"Telegram", IconSlot::Telegram, "t.me", false, false},
    {"Twitter", IconSlot::Twitter, "twitter.com", true, false},
    {"LinkedIn", IconSlot::LinkedIn, "linkedin.com", true, false},
    {"YouTube", IconSlot::YouTube, "youtube.com", true, false},
};

// The host's dots are escaped, so a look-alike host never matches.
QRegularExpression linkPattern(const Network& network)
{
    // Only the start is anchored. Where digits are asked for, the path must begin with one, but
    // whatever follows the digits is not checked.
    const QString pattern = QStringLiteral("^https?://") +
                            (network.wwwPrefix ? QStringLiteral("(www\\.)?") : QString()) +
                            QRegularExpression::escape(QLatin1String(network.host)) +
                            (network.digits ? QStringLiteral("/([0-9]+)") : QStringLiteral("/([^\\s]+)"));
    return QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption);
}

int buttonSize()
{
    return px(40);
}

} // namespace

SocialNetworksWidget::SocialNetworksWidget(QWidget* parent)
    : CVWidget(parent)
{
    // Button and pattern are appended together, so one index serves both lists.
    for (const Network& network : Networks) {
        auto* button = new IconButton(this, guiStyle().iconOrEmpty(network.iconSlot), buttonSize(),
                                      StyleColor(Qt::transparent), IconButton::NoHoverHighlight,
                                      guiStyle().color(ColorSlot::Accent));
        button->setAccessibleName(QLatin1String(network.name));
        connect(button, SIGNAL(clicked()), this, SLOT(onButtonClicked()));
        m_buttons.append(button);
        m_patterns.append(linkPattern(network));
    }
    // No button has a link yet, so this hides them all.
    layoutButtons();
}

// A second link for the same network replaces the first. The text is matched as given, so leading
// blanks prevent a match.
void SocialNetworksWidget::addLink(const QString& url)
{
    for (int i = 0; i < m_patterns.size(); ++i) {
        if (m_patterns.at(i).match(url).hasMatch()) {
            m_buttons.at(i)->setProperty(UrlProperty, url);
            break;
        }
    }
    layoutButtons();
}

void SocialNetworksWidget::clear()
{
    for (IconButton* button : std::as_const(m_buttons)) {
        // Setting an invalid QVariant removes a dynamic property, which is what makes the
        // isValid() tests elsewhere fail for this button.
        button->setProperty(UrlProperty, QVariant());
    }
    layoutButtons();
}

QString SocialNetworksWidget::link(int entry) const
{
    return entry >= 0 && entry < m_buttons.size() ? m_buttons.at(entry)->property(UrlProperty).toString()
                                                  : QString();
}

int SocialNetworksWidget::linkCount() const
{
    int n = 0;
    for (const IconButton* button : m_buttons) {
        n += button->property(UrlProperty).isValid() ? 1 : 0;
    }
    return n;
}

bool SocialNetworksWidget::isEmpty() const
{
    return linkCount() == 0;
}

QSize SocialNetworksWidget::sizeHint() const
{
    // Only buttons with a link count: with three links and a button size of 40 this is 120 by 40,
    // and without links the width is 0.
    return QSize(linkCount() * buttonSize(), buttonSize());
}

// Buttons without a link take no space, so the visible ones close up from the left in table order.
void SocialNetworksWidget::layoutButtons()
{
    int x = 0;
    for (IconButton* button : std::as_const(m_buttons)) {
        if (!button->property(UrlProperty).isValid()) {
            button->hide();
            continue;
        }
        button->move(x, 0);
        button->show();
        x += buttonSize();
    }
    // Takes its size from sizeHint(), so it must follow every change to the links.
    adjustSize();
}

void SocialNetworksWidget::onButtonClicked()
{
    auto* button = qobject_cast<IconButton*>(sender());
    // sender() is null when this public slot is called directly rather than through a signal.
    if (button == nullptr) {
        return;
    }
    const QString url = button->property(UrlProperty).toString();
    if (!url.isEmpty()) {
        QDesktopServices::openUrl(QUrl(url));
    }
}

} // namespace cvd::gui
