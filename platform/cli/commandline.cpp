#include "commandline.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace Cli {

Request EarlyRequest(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            break;
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
            return Request::Help;
        if (std::strcmp(argv[i], "--version") == 0)
            return Request::Version;
    }
    return Request::Run;
}

const char* Version() {
    return TAVINEL_VERSION;
}

int Answer(const Texts& texts, Request request) {
    if (request == Request::Help)
        std::fputs(texts.help, stdout);
    else if (request == Request::Version)
        std::printf("%s %s\n", texts.program, Version());
    return Finish(texts.program, kOk);
}

void Say(const char* program, const QString& message) {
    // One write, so lines of programs sharing the terminal stay whole.
    const QByteArray line = QByteArray(program) + ": " + message.toLocal8Bit() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
}

int WrongUsage(const Texts& texts, const QString& message) {
    if (!message.isEmpty())
        Say(texts.program, message);
    std::fprintf(stderr, "%sTry '%s --help' for more.\n", texts.use, texts.program);
    return kUsage;
}

int Finish(const char* program, int rc) {
    // Said once: a second call (the help printed, then main's own end) finds the same error.
    static bool s_reported = false;
    if (s_reported)
        return kFailure;
    // A write that failed earlier (the buffer then dropped) leaves only the error flag, and its
    // reason in errno, unless something failed since.
    const int earlier = errno;
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    const int reason = flushed ? earlier : errno;
    if (flushed && !std::ferror(stdout))
        return rc;
    s_reported = true;
    Say(program, QStringLiteral("cannot write: %1")
                     .arg(QString::fromLocal8Bit(std::strerror(reason != 0 ? reason : EIO))));
    return kFailure;
}

} // namespace Cli
