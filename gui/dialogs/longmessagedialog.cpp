/*
 * Shows the text of a document in a label and keeps it in step with the download. The dialog
 * stores the document's id and looks the object up in the context's model at each use, so a
 * document that has gone yields null and not a stale pointer. Showing the dialog starts the
 * download if needed, the load callbacks refresh the label, and the menu actions look the document
 * up anew when they run.
 */
#include "gui/dialogs/longmessagedialog.h"

#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/objects/cvdocumentmedia.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/text/historydocumentlink.h"
#include "gui/widgets/contextmenu.h"
#include "gui/widgets/contextmenuaction.h"
#include "gui/widgets/label.h"
#include "gui/widgets/scaledpx.h"

#include <QClipboard>
#include <QGuiApplication>

namespace cvd::gui {

namespace {

constexpr int LabelMargin = 8;

} // namespace

// A null document is accepted: it gives a null context and the id 0, for which document() returns
// null.
LongMessageDialog::LongMessageDialog(base::CVDocumentMedia* document, const QString& senderName)
    : ContextDialog(document != nullptr ? document->context() : nullptr,
                    tr("Message from %0").replace(QLatin1String("%0"), senderName), QString(), QString(),
                    guiStyle().dialogStyle(DialogKind::LongMessage))
    , m_documentId(document != nullptr ? document->id() : 0)
    , m_label(new Label(nullptr, tr("Loading.."), StyleFont(px(13), 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                        dialogStyle().width - px(LabelMargin)))
{
    setAccessibleName(title());
    m_label->setColors(guiStyle().color(ColorSlot::DarkGreyText), guiStyle().color(ColorSlot::DarkGreyText));
    m_label->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_label, &QWidget::customContextMenuRequested, this, &LongMessageDialog::showContextMenu);
    setContent(m_label);
}

base::CVDocumentMedia* LongMessageDialog::document() const
{
    return context() != nullptr && m_documentId != 0 ? context()->model()->document(m_documentId) : nullptr;
}

void LongMessageDialog::onShown()
{
    base::CVDocumentMedia* doc = document();
    if (doc != nullptr && !doc->isDownloaded()) {
        // Where a click on a document puts it; the text is read from the file recorded for it.
        doc->download(QString());
    }
    // Needed even when the file is already there, since no load callback would then bring the
    // text.
    refreshText();
}

void LongMessageDialog::layoutContent()
{
    m_label->setMaxWidth(width() - px(LabelMargin));
}

void LongMessageDialog::onFileMediaLoaded(base::CVFileMedia* media)
{
    // Reports about other files are passed over. The null test matters because document() is null
    // once the document has gone, and two nulls would compare equal.
    if (media != nullptr && media == document()) {
        refreshText();
    }
}

void LongMessageDialog::onFileMediaLoadFailed(base::CVFileMedia* media)
{
    if (media != nullptr && media == document()) {
        refreshText();
    }
}

void LongMessageDialog::refreshText()
{
    const base::CVDocumentMedia* doc = document();
    QString text;
    // The first state that fits wins, so a downloaded file shows its text whatever else is
    // reported. Without a document, or in none of these states, the label is emptied.
    if (doc != nullptr && doc->isDownloaded()) {
        text = QString::fromUtf8(doc->localData());
    } else if (doc != nullptr && doc->isFailed()) {
        text = tr("Failed to load document");
    } else if (doc != nullptr && doc->isDownloading()) {
        text = tr("Loading...");
    }
    // The text is the sender's: shown as it is, never read as markup.
    m_label->setText(text);
    // The new text can need a different height than the old one.
    relayout();
}

void LongMessageDialog::showContextMenu(const QPoint& pos)
{
    const base::CVDocumentMedia* doc = document();
    // Both actions need the document, so without its file no menu opens.
    if (doc == nullptr || !doc->isDownloaded()) {
        return;
    }
    auto* menu = new ContextMenu(px(185), StyleColor(Qt::white), StyleColor(Qt::black),
                                 StyleFont(px(13), 0, 0), false);
    // Queued, so the slot runs later from the event loop and not inside the signal of the menu's
    // action.
    connect(menu->addAction(tr("Copy Text")), &QAction::toggled, this, &LongMessageDialog::copyText,
            Qt::QueuedConnection);
    connect(menu->addAction(tr("Save As..")), &QAction::toggled, this, &LongMessageDialog::saveAs,
            Qt::QueuedConnection);
    ContextMenu::popup(menu, m_label->mapToGlobal(pos));
}

void LongMessageDialog::copyText()
{
    const base::CVDocumentMedia* doc = document();
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Tested again, because the document may have gone between opening the menu and this queued
    // call.
    if (doc == nullptr || !doc->isDownloaded() || clipboard == nullptr) {
        return;
    }
    clipboard->setText(QString::fromUtf8(doc->localData()));
    UiFacade::instance()->showMessage(tr("Text copied to clipboard."), QString());
}

void LongMessageDialog::saveAs()
{
    if (base::CVDocumentMedia* doc = document()) {
        base::HistoryDocumentLink::saveDocumentAs(doc, QStringLiteral("document.txt"));
    }
}

} // namespace cvd::gui
