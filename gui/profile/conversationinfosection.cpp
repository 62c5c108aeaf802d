/*
 * Builds the caption and value rows shared by the conversation info sections and supplies the link
 * text and the rights check for them. Rows are stored as callbacks, so their content is evaluated
 * when InfoSection::updateItems runs and not when they are added.
 */
#include "gui/profile/conversationinfosection.h"

#include "base/objects/cvconversationpeer.h"
#include "base/objects/peerlinks.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/label.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/textbutton.h"

namespace cvd::gui {

ConversationInfoSection::ConversationInfoSection(const QString& title, QWidget* parent)
    : InfoSection(title, px(25), px(25), parent)
{}

TextButton* ConversationInfoSection::addRow(const QString& caption, std::function<QString()> text,
                                            std::function<void()> onClick, std::function<bool()> isClickable)
{
    const StyleFont font(px(14), 0, 0);
    InfoItem item;
    item.caption = new Label(this, caption, font);
    // The value starts empty and so counts as hidden until updateItems fills it from the text
    // callback.
    item.value = new TextButton(this, QString(), TextButton::Link, guiStyle().color(ColorSlot::Accent),
                                guiStyle().color(ColorSlot::InfoValue), font);
    item.text = std::move(text);
    item.onClick = std::move(onClick);
    item.isClickable = std::move(isClickable);
    addItem(item, guiStyle().color(ColorSlot::SecondaryText), guiStyle().color(ColorSlot::InfoValue));
    return item.value;
}

QString ConversationInfoSection::publicLinkText(const base::CVConversationPeer* conversation)
{
    if (conversation == nullptr || !conversation->isPublic()) {
        return QString();
    }
    const QString alias = conversation->alias();
    if (alias.isEmpty()) {
        // This placeholder keeps the row visible, whereas the empty string returned above makes
        // InfoSection hide it.
        return tr("not set");
    }
    return base::makePeerLink(quint32(conversation->organizationId()), alias);
}

bool ConversationInfoSection::isAdminOrCreator(const base::CVConversationPeer* conversation)
{
    // Role 2 passes, while 1 and 0 do not; a null conversation gives no rights.
    return conversation != nullptr && conversation->role() > 1;
}

} // namespace cvd::gui
