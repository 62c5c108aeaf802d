/*
 * Lays out and checks the form for a new community: its title, a category with an optional
 * subcategory, and the owner's details. Category choices flow down one chain, setCategories to
 * setCategory to setSubcategory, and each level resets the one below. The pickers feed the same
 * setters through their selected signal. The surrounding widget listens to changed and
 * layoutChanged, and reads isComplete() and the height.
 */
#include "gui/creation/createorganizationcontent.h"

#include "core/globalconfig.h"
#include "core/serverconfig.h"
#include "core/textpatterns.h"
#include "gui/creation/orgcategoriesdialog.h"
#include "gui/creation/orgsubcategoriesdialog.h"
#include "gui/dialogs/dialoginput.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/label.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/textbutton.h"

#include <QRegularExpressionValidator>

#include <algorithm>

namespace cvd::gui {

namespace {

constexpr int Gap = 12;
constexpr int SectionGap = 30;
constexpr int ButtonGap = 8;
constexpr int HeaderFontSize = 14;
constexpr int ButtonFontSize = 14;

Label* header(QWidget* parent, const QString& text)
{
    auto* label = new Label(parent, text, StyleFont(px(HeaderFontSize), 0, 0));
    label->setColors(guiStyle().color(ColorSlot::BlackText), guiStyle().color(ColorSlot::BlackText));
    return label;
}

TextButton* choiceButton(QWidget* parent)
{
    return new TextButton(parent, QString(), TextButton::NoHover, guiStyle().color(ColorSlot::Accent),
                          guiStyle().color(ColorSlot::LightGreyText), StyleFont(px(ButtonFontSize), 0, 0));
}

// Skips null entries and returns null for an unknown id. The result is owned by the list's entry,
// so it may be used only while that entry lives.
const base::BaseOrgCategory* findCategory(const CreateOrganizationContent::Categories& list,
                                          base::BaseOrgCategory::ID id)
{
    const auto it = std::find_if(list.begin(), list.end(),
                                 [id](const auto& entry) { return entry && entry->id() == id; });
    return it != list.end() ? it->get() : nullptr;
}

} // namespace

CreateOrganizationContent::CreateOrganizationContent(QWidget* parent)
    : CVWidget(parent)
    , m_infoHeader(header(this, tr("COMMUNITY INFO")))
    , m_title(makeDialogInput(this, tr("Title"), false, config::serverConfig().maxOrganizationNameLength))
    , m_categoryHeader(header(this, tr("COMMUNITY CATEGORY")))
    , m_categoryButton(choiceButton(this))
    , m_subcategoryButton(choiceButton(this))
    , m_ownerHeader(header(this, tr("OWNER INFO")))
    , m_firstName(makeDialogInput(this, tr("First Name"), false, -1))
    , m_lastName(makeDialogInput(this, tr("Last Name"), false, -1))
    , m_email(makeDialogInput(this, tr("Email"), false, -1))
{
    // Stays inactive until setCategories() delivers a list that is not empty.
    m_categoryButton->setActive(false);
    // The validator also lets a half-typed address stand while it could still become valid, which
    // is why isComplete() asks hasAcceptableInput() again.
    m_email->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QString::fromLatin1(emailPattern())), this));
    for (LineInput* input : {m_title, m_firstName, m_lastName, m_email}) {
        connect(input, &QLineEdit::textChanged, this, &CreateOrganizationContent::changed);
    }
    connect(m_categoryButton, &AbstractButton::clicked, this, &CreateOrganizationContent::chooseCategory);
    connect(m_subcategoryButton, &AbstractButton::clicked, this,
            &CreateOrganizationContent::chooseSubcategory);
    m_categoryButton->setText(tr("Select Category..."));
    m_categoryButton->setColor(guiStyle().color(ColorSlot::Accent));
    // With no subcategories loaded yet this hides the subcategory button, so the first layout
    // leaves it out.
    setSubcategory(0);
    emit changed();
    setFocusProxy(m_title);
}

// Replaces both lists and drops any earlier choice, since its id may not exist in the new ones.
void CreateOrganizationContent::setCategories(
    const Categories& categories, const QMap<base::BaseOrgCategory::ID, Categories>& subcategories)
{
    m_categories = categories;
    m_subcategories = subcategories;
    m_categoryButton->setActive(!m_categories.isEmpty());
    setCategory(0);
}

// Id 0 means nothing is chosen and shows the prompt in the accent colour. A known id shows its
// name after a dash, so an entry named Sports reads "- Sports". An id missing from the list shows
// the unknown text.
void CreateOrganizationContent::showChoice(TextButton* button, const Categories& list,
                                           base::BaseOrgCategory::ID id, const QString& prompt,
                                           const QString& unknown)
{
    if (id == 0) {
        button->setText(prompt);
        button->setColor(guiStyle().color(ColorSlot::Accent));
    } else if (const base::BaseOrgCategory* entry = findCategory(list, id)) {
        button->setText(QStringLiteral("- ") + entry->name());
        button->setColor(guiStyle().color(ColorSlot::DialogText));
    } else {
        button->setText(unknown);
    }
}

