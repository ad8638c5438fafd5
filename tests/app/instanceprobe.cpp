// A second start of the program, as far as the single-instance rule goes:
// exits with 1 when a first copy answered on the socket named by argv[1],
// with 0 when it became the first copy itself. Further arguments are the full
// paths of files it hands to the first copy.

#include "singleinstance.h"

#include <QCoreApplication>
#include <QFile>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    CSingleInstance instance(QString::fromLocal8Bit(argv[1]));
    QStringList files;
    for (int i = 2; i < argc; ++i)
        files.append(QFile::decodeName(argv[i]));
    return instance.Start(files) ? 0 : 1;
}
