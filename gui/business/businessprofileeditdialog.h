#pragma once

#include "base/context/contextmember.h"
#include "base/manager/persistentaccountsubscriber.h"
#include "gui/widgets/contextdialog.h"
#include "gui/widgets/cvwidget.h"

namespace cvd {
class Error;
}
namespace cvd::base {
class CVBusinessInfo;
}

namespace cvd::gui {

class AutoCompleteBox;
class IconButton;
class Label;
class LineInput;
class TagsBox;
class TextInput;

// The form of the signed-in user's business information. "Save" edits an active business
// profile, or upgrades the account to a business account with it; the dialog closes when the
// server takes it, and when the account's profile stops being active.
class BusinessProfileEditDialog : public ContextDialog, public base::PersistentAccountSubscriber
{
    Q_OBJECT

public:
    class Content;

    explicit BusinessProfileEditDialog(base::PersistentAccount* account);

    Content* content() const { return m_content; }

    bool apply() override;
    int contentHeight() const override;
    void layoutContent() override;
    void onAccountUpdated() override;

private:
    void onSaveFailed(const Error& error);

    Content* m_content;
    // Whether the account's profile was active at the last account update.
    bool m_wasActive;
};

class BusinessProfileEditDialog::Content : public CVWidget, public base::ContextMember
{
    Q_OBJECT

public:
    static constexpr int TagsLimit = 20;

    Content(BusinessProfileEditDialog* dialog, base::Context* context);

    void loadFromProfile();
    void setCategory(qint64 id);
    qint64 categoryId() const { return m_categoryId; }
    void addTag();
    // Marks every failing field; true when none failed.
    bool validate();
    // The first field marked, in the order shown; null when none is.
    QWidget* firstMarked() const;
    void layoutContent(int width);
    int contentHeight() const;
    // The form as business information; privacy as the stored profile has it.
    base::CVBusinessInfo info() const;

    LineInput* nameInput() const { return m_name; }
    LineInput* specializationInput() const { return m_specialization; }
    TextInput* descriptionInput() const { return m_description; }
    LineInput* tagsInput() const { return m_tagsInput; }
    IconButton* addTagButton() const { return m_addTag; }
    TagsBox* tagsBox() const { return m_tags; }
    TextInput* contactInfoInput() const { return m_contactInfo; }
    LineInput* emailInput() const { return m_email; }
    LineInput* websiteInput() const { return m_website; }
    AutoCompleteBox* locationInput() const { return m_location; }

    void onPeerUpdated(base::CVPeerData* peer, quint32 flags) override;

private:
    void chooseCategory();
    void onTagDeleted(qint64 id, const QString& tag);
    void relayout();

    BusinessProfileEditDialog* m_dialog;
    qint64 m_categoryId = 0;
    Label* m_aboutHeader;
    Label* m_contactHeader;
    Label* m_locationHeader;
    LineInput* m_name;
    LineInput* m_specialization;
    TextInput* m_description;
    LineInput* m_tagsInput;
    IconButton* m_addTag;
    TagsBox* m_tags;
    TextInput* m_contactInfo;
    LineInput* m_email;
    LineInput* m_website;
    AutoCompleteBox* m_location;
};

} // namespace cvd::gui
