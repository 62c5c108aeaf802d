/*
 * Answers two requests for link previews, one by address and one by id, from previews made up out
 * of the address text alone. Asking by address creates the preview on first use and stores it
 * under a new id; asking by id only looks it up. Both ways share the same stored objects.
 */
#include "devserver/files/webpagepreviews.h"

#include "devserver/readrequest.h"
#include "tl/generated/opengraph.h"
#include "tl/generated/tl.h"

#include <QUrl>

namespace cvd::devserver {

WebPagePreviews::WebPagePreviews(FixtureTable* fixtures)
{
    fixtures->setHandler(tl::opengraph::TLPGetWebPageByUrl::TypeId, [this](const DevServer::Call& call) {
        const auto request = readRequest<tl::opengraph::TLPGetWebPageByUrl>(call);
        return DevServer::Reply::result(previewOf(request.url.toQString()));
    });
    fixtures->setHandler(tl::opengraph::TLPGetWebPageById::TypeId, [this](const DevServer::Call& call) {
        const auto request = readRequest<tl::opengraph::TLPGetWebPageById>(call);
        if (tl::Ptr<tl::opengraph::TLWebPage> known = page(request.webPageId.value)) {
            return DevServer::Reply::result(known);
        }
        // The empty page carries the id that was asked for, so the answer can be matched to the
        // request.
        auto empty = tl::Ptr<tl::opengraph::TL_webPageEmpty>::create();
        empty->id = request.webPageId;
        return DevServer::Reply::result(empty);
    });
}

tl::Ptr<tl::opengraph::TLWebPage> WebPagePreviews::previewOf(const QString& url)
{
    if (const auto known = m_ids.constFind(url); known != m_ids.cend()) {
        return m_pages.value(*known);
    }
    const qint64 id = m_nextId++;
    m_ids.insert(url, id);
    const QUrl address(url, QUrl::StrictMode);
    const bool web =
        address.isValid() && !address.host().isEmpty() &&
        (address.scheme() == QLatin1String("https") || address.scheme() == QLatin1String("http"));
    tl::Ptr<tl::opengraph::TLWebPage> preview;
    if (web) {
        auto page = tl::Ptr<tl::opengraph::TL_webPage>::create();
        page->id = id;
        page->url = url;
        page->title = address.host();
        page->description = address.path().size() > 1 ? address.path() : QString();
        page->image = tl::Ptr<tl::TL_photoEmpty>::create();
        preview = page;
    } else {
        auto unavailable = tl::Ptr<tl::opengraph::TL_webPageUnavailable>::create();
        unavailable->id = id;
        unavailable->url = url;
        preview = unavailable;
    }
    m_pages.insert(id, preview);
    return preview;
}

} // namespace cvd::devserver
