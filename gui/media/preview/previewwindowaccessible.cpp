/*
 * Extends the preview window's accessible tree with children that are painted and not widgets.
 * Real child widgets keep the first indexes and the painted parts follow them, so every index is
 * split at the widget count. A painted child is created when first asked for, registered with Qt
 * and afterwards found by the id kept in m_painted, where 0 means not yet made.
 */
#include "gui/media/preview/previewwindowaccessible.h"

#include "gui/media/preview/mediapreviewwindow.h"
#include "gui/media/preview/previewbuttonaccessible.h"
#include "gui/media/preview/previewcontrolaccessible.h"

namespace cvd::gui {

namespace {

constexpr int ButtonCount = 3;
constexpr int PaintedCount = PreviewControlAccessible::Count + ButtonCount;

QAccessibleInterface* previewFactory(const QString& className, QObject* object)
{
    // Qt also tries factories with the names of base classes, so the name is compared as well as
    // the object's type. A null result lets Qt go on looking.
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
    // Registered children are deleted through their ids; a slot still at 0 was never created.
    for (const QAccessible::Id id : m_painted) {
        if (id != 0) {
            QAccessible::deleteAccessibleInterface(id);
        }
    }
}

void PreviewWindowAccessible::install()
{
    // The initialiser of a local static runs on the first call only, so later calls install
    // nothing.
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
    return QAccessibleWidget::childCount() + PaintedCount;
}

QAccessibleInterface* PreviewWindowAccessible::child(int index) const
{
    const int widgets = QAccessibleWidget::childCount();
    if (index < widgets) {
        return QAccessibleWidget::child(index);
    }
    const int painted = index - widgets;
    if (painted < 0 || painted >= PaintedCount) {
        return nullptr;
    }
    // With 2 widgets, index 3 gives painted 1, the seek bar, and index 6 gives painted 4, button
    // 0, which is Close. The casts rely on the order of both Which enums.
    QAccessible::Id& id = m_painted[std::size_t(painted)];
    if (id == 0) {
        const int button = painted - PreviewControlAccessible::Count;
        QAccessibleInterface* made =
            button < 0 ? static_cast<QAccessibleInterface*>(new PreviewControlAccessible(
                             previewWindow(), PreviewControlAccessible::Which(painted)))
                       : new PreviewButtonAccessible(previewWindow(), PreviewButtonAccessible::Which(button));
        id = QAccessible::registerAccessibleInterface(made);
    }
    return QAccessible::accessibleInterface(id);
}

int PreviewWindowAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    for (int i = 0; i < PaintedCount; ++i) {
        // Only children already made can match, so the search creates none.
        if (m_painted[std::size_t(i)] != 0 &&
            QAccessible::accessibleInterface(m_painted[std::size_t(i)]) == child) {
            return QAccessibleWidget::childCount() + i;
        }
    }
    return QAccessibleWidget::indexOfChild(child);
}

QAccessibleInterface* PreviewWindowAccessible::childAt(int x, int y) const
{
    // Painted parts are tried before the widgets, and hidden ones are passed over.
    for (int i = 0; i < PaintedCount; ++i) {
        QAccessibleInterface* painted = child(QAccessibleWidget::childCount() + i);
        if (painted != nullptr && !painted->state().invisible && painted->rect().contains(x, y)) {
            return painted;
        }
    }
    return QAccessibleWidget::childAt(x, y);
}

} // namespace cvd::gui
