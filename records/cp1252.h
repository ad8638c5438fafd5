#pragma once
// Windows-1252, the code page of the text in every stored file. The five bytes the
// code page leaves undefined map to the control characters of the same number, so
// every byte sequence reads back and writes out unchanged.

#include <QByteArray>
#include <QString>

QString FromCp1252(const char* bytes, qsizetype size);
// True when every character has a Windows-1252 byte.
bool FitsCp1252(const QString& text);
// Writes the Windows-1252 bytes of text to out (text.size() bytes); false, with out
// partly written, when some character has none.
bool ToCp1252(const QString& text, char* out);
