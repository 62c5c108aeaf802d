/*
 * Builds a struct of OpenAL function pointers from a single macro list, so that the program can
 * call OpenAL through a table it gets at run time. The module expands the same list into addresses
 * that fill the table by position, and the program finds the module's entry by the symbol name
 * kept here. Module and program must therefore be built from the same list. To call one more
 * OpenAL function, add one X line and build both sides again.
 */
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

// The OpenAL functions the program calls, as the module cvdopenal hands them out: one table per
// process, members named as the functions.
#define CVD_OPENAL_FUNCTIONS(X)                                                                              \
    X(alBufferData)                                                                                          \
    X(alDeleteBuffers)                                                                                       \
    X(alDeleteSources)                                                                                       \
    X(alDistanceModel)                                                                                       \
    X(alGenBuffers)                                                                                          \
    X(alGenSources)                                                                                          \
    X(alGetError)                                                                                            \
    X(alGetSourcef)                                                                                          \
    X(alGetSourcei)                                                                                          \
    X(alIsSource)                                                                                            \
    X(alListener3f)                                                                                          \
    X(alListenerfv)                                                                                          \
    X(alSource3f)                                                                                            \
    X(alSourcePause)                                                                                         \
    X(alSourcePlay)                                                                                          \
    X(alSourceQueueBuffers)                                                                                  \
    X(alSourceStop)                                                                                          \
    X(alSourceUnqueueBuffers)                                                                                \
    X(alSourcef)                                                                                             \
    X(alSourcei)                                                                                             \
    X(alcCaptureCloseDevice)                                                                                 \
    X(alcCaptureOpenDevice)                                                                                  \
    X(alcCaptureSamples)                                                                                     \
    X(alcCaptureStart)                                                                                       \
    X(alcCaptureStop)                                                                                        \
    X(alcCloseDevice)                                                                                        \
    X(alcCreateContext)                                                                                      \
    X(alcDestroyContext)                                                                                     \
    X(alcGetError)                                                                                           \
    X(alcGetIntegerv)                                                                                        \
    X(alcGetProcAddress)                                                                                     \
    X(alcGetString)                                                                                          \
    X(alcIsExtensionPresent)                                                                                 \
    X(alcMakeContextCurrent)                                                                                 \
    X(alcOpenDevice)

namespace cvd::mmedia {

// A plain aggregate whose member order is the contract between the module and the program. Adding,
// removing or sorting an entry of the list shifts the members after it, so a table from a module
// built with another list would hand out the wrong functions.
struct OpenAlApi
{
// Takes each pointer type from the OpenAL headers, so signatures and calling conventions are not
// repeated by hand: X(alGetError) becomes a member alGetError that points to a function of that
// type. The leading :: picks the global function, not the member of the same name. decltype does
// not evaluate its operand, so this header alone needs no OpenAL symbol at link time.
#define CVD_OPENAL_MEMBER(name) decltype(&::name) name;
    CVD_OPENAL_FUNCTIONS(CVD_OPENAL_MEMBER)
#undef CVD_OPENAL_MEMBER
};

// The one symbol the module exports.
inline constexpr char OpenAlApiSymbol[] = "cvd_openal_module_entry";

} // namespace cvd::mmedia
