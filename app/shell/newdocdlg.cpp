#include "newdocdlg.h"

#include "dialogform.h"
#include "prompt.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

CNewDocDlg::CNewDocDlg(Kind kind, IPrompt* prompt, QWidget* parent)
    : CDialog(prompt, parent), m_kind(kind), m_pName(new QLineEdit(this)) {
    const bool portfolio = kind == Kind::Portfolio;
    setWindowTitle(portfolio ? QStringLiteral("New Portfolio") : QStringLiteral("New Stock Watch"));
    m_strName = portfolio ? QStringLiteral("Enter Portfolio Name") : QStringLiteral("Enter Stockwatch Name");

    auto* form = new QFormLayout;
    m_pName->setObjectName(QStringLiteral("NameEdit"));
    m_pName->setMinimumWidth(220);
    form->addRow(portfolio ? QStringLiteral("Portfolio &Name:") : QStringLiteral("Stock Watch &Name:"),
                 m_pName);
    if (portfolio) {
        m_pCash = new QLineEdit(this);
        m_pCash->setObjectName(QStringLiteral("CashEdit"));
        form->addRow(QStringLiteral("&Cash:"), m_pCash);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CNewDocDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CNewDocDlg::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void CNewDocDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, m_pName, m_strName);
    if (m_kind == Kind::Portfolio) {
        DDX_Amount(pDX, m_pCash, m_dCash);
        DDV_MinMaxDouble(pDX, m_dCash, kMinCash, kMaxCash);
    }
}

void CNewDocDlg::OnOK() {
    if (!UpdateData(true))
        return;
    if (m_strName.isEmpty()) {
        if (GetPrompt())
            GetPrompt()->MessageBox(QStringLiteral("Name required."), MB_OK | MB_ICONINFORMATION);
        m_pName->setFocus(Qt::OtherFocusReason);
        return;
    }
    EndDialog(IDOK);
}
