/*
 * Shows a business profile as one tall widget, Content, inside a dialog that scrolls it.
 * updateContent() copies the profile into labels, updateLayout() places them from top to bottom
 * and fitHeight() takes the height that sizeHint() adds up; they run in that order, because each
 * reads what the one before has set. The cover, the avatar and the separating bands are not
 * widgets: paintEvent() draws them at positions that come from updateLayout(). Server answers and
 * peer updates arrive through callbacks, and the dialog is laid out again when the profile or the
 * gallery changes.
 */
#include "gui/business/businessprofiledialog.h"

#include "base/api/apiwrapper.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/context/photochoosers.h"
#include "base/manager/accountmanager.h"
#include "base/manager/persistentaccount.h"
#include "base/objects/abstractphoto.h"
#include "base/objects/businessschedule.h"
#include "base/objects/cvbusinessprofile.h"
#include "base/objects/cvphotomedia.h"
#include "base/objects/cvuser.h"
#include "base/objects/peerchangeflags.h"
#include "core/datetimeutils.h"
#include "gui/business/businessavailabilitydialog.h"
#include "gui/business/businesshourseditdialog.h"
#include "gui/business/businessprivacydialog.h"
#include "gui/business/businessprofileeditdialog.h"
#include "gui/business/businessprofilephotoseditdialog.h"
#include "gui/screens/uifacade.h"
#include "gui/style/avatarpainting.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/label.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/scrollarea.h"
#include "gui/widgets/textbutton.h"
#include "gui/widgets/tiles/photogallery.h"

#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

