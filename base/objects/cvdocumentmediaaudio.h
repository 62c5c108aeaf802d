#pragma once

#include "base/objects/cvdocumentmedia.h"
#include "base/objects/durationprobe.h"

namespace cvd::base {

// An audio file sent as a document.
class CVDocumentMediaAudio final : public CVDocumentMedia
{
    Q_DECLARE_TR_FUNCTIONS(CVDocumentMediaAudio)

public:
    explicit CVDocumentMediaAudio(ContextModel* model);
    ~CVDocumentMediaAudio() override;

    int kind() const override { return Audio; }
    // The duration of the last audio attribute; an earlier one stays when there is none, and
    // without any the downloaded file tells, read off the GUI thread.
    void updateFromTL(const tl::TL_document& document) override;
    QString typeName() const override;

    qint32 duration() const { return m_duration; }

protected:
    void onLoaded() override;

private:
    // Starts the probe of the file; a later start supersedes a running one.
    void readDurationFromFile();
    void onDurationRead(qint32 seconds);

    qint32 m_duration = 0;
    DurationProbe m_probe;
};

} // namespace cvd::base
