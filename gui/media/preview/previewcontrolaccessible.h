#pragma once

#include "gui/widgets/accessibleleaf.h"

#include <QAccessibleActionInterface>
#include <QPointer>

namespace cvd::gui {

class MediaPreviewWindow;

// One of the control bar's parts of a video the preview window shows, on the accessibility bus:
// the play and pause button and the mute button press as a click on them does, the seek bar and
// the volume bar are sliders whose value is set as a click at that place sets it.
class PreviewControlAccessible : public AccessibleLeaf,
                                 public QAccessibleActionInterface,
                                 public QAccessibleValueInterface
{
public:
    enum Which
    {
        PlayPause,
        Seek,
        Mute,
        Volume,
    };
    static constexpr int Count = 4;

    PreviewControlAccessible(MediaPreviewWindow* window, Which which);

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

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant& value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

private:
    bool isSlider() const { return m_which == Seek || m_which == Volume; }
    // The part's place in the window; null while the bar or the part is not shown.
    QRect partRect() const;

    QPointer<MediaPreviewWindow> m_window;
    Which m_which;
};

} // namespace cvd::gui
