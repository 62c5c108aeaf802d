#pragma once

#include <QWidget>

#include <functional>

namespace cvd::base {
class CVPhotoMedia;
}

namespace cvd::gui {

// What the UI facade needs of the media viewer's preview window; the media viewers provide the
// window through UiFacade::setMediaPreviewFactory.
class MediaPreviewWindow : public QWidget
{
    Q_OBJECT

public:
    using Factory = std::function<MediaPreviewWindow*()>;

    using QWidget::QWidget;

    virtual void showPhoto(base::CVPhotoMedia* photo) = 0;
};

} // namespace cvd::gui
