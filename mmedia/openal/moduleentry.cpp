/*
 * Fills one constant table with the addresses of the listed OpenAL functions and exports its
 * getter.
 */
#include "mmedia/openalapi.h"

#include <QtGlobal>

namespace {

const cvd::mmedia::OpenAlApi Api{
#define CVD_OPENAL_ADDRESS(name) &::name,
    CVD_OPENAL_FUNCTIONS(CVD_OPENAL_ADDRESS)
#undef CVD_OPENAL_ADDRESS
};

} // namespace

extern "C" Q_DECL_EXPORT const cvd::mmedia::OpenAlApi* cvd_openal_module_entry()
{
    return &Api;
}
