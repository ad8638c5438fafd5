#pragma once

// Paths of the program's own resources, compiled into tavinel_resources. Any target that links
// tavinel_resources can open them (QIcon, QImage, QFile); nothing needs Q_INIT_RESOURCE.
// Icons are SVG unless they name a pixel size; SVG needs the Qt SVG plugins (libqt6svg6).

#include <QString>
#include <QUrl>

#include <array>

// Application icon: the SVG and every pixel size (window icon, About box, desktop entry).
inline constexpr QLatin1String kIconAppSvg{":/icons/app/tavinel.svg"};
inline constexpr QLatin1String kIconApp16{":/icons/app/tavinel-16.png"};
inline constexpr QLatin1String kIconApp24{":/icons/app/tavinel-24.png"};
inline constexpr QLatin1String kIconApp32{":/icons/app/tavinel-32.png"};
inline constexpr QLatin1String kIconApp48{":/icons/app/tavinel-48.png"};
inline constexpr QLatin1String kIconApp64{":/icons/app/tavinel-64.png"};
inline constexpr QLatin1String kIconApp128{":/icons/app/tavinel-128.png"};
inline constexpr QLatin1String kIconApp256{":/icons/app/tavinel-256.png"};
inline constexpr std::array<QLatin1String, 7> kIconAppSizes{kIconApp16, kIconApp24,  kIconApp32, kIconApp48,
                                                            kIconApp64, kIconApp128, kIconApp256};

// Main frame tool bar images (bitmaps 261 and 262), drawn for 16 and 24 pixels.
inline constexpr QLatin1String kIconToolNewPortfolio{":/icons/toolbar/new-portfolio.svg"};
inline constexpr QLatin1String kIconToolOpenPortfolio{":/icons/toolbar/open-portfolio.svg"};
inline constexpr QLatin1String kIconToolHistory{":/icons/toolbar/history.svg"};
inline constexpr QLatin1String kIconToolNewStockWatch{":/icons/toolbar/new-stock-watch.svg"};
inline constexpr QLatin1String kIconToolOpenStockWatch{":/icons/toolbar/open-stock-watch.svg"};
inline constexpr QLatin1String kIconToolBack{":/icons/toolbar/back.svg"};
inline constexpr QLatin1String kIconToolForward{":/icons/toolbar/forward.svg"};
inline constexpr QLatin1String kIconToolStop{":/icons/toolbar/stop.svg"};
inline constexpr QLatin1String kIconToolRefresh{":/icons/toolbar/refresh.svg"};
inline constexpr QLatin1String kIconToolSearch{":/icons/toolbar/search.svg"};
inline constexpr QLatin1String kIconToolFavorites{":/icons/toolbar/favorites.svg"};
inline constexpr QLatin1String kIconToolPrint{":/icons/toolbar/print.svg"};

// One tool bar image with the desktop icon theme's name for the same meaning (empty where the
// theme has no icon that tells the button apart from its neighbours, e.g. the two "New" buttons).
struct CToolbarImage {
    int command;
    QLatin1String path;
    QLatin1String themeName;
};

// In image order 0..11 of the tool bar; the two separators have no image.
inline constexpr std::array<CToolbarImage, 12> kToolbarImages{{
    {57600, kIconToolNewPortfolio, QLatin1String()},
    {57601, kIconToolOpenPortfolio, QLatin1String()},
    {32783, kIconToolHistory, QLatin1String()},
    {32829, kIconToolNewStockWatch, QLatin1String()},
    {32793, kIconToolOpenStockWatch, QLatin1String()},
    {32787, kIconToolBack, QLatin1String{"go-previous"}},
    {32788, kIconToolForward, QLatin1String{"go-next"}},
    {32778, kIconToolStop, QLatin1String{"process-stop"}},
    {32773, kIconToolRefresh, QLatin1String{"view-refresh"}},
    {32790, kIconToolSearch, QLatin1String{"edit-find"}},
    {32792, kIconToolFavorites, QLatin1String{"bookmarks"}},
    {57607, kIconToolPrint, QLatin1String{"document-print"}},
}};

