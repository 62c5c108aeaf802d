/*
 * Keeps a link preview in step with the schema object the server sends and turns it back into
 * schema form. updateFromTL picks one of four states from the page's concrete type and fills the
 * texts to match; toTLMessageMedia picks the constructor from that state. Loading is left to the
 * webpages manager, which is addressed by the preview's id.
 */
#include "base/objects/cvwebpagemedia.h"

#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/context/webpagesmanager.h"
#include "base/objects/cvphotomedia.h"
#include "tl/generated/opengraph.h"
#include "tl/generated/tl.h"

namespace cvd::base {

CVWebpageMedia::CVWebpageMedia(const tl::opengraph::TLWebPage& page, ContextModel* model)
    : CVMediaData(model)
{
    updateFromTL(page);
}

void CVWebpageMedia::updateFromTL(const tl::opengraph::TLWebPage& page)
{
    // The id is taken from the base type, so it is set for each kind of page, and later download
    // and isDownloading look the page up by it.
    setId(page.id.value);
    if (const auto* loaded = dynamic_cast<const tl::opengraph::TL_webPage*>(&page)) {
        m_title = loaded->title.toQString();
        m_url = loaded->url.toQString();
        m_description = loaded->description.toQString();
        m_image = model()->addPhoto(loaded->image);
        m_state = Loaded;
        return;
    }
    // The object can be updated repeatedly, so the image and texts of an earlier loaded page are
    // dropped before a placeholder is set.
    m_image = nullptr;
    m_description = QStringLiteral("...");
    if (const auto* pending = dynamic_cast<const tl::opengraph::TL_webPagePending*>(&page)) {
        m_url = pending->url.toQString();
        m_title = tr("Getting Link Info...");
        m_state = Pending;
    } else if (const auto* unavailable = dynamic_cast<const tl::opengraph::TL_webPageUnavailable*>(&page)) {
        m_url = unavailable->url.toQString();
        m_title = tr("Web Page Unavailable");
        m_state = Unavailable;
    } else {
        m_url.clear();
        m_title = tr("Web Page Empty");
        m_state = Empty;
    }
}

tl::Ptr<tl::TLInputMedia> CVWebpageMedia::toTLInputMedia() const
{
    auto media = tl::Ptr<tl::TL_inputMediaWebPage>::create();
    media->webPageId = id();
    return media;
}

tl::Ptr<tl::TLMessageMedia> CVWebpageMedia::toTLMessageMedia() const
{
    auto media = tl::Ptr<tl::TL_messageMediaWebPage>::create();
    switch (m_state) {
    case Loaded: {
        auto page = tl::Ptr<tl::opengraph::TL_webPage>::create();
        page->id = id();
        page->title = m_title;
        // A preview without image says so with an empty photo, never with a null field.
        page->image = m_image ? m_image->toTLPhoto() : tl::Ptr<tl::TL_photoEmpty>::create();
        page->url = m_url;
        page->description = m_description;
        media->webPage = page;
        break;
    }
    // The placeholder title and description stay local; id and url are what a pending page
    // carries.
    case Pending: {
        auto page = tl::Ptr<tl::opengraph::TL_webPagePending>::create();
        page->id = id();
        page->url = m_url;
        media->webPage = page;
        break;
    }
    case Unavailable: {
        auto page = tl::Ptr<tl::opengraph::TL_webPageUnavailable>::create();
        page->id = id();
        page->url = m_url;
        media->webPage = page;
        break;
    }
    default: {
        auto page = tl::Ptr<tl::opengraph::TL_webPageEmpty>::create();
        page->id = id();
        media->webPage = page;
        break;
    }
    }
    return media;
}

void CVWebpageMedia::download(const QString&)
{
    context()->webpagesManager()->load(id());
}

bool CVWebpageMedia::isDownloading() const
{
    // Asks for the manager that may already exist and takes none as not loading, so a mere query
    // does not need one.
    const WebpagesManager* manager = context()->existingWebpagesManager();
    return manager != nullptr && manager->isLoading(id());
}

} // namespace cvd::base
