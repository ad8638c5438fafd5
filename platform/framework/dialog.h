#pragma once
// The modal dialog base: OnInitDialog loads the members into the controls,
// OK takes them back through DoDataExchange and closes only when every check
// passed (a failed check keeps the dialog open with the focus on the field).
// Its messages go through the prompt service it is given. When it opens, the
// field with the focus has its text selected, and fields that cannot be edited
// look so.

#include "dataexchange.h"

#include <QDialog>

class IPrompt;

class CDialog : public QDialog {
    Q_OBJECT
public:
    explicit CDialog(IPrompt* prompt, QWidget* parent = nullptr);

    // Shows the dialog modally; IDOK or IDCANCEL.
    virtual int DoModal();
    // Moves values between members and controls; false when a check failed.
    bool UpdateData(bool bSaveAndValidate = true);
    IPrompt* GetPrompt() const { return m_pPrompt; }

    // Buttons the dialog's layout should connect to OnOK and OnCancel.
    void accept() override;
    void reject() override;

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    // Loads the controls; called once before the dialog shows.
    virtual bool OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    // Closes the dialog with a result without further checks.
    void EndDialog(int result);

    void showEvent(QShowEvent* event) override;

private:
    IPrompt* m_pPrompt;
    bool m_bInitialized = false;
};
