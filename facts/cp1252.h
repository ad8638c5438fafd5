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
// No bytes give the empty text (not the null one).
QString FromCp1252(QByteArrayView bytes);
inline QString FromCp1252(const char* bytes, qsizetype size) {
    return FromCp1252(QByteArrayView(bytes, size));
}
// The byte of a character outside Latin-1's range or in 0x80 to 0x9F; -1 when none.
int Cp1252HighByte(char16_t c);
// The byte of a character; -1 when the code page has none. Inline for the
// common case: the reply parser's searches ask it for every character.
inline int Cp1252Byte(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    return Cp1252HighByte(c);
}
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
