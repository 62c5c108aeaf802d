/*
 * Asks how a batch of prepared uploads is to be sent, then sends it. The menu is filled when the
 * dialog shows, since its entries depend on what the uploads are. The chosen entry's id comes back
 * to onTypeSelected(), which turns it into a document kind, sets that on the uploads and passes
 * them to the context before it closes the dialog. The uploads are shared pointers, so the kind
 * changes on the very objects the caller holds.
 */
#include "gui/dialogs/attachmenttypesdialog.h"

#include "base/context/context.h"
#include "base/files/filereader.h"
#include "core/globalconfig.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/label.h"
#include "gui/widgets/menutoolbox.h"
#include "gui/widgets/scaledpx.h"

namespace cvd::gui {

namespace {

// The document kind each type gives an upload; Photos leaves it as prepared.
int documentKind(int type)
{
    // The numbers do not follow the order of the enum: Kpi is 4 and gives 3, Report is 5 and gives
    // 2. The kind therefore can't be computed from the type by subtraction. The -1 tells the
    // caller to leave the upload alone.
    switch (type) {
    case AttachmentTypesDialog::Files:
        return net::FileReader::PlainFileType;
    case AttachmentTypesDialog::MeetingMinutes:
        return 0;
    case AttachmentTypesDialog::MeetingPresentation:
        return 1;
    case AttachmentTypesDialog::Kpi:
        return 3;
    case AttachmentTypesDialog::Report:
        return 2;
    default:
        return -1;
    }
}

} // namespace

AttachmentTypesDialog::AttachmentTypesDialog(base::Context* context, const base::PeerId& peer,
                                             const QList<QSharedPointer<net::FileReader>>& uploads)
    : ContextDialog(context, QString(), QString(), QString(), makeDialogStyle(guiStyle(), 0, 0, 0, 0))
    , m_peer(peer)
    , m_uploads(uploads)
    , m_caption(new Label(this, QStringLiteral("Move to:"), StyleFont(px(15), 0, 0),
                          Qt::AlignLeft | Qt::AlignVCenter))
    , m_menu(new MenuToolBox(this, QSize(px(300), px(50))))
{
    // The menu is part of the dialog, not a pop-up of its own.
    m_menu->setShadowEnabled(false);
    m_menu->setHideOnLeave(false);
    m_menu->setAccessibleName(m_caption->text());
    connect(m_menu, &MenuToolBox::itemSelected, this, &AttachmentTypesDialog::onTypeSelected);
}

void AttachmentTypesDialog::onShown()
{
    // A single upload that is not a photo takes the Photos entry away and changes the title to
    // files. For an empty list all_of is true.
    const bool images = std::all_of(m_uploads.cbegin(), m_uploads.cend(), [](const auto& upload) {
        return upload->kind() == net::FileReader::Photo;
    });
    const int iconBox = px(32);
    if (images) {
        m_menu->addItem(Photos, tr("Photos"), guiStyle().iconOrEmpty(IconSlot::AttachImage), iconBox);
    }
    m_menu->addItem(Files, tr("Files"), guiStyle().iconOrEmpty(IconSlot::AttachFile), iconBox);
    // The four meeting kinds are offered only where the configuration has the feature; Files is
    // there in either case.
    if (config::hasFeature(config::Feature::MeetingDocuments)) {
        m_menu->addItem(MeetingMinutes, tr("Meetings Minutes"),
                        guiStyle().iconOrEmpty(IconSlot::AttachMinutes), iconBox);
        m_menu->addItem(MeetingPresentation, tr("Meeting Presentation"),
                        guiStyle().iconOrEmpty(IconSlot::AttachPresentation), iconBox);
        m_menu->addItem(Kpi, tr("KPI"), guiStyle().iconOrEmpty(IconSlot::AttachKpi), iconBox);
        m_menu->addItem(Report, tr("Report"), guiStyle().iconOrEmpty(IconSlot::AttachReport), iconBox);
    }
    const QString count = QString::number(m_uploads.size());
    if (images) {
        // Three photos give "3 images selected"; the number is put in only from two upwards.
        setTitle(m_uploads.size() < 2 ? tr("1 image selected")
                                      : tr("%0 images selected").replace(QLatin1String("%0"), count));
    } else {
        setTitle(m_uploads.size() < 2 ? tr("1 file selected")
                                      : tr("%0 files selected").replace(QLatin1String("%0"), count));
    }
}

void AttachmentTypesDialog::onTypeSelected(int type)
{
    // Without a context the uploads still get their kind but are not sent, and the dialog closes
    // all the same.
    base::Context* owner = context();
    const int kind = documentKind(type);
    for (const auto& upload : std::as_const(m_uploads)) {
        // The kind has to be set before the upload is handed over below. Choosing Kpi sets 3;
        // Photos gives -1 and skips the call.
        if (kind >= 0) {
            upload->setDocumentType(kind);
        }
        if (owner != nullptr) {
            owner->sendUpload(m_peer, upload);
        }
    }
    finish();
}

int AttachmentTypesDialog::contentWidth() const
{
    // The wider of the two wins; the caption counts with a margin of 16 on both sides.
    return qMax(m_menu->contentWidth(), m_caption->sizeHint().width() + 2 * px(16));
}

int AttachmentTypesDialog::contentHeight() const
{
    // Must agree with layoutContent(). Unscaled, with a caption 20 high and a menu of 100 the sum
    // is 168: the menu starts at 24 + 20 + 8 = 52, ends at 152 and leaves 16 below.
    return m_caption->sizeHint().height() + m_menu->contentHeight() + px(16) + px(8) + px(24);
}

void AttachmentTypesDialog::layoutContent()
{
    const QSize caption = m_caption->sizeHint();
    m_caption->setGeometry(px(16), px(24), caption.width(), caption.height());
    m_menu->setGeometry(0, px(24) + caption.height() + px(8), width(), m_menu->contentHeight());
}

} // namespace cvd::gui
