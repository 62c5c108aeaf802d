#include "models/installcontextmodels.h"

#include "base/context/contextmodels.h"
#include "models/modellistedchannels.h"
#include "models/modelusers.h"
#include "models/modeluserssearch.h"

namespace cvd {

void installContextModels()
{
    base::ContextModels::setFactory([](base::Context* context) {
        base::ContextModels models;
        models.users = std::make_unique<ModelUsers>(context);
        models.usersSearch = std::make_unique<ModelUsersSearch>(context);
        models.listedChannels = std::make_unique<ModelListedChannels>(context);
        return models;
    });
}

} // namespace cvd
