#include "gui/widgets/popups/popuplist.h"

#include "gui/style/guistyle.h"
#include "gui/widgets/listview.h"
#include "gui/widgets/popups/popupdelegate.h"
#include "gui/widgets/scaledpx.h"

#include <QPaintEvent>
#include <QPainter>

namespace cvd::gui {

namespace {

int radius()
{
    return guiStyle().metric(Metric::ComboPopupRadius);
}

} // namespace

PopupList::PopupList(int width, QAbstractItemDelegate* delegate)
    : CVAnimatedWidget(nullptr)
    , CVWidgetShadowImpl(true)
    , m_popupWidth(width)
    , m_view(new ListView(this, ListView::HandCursor | ListView::FadeBarOnLeave))
{
    m_view->setItemDelegate(delegate != nullptr ? delegate : new PopupDelegate(m_view));
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEmptyText(tr("Not found"));
    setWindowFlags(Qt::BypassWindowManagerHint | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                   Qt::NoDropShadowWindowHint);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    connect(m_view, &QAbstractItemView::clicked, this, &PopupList::clicked);
    adjustSize();
}

void PopupList::setModel(QAbstractItemModel* model)
{
    QAbstractItemModel* old = m_view->model();
    if (model == old) {
        return;
    }
    if (old != nullptr) {
        disconnect(old, nullptr, this, nullptr);
    }
    if (model != nullptr) {
        connect(model, &QAbstractItemModel::rowsInserted, this, &QWidget::adjustSize);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &QWidget::adjustSize);
        connect(model, &QAbstractItemModel::modelReset, this, &QWidget::adjustSize);
    }
    m_view->setModel(model);
    adjustSize();
}

QAbstractItemModel* PopupList::model() const
{
    return m_view->model();
}

QAbstractItemDelegate* PopupList::itemDelegate() const
{
    return m_view->itemDelegate();
}

void PopupList::setCurrentIndex(const QModelIndex& index)
{
    if (!index.isValid() || index.model() != m_view->model() || m_view->selectionModel() == nullptr) {
        return;
    }
    QItemSelectionModel* selection = m_view->selectionModel();
    const QSignalBlocker blocker(selection);
    selection->setCurrentIndex(index, QItemSelectionModel::SelectCurrent);
}

QSize PopupList::sizeHint() const
{
    const QAbstractItemModel* model = m_view->model();
    if (model == nullptr) {
        return QSize(m_popupWidth, 0);
    }
    const int shadow = shadowSize();
    const int rows = model->rowCount();
    const int height = 2 * radius() + 2 * shadow + rows * guiStyle().metric(Metric::ComboRowHeight);
    return QSize(m_popupWidth, qMin(height, guiStyle().metric(Metric::ComboPopupHeight) + 2 * shadow));
}

void PopupList::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (paintAnimation(painter)) {
        return;
    }
    painter.setClipRect(event->rect());
    paintShadow(painter);
    const int shadow = shadowSize();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(guiStyle().color(ColorSlot::White).brush());
    painter.drawRoundedRect(rect().adjusted(shadow, shadow, -shadow, -shadow), radius(), radius());
}

void PopupList::resizeEvent(QResizeEvent*)
{
    updateShadow(rect(), radius());
    const int inset = shadowSize() + radius();
    m_view->setGeometry(rect().adjusted(inset, inset, -inset, -inset));
}

} // namespace cvd::gui
