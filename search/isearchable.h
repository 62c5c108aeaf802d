#pragma once

#include <QString>

namespace cvd::search {

// Anything a search field can drive: the searchers and the list models that wrap one.
class ISearchable
{
public:
    virtual ~ISearchable() = default;

    virtual void search(const QString& text) = 0;

protected:
    ISearchable() = default;
    ISearchable(const ISearchable&) = default;
    ISearchable& operator=(const ISearchable&) = default;
};

} // namespace cvd::search
