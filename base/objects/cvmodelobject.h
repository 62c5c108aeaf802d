#pragma once

#include <QtGlobal>

namespace cvd::base {

class Context;
class ContextModel;

// The base of every object the context registry owns: it knows its registry and so its context.
class CVModelObject
{
public:
    explicit CVModelObject(ContextModel* model)
        : m_model(model)
    {}

    ContextModel* model() const { return m_model; }
    Context* context() const;
    qint32 organizationId() const;

private:
    ContextModel* m_model;
};

} // namespace cvd::base
