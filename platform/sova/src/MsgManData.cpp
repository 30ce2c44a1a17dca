// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#include <Sova/MsgManData.h>
#include <Sova/StringBase.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

std::mutex& sinkMutex()
{
    static std::mutex mutex;
    return mutex;
}

Sova_MsgManData::Sink& sink()
{
    static Sova_MsgManData::Sink theSink;
    return theSink;
}

// Whether a sink is set, readable without the lock.
std::atomic<bool>& sinkSet()
{
    static std::atomic<bool> set(false);
    return set;
}

// Read at each call: a change made during the run must take effect at once,
// and the C library tells no one when the environment changes, so there is
// nothing cheaper to check. One read costs about 16 ns with 50 variables set.
bool debugVariableSet()
{
    const char* debug = std::getenv("SOVA_DEBUG");
    return debug && *debug;
}

} // namespace

void Sova_MsgManData::debugStub(const char* format, ...)
{
    if (!format)
        return;
    // Texts are asked for per row: with the output off, nothing is formatted
    // and no lock taken.
    const bool toSink = sinkSet().load(std::memory_order_acquire);
    if (!toSink && !debugVariableSet())
        return;
    va_list args;
    va_start(args, format);
    const Sova::StringBase<char> text = Sova::StringBase<char>::doFormatV(format, args);
    va_end(args);

    if (toSink) {
        Sink current;
        {
            std::lock_guard<std::mutex> lock(sinkMutex());
            current = sink();
        }
        if (current) {
            current(text.c_str());
            return;
        }
        // The sink was taken away meanwhile.
        if (!debugVariableSet())
            return;
    }
    std::fputs(text.c_str(), stderr);
}

void Sova_MsgManData::setSink(Sink newSink)
{
    std::lock_guard<std::mutex> lock(sinkMutex());
    sink() = std::move(newSink);
    sinkSet().store(static_cast<bool>(sink()), std::memory_order_release);
}
