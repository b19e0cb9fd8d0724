// The folders depend one way: app -> windows -> services and logic -> data layer.
// A header included across folders must come from a folder allowed below.

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

namespace {

// VERSIA_SOURCE_DIR is a string literal the build must define; the folder names below are resolved
// against it.
const QString kSource = QStringLiteral(VERSIA_SOURCE_DIR);

// What each folder may include besides itself.
const QMap<QString, QStringList> &allowed()
{
    // A folder missing from these keys is not scanned, and its headers get no owner, so including
    // them passes unnoticed. A new source folder needs its own row here, and a place in the lists
    // of the folders that may use it.
    static const QMap<QString, QStringList> a = {
        {"common", {}},
        {"core", {}},
        {"gui", {"core"}},
        {"tables", {"core", "gui"}},
        {"f24", {"core", "gui", "tables"}},
        {"f24ep", {"core", "gui", "tables", "f24"}},
        {"import", {"core", "gui", "tables", "f24", "f24ep"}},
        {"menu", {"core", "gui", "tables", "f24", "f24ep", "import"}},
        {"app", {"common", "core", "gui", "tables", "f24", "f24ep", "import", "menu"}},
        {"cli", {"core", "gui", "tables", "f24", "f24ep", "import"}},
        {"tributi", {"common", "core", "gui", "tables"}},
    };
    return a;
}

QStringList sources(const QString &folder)
{
    QStringList out;
    QDirIterator it(kSource + "/" + folder, {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    return out;
}

} // namespace

class tst_Layout : public QObject
{
    Q_OBJECT
private slots:
    void includesPointOneWay();
};

void tst_Layout::includesPointOneWay()
{
    QHash<QString, QString> owner; // header file name -> folder
    // Headers are keyed by bare file name, so names have to be unique across folders: for a
    // duplicate, the folder later in key order takes the entry.
    for (const QString &folder : allowed().keys())
        for (const QString &f : sources(folder))
            if (f.endsWith(".h"))
                owner.insert(QFileInfo(f).fileName(), folder);
    // A wrong source path would give empty lists, and the scan below would pass without reading
    // anything. One known header proves that files were found.
    QVERIFY(owner.contains("datamodule.h"));
    // MultilineOption lets ^ match at the start of each line. Includes in angle brackets don't
    // match, so system and Qt headers stay out.
    static const QRegularExpression include(QStringLiteral("^#include\\s+\"([^\"]+)\""),
                                            QRegularExpression::MultilineOption);
    QStringList wrong;
    for (const QString &folder : allowed().keys()) {
        for (const QString &f : sources(folder)) {
            QFile file(f);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(file.readAll());
            for (auto m = include.globalMatch(text); m.hasNext();) {
                // Any path in the include is dropped to fit the keys of owner: "fb/fbstatement.h"
                // is looked up as "fbstatement.h".
                const QString header = QFileInfo(m.next().captured(1)).fileName();
                const QString from = owner.value(header);
                // An empty owner means a header from outside the listed folders. A gui file
                // including a core header passes, while a core file including a gui header is
                // reported, since core's list is empty.
                if (!from.isEmpty() && from != folder && !allowed().value(folder).contains(from))
                    wrong << QStringLiteral("%1 includes %2 (%3)").arg(QDir(kSource).relativeFilePath(f), header, from);
            }
        }
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join('\n')));
}

QTEST_GUILESS_MAIN(tst_Layout)
#include "tst_layout.moc"
