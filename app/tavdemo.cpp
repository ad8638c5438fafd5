// tavdemo: makes the demo portfolio and stock watch for a first run of Tavinel
// (see demodata.h); prints the files it made, or nothing.

#include "demodata.h"
#include "profile.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    CProfile profile;
    for (const QString& path : DemoData::MakeForFirstRun(profile))
        std::printf("Made %s\n", qPrintable(path));
    return 0;
}
