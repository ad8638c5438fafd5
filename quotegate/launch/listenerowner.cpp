#include "listenerowner.h"

#include <QFile>

#ifdef Q_OS_LINUX
#include <unistd.h>
#endif

namespace quotegate {
namespace {

// The kernel writes addresses as hex of the bytes in memory order: 127.0.0.1 is "0100007F".
bool TakesLoopback(const QByteArray& hexAddress) {
    const QByteArray bytes = QByteArray::fromHex(hexAddress);
    if (bytes.size() == 4)
        return bytes == QByteArray(4, '\0') || bytes.at(3) == 127;
    if (bytes.size() != 16)
        return false;
    // Four 32-bit words, each in host order (little-endian here).
    QByteArray v6(16, '\0');
    for (int w = 0; w < 4; ++w)
        for (int b = 0; b < 4; ++b)
            v6[w * 4 + b] = bytes.at(w * 4 + 3 - b);
    const bool any = v6 == QByteArray(16, '\0');
    const bool loopback = v6 == QByteArray(15, '\0') + '\1';
    const bool mapped = v6.left(10) == QByteArray(10, '\0') && v6.mid(10, 2) == QByteArray(2, '\xff') &&
                        (v6.mid(12) == QByteArray(4, '\0') || v6.at(12) == 127);
    return any || loopback || mapped;
}

} // namespace
} // namespace quotegate

QList<uint> ListenerOwner::ListeningUids(const QByteArray& table, quint16 nPort) {
    QList<uint> uids;
    const QList<QByteArray> lines = table.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) { // the first line names the columns
        const QList<QByteArray> f = lines.at(i).simplified().split(' ');
        // sl local_address rem_address st tx_queue:rx_queue tr:tm->when retrnsmt uid ...
        if (f.size() < 8 || f.at(3) != "0A")
            continue;
        const qsizetype colon = f.at(1).indexOf(':');
        bool ok = false;
        const uint port = f.at(1).mid(colon + 1).toUInt(&ok, 16);
        if (colon < 0 || !ok || port != nPort || !quotegate::TakesLoopback(f.at(1).left(colon)))
            continue;
        const uint uid = f.at(7).toUInt(&ok);
        if (ok)
            uids.append(uid);
    }
    return uids;
}

ListenerOwner::Owner ListenerOwner::OwnerOf(const QList<uint>& uids, uint nMyUid) {
    if (uids.isEmpty())
        return Owner::Unknown;
    for (uint uid : uids) {
        if (uid != nMyUid)
            return Owner::Other;
    }
    return Owner::Mine;
}

ListenerOwner::Owner ListenerOwner::OfPort(quint16 nPort) {
#ifdef Q_OS_LINUX
    QList<uint> uids;
    for (const char* path : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile file(QString::fromLatin1(path));
        // The tables are generated on reading and say size 0: read until the end.
        if (file.open(QIODevice::ReadOnly))
            uids += ListeningUids(file.readAll(), nPort);
    }
    return OwnerOf(uids, uint(::getuid()));
#else
    Q_UNUSED(nPort);
    return Owner::Unknown;
#endif
}
