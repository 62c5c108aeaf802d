#include "gui/widgets/cvwidget.h"

#include <QPalette>

namespace cvd::gui {

CVWidget::CVWidget(QWidget* parent)
    : QWidget(parent)
{
    QPalette p = palette();
    p.setBrush(QPalette::All, QPalette::Window, QBrush(Qt::transparent));
    setPalette(p);
}

} // namespace cvd::gui
