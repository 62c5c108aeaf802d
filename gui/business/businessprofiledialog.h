#pragma once

#include "base/context/contextmember.h"
#include "base/objects/cvbusinessprofilesubscriber.h"
#include "core/asyncop.h"
#include "gui/style/stylefont.h"
#include "gui/widgets/contextdialog.h"
#include "gui/widgets/cvwidget.h"

namespace cvd::base {
class CVUser;
}

namespace cvd::gui {

class IconButton;
class Label;
class PhotoGallery;
class TextButton;

// A user's business profile in the dialog layer: cover, avatar, name and address, the details,
// availability, working hours and photos. For the signed-in user it is also the control panel that
// opens the editors of each part; another user's avatar leads to that user's profile.
class BusinessProfileDialog : public ContextDialog
{
    Q_OBJECT

public:
    class Content;

    explicit BusinessProfileDialog(base::CVUser* user);
    ~BusinessProfileDialog() override;

    Content* content() const { return m_content; }

    void onShown() override;
    int contentHeight() const override;
    void layoutContent() override;

private:
    base::CVUser* m_user;
    Content* m_content;
    AsyncOp m_availabilityRequest;
};

class BusinessProfileDialog::Content : public CVWidget,
                                       public base::ContextMember,
                                       public base::CVBusinessProfileSubscriber
{
    Q_OBJECT

public:
    static constexpr int CoverHeight = 160;

    Content(BusinessProfileDialog* dialog, base::CVUser* user);

    void updateContent();
    void updateLayout();
    void setAvailability(const QString& text, const QColor& color);
    // Takes the height the layout needs.
    void fitHeight();

    TextButton* nameButton() const { return m_name; }
    Label* addressLine() const { return m_address; }
    Label* categoryRow() const { return m_category; }
    Label* descriptionRow() const { return m_description; }
    Label* availabilityRow() const { return m_availability; }
    Label* dayNames() const { return m_days; }
    Label* hours() const { return m_hours; }
    IconButton* avatarPhotoButton() const { return m_avatarPhoto; }
    IconButton* coverPhotoButton() const { return m_coverPhoto; }
    IconButton* editProfileButton() const { return m_editProfile; }
    IconButton* photosButton() const { return m_photos; }
    IconButton* privacyButton() const { return m_privacy; }
    IconButton* availabilityEditButton() const { return m_availabilityEdit; }
    IconButton* hoursEditButton() const { return m_hoursEdit; }
    PhotoGallery* gallery() const { return m_gallery; }
    QRect avatarRect() const { return m_avatarRect; }
    int infoBandTop() const { return m_infoBandTop; }

    QSize sizeHint() const override;

    void onPeerUpdated(base::CVPeerData* peer, quint32 flags) override;
    void onPeerInfoUpdated(quint64 photoId) override;
    void onBusinessProfileChanged() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // The part of a picture of the size that the cover shows at the width: the picture's full width,
    // as high as keeps its proportions in the band, from its middle.
    static QRect coverSource(const QSize& picture, int width);
    bool isOwn() const;
    bool onAvatar(const QPoint& point) const;
    void connectActions();
    void openOwnBusinessProfileEditDialog();
    void paintBand(QPainter& painter, int top) const;
    void paintCover(QPainter& painter) const;
    QList<Label*> detailRows() const;

    BusinessProfileDialog* m_dialog;
    base::CVUser* m_user;
    StyleFont m_bodyFont;
    QRect m_avatarRect;
    int m_infoBandTop = 0;
    int m_photosBandTop = 0;
    IconButton* m_avatarPhoto;
    IconButton* m_coverPhoto;
    IconButton* m_editProfile;
    IconButton* m_photos;
    IconButton* m_privacy;
    TextButton* m_name;
    Label* m_address;
    Label* m_category;
    Label* m_description;
    Label* m_addressRow;
    Label* m_contact;
    Label* m_email;
    Label* m_website;
    Label* m_availability;
    Label* m_hoursTitle;
    Label* m_days;
    Label* m_hours;
    IconButton* m_availabilityEdit;
    IconButton* m_hoursEdit;
    PhotoGallery* m_gallery;
};

} // namespace cvd::gui
