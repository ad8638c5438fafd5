// The settings sheet through its own widgets: what each page shows, its
// rules and checks, and what OK and Cancel leave in the application and the
// settings store; and the open stock watch windows of the program itself,
// repainted in the new alarm colours the moment the sheet closes with OK.
#include "appfixture.h"
#include "appsettings.h"
#include "childframe.h"
#include "commandids.h"
#include "doctemplate.h"
#include "document.h"
#include "mdiframe.h"
#include "pixelcount.h"
#include "profile.h"
#include "scriptedprompt.h"
#include "settingssheet.h"
#include "stockwatchdoc.h"
#include "stockwatchview.h"
#include "view.h"
#include "winapp.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// A view that counts the updates its document sends.
class CCountingView : public CView {
public:
    void OnUpdate(IView*, long hint) override {
        ++m_nUpdates;
        m_nLastHint = hint;
    }
    int m_nUpdates = 0;
    // Starts at -1 so that an update with hint 0 can be told from no update at all.
    long m_nLastHint = -1;
};

class CPlainDoc : public CDocument {};

// An application with three document types and no real documents, enough to see which types' views
// are told about new settings. The templates are handed over to the application; the three
// pointers just refer to them.
class CSheetApp : public CWinApp {
public:
    CSheetApp(CProfile& profile, IPrompt& prompt) : CWinApp(profile, prompt) {
        // Builds the template's description from one short name, with its fields parted by
        // newlines. For "tvp" it reads tvp, tvp, tvp, "tvp Files (*.tvp)", ".tvp", "tvp.Document",
        // "tvp Document". Each type thus has its own file extension.
        const auto add = [this](UINT id, const char* name) {
            const QString n = QLatin1String(name);
            return AddDocTemplate(std::make_unique<CDocTemplate>(
                id,
                n + u'\n' + n + u'\n' + n + u'\n' + n + QStringLiteral(" Files (*.") + n +
                    QStringLiteral(")\n.") + n + u'\n' + n + QStringLiteral(".Document\n") + n +
                    QStringLiteral(" Document\n"),
                [] { return std::make_unique<CPlainDoc>(); }, [](CDocument*) { return new CCountingView; }));
        };
        m_pPortfolio = add(129, "tvp");
        m_pWatch = add(134, "tvpw");
        m_pHistory = add(133, "hist");
    }
    CDocTemplate* m_pPortfolio;
    CDocTemplate* m_pWatch;
    CDocTemplate* m_pHistory;
};

// Looks a control up by its object name anywhere below the sheet. A missing name or a wrong type
// ends the whole run through qFatal: QVERIFY returns without a value, so it can't be used in a
// function that returns a pointer.
template <typename T> T* Find(QWidget* sheet, const char* name) {
    T* w = sheet->findChild<T*>(QLatin1String(name));
    if (!w)
        qFatal("no control %s", name);
    return w;
}

} // namespace

class TestSettingsSheet : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Declared after m_dir so that, when the test object goes, the profile is destroyed first,
    // while its folder still exists.
    std::unique_ptr<CProfile> m_profile;
    CScriptedPrompt m_prompt;
    // The application's settings as EditSettings gets them. Tests set fields here before Run and
    // look at them again afterwards.
    CAppSettings m_settings;
    // The colour each chooser call started from, in call order; its size is also the number of
    // calls.
    QList<QColor> m_chooserStarts;
    // The colour dialog's 16 custom colours as they stood at the latest chooser call.
    QList<QColor> m_customColours;
    // What the scripted chooser answers. An invalid colour, which init() sets, means the user
    // cancelled.
    QColor m_nextColour;

    QString IniPath() const { return m_dir->filePath(QStringLiteral("settings.ini")); }

    // Returns a chooser that answers at once instead of opening a dialog. It reads m_nextColour
    // when it is called, not when it is made, so a drive function can set the colour just before
    // it presses a Change button.
    ColorChooser Chooser() {
        return [this](QColor& colour, QWidget*) {
            m_chooserStarts.append(colour);
            m_customColours.clear();
            // The custom colours belong to QColorDialog as a whole, so they are copied during the
            // call, at the moment a real dialog would show them.
            for (int i = 0; i < 16; ++i)
                m_customColours.append(QColorDialog::customColor(i));
            // A cancelled choice leaves the caller's colour as it was.
            if (!m_nextColour.isValid())
                return false;
            colour = m_nextColour;
            return true;
        };
    }

    // Runs the Properties command; drive works the open sheet and ends it.
    bool Run(const std::function<void(CSettings*)>& drive, const std::vector<CDocTemplate*>& types = {}) {
        // The drive has to be queued first: EditSettings does not return until the sheet has
        // ended, so nothing placed after it could work the open sheet. The result tells whether
        // settings were stored, by OK or by an earlier Apply, and not which button ended the
        // sheet.
        DriveNextSheet(drive);
        return EditSettings(m_settings, *m_profile, &m_prompt, types, nullptr, Chooser());
    }

    // drive works the sheet that opens next and ends it.
    void DriveNextSheet(const std::function<void(CSettings*)>& drive) {
        // A zero timer fires once an event loop runs, which here is the sheet's own. The function
        // object is copied because this method has returned by then; the locals that a drive
        // captures by reference must live until the sheet is closed.
        QTimer::singleShot(0, this, [drive] {
            auto* sheet = qobject_cast<CSettings*>(QApplication::activeModalWidget());
            if (!sheet)
                qFatal("the settings sheet is not open");
            // Focus and key strokes go to the active window, so the drive waits for activation.
            // Otherwise a focus check such as the one in intervalChecks() could fail by timing
            // alone.
            sheet->activateWindow();
            if (!QTest::qWaitForWindowActive(sheet))
                qFatal("the settings sheet does not become active");
            // A failed QVERIFY or QCOMPARE inside drive returns from drive alone, so control comes
            // back here. If the sheet stayed open, its modal loop would keep the test waiting.
            drive(sheet);
            // A failed check above leaves the sheet open: close it.
            if (sheet->isVisible())
                sheet->done(QDialog::Rejected);
        });
    }

    // Presses a Change button of the Colors page and picks colour in the
    // program's own colour chooser.
    static void ChooseInColourDialog(QPushButton* change, const QColor& colour) {
        // Queued before the press at the end, because pressing the button opens the chooser and
        // blocks until it is closed. The timer then runs in the chooser's loop, where the chooser
        // is the active modal widget and no longer the sheet.
        QTimer::singleShot(0, change, [colour] {
            auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                qFatal("the colour chooser is not open");
            dialog->setCurrentColor(colour);
            dialog->accept();
        });
        Press(change);
    }

    // How many pixels of colour the main window shows on screen (the window
    // system's copy, not a fresh paint) inside rect of widget.
    static int PixelsOnScreen(QWidget* widget, const QRect& rect, const QColor& colour) {
        // The rectangle is in the widget's own coordinates. Reading the screen matters here: a
        // grab would paint the widget afresh and so hide a repaint that was left out.
        return CountPixels(ScreenShot(widget, rect), colour);
    }

    // A click is not proof of closing: when a page refuses its input the sheet stays open, and the
    // caller has to end it or leave that to DriveNextSheet.
    static void ClickOk(CSettings* sheet) {
        QTest::mouseClick(sheet->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
    }
    static void ClickCancel(CSettings* sheet) {
        QTest::mouseClick(sheet->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel),
                          Qt::LeftButton);
    }
    // Checks, buttons and boxes are worked from the keyboard.
    static void Press(QWidget* w) {
        // Space toggles a check box and clicks a push button. The control's page has to be in
        // front and the control enabled, so callers first show the page and clear whatever greys
        // the control.
        w->setFocus();
        QTest::keyClick(w, Qt::Key_Space);
    }
    // Select all and Delete empty the field before the text is typed key by key, as a user would,
    // so the field's own input rules apply. An empty text just leaves the field cleared. For a
    // combo box, pass its line edit.
    static void TypeInto(QWidget* w, const QString& text) {
        w->setFocus();
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(w, Qt::Key_Delete);
        QTest::keyClicks(w, text);
    }
    // Clicks the tab instead of setting the index, so the page being left can refuse. Callers that
    // depend on the change must check GetActiveIndex(). The pages are 0 General, 1 Menu, 2 Sound
    // and 3 Colors.
    static void ShowPage(CSettings* sheet, int index) {
        auto* tabs = sheet->findChild<QTabBar*>();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    }
    // Picks an entry with the mouse in the open list, which the combo box reports as a choice by
    // the user; setting the index in code would not. The index counts from 0.
    static void ChooseFromList(QComboBox* combo, int index) {
        combo->showPopup();
        QAbstractItemView* view = combo->view();
        // The popup may appear and vanish with a delay, so both states are waited for, up to 30
        // seconds each. On a timeout the macro returns from this helper and the test is marked as
        // failed.
        QTRY_VERIFY_WITH_TIMEOUT(view->isVisible(), 30000);
        const QRect r = view->visualRect(view->model()->index(index, 0));
        // Item views take mouse events on their viewport, and visualRect gives viewport
        // coordinates.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
        QTRY_VERIFY_WITH_TIMEOUT(!view->isVisible(), 30000);
    }

