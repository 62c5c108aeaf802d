/*
 * Builds the content of an outgoing message. Both branches wrap the text through plainRichText, so
 * it has the same form with or without media.
 */
#include "base/context/inputcontent.h"

#include "tl/generated/messages.h"
#include "tl/generated/tl.h"

namespace cvd::base {

tl::Ptr<tl::messages::TL_richText> plainRichText(const QString& text)
{
    auto rich = tl::Ptr<tl::messages::TL_richText>::create();
    rich->text = text;
    return rich;
}

tl::Ptr<tl::messages::TLInputMessageContent> inputContent(const QString& text,
                                                          const tl::Ptr<tl::TLInputMedia>& media)
{
    // Null media selects the text type; otherwise the text travels beside the media, even when it
    // is empty.
    if (media.isNull()) {
        auto content = tl::Ptr<tl::messages::TL_inputMessageContentText>::create();
        content->text = plainRichText(text);
        return content;
    }
    auto content = tl::Ptr<tl::messages::TL_inputMessageContentMedia>::create();
    content->text = plainRichText(text);
    content->media = media;
    return content;
}

} // namespace cvd::base
