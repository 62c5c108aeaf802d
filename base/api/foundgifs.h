#pragma once

#include <QtGlobal>

#include <memory>
#include <vector>

namespace cvd::base {

class CVGiphyMedia;

// A page of the GIF service's results, its media made for the searching picker.
struct FoundGifs
{
    // What the service has for the search in all.
    qint32 totalCount = 0;
    // The results on the page, those that carry no GIF too: the next page starts after them.
    int pageSize = 0;
    std::vector<std::unique_ptr<CVGiphyMedia>> gifs;
};

} // namespace cvd::base