private slots:
    // Qt Test calls this before each test function and again for each data row, so no row sees the
    // files, answers or settings of the one before.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        m_profile = std::make_unique<CProfile>(IniPath());
        m_prompt.clear();
        // Back to the defaults. Several tests count on them, such as 15 minutes (900000 ms) for
        // both intervals and both Use Default boxes ticked.
        m_settings = CAppSettings();
        m_chooserStarts.clear();
        m_nextColour = QColor();
        // The key file goes to this test's folder; the environment chooses no source.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir->path()));
        // A variable left in the developer's shell would otherwise change what the quote source
        // controls show.
        qunsetenv("TAVINEL_QUOTE_SOURCE");
    }
    // This returns a value, so Qt Test does not run it as a test although it stands among the
    // slots. The path lies below the folder that init() puts in XDG_CONFIG_HOME.
    QString KeyPath() const { return m_dir->filePath(QStringLiteral("Kestrune Development/twelvedata.key")); }

    void applyStoresWithoutClosing() {
        bool openAfterApply = false, applyGreyed = false;
        int storedAtApply = 0;
        // Run is true here although Cancel ends the sheet, because Apply has already stored the
        // changes.
        QVERIFY(Run([&](CSettings* sheet) {
            TypeInto(Find<CSpinEdit>(sheet, "portfolioMinutes"), QStringLiteral("7"));
            ShowPage(sheet, 3);
            m_nextColour = QColor(0x11, 0x22, 0x33);
            Press(Find<QPushButton>(sheet, "lowChange"));
            QTest::mouseClick(sheet->ApplyButton(), Qt::LeftButton);
            openAfterApply = sheet->isVisible();
            applyGreyed = !sheet->ApplyButton()->isEnabled();
            // A new QSettings reads the file while the sheet is still open, which shows that Apply
            // itself reached the disk and did not leave the writing to the closing of the sheet.
            storedAtApply = QSettings(IniPath(), QSettings::IniFormat)
                                .value(QStringLiteral("Tavinel/Settings/Refresh Interval/Stock View"))
                                .toInt();
            // Cancel after Apply keeps what Apply stored.
            ClickCancel(sheet);
        }));
        QVERIFY(openAfterApply);
        QVERIFY(applyGreyed);
        QCOMPARE(storedAtApply, 420000);
        QCOMPARE(m_settings.m_nStockViewInterval, 420000);
        // A COLORREF holds red in its lowest byte and blue in its third, so red 0x11, green 0x22,
        // blue 0x33 becomes 0x332211.
        QCOMPARE(m_settings.m_crAlarmLow, COLORREF(0x332211));
        QSettings ini(IniPath(), QSettings::IniFormat);
        QCOMPARE(ini.value(QStringLiteral("Tavinel/Settings/Watch Color/Alarm Low")).toInt(), 0x332211);
    }

    void applyRefusesWhatOkRefuses() {
        bool open = false;
        // Zero minutes lies below the allowed 1. Apply must refuse it with a message and keep the
        // sheet open, and the Cancel that follows then makes Run false, as nothing was stored.
        QVERIFY(!Run([&](CSettings* sheet) {
            TypeInto(Find<CSpinEdit>(sheet, "watchMinutes"), QStringLiteral("0"));
            QTest::mouseClick(sheet->ApplyButton(), Qt::LeftButton);
            open = sheet->isVisible();
            ClickCancel(sheet);
        }));
        QVERIFY(open);
        // Exactly one message: Apply asks once, and Cancel closes the sheet without checking the
        // fields again.
        QCOMPARE(m_prompt.asked.size(), 1);
        // Either the file was not created at all, or it exists without this entry; both mean
        // nothing was stored.
        QVERIFY(!QFileInfo::exists(IniPath()) ||
                !QSettings(IniPath(), QSettings::IniFormat)
                     .contains(QStringLiteral("Tavinel/Settings/Refresh Interval/Stock Watch")));
    }

    void quoteSourcesByTheirNames_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stored");
        QTest::newRow("simulated") << 0 << QStringLiteral("Simulated market") << QStringLiteral("simulate");
        QTest::newRow("yahoo") << 1 << QStringLiteral("Yahoo Finance") << QStringLiteral("yahoo");
        QTest::newRow("twelve data") << 2 << QStringLiteral("Twelve Data") << QStringLiteral("twelvedata");
    }
    // Each source has a name for people in the list and a short word in the profile. The choice is
    // made in the open list, closed with OK, and then the short word is checked.
    void quoteSourcesByTheirNames() {
        QFETCH(int, index);
        QFETCH(QString, name);
        QFETCH(QString, stored);
        QString shown, first;
        QVERIFY(Run([&](CSettings* sheet) {
            auto* sources = Find<QComboBox>(sheet, "quoteSource");
            first = sources->currentText(); // the default source
            ChooseFromList(sources, index);
            shown = sources->currentText();
            ClickOk(sheet);
        }));
        // Read before the choice was made, so this holds for each row alike.
        QCOMPARE(first, QStringLiteral("Yahoo Finance"));
        QCOMPARE(shown, name);
        QCOMPARE(
            m_profile->GetProfileString(QStringLiteral("Settings\\Quote Server"), QStringLiteral("Source")),
            stored);
    }

    void environmentOverrideIsSaid_data() {
        QTest::addColumn<QByteArray>("environment");
        QTest::addColumn<bool>("said");
        // An empty array stands for a variable that is not set at all.
        QTest::newRow("set") << QByteArray("simulate") << true;
        QTest::newRow("not set") << QByteArray() << false;
    }
    void environmentOverrideIsSaid() {
        QFETCH(QByteArray, environment);
        QFETCH(bool, said);
        if (!environment.isEmpty())
            qputenv("TAVINEL_QUOTE_SOURCE", environment);
        // Starts as true so that the "not set" row passes just when the drive has really looked at
        // the label.
        bool visible = true;
        QString text;
        // The variable is set before the sheet is built, and the note has to give both its name
        // and its value.
        QVERIFY(Run([&](CSettings* sheet) {
            auto* note = Find<QLabel>(sheet, "quoteSourceNote");
            visible = note->isVisible();
            text = note->text();
            ClickOk(sheet);
        }));
        // Cleared before the checks, since a failing check leaves the function at once.
        qunsetenv("TAVINEL_QUOTE_SOURCE");
        QCOMPARE(visible, said);
        if (said)
            QVERIFY2(text.contains(QStringLiteral("TAVINEL_QUOTE_SOURCE=simulate")), qPrintable(text));
    }

    // Stores a key through the sheet, then opens the sheet a second time to see what it tells
    // about it. Qt reports the rights of the user's own file twice, as Owner and as User, which is
    // why the permission check names both pairs.
    void twelveDataKeyStoredNeverShown() {
        QString placeholderBefore;
        QVERIFY(Run([&](CSettings* sheet) {
            auto* key = Find<QLineEdit>(sheet, "twelveDataKey");
            placeholderBefore = key->placeholderText();
            // The field must hide what is typed while it is being entered, too.
            QCOMPARE(key->echoMode(), QLineEdit::Password);
            TypeInto(key, QStringLiteral("Ab12-cd_34"));
            ClickOk(sheet);
        }));
        QFile file(KeyPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file holds the key and one closing newline, nothing else.
        QCOMPARE(file.readAll(), QByteArray("Ab12-cd_34\n"));
        // Mode 0600: the user's alone.
        QCOMPARE(file.permissions(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                         QFileDevice::ReadUser | QFileDevice::WriteUser);
        // Opened again: the field is empty and says a key is stored.
        QString shown, placeholderAfter;
        // OK with an untouched, empty key field has to mean "keep the key" and not "remove it".
        // Run is still true, because OK stores the settings even when nothing was changed.
        QVERIFY(Run([&](CSettings* sheet) {
            auto* key = Find<QLineEdit>(sheet, "twelveDataKey");
            shown = key->text();
            placeholderAfter = key->placeholderText();
            ClickOk(sheet);
        }));
        QCOMPARE(shown, QString());
        QVERIFY(!placeholderBefore.contains(QStringLiteral("Stored")));
        QVERIFY(placeholderAfter.contains(QStringLiteral("Stored")));
        // Left empty, the stored key stays.
        QVERIFY(file.seek(0));
        QCOMPARE(file.readAll(), QByteArray("Ab12-cd_34\n"));
    }

    // Spaces are not allowed in a key. OK must explain that in one message, leave the sheet open
    // and create no key file, not even an empty one.
    void badTwelveDataKeyRefused() {
        bool open = false;
        QVERIFY(!Run([&](CSettings* sheet) {
            TypeInto(Find<QLineEdit>(sheet, "twelveDataKey"), QStringLiteral("key with spaces"));
            ClickOk(sheet);
            open = sheet->isVisible();
            // The sheet is still open after the refusal, so the drive ends it itself.
            ClickCancel(sheet);
        }));
        QVERIFY(open);
        QCOMPARE(m_prompt.asked.size(), 1);
        QVERIFY(m_prompt.asked[0].text.contains(QStringLiteral("letters, digits")));
        QVERIFY(!QFileInfo::exists(KeyPath()));
    }

    void disabledSampleHasAFrame() {
        QColor edge, inside, page;
        QVERIFY(Run([&](CSettings* sheet) {
            ShowPage(sheet, 3);
            QWidget* swatch = Find<QWidget>(sheet, "disabledSwatch");
            // The swatch is painted into an image. Its left edge at half height falls on the
            // frame, and the pixel at (3, 3) lies past the frame, within the sample colour.
            const QImage img = swatch->grab().toImage();
            edge = img.pixelColor(0, img.height() / 2);
            inside = img.pixelColor(3, 3);
            page = sheet->palette().color(QPalette::Window);
            ClickOk(sheet);
        }));
        QCOMPARE(inside, QColor(240, 240, 240));
        // The frame stands out from the page and from the light grey sample.
        QVERIFY2(qAbs(edge.lightness() - page.lightness()) >= 40, qPrintable(edge.name()));
        // The sample has lightness 240 and the scale ends at 255, so a difference of 40 means the
        // frame has to be 200 or darker.
        QVERIFY2(qAbs(edge.lightness() - inside.lightness()) >= 40, qPrintable(edge.name()));
    }

    void theSheetAndItsPages() {
        // The sheet is built but not shown, which is enough to read its captions and list entries.
        CSettings sheet(&m_prompt);
        QCOMPARE(sheet.windowTitle(), QStringLiteral("Property Sheet"));
        auto* tabs = sheet.findChild<QTabBar*>();
        QCOMPARE(tabs->count(), 4);
        QCOMPARE(tabs->tabText(0), QStringLiteral("General"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("Menu"));
        QCOMPARE(tabs->tabText(2), QStringLiteral("Sound"));
        QCOMPARE(tabs->tabText(3), QStringLiteral("Colors"));
        QStringList labels;
        for (QLabel* l : sheet.findChildren<QLabel*>())
            labels << l->text();
        // The text of a label includes the & that marks its access key, so the keys are compared
        // as well. The low and high alarm have the same caption with the mark in different places,
        // which gives each its own key.
        for (const char* text :
             {"Portfolio Refresh Interval (min.)", "Stock Watch Refresh Interval (min.)",
              "Description:", "URL:", "Command:", "&Sound File", "Sound &File", "Alarm Low", "Alarm High",
              "Alarm Disabled", "Quote Server:", "Quote Source:"})
            QVERIFY2(labels.contains(QLatin1String(text)), text);
        QCOMPARE(Find<QCheckBox>(&sheet, "autoUpdate")->text(), QStringLiteral("&Automatic Update"));
        QCOMPARE(Find<QCheckBox>(&sheet, "saveWorkspace")->text(), QStringLiteral("Save &Workspace"));
        QCOMPARE(Find<QCheckBox>(&sheet, "saveWindowPosition")->text(),
                 QStringLiteral("&Save Window Position"));
        QCOMPARE(Find<QCheckBox>(&sheet, "useSound")->text(), QStringLiteral("Use Sound"));
        QCOMPARE(Find<QCheckBox>(&sheet, "alarmNotify")->text(),
                 QStringLiteral("Show a desktop &notification for each alarm"));
        QCOMPARE(Find<QCheckBox>(&sheet, "lowDefault")->text(), QStringLiteral("&Use Default"));
        QCOMPARE(Find<QCheckBox>(&sheet, "highDefault")->text(), QStringLiteral("Use &Default"));
        QCOMPARE(Find<QPushButton>(&sheet, "lowBrowse")->text(), QStringLiteral("&Browse..."));
        QCOMPARE(Find<QPushButton>(&sheet, "highBrowse")->text(), QStringLiteral("B&rowse..."));
        QCOMPARE(Find<QPushButton>(&sheet, "disabledChange")->text(), QStringLiteral("Change"));

        QStringList names;
        // The names list and the address list belong together by position: entry i of one is the
        // name for entry i of the other. Adding, removing or moving an entry in one list needs the
        // same step in the other.
        auto* brokerNames = Find<QComboBox>(&sheet, "brokerNames");
        for (int i = 0; i < brokerNames->count(); ++i)
            names << brokerNames->itemText(i);
        QCOMPARE(names, (QStringList{QStringLiteral("Quickway Net"), QStringLiteral("Datek"),
                                     QStringLiteral("Ameritrade"), QStringLiteral("DLJdirect"),
                                     QStringLiteral("Web Street"), QStringLiteral("E*TRADE")}));
        auto* urls = Find<QComboBox>(&sheet, "brokerURL");
        QCOMPARE(urls->count(), 6);
        for (int i = 0; i < urls->count(); ++i)
            QVERIFY(urls->itemText(i).startsWith(QLatin1String("https://")));
        // The default broker page is the one named "Datek" in the list.
        QCOMPARE(urls->itemText(1), QStringLiteral("https://www.schwab.com/"));
        // The names list serves as a lookup and is not offered to the user. isVisibleTo is asked
        // because isVisible would be false for each control of a sheet that is not shown.
        QVERIFY(!brokerNames->isVisibleTo(&sheet));
        QCOMPARE(Find<QComboBox>(&sheet, "toolCommand")->itemText(0), QStringLiteral("Calc.exe"));
        // Commands and tool names are paired by position in the same way.
        QCOMPARE(Find<QComboBox>(&sheet, "toolNames")->itemText(0), QStringLiteral("Calc&ulator"));
        auto* sources = Find<QComboBox>(&sheet, "quoteSource");
        QCOMPARE(sources->count(), 3);
        QCOMPARE(sources->itemText(0), QStringLiteral("Simulated market"));
        QCOMPARE(sources->itemText(1), QStringLiteral("Yahoo Finance"));
        QCOMPARE(sources->itemText(2), QStringLiteral("Twelve Data"));
    }

    void minutesShownAndStoredBack() {
        // The backslash in a profile section becomes a level of the path in the file, so this
        // entry is read below as Tavinel/Settings/Refresh Interval/Stock View.
        m_profile->WriteProfileInt(QStringLiteral("Settings\\Refresh Interval"), QStringLiteral("Stock View"),
                                   90000);
        m_profile->WriteProfileInt(QStringLiteral("Settings\\Refresh Interval"),
                                   QStringLiteral("Stock Watch"), 179999);
        // The values are loaded as a starting program would load them, so the sheet opens with
        // intervals that are not whole minutes.
        m_settings.Read(*m_profile);
        QString shown, shownWatch;
        QVERIFY(Run([&](CSettings* sheet) {
            shown = Find<CSpinEdit>(sheet, "portfolioMinutes")->text();
            shownWatch = Find<CSpinEdit>(sheet, "watchMinutes")->text();
            ClickOk(sheet);
        }));
        // Minutes are cut off, not rounded: 90000 ms is 1.5 minutes and shows 1, and 179999 ms is
        // just short of 3 minutes and shows 2.
        QCOMPARE(shown, QStringLiteral("1"));
        QCOMPARE(shownWatch, QStringLiteral("2"));
        // OK stores what the field shows, so the part below a full minute is lost: 90000 becomes
        // 60000 and 179999 becomes 120000.
        QCOMPARE(m_settings.m_nStockViewInterval, 60000);
        QCOMPARE(m_settings.m_nStockWatchInterval, 120000);
        QSettings ini(IniPath(), QSettings::IniFormat);
        QCOMPARE(ini.value(QStringLiteral("Tavinel/Settings/Refresh Interval/Stock View")).toInt(), 60000);
        QCOMPARE(ini.value(QStringLiteral("Tavinel/Settings/Refresh Interval/Stock Watch")).toInt(), 120000);
    }

    void okWritesEveryValue() {
        // Changes something on each of the four pages and leaves other fields alone, so both
        // edited values and untouched defaults can be looked for in the file.
        QVERIFY(Run([&](CSettings* sheet) {
            TypeInto(Find<CSpinEdit>(sheet, "portfolioMinutes"), QStringLiteral("5"));
            Press(Find<QCheckBox>(sheet, "saveWorkspace"));
            Find<QComboBox>(sheet, "quoteSource")->setCurrentIndex(0);
            ShowPage(sheet, 1);
            TypeInto(Find<QLineEdit>(sheet, "toolDescription"), QStringLiteral("&Editor"));
            TypeInto(Find<QComboBox>(sheet, "toolCommand")->lineEdit(), QStringLiteral("mousepad"));
            ShowPage(sheet, 2);
            // Use Default has to be cleared first, because while it is ticked the file field
            // beside it is greyed and takes no typing.
            Press(Find<QCheckBox>(sheet, "highDefault"));
            TypeInto(Find<QLineEdit>(sheet, "highFile"), QStringLiteral("/sounds/high.wav"));
            Press(Find<QCheckBox>(sheet, "alarmNotify"));
            ShowPage(sheet, 3);
            m_nextColour = QColor(0x12, 0x34, 0x56);
            Press(Find<QPushButton>(sheet, "disabledChange"));
            ClickOk(sheet);
        }));
        QSettings ini(IniPath(), QSettings::IniFormat);
        ini.beginGroup(QStringLiteral("Tavinel/Settings"));
        // The complete set of entries OK has to write, defaults included: the watch interval was
        // not touched and still appears as 900000. The colours are numbers with red in the lowest
        // byte, so the chosen 0x12, 0x34, 0x56 is stored as 0x563412.
        const QList<QPair<const char*, QVariant>> expected = {
            {"Refresh Interval/Stock View", 300000},
            {"Refresh Interval/Stock Watch", 900000},
            {"Refresh Interval/Auto Update", 1},
            {"Refresh Interval/Save Workspace", 0},
            {"Refresh Interval/Save Window Position", 1},
            {"URL/URL", QStringLiteral("https://www.schwab.com/")},
            {"URL/URL Text", QStringLiteral("Datek")},
            {"Other Tool/Command", QStringLiteral("mousepad")},
            {"Other Tool/Description", QStringLiteral("&Editor")},
            {"Alarm Sound/Alarm Low", 1},
            {"Alarm Sound/Alarm High", 0},
            {"Alarm Sound/Alarm Use Sound", 1},
            {"Alarm Sound/Alarm Notify", 0},
            {"Alarm Sound/Alarm Low File", QString()},
            {"Alarm Sound/Alarm High File", QStringLiteral("/sounds/high.wav")},
            {"Watch Color/Alarm Low", 0x8080FF},
            {"Watch Color/Alarm High", 0x80FF80},
            {"Watch Color/Alarm Disabled", 0x563412},
            {"Quote Server/URL", QStringLiteral("http://127.0.0.1:8701")},
            {"Quote Server/Source", QStringLiteral("simulate")},
        };
        for (const auto& [key, value] : expected) {
            // Presence is checked apart from the value, because a missing entry also reads as an
            // empty text.
            QVERIFY2(ini.contains(QLatin1String(key)), key);
            // An INI file gives its values back as text, so both sides are compared as strings,
            // for instance 300000 as "300000".
            QCOMPARE(ini.value(QLatin1String(key)).toString(), value.toString());
        }
        // The running program's copy has to change together with the file, not just at the next
        // start.
        QCOMPARE(m_settings.m_nStockViewInterval, 300000);
        QCOMPARE(m_settings.m_bSaveWorkspace, 0);
        QCOMPARE(m_settings.m_strToolCommand, QStringLiteral("mousepad"));
        QCOMPARE(m_settings.m_bAlarmHighDefault, 0);
        QCOMPARE(m_settings.m_crAlarmDisabled, COLORREF(0x563412));
    }

    void cancelAfterChangingEveryPageChangesNothing() {
        // A full copy to compare with, taken before the sheet can touch anything.
        const CAppSettings before = m_settings;
        // The answer to the Browse button has to be queued before the button is pressed.
        m_prompt.PushFileName(m_dir->filePath(QStringLiteral("low.wav")));
        bool applyWasOn = false;
        QVERIFY(!Run([&](CSettings* sheet) {
            TypeInto(Find<CSpinEdit>(sheet, "portfolioMinutes"), QStringLiteral("7"));
            TypeInto(Find<CSpinEdit>(sheet, "watchMinutes"), QStringLiteral("9"));
            Press(Find<QCheckBox>(sheet, "autoUpdate"));
            Press(Find<QCheckBox>(sheet, "saveWindowPosition"));
            TypeInto(Find<QLineEdit>(sheet, "quoteServer"), QStringLiteral("https://quotes.example/"));
            ShowPage(sheet, 1);
            ChooseFromList(Find<QComboBox>(sheet, "brokerURL"), 3);
            TypeInto(Find<QLineEdit>(sheet, "toolDescription"), QStringLiteral("Other"));
            ShowPage(sheet, 2);
            // The order matters here. Use Default is cleared first because it greys Browse, and
            // Use Sound is pressed last because clearing it greys all the low and high sound
            // controls.
            Press(Find<QCheckBox>(sheet, "lowDefault"));
            Press(Find<QPushButton>(sheet, "lowBrowse"));
            Press(Find<QCheckBox>(sheet, "useSound"));
            ShowPage(sheet, 3);
            m_nextColour = QColor(Qt::blue);
            Press(Find<QPushButton>(sheet, "lowChange"));
            Press(Find<QPushButton>(sheet, "highChange"));
            applyWasOn = sheet->ApplyButton()->isEnabled();
            ClickCancel(sheet);
        }));
        // These three checks show that the edits really took place: Apply was on, both Change
        // buttons opened the chooser and Browse asked for a file. Otherwise an untouched sheet
        // would pass as well.
        QVERIFY(applyWasOn);
        QCOMPARE(m_chooserStarts.size(), 2);
        QCOMPARE(m_prompt.fileRequests.size(), 1);
        // Goes through the settings table, so a setting added there is compared without a change
        // here. The members have different types, and visit compiles the comparison for each of
        // them.
        for (const CSettingKey& key : kSettingKeys)
            std::visit([&](auto member) { QVERIFY(m_settings.*member == before.*member); }, key.member);
        // Cancel may leave no file or one without entries, but no stored value.
        QVERIFY(!QFile::exists(IniPath()) || QSettings(IniPath(), QSettings::IniFormat).allKeys().isEmpty());
    }

    void escapeCancelsToo() {
        QVERIFY(!Run([&](CSettings* sheet) {
            // An edit is made first, so that Escape has something to throw away.
            TypeInto(Find<CSpinEdit>(sheet, "portfolioMinutes"), QStringLiteral("3"));
            QTest::keyClick(sheet, Qt::Key_Escape);
        }));
        QCOMPARE(m_settings.m_nStockViewInterval, 900000);
    }

    // Without automatic updates the intervals have no use, so their fields and captions are
    // greyed. The check box has to switch them at once, before OK or Apply.
    void autoUpdateRule() {
        m_settings.m_bAutoUpdate = 0;
        QList<bool> off, on;
        bool applyAtOpen = false;
        QVERIFY(!Run([&](CSettings* sheet) {
            // With automatic update off, Apply is expected to be enabled as soon as the sheet
            // opens, before any control is touched.
            applyAtOpen = sheet->ApplyButton()->isEnabled();
            const QList<QWidget*> six = {Find<QWidget>(sheet, "portfolioMinutes"),
                                         Find<QWidget>(sheet, "watchMinutes")};
            QList<QWidget*> controls = six;
            // The two captions are found by their text and follow the two fields in the list,
            // which gives the four states compared below.
            for (QLabel* l : sheet->findChildren<QLabel*>()) {
                if (l->text().contains(QLatin1String("Refresh Interval")))
                    controls << l;
            }
            for (QWidget* w : controls)
                off << w->isEnabled();
            Press(Find<QCheckBox>(sheet, "autoUpdate"));
            for (QWidget* w : controls)
                on << w->isEnabled();
            ClickCancel(sheet);
        }));
        QVERIFY(applyAtOpen);
        QCOMPARE(off, (QList<bool>{false, false, false, false}));
        QCOMPARE(on, (QList<bool>{true, true, true, true}));
    }

    void useSoundClearDisablesTheSoundControls() {
        // Sound is off but both Use Default boxes are clear, so Use Sound is the one thing that
        // greys the controls. Pressing it must then enable all eight.
        m_settings.m_bAlarmUseSound = 0;
        m_settings.m_bAlarmLowDefault = 0;
        m_settings.m_bAlarmHighDefault = 0;
        QList<bool> closed, opened, lowDefault;
        QVERIFY(!Run([&](CSettings* sheet) {
            ShowPage(sheet, 2);
            QList<QWidget*> controls = {
                Find<QWidget>(sheet, "lowDefault"), Find<QWidget>(sheet, "highDefault"),
                Find<QWidget>(sheet, "lowFile"),    Find<QWidget>(sheet, "lowBrowse"),
                Find<QWidget>(sheet, "highFile"),   Find<QWidget>(sheet, "highBrowse")};
            // The two file captions are added behind the six named controls, the low alarm's
            // before the high alarm's. The expected lists below rely on this order.
            for (QLabel* l : sheet->findChildren<QLabel*>()) {
                if (l->text().contains(QLatin1String("File")))
                    controls << l;
            }
            QCOMPARE(controls.size(), 8);
            for (QWidget* w : controls)
                closed << w->isEnabled();
            Press(Find<QCheckBox>(sheet, "useSound"));
            for (QWidget* w : controls)
                opened << w->isEnabled();
            // Use Default on the low alarm greys its file again, not the high one.
            Press(Find<QCheckBox>(sheet, "lowDefault"));
            for (QWidget* w : controls)
                lowDefault << w->isEnabled();
            ClickCancel(sheet);
        }));
        QCOMPARE(closed, QList<bool>(8, false));
        QCOMPARE(opened, QList<bool>(8, true));
        // In list order, false falls on the low file field, the low Browse button and the low
        // caption. Both Use Default boxes stay enabled, and so do the three high alarm controls.
        QCOMPARE(lowDefault, (QList<bool>{true, true, false, false, true, true, false, true}));
    }

    void browseChoosesAWavFile() {
        // Starts with the box ticked, so the test has to clear it before Browse can be used.
        m_settings.m_bAlarmLowDefault = 1;
        const QString wav = m_dir->filePath(QStringLiteral("ring.wav"));
        m_prompt.PushFileName(wav);
        QString shown;
        bool defaultAfter = true, editEnabled = false;
        QVERIFY(Run([&](CSettings* sheet) {
            ShowPage(sheet, 2);
            // Clear Use Default, then Browse: the box stays as clicked.
            Press(Find<QCheckBox>(sheet, "lowDefault"));
            Press(Find<QPushButton>(sheet, "lowBrowse"));
            // The chosen path goes into the field at once, while the settings get it when OK is
            // clicked.
            shown = Find<QLineEdit>(sheet, "lowFile")->text();
            defaultAfter = Find<QCheckBox>(sheet, "lowDefault")->isChecked();
            editEnabled = Find<QLineEdit>(sheet, "lowFile")->isEnabled();
            ClickOk(sheet);
        }));
        QCOMPARE(m_prompt.fileRequests.size(), 1);
        const FileDialogRequest& r = m_prompt.fileRequests[0];
        QVERIFY(r.open);
        QCOMPARE(r.title, QStringLiteral("Select wav file for alarm"));
        // Filters are parted by two semicolons, as Qt's file dialogs expect them.
        QCOMPARE(r.filter, QStringLiteral("WAV Files (*.wav);;All Files (*)"));
        QCOMPARE(shown, wav);
        QVERIFY(!defaultAfter);
        QVERIFY(editEnabled);
        QCOMPARE(m_settings.m_strAlarmLowFile, wav);
        QCOMPARE(m_settings.m_bAlarmLowDefault, 0);
    }

    void browseCancelledChangesNothing() {
        m_settings.m_strAlarmHighFile = QStringLiteral("/old/high.wav");
        // The default must be off, or Browse would be greyed and no request made.
        m_settings.m_bAlarmHighDefault = 0;
        QVERIFY(Run([&](CSettings* sheet) {
            ShowPage(sheet, 2);
            Press(Find<QPushButton>(sheet, "highBrowse"));
            ClickOk(sheet);
        }));
        // No file name was queued, which the scripted prompt treats as a cancelled dialog. The
        // count shows that Browse did ask, so the unchanged path comes from the cancel and not
        // from a press that did nothing.
        QCOMPARE(m_prompt.fileRequests.size(), 1);
        QCOMPARE(m_settings.m_strAlarmHighFile, QStringLiteral("/old/high.wav"));
    }

    void choosingABrokerPutsItsNameInTheDescription() {
        QString afterSecond, afterTyped;
        QVERIFY(Run([&](CSettings* sheet) {
            ShowPage(sheet, 1);
            auto* urls = Find<QComboBox>(sheet, "brokerURL");
            // Entry 1 of the address list brings entry 1 of the names list into the description
            // field.
            ChooseFromList(urls, 1);
            afterSecond = Find<QLineEdit>(sheet, "brokerText")->text();
            // A typed address keeps the description the names list gave.
            TypeInto(urls->lineEdit(), QStringLiteral("https://broker.example/"));
            // Return ends the typing in the editable box; the description has to survive that as
            // well as the key strokes.
            QTest::keyClick(urls->lineEdit(), Qt::Key_Return);
            afterTyped = Find<QLineEdit>(sheet, "brokerText")->text();
            ClickOk(sheet);
        }));
        QCOMPARE(afterSecond, QStringLiteral("Datek"));
        QCOMPARE(afterTyped, QStringLiteral("Datek"));
        QCOMPARE(m_settings.m_strBrokerText, QStringLiteral("Datek"));
        QCOMPARE(m_settings.m_strBrokerURL, QStringLiteral("https://broker.example/"));
    }

    void choosingTheCalculatorPutsItsName() {
        // A text that is not the tool's own name, so the replacement can be seen.
        m_settings.m_strToolDescription = QStringLiteral("Something");
        QVERIFY(Run([&](CSettings* sheet) {
            ShowPage(sheet, 1);
            ChooseFromList(Find<QComboBox>(sheet, "toolCommand"), 0);
            ClickOk(sheet);
        }));
        QCOMPARE(m_settings.m_strToolDescription, QStringLiteral("Calc&ulator"));
        QCOMPARE(m_settings.m_strToolCommand, QStringLiteral("Calc.exe"));
    }

    void intervalChecks_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        const QString range = QStringLiteral("Please enter an integer between 1 and 240.");
        QTest::newRow("portfolio zero") << QStringLiteral("portfolioMinutes") << QStringLiteral("0") << range;
        QTest::newRow("watch zero") << QStringLiteral("watchMinutes") << QStringLiteral("0") << range;
    }
    // Tries to leave a bad value behind in two ways, by OK and by a click on another tab, then
    // corrects it. Each try must give the same message and leave the sheet where it was.
    void intervalChecks() {
        QFETCH(QString, control);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        bool stayedOpen = false, stayedOnPage = false, focused = false;
        QVERIFY(Run([&](CSettings* sheet) {
            auto* spin = sheet->findChild<CSpinEdit*>(control);
            TypeInto(spin, typed);
            ClickOk(sheet);
            stayedOpen = sheet->isVisible();
            // The tab click must be refused as well, so page 0 is still the active one afterwards
            // and the field with the bad value has the focus again.
            ShowPage(sheet, 2);
            stayedOnPage = sheet->GetActiveIndex() == 0;
            focused = spin->hasFocus();
            // The upper limit itself is allowed, so this OK closes the sheet and Run returns true.
            TypeInto(spin, QStringLiteral("240"));
            ClickOk(sheet);
        }));
        QVERIFY(stayedOpen);
        QVERIFY(stayedOnPage);
        QVERIFY(focused);
        // One message from OK and one from the tab click; the corrected value adds none.
        QCOMPARE(m_prompt.texts(), (QStringList{message, message}));
        // The mask 0xF0 keeps the icon part of a message box type and drops the part that names
        // the buttons.
        QCOMPARE(m_prompt.asked[0].type & 0xF0, MB_ICONEXCLAMATION);
        const int stored = control == QLatin1String("watchMinutes") ? m_settings.m_nStockWatchInterval
                                                                    : m_settings.m_nStockViewInterval;
        // Minutes are stored as milliseconds: 240 * 60000 is 14400000.
        QCOMPARE(stored, 240 * 60000);
    }

    void quoteServerMustBeAWebAddress_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("https") << QStringLiteral("https://quotes.example:8443/base") << true;
        // Blanks around an address are accepted and cut off before it is stored.
        QTest::newRow("loopback") << QStringLiteral(" http://127.0.0.1:9000 ") << true;
        QTest::newRow("ftp") << QStringLiteral("ftp://quotes.example/") << false;
        QTest::newRow("no scheme") << QStringLiteral("quotes.example") << false;
        QTest::newRow("file") << QStringLiteral("file:///tmp/q.csv") << false;
        QTest::newRow("empty") << QString() << false;
    }
    void quoteServerMustBeAWebAddress() {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        // A refused address leaves the sheet open after ClickOk. DriveNextSheet then closes it as
        // rejected, so Run gives false without a Cancel here.
        QCOMPARE(Run([&](CSettings* sheet) {
                     TypeInto(Find<QLineEdit>(sheet, "quoteServer"), typed);
                     ClickOk(sheet);
                 }),
                 accepted);
        if (accepted) {
            QVERIFY(m_prompt.asked.isEmpty());
            QCOMPARE(m_settings.m_strQuoteServerURL, typed.trimmed());
        } else {
            QCOMPARE(m_prompt.asked.size(), 1);
            QVERIFY(m_prompt.asked[0].text.contains(QLatin1String("http://")));
            // After a refusal the setting still holds its default.
            QCOMPARE(m_settings.m_strQuoteServerURL, QStringLiteral("http://127.0.0.1:8701"));
        }
    }

    void aSourceSetElsewhereIsKept() {
        // Written to the profile alone, and m_settings is not read again, so the sheet has to take
        // the source from the profile itself.
        m_profile->WriteProfileString(QStringLiteral("Settings\\Quote Server"), QStringLiteral("Source"),
                                      QStringLiteral("replay"));
        QString shown;
        QVERIFY(Run([&](CSettings* sheet) {
            shown = Find<QComboBox>(sheet, "quoteSource")->currentText();
            ClickOk(sheet);
        }));
        // A source outside the sheet's own three has to be shown under its stored word. OK would
        // otherwise replace it with one of the listed sources although the user chose nothing.
        QCOMPARE(shown, QStringLiteral("replay"));
        QCOMPARE(
            m_profile->GetProfileString(QStringLiteral("Settings\\Quote Server"), QStringLiteral("Source")),
            QStringLiteral("replay"));
    }

    void colorsPage() {
        m_nextColour = QColor(0x20, 0x40, 0x60);
        QColor before, after;
        QVERIFY(Run([&](CSettings* sheet) {
            ShowPage(sheet, 3);
            QWidget* swatch = Find<QWidget>(sheet, "highSwatch");
            // The pixel at (1, 1) lies just inside the swatch's edge and has to show the colour
            // already. It is read before and after the choice, so the swatch must change before
            // OK.
            before = swatch->grab().toImage().pixelColor(1, 1);
            Press(Find<QPushButton>(sheet, "highChange"));
            after = swatch->grab().toImage().pixelColor(1, 1);
            ClickOk(sheet);
        }));
        // The chooser opens on the colour the alarm has now, not on black or on the last choice.
        QCOMPARE(m_chooserStarts, QList<QColor>{QColor(0x80, 0xFF, 0x80)});
        QCOMPARE(m_customColours.size(), 16);
        // The custom colours form a row of greys in steps of 16, from black in slot 0 to 240 in
        // slot 15.
        for (int i = 0; i < 16; ++i)
            QCOMPARE(m_customColours[i], QColor(i * 16, i * 16, i * 16));
        QCOMPARE(before, QColor(0x80, 0xFF, 0x80));
        QCOMPARE(after, m_nextColour);
        QCOMPARE(m_settings.m_crAlarmHigh, COLORREF(0x604020));
    }

    void okUpdatesEveryPortfolioAndWatchView() {
        CSheetApp app(*m_profile, m_prompt);
        CMDIFrameWnd frame(&app);
        app.SetMainWnd(&frame);
        frame.show();
        std::vector<CCountingView*> views;
        // One document of each type, plus a second window on the stock watch, makes four windows:
        // one portfolio, two stock watches and one history.
        for (CDocTemplate* type : {app.m_pPortfolio, app.m_pWatch, app.m_pHistory}) {
            CDocument* doc = type->OpenDocumentFile(QString());
            QVERIFY(doc);
            if (type == app.m_pWatch)
                type->CreateNewFrame(doc); // a second window on the stock watch
        }
        for (CChildFrame* f : frame.GetChildFrames()) {
            auto* v = dynamic_cast<CCountingView*>(f->GetActiveView());
            QVERIFY(v);
            // Opening a window can already send updates, so the count starts again from here.
            v->m_nUpdates = 0;
            views.push_back(v);
        }
        QCOMPARE(views.size(), size_t(4));
        // The history type is left out of the list given to the sheet, so its view has to stay
        // untouched.
        const std::vector<CDocTemplate*> types = {app.m_pPortfolio, app.m_pWatch};
        // Cancel comes first, while all counts are still 0, so that an update sent by mistake is
        // seen.
        QVERIFY(!Run([](CSettings* sheet) { ClickCancel(sheet); }, types));
        for (CCountingView* v : views)
            QCOMPARE(v->m_nUpdates, 0);
        QVERIFY(Run([](CSettings* sheet) { ClickOk(sheet); }, types));
        int updated = 0;
        for (CCountingView* v : views) {
            const bool history = v->GetDocTemplate() == app.m_pHistory;
            // Each view of the listed types is told once. The two stock watch windows share a
            // document, and neither may be missed or told twice.
            QCOMPARE(v->m_nUpdates, history ? 0 : 1);
            if (!history)
                QCOMPARE(v->m_nLastHint, 0L);
            updated += v->m_nUpdates;
        }
        // One portfolio view and two stock watch views.
        QCOMPARE(updated, 3);
        // Closes the documents while the frame and the application both still exist.
        app.CloseAllDocuments();
    }

    void okRepaintsAnOpenStockWatchAtOnce() {
        CAppFixture fx;
        // The data folder has to exist before the document can be saved into it, and the program
        // has not been started yet.
        QDir().mkpath(fx.DataFolder());
        const QString path = fx.DataFile(QStringLiteral("Alarms.tvpw"));
        {
            // The stock watch is written to disk and its document destroyed before the program
            // starts, so the program opens it as it would any saved file.
            CStockWatchDoc doc;
            doc.SetPathName(path);
            doc.m_pUserObj = std::make_unique<CUserObj>(QStringLiteral("Alarms"), 0.0);
            const struct {
                const char* ticker;
                double high, low, last;
                int disabled;
            } entries[] = {{"HIGH", 40, 10, 50, 0}, {"LOW", 40, 10, 5, 0}, {"OFF", 40, 10, 20, 1}};
            for (const auto& e : entries) {
                CTickerObj* r = doc.m_pUserObj->m_holdings.AddNew();
                r->m_strTicker = QLatin1String(e.ticker);
                r->m_dHighAlarm = e.high;
                r->m_dLowAlarm = e.low;
                r->m_dLastTrade = e.last;
                r->m_bAlarmDisabled = e.disabled;
            }
            QVERIFY(doc.SaveToFile());
        }
        CTavinelApp& app = fx.Start();
        QVERIFY(app.OpenDocumentFile(path));
        CMainFrame& frame = fx.Frame();
        // The window system has to have the window on screen before its pixels can be read.
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        auto* view = dynamic_cast<CStockWatchView*>(frame.GetActiveView());
        QVERIFY(view);
        CListCtrl& list = view->GetListCtrl();
        QCOMPARE(list.GetItemCount(), 3);
        // Each entry's row on screen, the change icons' strip left out.
        QHash<QString, QRect> rows;
        for (int i = 0; i < list.GetItemCount(); ++i) {
            QRect r;
            QVERIFY(list.GetItemRect(i, &r, LVIR_BOUNDS));
            r.setLeft(r.left() + CStockWatchView::kIconStripWidth);
            // The columns may reach past the visible part of the list, and pixels outside it can't
            // be counted on screen.
            r = r.intersected(list.viewport()->rect());
            QVERIFY(!r.isEmpty());
            rows.insert(list.GetItemText(i, 0), r);
        }
        // The old colours are the defaults the program starts with. The new ones are all different
        // from them and from each other, so no row can pass with another row's colour.
        const QColor oldHigh(0x80, 0xFF, 0x80), oldLow(0xFF, 0x80, 0x80), oldOff(0xF0, 0xF0, 0xF0);
        const QColor newHigh(0x10, 0x60, 0x30), newLow(0x70, 0x20, 0x10), newOff(0x30, 0x30, 0x70);
        const QList<std::tuple<QString, QColor, QColor>> expected = {
            {QStringLiteral("HIGH"), oldHigh, newHigh},
            {QStringLiteral("LOW"), oldLow, newLow},
            {QStringLiteral("OFF"), oldOff, newOff}};
        QWidget* viewport = list.viewport();
        // Most of each row shows its alarm colour; the texts cover little of it.
        const auto mostly = [&](const QString& ticker, const QColor& colour) {
            const QRect r = rows.value(ticker);
            // More than half of the row's pixels, so a row of 300 by 20 needs over 3000 of its
            // 6000.
            return PixelsOnScreen(viewport, r, colour) > r.width() * r.height() / 2;
        };
        // Painting reaches the screen with a delay, so each row is waited for. The old colours
        // have to be seen first, or the change below would prove nothing.
        for (const auto& [ticker, before, after] : expected)
            QTRY_VERIFY2_WITH_TIMEOUT(mostly(ticker, before), qPrintable(ticker), 30000);

        // Queued before the command runs, since the command blocks while the sheet is open. The
        // Change buttons open the program's own colour chooser here, not the scripted one that Run
        // passes in.
        DriveNextSheet([&](CSettings* sheet) {
            ShowPage(sheet, 3);
            ChooseInColourDialog(Find<QPushButton>(sheet, "highChange"), newHigh);
            ChooseInColourDialog(Find<QPushButton>(sheet, "lowChange"), newLow);
            ChooseInColourDialog(Find<QPushButton>(sheet, "disabledChange"), newOff);
            ClickOk(sheet);
        });
        QVERIFY(frame.ExecuteCommand(ID_SETTINGS));
        // The application has the new colour as soon as the command returns; the screen may follow
        // a little later.
        QCOMPARE(app.m_crAlarmHigh, ToColorRef(newHigh));
        // Nothing else happens in the window: no quotes, no click, no new row.
        for (const auto& [ticker, before, after] : expected) {
            QTRY_VERIFY2_WITH_TIMEOUT(mostly(ticker, after), qPrintable(ticker), 30000);
            // Not one pixel of the old colour may be left, so a row that was repainted just in
            // part fails too.
            QCOMPARE(PixelsOnScreen(viewport, rows.value(ticker), before), 0);
        }
    }

    void keyboardMovesBetweenPages() {
        QList<int> pages;
        QVERIFY(!Run([&](CSettings* sheet) {
            // Ctrl+Page Down and Ctrl+Tab go one page forward and Ctrl+Page Up goes one back. The
            // sheet opens on page 0, so the first three steps give 1, 2 and 1.
            QTest::keyClick(sheet, Qt::Key_PageDown, Qt::ControlModifier);
            pages << sheet->GetActiveIndex();
            QTest::keyClick(sheet, Qt::Key_Tab, Qt::ControlModifier);
            pages << sheet->GetActiveIndex();
            QTest::keyClick(sheet, Qt::Key_PageUp, Qt::ControlModifier);
            pages << sheet->GetActiveIndex();
            // Two steps back from page 1 go through 0 and wrap round to the last page, 3.
            QTest::keyClick(sheet, Qt::Key_PageUp, Qt::ControlModifier);
            QTest::keyClick(sheet, Qt::Key_PageUp, Qt::ControlModifier);
            pages << sheet->GetActiveIndex();
            ClickCancel(sheet);
        }));
        QCOMPARE(pages, (QList<int>{1, 2, 1, 3}));
    }
};

// The sheet is made of widgets, so this main creates a full QApplication.
QTEST_MAIN(TestSettingsSheet)
#include "test_settingssheet.moc"
