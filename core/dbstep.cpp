/*
 * Both functions run a callback and turn the exceptions they name into a message and false; any
 * other exception type passes through to the caller.
 */
#include "dbstep.h"

#include "dialogs.h"
#include "fb/dberror.h"
#include "storerefused.h"

bool dbStep(const std::function<void()> &step)
{
    try {
        step();
        return true;
    } catch (const DbError &e) {
        Dialogs::get().error(e.explained());
        return false;
    }
}

bool storeStep(const std::function<void()> &store, const std::function<void(const DbError &)> &onError)
{
    try {
        store();
        return true;
    } catch (const StoreRefused &r) {
        Dialogs::get().warning(r.text());
    } catch (const DbError &e) {
        onError(e);
    }
    return false;
}
