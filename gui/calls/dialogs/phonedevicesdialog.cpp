/*
 * Offers newly found devices of one kind in a single-selection list and, on acceptance, writes the
 * chosen one into the calls configuration. The constructor fills the list, selects its first row
 * and builds the title from the kind and the number of devices. On acceptance the kind is used
 * again, to pick which setting to change and which device call to make. A call state that means
 * the end or failure of the call finishes the dialog.
 */
#include "gui/calls/dialogs/phonedevicesdialog.h"

#include "base/calls/calldevices.h"
#include "core/callsconfig.h"
#include "core/globalconfig.h"
#include "gui/delegates/phonedevicedelegate.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/label.h"
#include "gui/widgets/listview.h"
#include "gui/widgets/scaledpx.h"
#include "models/modelphonedevices.h"

#include <QItemSelectionModel>
#include <QStyleOptionViewItem>

namespace cvd::gui {

namespace {

constexpr int ListGap = 12;

// An empty result for an unknown kind makes the constructor leave the title unset. The word for
// playback devices ignores the count.
QString deviceWord(qint32 kind, qsizetype count)
{
    switch (kind) {
    case calls::PhoneDevice::VideoCapture:
        return count == 1 ? PhoneDevicesDialog::tr("camera") : PhoneDevicesDialog::tr("cameras");
    case calls::PhoneDevice::AudioInput:
        return count == 1 ? PhoneDevicesDialog::tr("microphone") : PhoneDevicesDialog::tr("microphones");
    case calls::PhoneDevice::AudioPlayback:
        return PhoneDevicesDialog::tr("speakers/headphones");
    default:
        return QString();
    }
}

} // namespace

PhoneDevicesDialog::PhoneDevicesDialog(qint32 kind, const QList<calls::PhoneDevice>& devices)
    : Dialog(QString(), tr("Ok"), tr("Cancel"), guiStyle().dialogStyle(DialogKind::Default))
    , m_kind(kind)
    , m_model(new ModelPhoneDevices(this))
    , m_question(new Label(this, tr("Do you want to use it in the call?"),
                           StyleFont(px(15), 0, QStringLiteral("Open Sans")), Qt::AlignLeft,
                           Label::NoMaxWidth))
    , m_list(new ListView(this, ListView::FadeBarOnLeave))
{
    setDialogId(QStringLiteral("dlg_phone_devices"));
    m_model->setDevices(devices);
    m_list->setAccessibleName(tr("New devices"));
    m_list->setItemDelegate(new PhoneDeviceDelegate(m_list));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setModel(m_model);
    if (m_model->rowCount() > 0) {
        // The list gets its selection model from setModel, so this has to come after it. NoUpdate
        // then moves the current row without touching the selection.
        m_list->selectionModel()->select(m_model->index(0), QItemSelectionModel::ClearAndSelect);
        m_list->selectionModel()->setCurrentIndex(m_model->index(0), QItemSelectionModel::NoUpdate);
    }
    const QString word = deviceWord(kind, devices.size());
    if (kind != 0 && !devices.isEmpty() && !word.isEmpty()) {
        // Untranslated, one camera gives "New camera detected" and two give "New cameras
        // detected".
        setTitle(tr("New %0 detected").replace(QLatin1String("%0"), word));
    }
    setAccessibleName(title());
}

bool PhoneDevicesDialog::apply()
{
    const QModelIndexList selected = m_list->selectionModel()->selectedRows();
    if (selected.isEmpty()) {
        // With nothing selected the dialog still accepts, leaving the configuration as it was.
        return true;
    }
    config::CallsConfig changed = config::callsConfig();
    const QString id = selected.first().data(ModelPhoneDevices::DeviceIdRole).toString();
    calls::CallDevices* devices = calls::CallDevices::instance();
    switch (m_kind) {
    case calls::PhoneDevice::VideoCapture:
        changed.setVideoCaptureDevice(id);
        // Stored before the device call, which is given no identifier. Without a CallDevices
        // instance the choice is still stored.
        config::setCallsConfig(changed);
        if (devices != nullptr) {
            devices->applyVideoCaptureDevice();
        }
        break;
    case calls::PhoneDevice::AudioInput:
        changed.setAudioInputDevice(id);
        config::setCallsConfig(changed);
        if (devices != nullptr) {
            devices->applyAudioInputDevice();
        }
        break;
    case calls::PhoneDevice::AudioPlayback:
        changed.setAudioPlaybackDevice(id);
        config::setCallsConfig(changed);
        if (devices != nullptr) {
            devices->applyAudioPlaybackDevice();
        }
        break;
    default:
        break;
    }
    return true;
}

int PhoneDevicesDialog::listHeight() const
{
    const int row = m_list->itemDelegate()->sizeHint(QStyleOptionViewItem(), QModelIndex()).height();
    // An empty list still gets one row: with rows of 40, no devices give 40 and three give 120.
    // The height of all rows comes from one size hint, asked with an invalid index.
    return row * qMax(1, m_model->rowCount());
}

int PhoneDevicesDialog::contentHeight() const
{
    return m_question->heightForWidth(width()) + px(ListGap) + listHeight();
}

void PhoneDevicesDialog::layoutContent()
{
    const int labelHeight = m_question->heightForWidth(width());
    m_question->setGeometry(0, 0, width(), labelHeight);
    m_list->setGeometry(0, labelHeight + px(ListGap), width(), listHeight());
}

void PhoneDevicesDialog::onCallStateChanged(CallStates state)
{
    if (state == CallStates::INACTIVE || state == CallStates::ERROR || state == CallStates::DISCONNECTING) {
        finish();
    }
}

} // namespace cvd::gui
