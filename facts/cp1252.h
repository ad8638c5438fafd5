#pragma once
// Windows-1252, the code page of the text in every stored file and of quote
// replies. The five bytes the code page leaves undefined map to the control
// characters of the same number, so every byte sequence reads back and writes
// out unchanged.

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <array>

char16_t Cp1252ToUnicode(unsigned char byte);
QString FromCp1252(QByteArrayView bytes);
inline QString FromCp1252(const char* bytes, qsizetype size) {
    return FromCp1252(QByteArrayView(bytes, size));
}
// The byte of a character; -1 when the code page has none.
int Cp1252Byte(char16_t c);
// True when every character has a Windows-1252 byte.
bool FitsCp1252(QStringView text);
// Writes the Windows-1252 bytes of text to out (text.size() bytes); false, with out
// partly written, when some character has none.
bool ToCp1252(QStringView text, char* out);

// The code page's upper case of a byte (letters of the Latin range only; ß and µ stay).
extern const std::array<unsigned char, 256> kCp1252Upper;
inline unsigned char UpperCp1252(unsigned char byte) {
    return kCp1252Upper[byte];
}
