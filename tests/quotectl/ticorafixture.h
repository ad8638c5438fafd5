#pragma once
// Points the class registry at a file of a temporary folder and registers a copy of
// libticora.so there, so tests create the quote control by class identifier as the
// program does.

#include "cocreate.h"
#include "registryhive.h"

#include <QFile>
#include <QLibrary>
#include <QTemporaryDir>

class CTicoraFixture {
public:
    // library: the libticora.so to register (the build's own unless given).
    bool Init(const QString& library = QStringLiteral(TICORA_LIBRARY)) {
        if (!m_dir.isValid())
            return false;
        m_strHive = m_dir.filePath(QStringLiteral("classes.json"));
        qputenv("TAVINEL_CLASSES_HIVE", QFile::encodeName(m_strHive));
        m_lib.setFileName(library);
        if (!m_lib.load())
            return false;
        return Register() == S_OK;
    }
    HRESULT Register() { return Call("DllRegisterServer"); }
    HRESULT Unregister() { return Call("DllUnregisterServer"); }
    HRESULT CanUnloadNow() { return Call("DllCanUnloadNow"); }
    HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** ppv) {
        auto entry = reinterpret_cast<PFN_DllGetClassObject>(m_lib.resolve("DllGetClassObject"));
        return entry ? entry(clsid, iid, ppv) : E_NOTIMPL;
    }
    CRegistryHive Hive() const {
        CRegistryHive hive(m_strHive);
        hive.Load();
        return hive;
    }

    QTemporaryDir m_dir;
    QString m_strHive;
    QLibrary m_lib;

private:
    HRESULT Call(const char* name) {
        auto entry = reinterpret_cast<HRESULT (*)()>(m_lib.resolve(name));
        return entry ? entry() : E_NOTIMPL;
    }
};
