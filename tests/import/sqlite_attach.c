/* Loaded by the SQLite ODBC driver (LoadExt=) in the tests: attaches the database named
   by VERSIA_TEST_ATTACH as schema "sissi", as the SISSI data source presents its tables. */
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

#include <stdlib.h>

#ifdef _WIN32
__declspec(dllexport)
#endif
int sqlite3_extension_init(sqlite3 *db, char **error, const sqlite3_api_routines *api)
{
    SQLITE_EXTENSION_INIT2(api);
    const char *path = getenv("VERSIA_TEST_ATTACH");
    if (!path)
        return SQLITE_OK;
    char *sql = sqlite3_mprintf("ATTACH DATABASE %Q AS sissi", path);
    const int rc = sqlite3_exec(db, sql, 0, 0, error);
    sqlite3_free(sql);
    return rc;
}