namespace cvd::gui {

namespace {

IconButton* actionButton(QWidget* parent, IconSlot slot, const QString& label = QString())
{
    const QColor grey = guiStyle().color(ColorSlot::LightGreyBackground).color();
    auto* button = new IconButton(parent, guiStyle().iconOrEmpty(slot), px(42), StyleColor(grey),
                                  IconButton::CircleBackground, StyleColor(grey.darker(110)));
    if (!label.isEmpty()) {
        button->setLabel(label, StyleColor(Qt::black), StyleFont(px(14), 0, 0), px(30));
    }
    button->adjustSize();
    return button;
}

IconButton* editButton(QWidget* parent, const QString& name)
{
    auto* button = new IconButton(parent, guiStyle().iconOrEmpty(IconSlot::BusinessHoursEdit), px(24),
                                  StyleColor(Qt::white), 0, guiStyle().color(ColorSlot::AccentBackground));
    button->setAccessibleName(name);
    button->adjustSize();
    return button;
}

// Rows start hidden and empty; setRow() shows those that get a text. A wrapping row gets its real
// width limit later, in updateLayout().
Label* detailRow(QWidget* parent, const StyleFont& font, IconSlot slot, bool wraps)
{
    auto* row = new Label(parent, QString(), font, Qt::AlignLeft, wraps ? -1 : Label::NoMaxWidth, QString(),
                          0, guiStyle().iconOrEmpty(slot));
    row->hide();
    return row;
}

// The name of each day and an empty line for each further range of the day, so that the names
// stand beside the first range of their day.
QString dayNamesText(const base::BusinessSchedule::Items& schedule)
{
    QString text;
    for (const int day : weekDays()) {
        text += QLocale().dayName(day, QLocale::ShortFormat) + QLatin1Char('\n');
        const qsizetype ranges = base::BusinessSchedule::intervalsForDay(schedule, day).size();
        // Counting starts at 1 because the day's own line already stands for its first range: a
        // day with three ranges adds two empty lines, a day with none adds nothing.
        for (qsizetype extra = 1; extra < ranges; ++extra) {
            text += QLatin1Char('\n');
        }
    }
    return text;
}

// Visibility steers the layout: updateLayout() and sizeHint() skip hidden rows, so a detail with
// no text leaves no gap.
void setRow(Label* row, const QString& text)
{
    row->setText(text);
    row->setVisible(!text.isEmpty());
}

} // namespace

// Content gets this dialog while it is still being built. Its constructor already asks for the
// dialog's width, which works because the base class is complete by then.
BusinessProfileDialog::BusinessProfileDialog(base::CVUser* user)
    : ContextDialog(QString(), QString(), QString(), makeDialogStyle(guiStyle(), 500, -1, 0, 0))
    , m_user(user)
    , m_content(new Content(this, user))
{
    setContent(m_content);
}

BusinessProfileDialog::~BusinessProfileDialog()
{
    m_availabilityRequest.cancel();
}

void BusinessProfileDialog::onShown()
{
    m_content->updateContent();
    base::Context* own = ContextMember::context();
    if (own == nullptr || m_user == nullptr) {
        return;
    }
    // Another user's availability is asked for, and the "..." set by Content's constructor stands
    // until the answer. The signed-in user's own is taken from the profile in updateContent().
    if (!m_user->isSelf()) {
        QPointer<Content> content(m_content);
        m_availabilityRequest = own->apiWrapper()->getBusinessCurrentAvailability(
            m_user, [content](const base::CVBusinessAvailability& availability) {
                if (content) {
                    content->setAvailability(availability.text(), availability.color());
                }
            });
    }
    own->apiWrapper()->getBusinessGallery(m_user);
}

int BusinessProfileDialog::contentHeight() const
{
    return m_content->sizeHint().height();
}

void BusinessProfileDialog::layoutContent()
{
    m_content->resize(width(), m_content->height());
    m_content->updateLayout();
    m_content->fitHeight();
}

BusinessProfileDialog::Content::Content(BusinessProfileDialog* dialog, base::CVUser* user)
    : CVWidget(dialog)
    , base::ContextMember(user != nullptr ? user->context() : nullptr)
    , m_dialog(dialog)
    , m_user(user)
    , m_bodyFont(px(14), 0, 0)
    , m_avatarPhoto(actionButton(this, IconSlot::BusinessPhoto))
    , m_coverPhoto(actionButton(this, IconSlot::BusinessPhoto))
    , m_editProfile(actionButton(this, IconSlot::BusinessProfileEdit, tr("Edit Profile")))
    , m_photos(actionButton(this, IconSlot::BusinessPhotos, tr("Photos")))
    , m_privacy(actionButton(this, IconSlot::BusinessPrivacy, tr("Privacy")))
    , m_name(new TextButton(this, tr("Unknown"), 0, StyleColor(Qt::black), StyleColor(Qt::black),
                            StyleFont(px(16), 0, 1)))
    , m_address(new Label(this, QString(), m_bodyFont))
    , m_category(detailRow(this, m_bodyFont, IconSlot::BusinessCategory, false))
    , m_description(detailRow(this, m_bodyFont, IconSlot::BusinessAbout, true))
    , m_addressRow(detailRow(this, m_bodyFont, IconSlot::BusinessLocation, false))
    , m_contact(detailRow(this, m_bodyFont, IconSlot::BusinessPhone, true))
    , m_email(detailRow(this, m_bodyFont, IconSlot::BusinessEmail, false))
    , m_website(detailRow(this, m_bodyFont, IconSlot::BusinessWebsite, false))
    , m_availability(new Label(this, QString(), m_bodyFont, Qt::AlignLeft, Label::NoMaxWidth))
    , m_hoursTitle(new Label(this, tr("Hours:"), m_bodyFont, Qt::AlignLeft, Label::NoMaxWidth, QString(), 0,
                             guiStyle().iconOrEmpty(IconSlot::BusinessHours)))
    , m_days(new Label(this, QString(), m_bodyFont))
    , m_hours(new Label(this, QString(), m_bodyFont))
    , m_availabilityEdit(editButton(this, tr("Business Availability")))
    , m_hoursEdit(editButton(this, tr("Business Hours")))
    , m_gallery(new PhotoGallery(this))
{
    // Without tracking, Qt sends move events only while a button is held, and the cursor would not
    // change over the avatar.
    setMouseTracking(true);
    m_avatarPhoto->setAccessibleName(tr("Set Photo"));
    m_coverPhoto->setAccessibleName(tr("Cover Photo"));
    m_address->setColors(StyleColor(Qt::black), StyleColor(Qt::black));
    m_days->setColors(guiStyle().color(ColorSlot::GreyText), guiStyle().color(ColorSlot::GreyText));
    m_name->setActive(isOwn());
    const bool own = isOwn();
    for (QWidget* control :
         std::initializer_list<QWidget*>{m_avatarPhoto, m_coverPhoto, m_editProfile, m_photos, m_privacy,
                                         m_availabilityEdit, m_hoursEdit}) {
        control->setVisible(own);
    }
    // This already runs updateLayout() and fitHeight(), which use the child widgets, so it has to
    // come after they are created.
    setAvailability(QStringLiteral("..."), Qt::transparent);
    connectActions();
    connect(m_gallery, &PhotoGallery::changed, this, [this] {
        updateLayout();
        fitHeight();
        m_dialog->relayout();
    });
}

bool BusinessProfileDialog::Content::isOwn() const
{
    return m_user != nullptr && m_user->isSelf();
}

void BusinessProfileDialog::Content::connectActions()
{
    if (isOwn()) {
        connect(m_avatarPhoto, &AbstractButton::clicked, this,
                [this] { base::choosePeerPhoto(context(), m_user->peerId()); });
        // The cover shows the business profile's picture, so its button replaces that picture.
        connect(m_coverPhoto, &AbstractButton::clicked, this,
                [this] { base::chooseBusinessProfilePhoto(context()); });
        connect(m_editProfile, &AbstractButton::clicked, this, &Content::openOwnBusinessProfileEditDialog);
        connect(m_name, &AbstractButton::clicked, this, &Content::openOwnBusinessProfileEditDialog);
        connect(m_photos, &AbstractButton::clicked, this, [] {
            UiFacade::instance()->showDialog(new BusinessProfilePhotosEditDialog(), OutsideClick::Closes,
                                             OtherDialogs::Kept);
        });
        connect(m_privacy, &AbstractButton::clicked, this, [this] {
            UiFacade::instance()->showDialog(new BusinessPrivacyDialog(m_user), OutsideClick::Closes,
                                             OtherDialogs::Kept);
        });
    }
    connect(m_availabilityEdit, &AbstractButton::clicked, this, [] {
        UiFacade::instance()->showDialog(new BusinessAvailabilityDialog(), OutsideClick::Closes,
                                         OtherDialogs::Kept);
    });
    connect(m_hoursEdit, &AbstractButton::clicked, this, [this] {
        if (context() != nullptr && context()->model()->selfUser() != nullptr) {
            UiFacade::instance()->showDialog(new BusinessHoursEditDialog(context()->model()->selfUser()),
                                             OutsideClick::Closes, OtherDialogs::Kept);
        }
    });
}

void BusinessProfileDialog::Content::openOwnBusinessProfileEditDialog()
{
    base::AccountManager* accounts = base::AccountManager::instance();
    base::PersistentAccount* account =
        accounts != nullptr && accounts->account() != nullptr ? accounts->account()->asPersistent() : nullptr;
    if (account != nullptr) {
        UiFacade::instance()->showDialog(new BusinessProfileEditDialog(account), OutsideClick::Closes,
                                         OtherDialogs::Kept);
    }
}

// Refills the labels from the stored profile. Without a profile the texts stay as they were, while
// the gallery is still set and the layout still runs.
void BusinessProfileDialog::Content::updateContent()
{
    if (m_user == nullptr) {
        return;
    }
    setOwner(m_user);
    m_gallery->setCollection(m_user->gallery().data());
    if (const QSharedPointer<base::CVBusinessProfile> profile = m_user->businessProfile()) {
        const base::CVBusinessInfo info = profile->info();
        m_name->setText(info.name());
        m_address->setText(info.address());
        const QSharedPointer<base::BusinessCategoryInfo> category =
            context() != nullptr ? context()->model()->businessCategories().category(info.categoryId())
                                 : nullptr;
        setRow(m_category, category ? category->name : QString());
        setRow(m_description, info.description());
        setRow(m_addressRow, info.address());
        setRow(m_contact, info.contactInfo());
        setRow(m_email, info.email());
        setRow(m_website, info.site());
        const base::BusinessSchedule::Items schedule = profile->schedule();
        m_days->setText(dayNamesText(schedule));
        m_hours->setText(base::BusinessSchedule::workingHoursText(schedule));
        // Another user's stored profile must not overwrite the availability that onShown() asked
        // the server for.
        if (isOwn()) {
            setAvailability(profile->availability().text(), profile->availability().color());
        }
    }
    updateLayout();
    fitHeight();
    update();
}

// Draws a coloured dot as the row's icon. With unscaled px the pixmap is 20 x 20, and the margin
// of 2 on each side leaves a circle 16 wide. The text and icon can change the row's size, so the
// layout runs again.
void BusinessProfileDialog::Content::setAvailability(const QString& text, const QColor& color)
{
    QPixmap dot(px(20), px(20));
    dot.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is passed on; a pixmap should not be
        // copied while it is painted on.
        QPainter painter(&dot);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(QRect(0, 0, dot.width(), dot.height()).adjusted(px(2), px(2), -px(2), -px(2)));
    }
    m_availability->setText(text);
    m_availability->setIcon(StylePixmap(dot, false, 1.0f), 0, StyleColor(Qt::transparent));
    updateLayout();
    fitHeight();
}