void CreateOrganizationContent::setCategory(base::BaseOrgCategory::ID id)
{
    showChoice(m_categoryButton, m_categories, id, tr("Select Category..."), tr("Unknown category"));
    // Must be stored before setSubcategory(0), which looks up the subcategories of m_category;
    // with the old value it would show or hide the button for the previous category.
    m_category = id;
    setSubcategory(0);
    emit changed();
}

// Hides the button when the category has no subcategories, and otherwise shows the choice or the
// prompt. Either way the form's height may change, hence layoutChanged ahead of changed.
void CreateOrganizationContent::setSubcategory(base::BaseOrgCategory::ID id)
{
    const Categories list = subcategoriesOf(m_category);
    if (list.isEmpty()) {
        m_subcategoryButton->hide();
    } else {
        showChoice(m_subcategoryButton, list, id, tr("Select Subcategory..."), tr("Unknown subcategory"));
        m_subcategoryButton->show();
    }
    m_subcategory = id;
    emit layoutChanged();
    emit changed();
}

void CreateOrganizationContent::chooseCategory()
{
    // The choice comes back through setCategory(), which clears the subcategory even when the same
    // category is picked again.
    auto* picker = new OrgCategoriesDialog(m_categories);
    connect(picker, &OrgCategoriesDialog::selected, this, &CreateOrganizationContent::setCategory);
    UiFacade::instance()->showDialog(picker, OutsideClick::Closes, OtherDialogs::Kept);
}

void CreateOrganizationContent::chooseSubcategory()
{
    if (!m_subcategories.contains(m_category)) {
        return;
    }
    auto* picker = new OrgSubcategoriesDialog(m_subcategories.value(m_category));
    // The signal is the one declared in OrgCategoriesDialog, which the subcategory picker
    // inherits.
    connect(picker, &OrgCategoriesDialog::selected, this, &CreateOrganizationContent::setSubcategory);
    UiFacade::instance()->showDialog(picker, OutsideClick::Closes, OtherDialogs::Kept);
}

// A subcategory is required exactly when the category offers some; without any, the stored id must
// be 0. A category with three subcategories and none picked is therefore incomplete, while one
// with no subcategories passes with id 0.
bool CreateOrganizationContent::isComplete() const
{
    const bool hasSubcategories = !subcategoriesOf(m_category).isEmpty();
    return m_category != 0 && (hasSubcategories ? m_subcategory != 0 : m_subcategory == 0) &&
           !m_title->text().isEmpty() && !m_firstName->text().isEmpty() && !m_lastName->text().isEmpty() &&
           !m_email->text().isEmpty() && m_email->hasAcceptableInput();
}

// Has to mirror layoutForWidth(): the five small gaps precede the title, the category button and
// the three owner fields, the two section gaps the second and third headers. With px(n) = n the
// gaps come to 5 * 12 + 2 * 30 = 120, and a shown subcategory button adds 8 plus its height.
int CreateOrganizationContent::preferredHeight() const
{
    int height = 5 * px(Gap) + 2 * px(SectionGap);
    for (const QWidget* widget :
         std::initializer_list<const QWidget*>{m_infoHeader, m_title, m_categoryHeader, m_categoryButton,
                                               m_ownerHeader, m_firstName, m_lastName, m_email}) {
        height += widget->sizeHint().height();
    }
    // isHidden() reports only the explicit hide(). isVisible() would also be false while a parent
    // is not shown yet, and the button would be left out of the height.
    if (!m_subcategoryButton->isHidden()) {
        height += px(ButtonGap) + m_subcategoryButton->sizeHint().height();
    }
    return height;
}

void CreateOrganizationContent::layoutForWidth(int width)
{
    int y = 0;
    // Stacks one widget below the last: y moves past the gap, then past the height the widget
    // really got, which can exceed its hint if it has a larger minimum.
    const auto place = [&y, width](QWidget* widget, int gap) {
        y += gap;
        widget->setGeometry(0, y, width, widget->sizeHint().height());
        y += widget->height();
    };
    place(m_infoHeader, 0);
    place(m_title, px(Gap));
    place(m_categoryHeader, px(SectionGap));
    place(m_categoryButton, px(Gap));
    if (!m_subcategoryButton->isHidden()) {
        place(m_subcategoryButton, px(ButtonGap));
    }
    place(m_ownerHeader, px(SectionGap));
    place(m_firstName, px(Gap));
    place(m_lastName, px(Gap));
    place(m_email, px(Gap));
    // The minimum is set before resizing because resize() respects it. When the subcategory button
    // disappears and the form shrinks, the old, larger minimum would otherwise keep the previous
    // height.
    setMinimumHeight(y);
    resize(width, y);
}

} // namespace cvd::gui
