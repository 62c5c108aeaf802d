#pragma once

#include "gui/widgets/cvanimatedwidget.h"
#include "gui/widgets/cvwidgetshadowimpl.h"

class QAbstractItemDelegate;
class QAbstractItemModel;
class QModelIndex;

namespace cvd::gui {

class ListView;

// The shadowed drop-down list under a control: a window of its own that fades in and reports the
// row clicked.
class PopupList : public CVAnimatedWidget, public CVWidgetShadowImpl
{
    Q_OBJECT

public:
    // A null delegate gives a PopupDelegate owned by the view.
    PopupList(int width, QAbstractItemDelegate* delegate);

    void setModel(QAbstractItemModel* model);
    QAbstractItemModel* model() const;
    QAbstractItemDelegate* itemDelegate() const;
    // Selects the row without any signal.
    void setCurrentIndex(const QModelIndex& index);
    ListView* view() const { return m_view; }

    QSize sizeHint() const override;

signals:
    void clicked(const QModelIndex& index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int m_popupWidth;
    ListView* m_view;
};

} // namespace cvd::gui
