#pragma once

#include "base/objects/cvdocumentmedia.h"
#include "base/objects/mediaprobe.h"

#include <QFutureWatcher>

#include <memory>

namespace cvd::base {

// A video (or a GIF file) sent as a document.
class CVDocumentMediaVideo final : public CVDocumentMedia
{
    Q_DECLARE_TR_FUNCTIONS(CVDocumentMediaVideo)

public:
    // The largest side of a thumbnail made from the file's first frame.
    static constexpr int ThumbnailSide = 320;

    explicit CVDocumentMediaVideo(ContextModel* model);
    ~CVDocumentMediaVideo() override;

    // A video until its file has been read; then what plays of it: its picture, its sound alone
    // (Audio) or nothing (Other, a file the desktop opens).
    int kind() const override;
    // The duration and size of the video attribute, an earlier one staying when there is none; a
    // downloaded video reads them, and its thumbnail, from its file off the GUI thread, and those
    // replace the sender's once they are in.
    void updateFromTL(const tl::TL_document& document) override;
    QString typeName() const override;

    qint32 duration() const { return m_duration; }
    qint32 width() const { return m_width; }
    qint32 height() const { return m_height; }
    // What the file's probe found; false until it is in.
    bool hasFileAttributes() const { return m_readFromFile; }
    bool playsAsAnimation() const { return m_playsAsAnimation; }
    bool hasAudio() const { return m_hasAudio; }

protected:
    void onLoaded() override { readAttributesFromFile(); }

private:
    // Starts the probe of the file; a later start supersedes a running one.
    void readAttributesFromFile();
    void applyFileAttributes(const VideoAttributes& attributes);

    qint32 m_duration = 0;
    qint32 m_width = 0;
    qint32 m_height = 0;
    bool m_readFromFile = false;
    bool m_playsAsAnimation = false;
    bool m_hasAudio = false;
    // A still frame of the file was read: its picture plays.
    bool m_hasPicture = false;
    std::unique_ptr<QFutureWatcher<VideoAttributes>> m_probe;
};

} // namespace cvd::base
