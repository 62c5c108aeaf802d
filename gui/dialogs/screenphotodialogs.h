#pragma once

#include "base/context/photodialogs.h"

namespace cvd::gui {

// The photo and attachment dialogs of the contexts in the main window's overlay. Installed while it lives.
class ScreenPhotoDialogs : public base::PhotoDialogs
{
public:
    ScreenPhotoDialogs();
    ~ScreenPhotoDialogs() override;

    ScreenPhotoDialogs(const ScreenPhotoDialogs&) = delete;
    ScreenPhotoDialogs& operator=(const ScreenPhotoDialogs&) = delete;

    void showPhotoSource(base::Context* context, const base::PeerId& peer, int mode) override;
    void showPhotoUpload(base::Context* context, int mode, const QSharedPointer<net::FileReader>& file,
                         const base::PeerId& peer) override;
    void showAttachmentTypes(base::Context* context, const base::PeerId& peer,
                             const QList<QSharedPointer<net::FileReader>>& files) override;
};

} // namespace cvd::gui
