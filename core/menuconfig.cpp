/*
 * Maps two loosely typed settings to menu and data source choices; a value not recognised leaves
 * the current menus, or gives no source.
 */
#include "menuconfig.h"

namespace menuconfig {

ModelMenus modelMenusFor(const QVariant &epIci, ModelMenus current)
{
    if (!epIci.isValid())
        return current;
    const QString s = epIci.toString();
    // Only the first character counts, so "1" and "1 - EP" choose alike.
    if (s.startsWith(QLatin1Char('1')))
        return {true, false};
    if (s.startsWith(QLatin1Char('2')))
        return {false, true};
    return current;
}

Source sourceFor(const QVariant &interfaccia)
{
    if (!interfaccia.isValid())
        return Source::None;
    const QString s = interfaccia.toString();
    // The names must match exactly, upper and lower case included.
    if (s == QLatin1String("Argo"))
        return Source::Argo;
    if (s == QLatin1String("Sissi/Axios"))
        return Source::SissiAxios;
    if (s == QLatin1String("Sidi"))
        return Source::Sidi;
    return Source::None;
}

} // namespace menuconfig
