/*
 * Shows the preferences of a new call and turns them into ConferenceCallParams on request. Three
 * flags decide which rows exist, and sizeHint() and resizeEvent() walk those rows in the same
 * order with the same gaps, so a change to one needs the same change in the other. Changes of the
 * call type go through selectType(), while parameters() reads the buttons directly, including
 * hidden ones.
 */
#include "gui/calls/conferencecallparamswidget.h"

#include "base/calls/videocapture.h"
#include "gui/style/guistyle.h"
#include "gui/style/stylefont.h"
#include "gui/widgets/buttonsgroup.h"
#include "gui/widgets/checkbox.h"
#include "gui/widgets/dialog.h"
#include "gui/widgets/label.h"
#include "gui/widgets/radiobutton.h"
#include "gui/widgets/scaledpx.h"

namespace cvd::gui {

namespace {

constexpr int Gap = 12;

} // namespace

// The camera choice also needs a capture device. This is checked once, so a camera plugged in
// later doesn't bring the box into an open widget.
ConferenceCallParamsWidget::ConferenceCallParamsWidget(Dialog* parent, bool showTypeChoice,
                                                       bool allowVideoChoice, bool showAudioOnly)
    : CVWidget(parent)
    , m_showTypeChoice(showTypeChoice)
    , m_showVideoChoice(allowVideoChoice && base::hasVideoCaptureDevice())
    , m_showAudioOnly(showAudioOnly)
{
    const StyleFont font(px(14), 0, 0);
    m_title = new Label(this, tr("Please select your call preferences"), font, 0x81);
    m_title->setColors(guiStyle().color(ColorSlot::Accent), StyleColor());
    // The ids 0 and 1 reach selectType() through the group, and the moderated id has to equal
    // ConferenceCallType::Moderated for the muted box to appear.
    m_regular = new RadioButton(this, 0, tr("Regular call"), font);
    m_moderated = new RadioButton(this, 1, tr("Moderated call"), font);
    m_typeGroup = new ButtonsGroup(this);
    m_typeGroup->addButton(m_regular);
    m_typeGroup->addButton(m_moderated);
    m_audioOnly = new Checkbox(this, tr("Audio only"), font, px(16));
    m_cameraOff = new Checkbox(this, tr("Turn off my video"), font, px(16));
    m_allMuted = new Checkbox(this, tr("All participants are muted"), font, px(16));
    connect(m_typeGroup, &ButtonsGroup::buttonToggled, this,
            [this](AbstractButton* button) { selectType(button->id()); });
    connect(m_audioOnly, &AbstractButton::toggled, this,
            [this](bool checked) { m_cameraOff->setActive(!checked); });
    if (!m_showVideoChoice) {
        // The hidden box is still read by parameters(), so ticking it makes cameraEnabled false
        // when there is no camera choice.
        m_cameraOff->setChecked(true);
    }
    selectType(0);
    m_audioOnly->setVisible(m_showAudioOnly);
    m_cameraOff->setVisible(m_showVideoChoice);
    m_allMuted->hide();
    m_regular->setVisible(m_showTypeChoice);
    m_moderated->setVisible(m_showTypeChoice);
    adjustSize();
}

void ConferenceCallParamsWidget::selectType(int id)
{
    m_typeGroup->setCheckedId(id);
    m_audioOnly->setVisible(m_showAudioOnly);
    m_cameraOff->setVisible(m_showVideoChoice);
    m_allMuted->setVisible(id == base::ConferenceCallType::Moderated);
}

void ConferenceCallParamsWidget::setTypeChoiceVisible(bool visible)
{
    m_showTypeChoice = visible;
    m_regular->setVisible(visible);
    m_moderated->setVisible(visible);
    // The flag changes the height that sizeHint() gives, so the size has to be worked out again.
    adjustSize();
}

base::ConferenceCallParams ConferenceCallParamsWidget::parameters() const
{
    base::ConferenceCallParams params;
    const bool moderated = m_moderated->isChecked();
    params.type.kind = moderated ? base::ConferenceCallType::Moderated : base::ConferenceCallType::Democracy;
    params.type.videoAllowed = !m_audioOnly->isChecked();
    // True only for a moderated call with the muted box unticked; for a regular call it is false
    // whatever that hidden box holds.
    params.type.defaultAllowedToSpeak = moderated && !m_allMuted->isChecked();
    params.cameraEnabled = !m_cameraOff->isChecked();
    return params;
}

QSize ConferenceCallParamsWidget::sizeHint() const
{
    const int g = px(Gap);
    int h = m_title->sizeHint().height();
    if (m_showTypeChoice) {
        // One gap above the radio buttons and an extra one below. Unscaled, with a title 20 high
        // and the other rows 16 each, all rows together give 20 + 40 + 28 + 28 + 28 = 144.
        h += m_regular->height() + 2 * g;
    }
    if (m_showAudioOnly) {
        h += g + m_audioOnly->sizeHint().height();
    }
    if (m_showVideoChoice) {
        h += g + m_cameraOff->sizeHint().height();
    }
    // Room for the muted box is kept even while the regular type hides it, so switching the type
    // doesn't change the height.
    if (m_showTypeChoice) {
        h += g + m_allMuted->sizeHint().height();
    }
    return QSize(-1, h);
}

void ConferenceCallParamsWidget::resizeEvent(QResizeEvent* event)
{
    CVWidget::resizeEvent(event);
    const int g = px(Gap);
    m_title->setGeometry(0, 0, width(), m_title->sizeHint().height());
    int y = m_title->height();
    const auto place = [](QWidget* w, int x, int top) {
        w->setGeometry(x, top, w->sizeHint().width(), w->sizeHint().height());
    };
    if (m_showTypeChoice) {
        // A radio button is made at its size.
        m_regular->move(0, y + g);
        m_moderated->move(g + m_regular->width(), y + g);
        y += 2 * g + m_regular->height();
    }
    if (m_showAudioOnly) {
        place(m_audioOnly, 0, y + g);
        y += g + m_audioOnly->height();
    }
    if (m_showVideoChoice) {
        place(m_cameraOff, 0, y + g);
        y += g + m_cameraOff->height();
    }
    if (m_showTypeChoice) {
        // Placed whether visible or not, so selectType() only has to show it. It is the last row,
        // so y isn't moved on.
        place(m_allMuted, 0, y + g);
    }
}

} // namespace cvd::gui
