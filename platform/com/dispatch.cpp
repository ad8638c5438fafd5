#include "dispatch.h"

void ClearExcepInfo(EXCEPINFO* info) {
    if (!info)
        return;
    SysFreeString(info->bstrSource);
    SysFreeString(info->bstrDescription);
    SysFreeString(info->bstrHelpFile);
    info->bstrSource = info->bstrDescription = info->bstrHelpFile = nullptr;
}

HRESULT DispGetParam(const DISPPARAMS* params, UINT position, VARTYPE vt, VARIANT* pResult, UINT* puArgErr) {
    if (!params || !pResult)
        return E_INVALIDARG;
    const UINT positional = params->cArgs - params->cNamedArgs;
    if (params->cArgs < params->cNamedArgs || position >= positional)
        return DISP_E_PARAMNOTFOUND;
    const UINT index = params->cArgs - 1 - position;
    VariantInit(pResult);
    const HRESULT hr = VariantChangeType(pResult, &params->rgvarg[index], 0, vt);
    if (FAILED(hr)) {
        if (puArgErr)
            *puArgErr = index;
        return hr == DISP_E_OVERFLOW ? hr : DISP_E_TYPEMISMATCH;
    }
    return S_OK;
}
