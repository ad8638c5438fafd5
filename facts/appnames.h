#pragma once
// The names the program's settings, caches and key files live under. Every
// program of the system that shares them (the main program, tvpdump's
// performance command, the quote control library) takes them from here.

// The organisation and application of the settings store (QSettings).
inline constexpr const char16_t* kOrganization = u"Kestrune Development";
inline constexpr const char16_t* kApplication = u"Vavud Azidazo";
// The group every setting of the main program sits under.
inline constexpr const char16_t* kAppGroup = u"Tavinel";
