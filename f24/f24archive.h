#pragma once

#include "formarchive.h"

#include <QString>

class DataModule;

// The stored ordinary F24 forms (table f24); the list goes into dataset t_f24.
class F24Archive : public FormArchive
{
public:
    explicit F24Archive(DataModule &dm);

    // The editor's list: every form in number order.
    static QString listSelect() { return QStringLiteral("select * from f24 ORDER BY ID"); }
    using FormArchive::goneMessage;
    static QString goneMessage(const QString &id);
};
