#pragma once
// Print Setup: the printer and page that the application keeps for its print
// commands. The page setup dialog is asked through a prompt of its own, so
// that tests answer it from a script as they answer message boxes.

#include <QPageLayout>
#include <QPrinter>
#include <QString>

#include <functional>

// What Print Setup chose: the printer (or the file a PDF printer writes), the
// page and how it is printed. Until a choice is made the printer's own
// defaults hold.
class CPrinterSettings {
public:
    bool IsSet() const { return m_bSet; }
    // Takes the choice printer holds.
    void ReadFrom(const QPrinter& printer);
    // Gives printer the kept choice; nothing when none was made.
    void ApplyTo(QPrinter& printer) const;

    QString PrinterName() const { return m_strPrinterName; }
    QString OutputFileName() const { return m_strOutputFile; }
    QPageLayout PageLayout() const { return m_layout; }

private:
    bool m_bSet = false;
    QPrinter::OutputFormat m_format = QPrinter::NativeFormat;
    QString m_strPrinterName;
    QString m_strOutputFile;
    QPageLayout m_layout;
    int m_nCopies = 1;
    QPrinter::ColorMode m_colorMode = QPrinter::Color;
    QPrinter::DuplexMode m_duplex = QPrinter::DuplexNone;
};

class IPrintSetupPrompt {
public:
    virtual ~IPrintSetupPrompt() = default;
    // Lets the user change printer's page; true on OK, when printer holds the choice.
    virtual bool PageSetup(QPrinter& printer) = 0;
};

// The running program's page setup: Qt's dialog, owned by the active window.
class CQtPrintSetupPrompt : public IPrintSetupPrompt {
public:
    bool PageSetup(QPrinter& printer) override;
};

// A page setup for tests: each answer changes the printer as the user would
// and says OK (true) or Cancel; with no answer left it cancels. It records the
// page each request started from.
class CScriptedPrintSetup : public IPrintSetupPrompt {
public:
    using Answer = std::function<bool(QPrinter& printer)>;
    void PushAnswer(Answer answer) { m_answers.append(std::move(answer)); }
    bool PageSetup(QPrinter& printer) override;

    QList<QPageLayout> started; // the printer's page as each request found it
    QStringList startedFiles;   // and its output file

private:
    QList<Answer> m_answers;
};
