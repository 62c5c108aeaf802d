/*
 * Ties a dialog to a context, so that it finishes when the context is destroyed. The constructors
 * that take no context ask for the active one once, during construction, and delegate to those
 * that take it.
 */
#include "gui/widgets/contextdialog.h"

#include "base/manager/cvappmanager.h"

namespace cvd::gui {

ContextDialog::ContextDialog(const QString& title, const QString& acceptText, const QString& cancelText,
                             const DialogStyle& style)
    : ContextDialog(base::activeContext(), title, acceptText, cancelText, style)
{}

ContextDialog::ContextDialog(const QString& acceptText, const QString& cancelText, const DialogStyle& style)
    : ContextDialog(base::activeContext(), acceptText, cancelText, style)
{}

// Delegates with empty strings to the constructor that takes a title.
ContextDialog::ContextDialog(const DialogStyle& style)
    : ContextDialog(base::activeContext(), QString(), QString(), style)
{}

ContextDialog::ContextDialog(base::Context* context, const QString& title, const QString& acceptText,
                             const QString& cancelText, const DialogStyle& style)
    : Dialog(title, acceptText, cancelText, style)
    , ContextMember(context)
{}

ContextDialog::ContextDialog(base::Context* context, const QString& acceptText, const QString& cancelText,
                             const DialogStyle& style)
    : Dialog(acceptText, cancelText, style)
    , ContextMember(context)
{}

void ContextDialog::onContextDestroyed()
{
    // The context member handles the loss first, and only then is the dialog finished.
    ContextMember::onContextDestroyed();
    finish();
}

} // namespace cvd::gui
