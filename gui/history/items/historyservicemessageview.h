#pragma once

#include "gui/history/items/historyitemview.h"
#include "gui/text/richtext.h"

namespace cvd::base {
class CVPhotoMedia;
class HistoryServiceMessage;
} // namespace cvd::base

namespace cvd::gui {

// A chat event as a centred dark pill with white text, and a new chat photo as a circle under it.
class HistoryServiceMessageView final : public HistoryItemView
{
public:
    static constexpr int PhotoSize = 90;

    explicit HistoryServiceMessageView(base::HistoryServiceMessage* message);

    base::HistoryServiceMessage* message() const { return m_message; }
    // Reads the event text in the program's own markup; names and titles embedded in it must be
    // escaped with escapeMarkup.
    void setText(const QString& markedText);
    // A text shown as it stands inside marked text: no tag, escape or command of its own acts.
    static QString escapeMarkup(const QString& text);
    const RichText& text() const { return m_text; }
    void setPhoto(base::CVPhotoMedia* photo);
    base::CVPhotoMedia* photo() const { return m_photo; }

    int resizeGetHeight(int width) override;
    void paint(QPainter& painter, int top, quint8 state, TextRange selection) override;
    bool hitTest(int x, int y, base::LinkPtr& link, bool& overText) override;
    bool contains(int x, int y) const override;
    void updateTimeText() override;

    const QString& timeText() const { return m_timeText; }
    int textPad() const { return m_textPad; }
    QRect bubbleRect() const;
    QRect photoRect() const;

private:
    base::HistoryServiceMessage* m_message;
    RichText m_text;
    int m_textPad = 0;
    QString m_timeText;
    base::CVPhotoMedia* m_photo = nullptr;
    base::LinkPtr m_photoLink;
};

} // namespace cvd::gui
