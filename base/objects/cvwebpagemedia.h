#pragma once

#include "base/objects/cvmediadata.h"
#include "tl/core/tlptr.h"

#include <QCoreApplication>

namespace tl::opengraph {
class TLWebPage;
}

namespace cvd::base {

class CVPhotoMedia;

// A link preview: title, url, description and an optional image, requested from the server by
// the link-preview manager rather than downloaded as a file.
class CVWebpageMedia final : public CVMediaData
{
    Q_DECLARE_TR_FUNCTIONS(CVWebpageMedia)

public:
    enum State
    {
        Empty = 0,
        Unavailable = 1,
        Pending = 2,
        Loaded = 3,
    };

    CVWebpageMedia(const tl::opengraph::TLWebPage& page, ContextModel* model);

    tl::Ptr<tl::TLInputMedia> toTLInputMedia() const override;
    tl::Ptr<tl::TLMessageMedia> toTLMessageMedia() const override;
    // Asks the context's link-preview manager; the path is ignored.
    void download(const QString& path) override;
    bool isDownloading() const override;
    void cancelDownload() override {}
    bool isDownloaded() const override { return m_state == Loaded; }
    qint32 size() const override { return 0; }
    qint32 loadedSize() const override { return 0; }

    void updateFromTL(const tl::opengraph::TLWebPage& page);

    qint32 state() const { return m_state; }
    // A preview the server could not give is shown as unavailable.
    void setUnavailable() { m_state = Unavailable; }
    const QString& title() const { return m_title; }
    const QString& url() const { return m_url; }
    const QString& description() const { return m_description; }
    bool hasImage() const { return m_image != nullptr; }
    // Registered in the context's registry, not owned.
    CVPhotoMedia* image() const { return m_image; }

private:
    qint32 m_state = Empty;
    QString m_title;
    CVPhotoMedia* m_image = nullptr;
    QString m_url;
    QString m_description;
};

} // namespace cvd::base
