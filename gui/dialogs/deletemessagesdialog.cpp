#include "gui/dialogs/deletemessagesdialog.h"

#include "base/objects/cvpeerdata.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/checkbox.h"

#include <QPainter>

namespace cvd::gui {

namespace {

constexpr int TextFont = 19;
constexpr int TextColor = 14;

RichTextOptions textOptions()
{
    RichTextOptions options;
    options.flags = RichTextOptions::Multiline;
    options.direction = 2;
    return options;
}

} // namespace

DeleteMessagesDialog::DeleteMessagesDialog(base::CVPeerData* peer, bool allowForEveryone, int count)
    : Dialog(tr("Delete"), tr("DELETE"), tr("CANCEL"), guiStyle().dialogStyle(DialogKind::MessageBox))
    , m_text(guiStyle().font(TextFont),
             count == 1 ? tr("Do you want to delete this message?")
                        : tr("Do you want to delete %1 messages?").arg(count),
             textOptions())
{
    if (allowForEveryone) {
        const QString label = peer != nullptr && peer->isUser()
                                  ? tr("Also delete for %1").arg(peer->displayName())
                                  : tr("Delete for everyone");
        m_forEveryone = new Checkbox(this, label, guiStyle().font(TextFont), 0);
    }
}

bool DeleteMessagesDialog::apply()
{
    if (m_forEveryone != nullptr && m_forEveryone->isChecked()) {
        emit deleteSelected();
    } else {
        emit hideSelected();
    }
    return true;
}

int DeleteMessagesDialog::contentHeight() const
{
    const int text = m_text.heightForWidth(contentWidth());
    return m_forEveryone == nullptr ? text
                                    : text + dialogStyle().spacingLarge + m_forEveryone->sizeHint().height();
}

void DeleteMessagesDialog::layoutContent()
{
    if (m_forEveryone != nullptr) {
        const QSize size = m_forEveryone->sizeHint();
        m_forEveryone->setGeometry(0, m_text.heightForWidth(width()) + dialogStyle().spacingLarge, width(),
                                   size.height());
    }
}

void DeleteMessagesDialog::paintContent(QPainter& painter)
{
    painter.setPen(guiStyle().color(TextColor).pen());
    m_text.paint(painter, 0, 0, width(), Qt::AlignCenter);
}

} // namespace cvd::gui
