#pragma once

#include "gui/widgets/accessibleleaf.h"

#include <QAccessibleActionInterface>
#include <QPointer>

namespace cvd::gui {

class MediaPreviewWindow;
class PreviewButton;

// One of the preview window's painted close, previous and next buttons on the accessibility
// bus: a push button whose press does what a click on it does.
class PreviewButtonAccessible : public AccessibleLeaf, public QAccessibleActionInterface
{
public:
    enum Which
    {
        Close,
        Previous,
        Next,
    };

    PreviewButtonAccessible(MediaPreviewWindow* window, Which which);

    bool isValid() const override;
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    const PreviewButton* button() const;

    QPointer<MediaPreviewWindow> m_window;
    Which m_which;
};

} // namespace cvd::gui
