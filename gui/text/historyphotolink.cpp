/*
 * Finds the item's first photo and previews, loads, cancels or saves it, depending on its state.
 * The gallery link shares clickPhoto, so both kinds of photo follow the same order of checks.
 */
#include "gui/text/historyphotolink.h"

#include "base/context/context.h"
#include "base/history/historymessage.h"
#include "base/objects/abstractphoto.h"
#include "base/objects/cvphotomedia.h"
#include "base/objects/downloadname.h"
#include "core/appsettings.h"
#include "core/globalconfig.h"
#include "gui/screens/uifacade.h"
#include "gui/text/photoitem.h"

namespace cvd::base {

void HistoryPhotoLink::onClick()
{
    if (CVPhotoMedia* photo = this->photo()) {
        clickPhoto(m_item, photo, -1);
    }
}

bool HistoryPhotoLink::equals(const Link* other) const
{
    const auto* link = dynamic_cast<const HistoryPhotoLink*>(other);
    return link != nullptr && m_item != nullptr && link->m_item == m_item;
}

CVPhotoMedia* HistoryPhotoLink::photo() const
{
    if (m_item == nullptr) {
        return nullptr;
    }
    const QList<CVPhotoMedia*> photos = m_item->photos();
    return photos.isEmpty() ? nullptr : photos.constFirst();
}

void HistoryPhotoLink::saveAs() const
{
    CVPhotoMedia* photo = this->photo();
    if (photo == nullptr) {
        return;
    }
    // The caption "trip.final.jpg" proposes "trip". An empty caption still splits into one empty
    // part, so constFirst is valid; an empty base is passed on without going through
    // safeDownloadName.
    const QString base = photo->caption().split(QLatin1Char('.')).constFirst();
    photo->context()->savePhoto(photo->largestPhoto(false), base.isEmpty() ? base : safeDownloadName(base));
}

void HistoryPhotoLink::clickPhoto(PhotoItem* item, CVPhotoMedia* photo, int galleryIndex)
{
    const auto preview = [&] {
        gui::UiFacade::instance()->showMediaPreview(base::SharedMediaType::Photos, photo, item->parent(),
                                                    galleryIndex);
    };
    // Comes before the download setting, so a click during an upload cancels it and never opens
    // the preview.
    if (photo->isUploading()) {
        photo->cancelUpload();
        return;
    }
    if (config::appSettings().autoPhotoDownload()) {
        preview();
        return;
    }
    const QSharedPointer<AbstractPhoto> size = photo->largestPhoto(false);
    if (size.isNull()) {
        return;
    }
    if (size->isLoaded()) {
        preview();
        return;
    }
    if (size->isLoading()) {
        size->cancel();
    } else {
        size->load(false, QString());
    }
    // Reached only after a load was started or cancelled, the two outcomes that change what the
    // item shows about loading.
    item->requestUpdate();
}

} // namespace cvd::base
