#include "printsetup.h"

#include <QApplication>
#include <QPageSetupDialog>

void CPrinterSettings::ReadFrom(const QPrinter& printer) {
    m_bSet = true;
    m_format = printer.outputFormat();
    m_strPrinterName = printer.printerName();
    m_strOutputFile = printer.outputFileName();
    m_layout = printer.pageLayout();
    m_nCopies = printer.copyCount();
    m_colorMode = printer.colorMode();
    m_duplex = printer.duplex();
}

void CPrinterSettings::ApplyTo(QPrinter& printer) const {
    if (!m_bSet)
        return;
    // The printer first: choosing one sets the page to that printer's default.
    // An empty file name would turn a PDF printer back into the system's one.
    if (m_format == QPrinter::NativeFormat) {
        printer.setOutputFileName(QString());
        printer.setOutputFormat(m_format);
        printer.setPrinterName(m_strPrinterName);
    } else {
        printer.setOutputFormat(m_format);
        if (!m_strOutputFile.isEmpty())
            printer.setOutputFileName(m_strOutputFile);
    }
    printer.setPageLayout(m_layout);
    printer.setCopyCount(m_nCopies);
    printer.setColorMode(m_colorMode);
    printer.setDuplex(m_duplex);
}

bool CQtPrintSetupPrompt::PageSetup(QPrinter& printer) {
    QWidget* owner = QApplication::activeModalWidget();
    if (!owner)
        owner = QApplication::activeWindow();
    QPageSetupDialog dialog(&printer, owner);
    return dialog.exec() == QDialog::Accepted;
}

bool CScriptedPrintSetup::PageSetup(QPrinter& printer) {
    started.append(printer.pageLayout());
    startedFiles.append(printer.outputFileName());
    if (m_answers.isEmpty())
        return false;
    return m_answers.takeFirst()(printer);
}
