#pragma once

#include "gui/history/items/historymedia.h"
#include "gui/text/documentitem.h"
#include "gui/text/richtext.h"

namespace cvd::base {
class CVDocumentMedia;
}

namespace cvd::gui {

// A text too long for a message, sent as a document: its preview, "..." and a "read more" line.
// The whole item is the click target.
class HistoryLongMessage final : public HistoryMedia, public base::DocumentItem
{
public:
    explicit HistoryLongMessage(base::CVDocumentMedia* document);

    std::unique_ptr<HistoryMedia> clone() const override;
    int type() const override { return MediaLongMessage; }
    bool hitTest(int x, int y, base::LinkPtr& out) override;
    void onMediaUpdated() override {}
    QString text() const override;
    int resizeGetHeight(int availableWidth) override;
    void paint(QPainter& painter, int x, int y) override;

    base::CVDocumentMedia* document() const override { return m_document; }
    bool isPlayable() const override { return false; }
    QString senderName() const override;
    const RichText& previewText() const { return m_text; }

private:
    base::CVDocumentMedia* m_document;
    RichText m_text;
};

} // namespace cvd::gui
