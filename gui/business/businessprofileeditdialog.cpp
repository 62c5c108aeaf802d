/*
 * Edits the signed-in user's business profile in one form and sends it to the server. The dialog
 * deals with the account and the request, while its Content holds the fields, fills them from the
 * stored profile, checks them and builds the information to send. apply() relies on an order:
 * validate() marks what is wrong, and info() is read after it has passed. Tags and the category
 * are kept outside their input fields, in the tag box and in m_categoryId. Text that grows and
 * tags that come and go make the dialog lay itself out again.
 */
#include "gui/business/businessprofileeditdialog.h"

#include "base/api/apiwrapper.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/manager/persistentaccount.h"
#include "base/objects/cvbusinessinfo.h"
#include "base/objects/cvbusinessprofile.h"
#include "base/objects/cvuser.h"
#include "base/objects/peerchangeflags.h"
#include "gui/business/businesscategoriesdialog.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/label.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/popups/autocompletebox.h"
#include "gui/widgets/popups/popuplist.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/textinput.h"
#include "gui/widgets/tiles/tagsbox.h"
#include "models/modellocationssuggestion.h"

#include <QPointer>

namespace cvd::gui {

namespace {

StyleFont textFont()
{
    return StyleFont(px(14), 0, 0);
}

StyleFont titleFont()
{
    return StyleFont(px(11), 0, 0);
}

Label* header(QWidget* parent, const QString& text, IconSlot slot)
{
    return new Label(parent, text, textFont(), Qt::AlignLeft, -1, QString(), 0, guiStyle().iconOrEmpty(slot));
}

LineInput* lineInput(QWidget* parent, const QString& title, int maxLength)
{
    return new LineInput(parent, title, maxLength, textFont(), titleFont(), 0, LineInput::AnyText);
}

TextInput* textInput(QWidget* parent, const QString& title, int maxLength)
{
    auto* input = new TextInput(parent, StyleColor(Qt::black), StyleColor(Qt::white), title, textFont(),
                                titleFont(), 0);
    input->setMaxLength(maxLength);
    return input;
}

base::CVUser* selfOf(base::Context* context)
{
    return context != nullptr ? context->model()->selfUser() : nullptr;
}

bool isActive(base::PersistentAccount* account)
{
    return account != nullptr && account->isBusinessProfileActive();
}

} // namespace

BusinessProfileEditDialog::BusinessProfileEditDialog(base::PersistentAccount* account)
    : ContextDialog(tr("Business Profile"), tr("Save"), tr("Close"),
                    makeDialogStyle(guiStyle(), 400, -1, 30, 30))
    , base::PersistentAccountSubscriber(account)
    , m_content(new Content(this, ContextMember::context()))
    , m_wasActive(isActive(account))
{
    // Enter has its own work in the form: it adds a tag in the tags field and a line break in the
    // text fields.
    setFlag(AcceptOnEnter, false);
    setContent(m_content);
    m_content->loadFromProfile();
}

bool BusinessProfileEditDialog::apply()
{
    if (!m_content->validate()) {
        // The form stays in sight with its marks; the first field to mend takes the keyboard.
        if (QWidget* field = m_content->firstMarked()) {
            field->setFocus(Qt::OtherFocusReason);
        }
        return false;
    }
    base::Context* own = ContextMember::context();
    if (own == nullptr) {
        return false;
    }
    setBusy(true);
    // The callbacks may run after the dialog is deleted, so they check the QPointer first; apply()
    // returns false and leaves closing to them.
    QPointer<BusinessProfileEditDialog> self(this);
    auto saved = [self] {
        if (!self.isNull()) {
            self->finish();
        }
    };
    auto failed = [self](const Error& error) {
        if (!self.isNull()) {
            self->onSaveFailed(error);
        }
    };
    // The same information goes to either call: an active profile is edited, otherwise the account
    // is upgraded to have one.
    if (isActive(account())) {
        own->apiWrapper()->editBusinessInfo(m_content->info(), saved, failed);
    } else {
        own->apiWrapper()->upgradeToBusiness(m_content->info(), saved, failed);
    }
    return false;
}

// Errors other than wrong input give no message here. Either way the busy state ends with the
// typed text kept, so the user can save again.
void BusinessProfileEditDialog::onSaveFailed(const Error& error)
{
    if (base::isBusinessInputError(error)) {
        UiFacade::instance()->showErrorMessage(tr("Invalid data entered."), QString());
    }
    setBusy(false);
}

int BusinessProfileEditDialog::contentHeight() const
{
    return m_content->contentHeight();
}

void BusinessProfileEditDialog::layoutContent()
{
    m_content->layoutContent(width());
}

void BusinessProfileEditDialog::onAccountUpdated()
{
    // Only a profile that stops being active closes the form: while an upgrade is being written,
    // the account's other changes must not take what was typed.
    const bool active = isActive(account());
    // The old state is compared before it is overwritten. Active to inactive closes; inactive to
    // inactive and inactive to active keep the form open.
    const bool closes = m_wasActive && !active;
    m_wasActive = active;
    if (closes) {
        finish();
    }
}

BusinessProfileEditDialog::Content::Content(BusinessProfileEditDialog* dialog, base::Context* context)
    : CVWidget(dialog)
    , base::ContextMember(context)
    , m_dialog(dialog)
    , m_aboutHeader(header(this, tr("About"), IconSlot::BusinessAbout))
    , m_contactHeader(header(this, tr("Contact"), IconSlot::BusinessContact))
    , m_locationHeader(header(this, tr("Location"), IconSlot::BusinessLocation))
    , m_name(lineInput(this, tr("Name"), 20))
    , m_specialization(lineInput(this, tr("Specialization"), 50))
    , m_description(textInput(this, tr("Description"), 160))
    , m_tagsInput(lineInput(this, tr("Tags"), 20))
    , m_addTag(new IconButton(
          this, *guiStyle().icon(IconSlot::Plus), px(30), guiStyle().color(ColorSlot::LightGreyBackground), 0,
          StyleColor(guiStyle().color(ColorSlot::LightGreyBackground).color().darker(110))))
    , m_tags(new TagsBox(this, StyleFont(px(14), 0, 1)))
    , m_contactInfo(textInput(this, tr("Contact Info"), 300))
    , m_email(lineInput(this, tr("Email"), 50))
    , m_website(lineInput(this, tr("Website"), 50))
    , m_location(new AutoCompleteBox(this, tr("Location"), 100, textFont(), titleFont(), 0,
                                     LineInput::AnyText, 0, nullptr))
{
    m_name->setMandatory(true);
    m_specialization->setMandatory(true);
    // The text is set through setCategory(), so it stays in step with m_categoryId; a press opens
    // the chooser instead of a cursor for typing.
    m_specialization->setReadOnly(true);
    m_specialization->setCursor(Qt::PointingHandCursor);
    m_description->setMandatory(true);
    // Stands for the tag box: the input is mandatory just while the box holds no tag.
    m_tagsInput->setMandatory(true);
    m_email->setValidation(LineInput::Email, tr("Must be a valid email address"));
    m_website->setValidation(LineInput::WebAddress, tr("Must be a valid website address"));
    m_location->setMandatory(true);
    m_addTag->setAccessibleName(tr("Add tag"));
    if (context != nullptr) {
        auto* suggestions = new ModelLocationsSuggestion(context, this);
        m_location->setModel(suggestions, suggestions);
    }
    m_tags->hide();

    connect(m_specialization, &LineInput::pressed, this, &Content::chooseCategory);
    // QLineEdit sends this on Enter and when the field loses the focus, so a typed tag is also
    // taken when the user moves on.
    connect(m_tagsInput, &QLineEdit::editingFinished, this, &Content::addTag);
    connect(m_addTag, &AbstractButton::clicked, this, [this] {
        m_tagsInput->setFocus();
        // If the click has already taken the focus from the field, editingFinished added the tag
        // and cleared the text, and this check keeps addTag() from running again.
        if (!m_tagsInput->text().isEmpty()) {
            addTag();
        }
    });
    connect(m_tags, &TagsBox::tagDeleted, this, &Content::onTagDeleted);
    for (TextInput* input : {m_description, m_contactInfo}) {
        connect(input, &TextInput::returnPressed, input, &TextInput::insertNewLine);
        connect(input, &TextInput::heightChanged, this, &Content::relayout);
    }
}

// Runs when the dialog is built and after a change of the user's own profile, and replaces what
// the fields hold. Without a profile the form stays as it is, with no marks set.
void BusinessProfileEditDialog::Content::loadFromProfile()
{
    base::CVUser* self = selfOf(context());
    const QSharedPointer<base::CVBusinessProfile> profile =
        self != nullptr ? self->businessProfile() : nullptr;
    if (profile.isNull()) {
        return;
    }
    const base::CVBusinessInfo& info = profile->info();
    m_name->setText(info.name());
    m_email->setText(info.email());
    m_website->setText(info.site());
    m_description->setPlainText(info.description());
    m_contactInfo->setPlainText(info.contactInfo());
    m_tags->setTags(info.tags());
    m_tags->setVisible(!m_tags->tags().isEmpty());
    m_tagsInput->setMandatory(m_tags->tags().isEmpty());
    m_location->setText(info.address());
    setCategory(info.categoryId());
    // A stored profile shows at once what it misses for "Save".
    validate();
    relayout();
}

// Keeps the id even when the model has no such category and shows "Unknown" for it. With id 0 the
// field has that text too, but validate() still marks it because it also checks the id.
void BusinessProfileEditDialog::Content::setCategory(qint64 id)
{
    m_categoryId = id;
    const QSharedPointer<base::BusinessCategoryInfo> category =
        context() != nullptr ? context()->model()->businessCategories().category(id) : nullptr;
    m_specialization->setText(category ? category->name : tr("Unknown"));
}

void BusinessProfileEditDialog::Content::chooseCategory()
{
    auto* chooser = new BusinessCategoriesDialog();
    connect(chooser, &BusinessCategoriesDialog::categorySelected, this,
            [this](qulonglong id) { setCategory(qint64(id)); });
    UiFacade::instance()->showDialog(chooser, OutsideClick::Closes, OtherDialogs::Kept);
}

// Moves the typed text into the tag box. A full box or a duplicate is reported at the field and
// leaves the text there for the user to change; an empty text is passed over without a message.
void BusinessProfileEditDialog::Content::addTag()
{
    if (m_tags->tags().size() >= TagsLimit) {
        m_tagsInput->setError(true, tr("Tags count is limited to 20"));
        return;
    }
    const QString text = m_tagsInput->text().trimmed();
    if (m_tags->hasTag(text)) {
        m_tagsInput->setError(true, tr("Tag already exist"));
        return;
    }
    if (text.isEmpty()) {
        return;
    }
    m_tags->addTag(text);
    m_tagsInput->setMandatory(false);
    m_tags->show();
    m_tagsInput->clear();
    m_tagsInput->setError(false, QString());
    relayout();
}

void BusinessProfileEditDialog::Content::onTagDeleted(qint64, const QString& tag)
{
    const int count = int(m_tags->tags().size());
    // A mark is lifted when its cause is gone: the typed text equalled the deleted tag, or the box
    // was full. With a limit of 20, a count of 19 after the removal means that a place has just
    // come free.
    if (tag == m_tagsInput->text() || count == TagsLimit - 1) {
        m_tagsInput->setError(false, QString());
    }
    m_tagsInput->setMandatory(count == 0);
    m_tags->setVisible(count > 0);
    relayout();
}

// Goes through all checks without stopping at the first failure, so the marks appear together and
// outdated ones are cleared. Email and website may be empty but must be well formed when filled;
// contact info is not checked.
bool BusinessProfileEditDialog::Content::validate()
{
    bool valid = true;
    // The auto parameter lets one lambda serve LineInput and TextInput. setError() runs apart from
    // the result, so a field is marked even after an earlier failure.
    const auto mark = [&valid](auto* input, bool failed) {
        input->setError(failed, QString());
        valid = valid && !failed;
    };
    mark(m_name, m_name->text().trimmed().isEmpty());
    mark(m_tagsInput, m_tags->tags().isEmpty());
    mark(m_specialization, m_categoryId == 0 || m_specialization->text().isEmpty());
    mark(m_description, m_description->plainText().trimmed().isEmpty());
    mark(m_email, !m_email->text().isEmpty() && !m_email->isValid());
    mark(m_website, !m_website->text().isEmpty() && !m_website->isValid());
    mark(m_location, m_location->text().trimmed().isEmpty());
    return valid;
}

// Follows the order on screen from top to bottom. The description stands apart because it is a
// TextInput with its own query for the error.
QWidget* BusinessProfileEditDialog::Content::firstMarked() const
{
    for (LineInput* input : {m_name, m_specialization}) {
        if (input->isErrorShown()) {
            return input;
        }
    }
    if (m_description->isError()) {
        return m_description;
    }
    // The cast gives the braced list one element type; an AutoCompleteBox pointer beside LineInput
    // pointers would not compile.
    for (LineInput* input : {m_tagsInput, m_email, m_website, static_cast<LineInput*>(m_location)}) {
        if (input->isErrorShown()) {
            return input;
        }
    }
    return nullptr;
}

base::CVBusinessInfo BusinessProfileEditDialog::Content::info() const
{
    base::CVBusinessInfo info;
    info.setName(m_name->text());
    info.setDescription(m_description->plainText());
    info.setAddress(m_location->text());
    info.setContactInfo(m_contactInfo->plainText());
    info.setCategoryId(m_categoryId);
    info.setTags(m_tags->tags());
    info.setEmail(m_email->text());
    info.setSite(m_website->text());
    // The form has no privacy fields, so the stored switches are carried over; otherwise a save
    // would send those of a newly made CVBusinessInfo.
    base::CVUser* self = selfOf(context());
    if (self != nullptr && self->businessProfile()) {
        info.setPrivacy(self->businessProfile()->info().privacy());
    }
    return info;
}

void BusinessProfileEditDialog::Content::relayout()
{
    m_dialog->relayout();
}

void BusinessProfileEditDialog::Content::layoutContent(int width)
{
    const int b = px(10);
    const int d = width - 2 * b;
    const auto place = [](QWidget* widget, int x, int y, int w) {
        widget->setGeometry(x, y, w, widget->sizeHint().height());
        return widget->geometry().bottom() + 1;
    };
    m_aboutHeader->adjustSize();
    m_aboutHeader->move(0, 0);
    int y = m_aboutHeader->geometry().bottom() + 1 + b;
    y = place(m_name, b, y, d) + b;
    y = place(m_specialization, b, y, d) + b;
    // The two text inputs keep their current height, which changes with their text, instead of
    // taking the hint.
    m_description->setGeometry(b, y, d, m_description->height());
    y = m_description->geometry().bottom() + 1 + b;
    const int tagsBottom = place(m_tagsInput, b, y, d);
    const QRect tags = m_tagsInput->geometry();
    m_addTag->resize(m_addTag->sizeHint());
    // The button's right edge lies 2 beyond the field's. With unscaled px, a field 40 high and a
    // button 30 wide, it starts (40 - 30) / 2 + 5 = 10 below the field's top.
    m_addTag->move(tags.right() + 1 + px(2) - m_addTag->width(),
                   tags.top() + (tags.height() - m_addTag->width()) / 2 + px(5));
    y = tagsBottom;
    if (!m_tags->isHidden()) {
        m_tags->move(b, y + b);
        m_tags->setAvailableWidth(d, true);
        y = m_tags->geometry().bottom() + 1;
    }
    m_contactHeader->adjustSize();
    m_contactHeader->move(0, y + 2 * b);
    y = m_contactHeader->geometry().bottom() + 1 + b;
    m_contactInfo->setGeometry(b, y, d, m_contactInfo->height());
    y = m_contactInfo->geometry().bottom() + 1 + b;
    m_email->setGeometry(b, y, d, m_website->sizeHint().height());
    y = m_email->geometry().bottom() + 1 + b;
    y = place(m_website, b, y, d);
    m_locationHeader->adjustSize();
    m_locationHeader->move(0, y + 3 * b);
    y = m_locationHeader->geometry().bottom() + 1 + b;
    y = place(m_location, b, y, d);
    // The dialog's scroll area keeps its content no lower than this: what the dialog cannot show scrolls.
    setMinimumHeight(y + b);
    resize(width, y + b);
}

// Must count what layoutContent() places. The gaps there add up to 14 steps of px(10) including
// the one at the bottom, and 16 are counted here; the step above the tag box is added with the
// box, while it is shown.
int BusinessProfileEditDialog::Content::contentHeight() const
{
    int sum = m_aboutHeader->sizeHint().height() + m_contactHeader->sizeHint().height() +
              m_locationHeader->sizeHint().height();
    for (QWidget* field : std::initializer_list<QWidget*>{m_name, m_specialization, m_tagsInput, m_email,
                                                          m_website, m_location}) {
        sum += field->sizeHint().height();
    }
    sum += m_description->height() + m_contactInfo->height();
    if (!m_tags->isHidden()) {
        sum += m_tags->height() + px(10);
    }
    return sum + 16 * px(10);
}

void BusinessProfileEditDialog::Content::onPeerUpdated(base::CVPeerData* peer, quint32 flags)
{
    // A null peer is ruled out by itself, because selfOf() may give null too and the two would
    // compare equal.
    if ((flags & base::PeerChange::BusinessProfile) != 0 && peer != nullptr && peer == selfOf(context())) {
        loadFromProfile();
    }
}

} // namespace cvd::gui
