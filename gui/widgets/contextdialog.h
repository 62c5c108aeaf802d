#pragma once

#include "base/context/contextmember.h"
#include "gui/widgets/dialog.h"

namespace cvd::gui {

// A dialog that works inside one organization context: it hears the context's changes like every
// context member and finishes itself when the context goes away.
class ContextDialog : public Dialog, public base::ContextMember
{
    Q_OBJECT

public:
    // Without a context: the active one.
    ContextDialog(const QString& title, const QString& acceptText, const QString& cancelText,
                  const DialogStyle& style);
    ContextDialog(const QString& acceptText, const QString& cancelText, const DialogStyle& style);
    explicit ContextDialog(const DialogStyle& style);
    ContextDialog(base::Context* context, const QString& title, const QString& acceptText,
                  const QString& cancelText, const DialogStyle& style);
    ContextDialog(base::Context* context, const QString& acceptText, const QString& cancelText,
                  const DialogStyle& style);

    void onContextDestroyed() override;
};

} // namespace cvd::gui
