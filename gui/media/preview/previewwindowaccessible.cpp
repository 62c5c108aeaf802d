#include "gui/media/preview/previewwindowaccessible.h"

#include "gui/media/preview/mediapreviewwindow.h"
#include "gui/media/preview/previewbuttonaccessible.h"

namespace cvd::gui {

namespace {

constexpr int ButtonCount = 3;

QAccessibleInterface* previewFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String(MediaPreviewWindow::staticMetaObject.className())) {
        if (auto* window = qobject_cast<MediaPreviewWindow*>(object)) {
            return new PreviewWindowAccessible(window);
        }
    }
    return nullptr;
}

} // namespace

PreviewWindowAccessible::PreviewWindowAccessible(MediaPreviewWindow* window)
    : QAccessibleWidget(window, QAccessible::Window)
{}

PreviewWindowAccessible::~PreviewWindowAccessible()
{
    for (const QAccessible::Id id : m_buttons) {
        if (id != 0) {
            QAccessible::deleteAccessibleInterface(id);
        }
    }
}

void PreviewWindowAccessible::install()
{
    static const bool installed = [] {
        QAccessible::installFactory(previewFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

MediaPreviewWindow* PreviewWindowAccessible::previewWindow() const
{
    return static_cast<MediaPreviewWindow*>(widget());
}

int PreviewWindowAccessible::childCount() const
{
    return QAccessibleWidget::childCount() + ButtonCount;
}

QAccessibleInterface* PreviewWindowAccessible::child(int index) const
{
    const int widgets = QAccessibleWidget::childCount();
    if (index < widgets) {
        return QAccessibleWidget::child(index);
    }
    const int button = index - widgets;
    if (button >= ButtonCount) {
        return nullptr;
    }
    QAccessible::Id& id = m_buttons[std::size_t(button)];
    if (id == 0) {
        id = QAccessible::registerAccessibleInterface(
            new PreviewButtonAccessible(previewWindow(), PreviewButtonAccessible::Which(button)));
    }
    return QAccessible::accessibleInterface(id);
}

int PreviewWindowAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    for (int i = 0; i < ButtonCount; ++i) {
        if (m_buttons[std::size_t(i)] != 0 &&
            QAccessible::accessibleInterface(m_buttons[std::size_t(i)]) == child) {
            return QAccessibleWidget::childCount() + i;
        }
    }
    return QAccessibleWidget::indexOfChild(child);
}

QAccessibleInterface* PreviewWindowAccessible::childAt(int x, int y) const
{
    for (int i = 0; i < ButtonCount; ++i) {
        QAccessibleInterface* button = child(QAccessibleWidget::childCount() + i);
        if (button != nullptr && !button->state().invisible && button->rect().contains(x, y)) {
            return button;
        }
    }
    return QAccessibleWidget::childAt(x, y);
}

} // namespace cvd::gui
