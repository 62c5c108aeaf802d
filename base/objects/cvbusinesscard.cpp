/*
 * Builds a search result card from its TL form, tied to a user the model already knows.
 */
#include "base/objects/cvbusinesscard.h"

#include "base/context/contextmodel.h"
#include "tl/generated/business.h"

namespace cvd::base {

CVBusinessCard::CVBusinessCard(CVUser* user)
    : m_user(user)
{}

QSharedPointer<CVBusinessCard> CVBusinessCard::fromTL(const tl::business::TL_businessCard& card,
                                                      ContextModel* model)
{
    // Looked up first, so a card with an unknown user returns before its photo is added to the
    // model.
    CVUser* user = model->user(card.userId.value);
    if (user == nullptr) {
        return {};
    }
    auto result = QSharedPointer<CVBusinessCard>::create(user);
    result->m_name = card.name.toQString();
    result->m_photo = model->addPhoto(card.photo);
    result->m_categoryId = card.categoryId.value;
    // The current form is used, so an open business brings its opening range along.
    result->m_availability = CVBusinessAvailability::fromCurrentAvailability(card.availability);
    result->m_address = card.address.toQString();
    return result;
}

} // namespace cvd::base
