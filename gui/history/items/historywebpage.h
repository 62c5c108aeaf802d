#pragma once

#include "gui/history/items/historymedia.h"
#include "gui/text/richtext.h"

namespace cvd::base {
class ContextModel;
class CVMedia;
class CVWebpageMedia;
class HistoryMessage;
} // namespace cvd::base

namespace cvd::gui {

// The preview of a link under the message text: a coloured bar, the page's title and
// description, and its image as a square on the right or a picture under the texts.
class HistoryWebpage final : public HistoryMedia
{
public:
    enum ImageMode : int
    {
        NoImage = 0,
        SmallImage = 1,
        LargeImage = 2,
    };

    explicit HistoryWebpage(base::CVWebpageMedia* page);
    ~HistoryWebpage() override;

    std::unique_ptr<HistoryMedia> clone() const override;
    int type() const override { return MediaWebpage; }
    void onMediaUpdated() override;
    QString text() const override { return tr("Web page"); }
    bool isEmpty() const override;
    bool isAboveText() const override { return false; }
    int resizeGetHeight(int availableWidth) override;
    void paint(QPainter& painter, int x, int y) override;
    void paintRow(QPainter& painter, int x, int y, int width, int height, bool selected) override;

    int imageMode() const { return m_imageMode; }
    QSize imageSize() const { return QSize(m_imageWidth, m_imageHeight); }
    int titleHeight() const { return m_titleHeight; }

protected:
    void onAttached(HistoryMessageView* owner) override;
    void onDetached(HistoryMessageView* owner) override;

private:
    // The page's image is linked to the owner's message while attached.
    void linkImage(HistoryMessageView* owner);
    void unlinkImage();
    void requestLoad();
    QPixmap imagePixmap(int width, int height, bool avatar) const;

    base::CVWebpageMedia* m_page;
    // Kept from the attach: the owner's message may be destroyed before this view.
    base::ContextModel* m_linkedModel = nullptr;
    const base::CVMedia* m_linkedImage = nullptr;
    base::HistoryMessage* m_linkedMessage = nullptr;
    int m_textInset;
    RichText m_title;
    RichText m_description;
    int m_imageWidth = 0;
    int m_imageHeight = 0;
    int m_titleHeight = 0;
    int m_descriptionHeight = 0;
    int m_imageMode = NoImage;
};

} // namespace cvd::gui
