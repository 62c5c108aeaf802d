#pragma once

#include "devserver/fixturetable.h"
#include "devserver/pagedsearch.h"
#include "tl/core/tlptr.h"

#include <QByteArray>
#include <QHash>

namespace tl::gif {
class TL_foundGif;
}

namespace cvd::devserver {

class WebFilesStandIn;

// The GIF search service: GIFs and stickers listed with the names they are found by, their files
// served by the web stand-in, answered a page at a time in the listed order with the count of
// hits; trending lists all of a kind. Every request is written down; a failing search, a page
// cut short and an unanswered search are data.
class GifCatalogue
{
public:
    GifCatalogue(FixtureTable* fixtures, WebFilesStandIn* files);

    // The file goes to the web stand-in under "/gifs/<id>.gif".
    void add(const QString& id, const QString& names, const QByteArray& gif, int width, int height,
             bool sticker);
    // At most this many results a page, whatever the limit asked.
    void setPageCap(int cap) { m_pageCap = cap; }
    void fail(qint32 errorCode, int times = 1) { m_gifs.fail(errorCode, times); }
    // The next searches are not answered.
    void hold(int times) { m_held = times; }
    // The GIF (or sticker) listed under the id, null when there is none.
    tl::Ptr<tl::gif::TL_foundGif> find(const QString& id, bool sticker) const;

    // "<request> <query> <language> <offset> <limit>" of every search in order (trending ones
    // without query and language); failed ones start with "failed ".
    const QStringList& events() const { return m_gifs.events(); }

private:
    struct Entry
    {
        tl::Ptr<tl::gif::TL_foundGif> gif;
        bool sticker = false;
    };

    DevServer::Reply answer(const QString& event, const QString& query, qint32 offset, qint32 limit,
                            bool sticker);

    WebFilesStandIn* m_files;
    PagedSearch<Entry> m_gifs;
    QHash<QString, Entry> m_byId;
    int m_pageCap = 0;
    int m_held = 0;
};

} // namespace cvd::devserver