// The three 16-pixel list icons (bitmap 141), in image list order: 0 neutral, 1 up, 2 down.
// Each has a 32-pixel @2x companion that Qt picks on high-density screens.
inline constexpr QLatin1String kIconListNeutral{":/icons/list/neutral.png"};
inline constexpr QLatin1String kIconListUp{":/icons/list/up.png"};
inline constexpr QLatin1String kIconListDown{":/icons/list/down.png"};
inline constexpr std::array<QLatin1String, 3> kListIcons{kIconListNeutral, kIconListUp, kIconListDown};

// Window icons of the four document types.
inline constexpr QLatin1String kIconDocPortfolio{":/icons/documents/portfolio.svg"};
inline constexpr QLatin1String kIconDocStockWatch{":/icons/documents/stock-watch.svg"};
inline constexpr QLatin1String kIconDocHistory{":/icons/documents/history.svg"};
inline constexpr QLatin1String kIconDocBrowser{":/icons/documents/browser.svg"};

// About box picture buttons (bitmap 190): image 0 on the web site button, image 1 on the mail button.
inline constexpr QLatin1String kPictureAboutWebsite{":/icons/about/website.svg"};
inline constexpr QLatin1String kPictureAboutMail{":/icons/about/mail.svg"};

// Busy animation (video 183): a turning globe, 32 pixels, played in order and from the start again.
// Frame 0 is the still picture shown while nothing is fetched.
inline constexpr QLatin1String kBusyFrame00{":/animation/busy/frame-00.svg"};
inline constexpr QLatin1String kBusyFrame01{":/animation/busy/frame-01.svg"};
inline constexpr QLatin1String kBusyFrame02{":/animation/busy/frame-02.svg"};
inline constexpr QLatin1String kBusyFrame03{":/animation/busy/frame-03.svg"};
inline constexpr QLatin1String kBusyFrame04{":/animation/busy/frame-04.svg"};
inline constexpr QLatin1String kBusyFrame05{":/animation/busy/frame-05.svg"};
inline constexpr QLatin1String kBusyFrame06{":/animation/busy/frame-06.svg"};
inline constexpr QLatin1String kBusyFrame07{":/animation/busy/frame-07.svg"};
inline constexpr QLatin1String kBusyFrame08{":/animation/busy/frame-08.svg"};
inline constexpr QLatin1String kBusyFrame09{":/animation/busy/frame-09.svg"};
inline constexpr QLatin1String kBusyFrame10{":/animation/busy/frame-10.svg"};
inline constexpr QLatin1String kBusyFrame11{":/animation/busy/frame-11.svg"};
inline constexpr std::array<QLatin1String, 12> kBusyFrames{
    kBusyFrame00, kBusyFrame01, kBusyFrame02, kBusyFrame03, kBusyFrame04, kBusyFrame05,
    kBusyFrame06, kBusyFrame07, kBusyFrame08, kBusyFrame09, kBusyFrame10, kBusyFrame11};
inline constexpr int kBusyFrameSize = 32;
inline constexpr int kBusyFrameIntervalMs = 80; // one turn of the pattern in about a second

// Sounds: PCM WAV, 16-bit mono 22050 Hz. QSoundEffect wants a URL: resourceUrl(kSoundAlarmLow).
inline constexpr QLatin1String kSoundAlarmLow{":/sounds/alarm-low.wav"};     // wave 158, falling
inline constexpr QLatin1String kSoundAlarmHigh{":/sounds/alarm-high.wav"};   // wave 159, rising
inline constexpr QLatin1String kSoundAboutChime{":/sounds/about-chime.wav"}; // sound 144, played first
inline constexpr QLatin1String kSoundAboutEcho{":/sounds/about-echo.wav"};   // sound 135, softer, after it

// Help pages are files beside the program, not compiled in: the start page and, for a help request
// on a menu command, its anchor "#0x%05X" of kHelpContextCommandBase + the command identifier.
inline constexpr QLatin1String kHelpStartPage{"default.htm"};
inline constexpr int kHelpContextCommandBase = 0x10000;

// "qrc:/sounds/alarm-low.wav" for ":/sounds/alarm-low.wav", the form QUrl-based Qt classes such as
// QSoundEffect accept; any other path is taken as a local file ("file:///...").
QUrl resourceUrl(const QString& path);
