#pragma once

#include "gui/profile/basesection.h"

namespace cvd::gui {

class SocialNetworksWidget;

// The social network links of a business profile; links of no known network are left out.
class BusinessSocialNetworksSection : public BaseSection
{
    Q_OBJECT

public:
    BusinessSocialNetworksSection(const QString& title, int titleIndent, int contentIndent, QWidget* parent);

    void setLinks(const QStringList& links);
    SocialNetworksWidget* links() const { return m_links; }

    bool isEmpty() const override;

protected:
    QSize layoutBody(int width, int left, int top) override;

private:
    SocialNetworksWidget* m_links;
};

} // namespace cvd::gui
