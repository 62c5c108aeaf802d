#pragma once

#include "devserver/fixturetable.h"
#include "tl/core/tlptr.h"

#include <QHash>
#include <QString>

namespace tl::opengraph {
class TLWebPage;
}

namespace cvd::devserver {

// The link previews of the back end, which fetches no page: an http or https address with a host
// gets a preview titled by its host, kept under an id of its own, once for each address; any
// other text is a page that cannot be had. A preview asked for by an id it never gave is empty.
class WebPagePreviews
{
public:
    explicit WebPagePreviews(FixtureTable* fixtures);

    // The preview given under the id, null when there is none.
    tl::Ptr<tl::opengraph::TLWebPage> page(qint64 id) const { return m_pages.value(id); }

private:
    tl::Ptr<tl::opengraph::TLWebPage> previewOf(const QString& url);

    QHash<qint64, tl::Ptr<tl::opengraph::TLWebPage>> m_pages;
    QHash<QString, qint64> m_ids;
    qint64 m_nextId = 1;
};

} // namespace cvd::devserver
