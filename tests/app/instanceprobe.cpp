// A second start of the program, as far as the single-instance rule goes:
// exits with 1 when a first copy answered on the socket named by argv[1],
// with 0 when it became the first copy itself.

#include "singleinstance.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    CSingleInstance instance(QString::fromLocal8Bit(argv[1]));
    return instance.Start() ? 0 : 1;
}
