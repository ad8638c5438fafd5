#include "servinggateway.h"

CServingGateway& CServingGateway::Instance() {
    static CServingGateway* s_pInstance = new CServingGateway;
    return *s_pInstance;
}

void CServingGateway::Hold() {
    m_state = State::Pending;
    m_strAddress.clear();
    m_id = CQuoteSourceId();
    m_strWhy.clear();
    emit Changed();
}

void CServingGateway::Serve(const QString& address, const CQuoteSourceId& id) {
    m_state = State::Serving;
    m_strAddress = address;
    m_id = id;
    m_strWhy.clear();
    emit Changed();
}

void CServingGateway::Block(const QString& why) {
    m_state = State::Blocked;
    m_strAddress.clear();
    m_id = CQuoteSourceId();
    m_strWhy = why;
    emit Changed();
}

void CServingGateway::Reset() {
    m_state = State::Settings;
    m_strAddress.clear();
    m_id = CQuoteSourceId();
    m_strWhy.clear();
    emit Changed();
}
