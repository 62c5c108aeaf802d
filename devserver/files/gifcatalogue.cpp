#include "devserver/files/gifcatalogue.h"

#include "devserver/discovery/webfilesstandin.h"
#include "devserver/readrequest.h"
#include "tl/generated/gif.h"
#include "tl/generated/server/tlserver.h"

namespace cvd::devserver {

// The handlers capture this object, so it must outlive the requests made through the table.
GifCatalogue::GifCatalogue(FixtureTable* fixtures, WebFilesStandIn* files)
    : m_files(files)
{
    fixtures->setHandler(tl::gif::TLPSearchGifs::TypeId, [this](const DevServer::Call& call) {
        const auto request = readRequest<tl::gif::TLPSearchGifs>(call);
        const QString event = QStringLiteral("gifs %1 %2 %3 %4")
                                  .arg(request.query.toQString(), request.language.toQString())
                                  .arg(request.offset.value)
                                  .arg(request.limit.value);
        return answer(event, request.query.toQString(), request.offset.value, request.limit.value, false);
    });
    fixtures->setHandler(tl::gif::TLPSearchStickers::TypeId, [this](const DevServer::Call& call) {
        const auto request = readRequest<tl::gif::TLPSearchStickers>(call);
        const QString event = QStringLiteral("stickers %1 %2 %3 %4")
                                  .arg(request.query.toQString(), request.language.toQString())
                                  .arg(request.offset.value)
                                  .arg(request.limit.value);
        return answer(event, request.query.toQString(), request.offset.value, request.limit.value, true);
    });
    fixtures->setHandler(tl::gif::TLPSearchTrendingGifs::TypeId, [this](const DevServer::Call& call) {
        const auto request = readRequest<tl::gif::TLPSearchTrendingGifs>(call);
        const QString event =
            QStringLiteral("trending gifs %1 %2").arg(request.offset.value).arg(request.limit.value);
        // A trending request is a search with an empty query, so paging, faults and holds work on
        // it as on any other.
        return answer(event, QString(), request.offset.value, request.limit.value, false);
    });
    fixtures->setHandler(tl::gif::TLPSearchTrendingStickers::TypeId, [this](const DevServer::Call& call) {
        const auto request = readRequest<tl::gif::TLPSearchTrendingStickers>(call);
        const QString event =
            QStringLiteral("trending stickers %1 %2").arg(request.offset.value).arg(request.limit.value);
        return answer(event, QString(), request.offset.value, request.limit.value, true);
    });
}

// The one GIF file stands behind both URLs of a single size. The same found object goes into the
// list, where searches meet it by its names, and into the id table. Adding an id again replaces
// its entry in the table.
void GifCatalogue::add(const QString& id, const QString& names, const QByteArray& gif, int width, int height,
                       bool sticker)
{
    const QByteArray path = "/gifs/" + id.toUtf8() + ".gif";
    m_files->add(path, gif, "image/gif");
    auto size = tl::Ptr<tl::gif::TL_foundGifSize>::create();
    size->type = QStringLiteral("m");
    size->url = m_files->url(path);
    size->gifUrl = m_files->url(path);
    size->width = width;
    size->height = height;
    auto found = tl::Ptr<tl::gif::TL_foundGif>::create();
    found->id = id;
    found->sizes.append(size);
    m_gifs.add(names, Entry{found, sticker});
    m_byId.insert(id, Entry{found, sticker});
}

// The kind must match as well: the id of a sticker asked for as a GIF gives null.
tl::Ptr<tl::gif::TL_foundGif> GifCatalogue::find(const QString& id, bool sticker) const
{
    const auto found = m_byId.constFind(id);
    return found != m_byId.cend() && found->sticker == sticker ? found->gif : nullptr;
}

DevServer::Reply GifCatalogue::answer(const QString& event, const QString& query, qint32 offset, qint32 limit,
                                      bool sticker)
{
    // The event passes through here before anything else, so a search that is held below has been
    // through it too. A search that fails returns at once and uses up none of the held ones.
    if (DevServer::Reply fault = m_gifs.take(event); fault.kind == DevServer::Reply::Error) {
        return fault;
    }
    if (m_held > 0) {
        --m_held;
        return DevServer::Reply::silence();
    }
    // A cap of 0 means no cap. With a cap of 20, a limit of 50 gives pages of 20 and a limit of 10
    // stays 10.
    const qint32 size = m_pageCap > 0 ? qMin(limit, qint32(m_pageCap)) : limit;
    // The filter keeps GIFs and stickers apart, though both are in the same list.
    const auto page =
        m_gifs.page(query, offset, size, [sticker](const Entry& entry) { return entry.sticker == sticker; });
    auto response = tl::Ptr<tl::gif::TL_foundGifs>::create();
    for (const Entry& entry : page.items) {
        response->gifs.append(entry.gif);
    }
    // The next offset counts the items really returned, not the limit asked, so a capped page
    // skips nothing: offset 20 with 20 items returned gives 40. An empty page leaves the offset
    // where it was.
    response->offset = offset + qint32(page.items.size());
    response->totalCount = page.total;
    return DevServer::Reply::result(response);
}

} // namespace cvd::devserver
