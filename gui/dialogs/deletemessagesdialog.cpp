/*
 * Asks before messages are deleted and reports the answer by signal; it deletes nothing itself.
 * The constructor settles on one of three forms: a checkbox to delete for others too, a note that
 * the deletion is only for the user, or the bare question. Height, layout and painting follow that
 * choice. The checkbox needs allowForEveryone and the note needs its opposite, so the two never
 * share their place below the question.
 */
#include "gui/dialogs/deletemessagesdialog.h"

#include "base/objects/cvpeerdata.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/checkbox.h"
#include "gui/widgets/dialogholder.h"
#include "gui/widgets/scaledpx.h"

#include <QKeyEvent>
#include <QPainter>

namespace cvd::gui {

namespace {

RichTextOptions textOptions()
{
    RichTextOptions options;
    options.flags = RichTextOptions::Multiline;
    options.direction = 2;
    return options;
}

} // namespace

// A null peer is treated as an ordinary chat and gets the checkbox or the note; a bookmarks peer
// gets neither. Only a count of exactly 1 uses the singular, so 3 asks about "3 messages".
DeleteMessagesDialog::DeleteMessagesDialog(base::CVPeerData* peer, bool allowForEveryone, int count)
    : Dialog(tr("Delete"), tr("Cancel"), guiStyle().dialogStyle(DialogKind::MessageBox))
    , m_text(guiStyle().font(FontSlot::MessageBoxText),
             count == 1 ? tr("Do you want to delete this message?")
                        : tr("Do you want to delete %1 messages?").arg(count),
             textOptions())
    , m_note(guiStyle().font(FontSlot::MessageBoxText),
             count == 1 ? tr("This will delete it just for you.") : tr("This will delete them just for you."),
             textOptions())
    , m_showsNote(!allowForEveryone && (peer == nullptr || !peer->isBookmarks()))
{
    // The question is painted and is no widget of its own, so assistive tools learn it from the
    // dialog's name.
    setAccessibleName(m_text.text());
    if (allowForEveryone && (peer == nullptr || !peer->isBookmarks())) {
        const QString label = peer != nullptr && peer->isUser() ? tr("Delete for %1").arg(peer->displayName())
                                                                : tr("Delete for everyone");
        m_forEveryone = new Checkbox(this, label, guiStyle().font(FontSlot::MessageBoxText), px(16));
        // The checkbox holds the focus and would get the Enter key itself; the filter turns that
        // key into accepting the dialog.
        m_forEveryone->installEventFilter(this);
        setFocusProxy(m_forEveryone);
    }
}

bool DeleteMessagesDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_forEveryone && event->type() == QEvent::KeyPress && holder() != nullptr) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            holder()->accept();
            // The key press is used up here, so the checkbox does not see it as well. Other keys,
            // such as Space, go on to it as usual.
            return true;
        }
    }
    return Dialog::eventFilter(watched, event);
}

bool DeleteMessagesDialog::apply()
{
    // Deleting for others needs a checkbox that exists and is ticked. In the remaining cases the
    // messages are only hidden for the user.
    if (m_forEveryone != nullptr && m_forEveryone->isChecked()) {
        emit deleteSelected();
    } else {
        emit hideSelected();
    }
    return true;
}

int DeleteMessagesDialog::contentHeight() const
{
    // The text wraps, so its height depends on the width. A question 40 high with a checkbox of 20
    // needs 40 + 16 + 20 = 76, unscaled.
    const int text = m_text.heightForWidth(contentWidth());
    if (m_forEveryone != nullptr) {
        return text + px(16) + m_forEveryone->sizeHint().height();
    }
    return m_showsNote ? text + px(16) + m_note.heightForWidth(contentWidth()) : text;
}

void DeleteMessagesDialog::layoutContent()
{
    if (m_forEveryone != nullptr) {
        const QSize size = m_forEveryone->sizeHint();
        // Measured with the same width that paintContent() uses, or the checkbox could overlap a
        // wrapped question.
        m_forEveryone->setGeometry(0, m_text.heightForWidth(width()) + px(16), width(), size.height());
    }
}

void DeleteMessagesDialog::paintContent(QPainter& painter)
{
    painter.setPen(guiStyle().color(ColorSlot::DialogText).pen());
    m_text.paint(painter, 0, 0, width(), Qt::AlignLeft);
    if (m_showsNote) {
        m_note.paint(painter, 0, m_text.heightForWidth(width()) + px(16), width(), Qt::AlignLeft);
    }
}

} // namespace cvd::gui
