// The search operations of ApiWrapper: the GIF service's pages.

#include "base/api/apiwrapper.h"
#include "base/api/foundgifs.h"
#include "base/context/context.h"
#include "base/objects/cvgiphymedia.h"
#include "rpc/rpccallbackex.h"
#include "tl/core/error.h"
#include "tl/generated/gif.h"

namespace cvd::base {

namespace {

// The picker's searches wait less than the standard options.
constexpr rpc::RpcSendOptions GifSearchOptions{2000, 3};

} // namespace

AsyncOp ApiWrapper::sendGifSearch(const tl::Ptr<tl::core::CVLRequest>& request, bool stickers,
                                  GiphyMediaOwner* owner, GifsHandler onResult, ErrorHandler onError)
{
    auto callback = rpc::RpcCallbackEx<tl::gif::TLFoundGifs>::create(
        [this, stickers, owner, onResult](const tl::gif::TLFoundGifs& answer) {
            FoundGifs found;
            found.totalCount = answer.totalCount;
            found.pageSize = int(answer.gifs.size());
            for (const auto& gif : answer.gifs) {
                if (gif != nullptr) {
                    found.gifs.push_back(
                        std::make_unique<CVGiphyMedia>(*gif, stickers, owner, m_context->model()));
                }
            }
            if (onResult) {
                onResult(found);
            }
        },
        [onError](const Error& error) {
            if (onError) {
                onError(error);
            }
        });
    return send(request, callback, GifSearchOptions, 0);
}

AsyncOp ApiWrapper::searchGifs(const QString& query, const QString& language, qint32 limit, qint32 offset,
                               GiphyMediaOwner* owner, GifsHandler onResult, ErrorHandler onError)
{
    return sendGifSearch(tl::Ptr<tl::gif::TLPSearchGifs>::create(query, language, limit, offset), false,
                         owner, std::move(onResult), std::move(onError));
}

AsyncOp ApiWrapper::searchStickers(const QString& query, const QString& language, qint32 limit, qint32 offset,
                                   GiphyMediaOwner* owner, GifsHandler onResult, ErrorHandler onError)
{
    return sendGifSearch(tl::Ptr<tl::gif::TLPSearchStickers>::create(query, language, limit, offset), true,
                         owner, std::move(onResult), std::move(onError));
}

AsyncOp ApiWrapper::searchTrendingGifs(qint32 limit, qint32 offset, GiphyMediaOwner* owner,
                                       GifsHandler onResult, ErrorHandler onError)
{
    return sendGifSearch(tl::Ptr<tl::gif::TLPSearchTrendingGifs>::create(limit, offset), false, owner,
                         std::move(onResult), std::move(onError));
}

AsyncOp ApiWrapper::searchTrendingStickers(qint32 limit, qint32 offset, GiphyMediaOwner* owner,
                                           GifsHandler onResult, ErrorHandler onError)
{
    return sendGifSearch(tl::Ptr<tl::gif::TLPSearchTrendingStickers>::create(limit, offset), true, owner,
                         std::move(onResult), std::move(onError));
}

} // namespace cvd::base
