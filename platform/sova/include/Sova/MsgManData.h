// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <Sova/SovaExport.h>

#include <functional>

/// Diagnostic output of the library and its layers.
///
/// Texts go to the sink when one is set. Without a sink they go to stderr when
/// the environment variable "SOVA_DEBUG" is non-empty, and are dropped otherwise.
class SOVA_EXPORT Sova_MsgManData
{
public:
    /// Receiver of each diagnostic text, already formatted and zero-terminated.
    using Sink = std::function<void(const char*)>;

    /// Writes one printf-style diagnostic text.
    /// \param format the printf format, followed by its arguments
    static void debugStub(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 1, 2)))
#endif
        ;
    /// Sends every later text to \a sink; an empty function restores the default.
    /// \param sink the receiver, called once per text
    static void setSink(Sink sink);
};
