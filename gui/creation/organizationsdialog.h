#pragma once

#include "gui/widgets/contextdialog.h"

#include <QModelIndex>

namespace cvd {
class ModelOrganizationsSearch;
class ModelProxyOganizations;
} // namespace cvd
namespace cvd::base {
class PersistentAccount;
}

namespace cvd::gui {

class OrganizationsList;
class TextButton;

// The communities of the account with a search: a click enters a registered one, leads to the
// registration of an open one and to the invitation of one that invited the user.
class OrganizationsDialog : public ContextDialog
{
    Q_OBJECT

public:
    explicit OrganizationsDialog(base::PersistentAccount* account);

    OrganizationsList* list() const { return m_list; }
    TextButton* newCommunityButton() const { return m_newCommunity; }

    void onShown() override;
    int contentHeight() const override;
    void layoutContent() override;

public slots:
    void onOrganizationClicked(const QModelIndex& index);

private:
    ModelOrganizationsSearch* m_model;
    ModelProxyOganizations* m_proxy;
    OrganizationsList* m_list;
    TextButton* m_newCommunity;
};

} // namespace cvd::gui
