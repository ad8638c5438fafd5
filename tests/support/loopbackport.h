#pragma once
// Ports on the loopback address for tests that start a server of their own.

#include <QtGlobal>

// A port that nothing listens on at the moment of the call.
quint16 FreeLoopbackPort();

// Whether something accepts a connection on port within a second.
bool LoopbackAnswers(quint16 port);
