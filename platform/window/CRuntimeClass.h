#pragma once
// Run-time classes: what a document template needs to create a document, a
// frame and a view of the program's own classes.

#include "platform/window/CCmdTarget.h"

class CRuntimeClass {
public:
    using CreateFn = CCmdTarget* (*)();
    const char* m_lpszClassName;
    CreateFn m_pfnCreateObject;

    // A new object of the class; the caller owns it.
    CCmdTarget* CreateObject() const { return m_pfnCreateObject(); }
};

// A new object of `pClass` as a T, owned by the caller; nullptr (and nothing
// left over) when the class is not a T.
template <class T> T* CreateObjectAs(const CRuntimeClass* pClass) {
    CCmdTarget* pObject = pClass->CreateObject();
    auto* p = dynamic_cast<T*>(pObject);
    if (!p)
        delete pObject;
    return p;
}

template <class T> const CRuntimeClass* RuntimeClassOf(const char* pszName) {
    static const CRuntimeClass rc{pszName, []() -> CCmdTarget* { return new T; }};
    return &rc;
}

#define RUNTIME_CLASS(T) RuntimeClassOf<T>(#T)
