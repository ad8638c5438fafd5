#pragma once
// Windows-1252, the code page of the text in every stored file. The five bytes the
// code page leaves undefined map to the control characters of the same number, so
// every byte sequence reads back and writes out unchanged.

#include <QByteArray>
#include <QString>

QString FromCp1252(const char* bytes, qsizetype size);
// False when some character has no Windows-1252 byte; *out is then left partial.
bool ToCp1252(const QString& text, QByteArray* out);
