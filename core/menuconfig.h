#pragma once

#include <QVariant>

// Which model menus and fetch entries the main menu offers, from the paying
// body's record. Kept apart from the window so the rules are testable as data.
namespace menuconfig {

struct ModelMenus {
    bool ep = true;  // "Gestione F24 (Enti Pubblici)  "
    bool ici = true; // "Gestione F24   "
    bool operator==(const ModelMenus &o) const { return ep == o.ep && ici == o.ici; }
};

enum class Source { None, Argo, SissiAxios, Sidi };

// ep_ici: "1..." only the F24 EP menu, "2..." only the ordinary one; NULL or
// anything else leaves the menus as they are.
ModelMenus modelMenusFor(const QVariant &epIci, ModelMenus current = {});

// interfaccia compared exactly: "Argo", "Sissi/Axios" or "Sidi"; else no source.
Source sourceFor(const QVariant &interfaccia);

} // namespace menuconfig
