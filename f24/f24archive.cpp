/*
 * Ties the general FormArchive to table f24: its names, its Italian wording and the dataset t_f24
 * that receives the list.
 */
#include "f24archive.h"

#include "datamodule.h"

namespace {

const FormArchive::Table kTable{QStringLiteral("f24"), QStringLiteral("GEN_F24_ID"), QStringLiteral("F24"),
                                QStringLiteral("Risequenza errata!"), QStringLiteral("F24"), QStringLiteral("tot_gen")};

} // namespace

F24Archive::F24Archive(DataModule &dm) : FormArchive(dm, kTable, dm.t_f24)
{
}

// Static, so the wording can be had without an archive object.
QString F24Archive::goneMessage(const QString &id)
{
    return FormArchive::goneMessage(kTable.noun, id);
}
