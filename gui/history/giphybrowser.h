#pragma once

#include "gui/widgets/toolbox.h"

namespace cvd::base {
class CVGiphyMedia;
class Context;
} // namespace cvd::base

namespace cvd::gui {

class GiphyBrowserContent;
class ScrollArea;

// The chat view's pop-up of GIFs or stickers found for the composer's "@gif " and "@sticker "
// commands; hiding it empties it.
class GiphyBrowser : public ToolBox
{
    Q_OBJECT

public:
    GiphyBrowser(QWidget* parent, base::Context* context);

    void search(int type, const QString& query);
    base::CVGiphyMedia* item(qint64 id) const;
    GiphyBrowserContent* content() const { return m_content; }
    ScrollArea* scrollArea() const { return m_scrollArea; }

    int contentWidth() const override;
    int contentHeight() const override;

signals:
    void itemSelected(qint64 id);

public slots:
    void onContentScroll(int value);

protected:
    void prepareToShow() override;
    void layoutContent() override;

private:
    QRect visibleRect(int value) const;

    ScrollArea* m_scrollArea;
    GiphyBrowserContent* m_content;
};

} // namespace cvd::gui
