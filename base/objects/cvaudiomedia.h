#pragma once

#include "base/objects/cvfilemedia.h"
#include "base/objects/durationprobe.h"
#include "tl/core/tlptr.h"

namespace tl {
class TLAudio;
}

namespace cvd::base {

// A voice message: a file that downloads into the organization's audio cache, with its duration;
// without one from the sender, the downloaded bytes tell it, read off the GUI thread.
class CVAudioMedia final : public CVFileMedia
{
public:
    CVAudioMedia(const tl::TLAudio& audio, ContextModel* model);
    ~CVAudioMedia() override;

    tl::Ptr<tl::TLInputMedia> toTLInputMedia() const override;
    tl::Ptr<tl::TLMessageMedia> toTLMessageMedia() const override;
    // In the audio cache, or a recorded local file that exists.
    bool isDownloaded() const override;
    QByteArray localData() const override;

    // The download the automatic-download setting asks for: started once, so a download the user
    // cancelled is not started again by the next repaint.
    void downloadAutomatically();

    void updateFromTL(const tl::TLAudio& audio);
    qint32 duration() const { return m_duration; }

protected:
    void onLoaded() override;

private:
    void onDurationRead(qint32 seconds);

    qint32 m_duration = 0;
    bool m_automaticDownloadStarted = false;
    DurationProbe m_probe;
};

} // namespace cvd::base
