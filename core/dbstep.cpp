#include "dbstep.h"

#include "dialogs.h"
#include "fb/dberror.h"

bool dbStep(const std::function<void()> &step)
{
    try {
        step();
        return true;
    } catch (const DbError &e) {
        Dialogs::get().error(e.text());
        return false;
    }
}
