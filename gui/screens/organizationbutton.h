#pragma once

#include "base/context/contextmember.h"
#include "gui/widgets/abstractbutton.h"

namespace cvd::gui {

// The logo of the context's organization at the top of the main menu, with a badge of the other
// organizations' unread count.
class OrganizationButton : public AbstractButton, public base::ContextMember
{
    Q_OBJECT

public:
    OrganizationButton(QWidget* parent, base::Context* context);

    const QString& badgeText() const { return m_badgeText; }
    void setBadgeText(const QString& text);

    void onPeerInfoUpdated(quint64 value) override;

protected:
    void onStateChanged(uint) override { update(); }
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_badgeText;
};

} // namespace cvd::gui
