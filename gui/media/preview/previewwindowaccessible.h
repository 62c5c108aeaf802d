#pragma once

#include <QAccessible>
#include <QAccessibleWidget>

#include <array>

namespace cvd::gui {

class MediaPreviewWindow;

// The media preview on the accessibility bus: its widgets, the parts of a shown video's control
// bar, then its painted close, previous and next buttons.
class PreviewWindowAccessible : public QAccessibleWidget
{
public:
    explicit PreviewWindowAccessible(MediaPreviewWindow* window);
    ~PreviewWindowAccessible() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

    // Makes the preview window's interface known to Qt, once per process.
    static void install();

private:
    MediaPreviewWindow* previewWindow() const;

    // The bar's parts, then the buttons.
    mutable std::array<QAccessible::Id, 7> m_painted{};
};

} // namespace cvd::gui
