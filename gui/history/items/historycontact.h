/*
 * Declares the media item for a shared contact, which keeps its own copy of the contact data and
 * has no media object behind it. The raw fields serve cloning, the plain text and the link, while
 * the two rich texts are what gets painted.
 */
#pragma once

#include "gui/history/items/historymedia.h"
#include "gui/text/richtext.h"

namespace cvd::gui {

// A shared contact: avatar, name, and the phone number or the e-mail.
class HistoryContact final : public HistoryMedia
{
public:
    HistoryContact(qint64 userId, const QString& firstName, const QString& lastName,
                   const QString& phoneNumber, const QString& email);

    std::unique_ptr<HistoryMedia> clone() const override;
    int type() const override { return MediaContact; }
    // Empty because the data is fixed at construction, so there is nothing to read again.
    void onMediaUpdated() override {}
    QString text() const override;
    int resizeGetHeight(int availableWidth) override;
    void paint(QPainter& painter, int x, int y) override;
    void paintRow(QPainter& painter, int x, int y, int width, int height, bool selected) override;

    const RichText& name() const { return m_name; }
    const RichText& detail() const { return m_detail; }

protected:
    void onAttached(HistoryMessageView* owner) override;
    void onDetached(HistoryMessageView* owner) override;

private:
    // Shared by paint() and paintRow(), which differ in where the avatar lies and in how much the
    // second line gives up.
    void paintAvatarAndLines(QPainter& painter, const QRect& avatar, int left, int lineWidth, int detailTrim);

    qint64 m_userId;
    QString m_firstName;
    QString m_lastName;
    QString m_phoneNumber;
    QString m_email;
    RichText m_name;
    RichText m_detail;
};

} // namespace cvd::gui
