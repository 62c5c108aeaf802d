#pragma once

#include "tl/core/tlptr.h"

#include <QSharedPointer>
#include <QString>

namespace tl {
class TLInputMedia;
namespace messages {
class TLInputMessageContent;
class TL_richText;
} // namespace messages
} // namespace tl

namespace cvd::base {

// A plain rich text without entities.
tl::Ptr<tl::messages::TL_richText> plainRichText(const QString& text);
// What a sent message carries: the text alone, or the text with the input media.
tl::Ptr<tl::messages::TLInputMessageContent> inputContent(const QString& text,
                                                          const tl::Ptr<tl::TLInputMedia>& media);

} // namespace cvd::base
