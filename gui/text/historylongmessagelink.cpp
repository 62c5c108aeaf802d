/*
 * Opens a long message in a dialog and saves it through the document link's shared save step.
 * After detach the item is null, and clicking and saving do nothing.
 */
#include "gui/text/historylongmessagelink.h"

#include "gui/dialogs/longmessagedialog.h"
#include "gui/screens/uifacade.h"
#include "gui/text/documentitem.h"
#include "gui/text/historydocumentlink.h"

namespace cvd::base {

bool HistoryLongMessageLink::equals(const Link* other) const
{
    const auto* link = dynamic_cast<const HistoryLongMessageLink*>(other);
    // Two detached links are not equal.
    return link != nullptr && m_item != nullptr && link->m_item == m_item;
}

void HistoryLongMessageLink::onClick()
{
    if (m_item == nullptr || m_item->document() == nullptr) {
        return;
    }
    // Built from the document and the sender's name, which may be empty.
    gui::UiFacade::instance()->showDialog(
        new gui::LongMessageDialog(m_item->document(), m_item->senderName()), gui::OutsideClick::Closes,
        gui::OtherDialogs::Kept);
}

CVDocumentMedia* HistoryLongMessageLink::document() const
{
    return m_item != nullptr ? m_item->document() : nullptr;
}

void HistoryLongMessageLink::saveAs() const
{
    if (CVDocumentMedia* document = this->document()) {
        // A fixed name is proposed here instead of the document's own; its extension also selects
        // the dialog's filter.
        HistoryDocumentLink::saveDocumentAs(document, QStringLiteral("document.txt"));
    }
}

} // namespace cvd::base
