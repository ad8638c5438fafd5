// tavdemo: makes the demo portfolio and stock watch for a first run of Tavinel
// (see demodata.h); prints the files it made, or nothing.

#include "commandline.h"
#include "demodata.h"
#include "profile.h"

#include <QCoreApplication>

#include <cstdio>

namespace app {
namespace {

const Cli::Texts kTexts{"tavdemo", "Usage: tavdemo\n",
                        "Usage: tavdemo\n"
                        "Makes the demo portfolio and stock watch of a first run of Tavinel.\n"
                        "\n"
                        "Writes \"Demo Portfolio.tvp\" and \"Demo Watch.tvpw\" into the data folder and\n"
                        "names them in Tavinel's workspace, when the settings hold no workspace yet\n"
                        "and neither file exists, and prints the files it made.\n"
                        "\n"
                        "Options:\n"
                        "  -h, --help     print this help and exit\n"
                        "  --version      print the version and exit\n"};

} // namespace
} // namespace app

int main(int argc, char** argv) {
    if (const Cli::Request request = Cli::EarlyRequest(argc, argv); request != Cli::Request::Run)
        return Cli::Answer(app::kTexts, request);
    if (argc > 1)
        return Cli::WrongUsage(app::kTexts, QStringLiteral("takes no arguments"));
    QCoreApplication app(argc, argv);
    CProfile profile;
    for (const QString& path : DemoData::MakeForFirstRun(profile))
        std::printf("Made %s\n", qPrintable(path));
    return Cli::Finish(app::kTexts.program, 0);
}
