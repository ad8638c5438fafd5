#pragma once
// The built-in browser's document: it holds nothing, stores and loads
// nothing; its title is the page's, set by the view.

#include "document.h"

class CBrowserDoc : public CDocument {
public:
    // The key the browser window is known by in the workspace and placements.
    static constexpr const char16_t* kEntry = u"tavbrowser";

protected:
    void ReadDocument(const QByteArray&, const QString&) override {}
};
