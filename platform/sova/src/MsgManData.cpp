#include <Sova/MsgManData.h>
#include <Sova/StringBase.h>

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

} // namespace

void Sova_MsgManData::debugStub(const char* format, ...)
{
    if (!format)
        return;
    va_list args;
    va_start(args, format);
    const Sova::StringBase<char> text = Sova::StringBase<char>::doFormatV(format, args);
    va_end(args);

    Sink current;
    {
        std::lock_guard<std::mutex> lock(sinkMutex());
        current = sink();
    }
    if (current) {
        current(text.c_str());
        return;
    }
    const char* debug = std::getenv("SOVA_DEBUG");
    if (debug && *debug)
        std::fputs(text.c_str(), stderr);
}

void Sova_MsgManData::setSink(Sink newSink)
{
    std::lock_guard<std::mutex> lock(sinkMutex());
    sink() = std::move(newSink);
}
