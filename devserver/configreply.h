#pragma once

#include "core/serverconfig.h"
#include "tl/generated/config.h"

#include <QSharedPointer>
#include <QString>

namespace cvd::devserver {

// The answer to the configuration request: the values of the record, valid from date for expires
// seconds, with one plain endpoint, the back end's own address.
tl::Ptr<tl::config::TL_config> configReply(const config::ServerConfig& values, qint32 date, qint32 expires,
                                           const QString& host, quint16 port);

} // namespace cvd::devserver