void BusinessProfileDialog::Content::fitHeight()
{
    // The dialog's scroll area keeps its content no lower than this: what the dialog cannot show scrolls.
    setMinimumHeight(sizeHint().height());
    // The hint's width is the dialog's, so this sets the content's width as well as its height.
    resize(sizeHint());
}

// The order here is the order on screen. updateLayout() and sizeHint() both walk this list, so a
// row added here is placed and counted alike.
QList<Label*> BusinessProfileDialog::Content::detailRows() const
{
    return {m_category, m_description, m_addressRow, m_contact, m_email, m_website};
}

// Places the parts from top to bottom, each by the geometry of the one above, so sizes are settled
// before positions are read. QRect::bottom() is y + height - 1, hence the + 1 for the first free
// line. A gap changed here needs the same change in sizeHint().
void BusinessProfileDialog::Content::updateLayout()
{
    const int w = width();
    const int textWidth = w - px(60);
    m_name->setMaxWidth(textWidth);
    m_address->setMaxWidth(textWidth);
    m_address->adjustSize();
    // At a width of 500 and unscaled px the avatar covers x 190 to 309 and y 100 to 219, so it
    // overlaps the lower part of the cover, which is 160 high; the name starts 16 below it at 236.
    m_avatarRect = QRect((w - px(120)) / 2, px(100), px(120), px(120));
    m_name->move((w - m_name->width()) / 2, px(236));
    m_address->move((w - m_address->width()) / 2, m_name->geometry().bottom() + 1 + px(8));
    m_avatarPhoto->move(m_avatarRect.right() + 1 - m_avatarPhoto->width(),
                        m_avatarRect.bottom() + 1 - m_avatarPhoto->height());
    m_coverPhoto->move(w - px(16) - m_coverPhoto->width(), px(16));
    const int y = m_address->geometry().bottom() + 1 + px(8) + px(16);
    if (isOwn()) {
        int x = px(20);
        for (IconButton* button : {m_editProfile, m_photos, m_privacy}) {
            button->move(x, y);
            x = button->geometry().right() + 1 + px(24);
        }
        m_infoBandTop = y + m_editProfile->height() + px(16);
    } else {
        m_infoBandTop = y;
    }
    int row = m_infoBandTop + px(24);
    for (Label* detail : detailRows()) {
        // isHidden() tells of an explicit hide. isVisible() would also be false while the dialog
        // is not yet on screen, and rows with text would be skipped.
        if (detail->isHidden()) {
            continue;
        }
        // These two were created as wrapping rows; the limit must be set before adjustSize(), as
        // it decides how many lines they take.
        if (detail == m_description || detail == m_contact) {
            detail->setMaxWidth(textWidth);
        }
        detail->adjustSize();
        detail->move(px(20), row);
        row = detail->geometry().bottom() + 1 + px(12);
    }
    m_availability->adjustSize();
    m_availability->move(px(20), row);
    m_availabilityEdit->move(px(160), m_availability->y() +
                                          (m_availability->height() - m_availabilityEdit->height()) / 2);
    m_hoursTitle->adjustSize();
    m_hoursTitle->move(px(20), m_availability->geometry().bottom() + 1 + px(12));
    m_hoursEdit->move(px(160), m_hoursTitle->y() + (m_hoursTitle->height() - m_hoursEdit->height()) / 2);
    const int columns = m_hoursTitle->geometry().bottom() + 1 + px(6);
    m_days->adjustSize();
    m_hours->adjustSize();
    m_days->move(px(70), columns);
    m_hours->move(px(140), columns);
    const bool photos = !m_gallery->isEmpty();
    m_gallery->setVisible(photos);
    if (photos) {
        // The photos start below the longer of the two columns. The 64 between band and gallery
        // holds the title that paintEvent() draws at 48.
        m_photosBandTop = qMax(m_days->geometry().bottom(), m_hours->geometry().bottom()) + 1 + px(24);
        m_gallery->move(px(20), m_photosBandTop + px(64));
        m_gallery->setAvailableWidth(w - px(40), true);
    }
}

