#pragma once
// Whose is the socket listening on a loopback port: a gateway of another user (or another session's
// of an account one does not trust) must never serve this user's prices. On Linux the kernel's
// tables of TCP sockets (/proc/net/tcp and tcp6) give the owner of every listening socket.

#include <QByteArray>
#include <QList>

namespace ListenerOwner {

enum class Owner {
    Mine,   // every listener on the port is this user's
    Other,  // one of them belongs to another user
    Unknown // none found (or the tables cannot be read): not to be trusted either
};

// The owners (uids) of the sockets in LISTEN state on the port of one of those tables, on an
// address that takes connections to the loopback (127.x.x.x, ::1, any address).
QList<uint> ListeningUids(const QByteArray& table, quint16 nPort);

// The owner from the uids of both tables, compared with the user's own.
Owner OwnerOf(const QList<uint>& uids, uint nMyUid);

// From the running system's tables.
Owner OfPort(quint16 nPort);

} // namespace ListenerOwner
