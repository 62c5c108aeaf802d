#pragma once

#include <QAbstractItemModel>

#include <functional>
#include <memory>

namespace cvd::base {

class Context;

// The list models every page of one organization shares: all its users, the users with a
// people search below them, and its listed channels. They are made with the context and die
// with it. The models library above installs the factory that makes them; without one the
// record stays empty.
struct ContextModels
{
    std::unique_ptr<QAbstractItemModel> users;
    std::unique_ptr<QAbstractItemModel> usersSearch;
    std::unique_ptr<QAbstractItemModel> listedChannels;

    using Factory = std::function<ContextModels(Context*)>;

    // Replaces the factory; an empty one removes it. GUI thread only.
    static void setFactory(Factory factory);
    // The installed factory's models for the context, or an empty record.
    static ContextModels create(Context* context);
};

} // namespace cvd::base