// Adds up the same heights and gaps as updateLayout() and must change with it. Unscaled, the first
// gaps are 252 + 8 + 8 = 268, as in the layout 236 + 8 + 8 + 16. The closing 36 holds the 12 above
// the hours title and a bottom margin of 24; with photos, 64 + 24 moves that margin below the
// gallery.
QSize BusinessProfileDialog::Content::sizeHint() const
{
    int h = px(16 + 160 + 60 + 16) + m_name->height() + px(8) + m_address->sizeHint().height() + px(8);
    if (isOwn()) {
        h += m_editProfile->height() + px(16);
    }
    h += px(16 + 8);
    for (Label* detail : detailRows()) {
        if (!detail->isHidden()) {
            h += px(12) + detail->height();
        }
    }
    h += m_availability->height() + m_hoursTitle->height() + px(6) +
         qMax(m_days->height(), m_hours->height()) + px(36);
    if (!m_gallery->isEmpty()) {
        h += px(64 + 24) + m_gallery->height();
    }
    return {m_dialog->width(), h};
}

QRect BusinessProfileDialog::Content::coverSource(const QSize& picture, int width)
{
    if (width <= 0 || picture.isEmpty()) {
        return {};
    }
    // A 1000 x 1000 picture at width 500 with unscaled px gives 1000 * 160 / 500 = 320, taken from
    // y (1000 - 320) / 2 = 340. A picture lower than the result is taken at its full height. The
    // 64-bit product avoids overflow with very wide pictures.
    const int height = qMin(picture.height(), int(qint64(picture.width()) * px(CoverHeight) / width));
    return {0, (picture.height() - height) / 2, picture.width(), height};
}

