#pragma once
// The library's version block.

struct TicoraVersionBlock {
    const char16_t* fileVersion;
    const char16_t* productVersion;
    const char16_t* fileDescription;
    const char16_t* productName;
    const char16_t* internalName;
    const char16_t* originalFilename;
    const char16_t* companyName;
    const char16_t* legalCopyright;
    bool oleSelfRegister;
    unsigned short numeric[4];
};

inline constexpr TicoraVersionBlock kTicoraVersion = {
    u"1, 0, 2, 0", u"1, 0, 2, 0",   u"Kestrune Quote ActiveX Control", u"Kestrune Quote ActiveX Control",
    u"TICORA",     u"libticora.so", u"Kestrune Development",           u"Copyright (C) Kestrune Development",
    true,          {1, 0, 2, 0},
};

// The project name (string 100).
inline constexpr const char16_t* kTicoraProjectName = u"Ticora";
