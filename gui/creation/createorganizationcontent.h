/*
 * Collects the data a request for a new community needs and reports edits to the dialog around it.
 * That dialog hands over both category lists in one call, later reads the chosen ids and the
 * inputs' text through the getters, and sizes the form with preferredHeight and layoutForWidth. It
 * connects changed to its accept button and layoutChanged to its own relayout, so the form itself
 * knows nothing of the dialog.
 */
#pragma once

#include "base/objects/baseorgcategory.h"
#include "gui/widgets/cvwidget.h"

#include <QList>
#include <QMap>
#include <QSharedPointer>

namespace cvd::gui {

class Label;
class LineInput;
class TextButton;

// The form of a new community: its title, its category and subcategory picked from the lists
// the server gave, and its owner's names and e-mail.
class CreateOrganizationContent : public CVWidget
{
    Q_OBJECT

public:
    using Categories = QList<QSharedPointer<base::BaseOrgCategory>>;

    explicit CreateOrganizationContent(QWidget* parent);

    // Stores the lists and chooses no category; the category button is active with a list.
    void setCategories(const Categories& categories,
                       const QMap<base::BaseOrgCategory::ID, Categories>& subcategories);
    void setCategory(base::BaseOrgCategory::ID id);
    void setSubcategory(base::BaseOrgCategory::ID id);
    base::BaseOrgCategory::ID category() const { return m_category; }
    base::BaseOrgCategory::ID subcategory() const { return m_subcategory; }
    // An id without an entry gives an empty list, because QMap::value returns a default-built
    // value and, unlike operator[], adds nothing to the map.
    Categories subcategoriesOf(base::BaseOrgCategory::ID category) const
    {
        return m_subcategories.value(category);
    }

    bool isComplete() const;
    int preferredHeight() const;
    void layoutForWidth(int width);

    LineInput* titleInput() const { return m_title; }
    TextButton* categoryButton() const { return m_categoryButton; }
    TextButton* subcategoryButton() const { return m_subcategoryButton; }
    LineInput* firstNameInput() const { return m_firstName; }
    LineInput* lastNameInput() const { return m_lastName; }
    LineInput* emailInput() const { return m_email; }

signals:
    void changed();
    void layoutChanged();

private:
    void showChoice(TextButton* button, const Categories& list, base::BaseOrgCategory::ID id,
                    const QString& prompt, const QString& unknown);
    void chooseCategory();
    void chooseSubcategory();

    // Both ids are 0 until a choice is made.
    base::BaseOrgCategory::ID m_category = 0;
    base::BaseOrgCategory::ID m_subcategory = 0;
    Categories m_categories;
    QMap<base::BaseOrgCategory::ID, Categories> m_subcategories;
    // These pointers have no default value, so the constructor must set them before a getter hands
    // one out.
    Label* m_infoHeader;
    LineInput* m_title;
    Label* m_categoryHeader;
    TextButton* m_categoryButton;
    TextButton* m_subcategoryButton;
    Label* m_ownerHeader;
    LineInput* m_firstName;
    LineInput* m_lastName;
    LineInput* m_email;
};

} // namespace cvd::gui
