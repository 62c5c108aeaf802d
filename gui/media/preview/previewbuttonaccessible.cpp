/*
 * Presents a button that the preview window paints itself, and which is therefore no widget, as an
 * accessible object. Nothing is cached: each query looks the button up in the window again and
 * reads its current flags and rectangle. Actions go the other way, straight to the window's own
 * close, previous and next methods. The window is held weakly, so the object can outlive it and
 * then reports itself invalid.
 */
#include "gui/media/preview/previewbuttonaccessible.h"

#include "gui/media/preview/mediapreviewwindow.h"
#include "gui/media/preview/previewbutton.h"

#include <QCoreApplication>

namespace cvd::gui {

PreviewButtonAccessible::PreviewButtonAccessible(MediaPreviewWindow* window, Which which)
    : m_window(window)
    , m_which(which)
{}

// Null once the window is destroyed, since the QPointer clears itself. A non-null result therefore
// also proves that m_window can be used, which rect(), state() and doAction() rely on.
const PreviewButton* PreviewButtonAccessible::button() const
{
    if (!m_window) {
        return nullptr;
    }
    switch (m_which) {
    case Close:
        return &m_window->closeButton();
    case Previous:
        return &m_window->previousButton();
    case Next:
        return &m_window->nextButton();
    }
    return nullptr;
}

bool PreviewButtonAccessible::isValid() const
{
    return m_window != nullptr;
}

QWindow* PreviewButtonAccessible::window() const
{
    return m_window ? m_window->windowHandle() : nullptr;
}

QAccessibleInterface* PreviewButtonAccessible::parent() const
{
    return QAccessible::queryAccessibleInterface(m_window.data());
}

QString PreviewButtonAccessible::text(QAccessible::Text t) const
{
    if (t != QAccessible::Name) {
        return QString();
    }
    switch (m_which) {
    case Close:
        return QCoreApplication::translate("cvd::gui::MediaPreviewWindow", "Close");
    case Previous:
        return QCoreApplication::translate("cvd::gui::MediaPreviewWindow", "Previous");
    case Next:
        return QCoreApplication::translate("cvd::gui::MediaPreviewWindow", "Next");
    }
    return QString();
}

QRect PreviewButtonAccessible::rect() const
{
    const PreviewButton* shown = button();
    if (shown == nullptr) {
        return QRect();
    }
    // The button's rectangle is in window coordinates, while accessibility clients expect screen
    // coordinates; only the corner needs mapping.
    return QRect(m_window->mapToGlobal(shown->rect.topLeft()), shown->rect.size());
}

QAccessible::Role PreviewButtonAccessible::role() const
{
    return QAccessible::Button;
}

QAccessible::State PreviewButtonAccessible::state() const
{
    QAccessible::State s;
    const PreviewButton* shown = button();
    if (shown == nullptr) {
        s.invalid = true;
        return s;
    }
    s.invisible = !m_window->isVisible() || !shown->visible;
    s.hotTracked = shown->hovered;
    s.pressed = shown->pressed;
    s.focusable = true;
    // Compares the window's focus index with the enum value, so Close, Previous and Next must keep
    // the numbers 0, 1 and 2 that focusedButton() is matched against.
    s.focused = m_window->hasFocus() && m_window->focusedButton() == int(m_which);
    return s;
}

void* PreviewButtonAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The cast has to come before the conversion to void*: with two base classes the action part
    // lies at its own address inside the object.
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
}

QStringList PreviewButtonAccessible::actionNames() const
{
    const PreviewButton* shown = button();
    return shown != nullptr && shown->visible ? QStringList{pressAction()} : QStringList();
}

void PreviewButtonAccessible::doAction(const QString& actionName)
{
    const PreviewButton* shown = button();
    // Checked again here because a client may act on a list of names it fetched before the button
    // was hidden.
    if (shown == nullptr || !shown->visible || actionName != pressAction()) {
        return;
    }
    switch (m_which) {
    case Close:
        m_window->closePreview();
        break;
    case Previous:
        m_window->showPrevious();
        break;
    case Next:
        m_window->showNext();
        break;
    }
}

QStringList PreviewButtonAccessible::keyBindingsForAction(const QString& actionName) const
{
    if (actionName != pressAction()) {
        return {};
    }
    switch (m_which) {
    case Close:
        return {QStringLiteral("Escape")};
    case Previous:
        return {QStringLiteral("Left")};
    case Next:
        return {QStringLiteral("Right")};
    }
    return {};
}

} // namespace cvd::gui