void BusinessProfileDialog::Content::paintBand(QPainter& painter, int top) const
{
    painter.fillRect(0, top, width(), px(8), guiStyle().color(ColorSlot::LightGreyBackground).color());
    painter.fillRect(0, top, width(), 1, guiStyle().color(ColorSlot::Separator).color());
    painter.fillRect(0, top + px(8) - 1, width(), 1, guiStyle().color(ColorSlot::Separator).color());
}

void BusinessProfileDialog::Content::paintCover(QPainter& painter) const
{
    const QSharedPointer<base::CVBusinessProfile> profile =
        m_user != nullptr ? m_user->businessProfile() : nullptr;
    base::CVPhotoMedia* media = profile ? profile->photoMedia() : nullptr;
    if (media == nullptr) {
        return;
    }
    // Prefers the photo chosen for the width; until it is loaded the cached one stands in, and
    // without either nothing is drawn. onPeerInfoUpdated() asks for a new paint when a file of
    // this photo is reported.
    QSharedPointer<base::AbstractPhoto> photo = media->photoForWidth(width(), false);
    if (photo.isNull() || !photo->ensureLoaded()) {
        photo = media->cachedPhoto();
    }
    if (photo.isNull() || !photo->ensureLoaded()) {
        return;
    }
    // At most as wide as shown and as tall as a picture decodes, never at the size the server
    // gave, which may be far larger: the band is cut from it by proportion.
    QSize size(qMax(photo->width(), 1), qMax(photo->height(), 1));
    // Counted in device pixels: a width of 500 at a ratio of 2 makes 1000, so the picture stays
    // sharp on dense screens.
    const int shownWidth = qMax(qRound(width() * devicePixelRatioF()), 1);
    if (size.width() > shownWidth || size.height() > base::AbstractPhoto::DecodedSide) {
        // Keeping the proportions can round a side to zero: 4000 x 1 scaled to a width of 500 has
        // height 0, which expandedTo() raises to 1.
        size = size.scaled(shownWidth, base::AbstractPhoto::DecodedSide, Qt::KeepAspectRatio)
                   .expandedTo(QSize(1, 1));
    }
    const QPixmap picture = photo->pixmap(size.width(), size.height(), 0);
    if (picture.isNull()) {
        return;
    }
    painter.save();
    QPainterPath clip;
    // The content scrolls inside the dialog, so the rounded rectangle is laid over the part in
    // view. The cover is then cut at the dialog's corners and not at the content's.
    clip.addRoundedRect(QRect(0, m_dialog->scrollPosition(), width(), m_dialog->height()), px(5), px(5));
    painter.setClipPath(clip);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.drawPixmap(QRect(0, 0, width(), px(CoverHeight)), picture, coverSource(picture.size(), width()));
    painter.restore();
}

