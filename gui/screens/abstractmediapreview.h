#pragma once

#include "base/history/sharedmediatype.h"

#include <QWidget>

#include <functional>

namespace cvd::base {
class CVMediaData;
class HistoryItem;
} // namespace cvd::base

namespace cvd::gui {

// What the UI facade needs of the media preview window; the program installs the window's
// factory with UiFacade::setMediaPreviewFactory.
class AbstractMediaPreview : public QWidget
{
    Q_OBJECT

public:
    using Factory = std::function<AbstractMediaPreview*()>;

    using QWidget::QWidget;

    // Shows a photo (Photos) or a GIF (Gifs); item is the message holding it, or null for a
    // photo outside any chat; galleryIndex is the photo's place in a gallery message, else -1.
    virtual void open(base::SharedMediaType type, base::CVMediaData* media, base::HistoryItem* item,
                      int galleryIndex) = 0;
    // Hides the window and forgets what it showed.
    virtual void closePreview() = 0;
};

} // namespace cvd::gui
