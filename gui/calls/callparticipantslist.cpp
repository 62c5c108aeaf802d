#include "gui/calls/callparticipantslist.h"

#include "base/objects/conferencecall.h"
#include "gui/delegates/callparticipantdelegate.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/label.h"
#include "gui/widgets/listview.h"
#include "gui/widgets/scaledpx.h"
#include "models/modelconferenceparticipants.h"
#include "models/modelorderedconferenceparticipants.h"

#include <QPainter>

namespace cvd::gui {

namespace {

constexpr int CloseIconSlot = 280;
constexpr int HeaderHeight = 42;
const QColor Background(41, 41, 41);

} // namespace

CallParticipantsList::CallParticipantsList(QWidget* parent)
    : CVWidget(parent)
    , m_model(new ModelConferenceParticipants(this))
    , m_ordered(new ModelOrderedConferenceParticipants(m_model, this))
    , m_delegate(new CallParticipantDelegate(this))
    , m_title(new Label(this, QString(), StyleFont(px(14), 0, 1), Qt::AlignLeft | Qt::AlignVCenter))
    , m_close(new IconButton(this, *guiStyle().icon(CloseIconSlot), px(10), StyleColor(Qt::transparent),
                             IconButton::LightenOnHover, StyleColor(46, 125, 106)))
    , m_view(new ListView(this))
{
    setAccessibleName(tr("Participants"));
    m_title->setColors(StyleColor(Qt::white), StyleColor(153, 153, 153));
    m_close->setAccessibleName(tr("Close participants"));
    m_close->resize(px(HeaderHeight), px(HeaderHeight));
    m_close->hide();
    connect(m_close, &IconButton::clicked, this, &CallParticipantsList::closeClicked);
    m_view->setModel(m_ordered);
    m_view->setItemDelegate(m_delegate);
    m_view->setEmptyText(tr("No participants"));
    m_view->setAutoFillBackground(false);
    m_view->viewport()->setAutoFillBackground(false);
    connect(m_ordered, &QAbstractItemModel::rowsInserted, this, &CallParticipantsList::updateTitle);
    connect(m_ordered, &QAbstractItemModel::rowsRemoved, this, &CallParticipantsList::updateTitle);
    connect(m_ordered, &QAbstractItemModel::modelReset, this, &CallParticipantsList::updateTitle);
    updateTitle();
}

CallParticipantsList::~CallParticipantsList()
{
    // The view lets go of the models before they go.
    m_view->setModel(nullptr);
}

void CallParticipantsList::setConferenceCall(base::ConferenceCall* call)
{
    m_model->setConferenceCall(call);
    base::ConferenceCallSubscriber::setConferenceCall(call);
    updateModerated();
    updateTitle();
    relayout();
}

void CallParticipantsList::setCloseVisible(bool visible)
{
    m_close->setVisible(visible);
    relayout();
}

void CallParticipantsList::onParticipantsChanged()
{
    updateModerated();
}

void CallParticipantsList::updateModerated()
{
    const base::ConferenceCall* call = conferenceCall();
    m_delegate->setModeratedSpeaking(call != nullptr && call->isModerated());
    m_view->viewport()->update();
}

void CallParticipantsList::updateTitle()
{
    const int count = m_ordered->rowCount();
    m_title->setText(count > 0 ? tr("Participants (%1)").arg(count) : tr("Participants"));
}

void CallParticipantsList::relayout()
{
    const int header = px(HeaderHeight);
    const int closeWidth = m_close->isVisibleTo(this) ? m_close->width() : 0;
    const int titleHeight = m_title->sizeHint().height();
    m_title->setGeometry(px(16), (header - titleHeight) / 2, qMax(0, width() - px(16) - closeWidth),
                         titleHeight);
    m_close->move(width() - closeWidth, 0);
    m_view->setGeometry(0, header, width(), qMax(0, height() - header));
    m_view->doItemsLayout();
}

void CallParticipantsList::resizeEvent(QResizeEvent* event)
{
    CVWidget::resizeEvent(event);
    relayout();
}

void CallParticipantsList::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Background);
}

} // namespace cvd::gui
