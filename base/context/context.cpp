#include "base/context/context.h"

#include "base/context/contextcontroller.h"
#include "base/manager/cvappmanager.h"
#include "base/updates/updateshandlerbase.h"
#include "tl/core/cvlobject.h"

namespace cvd::base {

Context::Context()
    : m_controller(std::make_unique<ContextController>(this))
{}

Context::~Context() = default;

void Context::setUpdatesHandlers(std::unique_ptr<UpdatesHandlerBase> user,
                                 std::unique_ptr<UpdatesHandlerBase> transient)
{
    m_userUpdatesHandler = std::move(user);
    m_transientUpdatesHandler = std::move(transient);
    if (m_userUpdatesHandler) {
        m_userUpdatesHandler->setDifferenceRequestedChanged([] {
            if (CVAppManager* manager = CVAppManager::instance()) {
                manager->onUpdatesSyncChanged();
            }
        });
    }
}

void Context::clear()
{
    cancelRequests();
    m_controller->clear();
    for (UpdatesHandlerBase* handler : {m_userUpdatesHandler.get(), m_transientUpdatesHandler.get()}) {
        if (handler != nullptr) {
            handler->setPaused(true);
            handler->onReset();
        }
    }
}

void Context::startUpdates()
{
    for (UpdatesHandlerBase* handler : {m_userUpdatesHandler.get(), m_transientUpdatesHandler.get()}) {
        if (handler != nullptr) {
            handler->setPaused(false);
            handler->onStart();
        }
    }
}

void Context::pauseUpdates()
{
    for (UpdatesHandlerBase* handler : {m_userUpdatesHandler.get(), m_transientUpdatesHandler.get()}) {
        if (handler != nullptr) {
            handler->setPaused(true);
            handler->onPause();
        }
    }
}

void Context::resyncUpdates()
{
    for (UpdatesHandlerBase* handler : {m_userUpdatesHandler.get(), m_transientUpdatesHandler.get()}) {
        if (handler != nullptr) {
            handler->resync();
        }
    }
}

bool Context::isFetchingDifference() const
{
    return m_userUpdatesHandler && m_userUpdatesHandler->isDifferenceRequested();
}

bool Context::handleUserUpdates(const QSharedPointer<tl::core::CVLObject>& container)
{
    if (!m_userUpdatesHandler || !acceptsUpdates(*container)) {
        return false;
    }
    return m_userUpdatesHandler->handle(container);
}

bool Context::handleTransientUpdates(const QSharedPointer<tl::core::CVLObject>& container)
{
    if (!m_transientUpdatesHandler || !acceptsUpdates(*container)) {
        return false;
    }
    return m_transientUpdatesHandler->handle(container);
}

} // namespace cvd::base