// The cover comes before the avatar, which lies partly on it. The bands and the avatar use the
// positions of the last updateLayout().
void BusinessProfileDialog::Content::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintBand(painter, m_infoBandTop);
    paintCover(painter);
    if (!m_gallery->isEmpty()) {
        paintBand(painter, m_photosBandTop);
        const QSharedPointer<base::CVBusinessProfile> profile =
            m_user != nullptr ? m_user->businessProfile() : nullptr;
        painter.setFont(m_bodyFont->font);
        painter.setPen(Qt::black);
        painter.drawText(px(20), m_photosBandTop + px(48),
                         tr("Photos by ") + (profile ? profile->info().name() : QString()));
    }
    if (m_user != nullptr) {
        paintPeerAvatar(painter, *m_user, m_avatarRect, StyleFont(px(35), 0, 1), px(3), 0);
    }
}

// Tests the avatar's circle, not its square, by comparing squared distances, which needs no root.
// With radius 60 an offset of (30, 40) gives 2500 < 3600 and is inside; (36, 48) gives 3600 and is
// just outside.
bool BusinessProfileDialog::Content::onAvatar(const QPoint& point) const
{
    const QPoint offset = point - m_avatarRect.center();
    const int radius = m_avatarRect.width() / 2;
    return offset.x() * offset.x() + offset.y() * offset.y() < radius * radius;
}

void BusinessProfileDialog::Content::mouseMoveEvent(QMouseEvent* event)
{
    setCursor(!isOwn() && onAvatar(event->position().toPoint()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void BusinessProfileDialog::Content::mousePressEvent(QMouseEvent* event)
{
    if (m_user == nullptr || isOwn() || !onAvatar(event->position().toPoint())) {
        return;
    }
    UiFacade::instance()->showPeerInfo(m_user, false);
    m_dialog->finish();
}

// New texts or hours may change the height, so the dialog is laid out after the content. Other
// kinds of change and other peers are ignored.
void BusinessProfileDialog::Content::onPeerUpdated(base::CVPeerData* peer, quint32 flags)
{
    if ((flags & base::PeerChange::BusinessProfile) != 0 && peer == m_user) {
        updateContent();
        m_dialog->relayout();
    }
}

// Both pictures are painted into places that do not depend on the file, so a repaint is enough
// when one of them is reported. Ids of other photos cause none.
void BusinessProfileDialog::Content::onPeerInfoUpdated(quint64 photoId)
{
    if (m_user == nullptr) {
        return;
    }
    const QSharedPointer<base::CVBusinessProfile> profile = m_user->businessProfile();
    const bool cover =
        profile && profile->photoMedia() != nullptr && profile->photoMedia()->hasPhotoFile(qint64(photoId));
    const QSharedPointer<base::AbstractPhoto>& avatar = m_user->avatarPhoto();
    if (cover || (avatar && avatar->location().fileId == qint64(photoId))) {
        update();
    }
}

// Repaints without refilling the labels; onPeerUpdated() does that when the flag for the business
// profile is set.
void BusinessProfileDialog::Content::onBusinessProfileChanged()
{
    update();
}

} // namespace cvd::gui
